#!/usr/bin/env bash
# Builds Nelvotron (release) and starts it. Without a display it starts under Xvfb.
# One instance runs per working folder: a second start from the same folder brings the
# running one to the front and exits with 0.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"

build="${NELVO_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNELVO_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

program="$build/bin/Nelvotron"
if [ ! -x "$program" ]; then
  echo "run: the build did not produce $program" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Nelvotron under Xvfb."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
fi
exec "$program" "$@"
