#!/usr/bin/env bash
# Builds everything and runs every test: unit, browser (real WebKit) and whole-program tests
# in a normal build under a private X server, then the unit tests again under ASan+UBSan, and
# each fuzz harness for a short while (tools/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQGAME_BUILD_DIR:-$root/build}
asan_build=${ZQGAME_ASAN_BUILD_DIR:-$root/build-asan}
jobs=$(nproc)

bash "$root/tools/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQGAME_WERROR=ON
cmake --build "$build" -j "$jobs"

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer holds both the unit
# tests and the fuzz harnesses: the libraries they share are compiled once, and instrumented for
# the harnesses' coverage as well (tools/fuzz.sh builds a faster one of its own when run alone).
# A folder an earlier version configured with another compiler is made afresh.
if [ -f "$asan_build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++' "$asan_build/CMakeCache.txt"; then
  rm -rf "$asan_build"
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZQGAME_WERROR=ON -DZQGAME_SANITIZE=ON -DZQGAME_FUZZ=ON -DZQGAME_BUILD_BENCH=OFF
unit_targets=$(cd "$root/tests/unit" && for d in */; do
  ls "$d"*.cpp >/dev/null 2>&1 && echo "unit_${d%/}"; done)
# shellcheck disable=SC2086
cmake --build "$asan_build" -j "$jobs" --target $unit_targets zq_fuzzers

echo "== unit tests under ASan+UBSan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan_build" -L unit --output-on-failure -j "$jobs"

# Each fuzz harness for a short while, replaying every input that ever made one fail first.
echo "== fuzz harnesses under ASan+UBSan"
ZQGAME_FUZZ_BUILD_DIR="$asan_build" bash "$root/tools/fuzz.sh" "${ZQGAME_FUZZ_SECONDS:-15}"

echo "== all tests"
bash "$root/tools/with-display.sh" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
