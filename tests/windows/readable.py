#!/usr/bin/python3
"""Play-tests of what the Windows edition gives a reader: every label's whole text on the
screen at several pixel densities, read from screenshots; and, for screen readers, the names
Windows' accessibility layer (oleacc) gives the controls and the live-region events of a round,
read by access.exe from outside the game as a screen reader reads them.

    /usr/bin/python3 readable.py --game hangman.exe --probe probe.exe --access access.exe \\
        --prefix-file FILE TEST...
    /usr/bin/python3 readable.py --list

The session is wineplay.py's: the game under Wine on a private X server, typed at with xdotool.
"""

import json
import os
import select
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wineplay import TRIES, WON, WineSession, click_control, focus_guess_box, focus_secret_word_box  # noqa: E402
from wineplay import guess, pattern, run_tests, shown, start_round  # noqa: E402
from wineplay import DEADLINE_SECONDS, Failure, check, wait_for  # noqa: E402

# -- whole labels ------------------------------------------------------------------------

LABELS = ("Lbsuchwort", "LBEingabe", "Lbversuche", "LbWort")


def marks(shot, box, background):
    """The label's marks from left to right: runs of columns with ink, split by columns
    without. Each is (left, width, top, bottom) in the label, bottom exclusive."""
    left, top, width, height = box
    found, start = [], None
    rows_of = []
    for x in range(width + 1):
        rows = [y for y in range(height) if x < width and shot.pixel(left + x, top + y) != background]
        if rows and start is None:
            start, rows_of = x, []
        if rows:
            rows_of += rows
        elif start is not None:
            found.append((start, x - start, min(rows_of), max(rows_of) + 1))
            start = None
    return found


def is_blank_mark(mark, height):
    """A blank of the pattern: ink in the label's lowest quarter only, as an underscore."""
    return mark[2] >= height * 3 // 4


def check_label(s, shot, view, name, expected, dpi):
    """The label shows all of `expected`: the same marks, each as wide, as the text drawn alone
    in the game's font with room to spare (a cut mark is narrower, a mark broken onto a line
    of its own is missing), and in a pattern the blanks where it has them."""
    left, top = view.data["client"][:2]
    x, y, width, height = view.controls[name]["box"]
    found = marks(shot, (left + x, top + y, width, height), s.window_colour(shot))
    widths = [m[1] for m in found]
    whole = s.text_marks(dpi, expected)
    where = f"{name} {expected!r} at {x},{y} {width}x{height}: marks {widths}"
    check(widths == whole, f"{where}; the text alone has {whole}")
    if name == "LbWort":
        blanks = [c == "_" for c in expected if c != " "]
        check([is_blank_mark(m, height) for m in found] == blanks, f"{where}: the blanks are not where they belong")
    return " ".join(map(str, widths))


def labels_at(s, dpi, step):
    view = s.view()
    texts = {name: view.text(name) for name in LABELS if view.visible(name) and view.text(name)}
    seen = s.screen_shows(lambda shot: {name: check_label(s, shot, view, name, text, dpi)
                                        for name, text in texts.items()})
    print(f"{dpi} dpi, {step}: " + "; ".join(f"{name} {view.controls[name]['box'][2]} px, marks {seen[name]}"
                                             for name in seen))


# Words whose last character is hidden while others are shown, then shown, each guessed to
# the win in the order given. "Straße" after "s" is one pixel wider than before it.
WORD_CASES = [
    ("straße", "sxetraß"),
    ("anna", "an"),
]


def play_label_rounds(s, dpi):
    labels_at(s, dpi, "word entry")
    for word, keys in WORD_CASES:
        start_round(s, word)
        focus_guess_box(s)
        labels_at(s, dpi, f"{word!r} started")
        tries, tries_text = 11, s.view().tries
        for number, key in enumerate(keys, 1):
            revealed = shown(keys[:number])
            if all(c in revealed for c in shown(word)):
                s.type(key)
                s.expect_message(WON)
                s.close_message()
                # A click, not Tab: the focus right after the reset is the play-tests' business
                # here, and a click gives the box the focus wherever it was. One run's Tab ended
                # on the button, which a single Tab reaches only from the secret-word box: the
                # window had been activated once more after the reset (the way back from the
                # message box through the X window manager can be late), and an activation while
                # no control has the focus gives it to that box.
                click_control(s, "MaskEdSuchwort")
                s.wait_view("the secret-word box to take the focus", lambda v: v.focus == "MaskEdSuchwort")
                labels_at(s, dpi, f"{word!r} won")
                break
            if shown(key) not in shown(word):
                tries -= 1
                tries_text = TRIES + str(tries)
            guess(s, key, pattern(word, revealed), tries_text, typed=True)
            labels_at(s, dpi, f"{word!r} after {keys[:number]!r}")
        else:
            raise Failure(f"the keys {keys!r} do not win {word!r}")


def whole_labels(dpi):
    def test(s):
        play_label_rounds(s, dpi or 96)
    test.dpi = dpi
    return test


# -- names and announcements -------------------------------------------------------------

