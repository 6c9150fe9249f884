#!/usr/bin/env bash
# Shared by the end-to-end scripts: sourced, not run. The caller sets
# `e2e_name` (its own name in messages) first. `skip REASON` ends the script
# for a reason of the environment (a program missing, a namespace or a link
# that cannot be made): a skip, with status 0, noted for the test script's
# summary in the file TEMBRA_TEST_SKIPS names. CI (CI=true) installs and
# allows everything these scripts need, so there it is a failure.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "$e2e_name: FAILED (skipped for a reason of the environment, which CI must not: $1)"
    exit 1
  fi
  echo "$e2e_name: SKIPPED ($1)"
  if [ -n "${TEMBRA_TEST_SKIPS:-}" ]; then
    printf 'tests/%s.sh\t-\tenvironment: %s\n' "$e2e_name" "$1" >>"$TEMBRA_TEST_SKIPS"
  fi
  exit 0
}
