"""The relay as the tests start it, and a WebSocket client of their own on plain sockets, which
can do what a browser never would: send binary or oversized frames, never read, never answer a
ping. Shared by test_relay.py and test_nats.py.

The relay is HANGMAN_RELAY (CMake sets it on each test), else the default build's.
"""

import base64
import hashlib
import os
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT_ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
RELAY = os.environ.get("HANGMAN_RELAY") or os.path.join(PROJECT_ROOT, "build", "relay", "hangman-relay")
DEADLINE = 15  # seconds: the longest any single wait in these tests may take


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def site_folder(into):
    """A small site: the page, and a content-named file."""
    with open(os.path.join(into, "index.html"), "w") as out:
        out.write("<title>Hangman</title>")
    with open(os.path.join(into, "hangman.0123456789abcdef.js"), "w") as out:
        out.write("// the program\n")
    return into


class Relay:
    """One relay process on 127.0.0.1:0, stopped by `stop` or at the end of a with block."""

    def __init__(self, folder, *options):
        self.folder = folder
        self.process = subprocess.Popen([RELAY, *options, folder], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        stdin=subprocess.DEVNULL, bufsize=0)
        self.address = self._line()
        check(self.address.startswith("http://127.0.0.1:") and self.address.endswith("/"),
              f"the relay's first line: {self.address!r}")
        self.port = int(self.address.rsplit(":", 1)[1].rstrip("/"))
        self.served = self._line()

    def _line(self):
        ready, _, _ = select.select([self.process.stdout], [], [], DEADLINE)
        if not ready:
            self.process.kill()
            raise Failure("the relay printed no line in time")
        line = self.process.stdout.readline().decode().rstrip("\n")
        if not line:
            self.process.wait(DEADLINE)
            raise Failure(f"the relay ended with {self.process.returncode}: {self.process.stderr.read().decode()!r}")
        return line

    def client(self, **options):
        return Client(self.port, **options)

    def stop(self, how=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(how)
        try:
            return self.process.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the relay did not stop on its signal")

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


def random_id():
    return os.urandom(16).hex()


class Closed(Exception):
    def __init__(self, code, reason):
        super().__init__(f"closed with {code} {reason!r}")
        self.code = code
        self.reason = reason


class Client:
    """A WebSocket client (RFC 6455) on a blocking socket with a deadline on every read."""

    def __init__(self, port, target="/relay", origin=None, receive_buffer=None, answer_pings=True):
        self.answer_pings = answer_pings
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            # Before connecting, so that the window offered is this small from the start.
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.socket.settimeout(DEADLINE)
        self.socket.connect(("127.0.0.1", port))
        self.pending = b""
        self.closed = None
        self.deadline = None
        key = base64.b64encode(os.urandom(16)).decode()
        lines = [f"GET {target} HTTP/1.1", f"Host: 127.0.0.1:{port}", "Upgrade: websocket", "Connection: Upgrade",
                 f"Sec-WebSocket-Key: {key}", "Sec-WebSocket-Version: 13"]
        if origin is not None:
            lines.append(f"Origin: {origin}")
        self.socket.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        while b"\r\n\r\n" not in self.pending:
            self.pending += self._read_some()
        head, self.pending = self.pending.split(b"\r\n\r\n", 1)
        status_line, *headers = head.decode("latin-1").split("\r\n")
        self.status = int(status_line.split()[1])
        self.headers = {name.strip().lower(): value.strip() for name, value in (h.split(":", 1) for h in headers)}
        if self.status == 101:
            expected = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
            check(self.headers.get("sec-websocket-accept") == expected, "the relay's handshake answer is not the key's")

    def _read_some(self):
        # Pings keep a connection busy: the deadline is the whole wait's, not each read's.
        left = self.deadline - time.monotonic() if self.deadline else DEADLINE
        if left <= 0:
            raise socket.timeout("nothing came in time")
        self.socket.settimeout(left)
        data = self.socket.recv(1 << 16)
        if not data:
            raise ConnectionError("the relay closed the connection")
        return data

    def _take(self, count):
        while len(self.pending) < count:
            self.pending += self._read_some()
        taken, self.pending = self.pending[:count], self.pending[count:]
        return taken

    def send_frame(self, opcode, payload, fin=True):
        mask = os.urandom(4)
        head = bytes([(0x80 if fin else 0) | opcode])
        size = len(payload)
        if size < 126:
            head += bytes([0x80 | size])
        elif size < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack("!H", size)
        else:
            head += bytes([0x80 | 127]) + struct.pack("!Q", size)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload)) if size < 4096 else _masked(payload, mask)
        self.socket.sendall(head + mask + masked)

    def send(self, text):
        self.send_frame(0x1, text.encode() if isinstance(text, str) else text)

    def receive(self):
        """The next message as text (str); raises Closed once the relay's close frame came."""
        if self.closed:
            raise self.closed
        self.deadline = time.monotonic() + DEADLINE
        message, kind = b"", None
        while True:
            first, second = self._take(2)
            opcode, fin = first & 0x0F, first & 0x80
            size = second & 0x7F
            check(not second & 0x80, "the relay masked a frame")
            if size == 126:
                size = struct.unpack("!H", self._take(2))[0]
            elif size == 127:
                size = struct.unpack("!Q", self._take(8))[0]
            payload = self._take(size)
            if opcode == 0x8:
                code = struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else None
                self.closed = Closed(code, payload[2:].decode())
                # The close answered, and the connection let go, as a browser does.
                try:
                    self.send_frame(0x8, payload[:2])
                except OSError:
                    pass
                self.socket.close()
                raise self.closed
            if opcode == 0x9:
                if self.answer_pings:
                    self.send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            if opcode in (0x1, 0x2):
                kind = opcode
            message += payload
            if fin:
                check(kind == 0x1, f"the relay sent a frame of opcode {kind}")
                return message.decode()

    def expect(self, text, what):
        try:
            got = self.receive()
        except Closed as closed:
            raise Failure(f"{what}: expected {text[:60]!r}, the relay {closed}")
        except (ConnectionError, socket.timeout) as error:
            raise Failure(f"{what}: expected {text[:60]!r}, {error}")
        check(got == text, f"{what}: expected {text[:60]!r}, got {got[:60]!r}")

    def expect_close(self, code, what, reason=True):
        """Reads on until the close frame: its code must be this one, with a few words of reason
        (none where Beast closes by itself). Gives what came before."""
        before = []
        end = time.monotonic() + DEADLINE
        try:
            while time.monotonic() < end:
                before.append(self.receive())
            raise Failure(f"{what}: messages but no close within {DEADLINE} s")
        except Closed as closed:
            check(closed.code == code, f"{what}: closed with {closed.code} {closed.reason!r}, expected {code}")
            check(0 < len(closed.reason) <= 30 if reason else closed.reason == "", f"{what}: the reason {closed.reason!r}")
        except (ConnectionError, socket.timeout) as error:
            raise Failure(f"{what}: no close frame, {error}")
        return before

    def close(self):
        try:
            self.send_frame(0x8, struct.pack("!H", 1000))
        except OSError:
            pass
        self.socket.close()


