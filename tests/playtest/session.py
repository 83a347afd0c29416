"""One play-test session: a desk (desk.py: a private X server with a window manager, or a
headless Wayland compositor, each with the German keyboard layout and an accessibility bus) and
the built game as its own process.

The game is driven as a person drives it, with real key events, and read back through the
accessibility bus (AT-SPI, as a screen reader reads it) and through screenshots. Nothing here
sleeps to let the game catch up: every step waits for what it expects to see, with a deadline.
"""

import ctypes
import os
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field

import desk as desks
# What the tests have always imported from here.
from desk import (DEADLINE_SECONDS, POLL_SECONDS, REPEAT_DELAY_MS, REPEAT_RATE_HZ, Failure,  # noqa: F401
                  Screenshot, check, end_orphans, hex_colour, run, wait_equal, wait_for, where_it_waits)

# The form's fixed place of the picture inside the client area.
FIGURE_ORIGIN = (280, 8)
FIGURE_SIZE = (265, 249)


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

    def summary(self):
        return (f"phase {self.phase!r}, pattern {self.pattern!r}, tries {self.tries!r}, focus {self.focused}, "
                f"messages {self.messages}")

    @property
    def messages(self):
        return [text for alert in self.alerts for text in alert_texts(alert)]


def alert_texts(alert):
    return [n.name for n in alert.walk() if n.role == "label" and n.name]


