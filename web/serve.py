#!/usr/bin/env python3
"""Serves the browser edition's folder on 127.0.0.1 only, until Ctrl+C.

Usage: serve.py [--port PORT] FOLDER

Prints the address (http://127.0.0.1:PORT/) and the folder, each on a line of its own, once the
server takes requests. Port 0, the default, takes a free one. Only this machine can reach it.
"""

import argparse
import functools
import http.server
import os
import signal
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # The folder's files as they are: .wasm as application/wasm (streaming compilation needs
    # it), and no listing of a folder without an index.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".woff": "font/woff"}

    def list_directory(self, path):
        self.send_error(404)
        return None

    def end_headers(self):
        # Nothing of the page is kept stale across builds; and no other site may frame it.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Content-Security-Policy", "frame-ancestors 'none'")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # one line per request would bury the address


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
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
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
