#!/usr/bin/env bash
# Captures what the RVT-Net socket sends in its poll and list tests (on
# loopback, to 127.0.0.2:6517) and checks the bytes of tshark's hex dumps
# (-x) against the layouts: the 10-byte poll, VLAN and universe lists of
# 972 bytes with 40 entries at most, the UDP length of each.
# Runs inside a private network namespace (test.sh provides one); skips
# (tests/e2e-skip.sh) when tshark is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=rvtnet-lists-tshark
bin="$dir/tests/test_common_Socket"
source tests/tshark-capture.sh

start_capture rvtnet.pcapng -f "udp port 6517 and dst host 127.0.0.2" -a "duration:$peer_wait"
# One run of the program for the three tests.
run_test "RvtnetTest.PollOnTheWire:RvtnetTest.VlanListOfFortyFiveAndOfExactlyForty:RvtnetTest.UniverseListGoesOutInMessagesOfFortyAndAnswersARequest" ||
  { kill "$capture" 2>/dev/null || true; exit 1; }
grep -q '\[  PASSED  \] 3 tests' "$work/test.log" || { cat "$work/test.log"; kill "$capture" 2>/dev/null || true; exit 1; }
sleep 1
kill -INT "$capture" 2>/dev/null || true
wait "$capture" || true
tshark -r "$work/rvtnet.pcapng" -x >"$work/dump.txt" 2>&1
python3 - "$work/dump.txt" <<'PY'
import sys
# Frames of the hex dump: lines "oooo  xx xx ..." until a blank line.
frames, cur = [], []
for line in open(sys.argv[1]):
    parts = line.split('  ')
    if len(parts) >= 2 and len(parts[0]) == 4 and all(c in '0123456789abcdef' for c in parts[0]):
        cur += [int(x, 16) for x in parts[1].split()]
    elif cur:
        frames.append(cur); cur = []
if cur:
    frames.append(cur)
msgs = []
for f in frames:
    assert f[12:14] == [0x08, 0x00], "not IPv4 over the loopback's Ethernet framing"
    ihl = (f[14] & 0x0F) * 4
    udp = 14 + ihl
    length = f[udp + 4] * 256 + f[udp + 5]
    payload = f[udp + 8:]
    assert length == 8 + len(payload), "UDP length %d, payload %d" % (length, len(payload))
    msgs.append(payload)
head = [0x00, 0x36, 0x93, 0x16, 0x00, 0x01]
polls = [m for m in msgs if m[:8] == head + [0x00, 0x10]]
vlans = [m for m in msgs if m[:8] == head + [0x00, 0x43]]
unis = [m for m in msgs if m[:8] == head + [0x00, 0x44]]
assert polls == [head + [0x00, 0x10, 0x00, 0x00]], "poll: %r" % polls
for m in vlans + unis:
    assert len(m) == 972, "list of %d bytes" % len(m)
    assert m[8] <= 40 and m[9:12] == [0, 0, 0], "list count or padding"
    for k in range(m[8]):
        e = m[12 + 24 * k: 36 + 24 * k]
        assert e[16] == 0 and e[22:24] == [0, 0], "entry %d padding" % k
assert [m[8] for m in vlans] == [40, 5, 40, 0], "VLAN counts %r" % [m[8] for m in vlans]
assert [m[8] for m in unis] == [40, 5], "universe counts %r" % [m[8] for m in unis]
# First VLAN entry: "V1", colour 1 2 3, id 101; first universe: device code 769.
assert vlans[0][12:15] == [ord('V'), ord('1'), 0] and vlans[0][29:34] == [1, 2, 3, 0, 101]
assert unis[0][32:34] == [0x03, 0x01] and unis[1][12 + 24 * 4 + 20: 12 + 24 * 4 + 22] == [0x03, 0x2D]
print("rvtnet-lists-tshark: poll %d bytes, %d VLAN and %d universe lists of 972 bytes checked" % (len(polls[0]), len(vlans), len(unis)))
PY
