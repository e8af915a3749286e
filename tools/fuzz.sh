#!/usr/bin/env bash
# Builds the fuzz harnesses (clang, libFuzzer, ASan+UBSan) in a build folder of their own and
# runs each for a while: fuzz.sh [seconds per harness, default 60] [harness...].
#
# Every harness first replays the inputs that once made it fail (fuzz/regressions/<harness>/),
# then fuzzes from seeds made afresh from the project's own files (the skin layouts and the
# packed skin archive, the profile names the client uses, the demo service's configuration
# documents, the command line the client builds) plus the corpus earlier runs in this build
# folder grew. A run ends after the given time or ZQGAME_FUZZ_RUNS inputs (default 1000000),
# whichever comes first. Each harness is given inputs up to its length limit (below), never
# shorter than its longest seed; a seed past a harness's own limit fails the run. An input
# that makes a harness fail is copied into fuzz/regressions/<harness>/ (commit it with the
# fix), and the script fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZQGAME_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
runs=${ZQGAME_FUZZ_RUNS:-1000000}
jobs=$(nproc)
all=(skin_zip resource_list skin_builder attributes ini_file remote_config code_page strings command_line cipher)
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=("${all[@]}")

bash "$root/tools/install-deps.sh"

# A folder already set up for fuzzing is built as it is: tools/test.sh builds the harnesses in
# its sanitizer build, beside the unit tests, and hands that folder over.
if ! grep -qx 'ZQGAME_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZQGAME_FUZZ=ON -DZQGAME_BUILD_TESTS=OFF -DZQGAME_BUILD_BENCH=OFF -DZQGAME_WERROR=ON >/dev/null
fi
cmake --build "$build" -j "$jobs" --target zq_fuzzers

