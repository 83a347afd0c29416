#!/usr/bin/python3
"""The Wine prefix of one test run: made once before the Windows tests, removed after them.

    wineprefix.py make PATH-FILE     makes a prefix in a temporary folder, writes its path there
    wineprefix.py remove PATH-FILE   ends the prefix's Wine processes and removes it
    wineprefix.py run PATH-FILE PROGRAM [ARGS...]   runs a Windows program in the prefix

The prefix gets Wine's own fonts (Debian's Wine does not find them where it installs them, and
"MS Sans Serif" would become another font) and an undecorated X window for every Win32 window,
so that Wine draws the classic frame itself and the X window is exactly the Win32 outer
rectangle.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

SETUP_TIMEOUT = 300


def environment(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    # Making the prefix needs no display; a program that needs one gets it from its caller.
    return env


def wine(prefix, *args, timeout=SETUP_TIMEOUT):
    subprocess.run(["wine", *args], env=environment(prefix), check=True, timeout=timeout,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def wineserver(prefix, *args):
    subprocess.run(["wineserver", *args], env=environment(prefix), timeout=SETUP_TIMEOUT, check=False)


def make(path_file):
    if os.path.exists(path_file):  # left by a run that ended before its clean-up
        remove_prefix(open(path_file).read().strip())
    prefix = tempfile.mkdtemp(prefix="hangman-wine-")
    try:
        env = dict(environment(prefix))
        env.pop("DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=SETUP_TIMEOUT,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wineserver(prefix, "-w")
        fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for font in glob.glob("/usr/share/wine/fonts/*"):
            shutil.copy(font, fonts)
        wine(prefix, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/d", "N", "/f")
        wineserver(prefix, "-w")
    except BaseException:
        remove_prefix(prefix)
        raise
    with open(path_file, "w") as out:
        out.write(prefix)
    print(f"Wine prefix {prefix}")


def remove_prefix(prefix):
    if os.path.isdir(prefix):
        wineserver(prefix, "-k")
        wineserver(prefix, "-w")
        shutil.rmtree(prefix, ignore_errors=True)


def read_prefix(path_file):
    with open(path_file) as source:
        prefix = source.read().strip()
    if not os.path.isdir(os.path.join(prefix, "drive_c")):
        sys.exit(f"no Wine prefix at {prefix!r}: the fixture that makes it has not run")
    return prefix


def main():
    command, path_file, *rest = sys.argv[1:]
    if command == "make":
        make(path_file)
    elif command == "remove":
        if os.path.exists(path_file):
            remove_prefix(open(path_file).read().strip())
            os.remove(path_file)
    elif command == "run":
        prefix = read_prefix(path_file)
        sys.exit(subprocess.run(["wine", *rest], env=environment(prefix), stdin=subprocess.DEVNULL).returncode)
    else:
        sys.exit(f"unknown command {command!r}")


if __name__ == "__main__":
    main()
