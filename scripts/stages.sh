#!/usr/bin/env bash
# Sourced by test.sh, also in its network namespace: `stage NAME COMMAND...`
# runs the command, notes its name, wall-clock seconds and exit status in the
# file $TEMBRA_STAGE_TIMES and returns its status, so a failing stage still
# fails the run. `stage_table` prints the notes, so every CI log shows which
# stage was slow, also when one failed.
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
