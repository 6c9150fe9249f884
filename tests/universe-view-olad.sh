#!/usr/bin/env bash
# End to end against another program's sACN sources: two olad (Debian's
# "ola"), each in a network namespace of its own joined to this one by a veth
# pair with private addresses, send sACN universe 5 at priorities 100 and
# 150 with different levels. The running main frame's universe view lists
# both senders with address and priority and shows the chosen one's levels;
# with TEMBRA_SHOT_DIR set it saves pictures of the Channel, Fixture and
# History modes there.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when ola is not installed or namespaces cannot be made.
# The driver is the test OladUniverseView.* of test_common.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=universe-view-olad
bin="$dir/tests/test_common"
source tests/olad-peer.sh

# Output port 0 of the peer's olad onto universe 5: it takes once olad runs
# with its device.
patch_source() { peer ola_patch -d 1 -p 0 -u 5 >/dev/null 2>&1; }

# One source: its peer namespace, olad with only E1.31 on, output port 0 patched to
# universe 5 at a static priority, and a feeder that moves channel 1.
start_source() {
  local name="$1" net="$2" priority="$3" base="$4"
  make_peer_namespace "$name" "$net"
  nsenter -t "$holder" -n ip route add 239.255.0.0/16 dev "${name}1"
  local conf="$work/ola-$name"
  mkdir -p "$conf"
  for p in dummy artnet espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport \
           renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
    echo "enabled = false" >"$conf/ola-$p.conf"
  done
  printf 'enabled = true\nip = 10.213.%s.2\n' "$net" >"$conf/ola-e131.conf"
  give_to_olad "$conf"
  nsenter -t "$holder" -n "${as_olad[@]}" olad -c "$conf" --no-http --no-register-with-dns-sd -l 3 \
    >"$work/olad-$name.log" 2>&1 &
  local olad_pid=$!
  olads+=("$olad_pid")
  if ! wait_until "$olad_pid" patch_source; then
    kill -0 "$olad_pid" 2>/dev/null || fail "olad $name ended before its output port could be patched"
    fail "within $peer_wait s olad $name took no patch of its output port"
  fi
  nsenter -t "$holder" -n ola_set_priority -d 1 -p 0 -o "$priority" >/dev/null 2>&1 || fail "priority of $name"
  ( v=0; while true; do
      nsenter -t "$holder" -n ola_set_dmx -u 5 -d "$(( base + v % 40 )),$base,255" >/dev/null 2>&1
      v=$(( v + 5 )); sleep 0.2
    done ) &
  feeders+=("$!")
}

start_source tbu 47 100 10
start_source tbv 48 150 100

run_driver 1280x1024 'OladUniverseView.*' TEMBRA_OLAD_SACN="10.213.47.2,10.213.48.2" TEMBRA_SHOT_DIR="${TEMBRA_SHOT_DIR:-}"
grep "universe view:" "$work/test.log" || fail "the driver reported nothing"
echo "universe-view-olad: both senders listed with address and priority, the chosen one's levels shown"
