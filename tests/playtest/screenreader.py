#!/usr/bin/python3
"""Play-tests for a player who plays by ear: the real Orca screen reader beside the game, and a
listener that records every accessibility event the game sends.

    /usr/bin/python3 screenreader.py --game build/window/hangman [--repeat N] TEST...
    /usr/bin/python3 screenreader.py --list

Each test runs in a session of its own as in playtest.py. The Orca tests print what Orca said
in the round, one utterance a line, as a transcript.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from orca import ScreenReaderSession
from playtest import ALONE_WORD, LOST, WON, alone_arguments, main, pattern, shown
from session import Failure, Session, check, wait_for

MASK = "x"
BLANK = "Strich"  # what Orca is given for a blank of the pattern


def spoken_state(word, revealed, left):
    """The state as the game hands it to a screen reader, e.g. "Strich A Z Z, Versuche 10"."""
    letters = [c if c != "_" else BLANK for c in pattern(word, revealed).split()]
    return f"{' '.join(letters)}, Versuche {left}"


def notification(state):
    # Orca names the role, then the text, and ends the sentence.
    return f"notification {state}."


def check_focus_agrees(s, expected):
    """The screen reader's idea of the focus is where the focus really is: `expected` as
    View.focused has it, None for the window itself."""
    orca_expected = expected if expected is not None else "frame 'Hangman'"
    s.wait_view(f"the focus on {expected or 'the window'}", lambda v: v.focused == expected)
    wait_for(f"Orca's focus on {orca_expected}", lambda: s.orca_focus() == orca_expected)


def type_word(s, word):
    """Types the secret word; Orca says the mask character once per character and nothing else."""
    heard = []
    for character in word:
        s.type(character)
        heard += s.hear(f"the mask for {character!r}", lambda said: said == MASK)
    check(heard == [MASK] * len(word), f"typing the secret word, Orca said {heard}")


def guess(s, key, state, expect=None):
    """One guess; Orca speaks the new state once, without the player moving anything."""
    s.key(key)
    heard = s.hear(f"the state after {key!r}", lambda said: said == (expect or notification(state)))
    notifications = [said for said in heard if said.startswith("notification")]
    check(len(notifications) == 1, f"after {key!r} Orca said {heard}")
    return heard


def start_round(s, word):
    s.hear("the secret-word box at start-up", lambda said: said == "Suchwort password text.")
    check_focus_agrees(s, "password text 'Suchwort'")
    type_word(s, word)
    s.key("Return")
    s.hear("that guessing begins", lambda said: said == notification(spoken_state(word, "", 11)))
    check_focus_agrees(s, None)
    s.key("Tab")
    heard = s.hear("the guess box", lambda said: said == "Eingabe text.")
    # The box's description, the state, follows its name.
    s.hear("the state after the guess box", lambda said: said == f"{spoken_state(word, '', 11)}.")
    check_focus_agrees(s, "text 'Eingabe'")
    return heard


def check_reset(s, at_once=True):
    """After the message box closes, Tab goes to the secret-word box and Orca says so: right
    after Enter (one xdotool call), or once the game window is active again."""
    if at_once:
        s.key("Return", "Tab")
    else:
        s.close_message()
        s.wait_keyboard_on_game()
        s.key("Tab")
    s.hear("the secret-word box after the reset", lambda said: said == "Suchwort password text.")
    check_focus_agrees(s, "password text 'Suchwort'")
    type_word(s, "zq")


def check_no_underscores(s):
    """The pattern's blanks reached Orca as words: an underscore is read out as "Unterstrich"."""
    for said in s.spoken():
        check("_" not in said, f"Orca was given underscores: {said!r}")


def message(text):
    """A message box's text as Orca says it: it ends a sentence that has no full stop."""
    return lambda said: said in (text, text + ".")


def print_transcript(s):
    print("What Orca said:")
    for said in s.spoken():
        print(f"  {said}")
    # Qt's warnings about its screen-reader key hold, if any, tell where a lost key went.
    output = s.game_output().strip()
    if output:
        print(f"The game's output:\n{output}")


