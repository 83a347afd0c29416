#!/usr/bin/python3
"""Two relay processes over one NATS server (JetStream), the two seats of a room on different
relays as a load balancer without sticky sessions would place them: messages, presence, the
third seat and an unknown room refused, a seat moving to the other relay, a room expiring, a
relay stopped and one killed in the middle of a room, and a NATS that is not there.

    test_nats.py NAME      runs one test
    test_nats.py --list    names them, one a line

Each test starts its own `nats-server -js` on a free port of 127.0.0.1 with a store of its own.
"""

import contextlib
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relayprocess import (DEADLINE, RELAY, Closed, Failure, Relay, check, random_id, seated,  # noqa: E402
                          run_named, serves_another_room, temporary_site, test_table)

NATS_SERVER = shutil.which("nats-server") or "/usr/sbin/nats-server"
BEAT = "0.5"  # seconds: a killed relay's seats count as gone after three missed beats
TESTS, test = test_table()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


@contextlib.contextmanager
def nats_server():
    """nats-server with JetStream on 127.0.0.1, its store in a folder of its own; its URL."""
    with tempfile.TemporaryDirectory(prefix="hangman-nats-") as store:
        port = free_port()
        server = subprocess.Popen([NATS_SERVER, "-js", "-sd", store, "-a", "127.0.0.1", "-p", str(port)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + DEADLINE
            while True:
                check(server.poll() is None, f"nats-server ended with {server.returncode}")
                with socket.socket() as probe:
                    if probe.connect_ex(("127.0.0.1", port)) == 0:
                        break
                check(time.monotonic() < deadline, "nats-server took no connection in time")
                time.sleep(0.05)
            yield f"nats://127.0.0.1:{port}"
        finally:
            server.terminate()
            try:
                server.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


@contextlib.contextmanager
def two_relays(*options, beat=BEAT):
    with temporary_site() as folder, nats_server() as url:
        common = ["--nats", url, "--nats-beat-seconds", beat, *options]
        with Relay(folder, *common) as first, Relay(folder, *common) as second:
            yield first, second


def split_room(first, second, what="a room across two relays"):
    """The opener on the first relay, the joiner on the second, each having heard of the other."""
    room, opener_seat, joiner_seat = random_id(), random_id(), random_id()
    opener = seated(first, "open", room, opener_seat, 0, f"{what}: the opener")
    joiner = seated(second, "join", room, joiner_seat, 1, f"{what}: the joiner")
    opener.expect("1 peer 1", f"{what}: the opener hears the joiner")
    return opener, joiner, room, opener_seat, joiner_seat


def exchange(a, b, what):
    sent = [f"1 T 3 Versuche: {n}" for n in range(50)] + ["1 T 2 " + "Straße " * 16000]
    for message in sent:
        a.send(message)
    for message in sent:
        b.expect(message, f"{what}, one way")
    b.send("1 U ä")
    a.expect("1 U ä", f"{what}, the other way")


@test
def test_rooms():
    with two_relays() as (first, second):
        opener, joiner, room, opener_seat, joiner_seat = split_room(first, second)
        exchange(opener, joiner, "across the relays")
        # The third device, on either relay, is refused and told nothing; nobody else hears of it.
        for relay in (first, second):
            third = relay.client()
            third.send(f"1 join {room} {random_id()}")
            check(third.expect_close(4403, "a third device") == [], "the third device was told something")
        unknown = second.client()
        unknown.send(f"1 join {random_id()} {random_id()}")
        unknown.expect_close(4404, "join of a room nobody opened")
        taken = second.client()
        taken.send(f"1 open {room} {random_id()}")
        taken.expect_close(4409, "open of a room opened on the other relay")
        # The joiner goes and comes back on the first relay.
        joiner.close()
        opener.expect("1 peer 0", "the opener, once the joiner has gone")
        back = seated(first, "join", room, joiner_seat, 1, "the joiner, back on the opener's relay")
        opener.expect("1 peer 1", "the opener, once the joiner is back")
        exchange(back, opener, "on one relay")
        for relay in (first, second):
            serves_another_room(relay, "a room across the relays")


@test
def test_seat_moves():
    with two_relays() as (first, second):
        opener, joiner, room, opener_seat, joiner_seat = split_room(first, second)
        # The joiner's device reloads and the load balancer sends it to the other relay, while its
        # old connection is still open.
        moved = seated(first, "join", room, joiner_seat, 1, "the joiner on the other relay")
        joiner.expect_close(4410, "the joiner's old connection, on the second relay")
        opener.expect("1 peer 1", "the opener, told of the joiner's new connection")
        exchange(opener, moved, "after the move")
        # The opener too, the other way.
        opener_moved = seated(second, "join", room, opener_seat, 1, "the opener on the second relay")
        opener.expect_close(4410, "the opener's old connection, on the first relay")
        moved.expect("1 peer 1", "the joiner, told of the opener's new connection")
        exchange(moved, opener_moved, "after both moved")


@test
def test_relay_killed():
    with two_relays() as (first, second):
        opener, joiner, room, opener_seat, joiner_seat = split_room(first, second)
        exchange(opener, joiner, "before the kill")
        second.stop(signal.SIGKILL)
        # Its beats stop: the opener hears the joiner gone, though nobody said so.
        opener.expect("1 peer 0", "the opener, once the joiner's relay died")
        # The joiner's device reconnects, and the load balancer sends it to the relay that lives.
        back = seated(first, "join", room, joiner_seat, 1, "the joiner, reconnected to the other relay")
        opener.expect("1 peer 1", "the opener, once the joiner is back")
        exchange(back, opener, "after the kill")
        serves_another_room(first, "a relay killed")


@test
def test_relay_stopped():
    # Beats so far apart that only the stopped relay's own word can tell the opener in time.
    with two_relays(beat="60") as (first, second):
        opener, joiner, *_ = split_room(first, second)
        second.process.send_signal(signal.SIGTERM)
        joiner.expect_close(1001, "the joiner, as its relay stops")
        check(second.stop() == 0, "the stopped relay's status")
        # A stop says so: the other relay hears it at once, with no beats missed.
        opener.expect("1 peer 0", "the opener, once the joiner's relay stopped")
        serves_another_room(first, "a relay stopped")


@test
def test_room_expiry():
    with two_relays("--room-expiry", "2") as (first, second):
        opener, joiner, room, *_ = split_room(first, second)
        # While a seat is connected the room is kept, however long (its relay writes it anew).
        joiner.close()
        opener.expect("1 peer 0", "the opener, once the joiner has gone")
        time.sleep(3)
        stranger = second.client()
        stranger.send(f"1 join {room} {random_id()}")
        stranger.expect_close(4403, "a stranger, while the opener is still there")
        opener.close()
        # Nobody connected: the room ages out of the bucket. A stranger's join writes nothing, so
        # asking does not keep it.
        deadline = time.monotonic() + DEADLINE
        while True:
            stranger = second.client()
            stranger.send(f"1 join {room} {random_id()}")
            try:
                stranger.receive()
                raise Failure("a stranger was let into a full room")
            except Closed as closed:
                if closed.code == 4404:
                    break
                check(closed.code == 4403, f"a stranger's join: {closed.code}")
            check(time.monotonic() < deadline, "the room did not expire")
            time.sleep(0.25)


@test
def test_unreachable():
    with temporary_site() as folder:
        run = subprocess.run([RELAY, "--nats", f"nats://127.0.0.1:{free_port()}", folder], capture_output=True, text=True,
                             timeout=60)
        check(run.returncode == 1 and "NATS" in run.stderr, f"without NATS: {run.returncode}, {run.stderr.strip()!r}")
        check(run.stdout == "", f"without NATS it printed {run.stdout!r}")


if __name__ == "__main__":
    sys.exit(run_named(TESTS))
