#!/usr/bin/python3
"""Runs the start-up comparison and the handling benchmarks and prints one table.

Start-up: the game and the floor program (one window with one label) are started in turns on a
private Xvfb. The time runs from just before the process is started until the X server reports
that its window has been mapped (a MapNotify on the root window: with no window manager, and
the root always viewable, a mapped top-level is viewable at once) and, later, until the program
has first drawn into it (a DAMAGE extension report on that window). The resident memory is read
from /proc/PID/status at each of those two moments. Both programs are watched through the same
X events, so neither is favoured by a polling interval, and nothing in either program is
changed for the measurement.
"""

import argparse
import json
import os
import select
import signal
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "playtest"))
import desk  # noqa: E402  the tests' desks: the same Xvfb as the play-tests'

import Xlib.error
from Xlib import X, display as xdisplay
from Xlib.ext import damage

PATIENCE_SECONDS = 20.0
BUDGET_STARTUP_RATIO = 1.10
BUDGET_LARGE_MS = 100.0  # round start and one guess on 100,000 characters
BUDGET_SMALL_MS = 1.0  # ... on 10 characters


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
        # A short-lived window of the program may be gone before its report is asked for.
        self.display.set_error_handler(self._error)
        if not self.display.has_extension("DAMAGE"):
            sys.exit("the X server has no DAMAGE extension")
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    @staticmethod
    def _error(error, request):
        if not isinstance(error, (Xlib.error.BadDrawable, Xlib.error.BadWindow)):
            print(f"X error: {error}", file=sys.stderr)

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
            program.send_signal(signal.SIGTERM)
            try:
                program.wait(timeout=PATIENCE_SECONDS)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
            self.display.sync()
            while self.display.pending_events():
                self.display.next_event()


def measure_startup(game, floor, runs, dpi=None):
    """Alternating runs on a private Xvfb without a window manager; with `dpi`, Xft.dpi set first,
    as a desktop at 150 % or 200 % does."""
    workdir = tempfile.mkdtemp(prefix="hangman-bench-")
    screen = desk.XDesk(workdir, dpi=dpi, window_manager=False)
    try:
        screen.start()
        environment = screen.game_env
        watcher = Watcher(environment["DISPLAY"])
        results = {"floor": [], "game": []}
        for run in range(runs + 1):  # the first pair warms the caches and is left out
            for label, command in (("floor", [floor]), ("game", [game])):
                figures = watcher.measure(command, environment)
                if run > 0:
                    results[label].append(figures)
        watcher.display.close()
        return results
    finally:
        screen.end()
        shutil.rmtree(workdir, ignore_errors=True)


def run_handling(program, repetitions):
    output = subprocess.run(
        [program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
         "--benchmark_report_aggregates_only=true"],
        env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), check=True, capture_output=True, text=True).stdout
    medians = {}
    for entry in json.loads(output)["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        if entry.get("error_occurred"):
            sys.exit(f"{entry['run_name']}: {entry.get('error_message')}")
        factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        name, length = entry["run_name"].split("/")[:2]
        medians[(name, int(length))] = (entry["real_time"] * factor, entry["cpu_time"] * factor)
    return medians


def duration(milliseconds):
    return f"{milliseconds * 1e3:.0f} us" if milliseconds < 1 else f"{milliseconds:.1f} ms"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the build folder of the bench preset")
    parser.add_argument("--runs", type=int, default=15, help="start-up runs of each program, after one warm-up")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions of each handling benchmark")
    arguments = parser.parse_args()
    if arguments.runs < 1:
        parser.error("at least one run")

    game = os.path.join(arguments.build, "window", "hangman")
    floor = os.path.join(arguments.build, "bench", "startup_floor")
    handling = os.path.join(arguments.build, "bench", "bench_handling")

    startup = measure_startup(game, floor, arguments.runs)
    startup_192 = measure_startup(game, floor, arguments.runs, dpi=192)
    medians = run_handling(handling, arguments.repetitions)

    rows = []
    failed = False

    def row(what, value, reference, ratio, budget, met):
        nonlocal failed
        failed |= not met
        rows.append((what, value, reference, ratio, budget, "yes" if met else "NO"))

    labels = ("start-up until mapped", "start-up until drawn", "resident memory when mapped", "resident memory when drawn")
    for index, what in enumerate(labels):
        game_value = statistics.median(figures[index] for figures in startup["game"])
        floor_value = statistics.median(figures[index] for figures in startup["floor"])
        ratio = game_value / floor_value
        if index < 2:
            shown = (f"{game_value * 1e3:.1f} ms", f"{floor_value * 1e3:.1f} ms")
        else:
            shown = (f"{game_value / 1024:.1f} MiB", f"{floor_value / 1024:.1f} MiB")
        row(what, *shown, f"{ratio:.3f}", f"<= {BUDGET_STARTUP_RATIO:.2f} x floor", ratio <= BUDGET_STARTUP_RATIO)

    # At 200 % the window draws its text with the scalable face; reported beside the floor at
    # the same setting.
    for index, what in enumerate(labels[:2]):
        game_value = statistics.median(figures[index] for figures in startup_192["game"])
        floor_value = statistics.median(figures[index] for figures in startup_192["floor"])
        row(f"{what} at 192 dpi", f"{game_value * 1e3:.1f} ms", f"{floor_value * 1e3:.1f} ms",
            f"{game_value / floor_value:.3f}", "", True)

    names = (("roundStart", "round start (Enter to painted pattern)"),
             ("guessHit", "guess, hit (press to painted pattern)"),
             ("guessMiss", "guess, miss (press to painted tries)"))
    for name, what in names:
        for length in (10, 1_000, 100_000):
            value, processor = medians[(name, length)]
            budget = BUDGET_SMALL_MS if length == 10 else BUDGET_LARGE_MS if length == 100_000 else None
            growth = f"{value / medians[(name, 1_000)][0]:.0f} x 1,000 chars" if length == 100_000 else ""
            row(f"{what}, {length:,} chars", f"{duration(value)} (cpu {duration(processor)})",
                "", growth, f"< {budget:g} ms" if budget else "", budget is None or value < budget)

    header = ("measurement", "game", "floor", "ratio", "budget", "met")
    widths = [max(len(str(line[column])) for line in rows + [header]) for column in range(len(header))]
    print(f"Start-up: medians of {arguments.runs} alternating runs each after a warm-up; "
          f"handling: medians of {arguments.repetitions} repetitions.")
    for line in [header, tuple("-" * width for width in widths)] + rows:
        print("| " + " | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)) + " |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
