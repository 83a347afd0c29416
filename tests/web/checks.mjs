// What the play-tests check against, without the browser: the window's measures, the colours of
// the figure in the standard scheme, and the check that fails a test with a message.

// The window's client area and the figure's place in it, in CSS pixels.
export const WINDOW_SIZE = { width: 555, height: 269 };
export const FIGURE = { left: 280, top: 8, width: 265, height: 249 };
export const WHITE = "255,255,255";
export const BLACK = "0,0,0";

export class CheckFailed extends Error {
    name = "CheckFailed";
}

export function check(condition, message) {
    if (!condition)
        throw new CheckFailed(message);
}
