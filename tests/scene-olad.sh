#!/usr/bin/env bash
# End to end against another program's Art-Net node: olad (Debian's "ola")
# runs in a second network namespace joined to this one by a veth pair with
# private addresses and sends OLA universe 5 (Art-Net Net 1, Sub-Net 2,
# universe 5) on its first two channels with the levels that the driver
# writes into a file. In the running main frame a fixture patched to that
# universe receives them; Capture Scene's wizard, driven through xdotool,
# stores them; olad moves on; Play puts the stored levels back on the
# fixture, shown in red beside olad's in the fixture view.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The driver is the test OladScene.* of test_common; TEMBRA_SHOT_DIR keeps
# its screenshots.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=scene-olad
bin="$dir/tests/test_common"
source tests/olad-peer.sh
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed"

start_artnet_peer tbs 14 true
feed_levels

run_driver 1024x768 'OladScene.*' TEMBRA_OLAD_PEER=10.213.14.2 TEMBRA_OLAD_LEVELS="$levels" \
  TEMBRA_SHOT_DIR="${TEMBRA_SHOT_DIR:-}"
grep "scene:" "$work/test.log" || fail "the driver reported no scene"
echo "scene-olad: captured through the wizard, played over olad's levels"
