#!/usr/bin/env bash
# Installs Debian's Chromium, the reference bench_client compares the client with. Only the
# benchmark needs it: the test command (tools/install-deps.sh) does not install it.
set -euo pipefail

if dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'install ok installed'; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another install may hold the package lock: wait for it rather than fail or break it.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  if "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends chromium; then
    exit 0
  fi
  echo "install-chromium.sh: apt-get failed (attempt $attempt); updating the lists and trying again" >&2
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=120 update -q || true
  sleep 10
done
echo "install-chromium.sh: chromium could not be installed" >&2
exit 1
