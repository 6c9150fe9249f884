#!/usr/bin/env bash
# End to end against another program's Art-Net node: olad (Debian's "ola")
# runs in a second network namespace joined to this one by a veth pair with
# private addresses and sends OLA universe 5 (Art-Net Net 1, Sub-Net 2,
# universe 5) on its first two channels with the levels that the driver
# writes into a file. In the running main frame a fixture patched to that
# universe receives them and follows their changes; Lock takes them, and a
# release fade ticked by the main timer ends on them.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (exit 0) when ola is not installed or namespaces cannot be made.
# The driver is the test OladFixtureControl.* of test_common.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
skip() { echo "fixture-control-olad: SKIPPED ($1)"; exit 0; }
fail() { echo "fixture-control-olad: FAILED ($1)"; [ -f "$work/olad.log" ] && tail -20 "$work/olad.log"; exit 1; }

command -v olad >/dev/null 2>&1 || skip "ola is not installed"
command -v ola_patch >/dev/null 2>&1 || skip "ola_patch is not installed"
bin="$dir/tests/test_common"
[ -x "$bin" ] || { echo "fixture-control-olad: $bin is not built"; exit 1; }
# Never on a real network: this namespace may hold only loopback.
if ip -o link show | grep -v ': lo:' | grep -q .; then
  echo "fixture-control-olad: not in a loopback-only namespace"; exit 1
fi
id -u olad >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin olad 2>/dev/null ||
  skip "no user to run olad as"
# olad refuses to run as root; in a user namespace no other user may exist.
runuser -u olad -- true 2>/dev/null || skip "cannot run a process as the olad user"

work="$(mktemp -d)"
holder=""
olad_pid=""
feeder=""
cleanup() {
  [ -n "$feeder" ] && kill "$feeder" 2>/dev/null && wait "$feeder" 2>/dev/null
  # olad runs as the child of runuser: stop it by its id, then runuser.
  if [ -n "$olad_pid" ]; then
    for child in $(pgrep -P "$olad_pid"); do kill "$child" 2>/dev/null; done
    kill "$olad_pid" 2>/dev/null
    wait "$olad_pid" 2>/dev/null
  fi
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  ip link del tbx0 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The peer's namespace, kept alive by a sleeping process; private addresses
# on the veth pair, which no other interface routes. The broadcast address
# must be set: without one olad sends its replies to loopback.
unshare -n sleep 600 &
holder=$!
sleep 0.2
kill -0 "$holder" 2>/dev/null || skip "cannot make a second network namespace"
ip link add tbx0 type veth peer name tbx1 2>/dev/null || skip "cannot make a veth pair"
ip link set tbx1 netns "$holder" || skip "cannot move the veth end"
ip addr add 10.213.12.1/24 brd + dev tbx0
ip link set tbx0 up
peer() { nsenter -t "$holder" -n "$@"; }
peer ip link set lo up
peer ip addr add 10.213.12.2/24 brd + dev tbx1
peer ip link set tbx1 up

# olad's configuration: Art-Net only, on the veth address, broadcasting.
conf="$work/ola"
mkdir -p "$conf"
for p in dummy e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport \
         renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
  echo "enabled = false" >"$conf/ola-$p.conf"
done
cat >"$conf/ola-artnet.conf" <<CONF
enabled = true
ip = 10.213.12.2
net = 1
subnet = 2
short_name = olad peer
long_name = OLA - Art-Net node
use_limited_broadcast = false
always_broadcast = true
CONF
chmod 755 "$work"
chown -R olad "$conf"
chmod 700 "$conf"
nsenter -t "$holder" -n runuser -u olad -- olad -c "$conf" --no-http --no-register-with-dns-sd -l 3 >"$work/olad.log" 2>&1 &
olad_pid=$!
for _ in $(seq 100); do
  peer ola_patch -d 1 -p 0 -u 5 >/dev/null 2>&1 && break
  kill -0 "$olad_pid" 2>/dev/null || fail "olad did not start"
  sleep 0.2
done
peer ola_patch -d 1 -p 0 -u 5 >"$work/patch.log" 2>&1 || fail "patching output port 0"
# The levels the driver asks for, sent again and again while it runs.
levels="$work/levels"
echo "0,0" >"$levels"
( while true; do peer ola_set_dmx -u 5 -d "$(cat "$levels")" >/dev/null 2>&1; sleep 0.2; done ) &
feeder=$!
sleep 1

runner=()
if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"); fi
TEMBRA_STAY_IN_NAMESPACE=1 TEMBRA_OLAD_PEER=10.213.12.2 TEMBRA_OLAD_LEVELS="$levels" \
  "${runner[@]}" "$bin" --gtest_filter='OladFixtureControl.*' >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "the test driver"; }
grep -q "SKIPPED" "$work/test.log" && { cat "$work/test.log"; fail "the driver skipped"; }
grep "fixture control:" "$work/test.log" || fail "the driver reported no levels"
echo "fixture-control-olad: received levels followed olad, locked, released onto them"
