#!/usr/bin/env bash
# Real input for the CSV patch import: Python's csv module writes a patch of
# 10,000 fixtures as spreadsheets export it (CR LF line ends, names with
# commas, quotes and accents quoted), a whole main frame (the test
# CsvImportRealInput.* of test_common_ImportFile) imports it through the
# wizard and saves the show, and the saved show must hold every fixture with
# its ID, name and patch.
# Runs inside the test's private namespace (test.sh provides one).
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=csv-import-e2e
bin="$dir/tests/test_common_ImportFile"
source tests/import-e2e.sh

python3 - "$work" <<'PY' || fail "writing the patch"
import csv, json, os, sys
from import_e2e import patch_rows, write_library
work = sys.argv[1]
write_library(work)
rows, expected = [], []
count = int(os.environ.get("TEMBRA_CSV_E2E_ROWS", "10000"))
for i, maker, fixture, mode, written, universe, address in patch_rows(count):
    name = ['Spot, "front" %d' % i, "Fa\u00e7ade %d" % i, "Beam %d" % i][i % 3]
    rows.append(["FX-%05d" % (i + 1), maker, written, mode, "%d.%d" % (universe, address), name, "Truss %d" % (i % 7), "row %d" % i])
    expected.append({"id": i + 1, "name": name, "universe": universe, "address": address, "type": fixture})
with open(os.path.join(work, "patch.csv"), "w", newline="", encoding="utf-8") as f:
    writer = csv.writer(f)  # the spreadsheet dialect: CR LF, quotes where needed
    writer.writerow(["Fixture ID", "Manufacturer", "Model", "Mode", "DMX", "Name", "Position", "Notes"])
    writer.writerows(rows)
with open(os.path.join(work, "expected.json"), "w") as f:
    json.dump(expected, f)
PY

TEMBRA_CSV_E2E_DIR="$work" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$bin" \
  --gtest_filter='CsvImportRealInput.*' >"$work/test.log" 2>&1 || { tail -40 "$work/test.log"; fail "the import"; }
grep -q "SKIPPED" "$work/test.log" && { cat "$work/test.log"; fail "the driver skipped"; }
grep "csv import:" "$work/test.log" || fail "the driver reported nothing"

python3 - "$work" <<'PY' || fail "the saved show"
import json, os, sys
from import_e2e import saved_fixtures
work = sys.argv[1]
expected = json.load(open(os.path.join(work, "expected.json")))
universes, fixtures = saved_fixtures(os.path.join(work, "show.tmb"))
problems = []
if len(fixtures) != len(expected):
    problems.append("%d fixtures saved, %d expected" % (len(fixtures), len(expected)))
by_id = {}
for generic, last in fixtures:
    by_id.setdefault(int(generic.get("ID")), []).append((generic, last))
for e in expected:
    found = by_id.get(e["id"], [])
    if len(found) != 1:
        problems.append("ID %d saved %d times" % (e["id"], len(found)))
        continue
    generic, last = found[0]
    if generic.get("Name") != e["name"]:
        problems.append("ID %d: name %r, expected %r" % (e["id"], generic.get("Name"), e["name"]))
    if generic.get("Type") != e["type"]:
        problems.append("ID %d: type %r, expected %r" % (e["id"], generic.get("Type"), e["type"]))
    got = None
    if last is not None and last.get("Patch_Mode") == "0":
        got = (int(last.get("Universe_Type", "-1")), int(last.get("Universe", "-1")), int(last.get("Address", "-1")))
    want = (0, e["universe"], e["address"])
    if got != want:
        problems.append("ID %d: patch %r, expected %r" % (e["id"], got, want))
    elif universes.get(want[:2]) != "Universe %d" % e["universe"]:
        problems.append("ID %d: universe %r not in the show" % (e["id"], want[:2]))
for p in problems[:20]:
    print(p)
if problems:
    print("%d problems" % len(problems))
    sys.exit(1)
print("csv-import-e2e: %d fixtures saved with their IDs, names and patches" % len(expected))
PY
