#!/usr/bin/env bash
# The fuzz targets of tests/fuzz under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, each for a bounded number of inputs: built with
# clang into $FUZZ_BUILD_DIR (default: build-fuzz), only when clang and its
# fuzzer runtime are installed. The main build runs the same targets on
# their seeds alone.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  echo "fuzz: clang's libFuzzer runtime is not installed (libclang-rt-14-dev); the fuzz targets" \
       "ran on their seeds only"
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja -DQUARLE_FUZZ=ON \
  -DQUARLE_BUILD_TESTS=OFF -DQUARLE_BUILD_BENCH=OFF ${CMAKE_ARGS:-} >/dev/null
cmake --build "$FUZZ_BUILD_DIR" --target quarle_fuzz_targets
ctest --test-dir "$FUZZ_BUILD_DIR" --output-on-failure -L fuzz -j"$(nproc)"
