#!/usr/bin/env bash
# Builds the Debian package twice, as the README says (`dpkg-buildpackage -us -uc -b`), each time
# from a copy of the source tree of its own. dpkg-buildpackage writes the packages beside the
# tree, and the copies keep the work tree and its parent clean. The second copy lies in a folder
# of another name and length and is built after the first has finished, so that a build path or
# a build time that reached a package shows as a difference between the two. The first copy
# also gives the source package, for lintian's source checks.
# usage: build_package.sh SOURCE_DIR WORK_DIR
# Leaves WORK_DIR/first and WORK_DIR/second, each with the .deb files and the .changes.
set -euo pipefail

source_dir=$1
work=$2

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

build() { # TREE LOG
    echo "building in $1 ($(date -u +%T))"
    # Only the job count; the rest of the build's options are dpkg's defaults.
    if ! (cd "$1" && DEB_BUILD_OPTIONS=parallel=2 dpkg-buildpackage -us -uc -b) >"$2" 2>&1; then
        tail -n 60 "$2" >&2
        echo "FAIL: dpkg-buildpackage in $1 failed; the whole log is $2" >&2
        exit 1
    fi
}

rm -rf "$work"
copy_tree "$work/first/hangman"
copy_tree "$work/second/a-longer-folder-name/hangman-copy"

(cd "$work/first/hangman" && dpkg-source -b .) >"$work/first/source.log" 2>&1 \
    || { cat "$work/first/source.log" >&2; echo "FAIL: dpkg-source -b failed" >&2; exit 1; }
build "$work/first/hangman" "$work/first/build.log"
build "$work/second/a-longer-folder-name/hangman-copy" "$work/second/build.log"
mv "$work"/second/a-longer-folder-name/*.deb "$work"/second/a-longer-folder-name/*.changes "$work/second/"

for build_dir in "$work/first" "$work/second"; do
    ls "$build_dir"/*.deb
done
