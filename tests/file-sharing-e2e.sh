#!/usr/bin/env bash
# End to end between two copies of the program: the program itself serves
# its show and library in a second network namespace joined to this one by
# a veth pair with private addresses; a whole main frame here (the test
# FileShareEndToEnd.* of test_common) hears its announcements, downloads the
# show ("Download and open") and the library ("Download and set Path"), and
# the files must arrive byte for byte.
# Runs inside the test's private namespace (test.sh provides one). Skips
# (tests/e2e-skip.sh) when namespaces or a veth pair cannot be made.
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=file-sharing-e2e
source tests/e2e-skip.sh
source tests/e2e-wait.sh
fail() { echo "file-sharing-e2e: FAILED ($1)"; [ -f "$work/serving.log" ] && tail -20 "$work/serving.log"; exit 1; }

app="$dir/common/tembra"
bin="$dir/tests/test_common"
[ -x "$app" ] || { echo "file-sharing-e2e: $app is not built"; exit 1; }
[ -x "$bin" ] || { echo "file-sharing-e2e: $bin is not built"; exit 1; }
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed"
# Never on a real network: this namespace may hold only loopback.
if grep -qv ': lo:' <<<"$(ip -o link show)"; then
  echo "file-sharing-e2e: not in a loopback-only namespace"; exit 1
fi

work="$(mktemp -d)"
holder=""
app_pid=""
cleanup() {
  # The serving copy runs below xvfb-run: stop its children, then it.
  if [ -n "$app_pid" ]; then
    for child in $(pgrep -P "$app_pid"); do
      for grandchild in $(pgrep -P "$child"); do kill "$grandchild" 2>/dev/null; done
      kill "$child" 2>/dev/null
    done
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
  fi
  [ -n "$holder" ] && kill "$holder" 2>/dev/null && wait "$holder" 2>/dev/null
  ip link del tbfs0 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

unshare -n sleep 600 &
holder=$!
wait_for_namespace "$holder" || skip "cannot make a second network namespace"
ip link add tbfs0 type veth peer name tbfs1 2>/dev/null || skip "cannot make a veth pair"
ip link set tbfs1 netns "$holder" || skip "cannot move the veth end"
ip addr add 10.213.9.1/24 brd + dev tbfs0
ip link set tbfs0 up
peer() { nsenter -t "$holder" -n "$@"; }
peer ip link set lo up
peer ip addr add 10.213.9.2/24 brd + dev tbfs1
peer ip link set tbfs1 up

# The serving copy: its own home and runtime folder (no hand-over to the
# other copy), a show named on its command line and a library with an
# include from a subfolder.
served="$work/served"
mkdir -p "$served/home" "$served/run" "$served/lib"
chmod 700 "$served/run"
cp -r tests/data/FixtureLibrary/. "$served/lib/"
printf 'FixtureLibraryLocation=%s\n' "$served/lib/fixture.txt" >"$served/home/.Tembrav4"
cat >"$served/Stage.tmb" <<'SHOW'
<?xml version="1.0" encoding="UTF-8"?>
<Tembra version="4.0"><Universes/></Tembra>
SHOW
nsenter -t "$holder" -n env HOME="$served/home" XDG_CONFIG_HOME="$served/home/.config" \
  XDG_DATA_HOME="$served/home/.local/share" XDG_RUNTIME_DIR="$served/run" TEMBRA_RESOURCES="$PWD/resources" \
  ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=1" \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$app" "$served/Stage.tmb" >"$work/serving.log" 2>&1 &
app_pid=$!
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the serving copy did not start"

TEMBRA_FILESHARE_PEER=10.213.9.2 TEMBRA_FILESHARE_SERVED="$served" \
  xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$bin" --gtest_filter='FileShareEndToEnd.*' \
  >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "the downloading copy"; }
grep -q "SKIPPED" "$work/test.log" && { cat "$work/test.log"; fail "the driver skipped"; }
grep "file sharing:" "$work/test.log" || fail "the driver reported nothing"
echo "file-sharing-e2e: show and library arrived byte for byte"
