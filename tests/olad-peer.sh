#!/usr/bin/env bash
# Shared by the end-to-end scripts against olad (Debian's "ola"): sourced, not
# run. The caller sets `e2e_name` (its own name in messages) and `bin` (the test
# driver) first. It checks what the run needs, skipping (tests/e2e-skip.sh)
# when ola is missing or namespaces cannot be made; keeps every process it
# starts in the arrays below and stops them on exit; and starts Art-Net peers,
# waiting for them as tests/e2e-wait.sh does.
source tests/e2e-skip.sh
source tests/e2e-wait.sh
fail() { echo "$e2e_name: FAILED ($1)"; for l in "$work"/olad*.log; do [ -f "$l" ] && tail -20 "$l"; done; exit 1; }

command -v olad >/dev/null 2>&1 || skip "ola is not installed"
command -v ola_patch >/dev/null 2>&1 || skip "ola_patch is not installed"
[ -x "$bin" ] || { echo "$e2e_name: $bin is not built"; exit 1; }
# Never on a real network: this namespace may hold only loopback.
if grep -qv ': lo:' <<<"$(ip -o link show)"; then
  echo "$e2e_name: not in a loopback-only namespace"; exit 1
fi
# olad refuses to run as root. The system's root runs it as the user olad. In
# a user namespace (tests run by a user other than root) no other user is mapped, so
# it runs as id 1 of a nested namespace, which is still this user outside.
as_olad=()
if id -u olad >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin olad 2>/dev/null; then
  runuser -u olad -- true 2>/dev/null && as_olad=(runuser -u olad --)
fi
if [ ${#as_olad[@]} -eq 0 ] && unshare --map-user=1 --map-group=1 true 2>/dev/null; then
  as_olad=(unshare --map-user=1 --map-group=1 --)
fi
[ ${#as_olad[@]} -gt 0 ] || skip "cannot run a process as a user other than root"
# Hands olad's configuration folder to the user it runs as.
give_to_olad() {
  chmod 755 "$work"
  if [ "${as_olad[0]}" = runuser ]; then chown -R olad "$1"; fi
  chmod 700 "$1"
}

work="$(mktemp -d)"
holders=()
olads=()
feeders=()
links=()
cleanup() {
  for f in "${feeders[@]}"; do kill "$f" 2>/dev/null && wait "$f" 2>/dev/null; done
  # olad may run as the child of runuser: stop it by its id, then runuser.
  for o in "${olads[@]}"; do
    for child in $(pgrep -P "$o"); do kill "$child" 2>/dev/null; done
    kill "$o" 2>/dev/null
    wait "$o" 2>/dev/null
  done
  for h in "${holders[@]}"; do kill "$h" 2>/dev/null && wait "$h" 2>/dev/null; done
  for l in "${links[@]}"; do ip link del "$l" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# A peer's namespace, kept alive by a sleeping process, joined to this one by
# the veth pair <link>0/<link>1 with 10.213.<net>.1 here and .2 there, which
# no other interface routes. The broadcast address must be set: without one
# olad sends its replies to loopback. Sets `holder`; `peer` runs a command
# in that namespace.
make_peer_namespace() {
  local link="$1" net="$2"
  unshare -n sleep 600 &
  holder=$!
  holders+=("$holder")
  wait_for_namespace "$holder" || skip "cannot make a second network namespace"
  ip link add "${link}0" type veth peer name "${link}1" 2>/dev/null || skip "cannot make a veth pair"
  links+=("${link}0")
  ip link set "${link}1" netns "$holder" || skip "cannot move the veth end"
  ip addr add "10.213.$net.1/24" brd + dev "${link}0"
  ip link set "${link}0" up
  peer ip link set lo up
  peer ip addr add "10.213.$net.2/24" brd + dev "${link}1"
  peer ip link set "${link}1" up
}
peer() { nsenter -t "$holder" -n "$@"; }

# True when olad in the peer namespace lists a device of each given name
# (the start of its name: Dummy, ArtNet, ...); `missing` holds those it does not.
olad_lists() {
  local listed name
  listed="$(peer ola_dev_info 2>/dev/null)"
  missing=()
  for name in "$@"; do
    grep -q "^Device [0-9]*: $name" <<<"$listed" || missing+=("$name")
  done
  [ ${#missing[@]} -eq 0 ]
}

# olad in a new peer namespace with only Art-Net on (Net 1, Sub-Net 2), on
# the veth address, and its output port 0 patched to universe 5.
# Arguments: link, net, always_broadcast (true or false), and optionally the
# dummy plugin's configuration, which turns it on as well: its port is then
# device 1 (patched to universe 5) and Art-Net device 2, unpatched.
start_artnet_peer() {
  make_peer_namespace "$1" "$2"
  local conf="$work/ola"
  mkdir -p "$conf"
  if [ -n "${4:-}" ]; then printf '%b' "$4" >"$conf/ola-dummy.conf"; else echo "enabled = false" >"$conf/ola-dummy.conf"; fi
  for p in e131 espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport \
           renard sandnet shownet spi stageprofi uartdmx usbdmx usbserial dmx4linux nanoleaf; do
    echo "enabled = false" >"$conf/ola-$p.conf"
  done
  cat >"$conf/ola-artnet.conf" <<CONF
enabled = true
ip = 10.213.$2.2
net = 1
subnet = 2
short_name = olad peer
long_name = OLA - Art-Net node
use_limited_broadcast = false
always_broadcast = $3
CONF
  give_to_olad "$conf"
  nsenter -t "$holder" -n "${as_olad[@]}" olad -c "$conf" --no-http --no-register-with-dns-sd -l 3 >"$work/olad.log" 2>&1 &
  local olad_pid=$!
  olads+=("$olad_pid")
  # Both devices registered first, so that device 1 is the one meant.
  local want=(ArtNet)
  [ -n "${4:-}" ] && want=(Dummy ArtNet)
  if ! wait_until "$olad_pid" olad_lists "${want[@]}"; then
    kill -0 "$olad_pid" 2>/dev/null || fail "olad ended before it listed a device named: ${missing[*]}"
    fail "within $peer_wait s olad listed no device named: ${missing[*]}"
  fi
  peer ola_patch -d 1 -p 0 -u 5 >"$work/patch.log" 2>&1 || fail "patching output port 0"
}

# The levels the driver asks for in the file `levels` ("0,0" at first),
# sent on OLA universe 5 again and again while it runs. The driver waits
# for them to arrive.
feed_levels() {
  levels="$work/levels"
  echo "0,0" >"$levels"
  ( while true; do peer ola_set_dmx -u 5 -d "$(cat "$levels")" >/dev/null 2>&1; sleep 0.2; done ) &
  feeders+=("$!")
}

# Runs the test driver with the given environment assignments and gtest
# filter under Xvfb when there is no display; fails when it fails or skips.
run_driver() {
  local screen="$1" filter="$2"; shift 2
  local runner=()
  if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp"); fi
  env TEMBRA_STAY_IN_NAMESPACE=1 "$@" "${runner[@]}" "$bin" --gtest_filter="$filter" >"$work/test.log" 2>&1 ||
    { cat "$work/test.log"; fail "the test driver"; }
  grep -q "SKIPPED" "$work/test.log" && { cat "$work/test.log"; fail "the driver skipped"; }
}
