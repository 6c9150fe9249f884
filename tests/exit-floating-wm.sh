#!/usr/bin/env bash
# End to end, under a real window manager on a display of its own: the
# program is quit while tab panels float in frames of their own, the way a
# user does it (a tab dragged out of the tab row with the mouse, then File >
# Exit, the window manager's close, or the session's SIGTERM or SIGHUP), and
# every answer to "Save Changes?". The program must end cleanly (status 0, no
# sanitizer report) and leave "LastShow" and the recent files in its
# configuration; Cancel, after Exit or a signal, keeps it running until a
# later Exit, also when more signals came while the question was open.
# Then the show that Yes saved with the Fixtures panel floating is opened
# again at start, as a user does: the panel floats again behind the loading
# window and must take the mouse, so a click on a row of its list selects
# that fixture (Edit > Remove Selected Item(s) and a save then leave one
# fixture fewer in the file). Opened at start and by File > Open, its plan
# takes the keys: Delete after a click on its universe asks.
# Runs inside the test's private namespace (test.sh provides one), as every
# copy of the program opens its sockets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=exit-floating-wm
source tests/e2e-skip.sh
app="$PWD/$dir/common/tembra"
[ -x "$app" ] || { echo "$e2e_name: $app is not built"; exit 1; }
source tests/wm-common.sh
wm_checks
fail() {
  shot failed
  echo "$e2e_name: FAILED: $*"
  if [ -n "${log:-}" ] && [ -f "$log" ]; then echo "--- the program's output"; tail -60 "$log"; fi
  exit 1
}
wm_start
library="$PWD/tests/data/FixtureLibrary/fixture.txt"

# The floating frames of tab panels on the screen.
floating_frames() {
  local frames
  frames="$(xdotool search --onlyvisible --name '^(Fixtures|Universes)$' 2>/dev/null || true)"
  printf '%s\n' "$frames" | grep -c . || true
}
# Drags the tab at (x, y) of the main window down over the log, out of every
# tab panel, so it floats (the floating frames then number $3). The press
# must be on the selected tab: click first. A program slowed by a loaded
# machine may take the release before it saw the drag: then once more.
float_tab() {
  local x=$((main_x + $1)) y=$((main_y + $2)) pause
  for pause in 0.1 0.3 0.6; do
    xdotool mousemove "$x" "$y" click 1
    sleep 0.5
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 68 88 118 198 298 398 498 588 598; do
      xdotool mousemove $((main_x + 300)) $((main_y + step))
      sleep "$pause"
    done
    xdotool mouseup 1
    for _ in $(seq 50); do
      [ "$(floating_frames)" -eq "$3" ] && return
      sleep 0.2
    done
  done
  fail "$case: the tab at $1, $2 did not float"
}
# Answers the "Save Changes?" of the Exit with its mnemonic key (Escape:
# Cancel), again while the question stays open.
answer_exit() {
  local dialog x y
  dialog="$(window Exit)"
  [ -n "$dialog" ] || fail "$case: no \"Save Changes?\" question came"
  read -r x y < <(origin "$dialog")
  shot "$case-question"
  for _ in 1 2 3; do
    xdotool mousemove $((x + 40)) $((y + 20))
    sleep 0.3
    xdotool key "$1"
    for _ in $(seq 50); do
      if [ -z "$(xdotool search --onlyvisible --name '^Exit$' 2>/dev/null || true)" ]; then
        xdotool mousemove $((float_x + 100)) $((float_y + 100))
        return 0
      fi
      sleep 0.2
    done
  done
  fail "$case: the question did not take $1"
}
# Waits for the program to end and sets status to its exit status.
wait_end() {
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "$case: the program did not end"
  status=0
  wait "$pid" || status=$?
  pid=""
}

# Ctrl+Q over the main window's plan, answered No.
quit_without_saving() {
  xdotool mousemove $((main_x + 800)) $((main_y + 300))
  sleep 0.3
  xdotool key ctrl+q
  answer_exit alt+n
}
# Waits for the program to end, which must be with status 0 and no sanitizer
# report.
end_cleanly() {
  wait_end
  [ "$status" -eq 0 ] || fail "$case: the program ended with status $status"
  if grep -c -E 'Sanitizer|runtime error' "$log" >/dev/null; then fail "$case: a sanitizer report"; fi
}

