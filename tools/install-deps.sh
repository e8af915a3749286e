#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the client need.
# The one list of packages lives here; every other script calls this one.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config python3
  # the system's code compiled against the real Windows headers, 64- and 32-bit
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  # platform layers
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev libx11-dev libxext-dev
  # the tray of desktops that show StatusNotifierItems (its menu over D-Bus)
  libdbusmenu-glib-dev
  # skins and configuration
  libtinyxml-dev zlib1g-dev
  # demo game service
  libcpp-httplib-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  xvfb xauth openbox xdotool x11-utils trayer xcompmgr e2fsprogs
  # a private session bus for the tray and portal tests
  dbus-daemon
  # tools/screenshots.sh asks the demo service how far the pages are
  curl
  # locales whose character set is not UTF-8, for the file-name and text tests
  locales
  # fuzzing (tools/fuzz.sh): clang with libFuzzer and the sanitizer runtimes, the symbolizer
  clang libclang-rt-14-dev llvm
  # skin images and the fonts the skins fall back to
  imagemagick fonts-noto-cjk
  # the package checks: the .deb's dependencies computed from the binaries, and the
  # validators of the desktop entry, the AppStream metadata and the package; the demo's
  # processes and the demo service's status, for the zqgame-demo check
  dpkg-dev file desktop-file-utils appstream lintian procps jq
)

# Locales that are not UTF-8, to run the tests in (LC_ALL=zh_CN.GB18030, en_US.ISO-8859-1):
# the ANSI code page is the locale's character set.
test_locales=(zh_CN:GB18030:zh_CN.gb18030 en_US:ISO-8859-1:en_US.iso88591)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

for entry in "${test_locales[@]}"; do
  IFS=: read -r source charset name <<<"$entry"
  if ! locale -a 2>/dev/null | grep -qx "$name"; then
    "${sudo[@]}" localedef -i "$source" -f "$charset" "$source.$charset"
  fi
done
