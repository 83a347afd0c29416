#!/usr/bin/python3
"""Writes the site's page: index.html with the style sheet and the script that starts the program
inside it, so that nothing but the document itself comes before the first rendering, and their
SHA-256 hashes in its Content Security Policy, which allows no other inline style or script.

    page.py index.html hangman.css start.js OUTPUT
"""

import base64
import hashlib
import sys

STYLE_LINK = '<link rel="stylesheet" href="hangman.css">'
START_SCRIPT = '<script src="start.js"></script>'
SCRIPT_POLICY = "script-src 'self' 'wasm-unsafe-eval'"


def source_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def replaced_once(page, old, new):
    if page.count(old) != 1:
        sys.exit(f"page.py: index.html holds {page.count(old)} times {old!r}, not once")
    return page.replace(old, new)


def main():
    page_path, style_path, script_path, output = sys.argv[1:]
    with open(page_path, encoding="utf-8") as file:
        page = file.read()
    with open(style_path, encoding="utf-8") as file:
        style = "\n" + file.read()
    with open(script_path, encoding="utf-8") as file:
        script = "\n" + file.read()
    page = replaced_once(page, STYLE_LINK, f"<style>{style}</style>")
    page = replaced_once(page, START_SCRIPT, f"<script>{script}</script>")
    page = replaced_once(page, SCRIPT_POLICY,
                         f"{SCRIPT_POLICY} {source_hash(script)}; style-src {source_hash(style)}")
    with open(output, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


if __name__ == "__main__":
    main()