class AccessSession(WineSession):
    """wineplay.py's session with access.exe beside probe.exe."""

    def __init__(self, access, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.access_path = os.path.abspath(access)
        self.access = None

    def _start_game(self):
        super()._start_game()
        self.access = subprocess.Popen(["wine", self.access_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, env=self.env)
        self.processes.append(self.access)
        wait_for("access.exe to watch the game", lambda: self.ask_access("events").get("watching"))

    def text_marks(self, dpi, text):
        answer = self.ask_access(f"text {dpi} " + " ".join(str(ord(c)) for c in text))
        return answer["widths"]

    def ask_access(self, command):
        check(self.access.poll() is None, "access.exe ended")
        self.access.stdin.write(command.encode("ascii") + b"\n")
        self.access.stdin.flush()
        ready, _, _ = select.select([self.access.stdout], [], [], DEADLINE_SECONDS)
        check(ready, f"access.exe did not answer {command!r}")
        line = self.access.stdout.readline()
        check(line, "access.exe ended without an answer")
        return json.loads(line)

    def _end(self):
        if self.access and self.access.poll() is None:
            self.access.stdin.close()
        super()._end()


STATE_SYSTEM_PROTECTED = 0x20000000
# What a screen reader must hear for each box, in both phases of a round.
NAMES = {"MaskEdSuchwort": "Suchwort", "Edeingabe": "Eingabe", "ImHangman": "Galgen"}


def check_names(s, phase):
    answer = s.ask_access("names")
    check(answer.get("found"), "access.exe did not find the game")
    read = answer["controls"]
    secret = read["MaskEdSuchwort"]
    print(f"{phase}: " + "; ".join(f"{name} {read[name].get('name', read[name])}" for name in read)
          + f"; the secret-word box's state {secret.get('state', -1):#x}, value {secret.get('value')}")
    for control, expected in NAMES.items():
        name = read[control].get("name", {})
        check(name.get("text") == expected, f"{phase}: {control} is named {name}, expected {expected!r}")
    check(secret["state"] >= 0 and secret["state"] & STATE_SYSTEM_PROTECTED,
          f"{phase}: the secret-word box is not protected: state {secret['state']:#x}")
    check(secret["value"]["text"] is None and secret["value"]["result"] != 0,
          f"{phase}: the secret-word box gives its value: {secret['value']}")
    return read


def test_names(s):
    s.type("quiz")
    check_names(s, "word entry, a word typed")
    s.key("Return")
    s.wait_view("the round to start", lambda v: v.phase == "guessing" and v.pattern == pattern("quiz"))
    check_names(s, "guessing")
    focus_guess_box(s)
    guess(s, "q", pattern("quiz", "Q"), TRIES + "11")
    check_names(s, "guessing, after a hit")


EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019
# The words' letters are in none of the window's captions and titles, so that any of them read
# before it is guessed is the word leaking. Each step of two rounds, with the labels whose
# live-region events it raises, in order: the pattern for a confirm and a hit (also a repeated
# one: the player hears that it was taken), the tries for a miss and at the reset (the pattern
# is emptied, nothing to speak), also when they read as before (a round won without a miss).
ROUNDS = [
    ("enter pjyz", ["LbWort"]),
    ("p", ["LbWort"]),
    ("p", ["LbWort"]),
    ("k", ["Lbversuche"]),
    ("j", ["LbWort"]),
    ("y", ["LbWort"]),
    ("z", ["LbWort"]),
    ("close the message", ["Lbversuche"]),
    ("enter jj", ["LbWort"]),
    ("j", ["LbWort"]),
    ("close the message", ["Lbversuche"]),
]


def readable_texts(event_or_control):
    read = event_or_control.get("read", event_or_control)
    return [part["text"] for part in (read.get("name"), read.get("value")) if part and part.get("text")]


def check_no_leak(texts, hidden, when):
    for text in texts:
        leaked = hidden & set(text.lower())
        check(not leaked, f"{when}: {text!r} holds {sorted(leaked)} of the word before it is guessed")


def test_announcements(s):
    s.ask_access("events")  # what the start-up raised
    word, revealed, transcript = "", "", []
    for step, expected in ROUNDS:
        if step.startswith("enter "):
            word, revealed = step.split()[1], ""
            if s.view().focus != "MaskEdSuchwort":
                focus_secret_word_box(s)
            s.type(word)
            s.key("Return")
            s.wait_view("the round to start", lambda v: v.phase == "guessing")
            focus_guess_box(s)
        elif step == "close the message":
            s.expect_message(WON)
            s.close_message()
        else:
            revealed += step
            s.type(step)
        events = []

        def live():
            events.extend(s.ask_access("events")["events"])
            found = [e for e in events if e["event"] == EVENT_OBJECT_LIVEREGIONCHANGED]
            return found if len(found) >= len(expected) else None

        found = wait_for(f"{step}: {len(expected)} live-region events", live)
        for event in found:
            name = event.get("read", {}).get("name", {}).get("text")
            transcript.append(f"{step}: event {event['event']:#06x} on {event['control']}, name {name!r}")
        check([e["control"] for e in found] == expected,
              f"{step}: live-region events on {[e['control'] for e in found]}, expected on {expected}")
        check(all(e["object"] == -4 and e["child"] == 0 for e in found), f"{step}: not the labels' client: {found}")
        if step != "close the message":  # the message named the word: the round was over
            hidden = {c for c in word if c not in revealed}
            check_no_leak([t for e in events for t in readable_texts(e)], hidden, f"{step}, events")
            controls = s.ask_access("names")["controls"]
            check_no_leak([t for c in controls.values() for t in readable_texts(c)], hidden, f"{step}, names")
    print("\n".join(transcript))


TESTS = {f"whole_labels_{dpi}": whole_labels(dpi) for dpi in (96, 120, 144, 192)}
TESTS["names"] = test_names
TESTS["announcements"] = test_announcements


def main():
    return run_tests(TESTS, lambda args, prefix, name: AccessSession(
        args.access, args.game, args.probe, prefix, os.environ.get("HANGMAN_SCREENSHOTS"),
        getattr(TESTS[name], "dpi", None)), options=["--access"])


if __name__ == "__main__":
    sys.exit(main())
