#!/usr/bin/env bash
# test.sh: installs what is missing, builds and runs every test through CTest:
# once as built normally, once built with AddressSanitizer and UndefinedBehaviorSanitizer,
# the fuzz targets briefly with clang's libFuzzer, and the consoles' exit sequences with ThreadSanitizer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
"$top/scripts/setup.sh"

run_ctest() { ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 300 "${@:2}"; }

if [ "${NELTA_SKIP_FUZZ:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNELTA_FUZZ=ON -DNELTA_BENCHMARKS=OFF >/dev/null
  cmake --build "$top/build-fuzz" -j "$jobs" --target fuzzers
  run_ctest "$top/build-fuzz" -L fuzz
  # The coverage each target reached (libFuzzer's final line), so that a blind target shows.
  grep -hE '^[0-9]+/[0-9]+ Test: |DONE +cov:' "$top/build-fuzz/Testing/Temporary/LastTest.log" || true
fi

# Only the tests labelled tsan are built here (the exit sequences), not the whole tree.
if [ "${NELTA_SKIP_TSAN:-0}" != 1 ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNELTA_TSAN=ON -DNELTA_BENCHMARKS=OFF >/dev/null
  cmake --build "$top/build-tsan" -j "$jobs" --target tsan_tests
  run_ctest "$top/build-tsan" -L tsan
fi

if [ "${NELTA_SKIP_ASAN:-0}" != 1 ]; then
  "$top/scripts/build.sh" "$top/build-asan" -DNELTA_SANITIZE=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "$top/build-asan" -LE bench
fi

"$top/scripts/build.sh" "$top/build"
run_ctest "$top/build" -LE bench
