#!/usr/bin/python3
"""The relay (relay/, which serves the site) answers a browser that asks whether its copy of a
file is still current: "not modified" for the very bytes it holds, and the new bytes for a file
rewritten since, even within the same second and with the same modification time. A file
precompressed beside itself by web/release.py goes as brotli or gzip to a browser that accepts
them, and as it is to one that does not. A file named by its content is kept for good; the page
and the worker are asked anew.

    test_serve.py

The relay is HANGMAN_RELAY (CMake sets it), else the browser build's, else the default build's.
"""

import gzip
import http.client
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WEB = os.path.join(ROOT, "web")
RELAY = os.environ.get("HANGMAN_RELAY") or next(
    (path for path in (os.path.join(ROOT, build, "relay", "hangman-relay") for build in ("build-web", "build"))
     if os.access(path, os.X_OK)), "hangman-relay")
sys.path.insert(0, WEB)
sys.dont_write_bytecode = True  # nothing written into the sources
from release import precompress  # noqa: E402 (the release's own way)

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


def decoded(coding, body):
    if coding == "gzip":
        return gzip.decompress(body)
    if coding == "br":
        return subprocess.run(["brotli", "--decompress", "--stdout"], input=body, capture_output=True, check=True).stdout
    return body


def check_precompressed(port, folder):
    script = os.path.join(folder, "hangman.js")
    text = b"const words = [" + b'"Galgen", ' * 2000 + b"];\n"
    with open(script, "wb") as out:
        out.write(text)
    precompress(script)
    # (what the browser accepts, the coding it must get)
    table = [("br, gzip, deflate", "br"), ("gzip, deflate", "gzip"), ("gzip;q=0, br;q=1.0", "br"),
             ("br;q=0, gzip", "gzip"), ("br;q=0, gzip;q=0", None), ("identity", None), (None, None), ("*", "br")]
    tags = set()
    for accepts, coding in table:
        status, headers, body = get(port, "/hangman.js", {"Accept-Encoding": accepts} if accepts else {})
        sent = headers.get("Content-Encoding")
        check(status == 200 and sent == coding, f"hangman.js for {accepts!r}: {status}, coding {sent!r}, expected {coding!r}")
        check(decoded(sent, body) == text, f"hangman.js for {accepts!r}: not the file's bytes")
        check(headers.get("Vary") == "Accept-Encoding", f"hangman.js for {accepts!r}: Vary {headers.get('Vary')!r}")
        check(headers.get("Content-Type", "").startswith("text/javascript"), f"hangman.js for {accepts!r}: {headers.get('Content-Type')!r}")
        if coding:
            check(len(body) < len(text) / 5, f"hangman.js as {coding}: {len(body)} bytes of {len(text)}")
        tags.add(headers.get("ETag"))
        status, _, _ = get(port, "/hangman.js", {**({"Accept-Encoding": accepts} if accepts else {}), "If-None-Match": headers.get("ETag", "")})
        check(status == 304, f"hangman.js for {accepts!r} asked again: {status}")
    check(len(tags) == 3, f"{len(tags)} tags for the three codings")
    # The precompressed files themselves are no address of their own; a file without them does not vary.
    status, _, _ = get(port, "/hangman.js.br")
    check(status == 404, f"hangman.js.br asked for itself: {status}")
    status, headers, _ = get(port, "/serviceworker.js", {"Accept-Encoding": "br, gzip"})
    check(status == 200 and "Content-Encoding" not in headers and "Vary" not in headers,
          f"a file without precompressed ones: {status}, {headers.get('Content-Encoding')!r}, {headers.get('Vary')!r}")
    # The same bytes on every run of the tool.
    with open(script + ".br", "rb") as first_br, open(script + ".gz", "rb") as first_gz:
        first = first_br.read(), first_gz.read()
    precompress(script)
    with open(script + ".br", "rb") as second_br, open(script + ".gz", "rb") as second_gz:
        check((second_br.read(), second_gz.read()) == first, "precompressing again wrote other bytes")
    # The file written anew after its precompressed ones: they are not of it, and it goes as it is.
    with open(script, "ab") as out:
        out.write(b"// a later build\n")
    status, headers, body = get(port, "/hangman.js", {"Accept-Encoding": "br, gzip"})
    check(status == 200 and "Content-Encoding" not in headers and body == text + b"// a later build\n",
          f"hangman.js written after its precompressed files: {status}, {headers.get('Content-Encoding')!r}")


def main():
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "index.html")
        worker = os.path.join(folder, "serviceworker.js")
        with open(page, "w") as out:
            out.write("<title>Hangman</title>")
        with open(worker, "w") as out:
            out.write('const RELEASE = "1";\n')
        server = subprocess.Popen([RELAY, folder], stdout=subprocess.PIPE, text=True)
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
            check_precompressed(port, folder)

            # How long a browser may keep each: a file named by its content for good, the page,
            # the worker and any other file only until it asks again.
            named = os.path.join(folder, "hangman.0123456789abcdef.wasm")
            with open(named, "wb") as out:
                out.write(b"\0asm\1\0\0\0")
            for path, expected in [("/hangman.0123456789abcdef.wasm", "public, max-age=31536000, immutable"),
                                   ("/", "no-cache"), ("/index.html", "no-cache"), ("/serviceworker.js", "no-cache"),
                                   ("/hangman.js", "no-cache")]:
                status, headers, _ = get(port, path)
                check(status == 200 and headers.get("Cache-Control") == expected,
                      f"{path}: {status}, Cache-Control {headers.get('Cache-Control')!r}, expected {expected!r}")
        finally:
            server.terminate()
            server.wait(timeout=10)
    print("the relay's files: " + ("passed" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
