#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite; without arguments also the
# fuzz targets under libFuzzer (scripts/fuzz.sh). Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
if (($# == 0)); then
  ./scripts/fuzz.sh
fi
