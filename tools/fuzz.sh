#!/bin/sh
# fuzz.sh SECONDS: builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for SECONDS,
# starting from its checked-in corpus in tests/fuzz/corpus/NAME. Inputs that
# crash or hang are left in build-fuzz/artifacts/NAME; each belongs in the
# checked-in corpus, where every build replays it as a test.
set -eu
if [ $# -ne 1 ]; then
    echo "usage: fuzz.sh SECONDS" >&2
    exit 2
fi
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets="fuzz_list_files fuzz_extensions fuzz_key_table fuzz_drop_paths fuzz_control_request"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVELARION_FUZZ=ON -DVELARION_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

passed=0
failed=0
for t in $targets; do
    seeds="$root/tests/fuzz/corpus/$t"
    work="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    log="$build/$t.log"
    mkdir -p "$work" "$artifacts"
    dict=""
    [ -f "$root/tests/fuzz/$t.dict" ] && dict="-dict=$root/tests/fuzz/$t.dict"
    # Paths are absolute: the list-file target works in a folder of its own.
    # shellcheck disable=SC2086
    if "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" $dict "$work" "$seeds" >"$log" 2>&1; then
        passed=$((passed + 1))
        result=passed
    else
        failed=$((failed + 1))
        result=FAILED
    fi
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    corpus=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -n 1 | cut -d' ' -f2)
    echo "$t: $result, ${runs:-?} runs, ${rate:-?} exec/s, corpus ${corpus:-?} (inputs/bytes)"
    if [ "$result" = FAILED ]; then
        grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" | head -n 20 || true
        echo "full log: $log"
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
