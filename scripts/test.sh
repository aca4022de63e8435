#!/usr/bin/env bash
# Builds Kavel and runs every test: unit, end-to-end and browser tests (g++),
# the unit tests again under address and undefined-behaviour sanitizers
# (clang-19), and each fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --test
jobs=$(nproc)

echo "== unit, end-to-end and browser tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== unit tests under sanitizers (clang-19)"
CXX=clang++-19 cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKAVEL_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit

echo "== fuzz targets (clang-19, libFuzzer)"
CXX=clang++-19 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_TESTS=OFF -DKAVEL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
for target in $(find build-fuzz -name "fuzz_*" -type f -executable | sort); do
  [[ -x "$target" ]] || continue
  echo "-- $target"
  "$target" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=0 >/dev/null 2>build-fuzz/$(basename "$target").log \
    || { cat build-fuzz/$(basename "$target").log; exit 1; }
done
echo "All tests passed."
