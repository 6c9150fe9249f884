#!/usr/bin/env bash
# End to end: two copies of the program in two network namespaces joined by
# a veth pair with private addresses chat both ways. Each types, sends a
# message and calls; each must show the other's typing row, its message
# under the other's user name and the call blink.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when namespaces or a veth pair cannot be made.
# The peers are the test ChatPeer.* of test_common.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=chat-two-copies
source tests/e2e-skip.sh
source tests/e2e-wait.sh
bin="$dir/tests/test_common"
[ -x "$bin" ] || { echo "chat-two-copies: $bin is not built"; exit 1; }
# Never on a real network: this namespace may hold only loopback.
if grep -qv ': lo:' <<<"$(ip -o link show)"; then
  echo "chat-two-copies: not in a loopback-only namespace"; exit 1
fi

work="$(mktemp -d)"
holder=""
peer_a=""
cleanup() {
  [ -n "$peer_a" ] && kill "$peer_a" 2>/dev/null && wait "$peer_a" 2>/dev/null
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  ip link del tbc0 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The second copy's namespace, kept alive by a sleeping process.
unshare -n sleep 600 &
holder=$!
wait_for_namespace "$holder" || skip "cannot make a second network namespace"
ip link add tbc0 type veth peer name tbc1 2>/dev/null || skip "cannot make a veth pair"
ip link set tbc1 netns "$holder" || skip "cannot move the veth end"
ip addr add 10.213.9.1/24 brd + dev tbc0
ip link set tbc0 up
nsenter -t "$holder" -n ip link set lo up
nsenter -t "$holder" -n ip addr add 10.213.9.2/24 brd + dev tbc1
nsenter -t "$holder" -n ip link set tbc1 up

runner=()
if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"); fi
export TEMBRA_STAY_IN_NAMESPACE=1 TEMBRA_CHAT_DIR="$work"
TEMBRA_CHAT_PEER=A "${runner[@]}" "$bin" --gtest_filter='ChatPeer.*' >"$work/a.log" 2>&1 &
peer_a=$!
TEMBRA_CHAT_PEER=B nsenter -t "$holder" -n "${runner[@]}" "$bin" --gtest_filter='ChatPeer.*' >"$work/b.log" 2>&1
rc_b=$?
wait "$peer_a"
rc_a=$?
peer_a=""
if [ "$rc_a" -ne 0 ] || [ "$rc_b" -ne 0 ] || ! grep -q '\[  PASSED  \] 1 test' "$work/a.log" || ! grep -q '\[  PASSED  \] 1 test' "$work/b.log"; then
  echo "chat-two-copies: FAILED"
  echo "--- copy A"; tail -30 "$work/a.log"
  echo "--- copy B"; tail -30 "$work/b.log"
  exit 1
fi
echo "chat-two-copies: both copies saw the other's typing row, message and call"
