#!/usr/bin/env bash
# reprotest's verdict on the builds of build_package.sh: what each build varied, and whether
# their packages (hangman and hangman-dbgsym) are the same byte for byte. On a difference it
# shows diffoscope's report, which names the member of the .deb, the file in it and the
# differing lines or bytes.
# usage: check_reproducible.sh BUILD_WORK_DIR
set -euo pipefail

work=$1
status=$(cat "$work/reprotest.status")
log=$work/reprotest.log

# reprotest's own line per build: "build "experiment-1": FIX ..., vary ...".
sed -nE 's/^INFO:reprotest:build "([^"]+)": (.*)$/\1: \2/p' "$log" | sed 's/^/  /'
grep -E '^(WARNING|ERROR):reprotest:' "$log" || true
case $status in
0)
    sed -n '/^Reproduction successful$/,$p' "$log" | grep -v '^=*$'
    echo "the builds' packages are identical"
    ;;
1)
    echo "FAIL: the builds' packages differ; diffoscope's report:" >&2
    for report in "$work"/reprotest/*.diffoscope.out; do
        echo "== $(basename "$report" .diffoscope.out) against the control build" >&2
        head -n 200 "$report" >&2
    done
    exit 1
    ;;
*)
    tail -n 40 "$log" >&2
    echo "FAIL: reprotest ended with status $status, not with a verdict; its log is $log" >&2
    exit 1
    ;;
esac
