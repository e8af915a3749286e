#!/usr/bin/env bash
# Compiles the system's code against the real Windows headers (mingw-w64), 64- and 32-bit.
#
# usage: check-windows-headers.sh <source folder> <generated settings folder> [x86_64|i686 ...]
#
# The system is written against platform/win32 in the shape of the Windows SDK; this proves the
# shape. A folder is made in which every platform/win32/include/win32/*.h only includes the SDK
# headers it stands for (the table below), and with it every source of app/, browser/, bridge/,
# ui/ and net/ and every public header of the kit and the runtime is compiled with
# -fsyntax-only: a name the SDK lacks, a wrong type or a missing calling convention (WINAPI on a
# thread procedure matters on 32-bit) fails here. Then every constant the layer defines is
# compared with the SDK's value of the same name.
#
# Names the layer adds that Windows lacks say so (ZQ in the name) and are left out of the value
# comparison; headers holding only the layer's own extensions are copied as they are. Both lists
# are below, and short on purpose.
set -u
root=$(cd "${1:?source folder}" && pwd)
generated=$(cd "${2:?generated settings folder}" && pwd)
shift 2
arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(x86_64 i686)

# win32/<header> -> the SDK headers it stands for.
declare -A sdk_headers=(
  [types.h]="windows.h"
  [windows.h]="windows.h"
  [kernel.h]="windows.h"
  [user.h]="windows.h"
  [gdi.h]="windows.h"
  [ole.h]="windows.h objbase.h"
  [shellapi.h]="windows.h shellapi.h"
  [shlobj.h]="windows.h shlobj.h"
  [wininet.h]="windows.h wininet.h"
  [iphlpapi.h]="winsock2.h windows.h iphlpapi.h"
  [tlhelp32.h]="windows.h tlhelp32.h psapi.h"
  [crt.h]="io.h direct.h errno.h"
  [strings.h]="windows.h stdio.h string.h wchar.h"
  [winmain.h]="windows.h"
  [aclapi.h]="windows.h aclapi.h"
)
# Headers of the layer's own, with no SDK counterpart: used as they are.
own_headers=(resource_link.h)
# Names in the mapped headers that the layer adds and Windows lacks.
own_names=(ERROR_ZQ_WRONG_THREAD)

# What a Windows build of the system defines: wide calls, and no min/max macros in the way of
# std::min and std::max.
defines=(-DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN)

work=$(mktemp -d "${TMPDIR:-/tmp}/zq-winheaders.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
status=0

# --- The folder of SDK stand-ins ------------------------------------------------------------------
mkdir -p "$work/sdk/win32" "$work/lib"
for path in "$root"/platform/win32/include/win32/*.h; do
  name=$(basename "$path")
  if printf '%s\n' "${own_headers[@]}" | grep -qx "$name"; then
    cp "$path" "$work/sdk/win32/$name"
    continue
  fi
  if [ -z "${sdk_headers[$name]+set}" ]; then
    echo "windows-headers: win32/$name has no entry in the SDK table of $0:"
    echo "  add the real Windows headers it stands for (or, for a header of the layer's own"
    echo "  extensions only, add it to own_headers)."
    exit 1
  fi
  {
    echo "#pragma once"
    for h in ${sdk_headers[$name]}; do echo "#include <$h>"; done
  } > "$work/sdk/win32/$name"
done
# TinyXML is used as it is, and compiled with the SDK's C library: only its own headers come
# from the host.
for h in tinyxml.h tinystr.h; do
  for d in $(pkg-config --variable=includedir tinyxml 2>/dev/null) /usr/include; do
    [ -f "$d/$h" ] && { ln -sf "$d/$h" "$work/lib/$h"; break; }
  done
done
read -r -a tinyxml_flags <<< "$(pkg-config --cflags-only-other tinyxml 2>/dev/null)"

compiler_for() {
  local c
  for c in "$1-w64-mingw32-g++-posix" "$1-w64-mingw32-g++"; do
    command -v "$c" >/dev/null && { echo "$c"; return; }
  done
}

# --- The system's sources and headers, the layers' public headers ---------------------------------
# Each header on its own as well, so that one no source includes yet (the renderer side's,
# say) is compiled too.
shopt -s nullglob
sources=()
mkdir -p "$work/headers"
add_header() {  # <header> <name to include it by>
  local tu="$work/headers/$2.cpp"
  mkdir -p "$(dirname "$tu")"
  printf '#include "%s"\n' "$2" > "$tu"
  sources+=("$tu")
}
for d in app browser bridge ui net; do
  sources+=("$root/$d"/*.cpp)
  for h in "$root/$d"/*.h; do add_header "$h" "${h#"$root"/}"; done
done
for h in "$root"/platform/kit/include/kit/*.h "$root"/platform/runtime/include/runtime/*.h; do
  add_header "$h" "${h#"$root"/platform/*/include/}"
done

