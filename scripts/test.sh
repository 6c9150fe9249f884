#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# so the fuzz targets share the build) and runs every test under Xvfb inside a
# private network namespace that has only loopback. The fuzz targets then
# replay their seeds (each input once: no random exploration here). At the end
# (also after a failure) a table gives each stage's wall-clock seconds, and
# the skipped tests are counted and listed with their reasons.
# With CI=true (as .ci/run sets it) a skip for a reason of the environment
# (a missing program, no namespace, no keyboard focus) fails the run: the
# set-up here installs and allows everything the tests need.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stages.sh
TEMBRA_STAGE_TIMES="$(mktemp)"
TEMBRA_TEST_SKIPS="$(mktemp)"
export TEMBRA_STAGE_TIMES TEMBRA_TEST_SKIPS
trap 'stage_table; skip_table; rm -f "$TEMBRA_STAGE_TIMES" "$TEMBRA_TEST_SKIPS"' EXIT
stage install-deps bash scripts/install-deps.sh test

export CC=clang CXX=clang++
# Line tables are all a sanitizer report needs; full debug info only slowed the build.
stage build bash scripts/build.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DTEMBRA_SANITIZE=ON -DTEMBRA_FUZZ=ON -DTEMBRA_BENCH=ON

export LANG=C LC_ALL=C
# Stack use after return costs a few percent more test time and finds a
# callback kept by a window or a hook that reads a finished test body's locals.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none
# The program draws nothing through OpenGL; without this GDK loads the GL
# driver into every test process only to pick visuals.
export GDK_GL=disable

jobs="${TEMBRA_JOBS:-$(nproc)}"
# unshare needs root; a non-root developer gets the same isolation through a user namespace.
ns=(unshare -n)
if [ "$(id -u)" -ne 0 ]; then ns=(unshare -rn); fi

"${ns[@]}" bash -c '
  set -euo pipefail
  source scripts/stages.sh
  ip link set lo up
  # The harness itself first: a fault it let through would pass everything below.
  stage harness-selftest bash tests/harness-selftest.sh build-test
  # Each suite process gets a network namespace of its own (tests/support/run-suite.sh).
  stage ctest xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    ctest --test-dir build-test --output-on-failure -j '"$jobs"' --timeout 300
  for e2e in artnet-poll-tshark artnet-rdm-tshark artnet-olad-peer artnet-rdm-olad fixture-view-olad \
    fixture-control-olad scene-olad tool-olad rvtnet-lists-tshark chat-two-copies file-sharing-e2e \
    show-tools-e2e universe-view-olad csv-import-e2e xml-import-e2e web-remote-chromium install-desktop \
    exit-floating-wm save-questions-wm; do
    stage "$e2e" bash "tests/$e2e.sh" build-test
  done
  stage fuzz-replays bash scripts/run-fuzz.sh build-test
'
