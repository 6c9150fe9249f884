#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need.
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that and the tests' tools (also with no argument)
# Idempotent: does nothing (quickly) when everything is present. Installing
# needs root; as a user it goes through sudo.
set -euo pipefail

what="${1:-test}"
case "$what" in
  run | test) ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

# What a tree configured without tests and benchmarks (as scripts/run.sh
# configures it) finds with find_package and pkg_check_modules, and the
# tools that build it.
RUN_PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  libwxgtk3.2-dev
  # GTK's own headers: the platform layer asks GTK which widgets take input.
  libgtk-3-dev
  libsecret-1-dev libglib2.0-dev
  # Kept text layouts of the plan's fixture panels (the toolkit draws text with them).
  libpango1.0-dev
  # The web remote's HTTP server.
  libmicrohttpd-dev
  # The reader of XML patch files.
  libexpat1-dev
)

TEST_PKGS=(
  # The sanitizers' and the fuzz targets' compiler, and its linker.
  clang libclang-rt-dev lld
  # llvm-symbolizer of that compiler: without it a sanitizer report has no
  # function names, and the leak suppressions (which name functions) match
  # nothing.
  llvm
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # The tests give the X input focus to a window.
  libx11-dev
  # Turns the real-input check's patch list into the schemas it imports.
  xsltproc
  xvfb xauth xfonts-base fonts-dejavu-core
  iproute2 util-linux libxml2-utils python3
  # The German locale's source, which the tests build to save under a decimal comma.
  locales
  # Reference decoder of the ArtPoll check; its question whether non-root
  # users may capture is not asked (the front end below) and takes its
  # default (no), which the check does not need.
  tshark
  # An Art-Net node of another program (olad), the peer of the end-to-end check.
  ola
  # Other programs' readers of the published show zip (zipdetails comes with perl).
  zip unzip perl
  # Clicks and keys from outside the program in the softpatch editor's window
  # tests and the exit check under a window manager (xwininfo: where a
  # window stands on the screen).
  xdotool x11-utils
  # The browser of the web remote's end-to-end check (driven headless), and
  # curl for its refusals.
  chromium curl
  # The install check: the desktop entry's validator, the MIME database, the
  # desktop's own opener (gio), and the package's tools (dpkg-shlibdeps,
  # dpkg-deb, lintian), strace for the files the unpacked package reads, and
  # a small window manager so its screenshots show window titles.
  desktop-file-utils shared-mime-info libglib2.0-bin dpkg-dev lintian strace twm
)

PKGS=("${RUN_PKGS[@]}")
if [ "$what" = test ]; then PKGS+=("${TEST_PKGS[@]}"); fi

# One query for all: a query per package took seconds on a busy machine.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed["$name"]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PKGS[@]}" 2>/dev/null || true)
missing=()
for p in "${PKGS[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  # Through env, so sudo's env_reset does not drop the front end and no
  # package asks its questions in the terminal.
  as_root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo "${as_root[@]}"); fi
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
