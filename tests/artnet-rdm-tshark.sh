#!/usr/bin/env bash
# Captures the ArtRdm GET and SET that an Art-Net item sends (the
# GetAndSetGoOutAsArtRdmByteForByte test, on loopback) and decodes them with
# tshark's Art-Net and RDM dissectors: both must be dissected as RDM
# requests with a good checksum and no malformed-packet mark.
# Runs inside a private network namespace (test.sh provides one); skips
# (tests/e2e-skip.sh) when tshark is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=artnet-rdm-tshark
bin="$dir/tests/test_common_RDM"
source tests/tshark-capture.sh

decode_artnet 2 rdm.pcapng '*GetAndSetGoOutAsArtRdmByteForByte*'
fail() { echo "$decoded"; echo "artnet-rdm-tshark: $1"; exit 1; }
[ "$(grep -c "ArtRdm" <<<"$decoded")" -ge 2 ] || fail "not two ArtRdm packets"
grep -Eq "Command class: Get Command \(0x20\)" <<<"$decoded" || fail "no GET"
grep -Eq "Command class: Set Command \(0x30\)" <<<"$decoded" || fail "no SET"
[ "$(grep -c "Checksum: 0x[0-9a-f]* \[correct\]" <<<"$decoded")" -ge 2 ] || fail "checksums not good"
if grep -Eqi "malformed|incorrect|expert.*error" <<<"$decoded"; then fail "malformed"; fi
[ -n "${TSHARK_VERBOSE:-}" ] && echo "$decoded"
echo "artnet-rdm-tshark: ArtRdm GET and SET decoded cleanly"
