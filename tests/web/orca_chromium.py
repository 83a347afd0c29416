#!/usr/bin/python3
"""The browser edition played by ear: the real Orca reading Debian's Chromium on the play-tests'
X desk, typed at with real X key events, and what Orca said read back from its log.

    /usr/bin/python3 orca_chromium.py --game build-web/web/site TEST
    /usr/bin/python3 orca_chromium.py --list

`--game` names the built site folder, which the relay serves on 127.0.0.1 for the browser
(HANGMAN_RELAY, else the browser build's build-web/relay/hangman-relay beside the site).
The desk, the accessibility bus, Orca and the runs in a D-Bus session of their own are the
desktop screen-reader tests' (tests/playtest/). Each test prints what Orca said.
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "playtest"))
from desk import stop_process  # noqa: E402
from orca import ScreenReaderSession  # noqa: E402
from playtest import WON, main  # noqa: E402
from screenreader import check_no_underscores, message, spoken_state  # noqa: E402
from session import DEADLINE_SECONDS, Failure, check, wait_for  # noqa: E402

PROJECT_ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BROWSER = os.environ.get("HANGMAN_CHROMIUM", "/usr/bin/chromium")
# Orca's log names each event it takes from the bus, its source and what it carries.
PAGE_LOADED = "Dequeued object:state-changed:busy [document web | Hangman] (0,0,0)"
SECRET_BOX_INSERT = re.compile(r"Dequeued object:text-changed:insert \[password text \| Suchwort\] \(\d+,(\d+),")


def relay_program(site):
    """The relay that serves the site: HANGMAN_RELAY, else the one built beside it (the browser
    build's relay/ next to its web/site), else the browser build's, else the default build's."""
    if os.environ.get("HANGMAN_RELAY"):
        return os.environ["HANGMAN_RELAY"]
    candidates = [os.path.join(os.path.abspath(site), "..", "..", "relay", "hangman-relay"),
                  os.path.join(PROJECT_ROOT, "build-web", "relay", "hangman-relay"),
                  os.path.join(PROJECT_ROOT, "build", "relay", "hangman-relay")]
    return next((candidate for candidate in candidates if os.access(candidate, os.X_OK)), candidates[1])


class ChromiumSession(ScreenReaderSession):
    """Orca first, then the site served on 127.0.0.1 and Chromium showing it as an app window,
    with its accessibility always on (it otherwise waits for a screen reader to ask)."""

    def _start_game(self):
        self._start_orca()
        server = self._spawn("relay", [relay_program(self.game_path), self.game_path], stdout=subprocess.PIPE)
        address = server.stdout.readline().decode().strip()
        check(address.startswith("http://127.0.0.1:"), f"the relay did not serve the site: {address!r}")
        profile = os.path.join(self.workdir, "chromium-profile")
        self.game = self._spawn("chromium", [
            BROWSER, "--no-sandbox", "--force-renderer-accessibility", "--no-first-run", f"--user-data-dir={profile}",
            "--disable-gpu", "--password-store=basic", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", f"--app={address}"], env=self.env)
        # The page has the focus in the secret-word box, and Orca has taken in the page's load
        # (its "Loading" comes after the box is named).
        self.hear("the secret-word box at start-up", lambda said: said == "Suchwort password text.")
        wait_for("Orca to take in the page's load", lambda: PAGE_LOADED in self._log_text("orca-debug.log"))
        self.new_speech()

    def close_game(self):
        # The desk's end closes the browser and the server with everything else.
        stop_process(self.orca, DEADLINE_SECONDS)

    def secret_box_characters(self):
        """How many characters Orca has been told of being inserted into the secret-word box."""
        return sum(int(count) for count in SECRET_BOX_INSERT.findall(self._log_text("orca-debug.log")))


def words(said):
    return re.findall(r"\w+", said.casefold())


def type_secret(s, word):
    """Types the word key by key; Orca, told of each character, says at most its mask."""
    for typed, character in enumerate(word, start=1):
        s.type(character)
        wait_for(f"Orca to be told of {typed} characters in the secret-word box", lambda: s.secret_box_characters() >= typed)
    heard = s.new_speech()
    check(all(set(said) <= {"•"} for said in heard), f"typing the secret word, Orca said {heard}")
    return heard


def guess(s, key, state, revealed):
    """One guess: Orca echoes the key, then says the new state; nothing said before it names a
    letter of the word not guessed by then."""
    s.key(key)
    heard = s.hear(f"the state after {key!r}", lambda said: said == state)
    check(key in [said.strip() for said in heard[:-1]], f"after {key!r} Orca said {heard}: no echo of the key before the state")
    return heard


def check_unguessed_unspoken(heard, word, guessed):
    for said in heard:
        hidden = set(words(said)) & (set(word.casefold()) - set(guessed.casefold()))
        check(word.casefold() not in said.casefold() and not hidden,
              f"Orca said {said!r}, which names {sorted(hidden) or word!r} before it was guessed")


def test_orca_round(s):
    """A won round in Chromium by ear: the word is never spoken nor carried by any event Orca
    took in, every guess but the winning one is followed by the state (also a repeated one), the
    win message is read, and the reset's state is spoken."""
    word = "jazz"
    try:
        heard = type_secret(s, word)
        s.key("Return")
        heard += s.hear("that guessing begins", lambda said: said == spoken_state(word, "", 11))
        s.key("Tab")
        heard += s.hear("the guess box", lambda said: said == "Eingabe entry.")
        check_unguessed_unspoken(heard, word, "")
        guessed = ""
        for key, left in (("a", 11), ("a", 11), ("q", 10), ("z", 10)):
            guessed += key
            heard = guess(s, key, spoken_state(word, guessed.upper(), left), guessed)
            check_unguessed_unspoken(heard, word, guessed)
        # The winning guess's state goes with the message, which opens in the same step and
        # from then on is all of the page a screen reader is shown.
        s.key("j")
        s.hear("the win", message(WON))
        s.key("Return")
        s.hear("the reset's state", lambda said: said == "Versuche 11")
        check_no_underscores(s)
        log = s._log_text("orca-debug.log")
        check(word.casefold() not in log.casefold(), "an event Orca took in carried the secret word")
    finally:
        print("What Orca said:")
        for said in s.spoken():
            print(f"  {said}")


test_orca_round.session_class = ChromiumSession

TESTS = {name[len("test_"):]: test for name, test in globals().items() if name.startswith("test_")}

if __name__ == "__main__":
    try:
        sys.exit(main(TESTS, __file__, x11_tests=list(TESTS), wayland_tests=[]))
    except Failure as failure:
        sys.exit(f"orca_chromium.py: {failure}")
