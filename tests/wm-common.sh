#!/usr/bin/env bash
# Shared by the end-to-end scripts that drive the program under a real window
# manager: sourced, not run. The caller sets `e2e_name`, sources
# tests/e2e-skip.sh, defines `fail MESSAGE` and keeps the program's process
# id in `pid`. `wm_checks` skips or fails for what the machine lacks;
# `wm_start` makes the work folder, a display of its own and twm on it.

# The programs needed, an env that can reset SIGHUP, and a namespace with
# only loopback.
wm_checks() {
  local program links
  for program in Xvfb twm xdotool xwininfo; do
    command -v "$program" >/dev/null 2>&1 || skip "$program is missing"
  done
  env --default-signal=HUP true 2>/dev/null || skip "env cannot reset SIGHUP (coreutils 9 or later)"
  # Never on a real network: this namespace may hold only loopback.
  links="$(ip -o link show)"
  if [ "$(printf '%s\n' "$links" | grep -c -v ': lo:')" -ne 0 ]; then
    echo "$e2e_name: not in a loopback-only namespace"; exit 1
  fi
}

# `work` (removed at the end), Xvfb at the size of the smallest screen the
# program is made for, so no other test's window is in the way, and twm with
# fonts every X server has; F12 is the window manager's close
# (WM_DELETE_WINDOW) of the window under the pointer.
wm_start() {
  work="$(mktemp -d)"
  xvfb="" wm="" pid=""
  trap wm_cleanup EXIT
  Xvfb -displayfd 3 -screen 0 1200x700x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb gave no display"
  export DISPLAY=":$(cat "$work/display")"
  cat >"$work/twmrc" <<'EOF'
RandomPlacement
UsePPosition "on"
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
"F12" = : all : f.delete
EOF
  twm -f "$work/twmrc" >"$work/twm.log" 2>&1 &
  wm=$!
  sleep 1
  kill -0 "$wm" 2>/dev/null || { cat "$work/twm.log"; fail "twm did not start"; }
  export NO_AT_BRIDGE=1 GTK_A11Y=none GDK_GL=disable TEMBRA_RESOURCES="$PWD/resources"
}
wm_cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}

# With TEMBRA_SHOTS naming a folder, screenshots of the steps go there.
shot() {
  if [ -n "${TEMBRA_SHOTS:-}" ] && command -v import >/dev/null 2>&1; then
    import -window root "$TEMBRA_SHOTS/$e2e_name-$1.png" || true
  fi
}

# The first window whose title is exactly $1, waited for up to 120 s (a
# loaded machine starts a sanitized program slowly); empty when none came.
window() {
  local ids
  for _ in $(seq 600); do
    ids="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true)"
    if [ -n "$ids" ]; then echo "${ids%%$'\n'*}"; return; fi
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
}
# Whether the window manager has taken the window in (its parent is a frame
# of the window manager's, not the root).
managed() {
  local info root parent
  info="$(xwininfo -tree -id "$1" 2>/dev/null)" || return 1
  root="${info#*Root window id: }"
  parent="${info#*Parent window id: }"
  [ "${root%% *}" != "${parent%% *}" ]
}
# Position of a window's top-left corner on the screen (xdotool's own
# geometry counts a reparenting window manager's title bar twice).
origin() {
  local info x y
  info="$(xwininfo -id "$1")"
  x="${info#*Absolute upper-left X:}"
  y="${info#*Absolute upper-left Y:}"
  echo "$(( ${x%%$'\n'*} )) $(( ${y%%$'\n'*} ))"
}
