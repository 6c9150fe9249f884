#!/usr/bin/env bash
# End to end against another program's Art-Net node: olad (Debian's "ola")
# runs in a second network namespace joined to this one by a veth pair with
# private addresses and sends OLA universe 5 (Art-Net Net 1, Sub-Net 2,
# universe 5) on its first two channels with the levels that the driver
# writes into a file. In the running main frame a fixture patched to that
# universe receives them; a "Lock" tool's button on the tool bar is clicked
# through xdotool; olad moves on and the universe holds the locked levels.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The driver is the test OladTool.* of test_common; TEMBRA_SHOT_DIR keeps
# its screenshot.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=tool-olad
bin="$dir/tests/test_common"
source tests/olad-peer.sh
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"

start_artnet_peer tbt 15 true
feed_levels

run_driver 1024x768 'OladTool.*' TEMBRA_OLAD_PEER=10.213.15.2 TEMBRA_OLAD_LEVELS="$levels" \
  TEMBRA_SHOT_DIR="${TEMBRA_SHOT_DIR:-}"
grep "tool:" "$work/test.log" || fail "the driver reported no tool run"
echo "tool-olad: the Lock tool clicked on the bar holds olad's levels"
