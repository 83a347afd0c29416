#!/usr/bin/python3
"""Checks `scripts/play --web` as a player uses it: it builds the browser edition, prints the
address and the folder it serves, each on a line of its own, serves the page and its .wasm on
127.0.0.1 alone, and stops cleanly on Ctrl+C.

    check_play_web.py PROJECT_ROOT
"""

import os
import re
import signal
import socket
import subprocess
import sys
import time
import urllib.request

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", flush=True)


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as response:
        return response.status, response.headers.get("Content-Type", ""), response.read()


def main():
    root = os.path.abspath(sys.argv[1])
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
    status, kind, body = fetch(address + "hangman.wasm")
    if status != 200 or kind != "application/wasm" or not body.startswith(b"\0asm"):
        fail(f"the .wasm: {status} {kind}, {body[:4]!r}")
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
