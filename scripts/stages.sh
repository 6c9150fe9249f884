#!/usr/bin/env bash
# Sourced by test.sh, also in its network namespace: `stage NAME COMMAND...`
# runs the command, notes its name, wall-clock seconds and exit status in the
# file $TEMBRA_STAGE_TIMES and returns its status, so a failing stage still
# fails the run. `stage_table` prints the notes, so every CI log shows which
# stage was slow, also when one failed. `skip_table` sums up the skipped
# tests that the test programs (tests/support/TestMain.cpp) and end-to-end
# scripts (tests/e2e-skip.sh) noted in the file $TEMBRA_TEST_SKIPS, one
# "<program> TAB <test> TAB <reason>" a line: their number, and each reason
# with the tests it skipped.
stage() {
  local name="$1" start="${EPOCHREALTIME//[.,]/}" rc=0  # microseconds
  shift
  "$@" || rc=$?
  local end="${EPOCHREALTIME//[.,]/}"
  printf '%s %s %s\n' "$name" $(((end - start) / 100000)) "$rc" >>"$TEMBRA_STAGE_TIMES"
  return "$rc"
}
stage_table() {
  [ -s "$TEMBRA_STAGE_TIMES" ] || return 0
  local name tenths rc total=0
  echo "---------------------------------- stage times"
  printf '%-24s %8s\n' stage seconds
  while read -r name tenths rc; do
    printf '%-24s %6d.%d%s\n' "$name" $((tenths / 10)) $((tenths % 10)) "$([ "$rc" = 0 ] || echo "  FAILED ($rc)")"
    total=$((total + tenths))
  done <"$TEMBRA_STAGE_TIMES"
  printf '%-24s %6d.%d\n' total $((total / 10)) $((total % 10))
}
skip_table() {
  [ -f "${TEMBRA_TEST_SKIPS:-}" ] || return 0
  echo "---------------------------------- skipped tests"
  sort -t $'\t' -k3,3 -k1,2 "$TEMBRA_TEST_SKIPS" | awk -F '\t' '
    function flush() { if (n) { printf "%s (%d):\n%s", reason, n, tests } }
    $3 != reason { flush(); reason = $3; n = 0; tests = "" }
    { n++; total++; tests = tests "  " $1 " " $2 "\n"; if (index($3, "environment: ") == 1) environment++ }
    END { flush(); printf "%d skipped, %d of them for a reason of the environment\n", total, environment }'
}
