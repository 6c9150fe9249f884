#!/usr/bin/env bash
# Shared by the patch import scripts: sourced, not run. The caller sets
# `e2e_name` (its own name in messages), `bin` (the test driver) and
# `e2e_tools` (what it needs beside python3) first. It fails when the driver
# is not built or a tool is missing, skips (tests/e2e-skip.sh) without xvfb-run, makes
# `work`, a folder removed on exit, and lets the scripts' Python import
# import_e2e.
fail() { echo "$e2e_name: FAILED ($1)"; exit 1; }
[ -x "$bin" ] || { echo "$e2e_name: $bin is not built"; exit 1; }
for tool in python3 ${e2e_tools:-}; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
source tests/e2e-skip.sh
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PYTHONPATH="$PWD/tests${PYTHONPATH:+:$PYTHONPATH}"
