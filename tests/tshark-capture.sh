#!/usr/bin/env bash
# Shared by the scripts that capture what a test program sends on loopback
# and decode it with tshark: sourced, not run. The caller sets `e2e_name`
# (its own name in messages) and `bin` (the test program) first. It skips
# (tests/e2e-skip.sh) when tshark is missing, refuses to run outside a
# loopback-only namespace, and makes `work`, a folder removed on exit.
source tests/e2e-skip.sh
source tests/e2e-wait.sh
command -v tshark >/dev/null 2>&1 || skip "tshark is not installed"
[ -x "$bin" ] || { echo "$e2e_name: $bin is not built"; exit 1; }
# Only ever on loopback.
grep -qv ': lo:' <<<"$(ip -o link show)" && { echo "$e2e_name: not in a loopback-only namespace"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# start_capture FILE TSHARK-ARGS...: captures on loopback into $work/FILE in
# the background (its process in `capture`) and returns once tshark listens;
# ends the script when it never does (tests/e2e-wait.sh).
start_capture() {
  local file="$1"; shift
  tshark -q -i lo "$@" -w "$work/$file" >"$work/capture.log" 2>&1 &
  capture=$!
  wait_until "$capture" grep -q "Capturing on" "$work/capture.log" || {
    cat "$work/capture.log"
    echo "$e2e_name: FAILED (tshark never started capturing on loopback; waited up to $peer_wait s)"
    kill "$capture" 2>/dev/null || true
    exit 1
  }
}

# run_test FILTER: the test program's tests that match FILTER, kept in this
# namespace (the program otherwise moves into one of its own) and given a
# display when there is none; its output in $work/test.log. False when it
# fails, after printing that output.
run_test() {
  local runner=()
  if [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"); fi
  TEMBRA_STAY_IN_NAMESPACE=1 "${runner[@]}" "$bin" --gtest_filter="$1" >"$work/test.log" 2>&1 || { cat "$work/test.log"; return 1; }
}

# decode_artnet COUNT FILE FILTER: the first COUNT Art-Net datagrams sent
# while the tests matching FILTER run (waited for up to `peer_wait` seconds,
# tests/e2e-wait.sh), captured into $work/FILE; tshark's
# decoding of them (Art-Net on port 6454, every field) left in `decoded`.
decode_artnet() {
  start_capture "$2" -f "udp port 6454" -a "duration:$peer_wait" -c "$1"
  run_test "$3" || exit 1
  wait "$capture" || true
  decoded="$(tshark -r "$work/$2" -d udp.port==6454,artnet -V 2>&1)"
}
