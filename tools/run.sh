#!/usr/bin/env bash
# Builds the client and the local demo game service, starts the service on 127.0.0.1 and runs
# the client against it. The service stops when the client ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQGAME_BUILD_DIR:-$root/build}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the client's windows need a desktop; without one, run it on a private X server:" >&2
  echo "     tools/with-display.sh tools/run.sh" >&2
  exit 1
fi

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target ZQGame ZQGame-renderer zq_demo_service

# The game-information file the packages carry beside the client (ZQGAME_GAME_NAME); the
# login page shows the game's name from it ("null" without one). One put there by hand stays.
info="$build/bin/k7zq_total_info.ini"
[ -f "$info" ] || cp "$build/packaging/k7zq_total_info.ini" "$info"

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zqgame-run.XXXXXX")
service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT INT TERM

"$build/bin/zqgame-demo-service" --port "${ZQGAME_DEMO_PORT:-0}" >"$workdir/service.out" \
  2>"$workdir/service.log" &
service_pid=$!
for _ in $(seq 1 100); do
  [ -s "$workdir/service.out" ] && break
  sleep 0.1
done
origin=$(head -n1 "$workdir/service.out")
case "$origin" in
  http://127.0.0.1:*) ;;
  *) echo "run: the demo service did not start" >&2; cat "$workdir/service.log" >&2; exit 1 ;;
esac
echo "Demo game service: $origin (status: $origin/status)"

ZQGAME_SERVICE_ORIGIN=$origin "$build/bin/ZQGame" "$@"
