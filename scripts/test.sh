#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# so the fuzz targets share the build) and runs every test under Xvfb inside a
# private network namespace that has only loopback. The fuzz targets then
# replay their seeds (each input once: no random exploration here).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

export CC=clang CXX=clang++
bash scripts/build.sh build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DTEMBRA_SANITIZE=ON -DTEMBRA_FUZZ=ON -DTEMBRA_BENCH=ON

export LANG=C LC_ALL=C
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none

jobs="${TEMBRA_JOBS:-$(nproc)}"
# unshare needs root; a non-root developer gets the same isolation through a user namespace.
ns=(unshare -n)
if [ "$(id -u)" -ne 0 ]; then ns=(unshare -rn); fi

"${ns[@]}" bash -c '
  set -euo pipefail
  ip link set lo up
  xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    ctest --test-dir build-test --output-on-failure -j '"$jobs"' --timeout 300
  bash tests/artnet-poll-tshark.sh build-test
  bash tests/artnet-rdm-tshark.sh build-test
  bash tests/artnet-olad-peer.sh build-test
  bash tests/artnet-rdm-olad.sh build-test
  bash tests/fixture-view-olad.sh build-test
  bash tests/fixture-control-olad.sh build-test
  bash tests/scene-olad.sh build-test
  bash tests/tool-olad.sh build-test
  bash tests/rvtnet-lists-tshark.sh build-test
  bash tests/chat-two-copies.sh build-test
  bash tests/file-sharing-e2e.sh build-test
  bash tests/show-tools-e2e.sh build-test
  bash tests/universe-view-olad.sh build-test
  bash tests/csv-import-e2e.sh build-test
  bash tests/xml-import-e2e.sh build-test
  bash tests/web-remote-chromium.sh build-test
  bash tests/install-desktop.sh build-test
  bash scripts/run-fuzz.sh build-test
'
