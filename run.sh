#!/usr/bin/env bash
# Sets up, builds and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
echo "run: built $(ls build/kit | wc -l) kit program(s) in build/kit and $(ls build/bin | wc -l) test program(s) in build/bin"