class Session:
    """Starts everything in `__enter__` and ends all of it in `__exit__`, also after a failure.

    `desk` is "x11" (Xvfb with openbox; `dpi` sets Xft.dpi first) or "wayland" (sway, typed at
    with `keyboard`, the built desk_keyboard; `scale` is the output's scale)."""

    def __init__(self, game, screenshot_dir=None, desk="x11", dpi=None, keyboard=None, scale=1):
        self.game_path = os.path.abspath(game)
        self.screenshot_dir = screenshot_dir
        self.desk_kind = desk
        self.dpi = dpi
        self.keyboard = keyboard
        # Screen pixels per logical pixel: the output's scale, or Xft.dpi over 96.
        self.scale = dpi / 96 if dpi else scale
        self.desk = None
        self.game = None
        self.game_window = None
        self.workdir = None
        self.env = None

    @property
    def wayland(self):
        return self.desk_kind == "wayland"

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

    @property
    def processes(self):
        return self.desk.processes if self.desk else []

    def _spawn(self, name, args, **kwargs):
        return self.desk.spawn(name, args, **kwargs)

    def _start(self):
        if self.wayland:
            self.desk = desks.WaylandDesk(self.workdir, self.keyboard, scale=self.scale)
        else:
            self.desk = desks.XDesk(self.workdir, dpi=self.dpi)
        self.desk.start()
        self.env = self.desk.env
        # The accessibility library reads these when it first connects.
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"):
            if name in self.env:
                os.environ[name] = self.env[name]
            else:
                os.environ.pop(name, None)
        self.desk.start_accessibility_bus()
        self._start_game()

    def _start_game(self):
        env = dict(self.desk.game_env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.game = self._spawn("game", [self.game_path, *self.game_arguments()], env=env)
        self.game_window = wait_for("the game window", self._find_main_window)
        if not self.wayland:
            wait_for("the window manager's frame", lambda: self.frame_extents() is not None)
        wait_for("the game window to be active", lambda: self.active_window() == self.game_window)

        import pyatspi  # only now: it connects to the bus of the display set above
        self.atspi = pyatspi
        self.app = wait_for("the game on the accessibility bus", self._find_application)
        wait_for("the window on the accessibility bus", lambda: self.view().window.showing)

    def game_arguments(self):
        """The game's command line after its name."""
        return []

    def _find_main_window(self):
        check(self.game.poll() is None, f"the game ended at start:\n{self.game_output()}")
        if self.wayland:
            found = [w["id"] for w in self.desk.windows(self.game.pid) if w.get("name") == "Hangman"]
            return found[0] if len(found) == 1 else None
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
        """Ends the game as a person does (Alt+F4 in the window manager; on sway, its close
        request to the window) and checks that it ends cleanly, which under the sanitizers
        includes their reports at exit."""
        if self.game is None or self.game.poll() is not None:
            return
        while self.view().alerts:
            self.close_message()
        if self.wayland:
            self.tool("swaymsg", f"[con_id={self.game_window}]", "kill")
        else:
            self.key("alt+F4")
        try:
            status = self.game.wait(timeout=DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after the window was closed; where it waits:\n"
                          + where_it_waits(self.game.pid)) from None
        output = self.game_output()
        check(status == 0, f"the game ended with status {status}:\n{output}")
        for report in ("Sanitizer", "runtime error:"):
            check(report not in output, f"the game's output has a sanitizer report:\n{output}")

    def _end(self):
        if self.desk:
            self.desk.end()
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
        if self.wayland:
            return self.desk.focused_window()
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
        """The client area's top-left corner on the screen, in the screenshot's pixels."""
        if self.wayland:
            left, top = self.desk.client_rect(self.game_window)[:2]
            return left * self.scale, top * self.scale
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
        if self.wayland:
            found = [w["id"] for w in self.desk.windows(self.game.pid) if w.get("name") == "Hangman"]
        others = [int(w) for w in found if int(w) != self.game_window]
        check(len(others) == 1, f"expected one other window, found {len(others)}")
        return others[0]

    def screenshot(self):
        return self.desk.screenshot()

    def at_scale(self, *logical):
        """Logical pixels of the form as whole screen pixels."""
        return tuple(round(v * self.scale) for v in logical)

    def figure_box(self):
        """The figure's left, top, width and height on the screen, in the screenshot's pixels."""
        left, top = self.client_origin()
        origin = self.at_scale(*FIGURE_ORIGIN)
        return (round(left) + origin[0], round(top) + origin[1], *self.at_scale(*FIGURE_SIZE))

    def figure_pixel(self, shot, x, y):
        """A pixel of the figure's surface, whose coordinates are screen pixels at any scale."""
        left, top = self.client_origin()
        origin = self.at_scale(*FIGURE_ORIGIN)
        return shot.pixel(round(left) + origin[0] + x, round(top) + origin[1] + y)

    def figure_colours(self, shot):
        left, top = self.client_origin()
        origin = self.at_scale(*FIGURE_ORIGIN)
        return shot.colours(round(left) + origin[0], round(top) + origin[1], *self.at_scale(*FIGURE_SIZE))

    def window_colour(self, shot):
        # An empty spot of the client area, below the controls and left of the picture.
        left, top = self.client_origin()
        return shot.pixel(round(left) + self.at_scale(10)[0], round(top) + self.at_scale(270)[0])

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
        self.desk.key(*keys)

    def type(self, text):
        self.desk.type(text)

    def hold(self, key, repeats):
        """Holds a key down long enough for it to repeat about `repeats` times."""
        self.desk.hold(key, repeats)

    def activate(self, window):
        """Brings a window to the front with the keyboard focus, as a click on it does."""
        if self.wayland:
            self.tool("swaymsg", f"[con_id={window}]", "focus")
        else:
            self.tool("xdotool", "windowactivate", str(window))
        wait_for("the window to be active", lambda: self.active_window() == window)

    def start_other_program(self):
        """Starts a second copy of the game as another program's window and gives it the focus;
        returns its window. The session's end ends it."""
        other = self._spawn("other", [self.game_path], env=self.desk.game_env)

        def window():
            if self.wayland:
                found = [w["id"] for w in self.desk.windows(other.pid)]
            else:
                found = [int(w) for w in self.tool("xdotool", "search", "--onlyvisible", "--pid", str(other.pid),
                                                   "--name", "^Hangman$", check_status=False).stdout.split()]
            return found[0] if len(found) == 1 else None

        found = wait_for("the other program's window", window)
        # A window manager may keep the focus from a new window (openbox does, after recent
        # input elsewhere); a person clicks on it then.
        self.activate(found)
        return found

    def label_extents(self, name):
        """left, top, width, height of the label with this text as AT-SPI reports them (logical
        pixels; under Wayland relative to the window)."""
        self.app.clear_cache()
        pending = [self.app]
        while pending:
            accessible = pending.pop()
            if accessible.getRoleName() == "label" and accessible.name == name:
                box = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
                return box.x, box.y, box.width, box.height
            pending += [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
        raise Failure(f"no label {name!r}")

    def move_aside(self, window, left_of):
        """Moves a window (a message box) to the screen's top-left corner, as a person drags it
        aside, and waits until its right edge is left of `left_of` (screen pixels)."""
        if self.wayland:
            self.tool("swaymsg", f"[con_id={window}]", "move", "position", "0", "0")
            rect = lambda: self.desk.client_rect(window)  # noqa: E731
            wait_for("the window to move aside", lambda: (rect()[0] + rect()[2]) * self.scale < left_of)
            return
        self.tool("xdotool", "windowmove", str(window), "0", "0")

        def aside():
            info = self.window_info(window)
            return info["Absolute upper-left X"] + info["Width"] < left_of

        wait_for("the window to move aside", aside)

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
        check(len(windows) == 1, f"expected one main window, found {[w.role for w in windows]} among {[(c.role, c.name) for c in tree.children]}")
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
            raise Failure(f"timed out waiting for {what}; shown: {seen[0].summary()}") from None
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
