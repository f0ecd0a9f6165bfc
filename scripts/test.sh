#!/usr/bin/env bash
# test.sh: installs what is missing, builds and runs every test through CTest, in four passes:
#   fuzz    the fuzz targets briefly with clang's libFuzzer,
#   tsan    the tests labelled tsan (the consoles' exit sequences and the like) built with ThreadSanitizer,
#   asan    every test built with AddressSanitizer and UndefinedBehaviorSanitizer, leak checks on,
#   normal  every test of the normal (optimised) build.
# fuzz and asan share one clang build. Every pass runs even when one before it failed; the script then ends
# non-zero naming the failed passes. NELTA_ONLY="asan normal" runs only the passes named; NELTA_SKIP_FUZZ=1
# (or _TSAN, _ASAN, _NORMAL) leaves one out.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
"$top/scripts/setup.sh" || exit

build() { "$top/scripts/build.sh" "$@"; }
run_ctest() { ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 300 "${@:2}"; }

# One clang build serves the fuzz targets and the sanitizer tests: everything is instrumented for both.
asan_build() {
  CC=clang CXX=clang++ build "$top/build-asan" -DNELTA_SANITIZE=ON -DNELTA_FUZZ=ON -DNELTA_BENCHMARKS=OFF -- "$@"
}

pass_fuzz() {
  asan_build fuzzers || return
  local r=0
  run_ctest "$top/build-asan" -L fuzz || r=$?
  # The coverage each target reached (libFuzzer's final line), so that a blind target shows.
  grep -hE '^[0-9]+/[0-9]+ Test: |DONE +cov:' "$top/build-asan/Testing/Temporary/LastTest.log" || true
  return $r
}

# Only the tests labelled tsan are built here, not the whole tree.
pass_tsan() {
  CC=clang CXX=clang++ build "$top/build-tsan" -DNELTA_TSAN=ON -DNELTA_BENCHMARKS=OFF -- tsan_tests || return
  run_ctest "$top/build-tsan" -L tsan
}

pass_asan() {
  asan_build || return
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "$top/build-asan" -LE 'bench|fuzz'
}

pass_normal() {
  build "$top/build" -DNELTA_DEBUG_INFO=lines || return
  run_ctest "$top/build" -LE bench
}

wanted() {
  if [ -n "${NELTA_ONLY:-}" ]; then
    [[ " ${NELTA_ONLY//,/ } " == *" $1 "* ]]
  else
    local skip="NELTA_SKIP_${1^^}"
    [ "${!skip:-0}" != 1 ]
  fi
}

ran=()
failed=()
for pass in fuzz tsan asan normal; do
  wanted "$pass" || continue
  echo "=== pass $pass"
  start=$SECONDS
  if pass_"$pass"; then
    echo "=== pass $pass green after $((SECONDS - start)) s"
  else
    echo "=== pass $pass RED after $((SECONDS - start)) s"
    failed+=("$pass")
  fi
  ran+=("$pass")
done

if [ ${#ran[@]} -eq 0 ]; then
  echo "No pass ran: NELTA_ONLY names none of fuzz, tsan, asan, normal." >&2
  exit 2
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Red passes: ${failed[*]} (of ${ran[*]})" >&2
  exit 1
fi
echo "Green passes: ${ran[*]}"
