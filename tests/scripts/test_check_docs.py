#!/usr/bin/python3
"""check_docs.py on a small tree of its own: each line of a page either names a fault of one
kind, which the check must report, or is true of the tree, which it must let pass.

    /usr/bin/python3 test_check_docs.py
"""

import os
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import check_docs

TREE = {
    "CMakePresets.json": '{"version": 6, "configurePresets": [{"name": "default"}],'
                         ' "testPresets": [{"name": "default"}]}',
    "tests/CMakeLists.txt": 'set_tests_properties(a PROPERTIES LABELS "game;window" TIMEOUT 5)\n'
                            "hangman_test(b SOURCES b.cpp LABELS desk monkey)\n",
    "game/round.h": "",
    "steps/steps.h": "namespace hangman {\nclass GameSteps {\n    void neustart();\n};\n}\n",
    "window/window.cpp": "void TFHangman::eventFilter() {}\n",
    "docs/shot.png": "",
    "docs/page.md": "# A page\n\n## Playing alone / Allein spielen\n",
    "scripts/good": "#!/bin/sh\necho 'usage: scripts/good'\n",
    "scripts/failing": "#!/bin/sh\necho 'usage: scripts/failing' >&2\nexit 2\n",
    "scripts/silent": "#!/bin/sh\n",
    "tests/driver.py": "print('usage: driver.py')\n",
    "tools/unmarked": "#!/bin/sh\necho 'usage: tools/unmarked'\n",
}

# A line of README.md, and the fault the check must name for it (None: none at all).
CASES = [
    ("`game/round.h` and `game/*.h`", None),
    ("`game/rounds.h`", "names game/rounds.h, which is not in the repository"),
    ("`steps/gamesteps.h`", "names steps/gamesteps.h, which is not in the repository"),
    ("`build/window/hangman`, `share/man/man6/hangman.6`, `/usr/games/hangman`", None),
    ("![a shot](docs/shot.png) and [the rules](game/round.h#top)", None),
    ("![a shot](docs/shot2.png)", "links to docs/shot2.png, which is not there"),
    ("[alone](docs/page.md#playing-alone--allein-spielen), [top](#a-line)\n\n# A line", None),
    ("[alone](docs/page.md#playing-alone)", "links to docs/page.md#playing-alone, which has no such heading"),
    ("`hangman::GameSteps::neustart`, `GameSteps::neustart()`, `TFHangman::eventFilter`", None),
    ("`QWidget::update`, `Qt6::Widgets`, `std::string` and `IAccPropServices::SetHwndProp`", None),
    ("`GameSteps::restart`", "names GameSteps::restart, which no source of the tree declares"),
    ("`web::GameSteps::neustart`", "names web::GameSteps::neustart, which no source of the tree declares"),
    ("`TFHangman::handle`", "names TFHangman::handle, which no source of the tree declares"),
    ("`ctest --test-dir build -L window` and `-L monkey`: `ctest -L desk`", None),
    ("`ctest --test-dir build -L windows`", "ctest -L windows: no test has that label"),
    ("`ctest --preset default`", None),
    ("`cmake --preset sanitize`", "--preset sanitize: CMakePresets.json has no such preset"),
    ("```sh\nscripts/good\nVAR=1 /usr/bin/python3 tests/driver.py --list\n```", None),
    ("`scripts/failing --fast`", "shows scripts/failing, whose --help ended with status 2"),
    ("```sh\nscripts/silent\n```", "shows scripts/silent, whose --help printed no usage"),
    ("`scripts/silent` is named, not shown", None),
    ("```sh\ntools/unmarked --all\n```", "shows tools/unmarked, whose file is not executable"),
]


def make_tree(root):
    for path, text in TREE.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        if path.startswith("scripts/"):
            os.chmod(full, 0o755)


def main():
    failures = 0
    for line, expected in CASES:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root)
            with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
                f.write(line + "\n")
            faults, _, _ = check_docs.check(root)
        wanted = [] if expected is None else [f"README.md: {expected}"]
        got = [fault if expected is None or not fault.startswith(wanted[0]) else wanted[0]
               for fault in faults]
        if got != wanted:
            failures += 1
            print(f"FAIL {line!r}: expected {wanted}, got {faults}")
        else:
            print(f"ok   {line!r}")
    print(f"{failures} of {len(CASES)} cases failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
