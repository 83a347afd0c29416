#!/usr/bin/python3
"""Runs the start-up comparison and the handling benchmarks and prints one table.

Start-up: the game and the floor program (one window with one label) are started in turns on a
private Xvfb, their order reversed from run to run. The time runs from just before the process
is started until the X server reports that its window has been mapped (a MapNotify on the root
window: with no window manager, and the root always viewable, a mapped top-level is viewable at
once) and, later, until the program has first drawn into it (a DAMAGE extension report on that
window). The resident memory is read from /proc/PID/status at each of those two moments. Both
programs are watched through the same X events, so neither is favoured by a polling interval,
and nothing in either program is changed for the measurement. The budgets of 1.05 (playing
alone, the Windows edition) are measured over CLOSE_BUDGET_RUNS_FACTOR times as many runs.

Key to screen (bench/keytoscreen.py): a key's release sent through XTEST until the DAMAGE report
of the label that must change (the pattern for a hit, the tries for a miss), in the game on X11
and in key_floor (one box, one label, one picture), started in turns on the same Xvfb; the
budget is on the ratio of the medians.

Windows edition (with --windows BUILD_DIR): hangman.exe and the bare Win32 floors of
bench/windows under Wine, in a prefix of the tests' kind whose wineserver keeps running, on the
same kind of Xvfb: the start-up against one window with one static label, watched through the
same X events as the Qt rows, and the key to screen against key_floor_win32 (one EDIT box, one
STATIC label, one picture), with the client area's place in the X window asked of Wine.

Handling: bench_handling's medians. Everything from the key to the painted label happens in the
process's one thread on the offscreen platform, so its CPU time is the work itself; the wall time
beside it also holds whatever else the machine was doing, and the budgets are on the CPU time.
The budgets of the long words are ratios to floors measured in the same iterations: a round
start and a guess on 100,000 characters against a bare QLabel taking and painting the pattern
text the game ended with, right after the game's own figure, and the growth from 1,000 to
100,000 characters against a hundredfold (linear) growth with some room. Only the 10-character
budget is absolute: far below what a person notices, whatever the machine.

Browser edition (with --web SITE_DIR): bench/web/bench_web.mjs drives Debian's Chromium through
Playwright and hands its figures over as JSON on its standard output. Start-up: from the
navigation's start until the window takes keys (the focus on the secret-word box, the picture
shown), each run in a fresh browser context, against the same window as one plain document (its
style inline, nothing to fetch or run), with the budget, and against the game's page with nothing
to run (the script that starts its program left out); bench_web.mjs makes both from the site's
page, and the three go in turns; the ratio is the median of the rounds' ratios.
Lighthouse (tests/web/lighthouse.mjs): the game's page and the plain page in turns in the mobile
and desktop profiles, the medians of the runs, with the budgets on the mobile profile's largest
contentful paint and time to interactive and on the Performance and Best Practices scores.
Handling: the page's own work for Enter (the round start) and for one guess key on 100,000
characters, each event's listeners and the layout they need, against the floor page's label
taking the same text in a listener of the same key. Beside them the site's bytes sent with gzip
and with brotli and the size of hangman.wasm.

Two devices in the browser (with --web and a relay build): bench/web/bench_online.mjs plays
rounds in two browser contexts of Debian's Chromium, one device each, through the real relay on
127.0.0.1, and times a guess from its key's release in the guesser's page until the setter's
label and then the guesser's own have changed (MutationObservers; every time on the pages' one
clock, performance.timeOrigin + performance.now(), checked against node's each round), hits and
misses in turns; the floor is a bare WebSocket echo between two plain pages through
relay_load --bare, timed the same way, its rounds in turns with the game's. The budget is on
the medians of all the guesses.

The relay (with --relay BUILD_DIR, or the bench preset's build folder when it has the relay and
bench/relay/relay_load): relay_load opens the rooms on one relay process (both seats each,
10,000 rooms unless the file descriptors allow fewer) and every room guesses once every few
seconds, the rooms spread evenly, the setter's window answering each guess: each forwarded
message's latency is taken in the tool, which holds both seats. Against relay_load --bare, a
forwarder with no checks and no limits on one thread, under the same load, in turns (the relay,
the forwarder, the forwarder, the relay, each a fresh process): resident memory before and with
the rooms, the latency's p50, p99 and p99.9, the CPU; then each one's ceiling, the guesses ever
more often until the p99 passes 50 ms, a message is lost or the process is busy 95 % of a core;
then two relays over one nats-server, each room's seats on different relays. Figures without
budgets.

Progress goes to standard error; the table, and a last line naming every budget that was not
met, to standard output. The exit status is 0 only when every budget was met.
"""

import argparse
import contextlib
import json
import os
import select
import re
import resource
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "playtest"))
import desk  # noqa: E402  the tests' desks: the same Xvfb as the play-tests'

# The X bindings are the bench's own packages, which scripts/bench installs; --help needs none.
try:
    import keytoscreen  # noqa: E402
    from Xlib import X, display as xdisplay
    from Xlib.ext import damage
except ModuleNotFoundError as missing:
    MISSING_MODULE = missing
else:
    MISSING_MODULE = None

