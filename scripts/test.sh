#!/usr/bin/env bash
# Builds Nelvotron with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Usage: scripts/test.sh            (build folder: build-test)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"

build="${NELVO_TEST_BUILD_DIR:-$here/build-test}"
jobs="$(nproc)"

cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DNELVO_SANITIZE=ON \
  -DNELVO_BUILD_TESTS=ON \
  -DNELVO_BUILD_FUZZERS=ON
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
