// The CSV report of a small show, byte for byte.
#include "Library/Object/Pool.h"
#include "common/ShowFile/CsvReport.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/PatchParts.h"
#include "support/TwoOutputNode.h"

#include <gtest/gtest.h>

namespace
{
// Empties the pool when a test ends, whichever assertion stopped it, using the same arguments as
// the pools in the other show tests.
struct OwningPool
{
    pqPool pool;
    ~OwningPool() { pool.Clear(false, true); }
};

// Each universe is appended to the end of the pool, and the order of adding matters: universes
// with equal IDs keep the pool's order in the report.
tbUniverse* AddUniverse(pqPool& pool, int type, int id, const wxString& name)
{
    auto* u = new tbUniverse();
    u->m_UniverseType.SetValue(type);
    u->m_Id.SetValue((uint32_t)id);
    u->ApplyIdRange();
    u->m_Name.SetValue(name);
    pool.Add(u, false);
    return u;
}

// Every fixture gets manufacturer Acme and mode Std, so only ID, name, type and location tell the
// rows apart.
tbFixture* AddFixture(pqPool& pool, uint32_t id, const wxString& name, const wxString& type, const wxString& location)
{
    auto* f = new tbFixture();
    f->m_Id.SetValue(id);
    f->m_Name.SetValue(name);
    f->m_Manufacturer.SetValue(wxT("Acme"));
    f->m_Type.SetValue(type);
    f->m_Mode.SetValue(wxT("Std"));
    f->m_Location.SetValue(location);
    pool.Add(f, false);
    return f;
}
}  // namespace

TEST(CsvReport, SmallShowByteForByte)
{
    OwningPool show;
    pqPool& pool = show.pool;
    // Pool order differs from the report's order, which follows the IDs.
    tbUniverse* wall = AddUniverse(pool, tbUNIVERSE_SACN, 300, wxT("Wall"));
    // This Art-Net universe has the same ID as the sACN one and comes after it. It is written in
    // hexadecimal, so 300 becomes 12C, where sACN keeps 300. Its name holds a comma, so the field
    // is quoted.
    AddUniverse(pool, tbUNIVERSE_ARTNET, 300, wxT("Floor, left"));
    AddUniverse(pool, tbUNIVERSE_ORBALIS, 7, wxT("Orb"));
    // Stage has ID 5 and is added last, yet it heads the list; Art-Net writes it with two digits,
    // 05.
    tbUniverse* stage = AddUniverse(pool, tbUNIVERSE_ARTNET, 5, wxT("Stage"));

    // The desk is added before the node but is listed after it; its row shows the type Unknown and
    // leaves the ID column empty.
    auto* desk = new tbNetworkItem();
    desk->m_Name.SetValue(wxT("Desk"));
    desk->m_IpAddress.SetValue(wxT("10.0.0.9"));
    desk->m_Id.SetValue(3);
    pool.Add(desk, false);
    // The node's ID 0 is written as "-", and each line its Describe returns follows its row after
    // a tab.
    auto* node = new tbtest::TwoOutputNode(3);
    node->m_Name.SetValue(wxT("Node & (1)"));
    node->m_ItemType.SetValue(wxT("RVT 4-Port"));
    node->m_IpAddress.SetValue(wxT("10.0.0.5"));
    node->m_Id.SetValue(0);
    pool.Add(node, false);

    // Wash has ID 2 and is added before Spot, which has ID 1, yet Wash comes second. Its name has
    // a comma and quotes, so the field is quoted with the quotes doubled, and its empty location
    // leaves an empty column.
    tbFixture* wash = AddFixture(pool, 2, wxT("Wash, \"big\""), wxT("Wash"), wxString());
    // A fixture with a single patch part shows All in the part column.
    tbtest::SetPatchParts(wash, {{wall, 10, 1}});
    // Each further patch part gets a row of its own with the first six columns empty, and an
    // address of -1 is written as "-".
    tbFixture* spot = AddFixture(pool, 1, wxT("Spot 1"), wxT("Spot"), wxT("Stage left"));
    // Patched, unpatched, and on a universe without an address.
    tbtest::SetPatchParts(spot, {{stage, 1, 2}, {nullptr, -1, 3}, {stage, -1, 4}});

    // The expected text takes the node's lines from its own Describe, so it follows whatever the
    // node reports.
    wxString description;
    for (const wxString& line : node->Describe())
    {
        ASSERT_EQ(line.find_first_of(wxT(",\"\n")), wxString::npos) << "the node's lines are taken as they stand here";
        description << wxT("\t") << line << wxT("\n");
    }
    ASSERT_FALSE(description.empty());

    const wxString expected = wxT("File: Gala.tmb\n"
                                  "\n"
                                  "UNIVERSES:\n"
                                  "Name,Type,ID\n"
                                  "Stage,Art-Net,05\n"
                                  "Orb,Orbalis,7\n"
                                  // equal IDs keep the pool's order
                                  "Wall,sACN,300\n"
                                  "\"Floor, left\",Art-Net,12C\n"
                                  "\n"
                                  "NETWORK ITEMS:\n"
                                  "Name,Type,IP Address,ID\n"
                                  "Node & (1),RVT 4-Port,10.0.0.5,-\n") +
                              description +
                              wxT("Desk,Unknown,10.0.0.9,\n"
                                  "\n"
                                  "FIXTURES:\n"
                                  "ID,Name,Manufacturer,Type,Mode,Location,Patch Part,Universe,Address\n"
                                  "1,Spot 1,Acme,Spot,Std,Stage left,Cell 1,Stage,1\n"
                                  ",,,,,,Cell 2,Upatched,-\n"
                                  ",,,,,,Cell 3,Stage,-\n"
                                  "2,\"Wash, \"\"big\"\"\",Acme,Wash,Std,,All,Wall,10\n"
                                  "\n");
    // Only the file name of the path is reported, without its folders.
    EXPECT_EQ(tbCsvReport::Build(pool, wxT("/Shows/Gala.tmb"), {}), expected.utf8_string());

    // A show never saved, and no section chosen: the first two lines alone.
    tbCsvReport::Sections none;
    none.m_Universes = none.m_NetworkItems = none.m_Fixtures = false;
    // An empty path leaves the name before .tmb empty.
    EXPECT_EQ(tbCsvReport::Build(pool, wxString(), none), "File: .tmb\n\n");
    // A chosen section without objects keeps its title, columns and empty line.
    OwningPool empty;
    tbCsvReport::Sections fixtures = none;
    fixtures.m_Fixtures = true;
    // The name is kept in UTF-8 but its extension is replaced: Über.show is reported as Über.tmb.
    EXPECT_EQ(tbCsvReport::Build(empty.pool, wxT("/Shows/Über.show"), fixtures),
              "File: \xC3\x9C" "ber.tmb\n\nFIXTURES:\nID,Name,Manufacturer,Type,Mode,Location,Patch Part,Universe,Address\n\n");
}

TEST(CsvReport, QuotesOnlyFieldsThatWouldBreakTheColumns)
{
    // Only a comma, a double quote, a line feed or a carriage return makes a field quoted, with
    // inner quotes doubled. An empty field, a tab, an ampersand or an apostrophe leaves the field
    // as it is.
    const struct
    {
        const char* text;
        const char* field;
    } cases[] = {
        {"Spot", "Spot"},
        {"", ""},
        {"Node & (1) 'x'", "Node & (1) 'x'"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"\ttab", "\ttab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tbCsvReport::Field(wxString::FromUTF8(c.text)), wxString::FromUTF8(c.field)) << c.text;
}
