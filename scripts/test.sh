#!/usr/bin/env bash
# Builds Kavel and runs every test: unit, end-to-end and browser tests (g++),
# the unit tests again under address and undefined-behaviour sanitizers
# (clang-19), each fuzz target for a short time, and the Windows build
# (KAVEL.exe, cross-built) with its unit tests and its tray under wine.
# Every stage runs even when an earlier one failed; the end is a table of
# the stages with their outcome and time, and the line "N passed, N failed".
# The exit status is 1 when any stage failed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

names=() outcomes=() times=()
# stage NAME COMMAND...: runs the command in a shell of its own that stops at
# its first failing step, and records the outcome.
stage() {
  local name=$1 start=$SECONDS status
  shift
  echo "== $name"
  set +e
  (set -e; "$@")
  status=$?
  set -e
  names+=("$name")
  times+=($((SECONDS - start)))
  if ((status == 0)); then outcomes+=(pass); else outcomes+=(FAIL); echo "== $name: failed ($status)"; fi
}

build() { bash scripts/build.sh --test; }

tests() { ctest --test-dir build --output-on-failure -j"$jobs"; }

sanitizers() {
  CXX=clang++-19 cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKAVEL_SANITIZE=ON >/dev/null
  cmake --build build-sanitize -j"$jobs" --target base_tests speller_tests documents_tests server_tests app_tests
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs" -L unit
}

fuzz_build() {
  CXX=clang++-19 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_TESTS=OFF -DKAVEL_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j"$jobs" --target text_fuzz fuzz_xml keep_fuzz save_fuzz fuzz_speller server_fuzz
}

fuzz() {  # target dictionary [seed folder]: 20 s of one fuzz target
  local corpus=build-fuzz/corpus-$1
  mkdir -p "$corpus"
  build-fuzz/bench/$1 -max_total_time=20 -rss_limit_mb=2048 -dict="$2" "$corpus" ${3:+"$3"} \
    >"build-fuzz/$1.log" 2>&1 || { tail -n 60 "build-fuzz/$1.log"; return 1; }
}

# fuzz_stages: every fuzz target as a stage of its own, as many at a time as
# there are cores, at most 8 (each target is one process of up to a few
# hundred MB), so that a bigger machine ends sooner and a small one takes no
# longer than one after the other.
fuzz_stages() {
  local specs=() spec target running=0 width=$((jobs < 8 ? jobs : 8))
  rm -f build-fuzz/*.status
  for target in fuzz_decode fuzz_text_tags fuzz_srt fuzz_smi fuzz_keep_srt fuzz_keep_smi \
      fuzz_json_writer fuzz_save_json fuzz_savers fuzz_speller; do
    specs+=("$target bench/text_fuzz.dict")
  done
  for target in fuzz_xml fuzz_keep_premiere fuzz_keep_finalcut; do
    specs+=("$target bench/fuzz_xml.dict bench/fuzz_xml_seeds")
  done
  for target in fuzz_form fuzz_names fuzz_file_reply; do
    specs+=("$target bench/server_fuzz.dict")
  done
  for spec in "${specs[@]}"; do
    set -- $spec
    (
      start=$SECONDS
      status=0
      (set -e; fuzz "$@") >"build-fuzz/$1.out" 2>&1 || status=$?
      echo "$status $((SECONDS - start))" >"build-fuzz/$1.status"
    ) &
    if ((++running >= width)); then wait -n || true; ((running--)); fi
  done
  wait || true
  for spec in "${specs[@]}"; do
    set -- $spec
    local status=1 took=0
    [[ -f build-fuzz/$1.status ]] && read -r status took <"build-fuzz/$1.status"
    echo "== fuzz $1, 20 s"
    cat "build-fuzz/$1.out" 2>/dev/null || true
    names+=("fuzz $1, 20 s")
    times+=("$took")
    if ((status == 0)); then outcomes+=(pass); else outcomes+=(FAIL); echo "== fuzz $1: failed ($status)"; fi
  done
}

windows() {
  bash scripts/build-windows.sh --test
  bash tests/windows/run.sh
}

stage "build" build
stage "unit, end-to-end and browser tests" tests
stage "unit tests under sanitizers (clang-19)" sanitizers
stage "fuzz targets: build (clang-19, libFuzzer)" fuzz_build
fuzz_stages
stage "Windows build, its unit tests and KAVEL.exe under wine" windows

passed=0 failed=0
echo
printf '%-56s %-7s %s\n' stage outcome time
for i in "${!names[@]}"; do
  printf '%-56s %-7s %dm%02ds\n' "${names[$i]}" "${outcomes[$i]}" $((times[i] / 60)) $((times[i] % 60))
  if [[ ${outcomes[$i]} == pass ]]; then ((++passed)); else ((++failed)); fi
done
echo "$passed passed, $failed failed"
((failed == 0))
