// A show as a venue runs it (native nodes with their ports, universes of two
// kinds, fixtures of four library modes bound and patched, groups, drawing
// objects, a layout) saved, opened into a pool that the live lists follow,
// and saved again: the bytes are the same, and every patch of the opened show
// names the opened universe of its key.
#include "bench/ScaleShow.h"

#include "common/ShowFile/ShowFile.h"
#include "common/SingleTypeList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// The program's globals as the main frame makes them: the pool and the live
// lists that patches and ports look universes up in.
struct LivePool
{
    LivePool()
    {
        g_Pool = &pool;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), &pool);
        pool.AddReference(g_UniverseList);
        g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), &pool);
        pool.AddReference(g_NetworkItemList);
    }
    ~LivePool()
    {
        tbtest::PumpEvents();
        pool.Clear(true, true);
        pool.RemoveReference(g_UniverseList);
        pool.RemoveReference(g_NetworkItemList);
        delete g_UniverseList;
        delete g_NetworkItemList;
        g_UniverseList = nullptr;
        g_NetworkItemList = nullptr;
        g_Pool = nullptr;
    }
    pqPool pool;
};

// The library of the venue's modes while it lives; the program's own after.
struct VenueLibrary
{
    VenueLibrary()
    {
        m_Location = tbPreferences::ms_FixtureLibraryLocation;
        m_Custom = tbPreferences::ms_CustomFixtureLibraryLocation;
        m_Old = g_FixtureLibrary;
        g_FixtureLibrary = nullptr;
        m_Made = tbbench::MakeScaleLibrary(m_Dir.File(wxT("fixture.txt")));
    }
    ~VenueLibrary()
    {
        delete g_FixtureLibrary;
        g_FixtureLibrary = m_Old;
        tbPreferences::ms_FixtureLibraryLocation = m_Location;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_Custom;
    }
    tbtest::TempDir m_Dir;
    bool m_Made = false;
    wxString m_Location, m_Custom;
    tbFixtureLibrary* m_Old = nullptr;
};

tbShowContext ContextOf(pqPool& pool)
{
    tbShowContext c;
    c.m_Pool = &pool;
    c.m_LoadLayouts = [](wxXmlNode* section) { tbLayout::LoadLayouts(section, nullptr); };
    return c;
}
}  // namespace

TEST(ShowFile, AVenueShowOpensAndSavesAgainByteForByteWithItsPatchesOnItsUniverses)
{
    VenueLibrary library;
    ASSERT_TRUE(library.m_Made);
    tbtest::TempDir dir;
    const wxString first = dir.File(wxT("first.tmb"));
    const wxString second = dir.File(wxT("second.tmb"));
    wxString error;
    size_t objects = 0;
    tbbench::ScaleCounts counts;
    {
        LivePool source;
        counts = tbbench::FillScaleShow(source.pool, 600);
        ASSERT_EQ(counts.patched, counts.fixtures);
        ASSERT_GT(counts.nodes, 1);
        ASSERT_GT(counts.groups, 1);
        objects = source.pool.GetCount();
        tbShowContext c = ContextOf(source.pool);
        ASSERT_TRUE(tbShowFileWriter::Save(first, c, false, error)) << error;
    }

    LivePool opened;
    tbShowReadResult read = tbShowFileReader::Read(first);
    ASSERT_TRUE(read.Ok()) << read.m_Reason;
    tbShowContext c = ContextOf(opened.pool);
    tbShowFileReader::Load(read.m_Document->GetRoot(), c);
    ASSERT_EQ(opened.pool.GetCount(), objects);
    ASSERT_TRUE(tbShowFileWriter::Save(second, c, false, error)) << error;
    const std::string bytes = tbtest::ReadFile(first);
    EXPECT_EQ(bytes, tbtest::ReadFile(second));
    // Every part of the show is in the file (a stand-in for a section that
    // was silently empty would compare equal too).
    for (const char* text : {"<NetworkItem>", "<Universe ", "<Fixture ", "<Group>", "<DrawObject>", "<Layout>"})
        EXPECT_NE(bytes.find(text), std::string::npos) << text;

    // The opened fixtures are users of the opened universes their patches name.
    int bound = 0;
    for (pqObjectWithProperties* o : opened.pool.GetList())
    {
        auto* f = dynamic_cast<tbFixture*>(o);
        if (!f)
            continue;
        ASSERT_NE(f->GetLibraryFixture(), nullptr);
        tbUniverse* u = f->m_Patch.GetUniverse(0);
        ASSERT_NE(u, nullptr) << f->m_Name.GetValue();
        EXPECT_TRUE(opened.pool.Contains(u));
        EXPECT_TRUE(u->GetUsers()->Contains(f));
        ++bound;
    }
    EXPECT_EQ(bound, counts.fixtures);
}
