#!/usr/bin/env bash
# Real input for the XML patch import: one list of 10,000 fixtures, turned
# by xsltproc into two XML schemas (values in attributes; values as element
# text with universe and address in one attribute) and into a CSV file; a
# whole main frame (the test PatchImportRealInput.* of
# test_common_ImportFile) imports each through the wizard, teaching a new
# adjustment file in the import dialog, and saves the show. The three saved
# shows must hold the same fixtures with the same patches, those of the list.
# Runs inside the test's private namespace (test.sh provides one).
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-test}"
e2e_name=xml-import-e2e
bin="$dir/tests/test_common_ImportFile"
e2e_tools="xsltproc"
source tests/import-e2e.sh

python3 - "$work" <<'PY' || fail "writing the list"
import os, sys
from xml.sax.saxutils import quoteattr
from import_e2e import patch_rows, write_library
work = sys.argv[1]
write_library(work)
count = int(os.environ.get("TEMBRA_XML_E2E_ROWS", "10000"))
with open(os.path.join(work, "list.xml"), "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<list>\n')
    for i, maker, fixture, mode, written, universe, address in patch_rows(count):
        name = ["Spot & front (%d)" % i, "Fa\u00e7ade/%d" % i, "Beam %d" % i][i % 3]
        f.write("  <item id=%s maker=%s model=%s mode=%s universe=\"%d\" address=\"%d\" name=%s position=%s notes=%s/>\n" % (
            quoteattr("%d" % (i + 1)), quoteattr(maker), quoteattr(written), quoteattr(mode), universe, address,
            quoteattr(name), quoteattr("Truss %d" % (i % 7)), quoteattr("row %d" % i)))
    f.write("</list>\n")
PY

cat >"$work/attributes.xsl" <<'XSL'
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/list">
    <Patch version="3">
      <Lights>
        <xsl:for-each select="item">
          <Light ID="{@id}" Make="{@maker}" Model="{@model}" Mode="{@mode}" Uni="{@universe}" Addr="{@address}"
                 Label="{@name}" Pos="{@position}" Note="{@notes}"/>
        </xsl:for-each>
      </Lights>
    </Patch>
  </xsl:template>
</xsl:stylesheet>
XSL
cat >"$work/elements.xsl" <<'XSL'
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/list">
    <Show>
      <Fixtures>
        <xsl:for-each select="item">
          <Fixture dmx="{@universe}.{@address}">
            <Number><xsl:value-of select="@id"/></Number>
            <Maker><xsl:value-of select="@maker"/></Maker>
            <Type><xsl:value-of select="@model"/></Type>
            <Mode><xsl:value-of select="@mode"/></Mode>
            <Name><xsl:value-of select="@name"/></Name>
            <Position><xsl:value-of select="@position"/></Position>
            <Notes><xsl:value-of select="@notes"/></Notes>
          </Fixture>
        </xsl:for-each>
      </Fixtures>
    </Show>
  </xsl:template>
</xsl:stylesheet>
XSL
# Every field quoted (no name holds a quote).
cat >"$work/csv.xsl" <<'XSL'
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:template match="/list">
    <xsl:text>"Fixture ID","Manufacturer","Model","Mode","DMX","Name","Position","Notes"&#13;&#10;</xsl:text>
    <xsl:for-each select="item">
      <xsl:value-of select="concat('&quot;', @id, '&quot;,&quot;', @maker, '&quot;,&quot;', @model, '&quot;,&quot;', @mode,
        '&quot;,&quot;', @universe, '.', @address, '&quot;,&quot;', @name, '&quot;,&quot;', @position, '&quot;,&quot;', @notes,
        '&quot;&#13;&#10;')"/>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
XSL
xsltproc -o "$work/attributes.xml" "$work/attributes.xsl" "$work/list.xml" || fail "xsltproc, attributes"
xsltproc -o "$work/elements.xml" "$work/elements.xsl" "$work/list.xml" || fail "xsltproc, elements"
xsltproc -o "$work/patch.csv" "$work/csv.xsl" "$work/list.xml" || fail "xsltproc, csv"

for patch in attributes.xml elements.xml patch.csv; do
  TEMBRA_PATCH_E2E_DIR="$work" TEMBRA_PATCH_E2E_FILE="$patch" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$bin" \
    --gtest_filter='PatchImportRealInput.*' >"$work/$patch.log" 2>&1 || { tail -40 "$work/$patch.log"; fail "importing $patch"; }
  grep -q "SKIPPED" "$work/$patch.log" && { cat "$work/$patch.log"; fail "the driver skipped"; }
  grep "patch import:" "$work/$patch.log" || fail "the driver reported nothing for $patch"
done

python3 - "$work" <<'PY' || fail "the saved shows"
import os, sys
import xml.etree.ElementTree as ET
from import_e2e import saved_fixtures
work = sys.argv[1]
items = ET.parse(os.path.join(work, "list.xml")).getroot().findall("item")
def show(path):
    universes, saved = saved_fixtures(path)
    fixtures = {}
    for g, last in saved:
        where = None
        if last is not None and last.get("Patch_Mode") == "0":
            key = (int(last.get("Universe_Type", "-1")), int(last.get("Universe", "-1")))
            where = (universes.get(key), int(last.get("Address", "-1")))
        fid = int(g.get("ID"))
        if fid in fixtures:
            raise SystemExit("ID %d saved twice in %s" % (fid, path))
        fixtures[fid] = (g.get("Name"), g.get("Manufacturer"), g.get("Type"), g.get("Mode"), g.get("Location"), g.get("Info"), where)
    return fixtures
shows = {name: show(os.path.join(work, "show-%s.tmb" % name)) for name in ("attributes.xml", "elements.xml", "patch.csv")}
expected = {}
for it in items:
    model = "Spot 1" if it.get("model") == "Spot One" else it.get("model")
    expected[int(it.get("id"))] = (it.get("name"), it.get("maker"), model, it.get("mode"), it.get("position"), it.get("notes"),
                                   ("Universe %s" % it.get("universe"), int(it.get("address"))))
problems = []
for name, fixtures in shows.items():
    if len(fixtures) != len(expected):
        problems.append("%s: %d fixtures saved, %d expected" % (name, len(fixtures), len(expected)))
    for fid, want in expected.items():
        got = fixtures.get(fid)
        if got != want:
            problems.append("%s: ID %d is %r, expected %r" % (name, fid, got, want))
for p in problems[:20]:
    print(p)
if problems:
    print("%d problems" % len(problems))
    sys.exit(1)
print("xml-import-e2e: %d fixtures the same in the shows of both XML schemas and the CSV file" % len(expected))
PY
