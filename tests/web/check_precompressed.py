#!/usr/bin/python3
"""Checks the precompressed files of a site folder (the release zip unpacked): beside each text
file and the program, FILE.gz and FILE.br of its very bytes with its modification time, and
nothing precompressed beside the files that are compressed in themselves.

    check_precompressed.py FOLDER
"""

import gzip
import os
import re
import subprocess
import sys

TEXTS = ("index.html", "wortliste.txt", "manifest.webmanifest", "hangman.svg", "serviceworker.js", "qrcode.js")
# The program, under names from its content.
PROGRAM = re.compile(r"^hangman\.[0-9a-f]{16}\.(js|wasm)$")


def main():
    folder = sys.argv[1]
    failures = []
    program = sorted(name for name in os.listdir(folder) if PROGRAM.match(name))
    if sorted(os.path.splitext(name)[1] for name in program) != [".js", ".wasm"]:
        failures.append(f"the program is not one .js and one .wasm named by their content: {program}")
    texts = TEXTS + tuple(program)
    for name in texts:
        path = os.path.join(folder, name)
        with open(path, "rb") as source:
            body = source.read()
        for suffix in (".gz", ".br"):
            compressed = path + suffix
            if not os.path.isfile(compressed):
                failures.append(f"{name}{suffix} is missing")
                continue
            with open(compressed, "rb") as packed:
                data = packed.read()
            unpacked = gzip.decompress(data) if suffix == ".gz" else subprocess.run(
                ["brotli", "--decompress", "--stdout"], input=data, capture_output=True, check=True).stdout
            if unpacked != body:
                failures.append(f"{name}{suffix} holds other bytes than {name}")
            if len(data) >= len(body):
                failures.append(f"{name}{suffix} is no smaller ({len(data)} of {len(body)} bytes)")
            if os.stat(compressed).st_mtime != os.stat(path).st_mtime:
                failures.append(f"{name}{suffix} has another time than {name}")
    for name in sorted(os.listdir(folder)):
        base, suffix = os.path.splitext(name)
        if suffix in (".gz", ".br") and base not in texts:
            failures.append(f"{name}: precompressed, though {base} is not a text file of the site")
    for failure in failures:
        print(f"FAIL: {failure}")
    print(f"precompressed files of {len(texts)} texts: " + ("passed" if not failures else f"{len(failures)} failed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
