#!/usr/bin/env bash
# Compares the packages of two builds (build_package.sh) byte for byte: the program's package
# and its debug symbols. On a difference it prints where: which member of the .deb, which file
# in it, and the first differing bytes or lines.
# usage: check_reproducible.sh FIRST_DIR SECOND_DIR WORK_DIR
set -euo pipefail

first=$(realpath "$1")
second=$(realpath "$2")
work=$3

rm -rf "$work"
mkdir -p "$work"
names() { (cd "$1" && ls -1 -- *.deb); }
[ -n "$(names "$first")" ] || { echo "FAIL: no packages in $first" >&2; exit 1; }
if [ "$(names "$first")" != "$(names "$second")" ]; then
    echo "FAIL: the builds made different packages:" >&2
    diff <(names "$first") <(names "$second") >&2 || true
    exit 1
fi

# Where two files differ: text as a diff, anything else by its first differing bytes. (diff
# and cmp report a difference by their status, which is no failure here.)
show_difference() { # FILE_A FILE_B
    if file -b --mime "$1" | grep -q '^text/'; then
        { diff -u "$1" "$2" || true; } | head -n 40
    else
        { cmp -l "$1" "$2" 2>&1 || true; } | head -n 10
        echo "  ($({ cmp -l "$1" "$2" 2>/dev/null || true; } | wc -l) bytes differ)"
    fi
}

differing=0
for deb in $(names "$first"); do
    sha256sum "$first/$deb" "$second/$deb"
    cmp -s "$first/$deb" "$second/$deb" && continue
    differing=$((differing + 1))
    echo "DIFFERENT: $deb"
    for side in a b; do
        mkdir -p "$work/$deb/$side"
    done
    (cd "$work/$deb/a" && ar x "$first/$deb")
    (cd "$work/$deb/b" && ar x "$second/$deb")
    for member in $(ar t "$first/$deb"); do
        cmp -s "$work/$deb/a/$member" "$work/$deb/b/$member" && continue
        echo "  member $member differs"
        [ "${member#*.tar}" != "$member" ] || { show_difference "$work/$deb/a/$member" "$work/$deb/b/$member"; continue; }
        for side in a b; do
            tar -tvf "$work/$deb/$side/$member" >"$work/$deb/$side/$member.listing"
            mkdir -p "$work/$deb/$side/$member.d"
            tar -C "$work/$deb/$side/$member.d" -xf "$work/$deb/$side/$member"
        done
        if ! cmp -s "$work/$deb/a/$member.listing" "$work/$deb/b/$member.listing"; then
            echo "  listings differ (names, modes, owners, sizes, times):"
            { diff "$work/$deb/a/$member.listing" "$work/$deb/b/$member.listing" || true; } | head -n 40
        fi
        (cd "$work/$deb/a/$member.d" && find . -type f | sort) | while read -r path; do
            other=$work/$deb/b/$member.d/$path
            [ -f "$other" ] || continue
            cmp -s "$work/$deb/a/$member.d/$path" "$other" && continue
            echo "  file $path differs:"
            show_difference "$work/$deb/a/$member.d/$path" "$other" | sed 's/^/    /'
        done
    done
done
if [ "$differing" -ne 0 ]; then
    echo "FAIL: $differing package(s) differ between the two builds" >&2
    exit 1
fi
echo "the two builds' packages are identical"
