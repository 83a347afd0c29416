// The figure read back from screenshots, for every driver: in the form's layout pixel for
// pixel, and fitted to a picture of any size in the touch layout.
import { BLACK, WHITE, check } from "./checks.mjs";

// The strokes, first miss first: a line's ends, or the head's box.
export const STROKES = [
    [[30, 300], [160, 300]], [[60, 300], [60, 50]], [[60, 50], [150, 50]], [[60, 100], [110, 50]],
    [[150, 50], [150, 80]], "head", [[150, 100], [150, 170]], [[150, 120], [120, 100]],
    [[150, 120], [180, 100]], [[150, 170], [120, 200]], [[150, 170], [180, 200]],
];

// The pixels of a line from its start up to, not including, its end: the obvious way, one
// step along the longer axis at a time, the other axis rounded.
export function linePixels([[x0, y0], [x1, y1]]) {
    const steps = Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0));
    const pixels = [];
    for (let i = 0; i < steps; ++i)
        pixels.push([x0 + Math.round(((x1 - x0) * i) / steps), y0 + Math.round(((y1 - y0) * i) / steps)]);
    return pixels;
}

// Every pixel of the figure that is not `background`, as "x,y".
export function inked(shot, background) {
    const found = new Set();
    for (let y = 0; y < shot.height; ++y)
        for (let x = 0; x < shot.width; ++x)
            if (shot.pixel(x, y) !== background)
                found.add(`${x},${y}`);
    return found;
}

// The figure after `misses` misses of the first round: exactly the strokes' pixels, the lines
// without their end points, on white; the head a ring inside its box, filled white.
export function checkFigure(shot, misses) {
    const expected = new Set();
    for (const stroke of STROKES.slice(0, misses))
        if (stroke !== "head")
            for (const [x, y] of linePixels(stroke))
                if (x < shot.width && y < shot.height)
                    expected.add(`${x},${y}`);
    const found = inked(shot, WHITE);
    for (const pixel of found) {
        check(shot.pixel(...pixel.split(",").map(Number)) === BLACK, `figure pixel ${pixel} is ${shot.pixel(...pixel.split(",").map(Number))}, neither white nor black`);
        const [x, y] = pixel.split(",").map(Number);
        const inHead = misses >= 6 && x >= 140 && x < 160 && y >= 80 && y < 100;
        check(expected.has(pixel) || inHead, `figure pixel ${pixel} is inked, but no stroke of ${misses} misses goes there`);
    }
    for (const pixel of expected)
        check(found.has(pixel), `figure pixel ${pixel} of a stroke is not inked after ${misses} misses`);
    if (misses >= 6) {
        for (const [x, y] of [[140, 90], [159, 90], [150, 80], [150, 99]])
            check(shot.pixel(x, y) === BLACK, `the head's outline misses ${x},${y}`);
        for (const [x, y] of [[139, 90], [160, 90], [141, 81], [158, 98], [145, 90], [150, 90]])
            check(shot.pixel(x, y) === WHITE, `the head reaches ${x},${y}, outside its ring`);
    }
    // The end points the next stroke does not cover stay white.
    for (const [x, y] of [[120, 100], [180, 100], [120, 200], [180, 200]])
        check(shot.pixel(x, y) === WHITE, `a line's end point ${x},${y} is painted`);
}


// The same strokes for a fitted figure: the head as its box.
const FITTED_STROKES = STROKES.map(stroke => (stroke === "head" ? { head: [140, 80, 160, 100] } : stroke));

// The figure's picture in device pixels, its pen pixels (anything but the surface, which is the
// colour of its first pixel), and the box they fill.
function analysed(shot) {
    const surface = shot.pixel(0, 0);
    const colours = new Set();
    const box = { left: shot.width, top: shot.height, right: 0, bottom: 0 };
    for (let y = 0; y < shot.height; ++y)
        for (let x = 0; x < shot.width; ++x) {
            const colour = shot.pixel(x, y);
            colours.add(colour);
            if (colour !== surface)
                Object.assign(box, { left: Math.min(box.left, x), top: Math.min(box.top, y), right: Math.max(box.right, x + 1), bottom: Math.max(box.bottom, y + 1) });
        }
    const inked = (x, y) => shot.pixel(Math.round(x), Math.round(y)) !== surface;
    return { shot, surface, colours, box, inked };
}

