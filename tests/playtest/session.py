"""One play-test session: a private X server with a window manager and the German keyboard
layout, an accessibility bus, and the built game as its own process.

The game is driven as a person drives it, with real X key events (xdotool), and read back
through the accessibility bus (AT-SPI, as a screen reader reads it) and through screenshots of
the X server. Nothing here sleeps to let the game catch up: every step waits for what it
expects to see, with a deadline.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

# Generous, because the sanitized build on a loaded two-core machine is slow; a passing step
# never waits for it.
DEADLINE_SECONDS = float(os.environ.get("HANGMAN_PLAYTEST_DEADLINE", "60"))
POLL_SECONDS = 0.02

# The form's fixed place of the picture inside the client area.
FIGURE_ORIGIN = (280, 8)
FIGURE_SIZE = (265, 249)

# What a held key does: the X server's own auto-repeat, set explicitly so a hold has a known
# number of repeats whatever the server's defaults are.
REPEAT_DELAY_MS = 400
REPEAT_RATE_HZ = 30


class Failure(AssertionError):
    pass


def wait_for(what, probe, deadline=DEADLINE_SECONDS):
    """Polls `probe` until it returns something true and returns that; fails naming `what` and
    what `probe` returned last."""
    end = time.monotonic() + deadline
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}; last seen: {last!r}")
        time.sleep(POLL_SECONDS)


def wait_equal(what, read, expected, deadline=DEADLINE_SECONDS):
    """Polls `read` until it returns `expected`."""
    seen = []

    def probe():
        seen[:] = [read()]
        return seen[0] == expected

    try:
        wait_for(what, probe, deadline)
    except Failure:
        raise Failure(f"{what}: expected {expected!r}, still {seen[0]!r} after {deadline:.0f} s") from None


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*args, timeout=30, check_status=True, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check_status and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


@dataclass
class Node:
    """One accessible object as AT-SPI reports it."""
    role: str
    name: str
    description: str
    text: str | None
    showing: bool
    focused: bool
    labelled_by: list = field(default_factory=list)
    children: list = field(default_factory=list)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


@dataclass
class View:
    """What the game window shows, read through AT-SPI in one go."""
    window: Node
    alerts: list
    tree: Node

    def controls(self, role):
        return [node for node in self.window.walk() if node.role == role]

    def label_starting(self, prefix):
        return next((n for n in self.controls("label") if n.name.startswith(prefix)), None)

    @property
    def tries(self):
        label = self.label_starting("Versuche:")
        return label.name if label else None

    @property
    def pattern(self):
        """The pattern label's text, or None while it is hidden."""
        captions = ("Eingabe", "Suchwort", "Versuche:")
        for label in self.controls("label"):
            if not label.name.startswith(captions):
                return label.name if label.showing else None
        return None

    def box(self, caption):
        """The text box that the label `caption` names."""
        boxes = [n for n in self.window.walk() if n.role in ("text", "password text") and caption in n.labelled_by]
        check(len(boxes) == 1, f"{len(boxes)} boxes are labelled by {caption!r}")
        return boxes[0]

    @property
    def secret_box(self):
        return self.box("Suchwort")

    @property
    def guess_box(self):
        return self.box("Eingabe")

    @property
    def focused(self):
        """The name and role of the focused control, or None when no control has the focus."""
        for node in self.window.walk():
            if node.focused and node is not self.window:
                return f"{node.role} {node.name!r}"
        return None

    @property
    def phase(self):
        if self.alerts:
            return "message"
        if self.secret_box.showing:
            return "word entry"
        if self.guess_box.showing:
            return "guessing"
        return "neither"

    @property
    def messages(self):
        return [text for alert in self.alerts for text in alert_texts(alert)]


def alert_texts(alert):
    return [n.name for n in alert.walk() if n.role == "label" and n.name]


