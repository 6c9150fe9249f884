#!/usr/bin/env bash
# Explores with the fuzz targets: each runs for a time budget, starting from
# its seeds, and what it finds is kept for the replay that CI runs
# (scripts/run-fuzz.sh):
#   - an input that makes the target fail is copied into fuzz/corpus/<target>/
#     (named crash-..., timeout-..., oom-...); fix the fault, keep the input;
#   - with FUZZ_MERGE=1 the inputs that reach code the seeds do not are
#     merged into fuzz/corpus/<target>/ as new seeds.
# Run it before handing work in, on the targets the work touches.
#   bash scripts/fuzz-explore.sh [build-dir] [target-regex]
#   FUZZ_SECONDS   budget per target in seconds (default 60)
#   FUZZ_JOBS      targets explored at once (default 1)
#   FUZZ_MERGE     1: merge new coverage into the seeds (default 0)
# Exits non-zero when any target failed; the inputs are listed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
pattern="${2:-.}"
secs="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-1}"
merge="${FUZZ_MERGE:-0}"
# The sanitizers stop at their first report, as in the test run.
export LANG=C LC_ALL=C
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

explore() {
  local bin="$1" name corpus scratch found log
  name="$(basename "$bin")"; name="${name#fuzz_}"
  corpus="fuzz/corpus/$name"
  scratch="$work/$name/corpus"
  found="$work/$name/found/"
  log="$work/$name/log"
  mkdir -p "$scratch" "$found" "$corpus"
  # New inputs go to the scratch folder; the seeds are read, not written.
  "$bin" -max_total_time="$secs" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$found" "$scratch" "$corpus" >"$log" 2>&1 || true
  local status=0 f
  for f in "$found"*; do
    [ -f "$f" ] || continue
    cp "$f" "$corpus/"
    echo "fuzz-explore: $name FAILED on $corpus/$(basename "$f")"
    grep -m1 -E 'ERROR|runtime error|deadly signal|Assert' "$log" || true
    status=1
  done
  if [ "$status" -eq 0 ]; then
    echo "fuzz-explore: $name $(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?') runs, clean"
    if [ "$merge" = 1 ] && [ -n "$(ls -A "$scratch")" ]; then
      # Edges only, not hit counts: the seeds stay few.
      "$bin" -merge=1 -use_counters=0 -timeout=60 -rss_limit_mb=4096 "$corpus" "$scratch" >>"$log" 2>&1 ||
        echo "fuzz-explore: $name merge failed"
    fi
  fi
  return "$status"
}

bins=()
for bin in "$dir"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"; name="${name#fuzz_}"
  [[ "$name" =~ $pattern ]] && bins+=("$bin")
done
[ ${#bins[@]} -gt 0 ] || { echo "fuzz-explore: no target in $dir matches '$pattern'"; exit 1; }

status=0
running=0
pids=()
for bin in "${bins[@]}"; do
  explore "$bin" &
  pids+=($!)
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
