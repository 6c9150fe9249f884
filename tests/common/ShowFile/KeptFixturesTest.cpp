// A show opened with a library that lacks some of its fixtures keeps their
// elements and saves them again unchanged, so the show opened later with a
// library that knows them has them back, patch and all. An import keeps none.
#include "common/ShowFile/ShowFile.h"
#include "common/ShowFile/ShowImport.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <memory>

namespace
{
// Both texts describe manufacturer Acme: the full one has a Spot with two parameters and a Wash
// with three, both in mode Std. The Spot-only one leaves out the Wash, so any Wash element read
// under it finds no library fixture to bind to.
const char* const kFullLibrary = "manufacturer = Acme\n"
                                 "fixture = Spot, Std\n"
                                 "parameter = Intensity\n"
                                 "parameter = Pan\n"
                                 "fixture = Wash, Std\n"
                                 "parameter = Red\n"
                                 "parameter = Green\n"
                                 "parameter = Blue\n";
const char* const kSpotOnly = "manufacturer = Acme\n"
                              "fixture = Spot, Std\n"
                              "parameter = Intensity\n"
                              "parameter = Pan\n";

// The program's pool and universe list while it lives; the ones before it
// after.
struct LivePool
{
    // The old globals are captured before they are replaced. Nested instances, such as "again"
    // inside a block that already has "show", therefore restore in reverse order of construction.
    LivePool() : m_OldPool(g_Pool), m_OldList(g_UniverseList)
    {
        g_Pool = &pool;
        // The list is created in the pool and added as a reference of it, so the destructor must
        // remove that reference before deleting the list.
        g_UniverseList = m_List = new tbSingleTypeList(wxT("Universe"), &pool);
        pool.AddReference(m_List);
    }
    ~LivePool()
    {
        // Pending events run first, while this pool is still current. The globals are then pointed
        // back at this pool and list, because an instance made later may have left them elsewhere,
        // so the clear runs against this show's own objects.
        tbtest::PumpEvents();
        g_Pool = &pool;
        g_UniverseList = m_List;
        pool.Clear(true, true);
        pool.RemoveReference(m_List);
        delete m_List;
        // Only after the list is deleted are the globals handed back to what was current before
        // construction.
        g_UniverseList = m_OldList;
        g_Pool = m_OldPool;
    }
    pqPool pool;
    pqPool* m_OldPool;
    tbSingleTypeList* m_OldList;
    tbSingleTypeList* m_List = nullptr;
};

// A library of the given text as the program's while it lives (a fresh one
// each time: a library remembers what it did not find).
struct Library
{
    explicit Library(const char* text)
    {
        // Both preference locations and the global library are saved here; the destructor puts
        // each one back.
        m_Location = tbPreferences::ms_FixtureLibraryLocation;
        m_Custom = tbPreferences::ms_CustomFixtureLibraryLocation;
        m_Old = g_FixtureLibrary;
        // The file is written into this object's own temporary folder before the library is
        // constructed, and the custom location is emptied.
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
        tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation, text);
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        g_FixtureLibrary = m_Library.get();
    }
    ~Library()
    {
        // The global is restored before the library is destroyed, so it never points at a freed
        // library.
        g_FixtureLibrary = m_Old;
        m_Library.reset();
        tbPreferences::ms_FixtureLibraryLocation = m_Location;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_Custom;
    }
    tbtest::TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    wxString m_Location, m_Custom;
    tbFixtureLibrary* m_Old = nullptr;
};

// Creates a fixture from the library entry for Acme, the given type and mode Std, and adds it to
// the global pool. An empty patch skips SetFromText, so the fixture stays unpatched (Spot 3
// below).
tbFixture* AddFixture(const wxString& type, unsigned id, const wxString& patch)
{
    auto* f = new tbFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), type, wxT("Std")));
    f->m_Manufacturer.SetValue(wxT("Acme"));
    f->m_Type.SetValue(type);
    f->m_Mode.SetValue(wxT("Std"));
    f->m_Name.SetValue(type + wxString::Format(wxT(" %u"), id));
    f->m_Id.SetValue(id);
    if (!patch.empty())
        EXPECT_TRUE(f->m_Patch.SetFromText(patch, nullptr));
    g_Pool->Add(f, true, false);
    return f;
}

// Builds and serialises the show in memory only. A null kept list saves no kept fixture elements.
std::string Save(pqPool& pool, tbKeptElements* kept)
{
    tbShowContext context;
    context.m_Pool = &pool;
    context.m_KeptFixtures = kept;
    return tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
}

// A failed ASSERT here returns from this helper only; the calling test goes on and fails on its
// own later checks.
void Load(const std::string& bytes, pqPool& pool, tbKeptElements* kept)
{
    tbShowReadResult r = tbShowFileReader::Parse(bytes);
    ASSERT_TRUE(r.Ok());
    tbShowContext context;
    context.m_Pool = &pool;
    context.m_KeptFixtures = kept;
    tbShowFileReader::Load(r.m_Document->GetRoot(), context);
}

// The elements of the "Fixtures" section, each as its own bytes.
std::vector<std::string> FixtureElements(const std::string& show)
{
    // Returns an empty vector when the show does not parse. Otherwise every child of every
    // "Fixtures" section becomes one entry.
    std::vector<std::string> out;
    tbShowReadResult r = tbShowFileReader::Parse(show);
    if (!r.Ok())
        return out;
    for (wxXmlNode* s = r.m_Document->GetRoot()->GetChildren(); s; s = s->GetNext())
        if (s->GetName() == wxT("Fixtures"))
            for (wxXmlNode* f = s->GetChildren(); f; f = f->GetNext())
            {
                wxXmlDocument one;
                // The copied node is handed to a document of its own, so one element can be
                // serialised alone and compared byte for byte.
                one.SetRoot(new wxXmlNode(*f));
                out.push_back(tbShowFileWriter::ToBytes(one));
            }
    return out;
}

