#!/usr/bin/env bash
# End to end, under a real window manager on a display of its own, driven
# with keys and clicks as a user does: the start-up question, the saves that
# would replace a file, and a value typed into the property grid.
# Run "yes": started with a last show and no show named; while the question
# counts, a universe is added (Ctrl+U) and Exit > Yes must ask for a file
# (Escape: the program stays), then the countdown's Yes must ask "Save
# Changes?" ("Open File"; Escape keeps the new universe), and Ctrl+S must ask
# for a file: the offered show stays byte for byte.
# Run "opened": File > Open of another show while the question counts answers
# it: after a universe is added and the countdown's time has passed, nothing
# asks and nothing is reopened. A name typed into the property grid and not
# entered is saved by Ctrl+S, and applied when a click on the plan takes the
# selection away. Save As, Partially Save and Publish never replace an
# existing file unasked (No / Cancel: the file stays).
# Run "quit": Ctrl+Q, File > Exit and SIGTERM while the question counts each
# end the program within seconds and keep the offered show as the last show;
# a copy started afterwards with another show opens it itself.
# A failed check is reported and the run goes on where it can; a run that
# cannot go on ends, the other still runs.
# Runs inside the test's private namespace (test.sh provides one), as every
# copy of the program opens its sockets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=save-questions-wm
source tests/e2e-skip.sh
app="$PWD/$dir/common/tembra"
[ -x "$app" ] || { echo "$e2e_name: $app is not built"; exit 1; }
source tests/wm-common.sh
wm_checks
command -v xprop >/dev/null 2>&1 || skip "xprop is missing"

# A failed check: noted, and the run goes on.
flaw() {
  shot "failed-$run"
  echo "$e2e_name: FAILED: $run: $*" | tee -a "$work/failures"
}
# A failed check after which the run cannot go on: the program is ended.
fail() {
  flaw "$@"
  if [ -n "${log:-}" ] && [ -f "$log" ]; then echo "--- the program's output"; tail -40 "$log"; fi
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  exit 1
}
run=start
wm_start
library="$PWD/tests/data/FixtureLibrary/fixture.txt"
title="Pirova by TPW Lighting Systems"

