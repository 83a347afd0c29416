#!/usr/bin/python3
"""Checks that README.md and docs/*.md say only true things about the tree they stand in.

    /usr/bin/python3 check_docs.py [SOURCE_DIR]

- every repository path they name (in `code`, in a fenced block, or as a link's target) exists,
  and every heading a link names;
- every `ctest ... -L LABEL` names a label that some test carries, and every `--preset NAME` a
  preset of CMakePresets.json;
- every script they show as a command answers --help: status 0 and a usage on standard output;
- every C++ name they qualify in `code` (`hangman::GameSteps::EdeingabeKeyUp`,
  `TFHangman::eventFilter`) is declared in the tree's sources: one file there opens the
  innermost scope (a class, struct or namespace of that name, or defines a member of it) and
  holds every part of the name. Qt's and the standard library's names are not the tree's.

It reads files and runs the scripts' --help, nothing else: no build, no network. Prints one line
per fault and ends with status 1 when there is any.
"""

import glob
import json
import os
import re
import subprocess
import sys

# Names that look like paths but lie outside the repository: the build trees, the folders an
# install makes under its prefix, the repository's name where it is published, and media types.
OUTSIDE = re.compile(r"^(build(-\w+)?|share|bin|games|etc|hangman-game|application|text|image|font)/")
PATH = re.compile(r"^[\w.+-]+(/[\w.*+-]*)+$")
# What may stand before the script on a command line.
LAUNCHERS = {"sudo", "bash", "sh", "env", "python3", "/usr/bin/python3"}
ASSIGNMENT = re.compile(r"^\w+=\S*$")


def snippets(text):
    """The code of a page: the lines of its fenced blocks, the `code` spans outside them, and the
    prose around both."""
    block, prose, fenced = [], [], False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
        elif fenced:
            block.append(line)
        else:
            prose.append(line)
    spans = re.findall(r"`([^`\n]+)`", "\n".join(prose))
    return block, spans, "\n".join(prose)


def words(snippet):
    for word in snippet.split():
        word = word.strip("\"',;:()[]")
        for prefix in ("$PWD/", "./"):
            if word.startswith(prefix):
                word = word[len(prefix):]
        if "=" in word and not word.startswith("-"):
            word = word.split("=", 1)[1]  # VAR=path
        yield word


def repository_path(word):
    return bool(PATH.match(word)) and not OUTSIDE.match(word) and not word.startswith("..")


def exists(root, path):
    return bool(glob.glob(os.path.join(root, path)))


def anchors(page):
    """The anchors of a page's headings, made as GitHub makes them: lower case, blanks to
    hyphens, other punctuation dropped."""
    with open(page, encoding="utf-8") as f:
        headings = re.findall(r"^#+\s+(.*?)\s*$", f.read(), re.MULTILINE)
    return {re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-") for heading in headings}


def test_labels(root):
    """Every label a test of the tree carries, as the CMake files set them."""
    labels = set()
    for name in glob.glob(os.path.join(root, "**", "CMakeLists.txt"), recursive=True):
        if os.path.relpath(name, root).startswith("build"):
            continue
        with open(name, encoding="utf-8") as f:
            # LABELS and the names after it: a quoted list, or lower-case words up to the next
            # keyword (upper case) or the closing parenthesis.
            for value in re.findall(r'\bLABELS((?:\s+(?:"[^"$]*"|[a-z][\w-]*))+)', f.read()):
                labels.update(v for v in re.split(r'[\s";]+', value) if v)
    return labels


QUALIFIED = re.compile(r"^~?[A-Za-z_]\w*(::~?[A-Za-z_]\w*)+$")
# Names of others: Qt's classes and CMake targets, COM interfaces, the standard library, embind.
FOREIGN = re.compile(r"^(Q[A-Z]\w*|Qt6|I[A-Z]\w*|std|emscripten)::")
SOURCE_SUFFIXES = (".h", ".cpp")


def sources(root):
    """The text of every C++ file of the tree, outside the build trees and npm's packages."""
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(("build", ".")) and d != "node_modules"]
        for file in files:
            if file.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    found[os.path.relpath(path, root)] = f.read()
    return found


