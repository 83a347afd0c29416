"""The desks the game is tested on from outside: a private X server (Xvfb with openbox and the
German keyboard layout) or a headless Wayland compositor (sway), each with an accessibility bus,
key input by key position, held keys and screenshots. Nothing here sleeps to let a program
catch up: every wait has a deadline and waits for what it expects.

    desk = XDesk(workdir, dpi=192)      # or WaylandDesk(workdir, keyboard="path/desk_keyboard")
    desk.start(); ...; desk.end()

Everything a desk starts is ended by end(), also after a failure.
"""

import grp
import json
import os
import pwd
import shlex
import shutil
import signal
import subprocess
import tempfile
import time

# Generous, because the sanitized build on a loaded two-core machine is slow; a passing step
# never waits for it.
DEADLINE_SECONDS = float(os.environ.get("HANGMAN_PLAYTEST_DEADLINE", "60"))
POLL_SECONDS = 0.02

# What a held key does, set explicitly so that a hold has a known number of repeats whatever the
# defaults are: the X server repeats by itself, a Wayland client by the seat's repeat_info.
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
        # Some tools (Wine's reg among them) say why on standard output.
        said = result.stderr.strip() or result.stdout.strip()
        raise Failure(f"{' '.join(args)} failed ({result.returncode}): {said}")
    return result


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


class Screenshot:
    """A screen as 24-bit pixels, from a binary PPM."""

    def __init__(self, ppm):
        # "P6 <width> <height> 255" and one whitespace byte, then the pixels; neither ImageMagick
        # nor grim writes comments.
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

    def ink(self, left, top, width, height, background):
        """The box (left, top, width, height) around every pixel of the rectangle that differs
        from `background`, and the sum of how much darker than it they are; None for no ink."""
        box, darkness = None, 0
        level = sum(background)
        for y in range(top, top + height):
            for x in range(left, left + width):
                rgb = self.pixel(x, y)
                if rgb == background:
                    continue
                darkness += max(0, level - sum(rgb))
                if box is None:
                    box = [x, y, x, y]
                else:
                    box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
        if box is None:
            return None, 0
        return (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1), darkness / 765


def end_orphans():
    """Ends every process that is still this one's child; with this process a child subreaper,
    whatever a started program left behind is one of them."""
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


