#!/usr/bin/env bash
# Builds the Debian package as the README says (`dpkg-buildpackage`), twice or more, with
# Debian's reprotest: a control build and builds that vary everything reprotest can vary (the
# build path, the time through faketime, the time zone, the locales, the umask, the environment,
# the home folder, the kernel's name through setarch, the number of CPUs, the order of files in
# folders through disorderfs, the host and domain names, the user and the group, exec path and
# address space layout), then compares their packages with diffoscope. It builds from a copy of
# the source tree, which keeps the work tree and its parent clean; that copy also gives the
# source package, for lintian's source checks and autopkgtest.
# usage: build_package.sh SOURCE_DIR WORK_DIR
# Leaves WORK_DIR/package with the source tree, the source package and the control build's .deb
# files, WORK_DIR/reprotest with reprotest's artifacts and report, and reprotest's exit status in
# WORK_DIR/reprotest.status (0 the same, 1 different); it fails only when nothing was built.
set -euo pipefail

source_dir=$1
work=$(realpath -m "$2")
# The name of the second account (build_account) comes from the project's set-up.
source "$source_dir/scripts/setup.sh"

# The files a fresh clone would hold, plus new ones not yet committed; no build folders.
copy_tree() { # DESTINATION
    local destination=$1
    mkdir -p "$destination"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' path; do
                # A file deleted but not yet committed is still in the index.
                if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\0' "$path"; fi
            done | tar --null -T - -cf -) | tar -C "$destination" -xf -
    else
        tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' \
            --exclude='./obj-*' -cf - . | tar -C "$destination" -xf -
    fi
}

rm -rf "$work"
tree=$work/package/hangman
copy_tree "$tree"
(cd "$tree" && dpkg-source -b .) >"$work/source.log" 2>&1 \
    || { cat "$work/source.log" >&2; echo "FAIL: dpkg-source -b failed" >&2; exit 1; }

# What can vary here. The user and the group: reprotest switches to the second account with
# sudo, which needs root. The file order: disorderfs needs /dev/fuse, which the build runs as
# the second account when the user varies; where that account cannot open it, a build of its own
# varies the file order as this user.
vary=()
extra=()
if [ "$(id -u)" -eq 0 ] && getent passwd "$build_account" >/dev/null; then
    vary+=("--vary=user_group.available+=$build_account:$build_account" --vary=domain_host.use_sudo=1)
    if ! sudo -u "$build_account" sh -c 'test -r /dev/fuse && test -w /dev/fuse'; then
        echo "note: $build_account cannot open /dev/fuse ($(stat -c '%A %U:%G' /dev/fuse)), so a third build varies the file order, as root, with the user and the group left as they are"
        vary+=(--vary=-fileordering)
        extra+=(--extra-build=+fileordering,-user_group)
    fi
else
    echo "note: the user and the group stay the same: varying them needs root and the account $build_account (scripts/test makes it)"
    vary+=(--vary=-user_group)
    if ! { test -r /dev/fuse && test -w /dev/fuse; }; then
        echo "note: the file order stays the same: disorderfs needs /dev/fuse, which $(id -un) cannot open"
        vary+=(--vary=-fileordering)
    fi
fi

# reprotest 0.7.23 calls every sudo with "-h localhost", which sudo 1.9.13 accepts with -l
# only; this sudo, first on the PATH of the builds, leaves those two words out.
mkdir -p "$work/bin"
cat >"$work/bin/sudo" <<'SUDO'
#!/bin/sh
if [ "$1" = -h ] && [ "$2" = localhost ]; then shift 2; fi
exec /usr/bin/sudo "$@"
SUDO
chmod 755 "$work/bin/sudo"

# The builds share a parent folder, where dpkg-buildpackage also leaves its .buildinfo and
# .changes (no artifacts: they record the build's own conditions); removed before each build,
# the control build's root-owned ones do not stop the second account's build from writing its own.
command=(reprotest --verbose --store-dir="$work/reprotest" "${vary[@]}" "${extra[@]}"
    --testbed-build-pre='rm -f ../*.buildinfo ../*.changes' . -- null)
echo "building in $tree ($(date -u +%T)): ${command[*]}"
status=0
(cd "$tree" && PATH=$work/bin:$PATH DEB_BUILD_OPTIONS=parallel=2 "${command[@]}") >"$work/reprotest.log" 2>&1 || status=$?
echo "$status" >"$work/reprotest.status"
echo "reprotest ended with status $status ($(date -u +%T)); its log is $work/reprotest.log"
shopt -s nullglob
debs=("$work"/reprotest/control/*.deb)
if [ ${#debs[@]} -eq 0 ]; then
    tail -n 60 "$work/reprotest.log" >&2
    echo "FAIL: reprotest built no package; the whole log is $work/reprotest.log" >&2
    exit 1
fi
cp "${debs[@]}" "$work/package/"
ls "$work"/package/*.deb