# --- The constants -------------------------------------------------------------------------------
# Every object-like macro with a value in the layer's win32 headers, evaluated once with the
# layer's headers (host compiler) and once with the SDK's, each into an array whose initialiser
# the compiler folds into plain numbers in its assembly output.
mapfile -t names < <(sed -nE 's/^[[:space:]]*#[[:space:]]*define[[:space:]]+([A-Za-z_][A-Za-z0-9_]*)[[:space:]]+[^[:space:]].*/\1/p' \
  "$root"/platform/win32/include/win32/*.h | sort -u | grep -vxF -f <(printf '%s\n' "${own_names[@]}"))
values_tu() {  # <folder whose win32/*.h to include>
  for path in "$1"/win32/*.h; do printf '#include "win32/%s"\n' "$(basename "$path")"; done
  echo 'extern "C" const long long zq_values[] = {'
  for n in "${names[@]}"; do echo "  (long long)($n),"; done
  echo '};'
}
# The numbers of zq_values, one per line, from the assembly on standard input.
array_values() {
  awk '/^_?zq_values:/ { on = 1; next }
       on && /^[[:space:]]*\.quad/ { print $2; next }
       on && /^[[:space:]]*\.long/ { if (half == "") { half = $2 } else { print half ":" $2; half = "" }; next }
       on && /^[^[:space:]]/ { on = 0 }' |
  while read -r v; do
    if [[ "$v" == *:* ]]; then  # 32-bit targets write a 64-bit number as two halves
      lo=${v%%:*} hi=${v##*:}
      echo $(( (hi << 32) | (lo & 0xFFFFFFFF) ))
    else
      echo "$v"
    fi
  done
}
values_tu "$root/platform/win32/include" > "$work/layer-values.cpp"
if ! "${CXX:-c++}" -std=c++20 -O1 -S -o "$work/layer-values.s" -I "$root/platform/win32/include" \
     "$work/layer-values.cpp" 2> "$work/layer-values.err"; then
  echo "windows-headers: the layer's own constants do not compile:"; cat "$work/layer-values.err"
  exit 1
fi
array_values < "$work/layer-values.s" > "$work/layer-values.txt"
if [ "$(wc -l < "$work/layer-values.txt")" -ne "${#names[@]}" ]; then
  echo "windows-headers: ${#names[@]} constants, but the host compiler folded $(wc -l < "$work/layer-values.txt") of them"
  exit 1
fi

for arch in "${arches[@]}"; do
  cxx=$(compiler_for "$arch")
  if [ -z "$cxx" ]; then
    echo "windows-headers: no mingw-w64 C++ compiler for $arch (tools/install-deps.sh installs it)"
    status=1
    continue
  fi
  flags=(-std=c++20 -fsyntax-only "${defines[@]}" "${tinyxml_flags[@]}" -I "$work/sdk" -I "$root"
         -I "$root/platform/kit/include" -I "$root/platform/runtime/include" -I "$generated"
         -I "$work/lib")

  # The C++ library's common headers, read once for all the sources instead of once for each
  # (they were half of a compile's time). windows.h stays with the sources that include it: a
  # source whose headers never reach it must not get its macros (LoadString, say) from here.
  pch=$work/pch-$arch/zq_std_common.h
  mkdir -p "$(dirname "$pch")"
  printf '#include <%s>\n' string vector map memory functional algorithm > "$pch"
  if "$cxx" -std=c++20 "${defines[@]}" -x c++-header "$pch" -o "$pch.gch" 2>/dev/null; then
    flags+=(-include "$pch")
  fi

  # -P 6: the machine is shared; each compile reads all of windows.h.
  failed=$(printf '%s\0' "${sources[@]}" | xargs -0 -n 1 -P 6 sh -c \
    'eval "f=\${$#}"; out=$("$0" "$@" 2>&1) || printf "== %s\n%s\n\n" "$f" "$out"' \
    "$cxx" "${flags[@]}")
  if [ -n "$failed" ]; then
    echo "windows-headers ($arch): does not compile against the real headers:"
    printf '%s\n' "$failed" | sed -E -e "s#^== $work/headers/(.*)\.cpp\$#== header \1#" \
      -e "s#$work/headers/##g; s#$root/##g" | head -200
    status=1
  fi

  values_tu "$work/sdk" > "$work/sdk-values-$arch.cpp"
  if ! "$cxx" -std=c++20 -O1 -S -o "$work/sdk-values-$arch.s" "${defines[@]}" -I "$work/sdk" \
       "$work/sdk-values-$arch.cpp" 2> "$work/sdk-values-$arch.err"; then
    echo "windows-headers ($arch): constants the real headers lack (or define as no number):"
    grep -E "error" "$work/sdk-values-$arch.err" | sed -E 's/.*error: //' | sort -u | head -50
    status=1
    continue
  fi
  array_values < "$work/sdk-values-$arch.s" > "$work/sdk-values-$arch.txt"
  i=0
  while read -r layer && read -r sdk <&3; do
    if [ "$layer" != "$sdk" ]; then
      echo "windows-headers ($arch): ${names[$i]} is $layer in the layer, $sdk in the real headers"
      status=1
    fi
    i=$((i + 1))
  done < "$work/layer-values.txt" 3< "$work/sdk-values-$arch.txt"
  if [ "$i" -ne "${#names[@]}" ]; then
    echo "windows-headers ($arch): compared $i of ${#names[@]} constants"
    status=1
  fi
done

[ $status -eq 0 ] && echo "windows-headers: ok (${#sources[@]} files, ${#names[@]} constants, ${arches[*]})"
exit $status
