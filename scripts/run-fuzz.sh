#!/usr/bin/env bash
# Runs every built fuzz target for a short time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
secs="${FUZZ_SECONDS:-10}"
shopt -s nullglob
for bin in "$dir"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"; name="${name#fuzz_}"
  corpus="fuzz/corpus/$name"
  work="$(mktemp -d)"
  seeds=()
  if [ -d "$corpus" ]; then seeds=("$corpus"); fi
  echo "fuzz: $name for ${secs}s"
  "$bin" -max_total_time="$secs" -print_final_stats=0 "$work" "${seeds[@]}" >"$work.log" 2>&1 || {
    cat "$work.log"; echo "fuzz target $name failed"; exit 1; }
  rm -rf "$work" "$work.log"
done
