#!/usr/bin/env bash
# Builds Nelvotron with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Usage: scripts/test.sh            (build folder: build-test)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"

build="${NELVO_TEST_BUILD_DIR:-$here/build-test}"
jobs="$(nproc)"

# Line tables are all the sanitizers' reports need, and lld links the many test programs
# far faster than the default linker: both keep a clean build short on a small machine.
build_flags=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
if command -v ld.lld >/dev/null; then
  build_flags+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
                -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
fi

# libFuzzer needs clang: a second, small clang build folder builds only the fuzzers, and
# the main build registers a short run of each with CTest.
fuzz_args=()
if command -v clang++ >/dev/null; then
  fuzz_build="$build-fuzz"
  CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DNELVO_SANITIZE=ON -DNELVO_BUILD_TESTS=ON \
    -DNELVO_BUILD_FUZZERS=ON -DNELVO_BUILD_BENCH=OFF "${build_flags[@]}"
  cmake --build "$fuzz_build" -j "$jobs" --target nelvo_fuzzers
  fuzz_args=(-DNELVO_FUZZ_BIN_DIR="$fuzz_build/bin")
fi

# ThreadSanitizer cannot share a build with AddressSanitizer: a second build folder builds
# only the threaded tests (target nelvo_tsan_tests) with it, and the main build registers
# those binaries with CTest.
tsan_build="$build-tsan"
cmake -S "$here" -B "$tsan_build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DNELVO_TSAN=ON -DNELVO_BUILD_TESTS=ON -DNELVO_BUILD_BENCH=OFF "${build_flags[@]}"
cmake --build "$tsan_build" -j "$jobs" --target nelvo_tsan_tests

cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DNELVO_SANITIZE=ON \
  -DNELVO_BUILD_TESTS=ON \
  -DNELVO_BUILD_FUZZERS=ON \
  -DNELVO_BUILD_BENCH=OFF \
  -DNELVO_TSAN_BIN_DIR="$tsan_build/bin" \
  "${build_flags[@]}" \
  ${fuzz_args[@]+"${fuzz_args[@]}"}
cmake --build "$build" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$jobs"
