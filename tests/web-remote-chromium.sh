#!/usr/bin/env bash
# End to end of the web remote: a whole main frame (the test
# WebRemoteFrame.ABrowserDrivesThePage of test_common_WebServer) under Xvfb
# in a private network namespace serves a show with fixtures, a group and
# tools; Debian's headless Chromium, driven through its DevTools protocol by
# tests/web-remote-cdp.py, loads the page at phone size, presses a fixture's
# Lock, runs a macro and a tool and saves a note, which the frame then finds
# in the show and its log; curl sees the 404, 405 and size refusals.
# Screenshots go to $TEMBRA_WEB_SHOTS when it names a folder.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
bin="$dir/tests/test_common_WebServer"
fail() { echo "web-remote-chromium: FAILED ($1)"; exit 1; }
[ -x "$bin" ] || fail "$bin is not built"
command -v chromium >/dev/null 2>&1 || fail "chromium is not installed (scripts/install-deps.sh)"
command -v curl >/dev/null 2>&1 || fail "curl is not installed (scripts/install-deps.sh)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

runner=()
if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp"); fi
env TEMBRA_WEB_DRIVER="$PWD/tests/web-remote-cdp.py" TEMBRA_WEB_SHOTS="${TEMBRA_WEB_SHOTS:-}" \
  timeout 180 "${runner[@]}" "$bin" --gtest_filter='WebRemoteFrame.ABrowserDrivesThePage' >"$work/test.log" 2>&1 ||
  { cat "$work/test.log"; fail "the test driver"; }
grep -q "SKIPPED" "$work/test.log" && { cat "$work/test.log"; fail "the driver skipped"; }
grep "web-remote-cdp:" "$work/test.log" || { cat "$work/test.log"; fail "the driver reported nothing"; }
echo "web-remote-chromium: page driven in Chromium, the show changed, refusals seen"
