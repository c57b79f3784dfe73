#!/usr/bin/env bash
# Sets up, builds and runs the main job: the supported cartridge (the demo
# cartridge unless the build was configured with -DQUARLE_SUPPORTED_ROM=...)
# prepared into a game module by the kit's QuarlePrepare (once, again when
# the ROM or the recompiler changed), then run on the module's native code
# headless for three seconds at the console's own pace, ending with the run's
# end-of-run line.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
kit="$BUILD_DIR/kit"
rom=$(sed -n 's/^QUARLE_SUPPORTED_ROM:FILEPATH=//p' "$BUILD_DIR/CMakeCache.txt")
cache="$BUILD_DIR/prepared"
if [ ! -f "$cache/complete.json" ] || [ "$kit/Velmorant" -nt "$cache/complete.json" ] ||
   [ "$rom" -nt "$cache/complete.json" ]; then
  # The preparation wants a cache folder that does not exist yet.
  rm -rf "$cache"
  "$kit/QuarlePrepare" --kit "$kit" --rom "$rom" --cache "$cache"
fi
exec "$kit/QuarleNativeHost" "$cache/QuarleLocalModule.dll" "$cache/game.nes" \
  --headless --realtime --frames 180 "$@"