PATIENCE_SECONDS = 20.0
BUDGET_STARTUP_RATIO = 1.10
BUDGET_WINE_STARTUP_RATIO = 1.05  # the Windows edition under Wine, x the bare Win32 window
BUDGET_KEY_TO_SCREEN_RATIO = 1.25  # from a key's release until the label is drawn, x key_floor
KEY_TO_SCREEN_ROUNDS = 4  # of seven hits and seven misses each, after a warm-up round
BUDGET_ALONE_RATIO = 1.05  # playing alone, x the game for two, whatever the list's size
# The budgets of 1.05 are measured with this many times the runs of the others. On this kind of
# machine a start-up's CPU time alone varies by a third from one run to the next: two identical
# programs gave medians of 15 paired ratios from 0.92 to 1.05, and of 60 to 90 from 0.98 to 1.02.
CLOSE_BUDGET_RUNS_FACTOR = 4
WORD_LIST = "/usr/share/dict/ngerman"
LARGER_LIST_COPIES = 10
BUDGET_LARGE_RATIO = 1.25  # round start and one guess on 100,000 characters, x the bare label
BUDGET_GROWTH = 120.0  # from 1,000 to 100,000 characters; linear would be 100
BUDGET_SMALL_MS = 1.0  # ... on 10 characters
BUDGET_WEB_STARTUP_RATIO = 1.25  # the browser edition until it takes keys, x the same window as one plain document
BUDGET_WEB_LARGE_RATIO = 1.25  # its round start and one guess on 100,000 characters, x the bare label
BUDGET_LIGHTHOUSE_LCP_RATIO = 1.25  # Lighthouse, mobile: largest contentful paint, x the plain page's
BUDGET_LIGHTHOUSE_TTI_RATIO = 1.6  # Lighthouse, mobile: time to interactive, x the plain page's
BUDGET_LIGHTHOUSE_SCORE = 100  # Lighthouse's Performance and Best Practices, mobile and desktop
WEB_BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web", "bench_web.mjs")
ONLINE_BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web", "bench_online.mjs")
BUDGET_ONLINE_GUESS_RATIO = 1.25  # a guess on two devices until both windows show it, x a bare WebSocket echo
ONLINE_ROUNDS = 16  # of twelve guesses each, the game's and the floor's in turns, after a warm-up round of each
RELAY_ROOMS = 10_000  # rooms of two seats on one relay process
RELAY_INTERVAL = 3.0  # seconds between a room's guesses: a player thinks a few seconds before a key
RELAY_SECONDS = 10.0  # of that load, in each turn
RELAY_TURNS = ("relay", "bare", "bare", "relay")  # each in a process of its own, the order mirrored
# The ceiling: a guess per room ever more often, by a quarter each step, 5 s each, until the p99
# passes RELAY_BREAK_P99_MS, a message is lost or the process is busy 95 % of a core.
RELAY_CEILING_INTERVALS = (3.0, 2.4, 1.9, 1.5, 1.2, 0.95, 0.75, 0.6, 0.48, 0.38, 0.3, 0.24, 0.19, 0.15)
RELAY_CEILING_SECONDS = 5.0
RELAY_BREAK_P99_MS = 50.0
# What a process needs besides its rooms' sockets: its listener, standard streams, epoll, timers.
DESCRIPTOR_MARGIN = 100
NATS_SERVER = "/usr/sbin/nats-server"  # Debian's package puts it there


def progress(text):
    print(text, file=sys.stderr, flush=True)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


class Watcher:
    """Reports windows mapped on the root and first drawn into, as they happen."""

    def __init__(self, name):
        self.display = xdisplay.Display(name)
        if not self.display.has_extension("DAMAGE"):
            sys.exit("the X server has no DAMAGE extension")
        self.display.damage_query_version()
        keytoscreen.pass_watching_errors(self.display)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def measure(self, command, environment):
        """Seconds and KiB at the first map and the first drawing of a top-level window."""
        mapped = None
        started = time.perf_counter()
        program = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + PATIENCE_SECONDS
            while True:
                if not self.display.pending_events():
                    remaining = deadline - time.monotonic()
                    if remaining <= 0 or program.poll() is not None:
                        raise RuntimeError(f"{command[0]}: no window was mapped and drawn")
                    select.select([self.display.fileno()], [], [], remaining)
                    continue
                event = self.display.next_event()
                now = time.perf_counter()
                if event.type == X.CreateNotify:
                    # Watched from its creation on, so that no drawing after the map is missed.
                    # The server drops the report when the window goes with the program.
                    event.window.damage_create(damage.DamageReportNonEmpty)
                    self.display.flush()
                elif event.type == X.MapNotify and mapped is None and not event.override:
                    mapped = (event.window.id, now - started, resident_kib(program.pid))
                elif (event.type == self.display.extension_event.DamageNotify and mapped is not None
                      and event.drawable.id == mapped[0]):
                    drawn = (now - started, resident_kib(program.pid))
                    return mapped[1], drawn[0], mapped[2], drawn[1]
        finally:
            desk.stop_process(program, PATIENCE_SECONDS)
            self.display.sync()
            while self.display.pending_events():
                self.display.next_event()


def measure_startup(programs, runs, dpi=None, environment_extra=None):
    """Alternating runs of the programs (label to command line) on a private Xvfb without a window
    manager, their order reversed from one run to the next, so that neither always starts right
    after the other has gone; with `dpi`, Xft.dpi set first, as a desktop at 150 % or 200 % does."""
    workdir = tempfile.mkdtemp(prefix="hangman-bench-")
    screen = desk.XDesk(workdir, dpi=dpi, window_manager=False)
    try:
        screen.start()
        environment = dict(screen.game_env, **(environment_extra or {}))
        watcher = Watcher(environment["DISPLAY"])
        results = {label: [] for label in programs}
        turn = list(programs.items())
        for run in range(runs + 1):  # the first turn warms the caches and is left out
            for label, command in turn if run % 2 else reversed(turn):
                figures = watcher.measure(command, environment)
                if run > 0:
                    results[label].append(figures)
            if run == 0:
                progress("start-up: warm-up turn done")
            else:
                progress(f"start-up: run {run} of {runs}: " + ", ".join(
                    f"{label} drawn after {results[label][-1][1] * 1e3:.0f} ms" for label in programs))
        watcher.display.close()
        return results
    finally:
        screen.end()
        shutil.rmtree(workdir, ignore_errors=True)


def measure_key_to_screen(game, floor, rounds, environment_extra=None, origin=None, name="key to screen"):
    """keytoscreen's rounds of two command lines on a private Xvfb without a window manager, as
    the start-up's."""
    workdir = tempfile.mkdtemp(prefix="hangman-bench-")
    screen = desk.XDesk(workdir, window_manager=False)
    try:
        screen.start()
        environment = dict(screen.game_env, **(environment_extra or {}))
        return keytoscreen.measure(game, floor, environment, rounds, progress, origin, name)
    finally:
        screen.end()
        shutil.rmtree(workdir, ignore_errors=True)


