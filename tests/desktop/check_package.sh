#!/usr/bin/env bash
# Checks the Debian package that build_package.sh made: lintian, pedantic tags included; the
# fields and dependencies; every file at its place and nothing else; the debug symbols; the
# manual pages as man renders them; the menu entry and the software-centre description as their
# validators see them; and the font as fontconfig finds it through the package's files alone.
# usage: check_package.sh PACKAGE_DIR APP_ID VERSION HOMEPAGE WORK_DIR
set -euo pipefail

package_dir=$1
app_id=$2
version=$3
homepage=$4
work=$5

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

arch=$(dpkg --print-architecture)
deb=$package_dir/hangman_${version}_$arch.deb
dbgsym=$package_dir/hangman-dbgsym_${version}_$arch.deb
dsc=$package_dir/hangman_$version.dsc
for file in "$deb" "$dbgsym" "$dsc"; do
    [ -f "$file" ] || { echo "FAIL: no $file" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

# lintian on both binary packages and on the source package, with every kind of tag shown and
# explained. Every error, warning, pedantic or experimental tag fails, and so would an override:
# there are none. Informational tags are shown only.
lintian --pedantic --info --display-info --display-experimental --show-overrides "$deb" "$dbgsym" "$dsc" >"$work/lintian.txt" 2>&1 \
    || true
{ grep -v '^running with root privileges is not recommended!$' "$work/lintian.txt" || true; } | sed 's/^/lintian: /'
echo "lintian: $(grep -c '^[EWIPXO]: ' "$work/lintian.txt" || true) tag(s)"
if grep -Eq '^[EWPXO]: ' "$work/lintian.txt"; then
    fail "lintian reports errors, warnings, pedantic, experimental or overridden tags"
fi

# Fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { # NAME VALUE
    [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', not '$2'"
}
expect_field Package hangman
expect_field Version "$version"
expect_field Architecture "$arch"
expect_field Section games
expect_field Priority optional
expect_field Homepage "$homepage"
expect_field Recommends 'qt6-wayland, wngerman'
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description=$(field Description)
[ "$(head -n 1 <<<"$description")" = "two-player hangman game with a German user interface" ] \
    || fail "synopsis is '$(head -n 1 <<<"$description")'"
# Package managers show the description in 80 columns: the field's lines, indented by one.
long_lines=$(dpkg-deb -f "$deb" Description | awk 'length > 80')
[ -z "$long_lines" ] || fail "description lines longer than 80 columns: $long_lines"
changelog_version=$(dpkg-parsechangelog -l "$package_dir/hangman/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "debian/changelog is at $changelog_version, the project at $version"

# Depends as bare package names, one a line: the Qt libraries and the C++ runtime from the
# shared-library lookup, the font's package named by hand.
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ *//; s/ .*//')
echo "depends: $(field Depends)"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-wine; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed"
done
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "hangman (= $version)" ] || fail "hangman-dbgsym depends on '$(dpkg-deb -f "$dbgsym" Depends)'"

# Contents: exactly these files and links, with their modes and owners (directories aside).
listing() { dpkg-deb -c "$1" | grep -v '^d' | awk '{ $3 = ""; $4 = ""; $5 = ""; print }' | tr -s ' ' | sort; }
expected=$(sort <<EOT
-rwxr-xr-x root/root ./usr/games/hangman
-rw-r--r-- root/root ./usr/share/applications/$app_id.desktop
-rw-r--r-- root/root ./usr/share/doc/hangman/NEWS.md.gz
-rw-r--r-- root/root ./usr/share/doc/hangman/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/hangman/copyright
-rw-r--r-- root/root ./usr/share/fontconfig/conf.avail/65-hangman-ms-sans-serif.conf
-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$app_id.svg
-rw-r--r-- root/root ./usr/share/man/de/man6/hangman.6.gz
-rw-r--r-- root/root ./usr/share/man/man6/hangman.6.gz
-rw-r--r-- root/root ./usr/share/metainfo/$app_id.metainfo.xml
lrwxrwxrwx root/root ./etc/fonts/conf.d/65-hangman-ms-sans-serif.conf -> /usr/share/fontconfig/conf.avail/65-hangman-ms-sans-serif.conf
lrwxrwxrwx root/root ./usr/share/fonts/truetype/hangman/ms_sans_serif.ttf -> ../../../wine/fonts/ms_sans_serif.ttf
lrwxrwxrwx root/root ./usr/share/fonts/truetype/hangman/tahoma.ttf -> ../../../wine/fonts/tahoma.ttf
EOT
)
actual=$(listing "$deb")
if [ "$actual" != "$expected" ]; then
    fail "contents differ (- expected, + in the package):"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/games/hangman
file -b "$program" | grep -q '^ELF .*pie executable.*, stripped$' \
    || fail "usr/games/hangman is no stripped position-independent program: $(file -b "$program")"
# The debug symbols are those of this very program: the file named by its build id.
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
debug_file=./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
listing "$dbgsym" | grep -q " $debug_file\$" || fail "hangman-dbgsym lacks $debug_file for build id '$build_id'"

# The manual pages: man renders them without a warning, their names are right, and every
# file they name is in this package or, for Wine's font and the German word list, in the
# package it depends on or recommends.
for page in usr/share/man/man6/hangman.6.gz usr/share/man/de/man6/hangman.6.gz; do
    [ -f "$root/$page" ] || { fail "no $page"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns on $page: $warnings"
    lexgrog "$root/$page" | grep -q ': "hangman - ' || fail "$page has no NAME line for hangman: $(lexgrog "$root/$page")"
    zcat "$root/$page" | grep -q "^\.TH HANGMAN 6 [0-9-]* \"hangman $version\"" || fail "$page is not the page of version $version"
    for named in $(zcat "$root/$page" | sed -n 's/^\.I \(\/[^ ]*\)$/\1/p' | sed 's/\\-/-/g'); do
        if [ "${named#/usr/share/wine/}" != "$named" ]; then
            [ "$(dpkg-query -S "$named" 2>/dev/null | cut -d: -f1)" = fonts-wine ] || fail "$page names $named, which fonts-wine does not hold here"
        elif [ "$named" = /usr/share/dict/ngerman ]; then
            [ "$(dpkg-query -S "$named" 2>/dev/null | cut -d: -f1)" = wngerman ] || fail "$page names $named, which wngerman does not hold here"
        else
            [ -e "$root$named" ] || [ -L "$root$named" ] || fail "$page names $named, which is not in the package"
        fi
    done
done

# The menu entry and the description, as their own validators judge them, and naming each
# other and the program.
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"
# A key of the entry itself, or of the action named second.
key() { sed -n "/^\[Desktop Entry\]\$/,/^\[Desktop Action/{s/^$1=//p}" "$desktop"; }
action_key() { sed -n "/^\[Desktop Action $1\]\$/,/^\[/{s/^$2=//p}" "$desktop"; }
[ "$(key Exec)" = /usr/games/hangman ] || fail "Exec is '$(key Exec)'"
[ -x "$root$(key Exec)" ] || fail "Exec names $(key Exec), which is no program in the package"
[ "$(key Actions)" = "allein;" ] || fail "Actions is '$(key Actions)'"
[ "$(action_key allein Exec)" = "/usr/games/hangman --allein" ] || fail "the action's Exec is '$(action_key allein Exec)'"
[ "$(action_key allein 'Name\[de\]')" = "Allein spielen" ] || fail "the action's German name is '$(action_key allein 'Name\[de\]')'"
[ "$(key Icon)" = "$app_id" ] || fail "Icon is '$(key Icon)'"
[ "$(key Type)" = Application ] || fail "Type is '$(key Type)'"
grep -q '^Categories=Game;' "$desktop" || fail "Categories does not start with Game"
for localised in 'Name\[de\]' 'GenericName\[de\]' 'Comment\[de\]' Name GenericName Comment; do
    [ -n "$(key "$localised")" ] || fail "no $localised in the desktop entry"
done
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "metainfo launches no $app_id.desktop"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "metainfo names no MIT licence"
grep -q "<url type=\"homepage\">$homepage</url>" "$metainfo" || fail "metainfo's home page is not $homepage"
release_date=$(date -u -d "$(dpkg-parsechangelog -l "$package_dir/hangman/debian/changelog" -S Date)" +%F)
grep -q "<release version=\"$version\" date=\"$release_date\"/>" "$metainfo" \
    || fail "metainfo names no release $version of $release_date"
for shot in word-entry guessing lost; do
    grep -Eq "<image>https://[^<]*/docs/screenshots/$shot\.png</image>" "$metainfo" || fail "metainfo lacks screenshot docs/screenshots/$shot.png"
done
grep -q '^License: Expat$' "$root/usr/share/doc/hangman/copyright" || fail "the copyright file names no Expat (MIT) licence"

# fontconfig, set up like Debian's (bitmap fonts rejected), on the package's files and the one
# file of fonts-wine the font link points at, placed where that package puts it: it finds the
# font through the package's relative link and the rule that the package's conf.d link switches
# on, and without that rule it finds nothing, so the rule is what makes the difference.
for wine_font in /usr/share/wine/fonts/ms_sans_serif.ttf /usr/share/wine/fonts/tahoma.ttf; do
    [ "$(dpkg-query -S "$wine_font" 2>/dev/null | cut -d: -f1)" = fonts-wine ] \
        || fail "$wine_font does not come from fonts-wine here"
    mkdir -p "$root$(dirname "$wine_font")"
    cp "$wine_font" "$root$wine_font"
done
conf_link=$root/etc/fonts/conf.d/65-hangman-ms-sans-serif.conf
switched_on_rule=$root$(readlink "$conf_link")
[ -f "$switched_on_rule" ] || fail "the conf.d link points at $(readlink "$conf_link"), which is not in the package"
font_family_file() { # CONF_INCLUDE...
    local config=$work/fonts-$#.conf include
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
        echo "<dir>$root/usr/share/fonts</dir><cachedir>$work/fontcache</cachedir>"
        for include in "$@"; do echo "<include>$include</include>"; done
        echo '<include>/usr/share/fontconfig/conf.avail/70-no-bitmaps.conf</include></fontconfig>'
    } >"$config"
    FONTCONFIG_FILE=$config fc-list "${family:-MS Sans Serif}" file
}
packaged_font="$root/usr/share/fonts/truetype/hangman/ms_sans_serif.ttf: "
[ "$(font_family_file "$switched_on_rule")" = "$packaged_font" ] \
    || fail "fontconfig does not find MS Sans Serif in the package with its rule"
[ -z "$(font_family_file)" ] || fail "fontconfig finds MS Sans Serif even without the rule; the check proves nothing"
# The scaled screens' Tahoma is scalable and needs no rule.
[ "$(family=Tahoma font_family_file)" = "$root/usr/share/fonts/truetype/hangman/tahoma.ttf: " ] \
    || fail "fontconfig does not find Tahoma through the package's link"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package checks passed"
