#!/usr/bin/env bash
# The show tools' files in other programs' hands: Info-ZIP's unzip and
# zipinfo accept a published zip and list its names (zipdetails shows the
# UTF-8 flag of each), Python's csv module reads the CSV report back field
# for field, and a zip made by Info-ZIP's zip (folder entries included)
# opens in a whole main frame with its two libraries set.
# Runs inside the test's private namespace (test.sh provides one).
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
fail() { echo "show-tools-e2e: FAILED ($1)"; exit 1; }
e2e_name=show-tools-e2e
source tests/e2e-skip.sh

bin="$dir/tests/test_common_ShowTools"
[ -x "$bin" ] || { echo "show-tools-e2e: $bin is not built"; exit 1; }
for tool in zip unzip zipinfo zipdetails python3; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
done
command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

TEMBRA_SHOW_TOOLS_OUT="$work/out" xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$bin" --gtest_filter='ShowToolsOutside.*' >"$work/write.log" 2>&1 ||
  { tail -30 "$work/write.log"; fail "the writing test"; }
zipfile="$work/out/Gala Théâtre.zip"
[ -f "$zipfile" ] || fail "no zip was written"

# Info-ZIP reads every entry back with a good CRC.
unzip -t "$zipfile" >"$work/unzip.log" 2>&1 || { cat "$work/unzip.log"; fail "unzip -t"; }
grep -q "No errors detected" "$work/unzip.log" || { cat "$work/unzip.log"; fail "unzip -t found errors"; }
# The names, in order: the show, then the library flat (subfolder files first).
# In a UTF-8 locale, so the flagged names are shown as they are.
names="$(LC_ALL=C.UTF-8 zipinfo -1 "$zipfile")"
expected=$'Gala Théâtre.tmb\nFixture Library/Ünïcode.txt\nFixture Library/fixture.txt'
[ "$names" = "$expected" ] || { printf 'got:\n%s\n' "$names"; fail "zipinfo names"; }
# Every entry, local header and central directory, says its name is UTF-8.
flags="$(zipdetails "$zipfile" | grep -c "\[Bit 11\] *1 'Language Encoding'")"
[ "$flags" = "6" ] || { zipdetails "$zipfile" | grep -i "bit"; fail "UTF-8 flag on $flags of 6 headers"; }

# Python's csv module sees the fields the header names.
python3 - "$work/out/report.csv" "$work/out/expected.json" <<'EOF' || fail "csv read back"
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    raw = f.read()
assert not raw.startswith('\ufeff'), 'byte-order mark'
rows = list(csv.reader(raw.splitlines(keepends=True)))
with open(sys.argv[2], encoding='utf-8') as f:
    expected = json.load(f)
if rows != expected:
    for i, (a, b) in enumerate(zip(rows, expected)):
        if a != b:
            print('row', i, 'got', a, 'expected', b)
    print(len(rows), 'rows, expected', len(expected))
    sys.exit(1)
EOF

# A zip made by Info-ZIP from a folder, opened from a fresh folder.
src="$work/src"
mkdir -p "$src/Fixture Library" "$src/Custom Fixture Library" "$work/fresh"
cp "$work/out/Gala Théâtre.tmb" "$src/Show.tmb"
printf 'manufacturer = Manufacturer\nfixture = Type\nparameter = Intensity\n' >"$src/Fixture Library/fixture.txt"
printf 'manufacturer = Own\nfixture = Thing\nparameter = Dimmer\n' >"$src/Custom Fixture Library/fixture.txt"
(cd "$src" && zip -q -r "$work/fresh/Show.zip" .) || fail "zip"
entries="$(zipinfo -1 "$work/fresh/Show.zip")" || fail "zipinfo"
grep -qx 'Fixture Library/' <<<"$entries" || { echo "$entries"; fail "Info-ZIP wrote no folder entries"; }
TEMBRA_SHOW_TOOLS_ZIP="$work/fresh/Show.zip" xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  "$bin" --gtest_filter='ShowToolsFrameTest.AZipMadeByAnotherProgramOpensWithItsLibraries' >"$work/open.log" 2>&1 ||
  { grep -v '^\s*#' "$work/open.log" | tail -40; fail "opening the Info-ZIP zip"; }
grep -q '\[  PASSED  \] 1 test' "$work/open.log" || { tail -20 "$work/open.log"; fail "the open test did not run"; }
[ -f "$work/fresh/Show/Show.tmb" ] || fail "the show was not unpacked beside the zip"
echo "show-tools-e2e: OK"
