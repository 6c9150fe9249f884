#!/usr/bin/env bash
# Replays every built fuzz target once over its seed corpus, so a run is
# deterministic: a fault found while exploring is kept as a seed and stays
# fixed. FUZZ_SECONDS=N explores for N seconds per target instead (local use).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
secs="${FUZZ_SECONDS:-0}"
shopt -s nullglob
for bin in "$dir"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"; name="${name#fuzz_}"
  corpus="fuzz/corpus/$name"
  work="$(mktemp -d)"
  seeds=()
  if [ -d "$corpus" ]; then seeds=("$corpus"); fi
  if [ "$secs" -gt 0 ]; then
    echo "fuzz: $name exploring for ${secs}s"
    args=(-max_total_time="$secs" -print_final_stats=0 "$work" "${seeds[@]}")
  else
    echo "fuzz: $name replaying its seeds"
    args=(-runs=0 "$work" "${seeds[@]}")
  fi
  "$bin" "${args[@]}" >"$work.log" 2>&1 || {
    cat "$work.log"; echo "fuzz target $name failed"; exit 1; }
  rm -rf "$work" "$work.log"
done
