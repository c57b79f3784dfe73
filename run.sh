#!/usr/bin/env bash
# Sets up, builds and runs the main job: the supported cartridge (the demo
# cartridge unless the build was configured with -DQUARLE_SUPPORTED_ROM=...)
# headless for three seconds at the console's own pace, all on the
# interpreter, ending with the run's end-of-run line. The host needs a game
# module first; until the preparation tool builds one, the interpreter's
# stand-in module (build/bin/QuarleInterpModule.so) takes its place.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
rom=$(sed -n 's/^QUARLE_SUPPORTED_ROM:FILEPATH=//p' "$BUILD_DIR/CMakeCache.txt")
exec "$BUILD_DIR/kit/QuarleNativeHost" "$BUILD_DIR/bin/QuarleInterpModule.so" "$rom" \
  --headless --interp-only --realtime --frames 180 "$@"
