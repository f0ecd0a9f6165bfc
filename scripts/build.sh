#!/usr/bin/env bash
# build.sh DIR [cmake options…] [-- target…]: configures and builds the project in DIR (every target when none is
# named), with the compiler cache when ccache is installed (scripts/packages.txt lists it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  options+=("$1"); shift
done
[ $# -gt 0 ] && shift
targets=()
for t in "$@"; do targets+=(--target "$t"); done
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The cache stays in the user's cache folder (ccache's own default), never in the checkout. Paths below the
  # checkout are hashed relative to it and the build folder is left out of the hash, so that another clone of the
  # same sources, in another folder, hits what this one compiled.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  # Precompiled headers: the compiler checks what a header was built with, so their time stamps need not match.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
