#!/usr/bin/env bash
# End to end of the program installed as a desktop program:
# - a staged install (DESTDIR) holds exactly the program, its resources, the
#   desktop entry, the show type and the icons; the entry and the type file
#   are valid;
# - with the desktop's databases built over the staged share, gio gives a
#   show the show type (and other XML not) and names the entry its handler;
# - `gio open` starts the staged program on a show; a second `gio open`
#   hands another show to that copy: its title changes, no window is added;
# - cpack builds the Debian package; lintian finds no error; it holds the
#   same files and depends on the wxWidgets GTK library and libmicrohttpd;
#   unpacked into a scratch root it starts, looks up its bitmaps there, never
#   in the source tree, and serves its own web page.
# Runs inside the test's private network namespace (test.sh provides one),
# under its own Xvfb when no display is set. Screenshots go to
# $TEMBRA_INSTALL_SHOTS when it names a folder.
set -uo pipefail
cd "$(dirname "$0")/.."
src="$PWD"
dir="$(cd "${1:-build-test}" 2>/dev/null && pwd)" || { echo "install-desktop: FAILED (no build tree ${1:-build-test})"; exit 1; }
fail() { echo "install-desktop: FAILED ($1)"; exit 1; }
[ -x "$dir/common/tembra" ] || fail "$dir/common/tembra is not built"
for tool in cmake cpack desktop-file-validate xmllint update-mime-database update-desktop-database gio \
  xdotool dpkg-deb dpkg-shlibdeps lintian strace curl; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh)"
done
# Never on a real network: the unpacked program serves its web page.
if grep -qv ': lo:' <<<"$(ip -o link show)"; then fail "not in a loopback-only namespace"; fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash "$0" "$dir"
fi

work="$(mktemp -d)"
programs=()  # the copies this script started, by process id
cleanup() {
  local p
  for p in "${programs[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${programs[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
}
trap cleanup EXIT
shot() {
  if [ -n "${TEMBRA_INSTALL_SHOTS:-}" ] && [ -d "$TEMBRA_INSTALL_SHOTS" ] && command -v import >/dev/null 2>&1; then
    sleep 1  # the window drawn
    import -window root "$TEMBRA_INSTALL_SHOTS/$1.png" 2>/dev/null
  fi
}

# A window manager, so the screenshots show the titles the test reads.
if command -v twm >/dev/null 2>&1; then
  # Fonts every X server has: with its default ones twm does not start.
  printf 'RandomPlacement\nUsePPosition "on"\nNoGrabServer\nTitleFont "fixed"\nResizeFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nIconManagerFont "fixed"\n' >"$work/twmrc"
  twm -f "$work/twmrc" >/dev/null 2>&1 &
  programs+=("$!")
fi