def where_it_waits(pid):
    """What a process that should have ended is doing: each thread's state and kernel wait, and
    its stacks as gdb reads them. For the failure message of a test whose program did not end."""
    lines = []
    try:
        for task in sorted(os.listdir(f"/proc/{pid}/task"), key=int):
            with open(f"/proc/{pid}/task/{task}/stat") as stat:
                name, rest = stat.read().split(" (", 1)[1].rsplit(") ", 1)
            with open(f"/proc/{pid}/task/{task}/wchan") as wchan:
                waits = wchan.read() or "-"
            lines.append(f"thread {task} ({name}): state {rest.split()[0]}, waiting in {waits}")
    except OSError as error:
        return f"process {pid} is gone ({error.strerror})"
    try:
        stacks = subprocess.run(["gdb", "-q", "-batch", "-nx", "-p", str(pid), "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=180, stdin=subprocess.DEVNULL)
        lines.append(stacks.stdout.strip() or stacks.stderr.strip())
    except (OSError, subprocess.TimeoutExpired) as error:
        lines.append(f"gdb could not read the stacks: {error}")
    return "\n".join(lines)


def stop_process(process, timeout):
    """Ends a process as a session's end would: asked to (SIGTERM), then killed if it has not
    ended within `timeout` seconds."""
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Desk:
    """What both desks share: started programs with their logs, the accessibility bus, the end."""

    kind = None

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.env = None

    def spawn(self, name, args, **kwargs):
        log = open(os.path.join(self.workdir, name + ".log"), "wb")
        process = subprocess.Popen(args, stdin=kwargs.pop("stdin", subprocess.DEVNULL), stdout=kwargs.pop("stdout", log),
                                   stderr=subprocess.STDOUT if "stderr" not in kwargs else kwargs.pop("stderr"),
                                   env=kwargs.pop("env", self.env), **kwargs)
        log.close()
        self.processes.append(process)
        return process

    def tool(self, *args, **kwargs):
        return run(*args, env=self.env, **kwargs)

    def log(self, name):
        with open(os.path.join(self.workdir, name + ".log"), encoding="utf-8", errors="replace") as log:
            return log.read()

    def start_accessibility_bus(self):
        self.spawn("at-spi-bus-launcher", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        wait_for("the accessibility bus", self._accessibility_bus_running)

    def _accessibility_bus_running(self):
        # Asks whether the launcher owns its name without calling it, which would start another.
        reply = self.tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                          "string:org.a11y.Bus", check_status=False).stdout
        return "boolean true" in reply

    def _private_runtime_dir(self):
        runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(runtime, 0o700)
        return runtime

    def end(self):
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
        self.processes = []


class XDesk(Desk):
    """Xvfb with openbox and the German layout; with `dpi`, Xft.dpi set before any program starts,
    as a desktop does for 150 % (144) or 200 % (192)."""

    kind = "x11"

    def __init__(self, workdir, dpi=None, window_manager=True):
        super().__init__(workdir)
        self.dpi = dpi
        self.window_manager = window_manager

    def start(self):
        # A screen as much larger as the window grows, so the window stays wholly on it.
        scale = (self.dpi or 96) / 96
        self.start_server(f"{round(1280 * scale)}x{round(1024 * scale)}x24")
        self.set_keyboard()
        if self.dpi:
            self.tool("xrdb", "-merge", input=f"Xft.dpi: {self.dpi}\n")
        if self.window_manager:
            # openbox claims the screen (_NET_SUPPORTING_WM_CHECK) before it reads its theme and
            # fonts, and maps no window until it has: on a busy machine a window shown in between
            # stayed unmapped for as long. It runs its startup command once it manages windows.
            ready = os.path.join(self.workdir, "openbox-ready")
            openbox = self.spawn("openbox", ["openbox", "--sm-disable", "--startup", shlex.join(["touch", ready])])

            def managing():
                check(openbox.poll() is None, f"openbox ended at start:\n{self.log('openbox')}")
                return os.path.exists(ready)

            wait_for("the window manager", managing)

    def start_server(self, size="1280x1024x24"):
        read_end, write_end = os.pipe()
        # -noreset: the server would otherwise fall back to its own keyboard layout whenever
        # its last client leaves, e.g. right after setxkbmap.
        self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
                   pass_fds=[write_end], env=os.environ)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as reader:
            while not number.endswith(b"\n"):
                chunk = reader.read(1)
                if not chunk:
                    raise Failure("Xvfb ended without naming its display")
                number += chunk
        runtime = self._private_runtime_dir()
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip(), XDG_RUNTIME_DIR=runtime)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.game_env = dict(self.env, QT_QPA_PLATFORM="xcb")

    def set_keyboard(self):
        self.tool("setxkbmap", "de")
        layout = self.tool("setxkbmap", "-query").stdout
        check("layout:     de" in layout, f"the German layout did not take: {layout}")
        self.tool("xset", "r", "on")
        self.tool("xset", "r", "rate", str(REPEAT_DELAY_MS), str(REPEAT_RATE_HZ))
        # The keys come from xdotool, through the XTEST keyboard. The first key of another device
        # than the last one switches the server's keyboard to that device's keymap, and every
        # client hears of a new keymap: openbox then lets go of its key bindings and takes them
        # again, and a chord pressed meanwhile (the Alt+F4 that closes the game) went to the
        # game instead. One key here, before anyone listens, makes the XTEST keyboard the
        # server's own, as a desktop's keyboard is long before a window opens.
        self.tool("xdotool", "key", "shift")

    def xprop_root(self, name):
        return self.tool("xprop", "-root", name, check_status=False).stdout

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

    def screenshot(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, env=self.env,
                             timeout=30, check=True).stdout
        return Screenshot(ppm)


