#!/usr/bin/env bash
# ctest runs every test process through this script (cmake/TestSuites.cmake
# puts it before the program in each test's command):
#   run-suite.sh PROGRAM ARGS...
#
# A network of its own: the program runs in a new network namespace with only
# loopback up. ctest runs the suites in parallel, and tests that listen on
# the protocols' own ports (UDP 6454, 5568, 6517, ...) on loopback would
# otherwise hear each other's datagrams. The X display stays reachable: the
# X library tries Xvfb's abstract socket, which a new namespace does not see,
# and then its socket file /tmp/.X11-unix/X<n>, which it does.
# With the right to make one (root: CI, or inside the namespace that
# scripts/test.sh makes) this is plain `unshare -n`, and a failure of it
# fails the test. A developer who runs ctest by hand as a user gets one
# through a user namespace that maps their own id and keeps the capabilities
# it grants (the tests make namespaces of their own too), where the kernel
# allows that; otherwise the program runs in the caller's network with a
# note, and with CI=true it fails.
#
# A run that ends early fails: gtest deletes the file that
# TEST_PREMATURE_EXIT_FILE names when its run of the tests returns. A test
# that ends the process with status 0 (exit(0), _exit(0)) leaves the file,
# and so does a program that ends before its run even starts, as the file is
# made here first; ctest would count either as passed, hiding every later
# test.
#
# Each test costs this script's start and three programs (unshare, which
# becomes the shell, ip and the test), nothing more on the usual path.
set -u
for arg in "$@"; do [ "$arg" = --gtest_list_tests ] && exec "$@"; done

premature="${TMPDIR:-/tmp}/tembra-suite-$$.premature"
export TEST_PREMATURE_EXIT_FILE="$premature"
: >"$premature"
# rm only for what is left: gtest removes the file on the usual path.
trap 'for f in "$premature" "$premature.ns"; do [ ! -e "$f" ] || rm -f "$f"; done' EXIT

up_and_run='ip link set lo up && : >"$0" && exec "$@"'
export PATH="$PATH:/usr/sbin:/sbin"
capabilities=0
while read -r key value; do [ "$key" = CapEff: ] && capabilities=$((16#$value)); done </proc/self/status
if (((capabilities >> 21) & 1)); then  # CAP_SYS_ADMIN
  unshare -n sh -c "$up_and_run" /dev/null "$@"
  rc=$?
else
  # The mark tells a namespace that could not be made from the program's
  # own failure.
  unshare --map-current-user --keep-caps -n sh -c "$up_and_run" "$premature.ns" "$@"
  rc=$?
  if [ ! -e "$premature.ns" ]; then
    if [ "${CI:-}" = true ]; then
      echo "run-suite: cannot give ${1##*/} a network namespace of its own" >&2
      exit 1
    fi
    echo "run-suite: no network namespace of its own here; ${1##*/} runs in this one" >&2
    : >"$premature"
    "$@"
    rc=$?
  fi
fi
if [ "$rc" -eq 0 ] && [ -e "$premature" ]; then
  echo "run-suite: ${1##*/} ended with status 0 before its run of the tests returned" \
    "(a test called exit or _exit, or the program never ran its tests): FAILED" >&2
  exit 1
fi
exit "$rc"
