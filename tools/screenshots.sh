#!/usr/bin/env bash
# Takes the README's screenshots from a real run: the login window with the login page over
# its skin, and the main window with the game running, both against the demo service, on a
# private X server (tools/with-display.sh). Writes docs/screenshots/login.png and main.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQGAME_BUILD_DIR:-$root/build}

if [ -z "${ZQGAME_SCREENSHOTS_ON_DISPLAY:-}" ]; then
  bash "$root/tools/install-deps.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 4 --target ZQGame ZQGame-renderer zq_demo_service
  ZQGAME_SCREENSHOTS_ON_DISPLAY=1 ZQGAME_BUILD_DIR=$build exec bash "$root/tools/with-display.sh" "$0" "$@"
fi

out=$root/docs/screenshots
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/zqgame-shots.XXXXXX")
service_pid=""
client_pid=""
# Ends what the script started, by id. A process ended by the signal makes `wait` fail, which
# must not end this function (errexit) before the service is stopped and the folder removed.
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$client_pid"
  stop "$service_pid"
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Waits until a command succeeds, for at most 30 seconds.
wait_for() {
  for _ in $(seq 1 300); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "screenshots: gave up waiting for: $*" >&2
  return 1
}

"$build/bin/zqgame-demo-service" --port 0 --drive --quiet >"$work/service.out" 2>"$work/service.log" &
service_pid=$!
wait_for test -s "$work/service.out"
origin=$(head -n1 "$work/service.out")

# The program in a folder of its own, so the run leaves nothing in the build folder.
mkdir -p "$work/game" "$work/tmp"
# The game-information file a package of the client carries: the login page shows its name.
printf '[INFO]\ngamename=苍岚剑途\n' >"$work/game/k7zq_total_info.ini"
cp "$build/bin/ZQGame" "$work/game/"
cp -r "$build/bin/ZQGame-renderer" "$work/game/"
TMPDIR=$work/tmp/ ZQGAME_SERVICE_ORIGIN=$origin "$work/game/ZQGame" >"$work/client.log" 2>&1 &
client_pid=$!

page_ready() { curl -s "$origin/api/status" | grep -q "\"kind\":\"ready\",\"detail\":\"$1 "; }
visible() { xdotool search --onlyvisible --classname "^$1\$" | head -n1 | grep -q .; }
# A window's box on the screen, as WIDTHxHEIGHT+X+Y for ImageMagick's -crop.
box() {
  local id info
  id=$(xdotool search --onlyvisible --classname "^$1\$" | head -n1)
  info=$(xwininfo -id "$id")
  printf '%sx%s+%s+%s' "$(awk '/Width:/ {print $2}' <<<"$info")" "$(awk '/Height:/ {print $2}' <<<"$info")" \
    "$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")" "$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
}
# The page's next frame, drawn: the page reports back from a second animation frame.
drawn() {
  local mark=$1 page=$2
  curl -s -X POST "$origin/api/drive" -H 'Content-Type: application/json' -d \
    "{\"page\":\"$page\",\"script\":\"requestAnimationFrame(function(){requestAnimationFrame(function(){zqDriveReport('drawn','$mark');});});\"}" >/dev/null
  wait_for sh -c "curl -s '$origin/api/status' | grep -q '\"detail\":\"$mark\"'"
}

wait_for visible ZQGame_LoginWnd
wait_for page_ready login
wait_for visible ZQGame_BrowserWnd
drawn login-shown login
import -window root -crop "$(box ZQGame_LoginWnd)" +repage "$out/login.png"

curl -s -X POST "$origin/api/drive" -H 'Content-Type: application/json' -d \
  "{\"page\":\"login\",\"script\":\"document.getElementById('account').value='云天河';document.getElementById('password').value='secret';document.getElementById('login-form').requestSubmit();\"}" >/dev/null
wait_for visible ZQGame_MainWnd
wait_for page_ready play
# A click on the game starts it, as a player does; then let it run a little on its own clock.
eval "$(xdotool search --onlyvisible --classname '^ZQGame_MainWnd$' getwindowgeometry --shell | head -n5)"
xdotool mousemove --sync $((X + WIDTH / 3)) $((Y + HEIGHT / 2)) click 1
curl -s -X POST "$origin/api/drive" -H 'Content-Type: application/json' -d \
  "{\"page\":\"play\",\"script\":\"setTimeout(function(){zqDriveReport('drawn','played');},1500);\"}" >/dev/null
wait_for sh -c "curl -s '$origin/api/status' | grep -q '\"detail\":\"played\"'"
import -window root -crop "$(box ZQGame_MainWnd)" +repage -resize 50% "$out/main.png"
echo "screenshots: $out/login.png $out/main.png"