# Windows whose title is exactly $1, case included (xdotool's search ignores
# case, and the question "Open File" stands beside the dialog "Open file").
titled() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null || true)" = "$1" ] && echo "$id"
  done
  return 0
}
# Waits up to 120 s for a window titled $1 and prints its id; empty when none
# came or the program ended.
await() {
  local ids
  for _ in $(seq 600); do
    ids="$(titled "$1")"
    if [ -n "$ids" ]; then echo "${ids%%$'\n'*}"; return; fi
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
}
# Waits up to 120 s until no window is titled $1.
gone() {
  for _ in $(seq 600); do
    [ -z "$(titled "$1")" ] && return 0
    sleep 0.2
  done
  return 1
}
# The pointer into the middle of the visible part of window $1, and waits
# until twm (focus follows the pointer) has given it the keyboard.
point_at() {
  local x y info w h
  read -r x y < <(origin "$1")
  info="$(xwininfo -id "$1")"
  w="${info#*Width: }"; w="${w%%$'\n'*}"
  h="${info#*Height: }"; h="${h%%$'\n'*}"
  x=$(( (x < 0 ? 0 : x) + w / 2 )); y=$(( (y < 0 ? 0 : y) + h / 2 ))
  [ "$x" -lt 1190 ] || x=1190
  [ "$y" -lt 690 ] || y=690
  xdotool mousemove "$x" "$y"
  for _ in $(seq 150); do
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ] && return 0
    xdotool mousemove $((x + 1)) "$y" mousemove "$x" "$y"
    sleep 0.2
  done
  fail "window \"$(xdotool getwindowname "$1" 2>/dev/null || true)\" never took the keyboard"
}
# The pointer over the main window's left pane, away from the start-up
# question in the middle of the screen, so the menus' shortcuts go there.
point_main() {
  xdotool mousemove $((main_x + 200)) $((main_y + 480))
  for _ in $(seq 150); do
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$main" ] && return 0
    xdotool mousemove $((main_x + 201)) $((main_y + 480)) mousemove $((main_x + 200)) $((main_y + 480))
    sleep 0.2
  done
  fail "the main window never took the keyboard"
}
# Types $1 into the file dialog $2 in place of the proposed name.
type_name() {
  point_at "$2"
  xdotool key ctrl+a
  xdotool type --delay 40 "$1"
}
# Answers the message box titled $1 with key $2 and waits until it is gone.
answer() {
  local box
  box="$(await "$1")"
  [ -n "$box" ] || fail "no \"$1\" window came to answer"
  point_at "$box"
  xdotool key "$2"
  gone "$1" || fail "\"$1\" did not take $2"
}
# `keep FILE` copies a file aside; `kept FILE` is true while it is byte
# for byte as it was then (a replaced show may have become a zip).
keep() { cp "$1" "$work/kept-${1##*/}"; }
kept() { cmp -s "$1" "$work/kept-${1##*/}"; }
# A step's line of success is printed only when no check of it failed since
# `step` was called.
step() { step_failures="$(grep -c . "$work/failures" 2>/dev/null || true)"; }
passed() {
  [ "$(grep -c . "$work/failures" 2>/dev/null || true)" = "$step_failures" ] && echo "$e2e_name: $run: $*"
  return 0
}
# The ID and Name of the universes that a show file holds, one a line.
universes() {
  grep -o '<Generic ID="[0-9]*" Name="[^"]*" Universe_Type' "$1" 2>/dev/null | sed 's/ Universe_Type$//' || true
}
# Writes a show holding one Art-Net universe of ID 1 named $2 to $1.
write_show() {
  cat >"$1" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Tembra version="4.0"><Universes><Universe><Generic Name="$2" ID="1" Universe_Type="1"/></Universe></Universes></Tembra>
EOF
}
# Starts the program in folder $1 (where its file dialogs open) with
# "LastShow" naming $2 and no show named (or the show $3 named on its command
# line), and waits for its window, moved to the top left corner so the panes
# stand where the clicks expect them.
start_program() {
  local shown="$title"
  [ -z "${3:-}" ] || shown="$title - $(basename "$3" .tmb)"
  home="$work/$run"
  mkdir -p "$home/run" "$home/data"
  chmod 700 "$home/run"
  printf 'FixtureLibraryLocation=%s\nLastShow=%s\n' "$library" "$2" >"$home/.Tembrav4"
  log="$home/program.log"
  # SIGHUP at its default, whatever the test run was started with.
  (cd "$1" && HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/data" \
    exec env --default-signal=HUP "$app" ${3:+"$3"}) >"$log" 2>&1 &
  pid=$!
  main="$(await "$shown")"
  [ -n "$main" ] || fail "the program's window \"$shown\" never came"
  for _ in $(seq 300); do managed "$main" && break; sleep 0.2; done
  managed "$main" || fail "twm never took the program's window in"
  xdotool windowmove "$main" 0 0
  for _ in $(seq 50); do
    read -r main_x main_y < <(origin "$main")
    [ "$main_x" -eq 0 ] && break
    sleep 0.2
  done
}
# Waits for the program to end with status 0 and no sanitizer report.
end_cleanly() {
  local status=0
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
  if grep -c -E 'Sanitizer|runtime error' "$log" >/dev/null; then fail "a sanitizer report"; fi
}
# Edit > Add Universe (Ctrl+U) over the main window, the wizard finished
# with its defaults (Return on each of its three pages: name, type, ID).
add_universe() {
  local wizard
  point_main
  xdotool key ctrl+u
  wizard="$(await "Add Universe")"
  [ -n "$wizard" ] || fail "Ctrl+U brought no \"Add Universe\" wizard"
  shot "$run-wizard"
  point_at "$wizard"
  xdotool key Return Return Return
  gone "Add Universe" || fail "the wizard did not finish on Return"
}
# Ctrl+S over the main window; waits until file $1 has been written anew
# (the save renames a new file over it) and gives up after 120 s.
save_over() {
  local before
  before="$(stat -c %i "$1")"
  point_main
  xdotool key ctrl+s
  for _ in $(seq 600); do
    [ "$(stat -c %i "$1")" != "$before" ] && return 0
    [ -z "$(titled "Save file")" ] || fail "Ctrl+S asked for a file although the show has one"
    sleep 0.2
  done
  fail "Ctrl+S did not save $1"
}
# Opens the File menu with a click (the plan keeps alt+f) and walks it with
# the keys $@ (Up from the top reaches Exit, then the submenus above it).
file_menu() {
  local menus
  menus="$(xdotool search --onlyvisible --name '^tembra$' 2>/dev/null | grep -c . || true)"
  xdotool mousemove $((main_x + 19)) $((main_y + 12)) click 1
  for _ in $(seq 150); do
    [ "$(xdotool search --onlyvisible --name '^tembra$' 2>/dev/null | grep -c . || true)" -gt "$menus" ] && break
    sleep 0.2
  done
  [ "$(xdotool search --onlyvisible --name '^tembra$' 2>/dev/null | grep -c . || true)" -gt "$menus" ] ||
    fail "a click on File opened no menu"
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.3
  done
}
# Types name $2 into the save dialog titled $1 and presses Return; a
# "Warning" must then ask about replacing file $3, and No must leave it as
# it was. $4 names the command in messages.
refused_replace() {
  local dialog before box
  keep "$3"
  step
  dialog="$(await "$1")"
  [ -n "$dialog" ] || fail "$4 showed no dialog \"$1\""
  type_name "$2" "$dialog"
  shot "$run-$4-typed"
  xdotool key Return
  # Either the question comes or (without one) the file is written.
  box=""
  for _ in $(seq 600); do
    box="$(titled Warning)"
    [ -n "$box" ] && break
    kept "$3" || break
    sleep 0.2
  done
  if [ -z "$box" ]; then
    flaw "$4 with \"$2\" typed replaced $3 without asking"
    gone "$1" || fail "the dialog \"$1\" stayed"
    return 0
  fi
  shot "$run-$4-warning"
  answer Warning alt+n
  gone "$1" || fail "the dialog \"$1\" stayed after No"
  kept "$3" || flaw "$4: No to \"Warning\" still wrote $3"
  passed "$4 with \"$2\" typed asked before replacing ${3##*/}; No kept it"
}

# ---------------------------------------------------------------- run "yes"
# The countdown answers Yes while the show holds a universe of the user's.
run_yes() {
  run=yes
  local shows="$work/yes-shows" offered question dialog saved
  mkdir -p "$shows"
  offered="$shows/offered.tmb"
  write_show "$offered" Offered
  keep "$offered"
  start_program "$shows" "$offered"
  # While the question counts (it comes with the first tick; the wizard,
  # a modal window, pauses it).
  add_universe
  question="$(await "$offered")"
  [ -n "$question" ] || fail "no start-up question counts after the wizard (or it answered before: machine too slow for this check)"
  shot yes-question-counting
  # Exit > Yes: the show has no file of its own, so a file is asked for.
  step
  point_main
  [ -n "$(titled "$offered")" ] || fail "the countdown ended before Exit (machine too slow for this check)"
  xdotool key ctrl+q
  answer Exit alt+y
  dialog=""
  for _ in $(seq 600); do
    dialog="$(titled "Save file as")"
    [ -n "$dialog" ] && break
    kill -0 "$pid" 2>/dev/null || break
    kept "$offered" || break
    sleep 0.2
  done
  if [ -z "$dialog" ]; then
    kept "$offered" || flaw "Exit > Yes wrote the new universe over the offered show"
    fail "Exit > Yes asked for no file while the question counted"
  fi
  shot yes-exit-asks-file
  point_at "$dialog"
  xdotool key Escape
  gone "Save file as" || fail "the file dialog of Exit did not take Escape"
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "Escape in the file dialog of Exit ended the program"
  [ -z "$(titled Exit)" ] || fail "\"Save Changes?\" was asked again after Escape"
  kept "$offered" || flaw "Exit > Yes > Escape wrote the offered show"
  passed "Exit > Yes asked for a file while the question counted; Escape kept the program"
  # The countdown goes on and answers Yes: the show holds a universe, so
  # "Save Changes?" ("Open File"); Cancel keeps the user's show.
  step
  question="$(await "Open File")"
  if [ -z "$question" ]; then
    kill -0 "$pid" 2>/dev/null || fail "the program ended while the question counted"
    fail "the countdown's Yes asked no \"Save Changes?\""
  fi
  shot yes-countdown-asks
  answer "Open File" Escape
  [ -z "$(titled "$offered")" ] || fail "the start-up question still stands after Cancel"
  passed "the countdown's Yes asked \"Save Changes?\" (\"Open File\"); Cancel kept the new universe"
  # Ctrl+S asks for a file: the offered show is not the open show's.
  step
  point_main
  xdotool key ctrl+s
  dialog=""
  for _ in $(seq 600); do
    dialog="$(titled "Save file")"
    [ -n "$dialog" ] && break
    kept "$offered" || break
    sleep 0.2
  done
  [ -n "$dialog" ] || fail "Ctrl+S asked for no file and wrote over the offered show"
  type_name saved.tmb "$dialog"
  shot yes-save-typed
  xdotool key Return
  saved="$shows/saved.tmb"
  for _ in $(seq 600); do [ -s "$saved" ] && break; sleep 0.2; done
  [ -s "$saved" ] || fail "the name typed into \"Save file\" was not saved"
  [ "$(universes "$saved")" = '<Generic ID="0" Name="Universe"' ] ||
    flaw "the saved show holds other universes than the new one: $(universes "$saved" | tr '\n' ' ')"
  kept "$offered" || flaw "the offered show changed"
  passed "Ctrl+S asked for a file; the new universe went there, the offered show stayed as it was"
  point_main
  xdotool key ctrl+q
  answer Exit alt+n
  end_cleanly
  grep -c -x -F "LastShow=$saved" "$home/.Tembrav4" >/dev/null || flaw "\"LastShow\" does not name the saved show"
}

# ---------------------------------------------------------------- run "opened"
# File > Open answers the question; then the property grid and the saves
# that would replace a file.
run_opened() {
  run=opened
  local shows="$work/opened/my.shows" offered other dialog start_open name_cell zip
  mkdir -p "$shows"
  offered="$shows/offered.tmb"
  other="$shows/other.tmb"
  write_show "$offered" Offered
  write_show "$other" Other
  write_show "$shows/docked.tmb" Docked
  write_show "$shows/docked.v1.tmb" Docked1
  write_show "$shows/nodes.tmb" Nodes
  keep "$offered"
  start_program "$shows" "$offered"
  # File > Open while the question counts: the show is empty, so the file
  # dialog comes at once. Its location field takes the name.
  step
  point_main
  xdotool key ctrl+o
  dialog="$(await "Open file")"
  [ -n "$dialog" ] || fail "Ctrl+O showed no \"Open file\" dialog"
  [ -n "$(await "$offered")" ] || fail "no start-up question counts under the file dialog (or it answered before: machine too slow for this check)"
  point_at "$dialog"
  xdotool key ctrl+l
  sleep 0.5
  xdotool type --delay 40 other.tmb
  shot opened-open-typed
  xdotool key Return
  [ -n "$(await "$title - other")" ] || fail "File > Open did not open other.tmb"
  start_open=$SECONDS
  gone "Loading Show 'other.tmb'" || fail "the loading window stayed"
  [ -z "$(titled "$offered")" ] || flaw "the start-up question still counts after File > Open"
  add_universe
  # Past the time the countdown would have taken (it stands while a modal
  # window is up): nothing may ask or open.
  gone "$offered" || fail "the start-up question never went"
  [ $((SECONDS - start_open)) -ge 9 ] || sleep $((9 - (SECONDS - start_open)))
  for _ in $(seq 600); do
    [ -z "$(xdotool search --onlyvisible --name '^Loading Show' 2>/dev/null || true)" ] && break
    sleep 0.2
  done
  [ -z "$(titled "Open File")" ] || fail "the start-up question asked \"Save Changes?\" after File > Open had answered it"
  shot opened-after-countdown

  # A name typed into the Properties pane's Name row and not entered. The
  # Plan View tab, then the opened universe in the middle of the plan.
  xdotool mousemove $((main_x + 53)) $((main_y + 61)) click 1
  sleep 1
  # The Properties pane fills its rows on its own timer after a selection:
  # time for it before the click on a row.
  xdotool mousemove $((main_x + 440)) $((main_y + 323)) click 1
  sleep 2
  # The value cell of the Name row, right of its label.
  name_cell=($((main_x + 1100)) $((main_y + 430)))
  rename() {
    xdotool mousemove "${name_cell[@]}" click 1
    sleep 2
    xdotool key End
    for _ in $(seq 12); do xdotool key BackSpace; done
    xdotool type --delay 40 "$1"
  }
  rename Typed
  shot opened-name-typed
  save_over "$other"
  [ -z "$(titled "Open File")" ] || fail "a \"Save Changes?\" came from the start-up question"
  kept "$offered" || flaw "the offered show changed"
  [ "$(universes "$other" | grep -c 'Name="Universe"' || true)" -eq 1 ] ||
    flaw "the universe added after File > Open is not in the saved show (reopened?): $(universes "$other" | tr '\n' ' ')"
  passed "File > Open answered the question: nothing asked or reopened, the added universe was saved"
  step
  [ "$(universes "$other" | grep -c '<Generic ID="1" Name="Typed"' || true)" -eq 1 ] ||
    flaw "Ctrl+S did not save the name typed into the property grid: $(universes "$other" | tr '\n' ' ')"
  # Typed again, then a click on the plan's empty space deselects.
  rename Deselected
  xdotool mousemove $((main_x + 700)) $((main_y + 230)) click 1
  sleep 1
  shot opened-deselected
  save_over "$other"
  [ "$(universes "$other" | grep -c '<Generic ID="1" Name="Deselected"' || true)" -eq 1 ] ||
    flaw "the name typed before a click on the plan was lost: $(universes "$other" | tr '\n' ' ')"
  passed "a name typed into the property grid was saved by Ctrl+S and applied by a click on the plan"

  # Save As: ".tmb" appended to a name that has a dot of its own, and to a
  # name in a folder whose name holds a dot (this folder, where the dialog
  # opens).
  point_main
  xdotool key ctrl+shift+s
  refused_replace "Save file as" docked.v1 "$shows/docked.v1.tmb" save-as
  point_main
  xdotool key ctrl+shift+s
  refused_replace "Save file as" docked "$shows/docked.tmb" save-as-folder-dot
  # File > Partial Files > Partially Save (no shortcut).
  file_menu Up Up Right Return
  refused_replace "Save file as" nodes "$shows/nodes.tmb" partially-save
  # File > Export > Publish tmb and Fixture Library to zip file, onto an
  # existing show: the file dialog's own question (a window of the program
  # without a title, standing for the dialog) must come; Cancel keeps it.
  keep "$shows/docked.tmb"
  step
  file_menu Up Up Up Right Down Return
  dialog="$(await "Select name and location to save the published files")"
  [ -n "$dialog" ] || fail "Publish showed no file dialog"
  type_name docked.tmb "$dialog"
  xdotool key Return
  zip=""
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --class '^Tembra$' 2>/dev/null || true); do
      [[ "$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null || true)" == *"# $(printf '0x%x' "$dialog")" ]] && zip="$id"
    done
    [ -n "$zip" ] && break
    kept "$shows/docked.tmb" || break
    [ -n "$(titled "Select name and location to save the published files")" ] || break
    sleep 0.2
  done
  if [ -n "$zip" ]; then
    shot opened-publish-question
    point_at "$zip"
    xdotool key Escape
    for _ in $(seq 150); do xwininfo -id "$zip" 2>/dev/null | grep -c 'IsViewable' >/dev/null || break; sleep 0.2; done
    [ -n "$(titled "Select name and location to save the published files")" ] ||
      fail "Cancel in the replace question closed the Publish dialog"
    point_at "$dialog"
    xdotool key Escape
    gone "Select name and location to save the published files" || fail "the Publish dialog did not take Escape"
    kept "$shows/docked.tmb" || flaw "Publish replaced docked.tmb after Cancel"
    passed "Publish onto an existing file asked before replacing it; Cancel kept it"
  else
    flaw "Publish with \"docked.tmb\" typed asked nothing before replacing it"
    gone "Select name and location to save the published files" || fail "the Publish dialog stayed"
  fi
  point_main
  xdotool key ctrl+q
  answer Exit alt+n
  end_cleanly
}

