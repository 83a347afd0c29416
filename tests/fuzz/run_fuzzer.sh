#!/usr/bin/env bash
# One fuzz target's bounded run, for CTest and scripts/fuzz:
#
#     run_fuzzer.sh FUZZER SEED_CORPUS DICTIONARY SECONDS WORK_DIR
#
# Fuzzes for SECONDS from the seed corpus (read only) and WORK_DIR/corpus, where new inputs go,
# with the dictionary. A crash's input is written to WORK_DIR/crashes/ and named at the end, with
# the line that adds it to the seed corpus. Ends with one line: executions, coverage (edges) and
# the new corpus entries. The status is the fuzzer's: 0 when nothing was found.
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "usage: run_fuzzer.sh FUZZER SEED_CORPUS DICTIONARY SECONDS WORK_DIR" >&2
    exit 2
fi
fuzzer=$1 seeds=$2 dictionary=$3 seconds=$4 work=$5
name=$(basename "$fuzzer")

# The sanitize preset's options: stop at the first report, leaks included, with a stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

mkdir -p "$work/corpus" "$work/crashes"
before=$(find "$work/corpus" -type f | wc -l)
marker=$(mktemp "${TMPDIR:-/tmp}/hangman-fuzz.XXXXXX")
log=$work/last-run.log
trap 'rm -f "$marker"' EXIT

status=0
"$fuzzer" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 -dict="$dictionary" \
    -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}

after=$(find "$work/corpus" -type f | wc -l)
executions=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -n 1)
# libFuzzer's "cov:" is the number of edges (coverage points) reached, "ft:" its features.
coverage=$(grep -oE ' cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 | awk '{print $2 " edges, " $4 " features"}')
echo "$name: ${executions:-?} executions in ${seconds} s at most, coverage ${coverage:-?}, $((after - before)) new corpus entries in $work/corpus ($after in all)"

if [ "$status" -ne 0 ]; then
    found=0
    while IFS= read -r -d '' input; do
        found=1
        echo "$name: the input that made it fail: $input ($(stat -c %s "$input") bytes):"
        od -A d -c "$input" | head -n 20
        echo "$name: to keep it as a seed: cp '$input' '$seeds/'"
    done < <(find "$work/crashes" -type f -newer "$marker" -print0)
    [ "$found" -eq 1 ] || echo "$name: failed with status $status and wrote no input; its output is above and in $log"
fi
exit "$status"
