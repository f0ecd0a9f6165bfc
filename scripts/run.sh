#!/usr/bin/env bash
# run.sh [DalixServer|NeltaServer|TamsuServer|NeltaPlayer]: installs what is missing, builds,
# stages the program folder (build/stage/<program>) with its demo setup and starts the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-DalixServer}
case "$program" in
  DalixServer|NeltaServer|TamsuServer|NeltaPlayer) ;;
  *) echo "unknown program: $program (DalixServer, NeltaServer, TamsuServer or NeltaPlayer)" >&2; exit 2 ;;
esac
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build"
cmake --build "$top/build" --target "stage_$program"
stage="$top/build/stage/$program"
echo "Starting $stage/$program"
cd "$stage"
args=()
# the player starts with the demo recording in its play list, ready to play
if [ "$program" = NeltaPlayer ]; then
  args=(demo/sample_main.mp4)
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running under xvfb-run."
  exec xvfb-run -a "./$program" "${args[@]}"
fi
exec "./$program" "${args[@]}"
