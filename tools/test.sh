#!/bin/sh
# Installs what is needed, builds Velarion and runs every test: the full
# suite, the core under AddressSanitizer and UndefinedBehaviorSanitizer, the
# sampler under ThreadSanitizer, the format check, and the installed tree
# with the Debian package (tools/check-install.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "$(id -u)" -eq 0 ]; then
    sh tools/install-deps.sh
fi
jobs=$(nproc)

echo "== format check"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench tools -name '*.cpp' -o -name '*.h')
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== core under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELARION_CORE_ONLY=ON \
    -DVELARION_SANITIZE=address,undefined >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$jobs" --timeout 600)

echo "== frame sampler under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELARION_SANITIZE=thread >/dev/null
cmake --build build-tsan -j "$jobs" --target velarion_sampler_tests
QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/forms/velarion_sampler_tests

echo "== desktop install and package"
sh tools/check-install.sh build
