#!/usr/bin/env bash
# End to end against another program's Art-Net node: olad (Debian's "ola")
# runs in a second network namespace joined to this one by a veth pair with
# private addresses and sends OLA universe 5 (Art-Net Net 1, Sub-Net 2,
# universe 5) with the levels 255 and 128 on its first two channels. The
# running main frame makes that universe from what it hears; the fixture
# view shows a fixture patched to it with olad's levels in grey and ours in
# red beside them.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The driver is the test OladFixtureView.* of test_common.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=fixture-view-olad
bin="$dir/tests/test_common"
source tests/olad-peer.sh

start_artnet_peer tbf 8 true
# The levels, sent again and again while the driver runs (it waits for them).
( while true; do peer ola_set_dmx -u 5 -d 255,128 >/dev/null 2>&1; sleep 0.5; done ) &
feeders+=("$!")

run_driver 1024x768 'OladFixtureView.*' TEMBRA_OLAD_PEER=10.213.8.2 TEMBRA_SHOT="${TEMBRA_SHOT:-}"
grep "fixture view:" "$work/test.log" || fail "the driver reported no levels"
echo "fixture-view-olad: olad's levels in grey and ours in red"
