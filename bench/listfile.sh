#!/bin/sh
# about: reading a list file of 100,000 existing media files into a playlist: time and peak memory, 10,000 vs 100,000 entries, and 10^6 entries from seven levels of nested lists
set -eu
build=${VELARION_BUILD:?run through bench/run}
cmake --build "$build" --target velarion_bench_listfile -j8 >/dev/null
bin="$build/bench/velarion_bench_listfile"
work=$(mktemp -d "${TMPDIR:-/tmp}/velarion-bench-listfile-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
"$bin" prepare "$work" 100000

runs=5
# Each size in fresh processes so that the peak memory is that size's own;
# the median of the runs is reported.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
measure() {
    n=$1
    out="$work/runs-$n"
    : >"$out"
    i=0
    while [ "$i" -lt "$runs" ]; do
        "$bin" load "$work" "$n" >>"$out"
        i=$((i + 1))
    done
    ms=$(awk '{ print $2 }' "$out" | median)
    kb=$(awk '{ print $3 }' "$out" | median)
    echo "$n $ms $kb"
}
small=$(measure 10000)
large=$(measure 100000)
echo "$small" | awk '{ printf "10,000 entries: %s ms, peak RSS %s KiB\n", $2, $3 }'
echo "$large" | awk '{ printf "100,000 entries: %s ms, peak RSS %s KiB\n", $2, $3 }'
echo "$small $large" | awk '{
    printf "growth x10 entries: time x%.1f, memory above the 10,000 run %.0f bytes/entry\n",
        $5 / $2, ($6 - $3) * 1024 / ($4 - $1) }'
# Seven levels of lists, each naming the next ten times: 10^6 entries.
"$bin" load-nested "$work" 0 | awk '{
    printf "1,000,000 entries from 1,111,111 nested list opens: %s ms, peak RSS %s KiB\n", $2, $3 }'
echo "$large" | awk '{ printf "listfile: %s ms\n", $2 }'
