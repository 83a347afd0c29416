#!/usr/bin/python3
"""Play-tests of the Windows edition: the built hangman.exe under Wine on a private X server
with a window manager and the German layout, typed at with real X key events (xdotool), read
back by a small Windows program of our own in the same Wine prefix (probe.exe) and through
screenshots of the X server.

    /usr/bin/python3 wineplay.py --game hangman.exe --probe probe.exe --prefix-file FILE TEST...
    /usr/bin/python3 wineplay.py --list

The prefix is the one the test run made (wineprefix.py); each test has its own X server and
ends every Wine process of the prefix when it is done. With HANGMAN_SCREENSHOTS=<dir> set, the
window is saved there on the way.
"""

import argparse
import itertools
import json
import os
import select
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "playtest"))
import desk as desks  # noqa: E402
from contrast import check_strokes, check_text, stroke_pixels  # noqa: E402
from session import DEADLINE_SECONDS, POLL_SECONDS, Failure, Session, check, hex_colour, run, wait_for  # noqa: E402

WON = "Gewonnen! Glückwunsch."
LOST = "Verloren! Das richtige wort war: "
EMPTY_WORD = "Bitte geben sie ein Suchwort ein!"
TRIES = "Versuche: "
TRIES_AFTER_RESET = "Versuche:11"
# Eleven letters, none of them in "anna" or "q": the misses of a lost round.
MISSES = "bcdefghijkl"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# The form at 96 pixels per inch: left, top, width, height in the client area.
FORM = {
    "ImHangman": (280, 8, 265, 249),
    "LBEingabe": (32, 200, 39, 13),
    "Lbversuche": (32, 136, 63, 13),
    "Lbsuchwort": (24, 16, 45, 13),
    "LbWort": (24, 80, 3, 13),
    "Edeingabe": (80, 200, 25, 21),
    "MaskEdSuchwort": (24, 40, 185, 21),
    "BTOk": (64, 88, 137, 33),
}
WINDOW_OUTER = (261, 200, 571, 308)
# The controls' z-order, in which a screen reader walks the window and names each box after the
# label before it, and Tab goes from box to box.
Z_ORDER = ["ImHangman", "Lbversuche", "LbWort", "LBEingabe", "Edeingabe", "Lbsuchwort", "MaskEdSuchwort", "BTOk"]
NO_LIMIT = 0x7FFFFFFE  # what an edit box reports when it has no length limit

# Colour schemes as Windows keeps them under HKCU\Control Panel\Colors, with the system colour
# index (COLOR_...) of each name.
COLOUR_INDEX = {"Window": 5, "WindowText": 8, "ButtonFace": 15, "ButtonShadow": 16, "GrayText": 17, "ButtonText": 18}
HIGH_CONTRAST_BLACK = {"Window": BLACK, "WindowText": WHITE, "ButtonFace": BLACK, "ButtonText": WHITE,
                       "ButtonShadow": (128, 128, 128), "GrayText": (0, 255, 0)}
HIGH_CONTRAST_1 = dict(HIGH_CONTRAST_BLACK, WindowText=(255, 255, 0), ButtonText=(255, 255, 0))
HIGH_CONTRAST_WHITE = {"Window": WHITE, "WindowText": BLACK, "ButtonFace": WHITE, "ButtonText": BLACK,
                       "ButtonShadow": (128, 128, 128), "GrayText": (96, 0, 0)}
# A dark scheme of the player's own: Windows has none for classic programs but high contrast.
DARK = {"Window": (45, 45, 45), "WindowText": WHITE, "ButtonFace": (50, 50, 50), "ButtonText": (238, 238, 236)}


def shown(word):
    return "".join(c.upper() if "a" <= c <= "z" else c for c in word)


def pattern(word, revealed=""):
    return "".join(" " + (c if c in revealed else "_") for c in shown(word))


class View:
    """One snapshot of the game as probe.exe reports it."""

    def __init__(self, data):
        self.data = data
        self.controls = data.get("controls", {})
        self.messages = [" ".join(m["texts"]) for m in data.get("messages", [])]

    def visible(self, name):
        return self.controls[name]["visible"]

    def text(self, name):
        return self.controls[name]["text"]

    @property
    def focus(self):
        return self.data.get("focus")

    @property
    def tries(self):
        return self.text("Lbversuche")

    @property
    def pattern(self):
        return self.text("LbWort") if self.visible("LbWort") else None

    @property
    def phase(self):
        if self.messages:
            return "message"
        if self.visible("MaskEdSuchwort") and self.visible("BTOk"):
            return "word entry"
        if self.visible("Edeingabe"):
            return "guessing"
        return "neither"

    def summary(self):
        return (f"phase {self.phase!r}, pattern {self.pattern!r}, tries {self.tries!r}, focus {self.focus!r}, "
                f"messages {self.messages}")