# Each case: how it quits, the answer, and the tabs floated (x of the tab in
# the main window's tab row after those before it floated).
cases=(
  "exit-menu    alt+n   143"
  "exit-yes     alt+y   143"
  "wm-close     alt+n   143 150"
  "cancel-exit  Escape  143"
  "sigterm      alt+n   143"
  "sigterm-cancel Escape 143"
  "sigterm-again Escape 143"
  "sighup       alt+y   143 150"
)
# A home of the case's own for the program, and the show's path in it.
make_home() {
  home="$work/$case"
  mkdir -p "$home/run" "$home/data"
  chmod 700 "$home/run"
  show="$home/show.tmb"
}
# Starts the program on $show and waits until twm has taken its window in.
start_program() {
  printf 'FixtureLibraryLocation=%s\n' "$library" >"$home/.Tembrav4"
  log="$home/program.log"
  # SIGHUP at its default: a run started under nohup hands every child an
  # ignored SIGHUP, which the program keeps ignored, and case sighup needs it.
  HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
    env --default-signal=HUP "$app" "$show" >"$log" 2>&1 &
  pid=$!
  main="$(window "Pirova by TPW Lighting Systems - show")"
  [ -n "$main" ] || fail "$case: the show's window never came"
  for _ in $(seq 300); do managed "$main" && break; sleep 0.2; done
  managed "$main" || fail "$case: twm never took the program's window in"
}

for line in "${cases[@]}"; do
  read -r case answer tabs <<<"$line"
  make_home
  cat >"$show" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Tembra version="4.0"><Universes><Universe><Generic Name="Stage" ID="1" Universe_Type="1"/></Universe></Universes><Fixtures>
<Fixture><Generic ID="1" Name="Front 1" Manufacturer="Acme" Type="Spot" Mode="Standard"/></Fixture>
<Fixture><Generic ID="2" Name="Front 2" Manufacturer="Acme" Type="Spot" Mode="Standard"/></Fixture>
<Fixture><Generic ID="3" Name="Front 3" Manufacturer="Acme" Type="Spot" Mode="Standard"/></Fixture>
</Fixtures></Tembra>
EOF
  start_program
  sleep 1
  read -r main_x main_y < <(origin "$main")
  floated=0
  for x in $tabs; do
    floated=$((floated + 1))
    float_tab "$x" 61 "$floated"
  done
  # Where a floating frame lies: the pointer goes there after the answer, so
  # that the window manager hands it the focus once the main window hides.
  frames="$(xdotool search --onlyvisible --name '^(Fixtures|Universes)$' 2>/dev/null || true)"
  read -r float_x float_y < <(origin "${frames%%$'\n'*}")
  shot "$case-floating"
  # The pointer over the main window's plan, so the keys go there.
  xdotool mousemove $((main_x + 800)) $((main_y + 300))
  sleep 0.3
  case "$case" in
    exit-* | cancel-exit) xdotool key ctrl+q ;;
    wm-close) xdotool key F12 ;;
    sigterm | sigterm-cancel | sigterm-again) kill -TERM "$pid" ;;
    sighup) kill -HUP "$pid" ;;
  esac
  # Signals while the question is open are ignored: one answer ends it.
  if [ "$case" = sigterm-again ]; then
    [ -n "$(window Exit)" ] || fail "$case: no \"Save Changes?\" question came"
    kill -TERM "$pid"
    kill -HUP "$pid"
    sleep 1
  fi
  answer_exit "$answer"
  if [ "$case" = cancel-exit ] || [ "$case" = sigterm-cancel ] || [ "$case" = sigterm-again ]; then
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "$case: Cancel ended the program"
    if [ -n "$(xdotool search --onlyvisible --name '^Exit$' 2>/dev/null || true)" ]; then
      fail "$case: \"Save Changes?\" was asked again after Cancel"
    fi
    [ "$(floating_frames)" -eq "$floated" ] || fail "$case: Cancel took the floating panels away"
    quit_without_saving
  fi
  end_cleanly
  config="$(cat "$home/.Tembrav4")"
  [[ "$config" == *"LastShow=$show"* ]] || fail "$case: \"LastShow\" was not written"
  [[ "$config" == *"file1=$show"* ]] || fail "$case: the recent files were not written"
  if [ "$answer" = alt+y ]; then
    [[ "$(cat "$show")" == *CurrentLayout* ]] || fail "$case: Yes did not save the show"
  fi
  echo "$e2e_name: $case: ended cleanly with $floated floating panel(s), configuration written"
done
echo "$e2e_name: every way to quit with floating panels ends cleanly"

