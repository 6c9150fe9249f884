#!/usr/bin/env bash
# Builds the application and starts it. Arguments are passed to the program
# (for example a show file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the build and the program need; scripts/test.sh adds the tests' tools.
bash scripts/install-deps.sh run
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBRA_TESTS=OFF -DTEMBRA_BENCH=OFF
export TEMBRA_RESOURCES="$PWD/resources"
exec ./build/common/tembra "$@"
