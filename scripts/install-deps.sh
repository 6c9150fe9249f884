#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need.
# Idempotent: does nothing (quickly) when everything is present.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  clang libclang-rt-dev lld
  libwxgtk3.2-dev
  # GTK's own headers: the platform layer asks GTK which widgets take input,
  # and the tests give the X input focus to a window.
  libgtk-3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsecret-1-dev libglib2.0-dev libx11-dev
  # Kept text layouts of the plan's fixture panels (the toolkit draws text with them).
  libpango1.0-dev
  # The web remote's HTTP server.
  libmicrohttpd-dev
  # The reader of XML patch files.
  libexpat1-dev
  # Turns the real-input check's patch list into the schemas it imports.
  xsltproc
  xvfb xauth xfonts-base fonts-dejavu-core
  iproute2 util-linux libxml2-utils python3
  # The German locale's source, which the tests build to save under a decimal comma.
  locales
  # Reference decoder of the ArtPoll check; its question whether non-root
  # users may capture takes the default (no) here, which the check does not need.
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

missing=()
for p in "${PKGS[@]}"; do
  if ! grep -q "install ok installed" <<<"$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
