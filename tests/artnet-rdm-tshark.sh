#!/usr/bin/env bash
# Captures the ArtRdm GET and SET that an Art-Net item sends (the
# GetAndSetGoOutAsArtRdmByteForByte test, on loopback) and decodes them with
# tshark's Art-Net and RDM dissectors: both must be dissected as RDM
# requests with a good checksum and no malformed-packet mark.
# Runs inside a private network namespace (test.sh provides one); skips
# itself when tshark is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
if ! command -v tshark >/dev/null 2>&1; then
  echo "artnet-rdm-tshark: SKIPPED (tshark is not installed)"
  exit 0
fi
bin="$dir/tests/test_common_RDM"
[ -x "$bin" ] || { echo "artnet-rdm-tshark: $bin is not built"; exit 1; }
# Only ever on loopback.
ip -o link show | grep -qv ': lo:' && { echo "artnet-rdm-tshark: not in a loopback-only namespace"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tshark -q -i lo -f "udp port 6454" -a duration:20 -c 2 -w "$work/rdm.pcapng" >"$work/capture.log" 2>&1 &
capture=$!
for _ in $(seq 100); do grep -q "Capturing on" "$work/capture.log" 2>/dev/null && break; sleep 0.1; done
runner=()
if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"); fi
TEMBRA_STAY_IN_NAMESPACE=1 "${runner[@]}" "$bin" --gtest_filter='*GetAndSetGoOutAsArtRdmByteForByte*' >"$work/test.log" 2>&1 || { cat "$work/test.log"; exit 1; }
wait "$capture" || true
decoded="$(tshark -r "$work/rdm.pcapng" -d udp.port==6454,artnet -V 2>&1)"
fail() { echo "$decoded"; echo "artnet-rdm-tshark: $1"; exit 1; }
[ "$(echo "$decoded" | grep -c "ArtRdm")" -ge 2 ] || fail "not two ArtRdm packets"
echo "$decoded" | grep -Eq "Command class: Get Command \(0x20\)" || fail "no GET"
echo "$decoded" | grep -Eq "Command class: Set Command \(0x30\)" || fail "no SET"
[ "$(echo "$decoded" | grep -c "Checksum: 0x[0-9a-f]* \[correct\]")" -ge 2 ] || fail "checksums not good"
if echo "$decoded" | grep -Eqi "malformed|incorrect|expert.*error"; then fail "malformed"; fi
[ -n "${TSHARK_VERBOSE:-}" ] && echo "$decoded"
echo "artnet-rdm-tshark: ArtRdm GET and SET decoded cleanly"
