#!/usr/bin/env bash
# Starts scripts/play as on a machine without a display and checks what it promises: the VNC
# server listens on the loopback address only (and nothing it started listens anywhere else),
# the game's window is on the virtual screen, and stopping the script, the way a terminal's
# Ctrl+C does or the way a service manager does, leaves nothing of it running.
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

# One run; $1 names it, $2 is the signal, $3 "group" for the whole process group.
run_case() {
    case_name=$1
    local signal=$2 target=$3 log=$work/$1.log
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
    [ ! -e "/tmp/.X11-unix/X${display#:}" ] || fail "the X server's socket for $display is left behind"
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
