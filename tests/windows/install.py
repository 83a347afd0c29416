#!/usr/bin/python3
"""The installer under Wine, as a player without administrator rights runs it: silently (/S)
into the test prefix, then the installed files, the Start-menu shortcut (its target and icon)
and the entry in the list of installed apps are checked, the installed program plays a round
from its installed path, and the silent uninstaller leaves no file, no shortcut and no key.

    /usr/bin/python3 install.py --setup hangman-1.0.0-setup.exe --game hangman.exe --probe probe.exe \\
        --prefix-file FILE install_and_uninstall
    /usr/bin/python3 install.py --list
"""

import glob
import os
import struct
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wineplay import WON, WineSession, focus_guess_box, guess, run_tests, start_round  # noqa: E402
from wineplay import check, wait_for  # noqa: E402

VERSION = "1.0.0"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hangman"
INSTALLED_FILES = {"hangman.exe", "LIESMICH.txt", "wortliste.txt", "Deinstallieren.exe"}


def read_shortcut(path):
    """The target and the icon (path and index) of a shell link (.lnk), from its documented
    layout: header, target ID list, link info with the local path, then the counted strings."""
    data = open(path, "rb").read()
    check(data[:4] == b"\x4c\x00\x00\x00", f"{path} is no shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, = struct.unpack_from("<i", data, 0x38)
    position = 0x4C
    if flags & 0x1:  # the target's ID list
        size, = struct.unpack_from("<H", data, position)
        position += 2 + size
    target = None
    if flags & 0x2:  # link info
        size, = struct.unpack_from("<I", data, position)
        base_offset, = struct.unpack_from("<I", data, position + 16)
        end = data.index(b"\0", position + base_offset)
        target = data[position + base_offset:end].decode("mbcs" if os.name == "nt" else "latin-1")
        position += size
    strings = {}
    for bit, name in ((0x4, "name"), (0x8, "relative"), (0x10, "working"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, position)
            unit = 2 if flags & 0x80 else 1
            raw = data[position + 2:position + 2 + count * unit]
            strings[name] = raw.decode("utf-16-le" if unit == 2 else "latin-1").rstrip("\0")
            position += 2 + count * unit
    return target, strings.get("icon"), icon_index, strings.get("arguments")


class InstallSession(WineSession):
    """A session whose game is the one the installer put into the prefix."""

    def __init__(self, setup, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.setup = os.path.abspath(setup)
        self.built_game = self.game_path

    def wine(self, *args, name):
        # Wine's output to a file: wineserver keeps a pipe open long after the command is done.
        with open(os.path.join(self.workdir, f"{name}.log"), "w") as log:
            return subprocess.run(["wine", *args], env=self.env, stdin=subprocess.DEVNULL, stdout=log,
                                  stderr=subprocess.STDOUT, timeout=120).returncode

    def registry(self):
        """The app entry's values, or None when there is no such key."""
        log = os.path.join(self.workdir, "query.log")
        if self.wine("reg", "query", UNINSTALL_KEY, name="query") != 0:
            return None
        values = {}
        for line in open(log, encoding="utf-8", errors="replace"):
            parts = line.strip().split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = parts[2] if len(parts) == 3 else ""
        return values

    def _start_game(self):
        # No menu entries on the Linux side for the shortcut: the test stays inside its prefix.
        self.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
        check(self.registry() is None, "the app entry exists before the installer ran")
        status = self.wine(self.setup, "/S", name="setup")
        check(status == 0, f"the installer ended with status {status}")
        folders = glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "AppData", "Local", "Programs",
                                         "Hangman"))
        check(len(folders) == 1, f"installed into {folders}")
        self.folder = folders[0]
        self.game_path = os.path.join(self.folder, "hangman.exe")
        super()._start_game()

    def _end(self):
        # After a failure the prefix is left as it was found, for the tests after this one.
        uninstaller = os.path.join(getattr(self, "folder", ""), "Deinstallieren.exe")
        if self.env and os.path.isfile(uninstaller):
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=60, check=False)
            self.wine(uninstaller, "/S", name="cleanup")
            wait_for("the clean-up's uninstaller", lambda: not os.path.exists(uninstaller))
        super()._end()


