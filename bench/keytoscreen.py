"""Key to screen: the time from a key's release until the label that must change is first drawn
anew, as a player sees it. The release goes in through XTEST; the drawing comes out as the
DAMAGE extension's report of the rectangles the program put on its window. The game (a hit
changes the pattern, a miss the tries) is measured against key_floor, a bare Qt program whose
box's release shows the next tries text and one more line, started and driven the same way, in
turns, on the same private Xvfb without a window manager (so a top-level X window is the
client area, and the form's places are the window's pixels at 96 dpi)."""

import select
import subprocess
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest

from desk import stop_process

PATIENCE_SECONDS = 20.0
SETTLE_SECONDS = 0.05  # after a press, and between guesses: a person's keys are that far apart
# The rows of the labels that change, in the form's pixels: the pattern (LbWort) and the tries.
PATTERN_ROWS = (80, 93)
TRIES_ROWS = (136, 149)
WORD = "abcdefgh"
HITS = "abcdefg"  # the last letter is left out, so that no round ends in a message
MISSES = "ijklmnop"


class Screen:
    """The X connection that starts the programs, types at them and reads their drawing."""

    def __init__(self, name):
        self.display = xdisplay.Display(name)
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.window = None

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
        into `rows` of its window."""
        code = self.keycode(name)
        xtest.fake_input(self.display, X.KeyPress, code)
        self.display.flush()
        self.settle()
        released = time.perf_counter()
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.flush()
        top, bottom = rows
        for event, now in self._events(time.monotonic() + PATIENCE_SECONDS):
            if event.type != self.display.extension_event.DamageNotify or event.drawable.id != self.window:
                continue
            area = event.area
            if area.y <= bottom and area.y + area.height > top and area.x < 280:
                seconds = now - released
                self.settle()
                return seconds
        raise RuntimeError(f"nothing was drawn into rows {top}..{bottom} after the release of {name!r}")


def game_round(screen, game, environment):
    """One round of the game: the word typed and confirmed, Tab to the guess box, then hits and
    misses in turns; the seconds of each."""
    program = screen.start([game], environment)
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


def floor_round(screen, floor, environment):
    program = screen.start([floor], environment)
    try:
        return [screen.release_to_drawing(letter, TRIES_ROWS) for letter in HITS + MISSES]
    finally:
        stop_process(program, PATIENCE_SECONDS)


def measure(game, floor, environment, rounds, progress):
    """Rounds of the game and the floor in turns, after one of each to warm the caches: the
    seconds of every hit, every miss and every floor key."""
    screen = Screen(environment["DISPLAY"])
    results = {"hit": [], "miss": [], "floor": []}
    try:
        for turn in range(rounds + 1):
            hits, misses = game_round(screen, game, environment)
            floors = floor_round(screen, floor, environment)
            if turn == 0:
                progress("key to screen: warm-up round done")
                continue
            results["hit"] += hits
            results["miss"] += misses
            results["floor"] += floors
            progress(f"key to screen: round {turn} of {rounds}: hit {1e3 * sorted(hits)[len(hits) // 2]:.1f} ms, "
                     f"miss {1e3 * sorted(misses)[len(misses) // 2]:.1f} ms, floor {1e3 * sorted(floors)[len(floors) // 2]:.1f} ms")
    finally:
        screen.display.close()
    return results
