#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: make sure the build's packages are
# present (installing them with apt-get when run as root), then configure and
# build into $BUILD_DIR (default: build).
set -euo pipefail

PACKAGES=(cmake ninja-build g++ clang lld libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          cc65 libsdl2-dev libimgui-dev libstb-dev libssl-dev libfreetype-dev
          libgl-dev xvfb xauth xdotool libgl1-mesa-dri zenity fonts-lato fonts-noto-core
          fonts-noto-color-emoji fonts-dejavu-core python3 libsndfile1-dev nlohmann-json3-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "setup: missing packages: ${missing[*]}" >&2
    echo "setup: install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR"