// The figure after every miss of a round: the whole of it on the picture, crisp, as high as the
// issue asks, strokes of the scale's width; each stroke where it belongs, found by mapping the
// figure's coordinates onto the box the strokes fill.
// `dpr`: device pixels to a CSS pixel; `screen`: a phone's or a tablet's shorter side in CSS
// pixels.
export function checkFittedFigure(shot, misses, { dpr, screen, when }) {
    const { colours, box, inked } = analysed(shot);
    check(colours.size === 2, `${when}: the figure has ${colours.size} colours, not two (smoothed)`);
    check(box.left > 0 && box.top > 0 && box.right < shot.width && box.bottom < shot.height,
        `${when}: the figure touches the picture's edge: ${JSON.stringify(box)} on ${shot.width} x ${shot.height}`);
    // The post's width: a row halfway down, from the post's left edge.
    const middle = Math.round((box.top + box.bottom) / 2);
    let postLeft = box.left;
    while (postLeft < box.right && !inked(postLeft, middle))
        ++postLeft;
    let pen = 0;
    while (inked(postLeft + pen, middle))
        ++pen;
    check(pen >= 2 * dpr, `${when}: the post is ${pen} device pixels wide at ${dpr} to a CSS pixel`);
    // It fills its picture one way, and on a phone's or a tablet's screen (`screen` given) it
    // is at least 55 % of the screen's shorter side high.
    const filled = Math.max((box.right - box.left) / shot.width, (box.bottom - box.top) / shot.height);
    check(filled > 0.8, `${when}: the figure fills ${Math.round(filled * 100)} % of its picture`);
    const height = (box.bottom - box.top) / dpr;
    check(screen === undefined || height >= 0.55 * screen, `${when}: the figure is ${height} CSS pixels high, on a screen of ${screen}`);
    // From the figure's coordinates (30..180, 50..300, the pen's half beyond) to the screenshot's.
    const scale = (box.bottom - box.top - pen) / 250;
    // A point's pixel: the strokes' box starts the pen's reach before the ground's first one.
    const before = Math.floor((pen - 1) / 2);
    const pixel = ([x, y]) => [box.left + before + (x - 30) * scale, box.top + before + (y - 50) * scale];
    // The middle of the pen's square on a line's pixel.
    const at = point => pixel(point).map(value => value + (pen % 2 ? 0 : 0.5));
    FITTED_STROKES.forEach((stroke, index) => {
        const drawn = index < misses;
        if (stroke.head) {
            const [left, top, right, bottom] = stroke.head;
            const [cx, cy] = pixel([(left + right) / 2, (top + bottom) / 2]);
            const [, topY] = pixel([0, top]);
            // The middle of its outline at the top, the pen's width down from its box's edge.
            check(inked(cx, topY + (pen - 1) / 2) === drawn, `${when}: the head's outline is ${drawn ? "missing" : "there"}`);
            check(!inked(cx, cy), `${when}: the head is not filled with the surface`);
            return;
        }
        for (const along of [0.25, 0.5, 0.75]) {
            const [x, y] = at([stroke[0][0] + (stroke[1][0] - stroke[0][0]) * along, stroke[0][1] + (stroke[1][1] - stroke[0][1]) * along]);
            check(inked(x, y) === drawn || (!drawn && index === 6 && along === 0.25),
                `${when}: stroke ${index} ${drawn ? "is missing" : "is drawn"} at ${Math.round(x)},${Math.round(y)}`);
        }
    });
    return { height, pen: pen / dpr };
}