def test_install_and_uninstall(s):
    folder = s.folder
    check(set(os.listdir(folder)) == INSTALLED_FILES, f"installed files: {sorted(os.listdir(folder))}")
    check(open(os.path.join(folder, "hangman.exe"), "rb").read() == open(s.built_game, "rb").read(),
          "the installed hangman.exe is not the one built")
    user = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(folder))))
    programs = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs")
    expected = "C:\\" + os.path.relpath(os.path.join(folder, "hangman.exe"),
                                        os.path.join(s.prefix, "drive_c")).replace("/", "\\")
    shortcuts = []
    for name, arguments in (("Hangman.lnk", ""), ("Hangman (allein).lnk", "--allein")):
        shortcut = os.path.join(programs, name)
        check(os.path.isfile(shortcut), f"no shortcut at {shortcut}")
        target, icon, icon_index, given = read_shortcut(shortcut)
        check(target and target.lower() == expected.lower(), f"{name} leads to {target!r}, expected {expected!r}")
        check((given or "") == arguments, f"{name} passes {given!r}, expected {arguments!r}")
        check(icon and icon.lower() == expected.lower() and icon_index == 0,
              f"{name}'s icon is {icon!r},{icon_index}, expected the program's first icon")
        shortcuts.append(shortcut)
    values = s.registry()
    check(values is not None, f"no app entry under {UNINSTALL_KEY}")
    size_kib = sum(os.path.getsize(os.path.join(folder, name)) for name in INSTALLED_FILES) // 1024
    expected_values = {"DisplayName": "Hangman", "DisplayVersion": VERSION, "Publisher": "Hangman developers",
                       "DisplayIcon": expected + ",0", "UninstallString": f'"{expected[:-len("hangman.exe")]}Deinstallieren.exe"'}
    for name, value in expected_values.items():
        check(values.get(name, "").lower() == value.lower(), f"{name} is {values.get(name)!r}, expected {value!r}")
    estimated = int(values.get("EstimatedSize", "0"), 0)
    check(abs(estimated - size_kib) <= 4, f"EstimatedSize {estimated} KiB for {size_kib} KiB of files")
    print(f"installed: {sorted(os.listdir(folder))}, shortcuts {[os.path.basename(p) for p in shortcuts]} to {expected}; "
          f"app entry: " + ", ".join(f"{k}={v}" for k, v in sorted(values.items())))

    # The installed program, started from its installed path, plays a round.
    start_round(s, "ab")
    focus_guess_box(s)
    guess(s, "a", " A _", "Versuche: 11")
    s.key("b")
    s.expect_message(WON)
    s.close_game()

    status = s.wine(os.path.join(folder, "Deinstallieren.exe"), "/S", name="uninstall")
    check(status == 0, f"the uninstaller ended with status {status}")
    # The uninstaller runs from a copy of itself in the temporary folder, which it starts and
    # leaves to finish.
    wait_for("the uninstaller to remove the folder", lambda: not os.path.exists(folder))
    for shortcut in shortcuts:
        check(not os.path.exists(shortcut), f"{os.path.basename(shortcut)} is still there")
    check(s.registry() is None, "the app entry is still there")
    print("uninstalled: no folder, no shortcut, no key")


TESTS = {"install_and_uninstall": test_install_and_uninstall}


def main():
    return run_tests(TESTS, lambda args, prefix, name: InstallSession(
        args.setup, args.game, args.probe, prefix, os.environ.get("HANGMAN_SCREENSHOTS")), options=["--setup"])


if __name__ == "__main__":
    sys.exit(main())
