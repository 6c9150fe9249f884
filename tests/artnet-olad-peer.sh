#!/usr/bin/env bash
# End to end against another program's Art-Net node: olad (Debian's "ola")
# runs in a second network namespace joined to this one by a veth pair with
# private addresses; our Art-Net socket sends ArtPolls to it, and the reply
# must give exactly one plain network item with the port addresses olad
# reports (Net 1, Sub-Net 2, universes 5 and 6 patched).
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The driver is the test OladPeer.* of test_common_NetworkItems.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=artnet-olad-peer
bin="$dir/tests/test_common_NetworkItems"
source tests/olad-peer.sh

start_artnet_peer tbv 7 false
peer ola_patch -d 1 -p 1 -i -u 6 >>"$work/patch.log" 2>&1 || fail "patching input port 1"
sleep 1

run_driver 1024x768 'OladPeer.*' TEMBRA_OLAD_PEER=10.213.7.2 TEMBRA_OLAD_BROADCAST=10.213.7.255
grep "olad item" "$work/test.log" || fail "the driver reported no item"
echo "artnet-olad-peer: one plain network item with olad's port addresses"
