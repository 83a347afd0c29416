#!/usr/bin/python3
"""The relay process itself over real sockets on 127.0.0.1: two devices' clients in a room, their
messages verbatim, who is there, every bad input closed with its code, and after each the relay
still serving another room; a seat coming back, a room expiring, the most rooms, a dead peer
found by its pings, the stop on SIGTERM, and the command line.

    test_relay.py NAME      runs one test
    test_relay.py --list    names them, one a line

The relay is HANGMAN_RELAY, else build/relay/hangman-relay.
"""

import asyncio
import http.client
import os
import select
import signal
import socket
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from relayprocess import (RELAY, Failure, Relay, check, random_id, room_of_two, seated,  # noqa: E402
                          run_named, serves_another_room, temporary_site, test_table, wait_until)

MAX_BYTES = 128 * 1024  # hangman::wire::kMaxBytes
TESTS, test = test_table()


def text_of(size):
    """A label's text message ("1 T 2 ...") of exactly this many bytes, with German letters."""
    head = "1 T 2 "
    body = ("Galgenmännchen " * (size // 8))
    encoded = (head + body).encode()[:size]
    while True:
        try:
            return encoded.decode()
        except UnicodeDecodeError:
            encoded = encoded[:-1] + b"x"


@test
def test_exchange():
    with temporary_site() as folder, Relay(folder) as relay:
        a, b, room, first, second = room_of_two(relay)
        # Each way, verbatim and in order: the window's changes one way, the guess keys the other.
        sent = ["1 T 2 _ _ _ _", "1 V 1 1", "1 M 10 20", "1 L -5 100000", "1 X Verloren! Das richtige wort war: Straße",
                "1 S", "1 C", text_of(MAX_BYTES)] + [f"1 T 3 Versuche: {n}" for n in range(150)]
        for message in sent:
            a.send(message)
        for index, message in enumerate(sent):
            b.expect(message, f"message {index} from the opener")
        for message in ["1 D 65", "1 U a", "1 U ß"]:
            b.send(message)
            a.expect(message, "the joiner's key")
        # The joiner goes: the opener hears it, and what it says now is dropped.
        b.close()
        a.expect("1 peer 0", "the opener, once the joiner has gone")
        a.send("1 T 2 lost")
        # The joiner comes back with its seat; both hear that it is there.
        back = seated(relay, "join", room, second, 1, "the joiner come back")
        a.expect("1 peer 1", "the opener, once the joiner is back")
        a.send("1 T 2 again")
        back.expect("1 T 2 again", "the first message after coming back (the dropped one never comes)")
        # The opener may come back too, by join with its own seat.
        a.close()
        back.expect("1 peer 0", "the joiner, once the opener has gone")
        again = seated(relay, "join", room, first, 1, "the opener come back")
        back.expect("1 peer 1", "the joiner, once the opener is back")
        again.send("1 D 13")
        back.expect("1 D 13", "the opener's message after coming back")
        # A seated client's ping is answered to it alone, and goes no further.
        again.send("1 ping")
        again.expect("1 pong", "the answer to the opener's ping")
        again.send("1 D 65")
        back.expect("1 D 65", "the opener's key after its ping (the ping never reaches the joiner)")


@test
def test_library_client():
    """A standard client (python3-websockets) from a page of the relay's own origin."""
    import websockets

    async def play(port):
        room, first, second = random_id(), random_id(), random_id()
        origin = f"http://127.0.0.1:{port}"
        uri = f"ws://127.0.0.1:{port}/relay"
        async with websockets.connect(uri, origin=origin, max_size=None) as a, \
                websockets.connect(uri, origin=origin, max_size=None) as b:
            await a.send(f"1 open {room} {first}")
            check(await asyncio.wait_for(a.recv(), 10) == "1 peer 0", "the opener's presence")
            await b.send(f"1 join {room} {second}")
            check(await asyncio.wait_for(b.recv(), 10) == "1 peer 1", "the joiner's presence")
            check(await asyncio.wait_for(a.recv(), 10) == "1 peer 1", "the opener hears the joiner")
            await a.send(text_of(MAX_BYTES))
            check(await asyncio.wait_for(b.recv(), 10) == text_of(MAX_BYTES), "the longest message")
            await b.send("1 join " + room + " " + second)
            try:
                await asyncio.wait_for(b.recv(), 10)
                raise Failure("a second claim was taken")
            except websockets.ConnectionClosed as closed:
                check(closed.rcvd is not None and closed.rcvd.code == 4400, f"a second claim: {closed}")

    with temporary_site() as folder, Relay(folder) as relay:
        asyncio.run(play(relay.port))
        serves_another_room(relay, "a standard client")


@test
def test_handshake():
    with temporary_site() as folder, Relay(folder) as relay:
        own = f"http://127.0.0.1:{relay.port}"
        table = [  # (target, Origin, status)
            ("/relay", None, 101),
            ("/relay", own, 101),
            ("/relay", f"http://127.0.0.1:{relay.port + 1}", 403),
            ("/relay", "http://localhost:" + str(relay.port), 403),
            ("/relay", "null", 403),
            ("/", None, 404),
            ("/relay/", None, 404),
            ("/relay?x=1", None, 404),
            ("/index.html", own, 404),
        ]
        for target, origin, status in table:
            client = relay.client(target=target, origin=origin)
            check(client.status == status, f"upgrade at {target} from {origin}: {client.status}, expected {status}")
            client.close()
        serves_another_room(relay, "refused upgrades")


@test
def test_too_big():
    with temporary_site() as folder, Relay(folder) as relay:
        # The longest goes through (test_exchange); one byte more closes, before a claim or after.
        client = relay.client()
        client.send(text_of(MAX_BYTES + 1))
        client.expect_close(1009, "an over-long first message")
        a, b, *_ = room_of_two(relay)
        a.send(text_of(MAX_BYTES + 1))
        a.expect_close(1009, "an over-long message")
        b.expect("1 peer 0", "the other seat, once the over-long one was closed")
        serves_another_room(relay, "an over-long message")


@test
def test_malformed():
    with temporary_site() as folder, Relay(folder) as relay:
        room, seat = random_id(), random_id()
        firsts = [  # first messages that claim nothing
            "hello", "", f"1 open {room}", f"1 open {room} {seat} ", f"1 open {room.upper()} {seat}",
            f"1 join {room[:-1]} {seat}", f"1 open {room}  {seat}", "1 T 2 _ _ _", f"1 peer 1",
        ]
        for first in firsts:
            client = relay.client()
            client.send(first)
            client.expect_close(4400, f"the first message {first!r}")
        client = relay.client()
        client.send_frame(0x2, f"1 open {room} {seat}".encode())
        client.expect_close(4400, "a binary first message")
        # Later: anything the wire format does not read, a claim again, a binary frame.
        laters = [
            (0x1, b"1 T 4 geheim"),  # the secret-word box's text is no message
            (0x1, b"1 T 2"), (0x1, b"1 C "), (0x1, b"2 C"), (0x1, b"1 L 1 100001"), (0x1, b"1 D 65536"),
            (0x1, f"1 open {random_id()} {random_id()}".encode()), (0x1, f"1 join {room} {seat}".encode()),
            (0x2, b"1 C"),
        ]
        for opcode, payload in laters:
            a, b, *_ = room_of_two(relay)
            a.send_frame(opcode, payload)
            got = a.expect_close(4400, f"the later message {payload!r} (opcode {opcode})")
            check(got == [], f"before closing for {payload!r}: {got}")
            b.expect("1 peer 0", f"the other seat, once {payload!r} was closed")
            b.close()
        # A text frame that is no UTF-8 breaks the WebSocket protocol itself: Beast closes it
        # with 1007, as RFC 6455 asks.
        a, b, *_ = room_of_two(relay)
        a.send(b"1 U \xc3")
        a.expect_close(1007, "a text frame that is no UTF-8", reason=False)
        b.expect("1 peer 0", "the other seat, once the frame that is no UTF-8 was closed")
        serves_another_room(relay, "malformed messages")


@test
def test_unknown_room():
    with temporary_site() as folder, Relay(folder) as relay:
        client = relay.client()
        client.send(f"1 join {random_id()} {random_id()}")
        client.expect_close(4404, "join of a room nobody opened")
        serves_another_room(relay, "an unknown room")


@test
def test_room_exists():
    with temporary_site() as folder, Relay(folder) as relay:
        a, b, room, first, second = room_of_two(relay)
        for seat, what in [(random_id(), "another device"), (first, "the opener's own seat")]:
            client = relay.client()
            client.send(f"1 open {room} {seat}")
            client.expect_close(4409, f"open of an open room by {what}")
        a.send("1 S")
        b.expect("1 S", "the room, after the refused opens")
        serves_another_room(relay, "an existing room")


@test
def test_third_seat():
    with temporary_site() as folder, Relay(folder) as relay:
        a, b, room, *_ = room_of_two(relay)
        third = relay.client()
        third.send(f"1 join {room} {random_id()}")
        got = third.expect_close(4403, "a third device")
        check(got == [], f"the third device was told {got}")
        # The room goes on as it was, with nothing of the third heard there.
        a.send("1 T 2 _ A _")
        b.expect("1 T 2 _ A _", "the room after a third device")
        b.send("1 D 66")
        a.expect("1 D 66", "the room's other way after a third device")
        serves_another_room(relay, "a third seat")


@test
def test_flood():
    with temporary_site() as folder, Relay(folder) as relay:
        a, b, *_ = room_of_two(relay)
        # A burst of 200 is taken; a burst beyond it is not.
        for n in range(400):
            try:
                a.send(f"1 D {n}")
            except OSError:
                break
        a.expect_close(4429, "a flood of messages")
        received = []
        while True:
            message = b.receive()
            if message == "1 peer 0":
                break
            received.append(message)
        check(200 <= len(received) < 400 and received == [f"1 D {n}" for n in range(len(received))],
              f"the other seat got {len(received)} of the flood, in order: {received[:3]}...")
        serves_another_room(relay, "a flood")


@test
def test_slow_reader():
    with temporary_site() as folder, Relay(folder) as relay:
        room, first, second = random_id(), random_id(), random_id()
        # The slow one offers a small window and then never reads, as a stalled phone.
        slow = relay.client(receive_buffer=4096)
        slow.send(f"1 open {room} {first}")
        slow.expect("1 peer 0", "the slow reader, before it stalls")
        fast = seated(relay, "join", room, second, 1, "the fast one")
        big = text_of(MAX_BYTES)
        for _ in range(150):  # under the burst; 19 MB, far beyond the sockets' buffers
            fast.send(big)
            if select.select([fast.socket], [], [], 0)[0]:
                break
        # The relay let go of the slow one without holding the fast one back.
        fast.expect("1 peer 0", "the fast one, while the slow one does not read")
        fast.send("1 C")
        # Now the slow one reads: what was on its way, then the close.
        got = slow.expect_close(4507, "a reader too slow")
        check(got[:1] == ["1 peer 1"] and all(message == big for message in got[1:]) and len(got) < 150,
              f"the slow reader got {len(got)} messages: {[message[:10] for message in got[:3]]}")
        serves_another_room(relay, "a slow reader")


@test
def test_too_late():
    with temporary_site() as folder, Relay(folder, "--first-message-seconds", "0.5") as relay:
        silent = relay.client()
        silent.expect_close(4408, "a client that claims no seat")
        # In time, it is taken.
        serves_another_room(relay, "a late client")


@test
def test_seat_comes_back():
    with temporary_site() as folder, Relay(folder) as relay:
        a, b, room, first, second = room_of_two(relay)
        # The joiner's device reloads: a new connection with its seat while the old one is open.
        b2 = seated(relay, "join", room, second, 1, "the joiner's new connection")
        b.expect_close(4410, "the joiner's old connection")
        a.expect("1 peer 1", "the opener, told of the joiner's new connection")
        a.send("1 T 2 _ N _")
        b2.expect("1 T 2 _ N _", "the joiner's new connection")
        # The old one's going did not count as the seat's going: the next the opener hears is
        # the new connection's message, not "1 peer 0".
        b2.send("1 D 78")
        a.expect("1 D 78", "the opener, after the old connection closed")
        # The opener's device too.
        a2 = seated(relay, "join", room, first, 1, "the opener's new connection")
        a.expect_close(4410, "the opener's old connection")
        b2.expect("1 peer 1", "the joiner, told of the opener's new connection")
        b2.send("1 U n")
        a2.expect("1 U n", "the opener's new connection")
        serves_another_room(relay, "seats coming back")


@test
def test_room_expiry():
    with temporary_site() as folder, Relay(folder, "--room-expiry", "1") as relay:
        a, b, room, first, second = room_of_two(relay)
        a.close()
        b.expect("1 peer 0", "the joiner, once the opener has gone")
        b.close()
        # Nobody is connected: after the expiry the room is gone, for either seat.
        time.sleep(2.5)
        for seat in (first, second):
            client = relay.client()
            client.send(f"1 join {room} {seat}")
            client.expect_close(4404, "join of an expired room")
        # A room with one seat connected is kept however long.
        a, b, room, first, second = room_of_two(relay)
        b.close()
        a.expect("1 peer 0", "the opener, once the joiner has gone")
        time.sleep(2.5)
        seated(relay, "join", room, second, 1, "the joiner, back after the expiry")
        a.expect("1 peer 1", "the opener, once the joiner is back")
        serves_another_room(relay, "rooms expiring")


@test
def test_too_many_rooms():
    with temporary_site() as folder, Relay(folder, "--max-rooms", "1") as relay:
        a = seated(relay, "open", random_id(), random_id(), 0, "the only room")
        client = relay.client()
        client.send(f"1 open {random_id()} {random_id()}")
        client.expect_close(4503, "a room beyond the most")
        a.close()


@test
def test_dead_peer():
    """A phone that goes away without a word is found by its pings; the other seat hears it."""
    with temporary_site() as folder, Relay(folder, "--idle-seconds", "1") as relay:
        room, first, second = random_id(), random_id(), random_id()
        alive = seated(relay, "open", room, first, 0, "the live one")
        dead = relay.client(answer_pings=False)
        dead.send(f"1 join {room} {second}")
        alive.expect("1 peer 1", "the live one, as the other joins")
        # The dead one reads nothing more and answers no ping; the live one answers its own.
        alive.expect("1 peer 0", "the live one, once the other's pings went unanswered")
        # The phone comes back with its seat, as after a reload.
        seated(relay, "join", room, second, 1, "the other, come back")
        alive.expect("1 peer 1", "the live one, once the other is back")
        serves_another_room(relay, "a dead peer")


@test
def test_stop():
    with temporary_site() as folder:
        relay = Relay(folder)
        with relay:
            a, b, *_ = room_of_two(relay)
            waiting = relay.client()
            idle = socket.create_connection(("127.0.0.1", relay.port), timeout=5)  # an idle HTTP connection
            relay.process.send_signal(signal.SIGTERM)
            for client, what in [(a, "the opener"), (b, "the joiner"), (waiting, "a client before its claim")]:
                client.expect_close(1001, f"{what}, as the relay stops")
            check(idle.recv(1) == b"", "the idle HTTP connection was not closed")
            status = relay.stop()
            check(status == 0, f"the relay stopped with {status}")
            try:
                socket.create_connection(("127.0.0.1", relay.port), timeout=2).close()
                raise Failure("the port still answers")
            except ConnectionRefusedError:
                pass
        relay = Relay(folder)
        with relay:
            check(relay.stop(signal.SIGINT) == 0, "the relay did not end with 0 on SIGINT")


@test
def test_command_line():
    with temporary_site() as folder:
        with Relay(folder) as relay:
            check(relay.served == os.path.abspath(folder), f"the folder line: {relay.served!r}")
        taken = socket.create_server(("127.0.0.1", 0))
        table = [  # (arguments, status, what standard error or output must hold)
            (["--help"], 0, "usage: hangman-relay"),
            (["--bogus", folder], 2, "usage: hangman-relay"),
            (["--listen", "127.0.0.1", folder], 2, "usage: hangman-relay"),
            (["--room-expiry", "-1", folder], 2, "usage: hangman-relay"),
            ([], 2, "usage: hangman-relay"),
            ([os.path.join(folder, "missing")], 1, "holds no index.html"),
            ([f"--listen=127.0.0.1:{taken.getsockname()[1]}", folder], 1, "cannot listen"),
        ]
        for arguments, status, said in table:
            run = subprocess.run([RELAY, *arguments], capture_output=True, text=True, timeout=15)
            check(run.returncode == status, f"{arguments}: status {run.returncode}, expected {status}")
            check(said in run.stdout + run.stderr, f"{arguments}: {run.stderr.strip()!r}")
        taken.close()


@test
def test_static_files():
    with temporary_site() as folder, Relay(folder) as relay:
        connection = http.client.HTTPConnection("127.0.0.1", relay.port, timeout=10)
        # One connection for all (keep-alive), as a browser's.
        table = [("GET", "/", 200, "no-cache"), ("GET", "/?allein", 200, "no-cache"), ("HEAD", "/", 200, "no-cache"),
                 ("GET", "/hangman.0123456789abcdef.js", 200, "public, max-age=31536000, immutable"),
                 ("GET", "/missing", 404, "no-cache"), ("POST", "/", 405, "no-cache"), ("GET", "/%2e%2e/etc/passwd", 404, "no-cache")]
        for method, target, status, cache in table:
            connection.request(method, target)
            response = connection.getresponse()
            body = response.read()
            check(response.status == status, f"{method} {target}: {response.status}")
            check(response.getheader("Cache-Control") == cache, f"{method} {target}: {response.getheader('Cache-Control')}")
            check(response.getheader("X-Content-Type-Options") == "nosniff", f"{method} {target}: no nosniff")
            if method == "HEAD":
                check(body == b"" and response.getheader("Content-Length") == "22", f"HEAD: {body!r}")
        connection.close()
        # Bounded: headers beyond the limit, and a request that is no HTTP.
        for request, status in [(b"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + b"a" * 20000 + b"\r\n\r\n", b"413"),
                                (b"NONSENSE\r\n\r\n", b"400"),
                                (b"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", b"413")]:
            with socket.create_connection(("127.0.0.1", relay.port), timeout=10) as raw:
                raw.sendall(request)
                answer = raw.recv(100)
                check(answer.startswith(b"HTTP/1.1 " + status), f"{request[:30]!r}: {answer[:40]!r}")
        serves_another_room(relay, "static files")


if __name__ == "__main__":
    sys.exit(run_named(TESTS))
