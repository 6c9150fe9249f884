#!/usr/bin/env bash
# Captures the ArtPoll that the Art-Net socket sends (the ArtPollOnTheWire
# test, on loopback) and decodes it with tshark's Art-Net dissector: the
# packet must be dissected as an ArtPoll with no malformed-packet mark.
# Runs inside a private network namespace (test.sh provides one); skips
# itself when tshark is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
if ! command -v tshark >/dev/null 2>&1; then
  echo "artnet-poll-tshark: SKIPPED (tshark is not installed)"
  exit 0
fi
bin="$dir/tests/test_common_Socket"
[ -x "$bin" ] || { echo "artnet-poll-tshark: $bin is not built"; exit 1; }
# Only ever on loopback.
ip -o link show | grep -qv ': lo:' && { echo "artnet-poll-tshark: not in a loopback-only namespace"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tshark -q -i lo -f "udp port 6454" -a duration:20 -c 1 -w "$work/poll.pcapng" >"$work/capture.log" 2>&1 &
capture=$!
for _ in $(seq 100); do grep -q "Capturing on" "$work/capture.log" 2>/dev/null && break; sleep 0.1; done
# The test process moves itself into a namespace of its own; keep it here.
# The test program starts a wx application, which needs a display.
runner=()
if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"); fi
TEMBRA_STAY_IN_NAMESPACE=1 "${runner[@]}" "$bin" --gtest_filter='*ArtPollOnTheWire*' >"$work/test.log" 2>&1 || { cat "$work/test.log"; exit 1; }
wait "$capture" || true
decoded="$(tshark -r "$work/poll.pcapng" -d udp.port==6454,artnet -V 2>&1)"
echo "$decoded" | grep -q "Art-Net" || { echo "$decoded"; echo "artnet-poll-tshark: no Art-Net packet decoded"; exit 1; }
echo "$decoded" | grep -Eq "OpCode: (ArtPoll|OpPoll).*0x2000|0x2000.*Poll" || { echo "$decoded"; echo "artnet-poll-tshark: not an ArtPoll"; exit 1; }
if echo "$decoded" | grep -Eqi "malformed|expert.*error"; then
  echo "$decoded"; echo "artnet-poll-tshark: malformed"; exit 1
fi
[ -n "${TSHARK_VERBOSE:-}" ] && echo "$decoded"
echo "artnet-poll-tshark: ArtPoll decoded cleanly"