def declared(texts, name):
    """Whether one source opens the innermost scope of the qualified name and holds every part."""
    parts = name.split("::")
    scope, member = parts[-2], parts[-1].lstrip("~")
    opens = re.compile(rf"\b(class|struct|namespace)\s+(\w+::)*{scope}\b|\b{scope}::~?{member}\b")
    for text in texts.values():
        if opens.search(text) and all(re.search(rf"\b{part.lstrip('~')}\b", text) for part in parts):
            return True
    return False


def presets(root):
    with open(os.path.join(root, "CMakePresets.json"), encoding="utf-8") as f:
        data = json.load(f)
    return {p["name"] for key, value in data.items() if key.endswith("Presets") for p in value}


def shown_command(root, line):
    """The script a command line starts, if it starts one of ours: its first word after any
    VAR=value and launcher."""
    for word in line.split():
        if ASSIGNMENT.match(word) or word in LAUNCHERS:
            continue
        word = word.removeprefix("./")
        return word if repository_path(word) and os.path.isfile(os.path.join(root, word)) else None
    return None


def answers_help(root, script):
    path = os.path.join(root, script)
    if os.access(path, os.X_OK):
        command = [path]
    elif path.endswith(".py"):
        command = [sys.executable, path]
    else:
        return "file is not executable"
    try:
        done = subprocess.run(command + ["--help"], cwd=root, capture_output=True, text=True,
                              timeout=60, stdin=subprocess.DEVNULL)
    except OSError as error:
        return f"cannot be run: {error}"
    except subprocess.TimeoutExpired:
        return "--help did not end within 60 s"
    if done.returncode != 0:
        return f"--help ended with status {done.returncode}: {done.stderr.strip()[:200]}"
    if "usage" not in done.stdout.lower():
        return "--help printed no usage"
    return None


def check(root):
    faults = []
    labels, preset_names, scripts = test_labels(root), presets(root), {}
    texts = sources(root)
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    for page in pages:
        name = os.path.relpath(page, root)
        with open(page, encoding="utf-8") as f:
            text = f.read()
        block, spans, prose = snippets(text)
        # A command is a line of a block, or a span with more than a name in it.
        for line in block + [span for span in spans if len(span.split()) > 1]:
            script = shown_command(root, line)
            if script:
                scripts.setdefault(script, name)
        for snippet in block + spans:
            for word in words(snippet):
                if repository_path(word) and not exists(root, word):
                    faults.append(f"{name}: names {word}, which is not in the repository")
        for span in spans:
            name_in_code = span.rstrip("()")
            if QUALIFIED.match(name_in_code) and not FOREIGN.match(name_in_code) and not declared(texts, name_in_code):
                faults.append(f"{name}: names {name_in_code}, which no source of the tree declares")
        for snippet in block + spans:
            for label in re.findall(r"\bctest\b.*?\s-L\s+(\S+)", snippet):
                if label not in labels:
                    faults.append(f"{name}: ctest -L {label}: no test has that label")
            for preset in re.findall(r"--preset[ =](\S+)", snippet):
                if preset not in preset_names:
                    faults.append(f"{name}: --preset {preset}: CMakePresets.json has no such preset")
        for link in re.findall(r"\]\(([^)\s]+)\)", prose):
            if re.match(r"^[a-z]+:", link):
                continue
            target, _, anchor = link.partition("#")
            path = os.path.join(os.path.dirname(page), target) if target else page
            if not os.path.exists(path):
                faults.append(f"{name}: links to {target}, which is not there")
            elif anchor and path.endswith(".md") and anchor not in anchors(path):
                faults.append(f"{name}: links to {link}, which has no such heading")
    for script, name in sorted(scripts.items()):
        fault = answers_help(root, script)
        if fault:
            faults.append(f"{name}: shows {script}, whose {fault}")
    return faults, len(pages), len(scripts)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", ".."))
    faults, pages, scripts = check(root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults in {pages} pages; {scripts} scripts shown, each asked for --help")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