def check_round_end(s, what, said, last_state):
    """The last guess's state is spoken before the message `said` is read; no underscore was
    ever spoken, and Tab after the reset names the secret-word box."""
    heard = s.hear(what, said)
    check(notification(last_state) in heard, f"the last guess said {heard}")
    check_no_underscores(s)
    check_reset(s, at_once=False)


def test_orca_won(s):
    """A whole round won, heard through Orca: the word stays unheard, every guess speaks the
    new state once, the win is read, and Tab after the reset names the secret-word box."""
    word = "jazz"
    try:
        start_round(s, word)
        guess(s, "a", spoken_state(word, "A", 11))
        guess(s, "a", spoken_state(word, "A", 11))  # a repeated hit: the unchanged state
        guess(s, "q", spoken_state(word, "A", 10))
        # A key that leaves the box empty (Shift alone) is no guess and says nothing.
        s.key("shift")
        guess(s, "z", spoken_state(word, "AZ", 10))
        s.key("j")
        check_round_end(s, "the win", message(WON), spoken_state(word, "AZJ", 10))
    finally:
        print_transcript(s)


def test_orca_lost(s):
    """A lost round heard through Orca: every miss speaks the tries left, the loss is read with
    the word."""
    word = "dy"
    try:
        start_round(s, word)
        left = 11
        for miss in "abcefghiklm"[:10]:
            left -= 1
            guess(s, miss, spoken_state(word, "", left))
        s.key("n")
        check_round_end(s, "the loss", message(LOST + shown(word)), spoken_state(word, "", 0))
    finally:
        print_transcript(s)


def test_orca_quick_tab(s):
    """Tab typed right after the Enter that closes the message box still goes to the
    secret-word box, and Orca says so."""
    start_round(s, "q")
    s.key("q")
    s.hear("the win", message(WON))
    check_reset(s, at_once=True)


class AloneScreenReaderSession(ScreenReaderSession):
    """Orca beside the game played alone, on a list of one word."""

    def game_arguments(self):
        return alone_arguments(self.workdir)


def test_orca_alone(s):
    """Alone, the guess box has the focus from the start, and Orca names it with the state; the
    next round's state is spoken by itself once a round has ended; the word stays unheard."""
    word = ALONE_WORD
    try:
        s.hear("the guess box at start-up", lambda said: said == "Eingabe text.")
        s.hear("the state after the guess box", lambda said: said == f"{spoken_state(word, '', 11)}.")
        check_focus_agrees(s, "text 'Eingabe'")
        guess(s, "i", spoken_state(word, "I", 11))
        guess(s, "x", spoken_state(word, "I", 10))
        for key, revealed in (("g", "IG"), ("e", "IGE")):
            guess(s, key, spoken_state(word, revealed, 10))
        s.key("l")
        s.hear("the win", message(WON))
        s.close_message()
        s.hear("the next round's state", lambda said: said == notification(spoken_state(word, "", 11)))
        check_focus_agrees(s, "text 'Eingabe'")
        check_no_underscores(s)
        check(not any(word.casefold() in said.casefold() for said in s.spoken() if not said.startswith("Verloren")),
              "Orca said the word")
    finally:
        print_transcript(s)


test_orca_alone.session_class = AloneScreenReaderSession
test_orca_quick_tab.session_class = ScreenReaderSession
test_orca_won.session_class = ScreenReaderSession
test_orca_lost.session_class = ScreenReaderSession


class EventLogSession(Session):
    """A session with a listener on the accessibility bus that logs every event from before the
    game starts."""

    def _start_game(self):
        self.events_path = os.path.join(self.workdir, "events.jsonl")
        listener = os.path.join(os.path.dirname(os.path.abspath(__file__)), "eventlog.py")
        out = open(self.events_path, "wb")
        self.listener = self._spawn_to(out, "eventlog", ["/usr/bin/python3", listener])
        wait_for("the event listener", lambda: self._lines()[:1] == ["ready"] or self._listener_ended())
        self.read_events = 1
        super()._start_game()

    def _spawn_to(self, out, name, args):
        import subprocess
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=open(os.path.join(self.workdir, name + ".log"), "wb"), env=self.env)
        out.close()
        self.processes.append(process)
        return process

    def _listener_ended(self):
        if self.listener.poll() is not None:
            with open(os.path.join(self.workdir, "eventlog.log"), encoding="utf-8", errors="replace") as log:
                raise Failure(f"the event listener ended: {log.read()}")
        return False

    def _lines(self):
        with open(self.events_path, encoding="utf-8") as events:
            return [line for line in events.read().split("\n") if line]

    def game_events(self):
        """The game's events received since the last call."""
        lines = self._lines()
        new, self.read_events = lines[self.read_events:], len(lines)
        return [event for event in map(json.loads, new) if event["pid"] == self.game.pid]


