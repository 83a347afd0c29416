# Set-up shared by scripts/play, scripts/test and scripts/bench: sourced, not run. Defines the
# package lists and the functions that install what is missing, make the window's font
# available, configure and build, and read the command line; sourcing it does none of that.

set -euo pipefail

project_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building the game needs (python3 lists the play-tests when configuring), the free
# look-alike of its font, and Boost's Beast and Asio and the NATS client for the relay (relay/),
# whose tests run on Debian's python3 with python3-websockets, against a NATS server of their own.
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libxcb-xkb-dev fontconfig fonts-wine python3 libboost-dev
    libnats-dev python3-websockets nats-server)
# What the play-tests need: a virtual X server with a window manager and the German layout,
# key events, the clipboard, window properties, the accessibility bus read from Debian's own
# python3, screenshots, the desks' colour schemes (Qt's GTK theme and qt6ct), and gdb, which
# reads the stacks of a game that did not end when it should have.
playtest_packages=(xvfb openbox xkb-data x11-xkb-utils x11-xserver-utils x11-utils xdotool xclip
    dbus-daemon dbus-bin at-spi2-core python3 python3-pyatspi imagemagick qt6-gtk-platformtheme qt6ct gdb)
# What the screen-reader play-tests need besides: Orca, and speech through speech-dispatcher
# and espeak-ng to a null sound device.
screenreader_packages=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng)
# What the Wayland play-tests need besides: a headless compositor, screenshots of it, Qt's Wayland
# platform, and what the German keyboard they type with is built from.
wayland_playtest_packages=(sway grim qt6-wayland libwayland-dev libxkbcommon-dev xkb-data pkg-config util-linux)
# The German word list that playing alone takes its words from by default.
word_list_packages=(wngerman)
# What scripts/play needs on a Wayland session to run the game natively.
wayland_packages=(qt6-wayland)
# What the Windows edition needs: the mingw-w64 cross compiler (with its windres), the build
# machine's own g++ for the icon tool, zip and NSIS for the release and the installer, and Wine
# with its fonts to run the Windows tests; its play-tests use the play-tests' X server, layout
# and tools besides.
windows_packages=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++ zip nsis wine wine64 fonts-wine)
# What the browser edition needs: Debian's Emscripten (with its own clang, lld and binaryen, and
# node-acorn for its optimiser), Debian's python3 with fontTools for the mask font, the host's
# g++ for the icon tool and for the relay that serves the site (on Boost and NATS); its
# play-tests run in Debian's Chromium, and their core in Firefox ESR and in WebKitGTK's
# MiniBrowser (through WebKitWebDriver, on a virtual X server). Node.js and npm are the machine's
# own when it has them, else Debian's.
web_packages=(cmake ninja-build emscripten node-acorn python3 python3-fonttools g++ brotli node-qrcode-generator libboost-dev libnats-dev)
web_test_packages=(chromium firefox-esr webkit2gtk-driver xvfb nats-server)
# What the fuzz targets need (the fuzz preset, in the sanitize pass and scripts/fuzz): Debian's
# clang and its compiler runtime, which holds libFuzzer and the sanitizers for clang.
fuzz_packages=(cmake ninja-build clang libclang-rt-14-dev)

# What scripts/play needs to show the game without a display: a virtual X server, a window
# manager, a VNC server, xprop to see when the window manager is ready, and xdotool for one key.
headless_packages=(xvfb openbox x11vnc x11-utils xdotool)
# What the package and headless tests use besides: Debian's package build (debhelper, which the
# package's Build-Depends name, on the build-essential tools), lintian, man to render the manual
# pages, the validators of the menu entry and the software-centre description, binutils' readelf
# for the build id, and window lookup on the X server; for the headless check, a VNC client
# (vncsnapshot), setpriv to try it as another account, ss for what listens, and ImageMagick to
# read its picture.
package_test_packages=(build-essential dpkg-dev debhelper lintian man-db file binutils xz-utils
    desktop-file-utils appstream xdotool procps vncsnapshot util-linux iproute2 imagemagick)

# What the package's as-installed tests need: autopkgtest, unshare for the throwaway copy of this
# machine they run in, and what debian/tests/control names (the copy has no network, so it
# finds them installed here).
installed_test_packages=(autopkgtest util-linux)
mapfile -t -O ${#installed_test_packages[@]} installed_test_packages < <(
    awk '/^[^ \t]/ { on = /^Depends:/; sub(/^Depends:/, "") } on' "$project_root/debian/tests/control" \
        | tr ',' '\n' | tr -d ' \t' | grep -v -e '^@$' -e '^$')
# What the reproducibility check needs: reprotest with what its variations use (faketime for the
# time, disorderfs for the file order, the locales it switches to, sudo for the other account)
# and diffoscope to show a difference.
reproducible_test_packages=(reprotest diffoscope-minimal faketime disorderfs fuse locales-all sudo)
# The second account that the reproducibility check builds as, to vary the user and the group.
build_account=hangman-build

missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
            || printf '%s\n' "$package"
    done
}

# Installs the packages that are not there yet: as root with apt-get, otherwise through sudo,
# otherwise it prints the line to run and stops.
ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    # Another apt may be at work on the machine: wait for its lock rather than fail.
    local lock_wait=(-o DPkg::Lock::Timeout=600)
    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}")
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            apt=(sudo DEBIAN_FRONTEND=noninteractive apt-get "${lock_wait[@]}")
        else
            echo "Missing packages. Install them with:" >&2
            echo "  sudo apt-get install ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installing ${missing[*]}"
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/hangman-apt.XXXXXX.log")
    if ! { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
        echo "Installing ${missing[*]} with apt-get failed; its log is $log." >&2
        exit 1
    fi
    rm -f "$log"
}

# The account the reproducibility check builds as besides root (reprotest varies the user and
# the group): a system account without a home or a login, made once, as root only.
ensure_build_account() {
    [ "$(id -u)" -eq 0 ] || return 0
    getent passwd "$build_account" >/dev/null && return 0
    echo "Adding the system account $build_account, as which the reproducibility check builds the package once."
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$build_account"
}

# Wine's MS Sans Serif, and its scalable Tahoma for scaled screens (the look-alike is a bitmap
# face with few sizes), made known to fontconfig: system-wide as root, else for this user.
ensure_font() {
    local font=/usr/share/wine/fonts/ms_sans_serif.ttf
    local scalable=/usr/share/wine/fonts/tahoma.ttf
    local conf=65-hangman-ms-sans-serif.conf
    local font_dir conf_dir
    if [ "$(id -u)" -eq 0 ]; then
        font_dir=/usr/local/share/fonts/hangman
        conf_dir=/etc/fonts/conf.d
    else
        font_dir=${XDG_DATA_HOME:-$HOME/.local/share}/fonts/hangman
        conf_dir=${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig/conf.d
    fi
    if [ -e "$font_dir/ms_sans_serif.ttf" ] && [ -e "$font_dir/tahoma.ttf" ] && cmp -s "$project_root/window/fonts/$conf" "$conf_dir/$conf"; then
        return 0
    fi
    mkdir -p "$font_dir" "$conf_dir"
    ln -sf "$font" "$font_dir/ms_sans_serif.ttf"
    ln -sf "$scalable" "$font_dir/tahoma.ttf"
    cp "$project_root/window/fonts/$conf" "$conf_dir/$conf"
    fc-cache "$font_dir" >/dev/null
}

# Node.js and npm, for the browser edition's build and tests: the machine's own, or Debian's.
# Playwright (the play-tests' driver) needs Node.js 20 or later; Debian 12's own is 18.
ensure_node() {
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        ensure_packages nodejs npm
    fi
    local major
    major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
    if [ "$major" -lt 20 ]; then
        echo "The browser play-tests need Node.js 20 or later (Playwright's own need); this machine's node is $(node --version 2>/dev/null || echo missing). Install a newer Node.js and run this again." >&2
        exit 1
    fi
}

# The browser play-tests' npm packages in tests/web/node_modules, exactly as package-lock.json
# pins them (npm ci), whenever the lock file is newer than what is installed.
ensure_web_test_modules() {
    local folder=$project_root/tests/web
    if [ -f "$folder/node_modules/.package-lock.json" ] && [ "$folder/node_modules/.package-lock.json" -nt "$folder/package-lock.json" ]; then
        return 0
    fi
    echo "Installing the browser play-tests' npm packages into tests/web/node_modules (npm ci)."
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/hangman-npm.XXXXXX.log")
    if ! (cd "$folder" && npm ci --no-audit --no-fund) >"$log" 2>&1; then
        echo "npm ci in tests/web failed; its log is $log." >&2
        exit 1
    fi
    rm -f "$log"
}

# Configures and builds one preset of CMakePresets.json.
build_preset() {
    local preset=$1
    cmake --preset "$preset" -S "$project_root" >/dev/null && cmake --build --preset "$preset"
}

# What scripts/play gives the game on a virtual screen besides: a session bus of its own.
private_session_packages=(dbus-daemon)

# The command line of a script that takes no arguments but --help: prints $usage and stops for
# --help, stops with the usage and status 2 for anything else.
accept_only_help() {
    local argument
    for argument in "$@"; do
        case $argument in
        -h | --help)
            printf '%s\n' "$usage"
            exit 0
            ;;
        esac
    done
    if [ $# -gt 0 ]; then
        reject_argument "$1"
    fi
}

# Stops with the usage, naming the argument that is not understood.
reject_argument() {
    case $1 in
    -*) echo "scripts/$(basename "$0"): unknown option: $1" >&2 ;;
    *) echo "scripts/$(basename "$0"): unexpected argument: $1" >&2 ;;
    esac
    printf '%s\n' "$usage" >&2
    exit 2
}
