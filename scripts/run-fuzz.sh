#!/usr/bin/env bash
# Replays every built fuzz target over its seeds in fuzz/corpus/<target>/,
# which also keep the inputs that once made a target fail. Each input runs
# once and nothing is mutated, so the outcome depends only on the tree: a
# change never fails here on a fault that a random run happened to find.
# Exploring for new inputs is scripts/fuzz-explore.sh.
#   bash scripts/run-fuzz.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
# The sanitizers stop at their first report, as in the test run.
export LANG=C LC_ALL=C
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
shopt -s nullglob
failed=()
count=0
empty=""
for bin in "$dir"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"; name="${name#fuzz_}"
  inputs=(fuzz/corpus/"$name"/*)
  log="$(mktemp)"
  if [ ${#inputs[@]} -eq 0 ]; then
    # No seeds: the empty input, once.
    empty="$(mktemp)"
    inputs=("$empty")
  fi
  echo "fuzz: $name replays ${#inputs[@]} inputs"
  # Inputs named on the command line run once each; a hang counts as a failure.
  if ! "$bin" -timeout=60 -rss_limit_mb=4096 "${inputs[@]}" >"$log" 2>&1; then
    cat "$log"
    failed+=("$name")
  fi
  rm -f "$log" ${empty:+"$empty"}
  empty=""
  count=$((count + 1))
done
if [ "$count" -eq 0 ]; then
  echo "fuzz: no targets built in $dir"; exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"; exit 1
fi