// Only objects in the pool are counted; fixtures held as kept elements are not among them.
std::vector<tbFixture*> Fixtures(pqPool& pool)
{
    std::vector<tbFixture*> out;
    for (pqObjectWithProperties* o : pool.GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
            out.push_back(f);
    return out;
}
}  // namespace

TEST(KeptFixtures, AFixtureTheLibraryLacksIsSavedUnchangedAndComesBackWithItsPatch)
{
    std::string original;
    {
        Library full(kFullLibrary);
        LivePool show;
        // The three fixtures: Spot 1 at patch 1.1, Wash 2 at 1.10, and Spot 3 with no patch.
        AddFixture(wxT("Spot"), 1, wxT("1.1"));
        AddFixture(wxT("Wash"), 2, wxT("1.10"));
        AddFixture(wxT("Spot"), 3, wxString());
        original = Save(show.pool, nullptr);
    }
    const std::vector<std::string> originalElements = FixtureElements(original);
    // The writer sorts fixtures by ID, so index 0 is Spot 1, index 1 is Wash 2 and index 2 is Spot
    // 3.
    ASSERT_EQ(originalElements.size(), 3u);

    // Opened where the library has no Wash: one message with the count.
    std::string elsewhere;
    {
        Library spotOnly(kSpotOnly);
        LivePool show;
        tbKeptElements kept;
        tbtest::ModalRecorder rec;
        Load(original, show.pool, &kept);
        ASSERT_EQ(rec.Count(), 1u);
        EXPECT_EQ(rec.Requests()[0].message, wxT("Some Fixtures could not be found in the current selected Fixture Library (1 Fixture).\n"
                                                 "They are kept in the show file until the library knows them."));
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Message"));
        // Spot 1 and Spot 3 are made; the Wash becomes the one kept element.
        EXPECT_EQ(Fixtures(show.pool).size(), 2u);
        ASSERT_EQ(kept.size(), 1u);
        // Saved after the fixtures that were made, as it stood; and so at every save.
        elsewhere = Save(show.pool, &kept);
        const std::vector<std::string> elements = FixtureElements(elsewhere);
        ASSERT_EQ(elements.size(), 3u) << elsewhere;
        // The kept element is written after the made fixtures. The new order Spot 1, Spot 3, Wash
        // 2 is original indices 0, 2, 1.
        EXPECT_EQ(elements[0], originalElements[0]);
        EXPECT_EQ(elements[1], originalElements[2]);
        EXPECT_EQ(elements[2], originalElements[1]);
        // A second save with the same kept list gives the same bytes.
        EXPECT_EQ(Save(show.pool, &kept), elsewhere);

        // Opened again there: the same show, the same bytes.
        LivePool again;
        tbKeptElements keptAgain;
        Load(elsewhere, again.pool, &keptAgain);
        EXPECT_EQ(Save(again.pool, &keptAgain), elsewhere);
    }

    // Back where the library knows it: the fixture, bound and patched.
    Library full(kFullLibrary);
    LivePool show;
    tbKeptElements kept;
    tbtest::ModalRecorder rec;
    Load(elsewhere, show.pool, &kept);
    // With a Wash in the library, nothing is kept and no message is shown.
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_TRUE(kept.empty());
    tbFixture* wash = nullptr;
    for (tbFixture* f : Fixtures(show.pool))
        if (f->m_Id.GetValue() == 2)
            wash = f;
    ASSERT_NE(wash, nullptr);
    EXPECT_EQ(wash->m_Name.GetValue(), wxT("Wash 2"));
    EXPECT_EQ(wash->m_Parameters.size(), 3u);
    // The patch text 1.10 comes back in this form. The parameter's channel is 9, one less than the
    // 10 in the patch text.
    EXPECT_EQ(wash->m_Patch.GetValueAsString(), wxT("1 sACN.10"));
    ASSERT_NE(wash->GetParameter(0)->m_Universe, nullptr);
    EXPECT_EQ(wash->GetParameter(0)->m_Channel, 9);
    // Now that all three are real fixtures, sorting by ID restores the first save's order and
    // bytes.
    EXPECT_EQ(Save(show.pool, &kept), original);
}

TEST(KeptFixtures, AnImportKeepsNoneOfWhatItCouldNotMake)
{
    tbtest::TempDir dir;
    const wxString path = dir.File(wxT("other.tmb"));
    {
        Library full(kFullLibrary);
        LivePool show;
        AddFixture(wxT("Wash"), 4, wxT("2.1"));
        AddFixture(wxT("Spot"), 5, wxString());
        tbShowContext context;
        context.m_Pool = &show.pool;
        wxString error;
        ASSERT_TRUE(tbShowFileWriter::Save(path, context, false, error)) << error;
    }
    Library spotOnly(kSpotOnly);
    LivePool show;
    tbKeptElements kept;
    tbShowContext context;
    context.m_Pool = &show.pool;
    context.m_KeptFixtures = &kept;
    tbtest::ModalRecorder rec;
    wxArrayString sections;
    sections.Add(wxT("Fixtures"));
    // The context offers a kept list, yet the import leaves it empty and drops the Wash. Its
    // message lacks the sentence about keeping fixtures in the show file.
    ASSERT_TRUE(tbShowImport::Import(path, context, sections).Ok());
    EXPECT_EQ(Fixtures(show.pool).size(), 1u);
    EXPECT_TRUE(kept.empty());
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].message, wxT("Some Fixtures could not be found in the current selected Fixture Library (1 Fixture)."));
}