# The visible top-level window whose title matches the pattern (regular
# expression), waited for up to 60 seconds.
wait_window() {
  local id
  for _ in $(seq 600); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# The running processes of the given executable.
copies_of() {
  local p n=0
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$1" ] && n=$((n + 1))
  done
  echo "$n"
}

# A user's preferences: a fixture library in place (else the first start
# offers to download one), plus the given lines.
preferences() {
  mkdir -p "$1"
  [ -d "$work/library" ] || cp -r "$src/tests/data/FixtureLibrary" "$work/library"
  { echo "FixtureLibraryLocation=$work/library/fixture.txt"; shift; printf '%s\n' "$@"; } >"$1/.Tembrav4"
}

prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$dir/CMakeCache.txt")"
[ -n "$prefix" ] || fail "no install prefix in $dir/CMakeCache.txt"

# What an install under <prefix> holds, nothing more.
expected_files() {
  local p="$1" size
  echo "$p/bin/tembra"
  (cd "$src/resources" && find . -type f | sed "s|^\.|$p/share/tembra|")
  echo "$p/share/applications/tembra.desktop"
  echo "$p/share/mime/packages/tembra.xml"
  for size in 16 22 24 32 48 64 128; do echo "$p/share/icons/hicolor/${size}x${size}/apps/tembra.png"; done
}

# ------------------------------------------------------------ staged install
stage="$work/stage"
DESTDIR="$stage" cmake --install "$dir" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
expected_files "$prefix" | sort >"$work/expected"
(cd "$stage" && find . ! -type d | sed 's|^\.||' | sort) >"$work/staged"
diff -u "$work/expected" "$work/staged" || fail "the staged install does not hold exactly the expected files"
share="$stage$prefix/share"
[ -x "$stage$prefix/bin/tembra" ] || fail "the staged program is not executable"
# Each icon a PNG of its folder's size with an alpha channel (8-bit RGBA).
for size in 16 22 24 32 48 64 128; do
  python3 - "$share/icons/hicolor/${size}x${size}/apps/tembra.png" "$size" <<'PY' || fail "the ${size}x${size} icon is not a $size pixel RGBA PNG"
import struct, sys
head = open(sys.argv[1], "rb").read(26)
size = int(sys.argv[2])
ok = head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR" and struct.unpack(">II", head[16:24]) == (size, size) and head[24:26] == b"\x08\x06"
sys.exit(0 if ok else 1)
PY
done
desktop-file-validate "$share/applications/tembra.desktop" >"$work/validate.log" 2>&1 ||
  { cat "$work/validate.log"; fail "desktop-file-validate refuses the desktop entry"; }
xmllint --noout "$share/mime/packages/tembra.xml" || fail "xmllint cannot read the MIME type"
echo "install-desktop: staged install holds exactly its files; entry and type valid"

# ------------------------------------------------------ the desktop's view
preferences "$work/home"
mkdir -p "$work/home/.config" "$work/run" "$work/shows"
chmod 700 "$work/run"
# A user of their own (lock, socket, preferences); no desktop services. The
# staged program on the PATH: gio lists no entry whose program it cannot find.
export PATH="$stage$prefix/bin:$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" \
  XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" \
  GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
update-mime-database "$share/mime" || fail "update-mime-database"
update-desktop-database "$share/applications" || fail "update-desktop-database"
show() { printf '<?xml version="1.0" encoding="UTF-8"?>\n<Tembra version="4.0"/>\n' >"$work/shows/$1"; }
show "Main stage.tmb"
show "Late & loud.tmb"
show "FROM A STICK.TMB"
printf '<?xml version="1.0"?>\n<playlist/>\n' >"$work/shows/other.xml"
# file                | the content type it must have
while IFS='|' read -r name type; do
  got="$(gio info -a standard::content-type "$work/shows/$name" | sed -n 's/^ *standard::content-type: //p')"
  [ "$got" = "$type" ] || fail "gio gives $name the type '$got', not $type"
done <<'EOF'
Main stage.tmb|application/x-tembra-show+xml
FROM A STICK.TMB|application/x-tembra-show+xml
other.xml|application/xml
EOF
gio mime application/x-tembra-show+xml >"$work/mime.log" 2>&1
grep -q '^Default application for .*: tembra.desktop$' "$work/mime.log" || { cat "$work/mime.log"; fail "tembra.desktop is not the show type's default handler"; }
echo "install-desktop: gio types shows (not other XML) and hands them to tembra.desktop"

# ------------------------------------------------- opened from the desktop
staged_bin="$stage$prefix/bin/tembra"
gio open "$work/shows/Main stage.tmb" >"$work/open1.log" 2>&1 ||
  { cat "$work/open1.log"; fail "gio open of the first show"; }
win="$(wait_window '^Pirova.* - Main stage$')" || fail "no window titled with the first show after gio open"
pid="$(xdotool getwindowpid "$win")" || fail "the window names no process"
programs+=("$pid")
[ "$(readlink "/proc/$pid/exe")" = "$staged_bin" ] || fail "the window is not the staged program's"
shot gio-open-first
gio open "$work/shows/Late & loud.tmb" >"$work/open2.log" 2>&1 ||
  { cat "$work/open2.log"; fail "gio open of the second show"; }
second="$(wait_window '^Pirova.* - Late & loud$')" || fail "the running copy's title did not change to the second show"
[ "$second" = "$win" ] || fail "the second show opened in another window"
# The second start hands the show over and ends.
for _ in $(seq 100); do [ "$(copies_of "$staged_bin")" = 1 ] && break; sleep 0.1; done
[ "$(copies_of "$staged_bin")" = 1 ] || fail "a second copy of the program still runs"
[ "$(xdotool search --onlyvisible --name '^Pirova' | wc -l)" = 1 ] || fail "more than one program window"
shot gio-open-second
kill "$pid"
echo "install-desktop: gio open started the staged program on a show and handed it a second one"

# -------------------------------------------------------- the Debian package
(cd "$dir" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb="$(ls "$work/package"/tembra_*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no package"; }
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports an error"; }
{
  expected_files /usr
  echo /usr/share/doc/tembra/changelog.Debian.gz
  echo /usr/share/doc/tembra/copyright
} | sort >"$work/expected-deb"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort >"$work/packaged"
diff -u "$work/expected-deb" "$work/packaged" || fail "the package does not hold exactly the expected files"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in 'libwxgtk3\.2' 'libmicrohttpd'; do
  grep -q "$lib" <<<"$depends" || fail "the package's Depends ($depends) names no $lib"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")-1" ] ||
  fail "the package's version is not the project's"
echo "install-desktop: $(basename "$deb") holds its files, depends on ${depends//$'\n'/ }"

# Unpacked into a scratch root (a prefix moved from /usr), it must use its own
# resources: its web page is marked to tell it from the source tree's.
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
marker="unpacked-$$-$RANDOM"
echo "<!-- $marker -->" >>"$root/usr/share/tembra/Web/index.htm"
port=18231
preferences "$work/home2" EnableWebServer=1 "DefaultWebServerPort=$port"
mkdir -p "$work/run2"
chmod 700 "$work/run2"
HOME="$work/home2" XDG_CONFIG_HOME="$work/home2/.config" XDG_RUNTIME_DIR="$work/run2" \
  strace -f --seccomp-bpf -e trace=%file -o "$work/files.trace" "$root/usr/bin/tembra" >"$work/unpacked.log" 2>&1 &
programs+=("$!")
win="$(wait_window '^Pirova')" || { tail -30 "$work/unpacked.log"; fail "the unpacked program shows no window"; }
# Ended by its own id: strace leaves a traced program running when it ends.
pid="$(xdotool getwindowpid "$win")" && programs=("$pid" "${programs[@]}")
page=""
for _ in $(seq 100); do
  page="$(curl -s --max-time 2 "http://127.0.0.1:$port/")" && [ -n "$page" ] && break
  sleep 0.2
done
grep -q "$marker" <<<"$page" || fail "the unpacked program does not serve its own web page"
shot unpacked
grep -q "\"$root/usr/share/tembra/bitmaps/logo32.png\"" "$work/files.trace" ||
  fail "the unpacked program did not look up its bitmaps in its own share folder"
if grep -F "\"$src/resources" "$work/files.trace" >"$work/reached.trace"; then
  head -3 "$work/reached.trace"
  fail "the unpacked program reached into the source tree"
fi
echo "install-desktop: the unpacked package runs from its root, finds its bitmaps and serves its page"
