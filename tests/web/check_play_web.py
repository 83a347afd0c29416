#!/usr/bin/python3
"""Checks `scripts/play --web` as a player uses it, on a fresh copy of the project, so that what
it serves is what it builds itself: it builds the browser edition, prints the address and the
folder it serves, each on a line of its own, serves the page, its .wasm, its service worker and
every other file of the release zip on 127.0.0.1 alone, the page is kept for playing offline and
plays a round reloaded with no network (tests/web/offline.mjs in Chromium, at that address), and
it stops cleanly on Ctrl+C.

    check_play_web.py PROJECT_ROOT
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", flush=True)


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as response:
        return response.status, response.headers.get("Content-Type", ""), response.read()


def fresh_copy(source, into):
    """The project as a fresh clone has it: the committed files, with this checkout's changes on
    top; without git, the tree without its build folders."""
    git = ["git", "-C", source]
    if subprocess.run(git + ["rev-parse", "--is-inside-work-tree"], capture_output=True).returncode != 0:
        shutil.copytree(source, into, ignore=shutil.ignore_patterns("build", "build-*", "node_modules"))
        return
    subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", source, into], check=True)
    head = subprocess.run(git + ["rev-parse", "HEAD"], capture_output=True, text=True, check=True).stdout.strip()
    subprocess.run(["git", "-C", into, "checkout", "--quiet", "--detach", head], check=True)
    changes = subprocess.run(git + ["diff", "HEAD", "--binary"], capture_output=True, check=True).stdout
    if changes:
        subprocess.run(["git", "-C", into, "apply", "--whitespace=nowarn"], input=changes, check=True)
    untracked = subprocess.run(git + ["ls-files", "--others", "--exclude-standard", "-z"], capture_output=True,
                               check=True).stdout.split(b"\0")
    for name in filter(None, (path.decode() for path in untracked)):
        if name.startswith("tests/web/node_modules/"):
            continue
        os.makedirs(os.path.dirname(os.path.join(into, name)), exist_ok=True)
        shutil.copy2(os.path.join(source, name), os.path.join(into, name))


def main():
    with tempfile.TemporaryDirectory(prefix="hangman-play-web-") as work:
        root = os.path.join(work, "project")
        fresh_copy(os.path.abspath(sys.argv[1]), root)
        return check(root)


def check(root):
    play = subprocess.Popen([os.path.join(root, "scripts", "play"), "--web"], cwd=root, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True, start_new_session=True)
    lines = []
    address = folder = None
    deadline = time.monotonic() + 240
    while time.monotonic() < deadline:
        line = play.stdout.readline()
        if not line:
            break
        lines.append(line.rstrip("\n"))
        if address is not None:
            folder = lines[-1]
            break
        if re.fullmatch(r"http://127\.0\.0\.1:\d+/", lines[-1]):
            address = lines[-1]
    if address is None or folder is None:
        fail("no address line and folder line: " + " | ".join(lines[-5:]))
        os.killpg(play.pid, signal.SIGKILL)
        return 1
    expected_folder = os.path.join(root, "build-web", "web", "site")
    if folder != expected_folder:
        fail(f"the folder line is {folder!r}, expected {expected_folder!r}")

    status, kind, body = fetch(address)
    if status != 200 or not kind.startswith("text/html") or b"<title>Hangman</title>" not in body:
        fail(f"the page: {status} {kind}")
    # The program's WebAssembly, under the name the page gives it.
    named = re.search(rb'"(hangman\.[0-9a-f]{16}\.wasm)"', body)
    status, kind, body = fetch(address + (named.group(1).decode() if named else "hangman.wasm"))
    if status != 200 or kind != "application/wasm" or not body.startswith(b"\0asm"):
        fail(f"the .wasm: {status} {kind}, {body[:4]!r}")
    # The page registers it; without it no browser keeps the game for playing offline.
    try:
        status, kind, body = fetch(address + "serviceworker.js")
        if status != 200 or "javascript" not in kind or b"hangman" not in body:
            fail(f"the service worker: {status} {kind}")
    except urllib.error.HTTPError as error:
        fail(f"the service worker: {error.code}")
    # Every file of the release zip (what the build lists for it), as the folder holds it; the
    # precompressed ones are sent in the place of theirs, and are no address of their own.
    listed = os.path.join(root, "build-web", "web", "release-files.txt")
    with open(listed, encoding="utf-8") as names:
        released = [name.strip() for name in names if name.strip() and not name.strip().endswith((".gz", ".br"))]
    if len(released) < 10:
        fail(f"the release lists {len(released)} files")
    for name in released:
        try:
            status, _, body = fetch(address + name)
            with open(os.path.join(folder, name), "rb") as file:
                if status != 200 or body != file.read():
                    fail(f"{name}: {status}, not the folder's bytes")
        except urllib.error.HTTPError as error:
            fail(f"{name}: {error.code}")
    # Kept for playing offline, and a round played after a reload with no network.
    offline = subprocess.run(["node", os.path.join(os.path.dirname(os.path.abspath(__file__)), "offline.mjs"),
                              "--address", address, "offline"], capture_output=True, text=True, timeout=120)
    if offline.returncode != 0:
        fail(f"offline play at {address}: {(offline.stdout + offline.stderr).strip()[-500:]}")

    # Served on loopback only: no other address of this machine answers on the port.
    port = int(address.rsplit(":", 1)[1].rstrip("/"))
    others = [other for other in subprocess.run(["hostname", "-I"], capture_output=True, text=True).stdout.split()
              if ":" not in other]
    if not others:
        print("note: this machine has no other IPv4 address to try the port on", flush=True)
    for other in others:
        with socket.socket() as probe:
            probe.settimeout(2)
            if probe.connect_ex((other, port)) == 0:
                fail(f"the game is served on {other}:{port} too")

    os.killpg(play.pid, signal.SIGINT)
    try:
        status = play.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("scripts/play --web did not end on Ctrl+C")
        os.killpg(play.pid, signal.SIGKILL)
        return 1
    rest = play.stdout.read()
    if status != 0:
        fail(f"it ended with status {status} on Ctrl+C: {rest[-300:]!r}")
    if "Traceback" in rest:
        fail(f"it printed a traceback on Ctrl+C: {rest[-300:]!r}")
    with socket.socket() as probe:
        if probe.connect_ex(("127.0.0.1", port)) == 0:
            fail("the port still answers after Ctrl+C")

    # Arguments after -- are the desktop game's; the browser edition takes none.
    wrong = subprocess.run([os.path.join(root, "scripts", "play"), "--web", "--", "--allein"], cwd=root,
                           capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if wrong.returncode != 2 or "takes no arguments" not in wrong.stderr:
        fail(f"--web with arguments after --: status {wrong.returncode}, {wrong.stderr.strip()!r}")

    print("scripts/play --web: " + ("passed" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
