"""Key to screen: the time from a key's release until the label that must change is first drawn
anew, as a player sees it. The release goes in through XTEST; the drawing comes out as the
DAMAGE extension's report of the rectangles the program put on its window. The game (a hit
changes the pattern, a miss the tries) is measured against a floor, a bare program whose box's
release shows the next tries text and one more line, started and driven the same way, in
turns, on the same private Xvfb without a window manager.

On X11 the floor is key_floor (Qt), and a top-level X window is the client area, so the form's
places are the window's pixels at 96 dpi. Under Wine the floor is key_floor_win32, and the X
window is the Win32 outer frame with the classic frame that Wine paints into it: where the client
area begins in it is asked of Wine for every window (client_origin.exe, the Windows API's own
GetWindowRect and ClientToScreen), after checking that the frame Wine reports is the X window's
place and size, so that the label's rows are found whatever frame Wine draws."""

import select
import subprocess
import sys
import time

import Xlib.error
from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

from desk import stop_process

PATIENCE_SECONDS = 20.0
SETTLE_SECONDS = 0.05  # after a press, and between guesses: a person's keys are that far apart
# The rows of the labels that change, in the form's pixels: the pattern (LbWort) and the tries.
PATTERN_ROWS = (80, 93)
TRIES_ROWS = (136, 149)
PICTURE_LEFT = 280  # the labels lie left of the picture, which a miss draws into too
WORD = "abcdefgh"
HITS = "abcdefg"  # the last letter is left out, so that no round ends in a message
MISSES = "ijklmnop"
DAMAGE_CREATE = 1  # the minor opcode of DamageCreate


def pass_watching_errors(display):
    """Lets the X errors pass that watching every new window brings, and reports any other."""
    damage_opcode = display.query_extension(damage.extname).major_opcode

    def error(error, request):
        if isinstance(error, (Xlib.error.BadDrawable, Xlib.error.BadWindow)):
            return  # a short-lived window went with its program before its report was set up
        if (isinstance(error, Xlib.error.BadMatch) and error.major_opcode == damage_opcode
                and error.minor_opcode == DAMAGE_CREATE):
            # An input-only window cannot be drawn into and the server refuses to watch it (Qt
            # makes one to wake its event thread when it closes its X connection, Wine makes
            # some of its own). It is never the window that is measured.
            return
        print(f"unexpected X error while watching the windows: {error}", file=sys.stderr)

    display.set_error_handler(error)


class Screen:
    """The X connection that starts the programs, types at them and reads their drawing."""

    def __init__(self, name):
        self.display = xdisplay.Display(name)
        self.display.damage_query_version()
        pass_watching_errors(self.display)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.window = None
        self.origin = (0, 0)  # where the client area begins in the window

    def keycode(self, name):
        return self.display.keysym_to_keycode(XK.string_to_keysym(name))

    def _events(self, until):
        """The events up to `until` (a deadline on the monotonic clock), as they come."""
        while True:
            if not self.display.pending_events():
                remaining = until - time.monotonic()
                if remaining <= 0:
                    return
                select.select([self.display.fileno()], [], [], remaining)
                continue
            yield self.display.next_event(), time.perf_counter()

    def start(self, command, environment):
        """Starts a program and returns once its window is mapped and first drawn."""
        program = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None
        watched = set()
        for event, _ in self._events(time.monotonic() + PATIENCE_SECONDS):
            if event.type == X.CreateNotify and event.window.id not in watched:
                watched.add(event.window.id)
                event.window.damage_create(damage.DamageReportRawRectangles)
                self.display.flush()
            elif event.type == X.MapNotify and self.window is None and not event.override:
                self.window = event.window.id
            elif event.type == self.display.extension_event.DamageNotify and event.drawable.id == self.window:
                # Without a window manager nobody gives the new window the keyboard.
                self.display.create_resource_object("window", self.window).set_input_focus(X.RevertToParent, X.CurrentTime)
                self.settle()
                return program
        program.kill()
        raise RuntimeError(f"{command[0]}: no window was mapped and drawn")

    def frame(self):
        """The window's place on the screen and its size, as the X server has them."""
        window = self.display.create_resource_object("window", self.window)
        geometry = window.get_geometry()
        place = window.translate_coords(self.root, 0, 0)
        return -place.x, -place.y, geometry.width, geometry.height

    def settle(self, seconds=SETTLE_SECONDS):
        """Lets the program finish what it is drawing, and drops the reports of it."""
        for _ in self._events(time.monotonic() + seconds):
            pass

    def tap(self, name):
        code = self.keycode(name)
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.flush()
        self.settle()

    def release_to_drawing(self, name, rows):
        """Seconds from the release of a key (pressed first, and settled) until the program draws
        into `rows` of its client area, left of the picture."""
        code = self.keycode(name)
        xtest.fake_input(self.display, X.KeyPress, code)
        self.display.flush()
        self.settle()
        released = time.perf_counter()
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.flush()
        left, offset = self.origin
        top, bottom = rows[0] + offset, rows[1] + offset
        for event, now in self._events(time.monotonic() + PATIENCE_SECONDS):
            if event.type != self.display.extension_event.DamageNotify or event.drawable.id != self.window:
                continue
            area = event.area
            if area.y <= bottom and area.y + area.height > top and area.x < left + PICTURE_LEFT:
                seconds = now - released
                self.settle()
                return seconds
        raise RuntimeError(f"nothing was drawn into rows {top}..{bottom} after the release of {name!r}")


