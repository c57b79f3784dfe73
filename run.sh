#!/usr/bin/env bash
# Sets up, builds and runs the main job: the supported cartridge (the demo
# cartridge unless the build was configured with -DQUARLE_SUPPORTED_ROM=...)
# prepared into a game module by the kit's QuarlePrepare (once, and again
# whenever the ROM or anything in the kit it was built from changed), then
# run on the module's native code headless for three seconds at the
# console's own pace, ending with the run's end-of-run line. Extra arguments
# go to the host; relative paths among them are taken from the caller's
# folder.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
(cd "$root" && ./scripts/setup.sh)
BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) build=$BUILD_DIR ;; *) build=$root/$BUILD_DIR ;; esac
kit="$build/kit"
rom=$(sed -n 's/^QUARLE_SUPPORTED_ROM:FILEPATH=//p' "$build/CMakeCache.txt")
cache="$build/prepared"
stamp="$build/prepared.inputs"

# What the module is built from: the ROM and every file of the kit but the
# host program (the compiler's links by where they point).
inputs() {
  sha256sum <"$rom"
  (cd "$kit" && find . \( -type f -o -type l \) ! -name QuarleNativeHost | LC_ALL=C sort |
    while read -r f; do
      if [ -L "$f" ]; then echo "$f -> $(readlink "$f")"; else sha256sum "$f"; fi
    done)
}
now=$(inputs)
if [ ! -f "$cache/complete.json" ] || [ ! -f "$stamp" ] || [ "$now" != "$(cat "$stamp")" ]; then
  # The preparation wants a cache folder that does not exist yet.
  rm -rf "$cache" "$stamp"
  "$kit/QuarlePrepare" --kit "$kit" --rom "$rom" --cache "$cache"
  printf '%s\n' "$now" >"$stamp"
fi
exec "$kit/QuarleNativeHost" "$cache/QuarleLocalModule.dll" "$cache/game.nes" \
  --headless --realtime --frames 180 "$@"