def windows_programs(build):
    return (os.path.join(build, "win32", "hangman.exe"), os.path.join(build, "bench", "windows", "startup_floor_win32.exe"))


@contextlib.contextmanager
def wine_prefix():
    """A Wine prefix of the bench's own, of the tests' kind (Wine's fonts, undecorated windows),
    whose wineserver is kept running throughout, so that every start finds it up, as on a
    desktop where Wine is in use; yields the environment that selects it."""
    prefix_tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "windows", "wineprefix.py")
    path_file = os.path.join(tempfile.mkdtemp(prefix="hangman-bench-wine-"), "prefix.path")
    subprocess.run([sys.executable, prefix_tool, "make", path_file], check=True, stdout=subprocess.DEVNULL)
    prefix = open(path_file).read().strip()
    environment = {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
    server = subprocess.Popen(["wineserver", "-p", "-f"], env=dict(os.environ, **environment))
    try:
        yield environment
    finally:
        subprocess.run([sys.executable, prefix_tool, "remove", path_file], check=False, stdout=subprocess.DEVNULL)
        server.wait(timeout=60)
        shutil.rmtree(os.path.dirname(path_file), ignore_errors=True)


def measure_wine_startup(build, runs, wine):
    """hangman.exe and the bare Win32 floor, both under Wine in the prefix of `wine`."""
    game, floor = windows_programs(build)
    return measure_startup({"floor": ["wine", floor], "game": ["wine", game]}, runs, environment_extra=wine)


def measure_wine_key_to_screen(build, rounds, wine):
    """keytoscreen's rounds of hangman.exe and key_floor_win32 under Wine in the prefix of `wine`."""
    folder = os.path.join(build, "bench", "windows")
    game, floor = ["wine", windows_programs(build)[0]], ["wine", os.path.join(folder, "key_floor_win32.exe")]
    return measure_key_to_screen(game, floor, rounds, wine, keytoscreen.wine_origin(os.path.join(folder, "client_origin.exe")),
                                 "key to screen under Wine")


def alone_lists(build):
    """The lists the start-up alone is measured with, by their rows' names: Debian's, one ten times
    its size, and one of a single word, the last two made in the build folder. The larger list is
    Debian's with each copy's letters shifted along the alphabet (a copy k places, capitals and
    small letters alike, the umlauts and ß as they are): as many lines of the same lengths, ten
    times as many distinct words, and as many of them passing, so that reading it whole would cost
    ten times as much and a sampled word comes from anywhere in it."""
    larger = os.path.join(build, f"ngerman-x{LARGER_LIST_COPIES}")
    if not os.path.exists(larger) or os.path.getmtime(larger) < os.path.getmtime(WORD_LIST):
        with open(WORD_LIST, encoding="utf-8") as source:
            text = source.read()
        small, capital = "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
        with open(larger + ".part", "w", encoding="utf-8", newline="") as out:
            for shift in range(LARGER_LIST_COPIES):
                out.write(text.translate(str.maketrans(small + capital, small[shift:] + small[:shift]
                                                       + capital[shift:] + capital[:shift])))
        os.replace(larger + ".part", larger)
    single = os.path.join(build, "one-word")
    with open(single, "w", encoding="utf-8") as out:
        out.write("Igel\n")
    return {os.path.basename(WORD_LIST): WORD_LIST,
            f"{os.path.basename(WORD_LIST)} x {LARGER_LIST_COPIES}": larger,
            "a list of one word": single}


def paired_ratio(startup, index, of="game", against="floor"):
    """The median of the ratios of each run's figures of two programs. The two of a run follow each
    other, so a machine that slows down or speeds up over the measurement (a busy neighbour, a
    changing clock) changes both alike."""
    return statistics.median(one[index] / other[index] for one, other in zip(startup[of], startup[against]))


def run_handling(program, repetitions):
    with tempfile.TemporaryDirectory(prefix="hangman-bench.") as folder:
        report = os.path.join(folder, "handling.json")
        # The console report comes one line per figure as it is measured; only the medians are
        # shown, as progress. The figures themselves are read from the JSON report.
        runner = subprocess.Popen(
            [program, f"--benchmark_out={report}", "--benchmark_out_format=json",
             f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
             "--benchmark_color=false"],
            env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=folder),
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        other = []
        for line in runner.stdout:
            fields = line.split()
            if fields and fields[0].endswith("_median"):
                floor = "".join(f", {field.replace('_', ' ').replace('=', ' ')}" for field in fields[6:])
                progress(f"handling: {fields[0].removesuffix('/real_time_median')}: wall {' '.join(fields[1:3])}, "
                         f"cpu {' '.join(fields[3:5])}{floor}")
            elif fields and not line.startswith(("-", "Benchmark", "Run on", "Load Average", "CPU Caches", "  L")):
                other.append(line.rstrip())
        if runner.wait() != 0:
            sys.exit(f"{program} failed with status {runner.returncode}:\n" + "\n".join(other))
        with open(report) as file:
            entries = json.load(file)["benchmarks"]
    medians = {}
    for entry in entries:
        if entry.get("aggregate_name") != "median":
            continue
        if entry.get("error_occurred"):
            sys.exit(f"{entry['run_name']}: {entry.get('error_message')}")
        factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        name, length = entry["run_name"].split("/")[:2]
        medians[(name, int(length))] = (entry["real_time"] * factor, entry["cpu_time"] * factor,
                                        entry.get("floor_ms"), entry.get("ratio"))
    return medians


def run_web(site, pairs):
    """bench_web.mjs's figures: its progress goes on to standard error, its JSON comes on standard
    output."""
    runner = subprocess.run(["node", WEB_BENCH, "--pairs", str(pairs), site], stdout=subprocess.PIPE, text=True)
    if runner.returncode != 0:
        sys.exit(f"{WEB_BENCH} failed with status {runner.returncode}")
    return json.loads(runner.stdout)


def run_online(site, relay_build, rounds):
    """bench_online.mjs's figures: a guess on two devices through the relay against the bare
    forwarder's echo; its progress goes on to standard error, its JSON comes on standard output."""
    relay, tool = relay_programs(relay_build)
    runner = subprocess.run(["node", ONLINE_BENCH, "--relay", relay, "--forwarder", tool, "--rounds", str(rounds), site],
                            stdout=subprocess.PIPE, text=True)
    if runner.returncode != 0:
        sys.exit(f"{ONLINE_BENCH} failed with status {runner.returncode}")
    return json.loads(runner.stdout)


def relay_programs(build):
    """The relay and the load tool of a build folder of the default or bench preset."""
    programs = (os.path.join(build, "relay", "hangman-relay"), os.path.join(build, "bench", "relay", "relay_load"))
    for program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"bench/run.py: {program} is missing: build the bench preset (with the relay) first")
    return programs