# The show that Yes saved, with the Fixtures panel floating, opened again at
# start. The panel floats again while the loading window is up; afterwards
# a click on its first row selects that fixture.
case=reopen
saved="$work/exit-yes/show.tmb"
[[ "$(cat "$saved")" == *'Floating="1"'* ]] || fail "$case: the saved show floats no panel"
make_home
cp "$saved" "$show"
fixtures="$(grep -c '<Fixture>' "$show" || true)"
[ "$fixtures" -ge 2 ] || fail "$case: the saved show holds $fixtures fixture(s)"
start_program
floating="$(window Fixtures)"
[ -n "$floating" ] || fail "$case: the Fixtures panel does not float again"
sleep 1
read -r main_x main_y < <(origin "$main")
read -r float_x float_y < <(origin "$floating")
shot "$case-opened"
# The first row lies below the panel's caption, its tab row, the filter and
# the column titles.
xdotool mousemove $((float_x + 110)) $((float_y + 121)) click 1
sleep 1
# The main window comes up over the panel as the fixture is selected; the
# panel is raised again for the picture.
xdotool windowraise "$floating"
sleep 0.5
shot "$case-row-clicked"
# Edit > Remove Selected Item(s) (the seventh item) from the keyboard over
# the main window, then Save: the file is replaced once the save is done.
xdotool mousemove $((main_x + 800)) $((main_y + 300))
sleep 0.3
before="$(stat -c %i "$show")"
xdotool key alt+e
sleep 0.5
for _ in 1 2 3 4 5 6; do xdotool key Down; sleep 0.1; done
xdotool key Return
sleep 0.5
xdotool key ctrl+s
for _ in $(seq 150); do [ "$(stat -c %i "$show")" != "$before" ] && break; sleep 0.2; done
[ "$(stat -c %i "$show")" != "$before" ] || fail "$case: Ctrl+S saved nothing"
left="$(grep -c '<Fixture>' "$show" || true)"
[ "$left" -eq $((fixtures - 1)) ] ||
  fail "$case: the click on a row of the floating Fixtures list selected nothing ($left of $fixtures fixtures left after Remove Selected Item(s))"
quit_without_saving
end_cleanly
echo "$e2e_name: $case: the floating Fixtures panel of a saved show took a click on a row after the show opened"

# The plan of an opened show takes the keys: the show that Yes saved (its
# panes made anew behind the loading window) opened at start and again by
# File > Open. Each time a click on its universe selects it and Delete asks
# "Warning" (Escape: Cancel).
case=plan-keys
plan_delete() {
  # The floating Fixtures panel stands over the middle of the plan: moved to
  # the lower right, away from it. The pointer then enters the main window,
  # which gives it the keyboard under twm.
  local floating
  for _ in $(seq 600); do
    [ -z "$(xdotool search --onlyvisible --name '^Loading Show' 2>/dev/null || true)" ] && break
    sleep 0.2
  done
  floating="$(window Fixtures)"
  [ -n "$floating" ] || fail "$case: the Fixtures panel does not float ($1)"
  xdotool windowmove "$floating" $((main_x + 600)) $((main_y + 370))
  sleep 0.5
  xdotool mousemove $((main_x + 800)) $((main_y + 200))
  sleep 0.3
  # The Plan View tab, first in the tab row, then the universe in the middle
  # of the plan.
  xdotool mousemove $((main_x + 53)) $((main_y + 61)) click 1
  sleep 1
  xdotool mousemove $((main_x + 440)) $((main_y + 323)) click 1
  sleep 1
  xdotool key Delete
  [ -n "$(window Warning)" ] || fail "$case: Delete on the plan asked nothing ($1)"
  shot "$case-$1-delete-question"
  xdotool key Escape
  for _ in $(seq 50); do
    [ -z "$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null || true)" ] && return
    sleep 0.2
  done
  fail "$case: the question did not take Escape ($1)"
}
make_home
cp "$saved" "$show"
start_program
sleep 1
read -r main_x main_y < <(origin "$main")
plan_delete start
# File > Open of the same show, not saving the open one.
before="$(window Fixtures)"
xdotool mousemove $((main_x + 800)) $((main_y + 300))
sleep 0.3
xdotool key ctrl+o
question="$(window 'Open File')"
[ -n "$question" ] || fail "$case: File > Open asked no \"Save Changes?\""
xdotool key alt+n
# xdotool matches titles without regard to case: the file dialog ("Open
# file") is the window of that title other than the question.
dialog=""
for _ in $(seq 600); do
  for id in $(xdotool search --onlyvisible --name '^Open file$' 2>/dev/null || true); do
    [ "$id" != "$question" ] && dialog="$id"
  done
  [ -n "$dialog" ] && break
  sleep 0.2
done
[ -n "$dialog" ] || fail "$case: File > Open showed no file dialog"
read -r x y < <(origin "$dialog")
xdotool mousemove $((x + 100)) $((y + 100))
sleep 0.3
# The dialog proposes the open show's file: Return opens it.
shot "$case-open-dialog"
xdotool key Return
# The open makes the floating panel anew behind the loading window: done
# once a new panel stands and the loading window has gone.
opened=""
for _ in $(seq 600); do
  now="$(xdotool search --onlyvisible --name '^Fixtures$' 2>/dev/null || true)"
  loading="$(xdotool search --onlyvisible --name '^Loading Show' 2>/dev/null || true)"
  if [ -n "$now" ] && [ "$now" != "$before" ] && [ -z "$loading" ]; then opened=1; break; fi
  sleep 0.2
done
[ -n "$opened" ] || fail "$case: File > Open did not open the show again"
sleep 1
plan_delete file-open
quit_without_saving
end_cleanly
echo "$e2e_name: $case: Delete on the plan asked after the show opened at start and by File > Open"