class WaylandDesk(Desk):
    """sway on its headless backend, with one floating window per client as it sizes itself, and a
    German keyboard that stays on the seat (desk_keyboard). sway refuses to run as root; the
    caller runs this as an ordinary user (see as_ordinary_user)."""

    kind = "wayland"

    def __init__(self, workdir, keyboard, scale=1):
        super().__init__(workdir)
        self.keyboard_path = keyboard
        self.scale = scale
        self.keyboard = None

    def start(self):
        runtime = self._private_runtime_dir()
        config = os.path.join(self.workdir, "sway.conf")
        with open(config, "w") as out:
            out.write(f"output HEADLESS-1 resolution 1280x1024 position 0 0 scale {self.scale}\n"
                      # Tiled, the window would be stretched to the output.
                      "for_window [title=\"Hangman\"] floating enable\n"
                      f"input type:keyboard repeat_delay {REPEAT_DELAY_MS}\n"
                      f"input type:keyboard repeat_rate {REPEAT_RATE_HZ}\n")
        base = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK")}
        sway_env = dict(base, XDG_RUNTIME_DIR=runtime, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                        WLR_RENDERER="pixman", HOME=self.workdir)
        sway = self.spawn("sway", ["sway", "-c", config], env=sway_env)

        def sockets():
            check(sway.poll() is None, f"sway ended at start:\n{self.log('sway')}")
            names = os.listdir(runtime)
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (display[0], os.path.join(runtime, ipc[0])) if display and ipc else None

        display, ipc = wait_for("sway's sockets", sockets)
        self.env = dict(base, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=display, SWAYSOCK=ipc, HOME=self.workdir)
        self.game_env = dict(self.env, QT_QPA_PLATFORM="wayland")
        wait_for("sway to answer", lambda: self.tool("swaymsg", "-t", "get_version", check_status=False).returncode == 0)
        self.keyboard = self.spawn("keyboard", [self.keyboard_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=open(os.path.join(self.workdir, "keyboard.log"), "wb"))
        check(self.keyboard.stdout.readline() == b"ready\n", f"the keyboard did not start:\n{self.log('keyboard')}")

    def end(self):
        if self.keyboard and self.keyboard.poll() is None:
            self.keyboard.stdin.close()
        super().end()

    # -- keys ----------------------------------------------------------------------------

    MODIFIERS = {"shift": "Shift_L", "ctrl": "Control_L", "alt": "Alt_L", "super": "Super_L"}

    def _send(self, *lines):
        check(self.keyboard.poll() is None, f"the keyboard ended:\n{self.log('keyboard')}")
        self.keyboard.stdin.write("".join(line + "\n" for line in lines).encode() + b"sync\n")
        self.keyboard.stdin.flush()
        check(self.keyboard.stdout.readline() == b"done\n", f"the keyboard failed:\n{self.log('keyboard')}")

    def key(self, *keys):
        """Presses and releases each key or combination, named as for xdotool."""
        for combination in keys:
            names = [self.MODIFIERS.get(name.lower(), name) for name in combination.split("+")]
            self._send(*[f"press {n}" for n in names], *[f"release {n}" for n in reversed(names)])

    def type(self, text):
        for character in text:
            self._send(f"char {character}")

    def hold(self, key, repeats):
        """Holds a key down long enough for the client to repeat it about `repeats` times."""
        self._send(f"press {key}")
        try:
            time.sleep((REPEAT_DELAY_MS + repeats * 1000 / REPEAT_RATE_HZ) / 1000)
        finally:
            self._send(f"release {key}")

    # -- the compositor ------------------------------------------------------------------

    def tree(self):
        return json.loads(self.tool("swaymsg", "-t", "get_tree", "-r").stdout)

    def windows(self, pid=None):
        """The client windows (sway's views), with pid, title, rect and focus."""
        found = []

        def walk(node):
            if node.get("pid") is not None and (pid is None or node["pid"] == pid):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(self.tree())
        return found

    def focused_window(self):
        return next((w["id"] for w in self.windows() if w.get("focused")), None)

    def client_rect(self, window_id):
        """left, top, width, height of a window's client area on the output, in logical pixels."""
        for window in self.windows():
            if window["id"] == window_id:
                outer, inner = window["rect"], window["window_rect"]
                return outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"], inner["height"]
        raise Failure(f"no window {window_id}")

    def screenshot(self):
        return Screenshot(subprocess.run(["grim", "-t", "ppm", "-"], capture_output=True, env=self.env, timeout=30,
                                         check=True).stdout)


ORDINARY_USER, ORDINARY_GROUP = "nobody", "nogroup"


def needs_ordinary_user():
    """Whether a Wayland desk's programs must run as another user: sway refuses root."""
    return os.geteuid() == 0


def as_ordinary_user(command):
    """The command to run `command` as an ordinary user: unchanged unless this is root, which
    sway refuses; then as nobody, whose runtime folder the desk makes privately in its workdir."""
    if not needs_ordinary_user():
        return command
    return ["setpriv", f"--reuid={ORDINARY_USER}", f"--regid={ORDINARY_GROUP}", "--clear-groups", "--inh-caps=-all",
            "--"] + command


class Staging:
    """Copies of what the ordinary user has to run, in a new temporary folder that it can read.
    A clone often lies in a folder that only its owner may enter (/root, any `mktemp -d`); the
    owner's folders stay as they are, and only this folder of our own is opened to others."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="hangman-staged-")
        os.chmod(self.folder, 0o755)

    def add(self, path, name=None):
        """Copies `path` in, readable (and executable, if it was) by everyone; returns the copy."""
        copy = os.path.join(self.folder, name or os.path.basename(path))
        shutil.copyfile(path, copy)
        os.chmod(copy, 0o755 if os.access(path, os.X_OK) else 0o644)
        return copy

    def environment(self, environ):
        """`environ` with the sanitizers' suppression files staged too: the sanitized game reads
        them at its start, and they lie in the clone."""
        changed = {}
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            options = []
            for option in environ.get(name, "").split(":"):
                key, _, value = option.partition("=")
                if key == "suppressions" and value:
                    option = f"{key}={self.add(value, name.lower() + '-' + os.path.basename(value))}"
                options.append(option)
            if name in environ:
                changed[name] = ":".join(options)
        return dict(environ, **changed)

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


def ordinary_user_problem():
    """None when the ordinary user can run what is staged for it here; otherwise the one line to
    say before any Wayland play-test runs, naming why it cannot."""
    if not needs_ordinary_user():
        return None
    cause = f"Cannot run the Wayland play-tests here: they run as {ORDINARY_USER}, since sway refuses root"
    try:
        pwd.getpwnam(ORDINARY_USER)
        grp.getgrnam(ORDINARY_GROUP)
    except KeyError:
        return f"{cause}, but this machine has no user {ORDINARY_USER} or no group {ORDINARY_GROUP}."
    if shutil.which("setpriv") is None:
        return f"{cause}, through setpriv, which is not installed (util-linux)."
    staging = Staging()
    try:
        probe = staging.add(shutil.which("true"))
        # What a run does as that user: make its work folder in the temporary folder, and run a
        # program that was staged for it.
        command = ["/bin/sh", "-c", 'd=$(mktemp -d) && rmdir "$d" && "$1"', "sh", probe]
        result = subprocess.run(as_ordinary_user(command), capture_output=True, text=True, timeout=30,
                                cwd=staging.folder)
    finally:
        staging.remove()
    if result.returncode != 0:
        reason = " ".join(result.stderr.split()) or f"status {result.returncode}"
        return (f"{cause}, and {ORDINARY_USER} cannot make a folder in or run a program from the temporary folder "
                f"{tempfile.gettempdir()} (TMPDIR may name one that it can enter): {reason}")
    return None


if __name__ == "__main__":
    # scripts/test asks before its first test; the status says whether there is a problem.
    problem = ordinary_user_problem()
    if problem:
        print(problem)
    raise SystemExit(1 if problem else 0)