@contextlib.contextmanager
def serving(command, what):
    """A program that prints its address (http://127.0.0.1:PORT/) as its first line once it
    serves; yields its process and port, and stops it at the end, saying so if it ended by itself."""
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=sys.stderr, text=True)
    try:
        first = server.stdout.readline()
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\n", first)
        if not match:
            sys.exit(f"{what} did not say where it serves: {first!r}")
        yield server, int(match.group(1))
    finally:
        if server.poll() is not None:
            progress(f"relay bench: {what} had ended by itself, with status {server.returncode}")
        else:
            server.terminate()
            try:
                server.wait(timeout=PATIENCE_SECONDS)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@contextlib.contextmanager
def nats_server():
    """Debian's nats-server with JetStream on a free port of 127.0.0.1, its store in a folder of
    its own; yields its process and URL."""
    store = tempfile.mkdtemp(prefix="hangman-bench-nats-")
    port = free_port()
    server = subprocess.Popen([NATS_SERVER, "-js", "-sd", store, "-a", "127.0.0.1", "-p", str(port)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + PATIENCE_SECONDS
        while True:
            if time.monotonic() > deadline or server.poll() is not None:
                sys.exit("nats-server did not start")
            if "Server is ready" in server.stderr.readline():
                break
        yield server, f"nats://127.0.0.1:{port}"
    finally:
        server.terminate()
        server.wait(timeout=PATIENCE_SECONDS)
        shutil.rmtree(store, ignore_errors=True)


def run_load(tool, port, rooms, intervals, seconds, watched, second_port=None, ceiling=False):
    """relay_load's figures for one run: its progress on standard error, its JSON on standard
    output. Bounded: it opens the rooms for at most three minutes, and each phase lasts `seconds`."""
    command = [tool, "--port", str(port), "--rooms", str(rooms), "--intervals", ",".join(f"{each:g}" for each in intervals),
               "--seconds", f"{seconds:g}", "--break-p99-ms", f"{RELAY_BREAK_P99_MS:g}"]
    if second_port:
        command += ["--second-port", str(second_port)]
    if ceiling:
        command.append("--ceiling")
    for pid in watched:
        command += ["--watch", str(pid)]
    runner = subprocess.run(command, stdout=subprocess.PIPE, text=True, timeout=600)
    if runner.returncode != 0:
        sys.exit(f"{tool} failed with status {runner.returncode}")
    return json.loads(runner.stdout)


def relay_rooms(wanted):
    """As many rooms as both ends' descriptors allow: each room is two sockets in the load tool
    and two in the relay, and neither may raise its hard limit (the relay raises its soft limit
    to it). Returns the rooms and the limit."""
    hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
    if hard == resource.RLIM_INFINITY:
        return wanted, hard
    return max(1, min(wanted, (hard - DESCRIPTOR_MARGIN) // 2)), hard


def measure_relay(build, wanted_rooms):
    """Many rooms on one relay process, against the bare forwarder under the same load, in turns;
    each one's ceiling; then the rooms' two seats on two relays over NATS."""
    relay, tool = relay_programs(build)
    rooms, limit = relay_rooms(wanted_rooms)
    if rooms < wanted_rooms:
        progress(f"relay bench: {rooms} rooms, not {wanted_rooms}: a process may have {limit} file descriptors here, "
                 f"and each room is two in the relay and two in the load tool")
    folder = tempfile.mkdtemp(prefix="hangman-bench-relay-")
    with open(os.path.join(folder, "index.html"), "w") as page:
        page.write("<!DOCTYPE html>\n<title>Hangman</title>\n")
    commands = {"relay": [relay, "--listen", "127.0.0.1:0", folder], "bare": [tool, "--bare"]}
    results = {"rooms": rooms, "wanted": wanted_rooms, "limit": limit, "turns": {"relay": [], "bare": []}, "ceiling": {}}
    try:
        for turn, which in enumerate(RELAY_TURNS, 1):
            progress(f"relay bench: turn {turn} of {len(RELAY_TURNS)}: {rooms} rooms on the {which if which == 'relay' else 'bare forwarder'}, "
                     f"a guess per room every {RELAY_INTERVAL:g} s for {RELAY_SECONDS:g} s")
            with serving(commands[which], which) as (server, port):
                results["turns"][which].append(run_load(tool, port, rooms, [RELAY_INTERVAL], RELAY_SECONDS, [server.pid]))
        for which in ("relay", "bare"):
            progress(f"relay bench: the ceiling of the {which if which == 'relay' else 'bare forwarder'}: a guess per room ever more often, "
                     f"{RELAY_CEILING_SECONDS:g} s a step, until the p99 passes {RELAY_BREAK_P99_MS:g} ms, a message is lost "
                     "or the process is busy 95 % of a core")
            with serving(commands[which], which) as (server, port):
                results["ceiling"][which] = run_load(tool, port, rooms, RELAY_CEILING_INTERVALS, RELAY_CEILING_SECONDS, [server.pid],
                                                     ceiling=True)
        if os.access(NATS_SERVER, os.X_OK):
            progress(f"relay bench: two relays over one NATS server, each room's opener on the first and its guesser on the "
                     f"second, {rooms} rooms, a guess per room every {RELAY_INTERVAL:g} s")
            with nats_server() as (nats, url):
                over = [relay, "--listen", "127.0.0.1:0", "--nats", url, folder]
                with serving(over, "the first relay over NATS") as (first, first_port), \
                        serving(over, "the second relay over NATS") as (second, second_port):
                    results["nats"] = run_load(tool, first_port, rooms, [RELAY_INTERVAL], RELAY_SECONDS,
                                               [first.pid, second.pid, nats.pid], second_port=second_port)
                    results["nats"]["pids"] = {"first": first.pid, "second": second.pid, "nats": nats.pid}
        else:
            progress(f"relay bench: {NATS_SERVER} is missing, so the rooms over NATS are not measured")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return results


def phase_broken(phase):
    """Whether a phase of relay_load broke, by the tool's own rule: its p99 past the bound, a message
    lost or wrong, a room's connection closed, or a watched process busy 95 % of a core."""
    return (phase["p99"] > RELAY_BREAK_P99_MS or phase["arrived"] < phase["sent"] or phase["wrong"] > 0
            or phase["roomsLost"] > 0 or any(share > 0.95 for share in phase["cpu"].values()))


def relay_rows(row, figures):
    """The relay's rows: the relay in the "game" column, the bare forwarder under the same load in
    the "floor" column; figures without budgets."""
    rooms = figures["rooms"]
    relay_turns, bare_turns = figures["turns"]["relay"], figures["turns"]["bare"]
    only = lambda values: next(iter(values.values()))  # the one process watched

    def turns(pick):
        return statistics.median(pick(run) for run in relay_turns), statistics.median(pick(run) for run in bare_turns)

    def relay_row(what, pick, shown):
        relay_value, bare_value = turns(pick)
        row(f"relay: {what}", shown(relay_value), f"{shown(bare_value)}, bare forwarder",
            f"{relay_value / bare_value:.2f}" if bare_value else "")

    limited = f" (the descriptor limit of {figures['limit']:,} allows no more)" if rooms < figures["wanted"] else ""
    offered = relay_turns[0]["phases"][0]["offered"]
    load = f"a guess per room every {RELAY_INTERVAL:g} s ({offered:,.0f} messages/s)"
    mib = lambda kib_value: f"{kib_value / 1024:.1f} MiB"
    relay_row("resident memory before the rooms", lambda run: only(run["memory"]["before"]), mib)
    relay_row(f"resident memory with {rooms:,} rooms{limited}, after the load", lambda run: only(run["memory"]["end"]), mib)
    relay_row("resident memory per room (two connections)",
              lambda run: (only(run["memory"]["end"]) - only(run["memory"]["before"])) / run["opened"], lambda value: f"{value:.1f} KiB")
    relay_row(f"opening {rooms:,} rooms, both seats", lambda run: run["openSeconds"], lambda value: f"{value:.2f} s")
    for key, what in (("p50", "p50"), ("p99", "p99"), ("p999", "p99.9")):
        relay_row(f"a message's latency, {what}, at {load}", lambda run, key=key: run["phases"][0][key], lambda value: f"{value:.3f} ms")
    relay_row(f"CPU at {load}, of one core", lambda run: only(run["phases"][0]["cpu"]), lambda value: f"{value:.2f}")
    lost = sum(run["phases"][0]["sent"] - run["phases"][0]["arrived"] + run["phases"][0]["wrong"] for run in relay_turns + bare_turns)
    if lost:
        row("relay: messages lost or wrong in the turns", f"{lost:,}")

    # The ceiling: the last step that held, and the one that broke.
    def ceiling(which):
        phases = figures["ceiling"][which]["phases"]
        held = [phase for phase in phases if not phase_broken(phase)]
        broke = next((phase for phase in phases if phase_broken(phase)), None)
        return (held[-1] if held else None), broke

    # The load tool's own CPU beside each step: where its threads are as busy as the process, the
    # machine's ceiling is reached rather than the process's alone.
    def step(phase, which):
        threads = figures["ceiling"][which]["threads"]
        return (f"{phase['offered']:,.0f} messages/s (p99 {phase['p99']:.2f} ms, CPU {only(phase['cpu']):.2f}; "
                f"load tool {phase['toolCpu']:.2f} of {threads})" if phase else "none")

    (relay_held, relay_broke), (bare_held, bare_broke) = ceiling("relay"), ceiling("bare")
    row(f"relay: ceiling of one process, {rooms:,} rooms: the most that held", step(relay_held, "relay"),
        f"{step(bare_held, 'bare')}, bare forwarder",
        f"{relay_held['offered'] / bare_held['offered']:.2f}" if relay_held and bare_held else "")
    row(f"relay: ceiling of one process, {rooms:,} rooms: the step that broke",
        step(relay_broke, "relay") if relay_broke else "none up to the last step",
        f"{step(bare_broke, 'bare') if bare_broke else 'none up to the last step'}, bare forwarder")

    nats = figures.get("nats")
    if nats is None:
        return
    if not nats["opened"] or not nats["phases"]:
        row("relay: two relays over NATS", f"no room opened ({nats['failed']:,} refused or failed)")
        return
    phase = nats["phases"][0]
    cpu = nats["phases"][0]["cpu"]
    pids = nats["pids"]
    what = f"two relays over NATS, {nats['opened']:,} rooms, the seats on different relays"
    for key, label in (("p50", "p50"), ("p99", "p99"), ("p999", "p99.9")):
        single = statistics.median(run["phases"][0][key] for run in relay_turns)
        row(f"relay: {what}: a message's latency, {label}", f"{phase[key]:.3f} ms", f"{single:.3f} ms, one relay",
            f"{phase[key] / single:.2f}")
    single_cpu = statistics.median(only(run["phases"][0]["cpu"]) for run in relay_turns)
    row(f"relay: {what}: CPU at {load}, of one core",
        f"{cpu[str(pids['first'])]:.2f} + {cpu[str(pids['second'])]:.2f}, nats-server {cpu[str(pids['nats'])]:.2f}",
        f"{single_cpu:.2f}, one relay")
    memory = nats["memory"]["end"]
    row(f"relay: {what}: resident memory after the load",
        f"{memory[str(pids['first'])] / 1024:.1f} + {memory[str(pids['second'])] / 1024:.1f} MiB, nats-server {memory[str(pids['nats'])] / 1024:.1f} MiB",
        f"{statistics.median(only(run['memory']['end']) for run in relay_turns) / 1024:.1f} MiB, one relay")
    if phase["arrived"] < phase["sent"] or phase["wrong"]:
        row(f"relay: {what}: messages lost or wrong", f"{phase['sent'] - phase['arrived'] + phase['wrong']:,} of {phase['sent']:,}")


def kib(size):
    return f"{size / 1024:.1f} KiB"


def duration(milliseconds):
    return f"{milliseconds * 1e3:.0f} us" if milliseconds < 1 else f"{milliseconds:.1f} ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?",
                        help="the build folder of the bench preset; without it, only the rows of --windows and --web")
    parser.add_argument("--runs", type=int, default=15, help="start-up runs of each program, after one warm-up")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions of each handling benchmark")
    parser.add_argument("--windows",
                        help="the build folder of the windows preset: its start-up and key to screen under Wine too")
    parser.add_argument("--web", metavar="SITE_DIR",
                        help="the browser edition's site (build-web/web/site): its start-up and handling in Chromium too, "
                             "and with the relay (--relay, or the bench preset's build folder) a guess on two devices")
    parser.add_argument("--relay", metavar="BUILD_DIR",
                        help="a build folder with the relay and bench/relay/relay_load (the bench preset's, which is taken "
                             "when it has them): many rooms on one relay against a bare forwarder, its ceiling, two relays over NATS")
    parser.add_argument("--relay-rooms", type=int, default=RELAY_ROOMS,
                        help="rooms of two seats on the relay (fewer where the file descriptors do not allow them)")
    arguments = parser.parse_args()
    if MISSING_MODULE is not None:
        sys.exit(f"bench/run.py: {MISSING_MODULE}; scripts/bench installs what the bench needs")
    if arguments.runs < 1:
        parser.error("at least one run")
    if not (arguments.build or arguments.windows or arguments.web or arguments.relay):
        parser.error("nothing to measure: give the bench preset's build folder, --windows, --web or --relay")
    if arguments.relay_rooms < 1:
        parser.error("at least one room")
    relay_build = arguments.relay
    if relay_build is None and arguments.build and all(os.access(program, os.X_OK) for program in (
            os.path.join(arguments.build, "relay", "hangman-relay"), os.path.join(arguments.build, "bench", "relay", "relay_load"))):
        relay_build = arguments.build
    close_runs = arguments.runs * CLOSE_BUDGET_RUNS_FACTOR

    if arguments.build:
        game = os.path.join(arguments.build, "window", "hangman")
        floor = os.path.join(arguments.build, "bench", "startup_floor")
        handling = os.path.join(arguments.build, "bench", "bench_handling")

        progress(f"start-up: the game and the floor program in turns on a private Xvfb, {arguments.runs} runs after a warm-up")
        startup = measure_startup({"floor": [floor], "game": [game]}, arguments.runs)
        progress(f"start-up at 192 dpi: the same, with Xft.dpi 192")
        startup_192 = measure_startup({"floor": [floor], "game": [game]}, arguments.runs, dpi=192)
        startup_alone = {}
        for name, path in alone_lists(arguments.build).items():
            progress(f"start-up alone: the game for two and the game alone with {name} ({path}), in turns")
            startup_alone[name] = measure_startup({"game": [game], "alone": [game, "--allein", "--wortliste", path]}, close_runs)
        progress("key to screen: a hit, a miss and the floor's key, from the release (XTEST) until the label is drawn (DAMAGE)")
        key_to_screen = measure_key_to_screen([game], [os.path.join(arguments.build, "bench", "key_floor")],
                                              KEY_TO_SCREEN_ROUNDS)
    if arguments.windows:
        with wine_prefix() as wine:
            progress(f"start-up of the Windows edition under Wine: hangman.exe and a bare Win32 window in turns, "
                     f"{close_runs} runs after a warm-up")
            startup_wine = measure_wine_startup(arguments.windows, close_runs, wine)
            progress("key to screen under Wine: hangman.exe and key_floor_win32, the same rounds as on X11")
            key_to_screen_wine = measure_wine_key_to_screen(arguments.windows, KEY_TO_SCREEN_ROUNDS, wine)
    if arguments.web:
        web = run_web(arguments.web, arguments.runs)
        if relay_build:
            online = run_online(arguments.web, relay_build, ONLINE_ROUNDS)
        else:
            progress("browser on two devices: not measured, no relay build (--relay, or the bench preset's with the relay)")
    if arguments.build:
        progress(f"handling: medians of {arguments.repetitions} repetitions each, on the offscreen platform")
        medians = run_handling(handling, arguments.repetitions)
    if relay_build:
        relay_figures = measure_relay(relay_build, arguments.relay_rooms)

    rows = []
    missed = []

    def row(what, value, reference="", ratio="", budget=None, met=None):
        """A row of the table; `budget` None for a figure that is shown but has no budget."""
        if budget is None:
            rows.append((what, value, reference, ratio, "none", "-"))
            return
        rows.append((what, value, reference, ratio, budget, "yes" if met else "NO"))
        if not met:
            missed.append(f"{what} ({ratio or value}, budget {budget})")

    def key_to_screen_rows(where, figures, floor_name):
        """A hit and a miss against the floor's key: the medians of all their rounds, and their
        ratio."""
        floor_value = statistics.median(figures["floor"])
        for kind, what in (("hit", "a hit, until the pattern is drawn"), ("miss", "a miss, until the tries are drawn")):
            value = statistics.median(figures[kind])
            ratio = value / floor_value
            row(f"key to screen {where}: {what}", f"{value * 1e3:.2f} ms", f"{floor_value * 1e3:.2f} ms, {floor_name}",
                f"{ratio:.3f}", f"<= {BUDGET_KEY_TO_SCREEN_RATIO:.2f} x floor", ratio <= BUDGET_KEY_TO_SCREEN_RATIO)

    labels = ("start-up until mapped", "start-up until drawn", "resident memory when mapped", "resident memory when drawn")
    if arguments.build:
        for index, what in enumerate(labels):
            game_value = statistics.median(figures[index] for figures in startup["game"])
            floor_value = statistics.median(figures[index] for figures in startup["floor"])
            ratio = paired_ratio(startup, index)
            if index < 2:
                shown = (f"{game_value * 1e3:.1f} ms", f"{floor_value * 1e3:.1f} ms")
            else:
                shown = (f"{game_value / 1024:.1f} MiB", f"{floor_value / 1024:.1f} MiB")
            row(what, *shown, f"{ratio:.3f}", f"<= {BUDGET_STARTUP_RATIO:.2f} x floor", ratio <= BUDGET_STARTUP_RATIO)

        # At 200 % the window draws its text with the scalable face; reported beside the floor at
        # the same setting, with no budget of its own.
        for index, what in enumerate(labels[:2]):
            game_value = statistics.median(figures[index] for figures in startup_192["game"])
            floor_value = statistics.median(figures[index] for figures in startup_192["floor"])
            row(f"{what} at 192 dpi", f"{game_value * 1e3:.1f} ms", f"{floor_value * 1e3:.1f} ms",
                f"{paired_ratio(startup_192, index):.3f}")

        # Alone, the first word is sampled while Qt starts and the window is made; the whole list
        # is read only once the window is up.
        for name, figures in startup_alone.items():
            for index, what in enumerate(labels[:2]):
                alone_value = statistics.median(run[index] for run in figures["alone"])
                two_value = statistics.median(run[index] for run in figures["game"])
                ratio = paired_ratio(figures, index, of="alone", against="game")
                row(f"{what}, alone with {name}", f"{alone_value * 1e3:.1f} ms", f"{two_value * 1e3:.1f} ms, for two",
                    f"{ratio:.3f}", f"<= {BUDGET_ALONE_RATIO:.2f} x for two", ratio <= BUDGET_ALONE_RATIO)

        key_to_screen_rows("on X11", key_to_screen, "key_floor")

    if arguments.windows:
        for index, what in enumerate(labels[:2]):
            game_value = statistics.median(figures[index] for figures in startup_wine["game"])
            floor_value = statistics.median(figures[index] for figures in startup_wine["floor"])
            ratio = paired_ratio(startup_wine, index)
            row(f"Windows edition under Wine: {what}", f"{game_value * 1e3:.1f} ms", f"{floor_value * 1e3:.1f} ms",
                f"{ratio:.3f}", f"<= {BUDGET_WINE_STARTUP_RATIO:.2f} x floor", ratio <= BUDGET_WINE_STARTUP_RATIO)
        key_to_screen_rows("under Wine", key_to_screen_wine, "key_floor_win32")
        sizes = [os.path.getsize(path) for path in windows_programs(arguments.windows)]
        row("Windows edition: size of the program", f"{sizes[0] / 1024:.0f} KiB", f"{sizes[1] / 1024:.0f} KiB",
            f"{sizes[0] / sizes[1]:.1f}")

    if arguments.build:
        # Each long row against the bare label showing the pattern the game shows at its end, measured
        # in the same iterations (the medians of the repetitions' floor times and ratios).
        names = (("roundStart", "round start (Enter to painted pattern)"),
                 ("guessHit", "guess, hit (press to painted pattern)"),
                 ("guessMiss", "guess, miss (press to painted tries)"))
        for name, what in names:
            for length in (10, 1_000, 100_000):
                wall, value, floor_value, ratio = medians[(name, length)]
                shown = f"{duration(value)} (wall {duration(wall)})"
                if length == 10:
                    row(f"{what}, {length:,} chars", shown, budget=f"< {BUDGET_SMALL_MS:g} ms", met=value < BUDGET_SMALL_MS)
                elif length == 1_000:
                    row(f"{what}, {length:,} chars", shown)
                else:
                    row(f"{what}, {length:,} chars", shown, f"{duration(floor_value)}, bare label",
                        f"{ratio:.2f}", f"<= {BUDGET_LARGE_RATIO:.2f} x floor", ratio <= BUDGET_LARGE_RATIO)
            growth = medians[(name, 100_000)][1] / medians[(name, 1_000)][1]
            row(f"{what}, growth 1,000 to 100,000 chars", "", "", f"{growth:.0f} x", f"<= {BUDGET_GROWTH:.0f} x",
                growth <= BUDGET_GROWTH)

    if arguments.web:
        # Until the window takes keys, against the same window as one plain document (its style
        # inline, nothing to fetch or run), with the budget; and against the game's own page with
        # nothing to run, which waits for the style sheet and the mask font as the game does. The
        # other moments beside them, without a budget.
        for key, what, budget in (("ready", "takes keys", True), ("running", "runs (Enter and OK work)", False),
                                  ("paint", "first contentful paint", False)):
            game_value = statistics.median(run[key] for run in web["startup"]["game"])
            for floor, named in (("plain", "plain page"), ("floor", "page without its program")):
                floor_value = statistics.median(run[key] for run in web["startup"][floor])
                ratio = statistics.median(one[key] / other[key] for one, other in zip(web["startup"]["game"],
                                                                                      web["startup"][floor]))
                label = f"browser edition: start-up until {'it ' if key != 'paint' else ''}{what}"
                if budget and floor == "plain":
                    row(label, f"{game_value:.1f} ms", f"{floor_value:.1f} ms, {named}", f"{ratio:.3f}",
                        f"<= {BUDGET_WEB_STARTUP_RATIO:.2f} x floor", ratio <= BUDGET_WEB_STARTUP_RATIO)
                else:
                    row(label, f"{game_value:.1f} ms", f"{floor_value:.1f} ms, {named}", f"{ratio:.3f}")
        # The page's own work for each key, against the bare label taking the same text in the
        # same runs; the ratio is the median of the runs' ratios.
        length = f"{web['length']:,} chars"
        for key, what in (("round", "round start (Enter, handled and laid out)"),
                          ("hit", "guess, hit (press and release, handled and laid out)"),
                          ("miss", "guess, miss (press and release, handled and laid out)")):
            game_value = statistics.median(run[key] for run in web["handling"]["game"])
            floor_value = statistics.median(run[key] for run in web["handling"]["floor"])
            ratio = statistics.median(one[key] / other[key] for one, other in zip(web["handling"]["game"],
                                                                                  web["handling"]["floor"]))
            row(f"browser edition: {what}, {length}", duration(game_value), f"{duration(floor_value)}, bare label",
                f"{ratio:.2f}", f"<= {BUDGET_WEB_LARGE_RATIO:.2f} x floor", ratio <= BUDGET_WEB_LARGE_RATIO)
        # Lighthouse: the medians of the game's runs against those of the plain page, in turns.
        for form_factor, timed in (("mobile", True), ("desktop", False)):
            runs = web["lighthouse"][form_factor]
            median = lambda which, key: statistics.median(run[key] for run in runs[which])
            for key, what, budget in (("largestContentfulPaint", "largest contentful paint", BUDGET_LIGHTHOUSE_LCP_RATIO),
                                      ("interactive", "time to interactive", BUDGET_LIGHTHOUSE_TTI_RATIO),
                                      ("totalBlockingTime", "total blocking time", None)):
                game_value, floor_value = median("game", key), median("plain", key)
                ratio = game_value / floor_value if floor_value else float("nan")
                label = f"browser edition: Lighthouse {form_factor}, {what}"
                if timed and budget:
                    row(label, f"{game_value:.0f} ms", f"{floor_value:.0f} ms, plain page", f"{ratio:.2f}",
                        f"<= {budget:.2f} x floor", ratio <= budget)
                else:
                    row(label, f"{game_value:.0f} ms", f"{floor_value:.0f} ms, plain page", f"{ratio:.2f}" if floor_value else "")
            for key, what in (("performance", "Performance"), ("bestPractices", "Best Practices"),
                              ("accessibility", "Accessibility"), ("seo", "SEO")):
                game_value, floor_value = median("game", key), median("plain", key)
                label = f"browser edition: Lighthouse {form_factor}, {what} score"
                if key in ("performance", "bestPractices"):
                    row(label, f"{game_value:.0f}", f"{floor_value:.0f}, plain page", "", f"= {BUDGET_LIGHTHOUSE_SCORE}",
                        game_value >= BUDGET_LIGHTHOUSE_SCORE)
                else:
                    row(label, f"{game_value:.0f}", f"{floor_value:.0f}, plain page")
        site, floor_page = web["sizes"]["site"], web["sizes"]["floor"]
        for coding in ("gzip", "brotli"):
            row(f"browser edition: the site's {len(site)} files sent with {coding}",
                kib(sum(file[coding] for file in site.values())),
                f"{kib(sum(file[coding] for file in floor_page.values()))}, bare page",
                f"{sum(file[coding] for file in site.values()) / sum(file[coding] for file in floor_page.values()):.1f}")
        wasm = next(file for name, file in site.items() if re.fullmatch(r"hangman\.[0-9a-f]{16}\.wasm", name))
        row("browser edition: size of hangman.wasm", f"{kib(wasm['bytes'])} (gzip {kib(wasm['gzip'])}, brotli {kib(wasm['brotli'])})")

    if arguments.web and relay_build:
        # A guess on two devices, the medians of every round's guesses, the game's over the floor's;
        # hits and misses, and the way to the setter's window alone, beside it.
        def online_median(which, key, kind=None):
            return statistics.median(guess[key] for guess in online[which] if kind in (None, guess["kind"]))

        for key, kind, what in (("both", None, "a guess until both windows show it"),
                                ("both", "hit", "a hit until both windows show it"),
                                ("both", "miss", "a miss until both windows show it"),
                                ("setter", None, "a guess until the setter's window shows it")):
            game_value, floor_value = online_median("game", key, kind), online_median("floor", key, kind)
            ratio = game_value / floor_value
            shown = (f"browser edition on two devices: {what}", f"{game_value:.2f} ms", f"{floor_value:.2f} ms, bare WebSocket echo",
                     f"{ratio:.2f}")
            if key == "both" and kind is None:
                row(*shown, f"<= {BUDGET_ONLINE_GUESS_RATIO:.2f} x floor", ratio <= BUDGET_ONLINE_GUESS_RATIO)
            else:
                row(*shown)

    if relay_build:
        relay_rows(row, relay_figures)

    header = ("measurement", "game", "floor", "ratio", "budget", "met")
    widths = [max(len(str(line[column])) for line in rows + [header]) for column in range(len(header))]
    print(f"Start-up: medians of {arguments.runs} alternating runs each after a warm-up ("
          f"{close_runs} for the budgets of 1.05), the order reversed from run to run, "
          f"the ratio the median of the runs' ratios; handling: medians of {arguments.repetitions} repetitions, CPU time "
          "(wall time beside it), each long word's floor measured in the same iterations."
          + (f" Browser edition: Chromium {web['browser']}, medians of {len(web['startup']['game'])} pairs and of "
             f"{len(web['handling']['game'])} runs in turns, the ratios the medians of the pairs' and runs' ratios."
             if arguments.web else "")
          + (f" Browser on two devices: medians of {len(online['game'])} guesses each, the game's rounds and the floor's in turns."
             if arguments.web and relay_build else "")
          + (f" Relay: {relay_figures['rooms']:,} rooms, the medians of {len(RELAY_TURNS) // 2} turns each of the relay and the "
             "bare forwarder; the ceilings and NATS once each." if relay_build else ""))
    for line in [header, tuple("-" * width for width in widths)] + rows:
        print("| " + " | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)) + " |")
    if missed:
        print("Budgets not met: " + "; ".join(missed) + ".")
        return 1
    print("Every budget was met.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
