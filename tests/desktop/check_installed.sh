#!/usr/bin/env bash
# Runs the package's as-installed tests (debian/tests) with Debian's autopkgtest against the built
# package, on a throwaway copy of this machine: an overlay whose lower layer is this machine's
# root, read-only, in a mount namespace of its own. autopkgtest's chroot server installs the
# package into the copy's upper layer and runs the tests there; the machine itself is never
# written to, and the namespace takes every mount along when it ends. A network namespace of its
# own keeps the copy's X server apart from this machine's (X listens on abstract sockets too,
# which belong to the network namespace); so the copy cannot download: what the tests depend on
# is installed here beforehand (scripts/setup.sh reads debian/tests/control).
# usage: check_installed.sh PACKAGE_DIR WORK_DIR
set -euo pipefail

package_dir=$(realpath "$1")
work=$2

if [ "${HANGMAN_IN_NAMESPACE:-}" != yes ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIPPED: the throwaway copy of the machine needs root (a mount namespace and an overlay)"
        exit 77
    fi
    rm -rf "$work"
    mkdir -p "$work"
    HANGMAN_IN_NAMESPACE=yes exec unshare --mount --net --propagation private -- "$0" "$1" "$work"
fi
work=$(realpath "$work")

arch=$(dpkg --print-architecture)
shopt -s nullglob
debs=("$package_dir"/hangman_*_"$arch".deb)
dscs=("$package_dir"/hangman_*.dsc)
[ ${#debs[@]} -eq 1 ] && [ ${#dscs[@]} -eq 1 ] || { echo "FAIL: expected one .deb and one .dsc in $package_dir" >&2; exit 1; }

root=$work/root
mkdir -p "$root" "$work/upper" "$work/overlay-work"
# The copy shows whatever changes on this machine while it runs, and apt refuses a package
# database caught half-way through an install (packages unpacked but not configured, a journal in
# updates/). So the copy gets its own copy of the database's state in the upper layer, taken once
# no package manager is at work: apt and dpkg hold dpkg's frontend lock while they change
# anything. The files are small and the lock is held only for their copy, so an install beside
# this one is barely kept waiting.
/usr/bin/python3 - "$work/upper/var/lib/dpkg" <<'PYTHON'
import fcntl, os, shutil, sys

database, target = "/var/lib/dpkg", sys.argv[1]
os.makedirs(target)
with open(os.path.join(database, "lock-frontend"), "a") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)  # waits while apt or dpkg works
    for name in ("status", "available", "arch", "diversions", "statoverride", "triggers", "updates"):
        source = os.path.join(database, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(target, name), symlinks=True)
        elif os.path.exists(source):
            shutil.copy2(source, target)
PYTHON
mount -t overlay hangman-testbed -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlay-work" "$root"
for filesystem in /proc /sys /dev; do
    mount --rbind "$filesystem" "$root$filesystem"
done

installed_before=$(dpkg-query -W -f='${Status} ${Version}' hangman 2>&1 || true)
status=0
autopkgtest --output-dir "$work/output" --summary-file "$work/summary" "${debs[0]}" "${dscs[0]}" \
    -- chroot "$root" >"$work/autopkgtest.log" 2>&1 || status=$?
# What the test printed, and autopkgtest's verdict per test.
sed 's/^/smoke: /' "$work/output/smoke-stdout" 2>/dev/null || true
cat "$work/summary" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/autopkgtest.log" >&2
    echo "FAIL: autopkgtest ended with status $status (2 skipped, 4 failed, 8 no tests, 12 or 16 an error); its log is $work/autopkgtest.log" >&2
    exit 1
fi
# The machine's own package database is as it was.
installed_after=$(dpkg-query -W -f='${Status} ${Version}' hangman 2>&1 || true)
[ "$installed_after" = "$installed_before" ] \
    || { echo "FAIL: hangman on the machine itself was '$installed_before' and is '$installed_after'" >&2; exit 1; }
echo "autopkgtest passed on a throwaway copy of the machine"
