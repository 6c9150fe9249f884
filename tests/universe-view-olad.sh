#!/usr/bin/env bash
# End to end against another program's sACN sources: two olad (Debian's
# "ola"), each in a network namespace of its own joined to this one by a veth
# pair with private addresses, send sACN universe 5 at priorities 100 and
# 150 with different levels. The running main frame's universe view lists
# both senders with address and priority and shows the chosen one's levels;
# with TEMBRA_SHOT_DIR set it saves pictures of the Channel, Fixture and
# History modes there.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (exit 0) when ola is not installed or namespaces cannot be made.
# The driver is the test OladUniverseView.* of test_common.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
skip() { echo "universe-view-olad: SKIPPED ($1)"; exit 0; }
fail() { echo "universe-view-olad: FAILED ($1)"; for l in "$work"/olad*.log; do [ -f "$l" ] && tail -20 "$l"; done; exit 1; }

command -v olad >/dev/null 2>&1 || skip "ola is not installed"
bin="$dir/tests/test_common"
[ -x "$bin" ] || { echo "universe-view-olad: $bin is not built"; exit 1; }
# Never on a real network: this namespace may hold only loopback.
if ip -o link show | grep -v ': lo:' | grep -q .; then
  echo "universe-view-olad: not in a loopback-only namespace"; exit 1
fi
id -u olad >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin olad 2>/dev/null ||
  skip "no user to run olad as"
runuser -u olad -- true 2>/dev/null || skip "cannot run a process as the olad user"

work="$(mktemp -d)"
holders=()
olads=()
feeders=()
cleanup() {
  for f in "${feeders[@]}"; do kill "$f" 2>/dev/null && wait "$f" 2>/dev/null; done
  # olad runs as the child of runuser: stop it by its id, then runuser.
  for o in "${olads[@]}"; do
    for child in $(pgrep -P "$o"); do kill "$child" 2>/dev/null; done
    kill "$o" 2>/dev/null
    wait "$o" 2>/dev/null
  done
  for h in "${holders[@]}"; do kill "$h" 2>/dev/null && wait "$h" 2>/dev/null; done
  ip link del tbu0 2>/dev/null
  ip link del tbv0 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# One source: its namespace (kept alive by a sleeping process), a veth pair
# with private addresses, olad with only E1.31 on, output port 0 patched to
# universe 5 at a static priority, and a feeder that moves channel 1.
start_source() {
  local name="$1" net="$2" priority="$3" base="$4"
  unshare -n sleep 600 &
  local holder=$!
  holders+=("$holder")
  sleep 0.2
  kill -0 "$holder" 2>/dev/null || skip "cannot make a second network namespace"
  ip link add "${name}0" type veth peer name "${name}1" 2>/dev/null || skip "cannot make a veth pair"
  ip link set "${name}1" netns "$holder" || skip "cannot move the veth end"
  ip addr add "10.213.$net.1/24" brd + dev "${name}0"
  ip link set "${name}0" up
  nsenter -t "$holder" -n ip link set lo up
  nsenter -t "$holder" -n ip addr add "10.213.$net.2/24" brd + dev "${name}1"
  nsenter -t "$holder" -n ip link set "${name}1" up
  nsenter -t "$holder" -n ip route add 239.255.0.0/16 dev "${name}1"
  local conf="$work/ola-$name"
  mkdir -p "$conf"
  for p in dummy artnet espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport \
           renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
    echo "enabled = false" >"$conf/ola-$p.conf"
  done
  printf 'enabled = true\nip = 10.213.%s.2\n' "$net" >"$conf/ola-e131.conf"
  chmod 755 "$work"
  chown -R olad "$conf"
  chmod 700 "$conf"
  nsenter -t "$holder" -n runuser -u olad -- olad -c "$conf" --no-http --no-register-with-dns-sd -l 3 \
    >"$work/olad-$name.log" 2>&1 &
  olads+=("$!")
  local ok=""
  for _ in $(seq 100); do
    nsenter -t "$holder" -n ola_patch -d 1 -p 0 -u 5 >/dev/null 2>&1 && { ok=1; break; }
    sleep 0.2
  done
  [ -n "$ok" ] || fail "olad $name did not start"
  nsenter -t "$holder" -n ola_set_priority -d 1 -p 0 -o "$priority" >/dev/null 2>&1 || fail "priority of $name"
  ( v=0; while true; do
      nsenter -t "$holder" -n ola_set_dmx -u 5 -d "$(( base + v % 40 )),$base,255" >/dev/null 2>&1
      v=$(( v + 5 )); sleep 0.2
    done ) &
  feeders+=("$!")
}

start_source tbu 47 100 10
start_source tbv 48 150 100
sleep 1

runner=()
if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp"); fi
TEMBRA_STAY_IN_NAMESPACE=1 TEMBRA_OLAD_SACN="10.213.47.2,10.213.48.2" TEMBRA_SHOT_DIR="${TEMBRA_SHOT_DIR:-}" \
  "${runner[@]}" "$bin" --gtest_filter='OladUniverseView.*' >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "the test driver"; }
grep -q "SKIPPED" "$work/test.log" && { cat "$work/test.log"; fail "the driver skipped"; }
grep "universe view:" "$work/test.log" || fail "the driver reported nothing"
echo "universe-view-olad: both senders listed with address and priority, the chosen one's levels shown"
