#!/bin/sh
# sanitize.sh: the whole test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan), then the player, playback, sampler,
# compare-view and measurement tests under ThreadSanitizer (build-tsan). Both builds use
# clang.
# Reports inside third-party libraries are suppressed by the files in
# tools/sanitizers, each entry with its reason; anything else fails the run.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
supp="$root/tools/sanitizers"

echo "== whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DVELARION_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs"
# The end-to-end tests read timing from the screen of a program slowed down
# several times: they run one at a time, after the others.
asan_ctest() {
    (cd build-asan &&
        QT_QPA_PLATFORM=offscreen \
            ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 \
            LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
            UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --output-on-failure --timeout 900 "$@")
}
asan_ctest -j "$jobs" -LE e2e
# Left out: the tests that read the lock's timing from the screen. Under
# ASan's slowdown a player can start a frame late beside the others (offset 0
# seen as 1 early in play); they run in the plain build. And the Wayland
# session: libwayland-client and a module unloaded before the exit leave
# allocations at the end that LeakSanitizer reports, none of them ours.
asan_ctest -L e2e -E '^velarion_e2e_(lock|loop|rates|frame_keys|wayland_session)$'

echo "== player, playback, sampler, compare views and measurements under ThreadSanitizer"
tsan_tests="tests/player/velarion_player_fake_tests tests/player/velarion_player_media_tests
    tests/player/velarion_start_gate_tests tests/player/velarion_presentation_gate_tests
    tests/forms/velarion_playback_tests tests/forms/velarion_playback_media_tests
    tests/forms/velarion_sampler_tests tests/forms/velarion_views_media_tests
    tests/player/velarion_pair_meter_tests tests/session/velarion_session_media_tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DVELARION_SANITIZE=thread >/dev/null
# shellcheck disable=SC2046
cmake --build build-tsan -j "$jobs" $(for t in $tsan_tests; do printf ' --target %s' "${t##*/}"; done)
sh tools/make_fixtures.sh build-tsan/fixtures
# The sound server the test programs are built to play on, as under ctest.
sh tools/sound-server.sh start build-tsan/sound-server
trap 'sh tools/sound-server.sh stop build-tsan/sound-server' EXIT
# Each program runs as shards side by side (GoogleTest's own sharding). The
# tests that record the sound start a recorder with QProcess, whose fork
# through clone() stops clang 14's TSan runtime (CHECK failed in ForkAfter);
# they test what is heard, not threads, and run in the other two builds.
tsan_filter='-*SoundSourceMediaTest*'

failed=0
for t in $tsan_tests; do
    name=${t##*/}
    rm -f build-tsan/"$name".*.log
    shard=0
    pids=""
    while [ $shard -lt "$jobs" ]; do
        QT_QPA_PLATFORM=offscreen VELARION_FIXTURES="$root/build-tsan/fixtures" \
            TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp" \
            GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX=$shard GTEST_FILTER="$tsan_filter" \
            "build-tsan/$t" >"build-tsan/$name.$shard.log" 2>&1 &
        pids="$pids $!"
        shard=$((shard + 1))
    done
    shard=0
    for pid in $pids; do
        if ! wait "$pid"; then
            echo "FAILED: $name shard $shard"
            cat "build-tsan/$name.$shard.log"
            failed=1
        fi
        shard=$((shard + 1))
    done
    echo "$name: $(cat build-tsan/$name.*.log | grep -c '^\[       OK \]') tests passed"
done
[ "$failed" -eq 0 ]
