#!/usr/bin/env bash
# Starts scripts/play as on a machine without a display and checks what it promises: the VNC
# server listens on the loopback address only (and nothing it started listens anywhere else),
# the game's window is on the virtual screen, only the owner can watch it (a VNC viewer with the
# printed password sees the window; another account of this machine, with no password or a
# guessed one, sees nothing, and the password is on no command line), and stopping the script,
# the way a terminal's Ctrl+C does or the way a service manager does, leaves nothing of it running.
# usage: check_headless.sh PLAY_SCRIPT HANGMAN_BINARY WORK_DIR
set -euo pipefail
set -m # the script gets a process group of its own, as in a terminal, and SIGINT is not ignored

play=$1
binary=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
    echo "FAIL [$case_name]: $*" >&2
    failures=$((failures + 1))
}

# Every process below the given one.
descendants() {
    local child
    for child in $(pgrep -P "$1" || true); do
        echo "$child"
        descendants "$child"
    done
}

# Another account of this machine: nobody, when this runs as root. In a session of its own,
# without the terminal: a viewer asks for a missing password on the terminal and would wait
# there; and never for longer than a minute.
as_other() {
    timeout 60 setsid --wait setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all -- "$@"
}

# The VNC security types the server offers a protocol 3.8 client; 1 would be no password at all.
offered_types() { # PORT
    python3 -c '
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as server:
    server.recv(12)
    server.sendall(b"RFB 003.008\n")
    count = server.recv(1)[0]
    print(" ".join(str(kind) for kind in server.recv(count)))' "$1"
}