def _masked(payload, mask):
    # XOR of a long payload in one go, by whole integers.
    count = len(payload)
    key = int.from_bytes((mask * (count // 4 + 1))[:count], "big")
    return (int.from_bytes(payload, "big") ^ key).to_bytes(count, "big")


def seated(relay, kind, room, seat, peer, what):
    """A client that has opened or joined the room and heard whether the other seat is there."""
    client = relay.client()
    check(client.status == 101, f"{what}: handshake answered {client.status}")
    client.send(f"1 {kind} {room} {seat}")
    client.expect(f"1 peer {peer}", what)
    return client


def room_of_two(relay, what="a room of two"):
    """Opener and joiner of a new room, each having heard of the other."""
    room, first, second = random_id(), random_id(), random_id()
    a = seated(relay, "open", room, first, 0, f"{what}: the opener")
    b = seated(relay, "join", room, second, 1, f"{what}: the joiner")
    a.expect("1 peer 1", f"{what}: the opener hears the joiner")
    return a, b, room, first, second


def serves_another_room(relay, what):
    """The relay still serves: another room's two clients reach each other verbatim."""
    a, b, *_ = room_of_two(relay, f"after {what}, another room")
    a.send("1 T 2 _ _ _")
    b.expect("1 T 2 _ _ _", f"after {what}, another room's message")
    b.send("1 D 65")
    a.expect("1 D 65", f"after {what}, another room's answer")
    a.close()
    b.close()


def temporary_site():
    folder = tempfile.TemporaryDirectory(prefix="hangman-relay-test-")
    site_folder(folder.name)
    return folder


def wait_until(what, condition, seconds=DEADLINE):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise Failure(f"no {what} within {seconds} s")


def test_table():
    """The tests of one file by name, and the decorator that puts a test_NAME function there as
    NAME."""
    tests = {}

    def test(function):
        tests[function.__name__.removeprefix("test_")] = function
        return function

    return tests, test


def run_named(tests):
    """The command line of a test file: NAME runs that test, --list names them. Its exit status."""
    if sys.argv[1:] == ["--list"]:
        print("\n".join(tests))
        return 0
    if len(sys.argv) != 2 or sys.argv[1] not in tests:
        print(f"usage: {os.path.basename(sys.argv[0])} NAME | --list", file=sys.stderr)
        return 2
    name = sys.argv[1]
    try:
        tests[name]()
    except (Failure, Closed, OSError) as error:
        print(f"{name}: FAILED: {error}", flush=True)
        return 1
    print(f"{name}: passed", flush=True)
    return 0