class WineSession(Session):
    """The session of the Qt play-tests with hangman.exe under Wine in place of the Qt game and
    probe.exe in place of the accessibility bus."""

    def __init__(self, game, probe, prefix, screenshot_dir=None, dpi=None, colours=None):
        super().__init__(game, screenshot_dir)
        self.probe_path = os.path.abspath(probe)
        self.prefix = prefix
        self.dpi = dpi
        self.colours = colours
        self.probe = None

    def _start(self):
        # The play-tests' X desk at 96 dpi: Wine ignores Xft.dpi and takes its own setting below.
        self.desk = desks.XDesk(self.workdir)
        self.desk.start()
        self.env = dict(self.desk.env, WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        self.desk.env = self.env
        if self.dpi:
            # Wine takes the system's pixels per inch from here, read when a program starts.
            self._set_pixel_density(["add", *self.PIXEL_DENSITY, "/t", "REG_DWORD", "/d", str(self.dpi)])
        if self.colours:
            # The desk's colour scheme, read by a program when it starts; the prefix's own comes
            # back at the end.
            self._export_colours()
            self._import_registry(self._write_colours(self.colours))
        self._start_game()

    COLOURS_KEY = r"HKEY_CURRENT_USER\Control Panel\Colors"

    def _saved_colours(self):
        return os.path.join(self.workdir, "colours-before.reg")

    def _export_colours(self):
        self._reg("export", self.COLOURS_KEY, windows_path(self._saved_colours()), "/y")

    def _write_colours(self, colours):
        path = os.path.join(self.workdir, "colours.reg")
        with open(path, "w", encoding="ascii", newline="\r\n") as out:
            out.write(f"REGEDIT4\n\n[{self.COLOURS_KEY}]\n")
            for name, rgb in colours.items():
                out.write(f'"{name}"="{" ".join(map(str, rgb))}"\n')
        return path

    def _import_registry(self, path):
        self._reg("import", windows_path(path))

    def _reg(self, *args):
        # Wine's reg says why when it fails. Once in a full test run it ended with status 1 and
        # nothing said, right after the previous test's wineserver had gone: Wine itself did not
        # start then, so the call is made once more with the prefix's server settled.
        result = run("wine", "reg", *args, env=self.env, timeout=120, check_status=False)
        if result.returncode != 0 and not (result.stdout.strip() or result.stderr.strip()):
            run("wineserver", "-w", env=self.env, check_status=False, timeout=60)
            result = run("wine", "reg", *args, env=self.env, timeout=120, check_status=False)
        if result.returncode != 0:
            said = result.stderr.strip() or result.stdout.strip()
            raise Failure(f"wine reg {' '.join(args)} failed ({result.returncode}): {said}")

    def switch_colours(self, colours):
        """The desk's colours change while the game runs, as Windows' colour settings change them."""
        line = "colours " + " ".join(f"{COLOUR_INDEX[name]} {r} {g} {b}" for name, (r, g, b) in colours.items())
        answer = self._ask(line)
        check(answer.get("switched"), f"probe.exe could not switch the colours: {answer}")

    PIXEL_DENSITY = [r"HKCU\Control Panel\Desktop", "/v", "LogPixels"]

    def _set_pixel_density(self, change):
        self._reg(*change, "/f")

    def _start_game(self):
        self._spawn_game_and_probe()
        wait_for("the game window", lambda: self._alive() and self._snapshot().get("visible"))
        self.game_window = wait_for("the game's X window", self._find_x_window)
        # The round's controls are made right after the first paint, a moment after the focus.
        self.wait_view("the game window to be active with a focused control and all its controls",
                       lambda v: v.data["active"] == "window" and v.focus not in (None, "window")
                       and all(name in v.controls for name in Z_ORDER))

    def _spawn_game_and_probe(self):
        self.game = self._spawn("game", ["wine", self.game_path, *self.game_arguments()])
        self.probe = subprocess.Popen(["wine", self.probe_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, env=self.env)
        self.processes.append(self.probe)

    def _alive(self):
        check(self.game.poll() is None, f"the game ended at start:\n{self.game_output()}")
        return True

    def _find_x_window(self):
        found = self.tool("xdotool", "search", "--onlyvisible", "--name", "^Hangman$", check_status=False).stdout.split()
        return int(found[0]) if len(found) == 1 else None

    def _snapshot(self):
        return self._ask("")

    def _ask(self, line):
        check(self.probe.poll() is None, "probe.exe ended")
        self.probe.stdin.write(line.encode("ascii") + b"\n")
        self.probe.stdin.flush()
        ready, _, _ = select.select([self.probe.stdout], [], [], DEADLINE_SECONDS)
        check(ready, "probe.exe did not answer")
        line = self.probe.stdout.readline()
        check(line, "probe.exe ended without an answer")
        return json.loads(line)

    def screen_shows(self, read):
        """What `read` makes of a screenshot, once it passes (returns without a Failure). Wine
        puts a window's new pixels out to the X server when the window's thread next finds its
        queue empty, which is after it answered the probe about the state it is in; on a busy
        machine that can come after the screenshot, which then shows the state before. So the
        screen is read again until `read` passes, and its last failure stands at the deadline."""
        end = time.monotonic() + DEADLINE_SECONDS
        while True:
            try:
                return read(self.screenshot())
            except Failure:
                if time.monotonic() > end:
                    raise
            time.sleep(POLL_SECONDS)

    def view(self):
        data = self._snapshot()
        check(data.get("found"), "the game window is gone")
        return View(data)

    def expect_message(self, text):
        view = self.wait_view(f"the message {text!r}", lambda v: v.messages and v.data["active"] == "message")
        check(view.messages == [text], f"message box says {view.messages}, expected {text!r}")
        box = view.data["messages"][0]
        check(box["buttons"] == ["OK"], f"message box buttons {box['buttons']}")
        return view

    def close_message(self):
        self.key("Return")
        return self.wait_view("the message box to close", lambda v: not v.messages and v.data["active"] == "window")

    def close_game(self):
        if self.game is None or self.game.poll() is not None:
            return
        while self.view().messages:
            self.close_message()
        self.key("alt+F4")
        status = self.wait_for_end("after Alt+F4")
        check(status == 0, f"the game ended with status {status}:\n{self.game_output()}")

    def wait_for_end(self, after):
        """The game's status once it has ended `after` what should end it; where its threads wait
        when it does not."""
        try:
            return self.game.wait(timeout=DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end {after}; where it waits:\n" + desks.where_it_waits(self.game.pid)) from None

    def _end(self):
        if self.probe and self.probe.poll() is None:
            self.probe.stdin.close()
        if self.env and "WINEPREFIX" in self.env:
            run("wineserver", "-k", env=self.env, check_status=False, timeout=60)
            if self.dpi:
                self._set_pixel_density(["delete", *self.PIXEL_DENSITY])
            if self.colours and os.path.exists(self._saved_colours()):
                self._import_registry(self._saved_colours())
            run("wineserver", "-w", env=self.env, check_status=False, timeout=60)
        super()._end()

    # -- the picture ---------------------------------------------------------------------

    def figure_box(self):
        view = self.view()
        left, top = view.data["client"][:2]
        x, y, width, height = view.controls["ImHangman"]["box"]
        return left + x, top + y, width, height

    def figure_pixel(self, shot, x, y):
        left, top, _, _ = self.figure_box()
        return shot.pixel(left + x, top + y)

    def figure_colours(self, shot, outside=None):
        """The colours of the picture; with `outside` (left, top, width, height on the screen),
        of the part that a window there, a message box, leaves uncovered."""
        left, top, width, height = self.figure_box()
        if outside is None:
            return shot.colours(left, top, width, height)
        x, y, w, h = outside
        found = set()
        for row in range(top, top + height):
            for column in range(left, left + width):
                if not (x <= column < x + w and y <= row < y + h):
                    found.add(shot.pixel(column, row))
        return found

    def window_colour(self, shot):
        left, top = self.view().data["client"][:2]
        return shot.pixel(left + 10, top + 270)


def windows_path(path):
    """A file of the Linux side as Wine's programs name it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# -- steps -------------------------------------------------------------------------------

def start_round(s, word):
    s.type(word)
    s.key("Return")
    return s.wait_view("the round to start", lambda v: v.phase == "guessing" and v.pattern == pattern(word))


def guess(s, keys, expected_pattern, expected_tries, typed=False):
    if typed:
        s.type(keys)
    else:
        s.key(keys)
    view = s.wait_view(f"the guess {keys!r}",
                       lambda v: v.messages or (v.pattern == expected_pattern and v.tries == expected_tries
                                                and v.text("Edeingabe") == ""))
    check(not view.messages, f"the guess {keys!r} ended the round: {view.messages}; tries {view.tries!r}")
    return view


def click_control(s, name):
    """A click into the middle of a control, as a player clicks it."""
    view = s.view()
    left, top = view.data["client"][:2]
    x, y, width, height = view.controls[name]["box"]
    s.tool("xdotool", "mousemove", str(left + x + width // 2), str(top + y + height // 2), "click", "1")


def focus_secret_word_box(s):
    s.key("Tab")
    s.wait_view("the secret-word box to take the focus", lambda v: v.focus == "MaskEdSuchwort")


def focus_guess_box(s):
    check(s.view().focus == "window", f"a control has the focus after confirming: {s.view().focus}")
    s.key("Tab")
    s.wait_view("the guess box to take the focus", lambda v: v.focus == "Edeingabe")


def check_word_entry_after_reset(s, view):
    check(view.phase == "word entry", f"not back at word entry: {view.summary()}")
    check(view.visible("LbWort") and view.text("LbWort") == "", f"pattern label after the reset: {view.summary()}")
    check(not view.visible("LBEingabe") and not view.visible("Edeingabe"), "guess box still shown after the reset")
    check(view.tries == TRIES_AFTER_RESET, f"tries after the reset: {view.tries!r}")
    check(view.focus == "window", f"a control has the focus after the reset: {view.focus}")

    def cleared(shot):
        face = s.window_colour(shot)
        colours = s.figure_colours(shot)
        check(colours == {face}, f"the figure is not cleared to the button face {hex_colour(face)}: "
                                 f"{sorted(hex_colour(c) for c in colours)[:6]}")

    s.screen_shows(cleared)


# -- tests -------------------------------------------------------------------------------

def test_start_up(s):
    view = s.view()
    check(view.data["title"] == "Hangman", f"title {view.data['title']!r}")
    check(tuple(view.data["outer"]) == WINDOW_OUTER, f"outer frame {view.data['outer']}, expected {WINDOW_OUTER}")
    for name, box in FORM.items():
        check(tuple(view.controls[name]["box"]) == box, f"{name} at {view.controls[name]['box']}, expected {box}")
    check(list(view.controls) == Z_ORDER, f"z-order {list(view.controls)}, expected {Z_ORDER}")
    visible = {name for name in FORM if view.visible(name)}
    check(visible == {"ImHangman", "Lbversuche", "Lbsuchwort", "MaskEdSuchwort", "BTOk"}, f"shown: {sorted(visible)}")
    texts = {name: view.text(name) for name in ("LBEingabe", "Lbversuche", "Lbsuchwort", "LbWort", "BTOk", "Edeingabe")}
    check(texts == {"LBEingabe": "Eingabe", "Lbversuche": "Versuche: 11", "Lbsuchwort": "Suchwort", "LbWort": "",
                    "BTOk": "OK", "Edeingabe": ""}, f"texts: {texts}")
    secret, box = view.controls["MaskEdSuchwort"], view.controls["Edeingabe"]
    check(secret["password"] and secret["mask"] == "x", f"secret-word box: {secret}")
    check(secret["limit"] == NO_LIMIT, f"the secret-word box has a limit of {secret['limit']}")
    check(not box["password"] and box["limit"] == 1, f"guess box: {box}")
    check(view.focus == "MaskEdSuchwort", f"focus at start: {view.focus}")

    s.screen_shows(lambda shot: check(s.figure_colours(shot) == {s.window_colour(shot)},
                                      "the picture shows something before the first miss"))
    s.save_screenshot("windows-word-entry")

    # Typing at once goes into the secret-word box.
    start_round(s, "abc")


def test_won_round(s):
    view = start_round(s, "anna")
    check(view.tries == "Versuche: 11", f"tries at the round start: {view.tries!r}")
    focus_guess_box(s)
    guess(s, "n", " _ N N _", "Versuche: 11")
    guess(s, "N", " _ N N _", "Versuche: 11")
    guess(s, "x", " _ N N _", TRIES + "10")

    # The first miss draws the ground, below the picture: only the white surface appears.
    s.screen_shows(lambda shot: check(s.figure_colours(shot) == {WHITE},
                                      "the first miss shows more than a white surface"))
    s.save_screenshot("windows-guessing")

    s.key("a")
    view = s.expect_message(WON)
    check(view.text("LbWort") == " A N N A", f"pattern behind the message: {view.text('LbWort')!r}")
    view = s.close_message()
    check_word_entry_after_reset(s, view)
    focus_secret_word_box(s)
    start_round(s, "ab")


def test_lost_round(s):
    start_round(s, "anna")
    focus_guess_box(s)
    for number, key in enumerate(MISSES[:6], 1):
        guess(s, key, " _ _ _ _", TRIES + str(11 - number))

    def head(shot):
        # Its box 140..159 by 80..99, outlined black and filled with the first round's white.
        for x, y in ((140, 90), (159, 90), (150, 80), (150, 99)):
            check(s.figure_pixel(shot, x, y) == BLACK, f"head outline missing at {x},{y}")
        for x, y in ((139, 90), (160, 90), (150, 90), (145, 85)):
            check(s.figure_pixel(shot, x, y) == WHITE, f"head box wrong at {x},{y}: {s.figure_pixel(shot, x, y)}; "
                                                       f"the picture's colours: {s.figure_colours(shot)}")

    s.screen_shows(head)
    for number, key in enumerate(MISSES[6:10], 7):
        guess(s, key, " _ _ _ _", TRIES + str(11 - number))

    def ten_strokes(shot):
        # A line leaves out its end point: the arms' and the left leg's ends stay white, their
        # starts are black.
        for x, y in ((120, 100), (180, 100), (120, 200)):
            check(s.figure_pixel(shot, x, y) == WHITE, f"the end point {x},{y} is painted")
        for x, y in ((150, 120), (150, 170), (60, 200), (60, 50), (60, 100), (150, 50)):
            check(s.figure_pixel(shot, x, y) == BLACK, f"the stroke at {x},{y} is missing")
        # The ground lies below the picture: its bottom row shows the post alone.
        bottom = [x for x in range(FORM["ImHangman"][2]) if s.figure_pixel(shot, x, 248) != WHITE]
        check(bottom == [60], f"the bottom row is painted at {bottom}")

    s.screen_shows(ten_strokes)
    s.key(MISSES[10])
    view = s.expect_message(LOST + "ANNA")
    check(view.tries == TRIES + "0", f"tries behind the message: {view.tries!r}")

    def finished(shot):
        colours = s.figure_colours(shot, outside=view.data["messages"][0]["outer"])
        check(colours == {BLACK, WHITE}, f"the finished figure has colours other than black and white: "
                                         f"{sorted(hex_colour(c) for c in colours)[:6]}")
        check(s.figure_pixel(shot, 180, 200) == WHITE and s.figure_pixel(shot, 151, 171) == BLACK,
              "the last leg, drawn before the message, is not as it should be")

    s.screen_shows(finished)
    s.save_screenshot("windows-lost")
    view = s.close_message()
    check_word_entry_after_reset(s, view)

    # The next round draws on the button face: the head is filled with it too.
    face = s.window_colour(s.screenshot())
    six_misses_into_next_round(s)

    def second_head(shot):
        check(s.figure_colours(shot) == {BLACK, face}, "the second round draws on something else than the button face")
        check(s.figure_pixel(shot, 150, 90) == face and s.figure_pixel(shot, 140, 90) == BLACK,
              "head of the second round")

    s.screen_shows(second_head)


def test_held_key(s):
    start_round(s, "anna")
    focus_guess_box(s)
    s.hold("x", 10)
    s.wait_view("the held key's guess", lambda v: v.tries == TRIES + "10" and v.text("Edeingabe") == "")
    # A later guess is seen only after everything the hold sent: still one try less.
    guess(s, "n", " _ N N _", TRIES + "10")
    s.hold("n", 10)
    guess(s, "shift+b", " _ N N _", TRIES + "9")
    guess(s, "Shift_L", " _ N N _", TRIES + "9")  # no character: no guess


def test_enter_is_a_blank(s):
    start_round(s, "zwei worte")
    focus_guess_box(s)
    guess(s, "Return", "".join(" " + (" " if c == " " else "_") for c in "zwei worte"), "Versuche: 11")
    s.key("z", "w", "e", "i", "o", "r")
    s.wait_view("most of the word", lambda v: v.pattern == " Z W E I   W O R _ E")
    s.key("t")
    s.expect_message(WON)
    s.close_message()
    focus_secret_word_box(s)
    start_round(s, "ab")
    focus_guess_box(s)
    guess(s, "Return", " _ _", TRIES + "10")


def test_german_characters(s):
    word = "äÄß€"
    start_round(s, word)
    focus_guess_box(s)
    guess(s, "ä", " ä _ _ _", "Versuche: 11", typed=True)
    guess(s, "Ä", " ä Ä _ _", "Versuche: 11", typed=True)
    guess(s, "ß", " ä Ä ß _", "Versuche: 11", typed=True)
    # A character that Windows-1252 has no byte for is not taken by the box: no guess.
    s.type("ж")
    guess(s, "s", " ä Ä ß _", TRIES + "10")
    s.type("€")
    view = s.expect_message(WON)
    check(view.text("LbWort") == " ä Ä ß €", f"pattern behind the message: {view.text('LbWort')!r}")


def test_empty_word(s):
    s.key("Return")
    s.expect_message(EMPTY_WORD)
    view = s.close_message()
    check(view.phase == "word entry" and view.tries == "Versuche: 11", f"after the message: {view.summary()}")
    check(view.focus == "MaskEdSuchwort", f"focus after Enter and the message: {view.focus}")

    click_control(s, "BTOk")
    s.expect_message(EMPTY_WORD)
    view = s.close_message()
    check(view.focus == "BTOk", f"focus after the click and the message: {view.focus}")
    check(view.phase == "word entry" and view.pattern is None, f"after the second message: {view.summary()}")
    # Enter on the focused button is its click.
    s.key("Return")
    s.expect_message(EMPTY_WORD)
    view = s.close_message()
    check(view.focus == "BTOk", f"focus after Enter on the button and the message: {view.focus}")
    s.key("Tab")
    s.wait_view("Tab to go round to the secret-word box", lambda v: v.focus == "MaskEdSuchwort")


def test_high_pixel_density(s):
    """At 192 pixels per inch the window and its controls are twice the size, the font too,
    and the figure keeps its coordinates: more of the ground and the post come into view."""
    view = s.view()
    # Twice 571 does not fit on the play-tests' screen at 261: Wine moves such a window left.
    _, y, width, height = WINDOW_OUTER
    left, top, outer_width, outer_height = view.data["outer"]
    check((top, outer_width, outer_height) == (y, 2 * width, 2 * height), f"outer frame {view.data['outer']}")
    check(0 <= left and left + outer_width <= 1280, f"the window is not on the screen: {view.data['outer']}")
    for name, box in FORM.items():
        doubled = tuple(2 * value for value in box)
        # A caption takes the size of its text in the font (readable.py checks it whole); its
        # place is the form's.
        compared = 2 if name in ("LBEingabe", "Lbversuche", "Lbsuchwort") else 4
        check(tuple(view.controls[name]["box"])[:compared] == doubled[:compared],
              f"{name} at {view.controls[name]['box']}, expected {doubled[:compared]}")
    check(view.focus == "MaskEdSuchwort", f"focus at start: {view.focus}")
    view = start_round(s, "anna")
    # The label is as high as a line of the font: 13 at 96 pixels per inch. MS Sans Serif is a
    # bitmap font, so at 22 pixels Wine takes its nearest size, 20 high.
    check(view.controls["LbWort"]["box"][3] >= 20, f"the pattern label is {view.controls['LbWort']['box'][3]} high")
    focus_guess_box(s)
    guess(s, "x", " _ _ _ _", TRIES + "10")

    def ground(shot):
        check(s.figure_colours(shot) == {BLACK, WHITE}, "the first miss shows no ground on the larger picture")
        ground = [x for x in range(530) if s.figure_pixel(shot, x, 300) == BLACK]
        check(ground == list(range(30, 160)), f"the ground covers {ground[:1]}..{ground[-1:]}")

    s.screen_shows(ground)
    guess(s, "y", " _ _ _ _", TRIES + "9")

    def post(shot):
        post = [y for y in range(498) if s.figure_pixel(shot, 60, y) == BLACK]
        check(post == list(range(51, 301)), f"the post covers {post[:1]}..{post[-1:]}")

    s.screen_shows(post)
    s.save_screenshot("windows-192-dpi")


# -- colour schemes ----------------------------------------------------------------------

def check_label_text(s, shot, name="Lbversuche"):
    view = s.view()
    left, top = view.data["client"][:2]
    x, y, width, height = view.controls[name]["box"]
    return check_text(shot, (left + x, top + y, width, height), name)


def lose_and_start_again(s, misses_so_far):
    """The rest of a first round's eleven misses on "anna" (after `misses_so_far` of them), the
    loss and the reset, then six misses into a second round on "q"; the screenshot after them."""
    for number, key in enumerate(MISSES[misses_so_far:10], misses_so_far + 1):
        guess(s, key, " _ _ _ _", TRIES + str(11 - number))
    s.key(MISSES[10])
    s.expect_message(LOST + "ANNA")
    check_word_entry_after_reset(s, s.close_message())
    return six_misses_into_next_round(s)


def six_strokes_shown(s):
    """A screenshot that shows the sixth stroke, the head, in a colour of its own: the screen
    has caught up with six misses."""
    def head_drawn(shot):
        check(s.figure_pixel(shot, 140, 90) != s.figure_pixel(shot, 10, 10), "the head is not on the screen")
        return shot

    return s.screen_shows(head_drawn)


def six_misses_into_next_round(s):
    """After a reset: Tab to the secret-word box, the round on "q", and six misses into it; the
    screenshot after them."""
    focus_secret_word_box(s)
    start_round(s, "q")
    focus_guess_box(s)
    for number, key in enumerate(MISSES[:6], 1):
        guess(s, key, " _", TRIES + str(11 - number))
    return six_strokes_shown(s)


def play_scheme_rounds(s, scheme, name, screenshot=None):
    """Six misses into a first round and into a later one, in the scheme the desk was started
    with: the window takes the scheme, and the strokes and the tries stand out in both rounds."""
    start_round(s, "anna")
    focus_guess_box(s)
    for number, key in enumerate(MISSES[:6], 1):
        guess(s, key, " _ _ _ _", TRIES + str(11 - number))

    def first_round(shot):
        if scheme:
            check(s.window_colour(shot) == scheme["ButtonFace"],
                  f"the window is {hex_colour(s.window_colour(shot))}: the scheme did not reach the game")
        return check_strokes(s, shot, "the first round"), check_label_text(s, shot)

    first, label = s.screen_shows(first_round)
    if screenshot:
        s.save_screenshot(screenshot)
    shot = lose_and_start_again(s, 6)
    later = check_strokes(s, shot, "a later round")
    print(f"{name}: strokes {first:.1f}:1 in the first round, {later:.1f}:1 in a later one; "
          f"tries label {label:.1f}:1 / {check_label_text(s, shot):.1f}:1")
    return shot


def test_standard_scheme(s):
    shot = play_scheme_rounds(s, None, "standard")
    # The standard scheme draws as it always did: black on the button face.
    check(s.figure_pixel(shot, 60, 150) == BLACK and s.figure_pixel(shot, 10, 10) == s.window_colour(shot),
          "the standard scheme's later round is not black on the button face")


def test_high_contrast_black(s):
    play_scheme_rounds(s, HIGH_CONTRAST_BLACK, "high-contrast-black", screenshot="windows-high-contrast")


def test_high_contrast_1(s):
    play_scheme_rounds(s, HIGH_CONTRAST_1, "high-contrast-1")


def test_high_contrast_white(s):
    play_scheme_rounds(s, HIGH_CONTRAST_WHITE, "high-contrast-white")


def test_dark_scheme(s):
    play_scheme_rounds(s, DARK, "dark", screenshot="windows-dark")


test_high_contrast_black.colours = HIGH_CONTRAST_BLACK
test_high_contrast_1.colours = HIGH_CONTRAST_1
test_high_contrast_white.colours = HIGH_CONTRAST_WHITE
test_dark_scheme.colours = DARK


def switch_and_check(s, colours, before, when):
    """Switches the desk's colours and waits for the figure made anew in them: the same strokes
    in the new pen on the new surface."""
    s.switch_colours(colours)
    surface, pen_pixels = before
    expected_surface = colours["ButtonFace"] if surface != WHITE else colours["Window"]

    def renewed(shot):
        window = s.window_colour(shot)
        check(window == colours["ButtonFace"], f"{when}: the window is {hex_colour(window)}, "
                                               f"not the new colours' {hex_colour(colours['ButtonFace'])}")
        found = stroke_pixels(s, shot)
        check(found[0] == expected_surface and found[1] == pen_pixels,
              f"{when}: the figure is on {hex_colour(found[0])} (expected {hex_colour(expected_surface)}), "
              f"{len(found[1])} stroke pixels where there were {len(pen_pixels)}")
        return check_strokes(s, shot, when), check_label_text(s, shot)

    return s.screen_shows(renewed)


def test_scheme_switch(s):
    """High contrast is switched on while a first round runs, and off again in a later one."""
    start_round(s, "anna")
    focus_guess_box(s)
    for number, key in enumerate(MISSES[:6], 1):
        guess(s, key, " _ _ _ _", TRIES + str(11 - number))
    shot = six_strokes_shown(s)
    standard = {"Window": WHITE, "WindowText": BLACK, "ButtonFace": s.window_colour(shot), "ButtonText": BLACK}
    first = switch_and_check(s, HIGH_CONTRAST_BLACK, stroke_pixels(s, shot), "high contrast on in the first round")
    # The strokes after the switch are drawn in it too: the body, white on black.
    guess(s, MISSES[6], " _ _ _ _", TRIES + "4")
    s.screen_shows(lambda shot: check(s.figure_pixel(shot, 150, 140) == WHITE,
                                      "the body after the switch is not white"))
    shot = lose_and_start_again(s, 7)
    later = switch_and_check(s, standard, stroke_pixels(s, shot), "high contrast off in a later round")
    s.screen_shows(lambda shot: check(s.figure_pixel(shot, 60, 150) == BLACK,
                                      "the standard scheme's strokes are not black again"))
    print(f"switched on: strokes {first[0]:.1f}:1, tries label {first[1]:.1f}:1; "
          f"switched off: strokes {later[0]:.1f}:1, tries label {later[1]:.1f}:1")


# -- playing alone ------------------------------------------------------------------------

ALONE_WORD = "Igel"


class AloneSession(WineSession):
    """The game played alone, on a list of one word of the session's own."""

    def game_arguments(self):
        path = os.path.join(self.workdir, "wortliste.txt")
        with open(path, "w", encoding="utf-8") as out:
            out.write(ALONE_WORD + "\r\n")
        return ["--allein", "--wortliste", windows_path(path)]


class AloneDefaultSession(WineSession):
    def game_arguments(self):
        return ["--allein"]


def check_round_alone(s, word, when):
    """A round started by itself: the pattern of a new word, and the focus in the guess box."""
    return s.wait_view(f"{when}: a round to start by itself, the focus in the guess box",
                       lambda v: not v.messages and v.phase == "guessing" and v.pattern == pattern(word)
                       and v.focus == "Edeingabe")


def test_alone_rounds(s):
    """A round won and one lost on a list of one word; each next round starts by itself, with
    the focus in the guess box."""
    view = check_round_alone(s, ALONE_WORD, "at the start")
    check(list(view.controls) == Z_ORDER, f"z-order {list(view.controls)}, expected {Z_ORDER}")
    guess(s, "i", pattern(ALONE_WORD, "I"), "Versuche: 11")
    guess(s, "g", pattern(ALONE_WORD, "IG"), "Versuche: 11")
    guess(s, "e", pattern(ALONE_WORD, "IGE"), "Versuche: 11")
    s.key("l")
    s.expect_message(WON)
    s.close_message()
    check_round_alone(s, ALONE_WORD, "after the won round")
    for number, key in enumerate("abcdfhjkmn", 1):
        guess(s, key, pattern(ALONE_WORD), TRIES + str(11 - number))
    s.key("o")
    s.expect_message(LOST + shown(ALONE_WORD))
    s.close_message()
    view = check_round_alone(s, ALONE_WORD, "after the lost round")
    check(view.tries == TRIES_AFTER_RESET, f"tries in the next round: {view.tries!r}")


def test_alone_default_list(s):
    """Without --wortliste the words come from the list beside hangman.exe, the one the release
    ships."""
    view = s.wait_view("a round to start by itself", lambda v: v.phase == "guessing" and v.focus == "Edeingabe")
    shipped = os.path.join(os.path.dirname(os.path.abspath(s.game_path)), "wortliste.txt")
    with open(shipped, encoding="utf-8") as source:
        words = {shown(line.strip()) for line in source if line.strip()}
    for number, key in enumerate("1234567890", 1):
        guess(s, key, view.pattern, TRIES + str(11 - number))
    s.key("comma")
    view = s.wait_view("the loss", lambda v: v.messages and v.data["active"] == "message")
    check(view.messages[0].startswith(LOST), f"the message is {view.messages}")
    word = view.messages[0][len(LOST):]
    check(word in words, f"{word!r} is not a word of {shipped}")


class BadWholeListSession(WineSession):
    """Alone on a list large enough to be sampled, whose last line is not UTF-8: only the whole
    list tells, once the window is up, and the window may be gone again before a look at it."""

    def game_arguments(self):
        self.list_path = os.path.join(self.workdir, "gross.txt")
        letters = "aeilmnorstu"
        words = ["W" + "".join(rest) for rest in itertools.product(letters, repeat=5)][:10000]
        with open(self.list_path, "wb") as out:
            out.write(("\r\n".join(words) + "\r\n").encode("ascii"))
            out.write("K\xe4se\r\n".encode("latin-1"))
        self.bad_line = len(words) + 1
        return ["--allein", "--wortliste", windows_path(self.list_path)]

    def _start_game(self):
        self._spawn_game_and_probe()


def test_alone_bad_whole_list(s):
    """The whole list's verdict: the window is hidden, the line that is not UTF-8 is reported on
    standard error and in a message box of its own, and once that is closed the game ends with
    status 1."""
    expected = f"Wortliste „{windows_path(s.list_path)}“: Die Datei ist kein UTF-8-Text, Zeile {s.bad_line}."

    def reported():
        check(s.game.poll() is None, f"the game ended before its report:\n{s.game_output()}")
        data = s._snapshot()
        return data if data.get("found") and not data.get("visible") and data.get("messages") else None

    data = wait_for("the report, the window hidden", reported)
    texts = data["messages"][0]["texts"]
    check(texts == [expected], f"the report says {texts}, expected {expected!r}")
    wait_for("the report to be active", lambda: s._snapshot().get("active") == "message")
    s.key("Return")
    status = s.wait_for_end("when its report was closed")
    check(status == 1, f"the game ended with status {status}:\n{s.game_output()}")
    check(expected in s.game_output(), f"standard error does not say {expected!r}:\n{s.game_output()}")


test_alone_rounds.session_class = AloneSession
test_alone_default_list.session_class = AloneDefaultSession
test_alone_bad_whole_list.session_class = BadWholeListSession


TESTS = {name[len("test_"):]: test for name, test in globals().items() if name.startswith("test_")}


def run_tests(tests, make_session, options=()):
    """The command line of a driver of Windows play-tests: --game, --probe, --prefix-file and the
    driver's own `options`, --list, and the names of `tests` to run, each in the session that
    `make_session(args, prefix, name)` makes for it."""
    parser = argparse.ArgumentParser()
    for option in ("--game", "--probe", "--prefix-file", *options):
        parser.add_argument(option)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("tests", nargs="*")
    args = parser.parse_args()
    if args.list:
        print("\n".join(tests))
        return 0
    with open(args.prefix_file) as source:
        prefix = source.read().strip()
    for name in args.tests:
        with make_session(args, prefix, name) as session:
            tests[name](session)
        print(f"PASS {name}")
    return 0


def session_for(args, prefix, name):
    """This driver's session for a test: at 192 dpi for that test, in the test's colours, of the
    test's own session class."""
    test = TESTS[name]
    dpi = 192 if name == "high_pixel_density" else None
    session_class = getattr(test, "session_class", WineSession)
    return session_class(args.game, args.probe, prefix, os.environ.get("HANGMAN_SCREENSHOTS"), dpi,
                         getattr(test, "colours", None))


def main():
    return run_tests(TESTS, session_for)


if __name__ == "__main__":
    sys.exit(main())