def wine_origin(helper):
    """What finds the client area in a Win32 window under Wine: client_origin.exe (`helper`),
    run in the same prefix, says where the window's outer frame and client area lie on the
    screen. Wine draws the frame itself into an undecorated X window, which must then be that
    outer frame exactly; the client area's place in it follows."""

    def origin(screen, environment):
        answer = subprocess.run(["wine", helper], env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=PATIENCE_SECONDS)
        figures = answer.stdout.split()
        if answer.returncode != 0 or len(figures) != 6:
            raise RuntimeError(f"{helper} found no window (status {answer.returncode}): {answer.stdout!r}")
        left, top, width, height, client_left, client_top = map(int, figures)
        if screen.frame() != (left, top, width, height):
            raise RuntimeError(f"the X window lies at {screen.frame()}, not at the Win32 outer frame "
                               f"{(left, top, width, height)}")
        return client_left - left, client_top - top

    return origin


def started(screen, command, environment, origin):
    program = screen.start(command, environment)
    try:
        screen.origin = origin(screen, environment) if origin else (0, 0)
    except BaseException:
        stop_process(program, PATIENCE_SECONDS)
        raise
    return program


def game_round(screen, game, environment, origin=None):
    """One round of the game: the word typed and confirmed, Tab to the guess box, then hits and
    misses in turns; the seconds of each."""
    program = started(screen, game, environment, origin)
    try:
        for letter in WORD:
            screen.tap(letter)
        screen.tap("Return")
        screen.tap("Tab")
        hits, misses = [], []
        for hit, miss in zip(HITS, MISSES):
            hits.append(screen.release_to_drawing(hit, PATTERN_ROWS))
            misses.append(screen.release_to_drawing(miss, TRIES_ROWS))
        return hits, misses
    finally:
        stop_process(program, PATIENCE_SECONDS)


def floor_round(screen, floor, environment, origin=None):
    program = started(screen, floor, environment, origin)
    try:
        return [screen.release_to_drawing(letter, TRIES_ROWS) for letter in HITS + MISSES]
    finally:
        stop_process(program, PATIENCE_SECONDS)


def measure(game, floor, environment, rounds, progress, origin=None, name="key to screen"):
    """Rounds of the game and the floor (their command lines) in turns, after one of each to warm
    the caches: the seconds of every hit, every miss and every floor key. `origin` finds the
    client area in a new window; without it the window is the client area."""
    screen = Screen(environment["DISPLAY"])
    results = {"hit": [], "miss": [], "floor": []}
    try:
        for turn in range(rounds + 1):
            hits, misses = game_round(screen, game, environment, origin)
            floors = floor_round(screen, floor, environment, origin)
            if turn == 0:
                progress(f"{name}: warm-up round done, the client area at {screen.origin} in the window")
                continue
            results["hit"] += hits
            results["miss"] += misses
            results["floor"] += floors
            progress(f"{name}: round {turn} of {rounds}: hit {1e3 * sorted(hits)[len(hits) // 2]:.1f} ms, "
                     f"miss {1e3 * sorted(misses)[len(misses) // 2]:.1f} ms, floor {1e3 * sorted(floors)[len(floors) // 2]:.1f} ms")
    finally:
        screen.display.close()
    return results