# --- Seeds, made from the project's files on every run ---------------------------------------
seeds=$build/fuzz-seeds
rm -rf "$seeds"
for h in "${all[@]}"; do mkdir -p "$seeds/$h"; done
skin=$root/ui/skin
cp "$build/app/skin.zip" "$seeds/skin_zip/"
cp "$skin"/*.xml "$seeds/resource_list/"
cp "$skin"/*.xml "$seeds/skin_builder/"
# Every attribute the skins set, as name NUL value.
i=0
grep -ohE "[A-Za-z]+=(\"[^\"]*\"|'[^']*')" "$skin"/*.xml | sort -u | while IFS= read -r pair; do
  name=${pair%%=*} value=${pair#*=}
  value=${value:1:${#value}-2}
  printf '%s\0%s' "$name" "$value" >"$seeds/attributes/$((i++))"
done
# The profile names the client reads and writes, as files, each with a write of its own.
grep -ohE 'PrivateProfile(String|Int)W\(L"[^"]*", L"[^"]*"' "$root"/app/*.cpp | sort -u |
  while IFS= read -r call; do
    section=$(sed -E 's/.*\(L"([^"]*)", L"([^"]*)"/\1/' <<<"$call")
    key=$(sed -E 's/.*\(L"([^"]*)", L"([^"]*)"/\2/' <<<"$call")
    printf '%s\t%s\t1\0[%s]\r\n%s=0\r\n; kept\r\n\r\n[Other]\nx=1' "$section" "$key" "$section" "$key" \
      >"$seeds/ini_file/$section-$key"
  done
"$build/bin/fuzz_seed_config" "$seeds/remote_config"
# Skin text in every code page and way of calling.
for cp in $(seq 0 11); do
  for mode in 0 1 3 4 5; do
    { printf "\\x$(printf %02x "$cp")\\x$(printf %02x "$mode")"; head -c 160 "$skin/msg.xml"; } \
      >"$seeds/code_page/$cp-$mode"
  done
done
cp "$skin"/*.xml "$seeds/strings/"
# The command line the client builds for the browser runtime, from the switches it appends.
line="ZQGame"
while IFS= read -r call; do
  name=$(sed -E 's/AppendSwitch(WithValue)?\("([^"]*)".*/\2/' <<<"$call")
  value=$(sed -nE 's/.*", "([^"]*)"$/\1/p' <<<"$call")
  name=--${name#--}
  line+=" ${name}${value:+=$value}"
done < <(grep -ohE 'AppendSwitch(WithValue)?\("[^"]*"(, "[^"]*")?' "$root"/app/*.cpp)
printf '%s' "$line" >"$seeds/command_line/browser"
printf '%s --type=renderer "C:\\Program Files\\ZQ Game" -- --x' "$line" >"$seeds/command_line/renderer"
# shellcheck disable=SC2086
printf '%s\0' $line >"$seeds/command_line/argv"
# The build's own key and IV with a folder list, as the client seals it.
key=$(sed -n 's/^ZQGAME_CIPHER_KEY:STRING=//p' "$build/CMakeCache.txt")
iv=$(sed -n 's/^ZQGAME_CIPHER_IV:STRING=//p' "$build/CMakeCache.txt")
printf '%s%s/usr/bin/|/opt/zq/' "$key" "$iv" >"$seeds/cipher/process-list"

# --- Length limits ------------------------------------------------------------------------
# The longest input each harness is given (-max_len). Left to itself libFuzzer cuts every seed
# at 1 MiB, and the packed skin archive is longer: the archive harness never saw a whole one.
# So each harness gets 1 MiB or its longest seed or regression input, whichever is longer, but
# never more than the harness itself reads: some return at once on anything longer than a
# limit of their own (the guards marked "own_limit"), and a seed or regression input past that
# would never be read, so the run fails instead of fuzzing without it.
declare -A own_limit=([cipher]=65536 [code_page]=65536 [command_line]=65536 [strings]=65536
                      [resource_list]=8388608)
default_max_len=1048576
longest_input() {
  local longest
  longest=$(find "$seeds/$1" "$root/fuzz/regressions/$1" -type f -printf '%s\n' 2>/dev/null | sort -n | tail -n 1)
  echo "${longest:-0}"
}
# The inputs of a harness longer than its own limit, one "<bytes> <file>" a line.
too_long() {
  local h=$1
  [ -n "${own_limit[$h]:-}" ] || return 0
  find "$seeds/$h" "$root/fuzz/regressions/$h" -type f -size +"${own_limit[$h]}"c -printf '%s %p\n' 2>/dev/null |
    sort -n
}
max_len_of() {
  local h=$1 longest max_len
  longest=$(longest_input "$h")
  max_len=$(( longest > default_max_len ? longest : default_max_len ))
  if [ -n "${own_limit[$h]:-}" ] && [ "$max_len" -gt "${own_limit[$h]}" ]; then max_len=${own_limit[$h]}; fi
  echo "$max_len"
}

# --- Runs ---------------------------------------------------------------------------------
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One harness: its summary lines on standard output, exit 1 when it failed.
run_harness() {
  local h=$1
  local bin regressions corpus artifacts log replayed rc done_runs crash max_len long
  bin=$build/bin/fuzz_$h
  regressions=$root/fuzz/regressions/$h
  corpus=$build/fuzz-corpus/$h
  artifacts=$build/fuzz-crashes/$h
  log=$build/fuzz-logs/$h.log
  mkdir -p "$regressions" "$corpus" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  : >"$log"  # this run's alone, whether or not there are inputs to replay first

  max_len=$(max_len_of "$h")
  long=$(too_long "$h")
  if [ -n "$long" ]; then
    echo "fuzz $h: FAILED: inputs longer than the ${own_limit[$h]} bytes the harness reads, so never read:"
    echo "$long"
    return 1
  fi

  replayed=0
  if compgen -G "$regressions/*" >/dev/null; then
    replayed=$(find "$regressions" -type f | wc -l)
    if ! "$bin" -runs=1 -timeout=60 "$regressions"/* >>"$log" 2>&1; then
      echo "fuzz $h: FAILED replaying fuzz/regressions/$h (see $log)"
      tail -n 30 "$log"
      return 1
    fi
  fi

  # New inputs go into the first folder only: seeds and regressions stay as they are.
  set +e
  "$bin" -max_total_time="$seconds" -runs="$runs" -timeout=30 -rss_limit_mb=2560 -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "$seeds/$h" "$regressions" >>"$log" 2>&1
  rc=$?
  set -e
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ $rc -eq 0 ]; then
    echo "fuzz $h: ok, ${done_runs:-?} inputs of at most $max_len bytes in at most ${seconds} s, $replayed regression inputs replayed, corpus $(find "$corpus" -type f | wc -l)"
    return 0
  fi
  tail -n 40 "$log"
  for crash in "$artifacts"/*; do
    [ -f "$crash" ] || continue
    cp "$crash" "$regressions/"
    echo "fuzz $h: FAILED on fuzz/regressions/$h/$(basename "$crash") (kept; see $log)"
  done
  compgen -G "$artifacts/*" >/dev/null || echo "fuzz $h: FAILED (exit $rc, no input saved; see $log)"
  return 1
}

# The harnesses run side by side, one per core; each one's summary is printed in order after.
summaries=$build/fuzz-logs/summaries
mkdir -p "$summaries"
for h in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  ( run_harness "$h" >"$summaries/$h" 2>&1 && touch "$summaries/$h.ok" ) &
done
wait
failed=()
for h in "${harnesses[@]}"; do
  cat "$summaries/$h"
  if [ -f "$summaries/$h.ok" ]; then rm -f "$summaries/$h.ok"; else failed+=("$h"); fi
done

[ ${#failed[@]} -eq 0 ] || { echo "fuzz: failed: ${failed[*]}"; exit 1; }
echo "fuzz: all ${#harnesses[@]} harnesses ran clean"
