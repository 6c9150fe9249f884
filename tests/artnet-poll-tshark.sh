#!/usr/bin/env bash
# Captures the ArtPoll that the Art-Net socket sends (the ArtPollOnTheWire
# test, on loopback) and decodes it with tshark's Art-Net dissector: the
# packet must be dissected as an ArtPoll with no malformed-packet mark.
# Runs inside a private network namespace (test.sh provides one); skips
# (tests/e2e-skip.sh) when tshark is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=artnet-poll-tshark
bin="$dir/tests/test_common_Socket"
source tests/tshark-capture.sh

decode_artnet 1 poll.pcapng '*ArtPollOnTheWire*'
grep -q "Art-Net" <<<"$decoded" || { echo "$decoded"; echo "artnet-poll-tshark: no Art-Net packet decoded"; exit 1; }
grep -Eq "OpCode: (ArtPoll|OpPoll).*0x2000|0x2000.*Poll" <<<"$decoded" || { echo "$decoded"; echo "artnet-poll-tshark: not an ArtPoll"; exit 1; }
if grep -Eqi "malformed|expert.*error" <<<"$decoded"; then
  echo "$decoded"; echo "artnet-poll-tshark: malformed"; exit 1
fi
[ -n "${TSHARK_VERBOSE:-}" ] && echo "$decoded"
echo "artnet-poll-tshark: ArtPoll decoded cleanly"
