// The files the show tools hand to other programs, made for
// tests/show-tools-e2e.sh (which checks them with Info-ZIP and Python): a
// published zip with names outside ASCII and a CSV report with fields that
// need quoting, beside the fields a reader must find in it.
#include "Library/Object/Pool.h"
#include "common/ShowFile/CsvReport.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/PublishedZip.h"
#include "common/ShowFile/ShowFile.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/PatchParts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Clears its pool on destruction, so the objects added below go with it even when an ASSERT leaves
// the test early.
struct OwningPool
{
    pqPool pool;
    ~OwningPool() { pool.Clear(false, true); }
};

// A JSON string of UTF-8 text.
std::string Json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
            out += std::string("\\") + (char)c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += (char)c;
    }
    return out + "\"";
}
}  // namespace

TEST(ShowToolsOutside, PublishedZipAndCsvReportForOtherPrograms)
{
    const char* out = std::getenv("TEMBRA_SHOW_TOOLS_OUT");
    // Without the output directory the test skips, so an ordinary test run writes no files.
    if (!out || !*out)
        GTEST_SKIP() << "run by tests/show-tools-e2e.sh";
    const wxString dir = wxString::FromUTF8(out);

    OwningPool show;
    auto* stage = new tbUniverse();
    stage->m_UniverseType.SetValue(tbUNIVERSE_ARTNET);
    // 300 is 0x12C, the "12C" expected in the universe row of the report.
    stage->m_Id.SetValue(300);
    stage->ApplyIdRange();
    // Comma, quotes and non-ASCII letters force CSV quoting and doubled quotes; the network item's
    // embedded newline does the same.
    stage->m_Name.SetValue(wxString::FromUTF8("Bühne, \"links\""));
    show.pool.Add(stage, false);
    auto* item = new tbNetworkItem();
    item->m_Name.SetValue(wxT("Desk\nFOH"));
    item->m_IpAddress.SetValue(wxT("10.0.0.9"));
    show.pool.Add(item, false);
    auto* spot = new tbFixture();
    spot->m_Id.SetValue(1);
    spot->m_Name.SetValue(wxT("Spot, 1"));
    // Two patch parts give two fixture rows: the second, with no universe, is expected as a row
    // with empty ID and Name and "-" as its address.
    tbtest::SetPatchParts(spot, {{stage, 1, 2}, {nullptr, -1, 3}});
    show.pool.Add(spot, false);

    const wxString showPath = dir + wxString::FromUTF8("/Gala Théâtre.tmb");
    tbShowContext context;
    context.m_Pool = &show.pool;
    wxString error;
    ASSERT_TRUE(tbShowFileWriter::Save(showPath, context, false, error)) << error.utf8_string();
    // A library folder with a nested non-ASCII file name and a dot file; which of them end up in
    // the zip is left to the script to check.
    wxFileName::Mkdir(dir + wxT("/lib/sub"), 0755, wxPATH_MKDIR_FULL);
    tbtest::WriteFile(dir + wxT("/lib/fixture.txt"), "manufacturer = Manufacturer\nfixture = Type\nparameter = Intensity\n");
    tbtest::WriteFile(dir + wxString::FromUTF8("/lib/sub/Ünïcode.txt"), "u");
    tbtest::WriteFile(dir + wxT("/lib/.hidden"), "h");
    ASSERT_TRUE(tbPublishedZip::Write(dir + wxString::FromUTF8("/Gala Théâtre.zip"), {showPath, dir + wxT("/lib"), wxString()}, error))
        << error.utf8_string();

    // The report is written as bytes; the rows below are what a CSV parser must read back from it.
    tbtest::WriteFile(dir + wxT("/report.csv"), tbCsvReport::Build(show.pool, showPath, {}));
    // What a CSV reader must see, row by row and field by field.
    const std::vector<std::vector<std::string>> rows = {
        {"File: Gala Théâtre.tmb"},
        {},
        {"UNIVERSES:"},
        {"Name", "Type", "ID"},
        {"Bühne, \"links\"", "Art-Net", "12C"},
        {},
        {"NETWORK ITEMS:"},
        {"Name", "Type", "IP Address", "ID"},
        {"Desk\nFOH", "Unknown", "10.0.0.9", ""},
        {},
        {"FIXTURES:"},
        {"ID", "Name", "Manufacturer", "Type", "Mode", "Location", "Patch Part", "Universe", "Address"},
        {"1", "Spot, 1", "Manufacturer", "Type", "", "", "Cell 1", "Bühne, \"links\"", "1"},
        {"", "", "", "", "", "", "Cell 2", "Upatched", "-"},
        {},
    };
    std::string json = "[";
    for (size_t r = 0; r < rows.size(); ++r)
    {
        // Each row becomes one JSON array on its own line, e.g. {"UNIVERSES:"} gives
        // ["UNIVERSES:"] and an empty row gives []; every row after the first is preceded by a
        // comma.
        json += r ? ",\n[" : "\n[";
        for (size_t f = 0; f < rows[r].size(); ++f)
            json += (f ? "," : "") + Json(rows[r][f]);
        json += "]";
    }
    json += "\n]\n";
    tbtest::WriteFile(dir + wxT("/expected.json"), json);
}
