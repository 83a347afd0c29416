"""The Orca screen reader beside the game in a play-test session, speaking to a null sound
device, with everything it says read back from its debug log.

Orca runs from a copy of its start script that gives it a process name of its own, because
`orca` refuses to start beside another Orca of the same user and `--replace` would end every
other one on the machine; the copy also writes its log line by line instead of in blocks.
speech-dispatcher and Orca's settings live in a private home folder.
"""

import os
import re
import time

from desk import stop_process
from session import DEADLINE_SECONDS, POLL_SECONDS, Failure, Session, wait_for

ORCA_SCRIPT = "/usr/bin/orca"
# "SPEECH OUTPUT: 'text'" and the voice's settings as a dict, with or without a blank between;
# or as a list of one dict, as Orca logs the echo of what is typed into a password box.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)' ?(?:\[?\{[^{}]*\}\]?)?\s*$")
FOCUS = re.compile(r"EVENT MANAGER: locusOfFocus: \[(.*) \| (.*)\] activeScript")


def own_orca_script(name):
    """The text of Orca's start script, changed to run under `name` and to log line by line."""
    with open(ORCA_SCRIPT, encoding="utf-8") as script:
        text = script.read()
    changes = [("setProcessName('orca')", f"setProcessName({name!r})"),
               ("pgrep -u %s -x orca'", f"pgrep -u %s -x {name}'"),
               ("open(args.debug_file, 'w')", "open(args.debug_file, 'w', buffering=1)")]
    for old, new in changes:
        if old not in text:
            raise Failure(f"{ORCA_SCRIPT} has changed: no {old!r} to replace")
        text = text.replace(old, new)
    return text


class ScreenReaderSession(Session):
    """A play-test session with Orca running before the game starts, as a blind player's
    desktop has it."""

    def _start_game(self):
        self._start_orca()
        super()._start_game()

    def _start_orca(self):
        home = os.path.join(self.workdir, "home")
        config = os.path.join(home, ".config", "speech-dispatcher")
        os.makedirs(config)
        with open("/etc/speech-dispatcher/speechd.conf", encoding="utf-8") as system:
            settings = system.read()
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as own:
            own.write(settings + '\nAudioOutputMethod "alsa"\n')
        with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as sound:
            sound.write("pcm.!default { type null }\n")
        # The process name is at most 15 characters and unique to this run.
        name = f"orca-{os.getpid()}"
        script = os.path.join(self.workdir, name)
        with open(script, "w", encoding="utf-8") as copy:
            copy.write(own_orca_script(name))
        self.orca_log = os.path.join(self.workdir, "orca-debug.log")
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.orca = self._spawn("orca", ["/usr/bin/python3", script, "--debug-file", self.orca_log], env=env)
        self.heard = 0  # how many utterances of the log the test has looked at
        wait_for("Orca to start", self._orca_ready)

    def close_game(self):
        # Orca first: with a screen reader running, Qt holds every key back until the screen
        # reader has seen it, and a key still held when the game quits (the Alt of Alt+F4) is
        # reported as a leak under the sanitizers.
        stop_process(self.orca, DEADLINE_SECONDS)
        super().close_game()

    def wait_keyboard_on_game(self):
        """Waits until keys go to the game window: the X input focus really is on it (the
        window manager marks a window active before the server moves the focus there) and the
        game itself reports its frame active, so that Qt has taken the activation too."""
        wait_for("the X input focus on the game window", lambda: self.input_focus() == self.game_window)
        wait_for("the game's frame to be active on the accessibility bus", self._frame_active)

    def input_focus(self):
        result = self.tool("xdotool", "getwindowfocus", check_status=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def _frame_active(self):
        self.app.clear_cache()
        for index in range(self.app.childCount):
            child = self.app.getChildAtIndex(index)
            if child is not None and child.getRoleName() == "frame":
                return child.getState().contains(self.atspi.STATE_ACTIVE)
        return False

    def _orca_ready(self):
        if self.orca.poll() is not None:
            raise Failure(f"Orca ended at start with status {self.orca.returncode}:\n{self._log_text('orca.log')}")
        return "ORCA: ATSPI registry initialized." in self._log_text("orca-debug.log") or None

    def _log_text(self, name):
        try:
            with open(os.path.join(self.workdir, name), encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def spoken(self):
        """Everything Orca has said so far, one utterance an item."""
        found = []
        for line in self._log_text("orca-debug.log").splitlines():
            match = SPEECH.search(line)
            if match:
                found.append(match.group(1))
        return found

    def orca_focus(self):
        """Where Orca last put its locus of focus, as "role 'name'", like `View.focused`."""
        found = FOCUS.findall(self._log_text("orca-debug.log"))
        return f"{found[-1][0]} {found[-1][1]!r}" if found else None

    def new_speech(self):
        """What Orca has said since the last call (or the last `hear`), and marks it heard."""
        said = self.spoken()
        new, self.heard = said[self.heard:], len(said)
        return new

    def hear(self, what, condition, deadline=DEADLINE_SECONDS):
        """Waits until Orca says something that `condition` accepts; returns everything said
        since the last step up to and including it, and marks that heard."""
        end = time.monotonic() + deadline
        while True:
            said = self.spoken()
            for index in range(self.heard, len(said)):
                if condition(said[index]):
                    new, self.heard = said[self.heard:index + 1], index + 1
                    return new
            if time.monotonic() > end:
                raise Failure(f"Orca did not say {what} within {deadline:.0f} s; it said {said[self.heard:]}")
            time.sleep(POLL_SECONDS)
