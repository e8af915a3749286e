#!/usr/bin/env bash
# The installed program and its packages, checked as a player's machine would see them.
#
# usage: package-test.sh <case> <build folder> <work folder> [demo service]
#
# Cases set up (install_tree, packages) or check; a check that needs a tool or a display that
# is not there exits 77, which CTest reports as skipped. Every case works in its own folder
# below <work folder>; the set-up cases' results are shared (CTest fixtures).
set -euo pipefail
case_name=${1:?case}
build=$(cd "${2:?build folder}" && pwd)
work=${3:?work folder}
demo_service=${4:-}
mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix=$work/prefix
packages=$work/packages
app_id=io.github.zqgame.ZQGame
# The game the build's packages are made for (ZQGAME_GAME_NAME).
game_name=$(sed -n 's/^ZQGAME_GAME_NAME:[A-Z]*=//p' "$build/CMakeCache.txt")

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed (tools/install-deps.sh)"; }

# A folder of this case's own, emptied first; removed when the case ends.
scratch() {
  local dir=$work/case-$case_name
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "$dir"
}

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # The folders of the run cases belong to other users at times; give them back first.
  [ -d "$work/case-$case_name" ] && chown -R 0:0 "$work/case-$case_name" 2>/dev/null
  rm -rf "${work:?}/case-$case_name"
}
trap cleanup EXIT

# --- The program run for real ---------------------------------------------------------------

# The login page's requests the service logged since $request_mark.
login_requests() { tail -n +"$((request_mark + 1))" "$service_log" | grep -F "GET /client/index/qlzt/" || true; }

# The game names those requests carried, decoded, one a line.
login_game_names() {
  login_requests | python3 -c '
import sys, urllib.parse
for line in sys.stdin:
    query = urllib.parse.urlsplit(line.split()[2]).query
    print(urllib.parse.parse_qs(query).get("filename", [""])[0])'
}

# Starts the demo game service; sets $origin and $service_log.
start_service() {
  [ -x "$demo_service" ] || fail "no demo service at '$demo_service'"
  local dir=$1
  service_log=$dir/service.log
  "$demo_service" --port 0 >"$dir/service.out" 2>"$service_log" &
  pids+=($!)
  local i
  for i in $(seq 1 100); do
    [ -s "$dir/service.out" ] && break
    sleep 0.1
  done
  origin=$(head -n1 "$dir/service.out")
  case "$origin" in http://127.0.0.1:*) ;; *) fail "the demo service did not start: $(cat "$service_log")" ;; esac
}

# Whether the executable creates the login window at all: its class name is in the program
# as wide (UTF-32) text once start-up shows the window.
has_login_window() {
  python3 - "$1" <<'EOF'
import sys
sys.exit(0 if "ZQGame_LoginWnd".encode("utf-32-le") in open(sys.argv[1], "rb").read() else 1)
EOF
}