class Screenshot:
    """The X screen as 24-bit pixels."""

    def __init__(self, ppm):
        # "P6 <width> <height> 255" and one whitespace byte, then the pixels; ImageMagick writes
        # no comments.
        fields, position = [], 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            start = position
            while not ppm[position:position + 1].isspace():
                position += 1
            fields.append(ppm[start:position])
        magic, width, height, maximum = fields
        check(magic == b"P6" and maximum == b"255", f"unexpected screenshot format {fields}")
        self.width, self.height = int(width), int(height)
        self.data = ppm[position + 1:]
        check(len(self.data) == 3 * self.width * self.height, "screenshot cut short")

    def pixel(self, x, y):
        offset = 3 * (y * self.width + x)
        return tuple(self.data[offset:offset + 3])

    def colours(self, left, top, width, height):
        """The set of colours in a rectangle."""
        found = set()
        for y in range(top, top + height):
            row = self.data[3 * (y * self.width + left):3 * (y * self.width + left + width)]
            found.update(zip(row[0::3], row[1::3], row[2::3]))
        return found


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


class Session:
    """Starts everything in `__enter__` and ends all of it in `__exit__`, also after a failure."""

    def __init__(self, game, screenshot_dir=None):
        self.game_path = os.path.abspath(game)
        self.screenshot_dir = screenshot_dir
        self.processes = []
        self.game = None
        self.game_window = None
        self.workdir = None
        self.env = None

    # -- start and end -------------------------------------------------------------------

    def __enter__(self):
        # Whatever the started programs leave behind (the accessibility registry, xclip serving
        # the clipboard) becomes this process's child, so that the end can find and end it.
        prctl_set_child_subreaper = 36
        ctypes.CDLL(None, use_errno=True).prctl(prctl_set_child_subreaper, 1, 0, 0, 0)
        self.workdir = tempfile.mkdtemp(prefix="hangman-playtest-")
        try:
            self._start()
        except BaseException:
            self._end()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        try:
            if kind is None:
                self.close_game()
        finally:
            self._end()
        return False

    def _spawn(self, name, args, **kwargs):
        log = open(os.path.join(self.workdir, name + ".log"), "wb")
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   env=kwargs.pop("env", self.env), **kwargs)
        log.close()
        self.processes.append(process)
        return process

    def _start(self):
        self._start_x_server()
        self._set_keyboard()
        self._spawn("openbox", ["openbox", "--sm-disable"])
        wait_for("the window manager", lambda: "window id" in self.xprop_root("_NET_SUPPORTING_WM_CHECK"))
        self._spawn("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        wait_for("the accessibility bus", self._accessibility_bus_running)
        self._start_game()

    def _start_x_server(self):
        read_end, write_end = os.pipe()
        # -noreset: the server would otherwise fall back to its own keyboard layout whenever
        # its last client leaves, e.g. right after setxkbmap.
        self._spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], env=os.environ)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                chunk = reader.read(1)
                if not chunk:
                    raise Failure("Xvfb ended without naming its display")
                number += chunk
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), XDG_RUNTIME_DIR=runtime)
        self.env.pop("WAYLAND_DISPLAY", None)
        # The accessibility library reads these when it first connects.
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        os.environ["XDG_RUNTIME_DIR"] = runtime

    def _set_keyboard(self):
        self.tool("setxkbmap", "de")
        layout = self.tool("setxkbmap", "-query").stdout
        check("layout:     de" in layout, f"the German layout did not take: {layout}")
        self.tool("xset", "r", "on")
        self.tool("xset", "r", "rate", str(REPEAT_DELAY_MS), str(REPEAT_RATE_HZ))

    def _accessibility_bus_running(self):
        # Asks whether the launcher owns its name without calling it, which would start another.
        reply = self.tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                          "string:org.a11y.Bus", check_status=False).stdout
        return "boolean true" in reply

    def _start_game(self):
        env = dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.game = self._spawn("game", [self.game_path], env=env)
        self.game_window = wait_for("the game window", self._find_main_window)
        wait_for("the window manager's frame", lambda: self.frame_extents() is not None)
        wait_for("the game window to be active", lambda: self.active_window() == self.game_window)

        import pyatspi  # only now: it connects to the bus of the display set above
        self.atspi = pyatspi
        self.app = wait_for("the game on the accessibility bus", self._find_application)
        wait_for("the window on the accessibility bus", lambda: self.view().window.showing)

    def _find_main_window(self):
        check(self.game.poll() is None, f"the game ended at start:\n{self.game_output()}")
        found = self.tool("xdotool", "search", "--onlyvisible", "--pid", str(self.game.pid),
                          "--name", "^Hangman$", check_status=False).stdout.split()
        return int(found[0]) if len(found) == 1 else None

    def _find_application(self):
        desktop = self.atspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.game.pid and app.childCount > 0:
                return app
        return None

    def close_game(self):
        """Ends the game as a person does (Alt+F4 in the window manager) and checks that it ends
        cleanly, which under the sanitizers includes their reports at exit."""
        if self.game is None or self.game.poll() is not None:
            return
        while self.view().alerts:
            self.close_message()
        self.key("alt+F4")
        try:
            status = self.game.wait(timeout=DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after Alt+F4") from None
        output = self.game_output()
        check(status == 0, f"the game ended with status {status}:\n{output}")
        for report in ("Sanitizer", "runtime error:"):
            check(report not in output, f"the game's output has a sanitizer report:\n{output}")

    def _end(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        end = time.monotonic() + 10
        for process in reversed(self.processes):
            try:
                process.wait(timeout=max(0.1, end - time.monotonic()))
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        end_orphans()
        if self.workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    # -- tools ---------------------------------------------------------------------------

    def tool(self, *args, **kwargs):
        return run(*args, env=self.env, **kwargs)

    def xprop_root(self, name):
        return self.tool("xprop", "-root", name, check_status=False).stdout

    def game_output(self):
        path = os.path.join(self.workdir, "game.log")
        with open(path, encoding="utf-8", errors="replace") as log:
            return log.read()

    # -- the X side ----------------------------------------------------------------------

    def active_window(self):
        result = self.tool("xdotool", "getactivewindow", check_status=False)
        return int(result.stdout) if result.returncode == 0 and result.stdout.strip() else None

    def frame_extents(self):
        """left, right, top, bottom of the window manager's frame, or None before framing."""
        out = self.tool("xprop", "-id", str(self.game_window), "_NET_FRAME_EXTENTS", check_status=False).stdout
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def window_info(self, window=None):
        """xwininfo's numbers for a window (the game's by default), e.g. 'Absolute upper-left X'."""
        out = self.tool("xwininfo", "-stats", "-tree", "-id", str(window or self.game_window)).stdout
        info = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            value = value.strip()
            if value.lstrip("-").isdigit():
                info[key] = int(value)
            elif key in ("Root window id", "Parent window id"):
                info[key] = int(value.split()[0], 16)
        return info

    def frame_info(self):
        """xwininfo's numbers for the window manager's frame: the game window's ancestor that is
        a child of the root window."""
        info = self.window_info()
        while info["Parent window id"] != info["Root window id"]:
            info = self.window_info(info["Parent window id"])
        return info

    def client_origin(self):
        info = self.window_info()
        return info["Absolute upper-left X"], info["Absolute upper-left Y"]

    def window_names(self):
        """Every title the game's windows carry, in both X properties."""
        ids = self.tool("xdotool", "search", "--all", "--pid", str(self.game.pid), ".*", check_status=False).stdout.split()
        return [self.tool("xprop", "-id", wid, "WM_NAME", "_NET_WM_NAME", check_status=False).stdout for wid in ids]

    def other_window(self):
        """The game's one shown window besides the main one: a message box, titled as it is."""
        found = self.tool("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.game.pid),
                          "--name", "^Hangman$", check_status=False).stdout.split()
        others = [int(w) for w in found if int(w) != self.game_window]
        check(len(others) == 1, f"expected one other window, found {len(others)}")
        return others[0]

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, env=self.env,
                             timeout=30, check=True).stdout
        return Screenshot(ppm)

    def figure_pixel(self, shot, x, y):
        left, top = self.client_origin()
        return shot.pixel(left + FIGURE_ORIGIN[0] + x, top + FIGURE_ORIGIN[1] + y)

    def figure_colours(self, shot):
        left, top = self.client_origin()
        return shot.colours(left + FIGURE_ORIGIN[0], top + FIGURE_ORIGIN[1], *FIGURE_SIZE)

    def window_colour(self, shot):
        # An empty spot of the client area, below the controls and left of the picture.
        left, top = self.client_origin()
        return shot.pixel(left + 10, top + 270)

    def save_screenshot(self, name):
        """With HANGMAN_SCREENSHOTS set, saves the window with its frame as <name>.png."""
        if not self.screenshot_dir:
            return
        os.makedirs(self.screenshot_dir, exist_ok=True)
        info = self.frame_info()
        left, top = info["Absolute upper-left X"], info["Absolute upper-left Y"]
        geometry = f"{info['Width']}x{info['Height']}+{left}+{top}"
        target = os.path.join(self.screenshot_dir, name + ".png")
        subprocess.run(["import", "-window", "root", "-crop", geometry, "+repage", "-strip", target],
                       env=self.env, timeout=30, check=True)

    # -- the keyboard and the clipboard --------------------------------------------------

    def key(self, *keys):
        """Presses and releases each key or combination, e.g. "Tab", "shift+adiaeresis"."""
        self.tool("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "30", text)

    def hold(self, key, repeats):
        """Holds a key down long enough for the X server to repeat it about `repeats` times."""
        self.tool("xdotool", "keydown", key)
        try:
            # The hold itself is the action being tested, not a wait for the game.
            time.sleep((REPEAT_DELAY_MS + repeats * 1000 / REPEAT_RATE_HZ) / 1000)
        finally:
            self.tool("xdotool", "keyup", key)

    def set_clipboard(self, text):
        # xclip stays in the background serving the text; the end of the session ends it.
        subprocess.Popen(["xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"], stdin=subprocess.PIPE,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env).communicate(text.encode())
        wait_equal("the clipboard", lambda: self.selection("clipboard"), text)

    def selection(self, which):
        result = self.tool("xclip", "-o", "-selection", which, "-t", "UTF8_STRING", check_status=False, timeout=10)
        return result.stdout if result.returncode == 0 else None

    # -- the accessibility side ----------------------------------------------------------

    def view(self):
        self.app.clear_cache()
        tree = self._read(self.app)
        windows = [child for child in tree.children if child.role in ("frame", "filler", "window", "dialog")]
        alerts = [child for child in tree.children if child.role == "alert" and child.showing]
        check(len(windows) == 1, f"expected one main window, found {[w.role for w in windows]}")
        return View(window=windows[0], alerts=alerts, tree=tree)

    def _read(self, accessible):
        atspi = self.atspi
        states = accessible.getState()
        try:
            text = accessible.queryText().getText(0, -1)
        except NotImplementedError:
            text = None
        labelled_by = []
        for relation in accessible.getRelationSet():
            if relation.getRelationType() == atspi.RELATION_LABELLED_BY:
                labelled_by += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        node = Node(role=accessible.getRoleName(), name=accessible.name or "",
                    description=accessible.description or "", text=text,
                    showing=states.contains(atspi.STATE_SHOWING), focused=states.contains(atspi.STATE_FOCUSED),
                    labelled_by=labelled_by)
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                node.children.append(self._read(child))
        return node

    # -- game steps that wait for their effect -------------------------------------------

    def wait_view(self, what, condition):
        """Waits until `condition(view)` holds and returns that view."""
        seen = []

        def probe():
            seen[:] = [self.view()]
            return condition(seen[0])

        try:
            wait_for(what, probe)
        except Failure:
            view = seen[0]
            raise Failure(f"timed out waiting for {what}; shown: phase {view.phase!r}, pattern {view.pattern!r}, "
                          f"tries {view.tries!r}, focus {view.focused}, messages {view.messages}") from None
        return seen[0]

    def expect_message(self, text):
        """Waits for a message box and checks what it says; leaves it open."""
        view = self.wait_view(f"the message {text!r}", lambda v: v.messages)
        check(view.messages == [text], f"message box says {view.messages}, expected {text!r}")
        wait_for("the message box to be the active window",
                 lambda: self.active_window() not in (None, self.game_window))
        return view

    def close_message(self):
        """Closes the open message box with Enter, as a person does, and waits for the window."""
        self.key("Return")
        self.wait_view("the message box to close", lambda v: not v.alerts)
        wait_for("the game window to be active again", lambda: self.active_window() == self.game_window)


def end_orphans():
    """Ends every process that is still this one's child; the subreaper setting makes whatever a
    started program left behind one of them."""
    own = os.getpid()
    for attempt in range(50):
        children = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == own:
                children.append((int(entry), fields[0]))
        for pid, state in children:
            if state == "Z":
                os.waitpid(pid, 0)
            else:
                os.kill(pid, signal.SIGTERM if attempt < 25 else signal.SIGKILL)
        if not children:
            return
        time.sleep(0.1)
    raise Failure("processes started by the play-test did not end")