# Who can see the screen: the owner's viewer with the printed password sees the game's window;
# another account sees nothing without it or with a guess, and sees the screen when given the
# password, which shows that only the password stood in its way.
check_viewers() { # LOG PORT DISPLAY WINDOW
    local log=$1 port=$2 display=$3 window=$4 password
    password=$(sed -nE 's/^The viewer asks for the password ([^ ,]+), .*/\1/p' "$log")
    [ ${#password} -eq 8 ] || { fail "no password of 8 characters printed: '$password'"; return; }
    local command_lines
    command_lines=$(ps -eo args)
    ! grep -qF -- "$password" <<<"$command_lines" || fail "the password is on a command line that every account can read"
    local offered
    offered=$(offered_types "$port") || fail "could not read the server's security types"
    [ "$offered" = 2 ] || fail "the server offers security types '$offered', not only 2 (VNC authentication)"

    local viewers
    viewers=$(mktemp -d) # the viewers' own folder, which the other account may write to
    chmod 1777 "$viewers"
    x11vnc -storepasswd "$password" "$viewers/owner.passwd" >/dev/null 2>&1
    x11vnc -storepasswd "guessed!" "$viewers/guess.passwd" >/dev/null 2>&1
    chmod 644 "$viewers/owner.passwd" "$viewers/guess.passwd"
    local display_number=$((port - 5900))
    if ! vncsnapshot -passwd "$viewers/owner.passwd" "127.0.0.1:$display_number" "$viewers/owner.jpg" >"$viewers/owner.log" 2>&1; then
        fail "the owner's viewer with the printed password saw nothing:"; cat "$viewers/owner.log" >&2
    else
        # The window's rectangle in the picture is the game's light surface, not the black screen.
        local geometry mean
        geometry=$(DISPLAY=$display xwininfo -id "$window" | awk '
            /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /Width:/ { w = $NF } /Height:/ { h = $NF } END { printf "%dx%d+%d+%d", w, h, x, y }')
        mean=$(convert "$viewers/owner.jpg" -crop "$geometry" +repage -colorspace Gray -format '%[fx:round(100*mean)]' info:)
        echo "[$case_name] owner: $(tail -n 1 "$viewers/owner.log"); the window ($geometry) at $mean % brightness"
        [ "$mean" -ge 70 ] || fail "the owner's picture does not show the window at $geometry (brightness $mean %)"
    fi

    if [ "$(id -u)" -ne 0 ]; then
        echo "[$case_name] NOTE: not root, so no other account is tried; the offer above has no way in without the password"
    else
        local attempt seen
        for attempt in none guess; do
            local passwd_option=()
            [ "$attempt" = guess ] && passwd_option=(-passwd "$viewers/guess.passwd")
            seen=$(cd "$viewers" && as_other vncsnapshot "${passwd_option[@]}" "127.0.0.1:$display_number" \
                "$viewers/other-$attempt.jpg" </dev/null 2>&1) && fail "nobody, with password '$attempt', got a picture"
            echo "[$case_name] nobody, password $attempt: $(tail -n 1 <<<"$seen")"
            [ ! -e "$viewers/other-$attempt.jpg" ] || fail "nobody, with password '$attempt', saved a picture of the screen"
        done
        (cd "$viewers" && as_other vncsnapshot -passwd "$viewers/owner.passwd" "127.0.0.1:$display_number" \
            "$viewers/other-given.jpg") >"$viewers/other-given.log" 2>&1 </dev/null \
            || fail "nobody, given the password, saw nothing either, so the refusals above prove nothing:$(cat "$viewers/other-given.log")"
    fi
    rm -rf "$viewers"
}

# One run; $1 names it, $2 is the signal, $3 "group" for the whole process group.
run_case() {
    case_name=$1
    local signal=$2 target=$3 log=$work/$1.log
    : >"$log" # there before the script writes to it, for the first look below
    env -u DISPLAY -u WAYLAND_DISPLAY HANGMAN_BINARY="$binary" "$play" >"$log" 2>&1 &
    local play_pid=$!

    local address='' tries
    for ((tries = 0; tries < 300; tries++)); do
        address=$(sed -nE 's/^Point a VNC viewer at ([0-9.:]+) .*/\1/p' "$log")
        [ -n "$address" ] && break
        kill -0 "$play_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$address" ]; then
        fail "scripts/play printed no VNC address:"; cat "$log" >&2
        kill -KILL -- -"$play_pid" 2>/dev/null || true
        return
    fi
    grep -q '^No display is set' "$log" || fail "no sentence saying that there is no display"
    local port=${address##*:}
    local display
    display=$(sed -nE 's/.*virtual X display (:[0-9]+).*/\1/p' "$log")
    [ -n "$display" ] || fail "no X display named"

    # The window: titled Hangman, of class hangman, mapped on that screen. Startup takes its time.
    local window=''
    for ((tries = 0; tries < 300; tries++)); do
        window=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null \
            | sed -nE 's/^ *(0x[0-9a-f]+) "Hangman": \("hangman" "hangman"\).*/\1/p' | head -n 1) || true
        [ -n "$window" ] && DISPLAY=$display xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no Hangman window on $display"
    DISPLAY=$display xdotool search --onlyvisible --classname '^hangman$' >/dev/null \
        || fail "xdotool sees no visible hangman window on $display"

    check_viewers "$log" "$port" "$display" "$window"

    local pids
    pids=$(descendants "$play_pid")
    local pid_pattern
    pid_pattern=$(paste -sd'|' <<<"$pids")
    for program in Xvfb openbox x11vnc hangman; do
        local found=no pid
        for pid in $pids; do
            [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$program" ] && found=yes
        done
        [ "$found" = yes ] || fail "$program is not running under scripts/play"
    done

    # Listening sockets of everything scripts/play started: the VNC port among them, and
    # all of them on 127.0.0.1 or ::1.
    local listening
    listening=$(ss -Hltnp | grep -E "pid=($pid_pattern)," || true)
    echo "[$case_name] listening: $(awk '{print $4}' <<<"$listening" | paste -sd' ')"
    grep -Eq "^\S+ +\S+ +\S+ +127\.0\.0\.1:$port " <<<"$listening" || fail "nothing listens on $address"
    local elsewhere
    elsewhere=$(awk '{print $4}' <<<"$listening" | grep -Ev '^(127\.0\.0\.1|\[::1\]):[0-9]+$' || true)
    [ -z "$elsewhere" ] || fail "listening beyond loopback: $elsewhere"

    if ! kill -0 "$play_pid" 2>/dev/null; then
        fail "scripts/play ended by itself:"; cat "$log" >&2
    elif [ "$target" = group ]; then
        kill -"$signal" -- -"$play_pid"
    else
        kill -"$signal" "$play_pid"
    fi
    local status=0
    wait "$play_pid" || status=$?
    echo "[$case_name] scripts/play ended with status $status"
    [ "$status" -ne 0 ] || fail "scripts/play reported success after $signal"

    local pid leftovers=()
    for pid in $pids; do
        if kill -0 "$pid" 2>/dev/null; then
            fail "still running: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
            leftovers+=("$pid")
        fi
    done
    # Not to leave them for the next test: politely, so that Xvfb takes its socket along.
    if [ ${#leftovers[@]} -gt 0 ]; then
        kill -TERM "${leftovers[@]}" 2>/dev/null || true
        sleep 1
        kill -KILL "${leftovers[@]}" 2>/dev/null || true
    fi
    # Left behind is a socket that nothing listens on: display numbers are handed out again, and
    # an X server started meanwhile (another test's desk) may have taken this one's already.
    local socket=/tmp/.X11-unix/X${display#:}
    if [ -e "$socket" ] && ! ss -Hxl | awk '{print $5}' | grep -qxF "$socket"; then
        fail "the X server's socket for $display is left behind"
    fi
    if ss -Hltn | grep -Eq "^\S+ +\S+ +\S+ +(127\.0\.0\.1|\[::1\]):$port "; then
        # Someone else may have taken the port since; only ours would matter.
        if ss -Hltnp | grep -Eq ":$port .*pid=($pid_pattern),"; then
            fail "port $port still held by our processes"
        fi
    fi
}

run_case interrupt-script INT script
run_case ctrl-c-in-terminal INT group
run_case terminate-script TERM script

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "headless checks passed"
