#!/usr/bin/env bash
# Checks what scripts/play, scripts/test, scripts/bench and scripts/fuzz promise a newcomer, on a fresh copy of
# the project (a clone of this checkout with its uncommitted changes, no build folders):
# --help prints the usage and starts nothing; an unknown option is an error that shows the usage;
# a missing or non-executable HANGMAN_BINARY is named before anything starts, with or without a
# display; what follows -- reaches the game; scripts/play prints its first line at once, before
# it builds; and on a virtual screen
# the game gets a runtime folder and a session bus of its own, prints no warning about either,
# and nothing the script or the game started outlives it once the game is closed.
# usage: check_commands.sh SOURCE_DIR HANGMAN_BINARY WORK_DIR
set -euo pipefail
set -m # every command below runs in a process group of its own, which is ended as a whole

source_dir=$1
game=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
# Everything the commands start inherits this TMPDIR, so a scan of the environments finds what
# they left running, even what left its parent. Short, so that socket paths under it fit.
marker=$(mktemp -d /tmp/hangman-commands.XXXXXX)

failures=0
fail() {
    echo "FAIL [$case_name]: $*" >&2
    failures=$((failures + 1))
}

# The processes whose environment holds our TMPDIR.
marked_processes() {
    grep -lszxF "TMPDIR=$marker" /proc/[0-9]*/environ | sed -nE 's|^/proc/([0-9]+)/environ$|\1|p' || true
}

# Ends whatever is still marked, so that one failed case does not spoil the next.
end_marked() {
    local pids
    pids=$(marked_processes)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    sleep 1
    # shellcheck disable=SC2086
    kill -KILL $(marked_processes) 2>/dev/null || true
}
trap 'end_marked; rm -rf "$marker"' EXIT

# Fails when anything the case started is still running.
expect_nothing_running() {
    local pid
    for pid in $(marked_processes); do
        fail "still running: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    done
    end_marked
}

# For a failure: each process the case started that still runs, with its state, and the game's
# threads' stacks as gdb reads them, so that a hang says where it is.
where_they_wait() {
    local pid
    for pid in $(marked_processes); do
        printf '\n%s: state %s, %s' "$pid" "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" \
            "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$game")" ]; then
            printf '\n'
            timeout 180 gdb -q -batch -nx -p "$pid" -ex "thread apply all bt" </dev/null 2>&1 || true
        fi
    done
}

# A copy as a fresh clone has it: the committed files, with this checkout's changes on top.
clone=$work/clone
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git clone --quiet --no-hardlinks "$source_dir" "$clone"
    git -C "$clone" checkout --quiet --detach "$(git -C "$source_dir" rev-parse HEAD)"
    if ! git -C "$source_dir" diff --quiet HEAD; then
        git -C "$source_dir" diff HEAD --binary | git -C "$clone" apply --whitespace=nowarn
    fi
    (cd "$source_dir" && git ls-files --others --exclude-standard -z | xargs -0r cp --parents -t "$clone")
else
    mkdir -p "$clone"
    tar -C "$source_dir" --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$clone" -xf -
fi

