#!/usr/bin/env bash
# Builds the Debian package: a Release tree for the /usr prefix (build-package,
# without tests or benchmarks), then CPack's DEB generator. Prints the
# package's path; install it with `apt-get install ./<that path>`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTEMBRA_TESTS=OFF -DTEMBRA_BENCH=OFF -DTEMBRA_SANITIZE=OFF -DTEMBRA_FUZZ=OFF
(cd build-package && cpack -G DEB) >&2
ls "$PWD"/build-package/tembra_*.deb
