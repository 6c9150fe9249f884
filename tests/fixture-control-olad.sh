#!/usr/bin/env bash
# End to end against another program's Art-Net node: olad (Debian's "ola")
# runs in a second network namespace joined to this one by a veth pair with
# private addresses and sends OLA universe 5 (Art-Net Net 1, Sub-Net 2,
# universe 5) on its first two channels with the levels that the driver
# writes into a file. In the running main frame a fixture patched to that
# universe receives them and follows their changes; Lock takes them, and a
# release fade ticked by the main timer ends on them.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The driver is the test OladFixtureControl.* of test_common.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=fixture-control-olad
bin="$dir/tests/test_common"
source tests/olad-peer.sh

start_artnet_peer tbx 12 true
# The levels the driver asks for, sent again and again while it runs (it
# waits for them).
feed_levels

run_driver 1024x768 'OladFixtureControl.*' TEMBRA_OLAD_PEER=10.213.12.2 TEMBRA_OLAD_LEVELS="$levels"
grep "fixture control:" "$work/test.log" || fail "the driver reported no levels"
echo "fixture-control-olad: received levels followed olad, locked, released onto them"
