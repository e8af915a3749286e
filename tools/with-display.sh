#!/usr/bin/env bash
# with-display.sh COMMAND...: runs COMMAND under a private X server (Xvfb) with a window
# manager (openbox), then stops both. An X server of our own keeps tests away from the
# desktop of whoever runs them, and global hot keys grabbed by one test from the others.
set -uo pipefail

workdir=$(mktemp -d "${TMPDIR:-/tmp}/zqgame-display.XXXXXX")
xvfb_pid=""
wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$workdir"
}
trap cleanup EXIT INT TERM

# -displayfd lets the server pick a free display number and tell us which, once it accepts
# clients: read from a pipe, that is the moment it is ready. Every window test runs under a
# server of its own (tests/CMakeLists.txt), so this start is paid once per test.
mkfifo "$workdir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$workdir/display" \
  >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 10 display <"$workdir/display" || true
if [ -z "$display" ]; then
  echo "with-display: Xvfb did not start" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# The first key the tests type (xdotool, through XTEST) switches the server's keyboard to the
# XTEST device's keymap, and the window manager answers that change by dropping and taking
# again all its key grabs. A first key of Alt+F4 could land between the two: the F4 then
# went to the window as a plain key and nothing closed, now and then on a loaded machine.
# One key typed before the window manager starts makes that switch while nobody holds a
# grab; xdotool exits only once the server has handled its requests.
xdotool key shift >/dev/null 2>&1

openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
wm_pid=$!
# The window manager takes the screen before windows appear; it says so on the root window.
for _ in $(seq 1 500); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.01
done

"$@"
