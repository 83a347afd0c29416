#!/usr/bin/python3
"""Writes one release of the browser edition into the site folder, from the program the build
linked and the page's sources:

- the program (hangman.js, hangman.wasm) and the mask font under names from their content's
  hash (hangman.0123456789abcdef.js), which change with every release and never between two
  visits, so that a host may keep them a year; a release's older names are taken away;
- the page (index.html) with its style sheet and the script that starts the program inside it,
  so that nothing but the document comes before its first rendering, with those names in them,
  and the SHA-256 hashes of the two in its Content Security Policy, which allows no other inline
  style or script;
- the service worker (serviceworker.js) of the release: every file of the site with its
  SHA-256, and the release's name, a hash of all of those and of the worker's code;
- each text file and the program precompressed beside itself, FILE.gz and FILE.br (gzip at level
  9 without a name or a time, Debian's brotli at quality 11), with the file's own time;
- the names of the release's files, one a line, for the zip.

The site's other files (the icons, the manifest, the word list) are there before and kept as
they are.

    release.py PROGRAM_DIR SOURCES_DIR SITE_DIR FILE_LIST
"""

import base64
import gzip
import hashlib
import os
import re
import shutil
import subprocess
import sys

# The files named by their content, as the build makes them.
HASHED = ("hangman.js", "hangman.wasm", "mask.woff")
HASHED_NAME = re.compile(r"^(hangman|mask)\.[0-9a-f]{16}\.(js|wasm|woff)$")
PAGE = "index.html"
WORKER = "serviceworker.js"
COMPRESSED_SUFFIXES = (".gz", ".br")
# What is precompressed: the text files and the program; the fonts and pictures are compressed
# in themselves.
TEXT_SUFFIXES = (".html", ".js", ".wasm", ".txt", ".webmanifest", ".svg")

STYLE_LINK = '<link rel="stylesheet" href="hangman.css">'
START_SCRIPT = '<script src="start.js"></script>'
SCRIPT_POLICY = "script-src 'self' 'wasm-unsafe-eval'"


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def read(path):
    with open(path, "rb") as file:
        return file.read()


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def replaced_once(text, old, new, what):
    if text.count(old) != 1:
        sys.exit(f"release.py: {what} holds {text.count(old)} times {old!r}, not once")
    return text.replace(old, new)


def name_by_content(program, site):
    """Copies each of HASHED into the site under its content's name; the names, by file."""
    names = {}
    for name in HASHED:
        source = os.path.join(program, name)
        stem, suffix = os.path.splitext(name)
        names[name] = f"{stem}.{sha256(read(source))[:16]}{suffix}"
        shutil.copy2(source, os.path.join(site, names[name]))
    return names


def take_away_others(site, names):
    """Takes away what an earlier release left: its program's names, precompressed or not."""
    for entry in os.listdir(site):
        base = entry[:-3] if entry.endswith(COMPRESSED_SUFFIXES) else entry
        if (HASHED_NAME.match(base) or base in HASHED) and base not in names.values():
            os.remove(os.path.join(site, entry))


def write_page(sources, site, names):
    with open(os.path.join(sources, PAGE), encoding="utf-8") as file:
        page = file.read()
    with open(os.path.join(sources, "hangman.css"), encoding="utf-8") as file:
        style = "\n" + replaced_once(file.read(), 'url("mask.woff")', f'url("{names["mask.woff"]}")', "hangman.css")
    with open(os.path.join(sources, "start.js"), encoding="utf-8") as file:
        script = "\n" + file.read()
    script = replaced_once(script, "@HANGMAN_JS@", names["hangman.js"], "start.js")
    script = replaced_once(script, "@HANGMAN_WASM@", names["hangman.wasm"], "start.js")
    page = replaced_once(page, STYLE_LINK, f"<style>{style}</style>", PAGE)
    page = replaced_once(page, START_SCRIPT, f"<script>{script}</script>", PAGE)
    page = replaced_once(page, SCRIPT_POLICY, f"{SCRIPT_POLICY} {source_hash(script)}; style-src {source_hash(style)}", PAGE)
    with open(os.path.join(site, PAGE), "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


def site_files(site):
    """Every file of the release but the worker, as it keeps them: the precompressed ones are
    sent in the place of theirs, never kept."""
    return sorted(entry for entry in os.listdir(site)
                  if entry != WORKER and not entry.endswith(COMPRESSED_SUFFIXES) and os.path.isfile(os.path.join(site, entry)))


def write_worker(sources, site, files):
    template_path = os.path.join(sources, WORKER + ".in")
    template = read(template_path).decode("utf-8")
    hashes = [(name, sha256(read(os.path.join(site, name)))) for name in files]
    release = sha256((sha256(template.encode("utf-8")) + "".join(f" {name} {digest}" for name, digest in hashes)).encode("utf-8"))[:16]
    kept = ",\n".join(f'    ["{name}", "{digest}"]' for name, digest in hashes)
    worker = replaced_once(template, "@HANGMAN_RELEASE@", release, WORKER + ".in")
    worker = replaced_once(worker, "@HANGMAN_KEPT_FILES@", kept, WORKER + ".in")
    with open(os.path.join(site, WORKER), "w", encoding="utf-8", newline="\n") as file:
        file.write(worker)


def precompress(path):
    body = read(path)
    with open(path + ".gz", "wb") as out:
        out.write(gzip.compress(body, compresslevel=9, mtime=0))
    subprocess.run(["brotli", "--force", "--quality=11", "--output=" + path + ".br", path], check=True)
    # The file's own time to the nanosecond: a server tells by it that they are of this file
    # (brotli copies the time to the second, and gzip's is the time of writing).
    status = os.stat(path)
    for compressed in (path + ".gz", path + ".br"):
        os.utime(compressed, ns=(status.st_atime_ns, status.st_mtime_ns))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    program, sources, site, file_list = sys.argv[1:]
    names = name_by_content(program, site)
    take_away_others(site, names)
    write_page(sources, site, names)
    files = site_files(site)
    write_worker(sources, site, files)
    released = files + [WORKER]
    compressed = [name for name in released if name.endswith(TEXT_SUFFIXES)]
    for name in compressed:
        precompress(os.path.join(site, name))
    with open(file_list, "w", encoding="utf-8", newline="\n") as out:
        for name in sorted(released + [name + suffix for name in compressed for suffix in COMPRESSED_SUFFIXES]):
            out.write(name + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