def carried(event):
    return [event["data"], event["name"], event["description"]]


def check_events(events, forbidden, what):
    for event in events:
        for text in carried(event):
            found = set(text.casefold()) & forbidden
            check(not found, f"{what}: {event['type']} from {event['role']} {event['name']!r} carries {sorted(found)}: {event}")


def test_events(s):
    """No event carries a character of the secret word: typed, deleted with Backspace, cut,
    pasted, selected, or emptied at the reset; in the round, none carries a letter before it is
    guessed. The word's letters appear in no text of the window."""
    word = "zypdfjq"
    letters = set(word)

    def step(*keys, typed=None):
        if typed:
            s.type(typed)
        if keys:
            s.key(*keys)

    step(typed="zyp")
    step("BackSpace")
    step(typed="pdf")
    step("shift+Left", "shift+Left")  # selects "df"
    step("ctrl+x")  # a password box cuts nothing
    step("End")
    s.set_clipboard("jq")
    step("ctrl+v")
    step("shift+Home")  # all of it selected
    step("End")
    s.key("Return")
    view = s.wait_view("the round to start", lambda v: v.phase == "guessing")
    check(view.pattern == pattern(word), f"the word taken is not {word!r}: pattern {view.pattern!r}")
    seen = []

    def seen_until(condition):
        seen.extend(s.game_events())
        return any(condition(event) for event in seen)

    # Everything Qt sent up to the round start has arrived once the new pattern has.
    wait_for("the round start's events", lambda: seen_until(lambda e: pattern(word) in (e["data"], e["name"])))
    check(any(e["type"].startswith("object:text-changed:insert") and e["role"] == "password text" for e in seen),
          "no insert event of the secret-word box was seen; the test would prove nothing")
    check_events(seen, letters, "while the word was entered")
    secret = [e for e in seen if e["role"] == "password text"]

    s.key("Tab")
    s.wait_view("the guess box to take the focus", lambda v: v.focused == "text 'Eingabe'")
    guessed = set()
    for letter in word:
        # Nothing received before the key is sent can rightly hold its letter.
        pending = s.game_events()
        check_events(pending, letters - guessed, f"before guessing {letter!r}")
        secret += [e for e in pending if e["role"] == "password text"]
        s.key(letter)
        guessed.add(letter)
        if letter != word[-1]:
            s.wait_view(f"the guess {letter!r}", lambda v: letter.upper() in v.pattern)
    s.expect_message(WON)
    s.close_message()
    s.wait_view("the reset", lambda v: v.phase == "word entry")
    # The reset empties the secret-word box while another control has the focus, and a screen
    # reader is told text events of the focused control only; everything the reset sent has
    # arrived once its announcement has.
    seen.clear()
    wait_for("the reset's announcement", lambda: seen_until(lambda e: e["role"] == "notification" and "11" in e["name"]))
    secret += [e for e in seen if e["role"] == "password text"]
    check(not any(e["type"].startswith("object:text-changed") for e in seen if e["role"] == "password text"),
          f"the reset told the secret-word box's text events to a screen reader: {seen}")
    check_events(secret, letters, "in the secret-word box")
    texts = [e["data"] for e in secret if e["type"].startswith("object:text-changed")]
    check(len(texts) >= len(word) and all(set(text) <= {MASK} for text in texts), f"the box's text events carry {texts}")


test_events.session_class = EventLogSession

TESTS = {name[len("test_"):]: test for name, test in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    # Orca and the event listener run on the X desk only.
    sys.exit(main(TESTS, __file__, x11_tests=list(TESTS), wayland_tests=[]))