# ---------------------------------------------------------------- run "quit"
# Quitting while the question counts ends the program within seconds, with
# the offered show kept as the last show: Ctrl+Q on an empty show, File >
# Exit after a universe was added ("Save Changes?" answered No), and the
# session's SIGTERM. A copy started afterwards with another show opens it in
# a window of its own (a copy left running unseen would take it over).
run_quit() {
  run=quit
  local shows="$work/quit-shows" offered other how waited
  mkdir -p "$shows"
  offered="$shows/offered.tmb"
  other="$shows/other.tmb"
  write_show "$offered" Offered
  write_show "$other" Other
  for how in ctrl-q file-exit sigterm; do
    step
    start_program "$shows" "$offered"
    [ -n "$(await "$offered")" ] || fail "$how: no start-up question came"
    [ "$how" != file-exit ] || add_universe
    [ -n "$(titled "$offered")" ] || fail "$how: the countdown ended before the quit (machine too slow for this check)"
    shot "quit-$how-counting"
    case "$how" in
      ctrl-q) point_main; xdotool key ctrl+q ;;
      file-exit) file_menu Up Return; answer Exit alt+n ;;
      sigterm) kill -TERM "$pid" ;;
    esac
    # Within seconds: a sanitized program on a loaded machine takes a few;
    # one that stays (the question its last window) never ends.
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do
      sleep 0.2
      waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
      shot "quit-$how-still-running"
      fail "$how: the program still runs a minute after the quit ($(xwininfo -root -tree | grep -c '"tembra"' || true) window(s) of it left)"
    fi
    end_cleanly
    grep -c -x -F "LastShow=$offered" "$home/.Tembrav4" >/dev/null || flaw "$how: \"LastShow\" does not name the offered show"
    passed "$how while the question counted ended the program in $((waited / 5)) s; \"LastShow\" names the offered show"
  done
  step
  start_program "$shows" "$offered" "$other"
  [ -z "$(titled "$offered")" ] || flaw "a show named at start was offered the last show too"
  shot quit-other-opened
  point_main
  xdotool key ctrl+q
  answer Exit alt+n
  end_cleanly
  passed "a copy started afterwards with another show opened it in its own window"
}

# Each run in a subshell of its own: a run that cannot go on ends there and
# the next still runs. A run that ends for another reason is a failure too.
for each in run_yes run_opened run_quit; do
  failed="$(grep -c . "$work/failures" 2>/dev/null || true)"
  set +e
  (
    set -e
    trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT
    "$each"
  )
  status=$?
  set -e
  if [ "$status" -ne 0 ] && [ "$(grep -c . "$work/failures" 2>/dev/null || true)" = "$failed" ]; then
    echo "$e2e_name: FAILED: $each ended with status $status" | tee -a "$work/failures"
  fi
done
if [ -s "$work/failures" ]; then
  echo "$e2e_name: $(grep -c . "$work/failures") check(s) failed:"
  cat "$work/failures"
  exit 1
fi
echo "$e2e_name: the start-up question, the replace questions, a typed value and quitting hold under a window manager"
