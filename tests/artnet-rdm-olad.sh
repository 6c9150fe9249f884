#!/usr/bin/env bash
# End to end against another program's RDM over Art-Net: olad (Debian's
# "ola") in a second network namespace, its dummy plugin's RDM responders
# patched to universe 5 with an Art-Net input port (Net 1, Sub-Net 2). The
# driver asks for the table, reads the devices over ArtRdm, sets the first
# one's start address to 42 through the grid and turns identify on; the
# devices must be those ola_rdm_discover finds, read in full, and olad must
# report the new address and identify on. Then a profile saved from one
# device is applied to another of its model; olad must report its label
# and address. Last the RDM page of another device turns identify on, then
# off, as olad must report.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The drivers are the tests OladArtNetRdm.* and OladRdmProfile.* of
# test_common_RDM.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=artnet-rdm-olad
bin="$dir/tests/test_common_RDM"
source tests/olad-peer.sh

# With the dummy plugin on: its port is device 1, Art-Net device 2. Two
# moving lights: the profile step needs two devices of one model.
start_artnet_peer tbr 9 false 'enabled = true\nmoving_light_count = 2\n'
devices="$(peer ola_dev_info 2>/dev/null)"
{ grep -q "^Device 1: Dummy" <<<"$devices" && grep -q "^Device 2: ArtNet" <<<"$devices"; } ||
  { echo "$devices"; fail "olad's devices are not 1: Dummy, 2: ArtNet, as the patches expect"; }
peer ola_patch -d 2 -p 0 -i -u 5 >>"$work/patch.log" 2>&1 || fail "patching the Art-Net input port"
sleep 1
uids="$(peer ola_rdm_discover -u 5 2>/dev/null | tr 'a-f' 'A-F' | sed 's/://' | sort)"
[ -n "$uids" ] || fail "olad found no RDM devices"

run_driver 1024x768 'OladArtNetRdm.*' TEMBRA_OLAD_PEER=10.213.9.2
read_uids="$(grep '^olad device ' "$work/test.log" | awk '{print $3}' | tr -d '-' | sort)"
[ "$read_uids" = "$(echo "$uids" | tr -d '-')" ] || { cat "$work/test.log"; echo "olad: $uids"; fail "the devices differ from ola_rdm_discover"; }
grep -q '^olad device .*| N/A |' "$work/test.log" && { cat "$work/test.log"; fail "a device was not read in full"; }
first="$(grep '^olad edited ' "$work/test.log" | awk '{print $3}')"
[ -n "$first" ] || fail "no device edited"
uid="$(echo "$first" | tr 'A-F' 'a-f' | sed 's/-/:/')"
address="$(peer ola_rdm_get -u 5 --uid "$uid" dmx_start_address 2>&1)"
grep -qx "DMX Address: 42" <<<"$address" || { echo "$address"; fail "olad reports no start address 42"; }
identify="$(peer ola_rdm_get -u 5 --uid "$uid" identify_device 2>&1)"
grep -qx "Identify State: true" <<<"$identify" || { echo "$identify"; fail "olad reports identify off"; }
grep "^olad device " "$work/test.log"; echo "$address"; echo "$identify"
# A profile (label and start address 77) saved from one dummy device and
# applied, after Yes, to another of its model.
run_driver 1024x768 'OladRdmProfile.*' TEMBRA_OLAD_PEER=10.213.9.2
twin="$(grep '^olad profile ' "$work/test.log" | awk '{print $3}')"
[ -n "$twin" ] || { cat "$work/test.log"; fail "no profile applied"; }
twin_uid="$(echo "$twin" | tr 'A-F' 'a-f' | sed 's/-/:/')"
twin_address="$(peer ola_rdm_get -u 5 --uid "$twin_uid" dmx_start_address 2>&1)"
grep -qx "DMX Address: 77" <<<"$twin_address" || { echo "$twin_address"; fail "olad reports no start address 77 for the profiled device"; }
twin_label="$(peer ola_rdm_get -u 5 --uid "$twin_uid" device_label 2>&1)"
grep -q "Profiled " <<<"$twin_label" || { echo "$twin_label"; fail "olad reports no profiled label"; }
echo "$twin_address"; echo "$twin_label"
# The standalone RDM page of another device: "Identify On", then
# "Identify Off"; olad must report each.
for step in on off; do
  run_driver 1024x768 'OladRdmPage.*' TEMBRA_OLAD_PEER=10.213.9.2 TEMBRA_IDENTIFY_STEP=$step
  shown="$(grep "^olad identify $step " "$work/test.log" | awk '{print $4}')"
  [ -n "$shown" ] || { cat "$work/test.log"; fail "the page pressed no identify $step"; }
  shown_uid="$(echo "$shown" | tr 'A-F' 'a-f' | sed 's/-/:/')"
  state="$(peer ola_rdm_get -u 5 --uid "$shown_uid" identify_device 2>&1)"
  want=true; [ "$step" = off ] && want=false
  grep -qx "Identify State: $want" <<<"$state" || { echo "$state"; fail "olad reports no identify $step from the page"; }
  echo "$state"
done
# Screenshots of the running program on request (not in CI).
if [ -n "${TEMBRA_SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$TEMBRA_SCREENSHOT_DIR"
  run_driver 1600x1000 'OladArtNetRdmScreen.*' TEMBRA_OLAD_PEER=10.213.9.2 TEMBRA_SCREENSHOT_DIR="$TEMBRA_SCREENSHOT_DIR"
  run_driver 1600x1000 'OladRdmPage.*' TEMBRA_OLAD_PEER=10.213.9.2 TEMBRA_IDENTIFY_STEP=off TEMBRA_PAGE_INDEX=0 \
    TEMBRA_SCREENSHOT_DIR="$TEMBRA_SCREENSHOT_DIR"
fi
echo "artnet-rdm-olad: devices read over ArtRdm, address set to 42 and identify on, a profile applied, identify on and off from the RDM page"