# Runs one command of the clone in its own process group with a deadline; $status, $out and
# $err hold what it did. Arguments: seconds, then the command (with env settings first).
run_command() {
    local seconds=$1
    shift
    out=$work/$case_name.out
    err=$work/$case_name.err
    (cd "$clone" && exec env TMPDIR="$marker" "$@") >"$out" 2>"$err" </dev/null &
    local pid=$! tries
    for ((tries = 0; tries < seconds * 10; tries++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "still running after $seconds s"
        kill -KILL -- -"$pid" 2>/dev/null || true
    fi
    status=0
    wait "$pid" || status=$?
}

# The build folders a command would make if it started to work.
expect_no_build() {
    local folder
    for folder in "$clone"/build "$clone"/build-*; do
        [ ! -e "$folder" ] || fail "$(basename "$folder")/ was made"
    done
}

# --help: status 0, the usage on standard output naming what the command reads from the
# environment, and nothing started.
for entry in "play HANGMAN_BINARY DISPLAY" "test HANGMAN_MONKEY_SEED HANGMAN_MONKEY_SECONDS" "bench build-bench" "fuzz build-fuzz ASAN_OPTIONS"; do
    read -r command words <<<"$entry"
    case_name="$command --help"
    run_command 20 "scripts/$command" --help
    [ "$status" -eq 0 ] || fail "status $status, not 0"
    grep -q "^usage: scripts/$command" "$out" || fail "no usage line on standard output"
    for word in $words; do
        grep -qF "$word" "$out" || fail "the help does not name $word"
    done
    [ ! -s "$err" ] || fail "wrote to standard error: $(head -n 3 "$err")"
    expect_no_build
    expect_nothing_running
done

# An unknown option: status 2, the option named and the usage shown on standard error.
for command in play test bench fuzz; do
    case_name="$command --no-such-option"
    run_command 20 "scripts/$command" --no-such-option
    [ "$status" -eq 2 ] || fail "status $status, not 2"
    grep -qF "unknown option: --no-such-option" "$err" || fail "the option is not named: $(head -n 3 "$err")"
    grep -q "^usage: scripts/$command" "$err" || fail "no usage on standard error"
    expect_no_build
    expect_nothing_running
done

# scripts/fuzz's arguments: a target it does not have, or a time that is no number of seconds, is
# an error that names it, before anything is built.
for arguments in "no_such_fuzzer" "round 0" "round 60 steps"; do
    case_name="fuzz $arguments"
    # shellcheck disable=SC2086 # the words are the arguments
    run_command 20 scripts/fuzz $arguments
    [ "$status" -eq 2 ] || fail "status $status, not 2"
    grep -q "^usage: scripts/fuzz" "$err" || fail "no usage on standard error"
    expect_no_build
    expect_nothing_running
done

# HANGMAN_BINARY that cannot be started: a non-zero status and one sentence naming the variable
# and the file, before anything else happens, whether or not a display is set.
touch "$work/not-executable"
for entry in "missing $work/no-such-game" "not-executable $work/not-executable"; do
    read -r kind path <<<"$entry"
    for display in with without; do
        case_name="HANGMAN_BINARY $kind, $display a display"
        if [ "$display" = with ]; then
            environment=(DISPLAY=:0)
        else
            environment=(-u DISPLAY -u WAYLAND_DISPLAY)
        fi
        run_command 20 env "${environment[@]}" HANGMAN_BINARY="$path" scripts/play
        [ "$status" -ne 0 ] || fail "status 0"
        grep -qF "HANGMAN_BINARY is set to $path, which" "$err" || fail "the cause is not named: $(head -n 3 "$err")"
        [ "$(wc -l <"$err")" -eq 1 ] || fail "more than one line on standard error: $(head -n 5 "$err")"
        ! grep -q "VNC" "$out" "$err" || fail "it went on to the virtual screen"
        expect_no_build
        expect_nothing_running
    done
done

# What follows -- goes to the game as it stands, and nothing of it is read as the script's own.
case_name="arguments after --"
cat >"$work/record-arguments" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/arguments"
SCRIPT
chmod +x "$work/record-arguments"
run_command 20 env DISPLAY=:0 HANGMAN_BINARY="$work/record-arguments" scripts/play -- --allein --wortliste "a b.txt" --web
[ "$status" -eq 0 ] || fail "status $status, not 0: $(head -n 3 "$err")"
printf '%s\n' --allein --wortliste "a b.txt" --web | cmp -s - "$work/arguments" \
    || fail "the game was given: $(tr '\n' ' ' <"$work/arguments" 2>/dev/null)"
expect_no_build
expect_nothing_running

# A fresh clone: the first line comes at once and says that the game is being built; the build
# itself is left to the other tests, so the script is stopped there, as Ctrl+C would.
case_name="first line on a fresh clone"
# There before the loop below reads it, as the log below: the background shell may open it only
# after the first head, and under set -e a head that finds no file would end this script.
: >"$work/fresh.out"
(cd "$clone" && exec env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$marker" scripts/play) >"$work/fresh.out" 2>&1 </dev/null &
play_pid=$!
started=$EPOCHREALTIME
first=''
for ((tries = 0; tries < 300; tries++)); do
    first=$(head -n 1 "$work/fresh.out")
    [ -n "$first" ] && break
    kill -0 "$play_pid" 2>/dev/null || break
    sleep 0.1
done
seconds=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
echo "[$case_name] after $seconds s: $first"
[[ $first == "Building the game in build/"* ]] || fail "the first line is not about the build: '$first'"
kill -INT -- -"$play_pid" 2>/dev/null || true
for ((tries = 0; tries < 300; tries++)); do
    kill -0 -- -"$play_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 -- -"$play_pid" 2>/dev/null && fail "scripts/play's processes did not end on Ctrl+C"
kill -KILL -- -"$play_pid" 2>/dev/null || true
wait "$play_pid" || true
expect_nothing_running

# The real game on a virtual screen, closed as a player closes it. The game is started through a
# wrapper that keeps what it prints and the environment it was given.
case_name="virtual screen, game closed"
wrapper=$work/game-wrapper
cat >"$wrapper" <<EOF
#!/bin/sh
env >"$work/game.env"
exec "$game" "\$@" 2>"$work/game.err"
EOF
chmod +x "$wrapper"
log=$work/headless.out
# There before the loop below reads it: the background shell may open it only later.
: >"$log"
(exec env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR="$marker" HANGMAN_BINARY="$wrapper" "$clone/scripts/play") >"$log" 2>&1 </dev/null &
play_pid=$!
# Until the tunnel's line, the last of the three that name the screen, is written: the address
# comes first, and the tunnel's line only after its user and host names have been looked up.
for ((tries = 0; tries < 600; tries++)); do
    grep -q '^From another machine: ' "$log" && break
    kill -0 "$play_pid" 2>/dev/null || break
    sleep 0.1
done
display=$(sed -nE 's/^Point a VNC viewer at 127\.0\.0\.1:[0-9]+ \(virtual X display (:[0-9]+)\).*/\1/p' "$log")
if [ -z "$display" ]; then
    fail "no VNC address: $(cat "$log")"
else
    port=$(sed -nE 's/^Point a VNC viewer at 127\.0\.0\.1:([0-9]+) .*/\1/p' "$log")
    grep -qE "^From another machine: ssh -L $port:127\.0\.0\.1:$port [^ ]+@[^ ]+, then" "$log" \
        || fail "no SSH tunnel named: $(cat "$log")"
    window=''
    for ((tries = 0; tries < 600; tries++)); do
        window=$(DISPLAY=$display xdotool search --onlyvisible --classname '^hangman$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "no game window on $display"
    else
        # Alt+F4 is the window manager's close, which asks the window to close.
        DISPLAY=$display xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 || fail "xdotool failed"
    fi
fi
for ((tries = 0; tries < 300; tries++)); do
    kill -0 "$play_pid" 2>/dev/null || break
    sleep 0.1
done
status=0
if kill -0 "$play_pid" 2>/dev/null; then
    fail "scripts/play did not end with the game; what still runs: $(where_they_wait)"
    kill -TERM "$play_pid"
fi
wait "$play_pid" || status=$?
[ "$status" -eq 0 ] || fail "status $status after the game was closed: $(cat "$log")"
# Looked at at once: whatever the game left behind would still be there.
expect_nothing_running
if [ -e "$work/game.env" ]; then
    runtime=$(sed -n 's/^XDG_RUNTIME_DIR=//p' "$work/game.env")
    bus=$(sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p' "$work/game.env")
    [[ $runtime == "$marker"/* ]] || fail "the game's runtime folder is not its own: '$runtime'"
    [[ $bus == "unix:path=$runtime/"* ]] || fail "the game's session bus is not its own: '$bus'"
    [ ! -e "$runtime" ] || fail "the runtime folder $runtime is left behind"
else
    fail "the game was not started"
fi
if [ -s "$work/game.err" ]; then
    fail "the game printed: $(head -n 5 "$work/game.err")"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "command checks passed"
