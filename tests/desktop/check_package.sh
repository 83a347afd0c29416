#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it would install: every file
# at its place and nothing else, the fields and dependencies, the menu entry and the
# software-centre description as their validators see them, and the font set-up as fontconfig
# sees it.
# usage: check_package.sh BUILD_DIR APP_ID WORK_DIR
set -euo pipefail

build_dir=$1
app_id=$2
work=$3

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/hangman_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single hangman_*.deb in $work" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

# Fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = hangman ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
# Depends as bare package names, one a line.
depends=$(field Depends | tr ',' '\n' | sed -E 's/^ *//; s/ .*//')
echo "depends: $(field Depends)"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-wine; do
    grep -qx "$needed" <<<"$depends" || fail "Depends lacks $needed"
done

# Contents: exactly these files and links, nothing else (directories aside).
expected=$(sort <<EOT
./etc/fonts/conf.d/65-hangman-ms-sans-serif.conf -> /usr/share/fontconfig/conf.avail/65-hangman-ms-sans-serif.conf
./usr/bin/hangman
./usr/share/applications/$app_id.desktop
./usr/share/fontconfig/conf.avail/65-hangman-ms-sans-serif.conf
./usr/share/fonts/truetype/hangman/ms_sans_serif.ttf -> /usr/share/wine/fonts/ms_sans_serif.ttf
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/metainfo/$app_id.metainfo.xml
EOT
)
actual=$(dpkg-deb -c "$deb" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}//' | sort)
if [ "$actual" != "$expected" ]; then
    fail "contents differ (- expected, + in the package):"
    diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
file -b "$root/usr/bin/hangman" | grep -q '^ELF .*executable' || fail "usr/bin/hangman is no executable: $(file -b "$root/usr/bin/hangman")"
# The font link must point at the file the fonts-wine dependency really provides.
[ "$(dpkg-query -S /usr/share/wine/fonts/ms_sans_serif.ttf 2>/dev/null | cut -d: -f1)" = fonts-wine ] \
    || fail "/usr/share/wine/fonts/ms_sans_serif.ttf does not come from fonts-wine here"

# The menu entry and the description, as their own validators judge them, and naming each other.
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $app_id.metainfo.xml"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = hangman ] || fail "Exec is '$(key Exec)'"
[ "$(key Icon)" = "$app_id" ] || fail "Icon is '$(key Icon)'"
[ "$(key Type)" = Application ] || fail "Type is '$(key Type)'"
grep -q '^Categories=Game;' "$desktop" || fail "Categories does not start with Game"
for localised in 'Name\[de\]' 'GenericName\[de\]' 'Comment\[de\]' Name GenericName Comment; do
    [ -n "$(key "$localised")" ] || fail "no $localised in the desktop entry"
done
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "metainfo launches no $app_id.desktop"
for shot in word-entry guessing lost; do
    grep -Eq "<image>https://[^<]*/docs/$shot\.png</image>" "$metainfo" || fail "metainfo lacks screenshot docs/$shot.png"
done

# fontconfig, set up like Debian's (bitmap fonts rejected), sees the packaged font only
# together with the packaged rule: the rule is what makes the difference.
font_family_file() { # CONF_INCLUDE...
    local config=$work/fonts-$#.conf include
    {
        echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
        echo "<dir>$root/usr/share/fonts</dir><cachedir>$work/fontcache</cachedir>"
        for include in "$@"; do echo "<include>$include</include>"; done
        echo '<include>/etc/fonts/conf.d/70-no-bitmaps.conf</include></fontconfig>'
    } >"$config"
    FONTCONFIG_FILE=$config fc-list "MS Sans Serif" file
}
packaged_font="$root/usr/share/fonts/truetype/hangman/ms_sans_serif.ttf: "
[ "$(font_family_file "$root/usr/share/fontconfig/conf.avail/65-hangman-ms-sans-serif.conf")" = "$packaged_font" ] \
    || fail "fontconfig does not find MS Sans Serif in the package with its rule"
[ -z "$(font_family_file)" ] || fail "fontconfig finds MS Sans Serif even without the rule; the check proves nothing"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package checks passed"
