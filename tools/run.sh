#!/usr/bin/env bash
# Builds the client and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQGAME_BUILD_DIR:-$root/build}

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target ZQGame

exec "$build/bin/ZQGame" "$@"
