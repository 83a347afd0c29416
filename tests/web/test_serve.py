#!/usr/bin/python3
"""web/serve.py answers a browser that asks whether its copy of a file is still current: "not
modified" for the very bytes it holds, and the new bytes for a file rewritten since, even within
the same second and with the same modification time.

    test_serve.py
"""

import http.client
import os
import subprocess
import sys
import tempfile

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "serve.py")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}", flush=True)


def get(port, path, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read()
    finally:
        connection.close()


def revalidating(headers):
    """The conditional request a browser makes from the validators it was given."""
    asked = {}
    if "ETag" in headers:
        asked["If-None-Match"] = headers["ETag"]
    if "Last-Modified" in headers:
        asked["If-Modified-Since"] = headers["Last-Modified"]
    return asked


def main():
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "index.html")
        worker = os.path.join(folder, "serviceworker.js")
        with open(page, "w") as out:
            out.write("<title>Hangman</title>")
        with open(worker, "w") as out:
            out.write('const RELEASE = "1";\n')
        server = subprocess.Popen([sys.executable, SERVE, folder], stdout=subprocess.PIPE, text=True)
        try:
            port = int(server.stdout.readline().strip().rsplit(":", 1)[1].rstrip("/"))

            # (what is asked for, what the browser was given for it before, what it must get)
            status, first, body = get(port, "/serviceworker.js")
            check(status == 200 and body == b'const RELEASE = "1";\n', f"the worker: {status} {body!r}")
            status, _, body = get(port, "/serviceworker.js", revalidating(first))
            check(status == 304 and body == b"", f"the unchanged worker asked again: {status} {body!r}")

            # A new release written within the same second, with the old file's very times.
            times = os.stat(worker)
            with open(worker, "w") as out:
                out.write('const RELEASE = "2";\n')
            os.utime(worker, ns=(times.st_atime_ns, times.st_mtime_ns))
            status, second, body = get(port, "/serviceworker.js", revalidating(first))
            check(status == 200 and body == b'const RELEASE = "2";\n',
                  f"the rewritten worker, asked with the old one's validators: {status} {body!r}")
            status, _, body = get(port, "/serviceworker.js", revalidating(second))
            check(status == 304, f"the rewritten worker asked again: {status} {body!r}")

            # The folder's own address is its page, with the page's validator.
            status, folder_headers, body = get(port, "/")
            check(status == 200 and body == b"<title>Hangman</title>", f"the folder: {status} {body!r}")
            status, _, _ = get(port, "/index.html", revalidating(folder_headers))
            check(status == 304, f"index.html asked with the folder's validators: {status}")
            status, _, _ = get(port, "/missing.js")
            check(status == 404, f"a missing file: {status}")
        finally:
            server.terminate()
            server.wait(timeout=10)
    print("serve.py: " + ("passed" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
