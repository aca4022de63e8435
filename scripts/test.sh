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
cmake --build build-sanitize -j"$jobs" --target base_tests speller_tests documents_tests server_tests app_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit

echo "== fuzz targets (clang-19, libFuzzer), 20 s each"
CXX=clang++-19 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_TESTS=OFF -DKAVEL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target text_fuzz fuzz_xml keep_fuzz save_fuzz fuzz_speller server_fuzz
fuzz() {  # target dictionary [seed folder]
  local corpus=build-fuzz/corpus-$1
  mkdir -p "$corpus"
  echo "-- $1"
  build-fuzz/bench/$1 -max_total_time=20 -rss_limit_mb=2048 -dict="$2" "$corpus" ${3:+"$3"} \
    >"build-fuzz/$1.log" 2>&1 || { tail -n 60 "build-fuzz/$1.log"; exit 1; }
}
for target in fuzz_decode fuzz_text_tags fuzz_srt fuzz_smi; do fuzz $target bench/text_fuzz.dict; done
fuzz fuzz_xml bench/fuzz_xml.dict bench/fuzz_xml_seeds
for target in fuzz_keep_srt fuzz_keep_smi; do fuzz $target bench/text_fuzz.dict; done
for target in fuzz_keep_premiere fuzz_keep_finalcut; do fuzz $target bench/fuzz_xml.dict bench/fuzz_xml_seeds; done
for target in fuzz_json_writer fuzz_save_json fuzz_savers fuzz_speller; do fuzz $target bench/text_fuzz.dict; done
for target in fuzz_form fuzz_names fuzz_file_reply; do fuzz $target bench/server_fuzz.dict; done

echo "All tests passed."