# run_client <executable> <command> [args...] with the environment in $client_env: starts the
# command, waits for its login window (then checks the window's class and ends it by its PID)
# or for its end. Sets $window_class ("" when no window showed) and $client_status.
run_client() {
  local exe=$1
  shift
  window_class=""
  client_status=0
  env "${client_env[@]}" "$@" >"$run_dir/client.out" 2>"$run_dir/client.err" &
  local pid=$!
  pids+=("$pid")
  local wid="" i
  for i in $(seq 1 600); do
    wid=$(xdotool search --all --onlyvisible --pid "$pid" --classname '^ZQGame_LoginWnd$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$wid" ]; then
    window_class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1 \2/p')
    # The page the window asks for comes after the window itself.
    if [ -n "${wait_for_request:-}" ]; then
      for i in $(seq 1 300); do
        tail -n +"$((request_mark + 1))" "$service_log" | grep -F -- "$wait_for_request" >/dev/null && break
        sleep 0.1
      done
    fi
    echo "login window of PID $pid: WM_CLASS $window_class"
    kill "$pid"
    wait "$pid" || true
    return 0
  fi
  if kill -0 "$pid" 2>/dev/null; then
    fail "no login window within 60 s; $(cat "$run_dir/client.err")"
  fi
  wait "$pid" || client_status=$?
  [ "$client_status" -eq 0 ] || fail "the client ended with $client_status: $(cat "$run_dir/client.err")"
  # Ending by itself is what start-up did before it showed the login window.
  if has_login_window "$exe"; then
    fail "the client ended without showing its login window: $(cat "$run_dir/client.err")"
  fi
}

# The installed bin/zqgame under <root> started against the demo service, as a player with a
# home of their own, until the login window shows ($window_class is empty when this build's
# start-up ends without one); the window's WM_CLASS is the one the desktop entry names.
start_installed() {
  local root=$1
  need_display
  run_dir=$(scratch)
  start_service "$run_dir"
  mkdir -p "$run_dir/home" "$run_dir/tmp"
  client_env=(HOME="$run_dir/home" TMPDIR="$run_dir/tmp" XDG_CONFIG_HOME= XDG_CACHE_HOME=
              ZQGAME_SERVICE_ORIGIN="$origin")
  # Started from elsewhere, so that nothing relies on the working folder.
  cd /
  run_client "$root/lib/zqgame/ZQGame" "$root/bin/zqgame"
  cd "$work"
  check_window_class "$root"
}

need_display() {
  [ -n "${DISPLAY:-}" ] || skip "no display (run under tools/with-display.sh)"
  need xdotool
  need xprop
}

check_window_class() {
  [ -n "$window_class" ] || return 0
  local wm_class
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$1/share/applications/$app_id.desktop")
  [ "$window_class" = "ZQGame_LoginWnd $wm_class" ] ||
    fail "WM_CLASS is '$window_class'; the desktop entry names '$wm_class'"
}

# What could not be seen because this build's start-up shows no login window yet.
require_window() {
  [ -n "$window_class" ] || skip "this build's start-up shows no login window yet (what it does do was checked)"
}

# --- Cases ----------------------------------------------------------------------------------

case_install_tree() {
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" --strip >/dev/null
}

case_layout() {
  local f
  for f in bin/zqgame lib/zqgame/ZQGame; do [ -x "$prefix/$f" ] || fail "$f is not an executable"; done
  [ -f "$prefix/lib/zqgame/ZQGame-renderer/libZQGame-renderer.so" ] || fail "no renderer module"
  # Only the program, the demo and what desktops read: no other development tool, nothing
  # beside them.
  local extra
  extra=$(cd "$prefix" && find . -type f | sort | grep -vE \
    '^\./(bin/zqgame|bin/zqgame-demo|lib/zqgame-demo/zqgame-demo-service|share/applications/'"$app_id"'\.Demo\.desktop|share/doc/zqgame-demo/(copyright|changelog\.Debian\.gz)|share/man/man1/zqgame-demo\.1\.gz|lib/zqgame/ZQGame|lib/zqgame/ZQGame-renderer/libZQGame-renderer\.so|lib/zqgame/k7zq_total_info\.ini|lib/zqgame/ZQGame\.installed|share/applications/'"$app_id"'\.desktop|share/metainfo/'"$app_id"'\.metainfo\.xml|share/icons/hicolor/[0-9]+x[0-9]+/apps/'"$app_id"'\.png|share/doc/zqgame/(copyright|changelog\.Debian\.gz)|share/man/man1/zqgame\.1\.gz)$' || true)
  [ -z "$extra" ] || fail "installed beyond the layout: $extra"
  # The game-information file names the build's game, for the login page.
  [ -n "$game_name" ] || fail "no ZQGAME_GAME_NAME in $build/CMakeCache.txt"
  [ "$(cat "$prefix/lib/zqgame/k7zq_total_info.ini")" = "$(printf '[INFO]\ngamename=%s' "$game_name")" ] ||
    fail "the game-information file is: $(cat "$prefix/lib/zqgame/k7zq_total_info.ini")"

  # Icons at the sizes desktops ask for, each as large as its folder says.
  local size dims
  for size in 48 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" ] || fail "no $size-pixel icon"
  done
  for f in "$prefix"/share/icons/hicolor/*/apps/$app_id.png; do
    size=$(basename "$(dirname "$(dirname "$f")")")
    dims=$(file -b "$f" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    [ "$dims" = "$size" ] || fail "$f is $dims"
  done
  cmp -s "$prefix/share/icons/hicolor/128x128/apps/$app_id.png" "$(dirname "$0")/../../app/res/ZQGame.png" ||
    fail "the 128-pixel icon is not resource 101"

  local entry=$prefix/share/applications/$app_id.desktop
  grep -q '^Name=[A-Za-z]' "$entry" || fail "the desktop entry has no English name"
  for f in "Name[zh_CN]=苍岚剑途" "Icon=$app_id" "Categories=Game;" "StartupWMClass=ZQGame" "Exec=zqgame"; do
    grep -qxF -- "$f" "$entry" || fail "the desktop entry lacks $f"
  done
  local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
  grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
  grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "no launchable"
  for f in "$(dirname "$0")"/../../docs/screenshots/*.png; do
    grep -qF "/$(basename "$f")</image>" "$metainfo" || fail "the metadata misses the screenshot $(basename "$f")"
  done

  # bin/zqgame finds the program through a link to it, from any working folder.
  local dir
  dir=$(scratch)
  ln -s "$prefix/bin/zqgame" "$dir/zqgame"
  (cd / && "$dir/zqgame" --version) | grep -x "ZQGame 1.1.2-TF" >/dev/null || fail "the command behind a link does not start"
}

# Windows of the login and main windows' classes, opened through the Win32 layer by a stand-in
# built under the client's file name (tests/package/window-class), started the ways a desktop
# might start it: by a link of another name, and with another argv[0] (as bin/zqgame's exec
# does not, but a launcher may). Both windows' class is the desktop entry's StartupWMClass.
case_window_class() {
  need_display
  local exe=$build/tests/window-class/ZQGame dir wm_class
  [ -x "$exe" ] || fail "no window stand-in at $exe"
  dir=$(scratch)
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$app_id.desktop")
  ln -s "$exe" "$dir/zqgame-link"
  local way pid wid name i
  for way in link argv0; do
    if [ "$way" = link ]; then
      "$dir/zqgame-link" &
    else
      bash -c 'exec -a some-launcher "$0"' "$exe" &
    fi
    pid=$!
    pids+=("$pid")
    for name in ZQGame_LoginWnd ZQGame_MainWnd; do
      wid=""
      for i in $(seq 1 300); do
        wid=$(xdotool search --all --onlyvisible --pid "$pid" --classname "^$name\$" 2>/dev/null | head -n1 || true)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the stand-in ended ($way)"
        sleep 0.1
      done
      [ -n "$wid" ] || fail "no $name window within 30 s ($way)"
      xprop -id "$wid" WM_CLASS | grep -qxF "WM_CLASS(STRING) = \"$name\", \"$wm_class\"" ||
        fail "$way: $(xprop -id "$wid" WM_CLASS); the desktop entry names '$wm_class'"
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
}

case_desktop_entry_valid() {
  need desktop-file-validate
  desktop-file-validate "$prefix/share/applications/$app_id.desktop"
  desktop-file-validate "$prefix/share/applications/$app_id.Demo.desktop"
  grep -qxF "Exec=zqgame-demo" "$prefix/share/applications/$app_id.Demo.desktop" || fail "the demo's entry does not start zqgame-demo"
}

case_metainfo_valid() {
  local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
  if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$metainfo"
  elif command -v appstream-util >/dev/null 2>&1; then
    appstream-util validate-relax --nonet "$metainfo"
  else
    skip "neither appstreamcli nor appstream-util is installed (tools/install-deps.sh)"
  fi
}

# --version and --help from a program folder that could be written, with a home, a cache and
# a report file that could be made: they print, exit 0 and make nothing.
case_info_switches() {
  local dir
  dir=$(scratch)
  cp -a "$prefix" "$dir/portable"
  mkdir -p "$dir/home" "$dir/tmp"
  local before after arg
  before=$(find "$dir" | sort)
  for arg in --version --help -h; do
    (cd "$dir" && env HOME="$dir/home" TMPDIR="$dir/tmp" XDG_CONFIG_HOME= XDG_CACHE_HOME= \
       ZQGAME_RUNTIME_REPORT="$dir/report.txt" "$dir/portable/bin/zqgame" "$arg" >"$dir/out.txt") ||
      fail "$arg did not exit 0"
    head -n1 "$dir/out.txt" | grep -qx "ZQGame 1.1.2-TF" || fail "$arg printed: $(cat "$dir/out.txt")"
    rm "$dir/out.txt"
    after=$(find "$dir" | sort)
    [ "$before" = "$after" ] || fail "$arg made files: $(diff <(echo "$before") <(echo "$after") | grep '^>')"
  done
  grep -q "ZQGAME_SERVICE_ORIGIN" <("$dir/portable/bin/zqgame" --help) || fail "--help names no variable"
}

case_packages() {
  rm -rf "$packages"
  cpack --config "$build/CPackConfig.cmake" -G "DEB;TGZ" -B "$packages" >/dev/null
  rm -rf "$packages/_CPack_Packages"
  ls "$packages"/zqgame_*.deb "$packages"/zqgame-demo_*.deb "$packages"/zqgame-*.tar.gz >/dev/null
}

case_deb_metadata() {
  local deb
  deb=$(ls "$packages"/zqgame_*.deb)
  [ "$(dpkg-deb -f "$deb" Package)" = "zqgame" ] || fail "the package is not named zqgame"
  [ "$(dpkg-deb -f "$deb" Version)" = "1.1.2-TF" ] || fail "the version is $(dpkg-deb -f "$deb" Version)"
  # Computed from the binaries: the libraries they link, with the versions they need; and
  # libcurl, which the program loads itself.
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  local lib
  for lib in "libc6 (>=" "libwebkit2gtk-4.1-0" "libgtk-3-0" "libtinyxml2.6.2v5" "libcurl4 (>= 7.68.0)"; do
    [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
  done
  local contents
  contents=$(dpkg-deb -c "$deb")
  grep -q ' ./usr/lib/zqgame/ZQGame$' <<<"$contents" || fail "no /usr/lib/zqgame/ZQGame"
  grep -q ' ./usr/bin/zqgame$' <<<"$contents" || fail "no /usr/bin/zqgame"
  grep -q ' ./usr/lib/zqgame/k7zq_total_info.ini$' <<<"$contents" || fail "no game-information file"
  grep -q ' ./usr/lib/zqgame/ZQGame.installed$' <<<"$contents" || fail "no installed stamp"
  if grep -q 'demo' <<<"$contents"; then fail "the client's package carries the demo"; fi

  # The demo's package: the service and the command that starts it with the same build's client.
  deb=$(ls "$packages"/zqgame-demo_*.deb)
  [ "$(dpkg-deb -f "$deb" Package)" = "zqgame-demo" ] || fail "the demo's package is named $(dpkg-deb -f "$deb" Package)"
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in "zqgame (= 1.1.2-TF)" "libc6 (>="; do
    [[ "$depends" == *"$lib"* ]] || fail "the demo's Depends lacks $lib: $depends"
  done
  contents=$(dpkg-deb -c "$deb")
  for f in bin/zqgame-demo lib/zqgame-demo/zqgame-demo-service share/applications/$app_id.Demo.desktop \
           share/doc/zqgame-demo/copyright; do
    grep -q " ./usr/$f\$" <<<"$contents" || fail "the demo's package has no /usr/$f"
  done
  if grep -q ' ./usr/lib/zqgame/' <<<"$contents"; then fail "the demo's package carries the client's files"; fi
}

case_lintian() {
  need lintian
  local debs=("$packages"/zqgame_*.deb "$packages"/zqgame-demo_*.deb)
  lintian --fail-on error --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v 'running with root privileges' || true
  lintian --fail-on error --tag-display-limit 0 "${debs[@]}" >/dev/null 2>&1 || fail "lintian found errors"
}

case_deb_starts() {
  local root
  root=$work/deb-root
  rm -rf "$root"
  dpkg -x "$(ls "$packages"/zqgame_*.deb)" "$root"
  wait_for_request="GET /client/index/qlzt/"
  request_mark=0
  # Started by the folder's owner (root, as the tests run), who could write there: an
  # installed program still writes only per user, so removing the package leaves nothing.
  local before
  before=$(cd "$root" && find . | sort)
  start_installed "$root/usr"
  [ "$(cd "$root" && find . | sort)" = "$before" ] ||
    fail "the installed program wrote beside itself: $(diff <(echo "$before") <(cd "$root" && find . | sort) | grep '^>')"
  grep -qx "RunCount=1" "$run_dir/home/.config/ZQGame/Config.ini" || fail "no per-user Config.ini"
  rm -rf "$root"
  require_window
  # The package's game-information file was read: the login page was asked for its game.
  [ "$(login_game_names)" = "$game_name" ] ||
    fail "the login page was asked for '$(login_game_names)', not '$game_name': $(login_requests)"
}

case_tgz_starts_from_a_folder_with_a_space() {
  local root="$work/Games and Tools"
  rm -rf "$root"
  mkdir -p "$root"
  tar -xzf "$(ls "$packages"/zqgame-*.tar.gz)" -C "$root"
  local folder
  folder=$(ls -d "$root"/zqgame-*)
  start_installed "$folder"
  # A portable folder the player can write keeps its settings beside the executable.
  grep -qx "RunCount=1" "$folder/lib/zqgame/Config.ini" || fail "no Config.ini beside the executable"
  [ ! -e "$run_dir/home/.config/ZQGame" ] || fail "a writable folder's settings went per user"
  rm -rf "$root"
  require_window
}

# --- The demo: zqgame-demo with the client it was packaged with ------------------------------

# Waits up to 30 s for a command to succeed while the process $1 runs; fails with $2 else.
wait_until() {
  local pid=$1 what=$2
  shift 2
  for _ in $(seq 1 300); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || fail "zqgame-demo ended before $what: $(cat "$run_dir/demo.err")"
    sleep 0.1
  done
  fail "no $what within 30 s: $(cat "$run_dir/demo.err")"
}

demo_origin() { sed -n 's/^Demo game service: \(http:\/\/127\.0\.0\.1:[0-9]*\) .*/\1/p' "$run_dir/demo.out"; }
has_demo_origin() { [ -n "$(demo_origin)" ]; }
demo_status_has() { curl -sf "$origin/api/status" | jq -e "$1"; }
visible() { [ -n "$(xdotool search --all --onlyvisible --pid "$client_pid" --classname "^$1\$" 2>/dev/null)" ]; }

# From the unpacked .debs: zqgame-demo starts the service and the client against it; the
# player logs in on the login window's page and reaches the play entry in the main window;
# stopping zqgame-demo stops both, the service by its PID.
case_demo_plays() {
  need_display
  need curl
  need jq
  need pgrep
  run_dir=$(scratch)
  local root=$run_dir/root deb
  for deb in "$packages"/zqgame_*.deb "$packages"/zqgame-demo_*.deb; do dpkg -x "$deb" "$root"; done
  mkdir -p "$run_dir/home" "$run_dir/tmp"
  cd /
  env HOME="$run_dir/home" TMPDIR="$run_dir/tmp" XDG_CONFIG_HOME= XDG_CACHE_HOME= \
    "$root/usr/bin/zqgame-demo" --drive >"$run_dir/demo.out" 2>"$run_dir/demo.err" &
  local pid=$!
  pids+=("$pid")
  cd "$work"
  wait_until "$pid" "service address" has_demo_origin
  origin=$(demo_origin)
  local service_pid client_pid
  wait_until "$pid" "client" pgrep -P "$pid" -x ZQGame
  client_pid=$(pgrep -P "$pid" -x ZQGame)
  service_pid=$(pgrep -P "$pid" -x zqgame-demo-ser)
  [ -n "$service_pid" ] || fail "no demo service under zqgame-demo"
  # Ended with the rest should zqgame-demo leave them behind.
  pids+=("$client_pid" "$service_pid")
  wait_until "$pid" "login window" visible ZQGame_LoginWnd
  wait_until "$pid" "login page" demo_status_has '.events[] | select(.kind == "ready" and (.detail | startswith("login ")))'
  curl -sf -X POST "$origin/api/drive" -H 'Content-Type: application/json' -d '{"page":"login","script":
    "document.getElementById(\"account\").value = \"demo\"; document.getElementById(\"password\").value = \"secret\"; document.getElementById(\"login-form\").requestSubmit();"}' >/dev/null ||
    fail "the login could not be queued"
  wait_until "$pid" "login" demo_status_has '.logins[] | select(.account == "demo")'
  wait_until "$pid" "play entry" demo_status_has '.events[] | select(.kind == "ready" and (.detail | startswith("play ")))'
  wait_until "$pid" "main window" visible ZQGame_MainWnd

  kill "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 143 ] || fail "zqgame-demo ended with $status when stopped"
  ! kill -0 "$client_pid" 2>/dev/null || fail "the client outlived zqgame-demo"
  ! kill -0 "$service_pid" 2>/dev/null || fail "the demo service outlived zqgame-demo"
}

# From the portable folder, with no display needed: a client that ends by itself (--version)
# ends zqgame-demo with its status and the service with it; service options that the service
# refuses end zqgame-demo with its answer, and no client starts.
case_demo_ends_with_the_client() {
  need curl
  run_dir=$(scratch)
  tar -xzf "$(ls "$packages"/zqgame-*.tar.gz)" -C "$run_dir"
  local demo
  demo=$(ls -d "$run_dir"/zqgame-*)/bin/zqgame-demo
  [ -x "$demo" ] || fail "the portable folder has no bin/zqgame-demo"
  local status=0
  (cd / && "$demo" --quiet -- --version) >"$run_dir/demo.out" 2>"$run_dir/demo.err" || status=$?
  [ "$status" -eq 0 ] || fail "zqgame-demo -- --version ended with $status: $(cat "$run_dir/demo.err")"
  grep -qx "ZQGame 1.1.2-TF" "$run_dir/demo.out" || fail "the client did not answer: $(cat "$run_dir/demo.out")"
  origin=$(demo_origin)
  [ -n "$origin" ] || fail "no service address: $(cat "$run_dir/demo.out")"
  if curl -s -m 5 "$origin/api/status" >/dev/null; then fail "the demo service still answers at $origin"; fi

  status=0
  (cd / && "$demo" --no-such-option) >"$run_dir/demo.out" 2>"$run_dir/demo.err" || status=$?
  [ "$status" -ne 0 ] || fail "an option the service refuses ended zqgame-demo with 0"
  grep -q "no-such-option" "$run_dir/demo.err" || fail "the service's answer was not shown: $(cat "$run_dir/demo.err")"
  [ ! -s "$run_dir/demo.out" ] || fail "zqgame-demo went on: $(cat "$run_dir/demo.out")"
}

# --- As a player who cannot write the program folder -----------------------------------------

# Sets up $run_dir/installed (root's, as a package leaves it) and a home of the player's own;
# $as_player runs a command as that player: "nobody" when this runs as root (as the tests do),
# else this user with the program folder made read-only.
player_setup() {
  need_display
  run_dir=$(scratch)
  chmod 755 "$run_dir"
  start_service "$run_dir"
  cp -a "$prefix" "$run_dir/installed"
  home=$run_dir/home
  mkdir -p "$home"
  if [ "$(id -u)" -eq 0 ]; then
    need setpriv
    id nobody >/dev/null 2>&1 || skip "no user 'nobody' to play the player"
    chown nobody: "$home"
    as_player=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    "${as_player[@]}" test -x "$run_dir/installed/bin/zqgame" ||
      skip "'nobody' cannot reach $run_dir (a folder on the way is closed to others)"
  else
    chmod -R a-w "$run_dir/installed"
    as_player=()
  fi
  chmod 700 "$home"
  client_env=(HOME="$home" TMPDIR="$home/tmp/" XDG_CONFIG_HOME= XDG_CACHE_HOME=
              ZQGAME_SERVICE_ORIGIN="$origin")
  config=$home/.config/ZQGame/Config.ini
  program=$run_dir/installed/lib/zqgame
}

player_start() {
  cd /
  run_client "$program/ZQGame" "${as_player[@]}" "$run_dir/installed/bin/zqgame"
  cd "$work"
  check_window_class "$run_dir/installed"
}

case_per_user_settings() {
  player_setup
  player_start
  grep -qx "RunCount=1" "$config" || fail "the first start wrote no per-user Config.ini"
  grep -qx "Version=1.1.2-TF" "$config" || fail "Config.ini has no version: $(cat "$config")"
  [ -z "$(ls -A "$program" | grep -vx 'ZQGame\|ZQGame-renderer\|k7zq_total_info.ini\|ZQGame.installed')" ] ||
    fail "the program folder got files: $(ls -A "$program")"
  player_start
  grep -qx "RunCount=2" "$config" || fail "the second start did not count: $(cat "$config")"

  # The player's clear-cache request, and something in the player's cache to clear.
  "${as_player[@]}" sed -i 's/^ClearCache=0$/ClearCache=1/' "$config"
  "${as_player[@]}" sh -c 'mkdir -p "$1/tmp/ZQGame/Cache" && echo old >"$1/tmp/ZQGame/Cache/f_000001"' sh "$home"
  player_start
  grep -qx "RunCount=3" "$config" || fail "the third start did not count: $(cat "$config")"
  grep -qx "ClearCache=0" "$config" || fail "the clear-cache request stayed: $(cat "$config")"
  [ ! -e "$home/tmp/ZQGame/Cache/f_000001" ] || fail "the player's cache was not emptied"
}


# The game-information INI is read from the player's folder when present there, else from the
# program folder; the login window sends the game name to the login page.
case_per_user_game_info() {
  player_setup
  printf '[INFO]\ngamename=PackagedGame\n' >"$program/k7zq_total_info.ini"
  wait_for_request="GET /client/index/qlzt/"
  request_mark=$(wc -l <"$service_log")
  player_start
  require_window
  login_requests | grep -F "filename=PackagedGame " >/dev/null ||
    fail "the login page was not asked with the program folder's game name: $(login_requests)"

  "${as_player[@]}" sh -c 'printf "[INFO]\ngamename=PlayersGame\n" >"$1"' sh "$(dirname "$config")/k7zq_total_info.ini"
  request_mark=$(wc -l <"$service_log")
  player_start
  login_requests | grep -F "filename=PlayersGame " >/dev/null ||
    fail "the login page was not asked with the player's game name: $(login_requests)"
}

"case_$case_name"
