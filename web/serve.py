#!/usr/bin/env python3
"""Serves the browser edition's folder on 127.0.0.1 only, until Ctrl+C.

Usage: serve.py [--port PORT] FOLDER

Prints the address (http://127.0.0.1:PORT/) and the folder, each on a line of its own, once the
server takes requests. Port 0, the default, takes a free one. Only this machine can reach it.
A file precompressed beside itself (FILE.br, FILE.gz) goes as that to a browser that accepts it.
"""

import argparse
import functools
import hashlib
import http.server
import io
import os
import re
import signal
import sys
import urllib.parse


# The precompressed files a browser may be sent in place of a file, the better first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


# The names release.py gives the files it names by their content's hash.
CONTENT_NAMED = re.compile(r"^[a-z]+\.[0-9a-f]{16}\.[a-z0-9]+$")
IMMUTABLE = "public, max-age=31536000, immutable"


def accepted(header):
    """The content codings an Accept-Encoding header takes: those named without a q of 0."""
    taken = set()
    for part in header.split(","):
        name, _, parameters = part.strip().partition(";")
        quality = parameters.strip().removeprefix("q=") if parameters.strip().startswith("q=") else "1"
        try:
            if float(quality) > 0:
                taken.add(name.strip().lower())
        except ValueError:
            pass
    return taken


def current(path, compressed):
    """Whether the precompressed file is of the file as it is: not older than it. A file written
    anew after its precompressed ones (a build of only the file) goes as it is."""
    try:
        return os.path.isfile(path) and os.stat(compressed).st_mtime_ns >= os.stat(path).st_mtime_ns
    except OSError:
        return False


class Handler(http.server.SimpleHTTPRequestHandler):
    # The folder's files as they are: .wasm as application/wasm (streaming compilation needs
    # it), and no listing of a folder without an index.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".woff": "font/woff"}
    # Browsers revalidate by ETag only over HTTP/1.1 (Chromium ignores it in an HTTP/1.0 answer).
    protocol_version = "HTTP/1.1"
    # The headers and the body go out in two writes: with Nagle's algorithm the body of a small
    # file waited for the browser's delayed acknowledgement of the headers, 40 ms on loopback,
    # and the page's first rendering with it.
    disable_nagle_algorithm = True

    def send_head(self):
        """Answers a file with its bytes, tagged by their digest (ETag), and "not modified" only
        when the browser holds that very digest. The standard handler tags a file with its
        modification time to the second: a file rewritten within the second after a browser
        fetched it was answered "not modified", and the browser went on with the old one (a new
        release's serviceworker.js, written so, was never installed)."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return super().send_head()  # redirects to the folder's own address
            path = os.path.join(path, "index.html")
        if path.endswith(tuple(suffix for _, suffix in ENCODINGS)):
            self.send_error(404)  # a precompressed file is sent only in the place of its own
            return None
        coding, sent = None, path
        takes = accepted(self.headers.get("Accept-Encoding", ""))
        variants = [(name, path + suffix) for name, suffix in ENCODINGS if os.path.isfile(path + suffix)]
        for name, compressed in variants:
            if (name in takes or "*" in takes) and current(path, compressed):
                coding, sent = name, compressed
                break
        try:  # a file's name with a "/" after it opens nothing either
            with open(sent, "rb") as file:
                body = file.read()
        except OSError:
            self.send_error(404)
            return None
        # The tag is of the bytes sent, so each coding of a file has its own.
        tag = f'"{hashlib.sha256(body).hexdigest()}"'
        varies = bool(variants)
        held = [each.strip().removeprefix("W/") for each in self.headers.get("If-None-Match", "").split(",")]
        if tag in held:
            self.send_response(304)
            self.send_header("ETag", tag)
            if varies:
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding:
            self.send_header("Content-Encoding", coding)
        if varies:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.end_headers()
        return io.BytesIO(body)

    def list_directory(self, path):
        self.send_error(404)
        return None

    def end_headers(self):
        # A file named by its content (release.py) is the same for good: a browser keeps it a
        # year and never asks again. Everything else, the page and the service worker first, is
        # asked anew each time (and answered "not modified" while it is). No other site may frame
        # the page.
        name = os.path.basename(urllib.parse.urlsplit(self.path).path)
        self.send_header("Cache-Control", IMMUTABLE if CONTENT_NAMED.match(name) else "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Content-Security-Policy", "frame-ancestors 'none'")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # one line per request would bury the address


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that goes away in the middle of an answer (a closed tab, a test's end) is no
        # fault of the server's; anything else is told as the standard server tells it.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Serves the browser edition on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("folder")
    options = parser.parse_args()
    folder = os.path.abspath(options.folder)
    if not os.path.isfile(os.path.join(folder, "index.html")):
        sys.exit(f"serve.py: {folder} holds no index.html")
    handler = functools.partial(Handler, directory=folder)
    try:
        server = Server(("127.0.0.1", options.port), handler)
    except OSError as error:
        sys.exit(f"serve.py: cannot serve on 127.0.0.1:{options.port}: {error.strerror}")
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    print(folder, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
