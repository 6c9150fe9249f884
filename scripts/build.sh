#!/usr/bin/env bash
# Configures and builds one build tree. Usage: build.sh <dir> [cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${gen[@]}" "$@"
else
  cmake -S . -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j "${TEMBRA_JOBS:-$(nproc)}"
