#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer (clang, -fsanitize=thread and
# -D_GLIBCXX_ASSERTIONS, so the string code of libstdc++ is instrumented too)
# in build-tsan and runs them under Xvfb inside a private network namespace.
# scripts/tsan.supp suppresses what the desktop libraries report of
# themselves (it says how far); any other report fails its test.
#   bash scripts/tsan.sh                 every test
#   bash scripts/tsan.sh 'Receive|Universe|NetworkItem'   suites whose names match (ctest -R)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${TSAN_BUILD_DIR:-build-tsan}"
flags="-fsanitize=thread -D_GLIBCXX_ASSERTIONS -fno-omit-frame-pointer"

export CC=clang CXX=clang++
bash scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g $flags" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g $flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  -DTEMBRA_SANITIZE=OFF -DTEMBRA_FUZZ=OFF -DTEMBRA_BENCH=OFF -DTEMBRA_TEST_TIMEOUT=900

export LANG=C LC_ALL=C
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=1:exitcode=66:second_deadlock_stack=1:print_suppressions=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none
# The program draws nothing through OpenGL; without this GDK loads the GL
# driver into every test process only to pick visuals.
export GDK_GL=disable
# GLib's slice allocator hands slabs between its threads in a way the
# sanitizer cannot follow; plain malloc it can.
export G_SLICE=always-malloc

jobs="${TEMBRA_JOBS:-$(nproc)}"
filter=()
if [ $# -gt 0 ]; then filter=(-R "$1"); fi
ns=(unshare -n)
if [ "$(id -u)" -ne 0 ]; then ns=(unshare -rn); fi

"${ns[@]}" bash -c '
  set -euo pipefail
  ip link set lo up
  xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    ctest --test-dir "$0" --output-on-failure -j "$1" "${@:2}"
' "$dir" "$jobs" "${filter[@]}"
