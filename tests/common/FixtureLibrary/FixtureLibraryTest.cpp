/*
 * Checks tbFixtureLibrary against small library files written into a temporary folder. Each test
 * writes fixture.txt, test.txt or parameter.txt into the standard and custom subfolders, points
 * the static path preferences at them, and then builds the library with Make. Make also sets the
 * global g_FixtureLibrary; the fixture's destructor clears that global and restores both paths, so
 * no test leaves a library or a path behind for the next. ModalRecorder catches and counts the
 * dialogs the library raises, so tests can assert that lookups stay silent. Results are judged by
 * each record's first parameter and by the cache members m_Fixtures and m_NotFound.
 */
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/Platform/ResourceLocator.h"
#include "common/App/Preferences.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

using tbtest::ModalRecorder;
using tbtest::TempDir;

namespace
{
// Converts the names to UTF-8 std::strings so that one EXPECT_EQ compares whole lists and prints
// them when they differ.
std::vector<std::string> Names(const wxArrayString& names)
{
    std::vector<std::string> out;
    for (const wxString& n : names)
        out.push_back(std::string(n.utf8_str()));
    return out;
}

// A standard and a custom library folder in a temporary folder; the path
// settings point at them for the test's lifetime.
class FixtureLibraryTest : public testing::Test
{
protected:
    FixtureLibraryTest()
    {
        // Both subfolders are made up front. The custom one is read only after UseCustom, because
        // the constructor leaves the custom location empty.
        wxMkdir(m_Dir.File(wxT("std")));
        wxMkdir(m_Dir.File(wxT("custom")));
        // The path preferences are statics shared by all tests; they are saved here and put back
        // in the destructor.
        m_SavedStandard = tbPreferences::ms_FixtureLibraryLocation;
        m_SavedCustom = tbPreferences::ms_CustomFixtureLibraryLocation;
        tbPreferences::ms_FixtureLibraryLocation = Std(wxT("fixture.txt"));
        tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
    }
    ~FixtureLibraryTest() override
    {
        tbPreferences::ms_FixtureLibraryLocation = m_SavedStandard;
        tbPreferences::ms_CustomFixtureLibraryLocation = m_SavedCustom;
        // m_Library is destroyed along with the fixture, so the global must not keep pointing at
        // that object.
        g_FixtureLibrary = nullptr;
    }
    wxString Std(const wxString& name) const { return m_Dir.File(wxT("std/") + name); }
    wxString Custom(const wxString& name) const { return m_Dir.File(wxT("custom/") + name); }
    void UseCustom() { tbPreferences::ms_CustomFixtureLibraryLocation = Custom(wxT("fixture.txt")); }

    tbFixtureLibrary& Make()
    {
        // Replacing m_Library destroys any library an earlier Make built, which leaves references
        // returned before it dangling. CustomLibraryIsSearchedFirstAndMissingCustomIsSilent keeps
        // its first reference inside an inner block for this reason.
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        g_FixtureLibrary = m_Library.get();
        return *m_Library;
    }

    // Members are destroyed in reverse order of declaration, so m_Modal and m_Dir outlive
    // m_Library. A dialog raised while the library is being destroyed is still caught, and its
    // files are still on disk.
    ModalRecorder m_Modal;
    TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    wxString m_SavedStandard;
    wxString m_SavedCustom;
};

// Fixture lines before the first manufacturer line (Dimmer, Wash) count as Generic. A comma
// separates the fixture from its mode, ", break" starts a new cell and ", cellbreak" does not.
// Generic Late comes after Bravo so that a later Generic block is tested too.
const char* const kStandard =
    "fixture = Dimmer\n"
    "parameter = Intensity\n"
    "fixture = Wash, Basic\n"
    "parameter = Intensity\n"
    "parameter = Red\n"
    "manufacturer = Acme\n"
    "fixture = Spot, Standard\n"
    "parameter = Intensity\n"
    "parameter = Pan\n"
    "fixture = Spot, Extended\n"
    "parameter = Intensity, break\n"
    "parameter = Pan\n"
    "parameter = Tilt\n"
    "parameter = Red, cellbreak\n"
    "parameter = Green\n"
    "fixture = Spot, Cells\n"
    "parameter = Dim1, break\n"
    "parameter = Dim2\n"
    "fixture = Bar\n"
    "parameter = Shutter\n"
    "manufacturer = Bravo\n"
    "fixture = Spot, Standard\n"
    "parameter = Zoom\n"
    "manufacturer = Generic\n"
    "fixture = Late\n"
    "parameter = Focus\n";

// Repeats Acme Spot Standard with a different first parameter, Gobo, so that the custom library
// can be seen to win. It also adds modes, fixtures and the manufacturer Zulu, which the standard
// text lacks.
const char* const kCustom =
    "manufacturer = Acme\n"
    "fixture = Spot, Standard\n"
    "parameter = Gobo\n"
    "fixture = Spot, Custom\n"
    "parameter = Gobo\n"
    "fixture = Newcomer, One\n"
    "parameter = Iris\n"
    "manufacturer = Zulu\n"
    "fixture = Strobe, Fast\n"
    "parameter = Rate\n";

// Gives an empty string both for a missing record and for a record without parameters, so a single
// comparison also covers "not found".
wxString FirstParameter(const tbLibFixture* record)
{
    if (!record || record->m_Parameters.IsEmpty())
        return wxString();
    return record->m_Parameters.GetFirst()->GetData()->m_Name;
}

TEST_F(FixtureLibraryTest, LookupsFollowManufacturerBlocksAndTheGenericRules)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbFixtureLibrary& library = Make();
    struct Case
    {
        const char* manufacturer;
        const char* fixture;
        const char* mode;
        const char* firstParameter;  // nullptr: not found
    } cases[] = {
        {"Acme", "Spot", "Standard", "Intensity"},
        {"Bravo", "Spot", "Standard", "Zoom"},   // same names, own manufacturer
        {"Acme", "Spot", "Extended", "Intensity"},
        {"Generic", "Wash", "Basic", "Intensity"},
        {"Generic", "Wash", "Nope", "Intensity"},  // a Generic mode is not compared
        {"Generic", "Late", "", "Focus"},         // a later Generic block is found
        {"Acme", "Spot", "Nope", nullptr},
        {"Acme", "Wash", "Basic", nullptr},       // Generic fixtures are not Acme's
        {"Nobody", "Spot", "Standard", nullptr},
        {"Acme", "", "Standard", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.manufacturer) + "/" + c.fixture + "/" + c.mode);
        // Each case looks up the three names and is judged by the record's first parameter, or by
        // a null result where firstParameter is null.
        tbLibFixture* record = library.GetLibFixture(wxString::FromUTF8(c.manufacturer), wxString::FromUTF8(c.fixture), wxString::FromUTF8(c.mode));
        if (!c.firstParameter)
        {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(FirstParameter(record), wxString::FromUTF8(c.firstParameter));
        // Cached under the names asked for.
        EXPECT_EQ(record->m_Mode, wxString::FromUTF8(c.mode));
    }
    // No dialog is raised for a readable library, whether a lookup hits or misses.
    EXPECT_EQ(m_Modal.Count(), 0u);
}

TEST_F(FixtureLibraryTest, CustomLibraryIsSearchedFirstAndMissingCustomIsSilent)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbtest::WriteFile(Custom(wxT("fixture.txt")), kCustom);
    // The custom path names a file that was never written: a missing custom library stays silent,
    // and the standard library answers with Intensity.
    tbPreferences::ms_CustomFixtureLibraryLocation = Custom(wxT("missing.txt"));
    {
        tbFixtureLibrary& library = Make();
        EXPECT_EQ(FirstParameter(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard"))), wxT("Intensity"));
        EXPECT_EQ(m_Modal.Count(), 0u);
    }
    // The second Make destroys the first library, which is why the first reference stayed inside
    // the block above.
    UseCustom();
    tbFixtureLibrary& library = Make();
    // The custom library is searched first and gives Gobo; Extended exists only in the standard
    // library, and Zulu only in the custom one.
    EXPECT_EQ(FirstParameter(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard"))), wxT("Gobo"));
    EXPECT_EQ(FirstParameter(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Extended"))), wxT("Intensity"));
    EXPECT_EQ(FirstParameter(library.GetLibFixture(wxT("Zulu"), wxT("Strobe"), wxT("Fast"))), wxT("Rate"));
}

TEST_F(FixtureLibraryTest, RecordsStayForTheRunAndMissesUntilAReload)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbFixtureLibrary& library = Make();
    tbLibFixture* spot = library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard"));
    ASSERT_NE(spot, nullptr);
    // The miss is recorded in m_NotFound and creates no record.
    EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Missing"), wxT("One")), nullptr);

    // The file changes under the library: without a reload the caches answer.
    tbtest::WriteFile(Std(wxT("fixture.txt")), "manufacturer = Acme\nfixture = Missing, One\nparameter = X\n"
                                               "fixture = Spot, Standard\nparameter = Changed\n");
    // The same pointer comes back: the file is not read again for a cached record.
    EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard")), spot);
    EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Missing"), wxT("One")), nullptr);
    // A miss is stored as its three names joined with "~~~".
    EXPECT_EQ(Names(library.m_NotFound), std::vector<std::string>({"Acme~~~Missing~~~One"}));
    EXPECT_EQ(library.m_Fixtures.GetCount(), 1u);

    // After a reload the miss is looked for again and found; the record built
    // before stays the answer for its names, content and all.
    library.Reload();
    // Reload keeps the record object built before, with its old content: Intensity, not the
    // Changed now in the file.
    EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard")), spot);
    EXPECT_EQ(FirstParameter(spot), wxT("Intensity"));
    // Reload empties the miss list, so the lookup reads the file again and finds X.
    EXPECT_EQ(FirstParameter(library.GetLibFixture(wxT("Acme"), wxT("Missing"), wxT("One"))), wxT("X"));
    EXPECT_TRUE(library.m_NotFound.IsEmpty());
    EXPECT_EQ(library.m_Fixtures.GetCount(), 2u);
}

// Switching the library in the preferences and back: a fixture model keeps
// the one record it got first, whichever library is set later, and a model
// the library set before lacked is found in the one set now.
TEST_F(FixtureLibraryTest, AReloadKeepsEveryRecordAndFindsWhatTheLibraryBeforeLacked)
{
    const wxString full = Std(wxT("fixture.txt"));
    const wxString small = Custom(wxT("small.txt"));
    tbtest::WriteFile(full, kStandard);
    tbtest::WriteFile(small, "manufacturer = Acme\nfixture = Spot, Standard\nparameter = Small\n");
    tbPreferences::ms_FixtureLibraryLocation = small;
    tbFixtureLibrary& library = Make();

    // Step 0 uses the library as Make built it; every later step sets the path and reloads. Each
    // step gives the first parameter expected for Spot and for Bar.
    struct Step
    {
        const wxString* library;
        const char* spot;  // first parameter of Acme Spot Standard
        const char* bar;   // of Acme Bar; empty: not found
    } steps[] = {
        {&small, "Small", ""},
        {&full, "Small", "Shutter"},  // kept; the miss of the small library forgotten
        {&small, "Small", "Shutter"},
        {&full, "Small", "Shutter"},
    };
    // These remember the first pointers seen, to prove that each record keeps its identity across
    // reloads.
    tbLibFixture* firstSpot = nullptr;
    tbLibFixture* firstBar = nullptr;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
    {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        if (i > 0)
        {
            tbPreferences::ms_FixtureLibraryLocation = *step.library;
            library.Reload();
        }
        tbLibFixture* spot = library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard"));
        ASSERT_NE(spot, nullptr);
        if (!firstSpot)
            firstSpot = spot;
        // The Spot record stays the same object for all four readings, still holding Small even
        // after the full library is loaded.
        EXPECT_EQ(spot, firstSpot);
        EXPECT_EQ(FirstParameter(spot), wxString::FromUTF8(step.spot));

        // Bar has no mode, so the mode passed is empty. GetLibFixtureByKey drops the "(1)" count
        // and reaches the same record, or null in step 0.
        tbLibFixture* bar = library.GetLibFixture(wxT("Acme"), wxT("Bar"), wxString());
        EXPECT_EQ(library.GetLibFixtureByKey(wxT("Acme~~~Bar~~~(1)")), bar);
        EXPECT_EQ(FirstParameter(bar), wxString::FromUTF8(step.bar));
        if (bar && !firstBar)
            firstBar = bar;
        // Once found, Bar stays the same record, even in step 2 where the small library that lacks
        // Bar is loaded again.
        if (bar)
            EXPECT_EQ(bar, firstBar);
        // A model in neither library is missed once per reading.
        EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Missing"), wxT("One")), nullptr);
        // Repeating the miss adds no second entry: m_NotFound holds each miss once.
        EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Missing"), wxT("One")), nullptr);
        std::vector<std::string> missed;
        if (!bar)
            missed.push_back("Acme~~~Bar~~~");
        missed.push_back("Acme~~~Missing~~~One");
        EXPECT_EQ(Names(library.m_NotFound), missed);
        // One record while Bar is missing, two once it is found; misses never add a record.
        EXPECT_EQ(library.m_Fixtures.GetCount(), bar ? 2u : 1u);
    }
    EXPECT_EQ(m_Modal.Count(), 0u);
}

TEST_F(FixtureLibraryTest, UnreadableLibraryIsReportedOncePerKey)
{
    // No file: the download question comes first (not answered Yes), then the
    // reader cannot open the file.
    tbPreferences::ms_FixtureLibraryLocation = Std(wxT("absent.txt"));
    tbFixtureLibrary& library = Make();
    // Building the library with an absent file asks one question, captioned "Hmmm..", which the
    // recorder does not answer with Yes.
    ASSERT_EQ(m_Modal.Count(), 1u);
    EXPECT_EQ(m_Modal.Requests()[0].caption, wxT("Hmmm.."));
    EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard")), nullptr);
    EXPECT_EQ(library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard")), nullptr);
    // Two lookups of one key raise only one further message, because the miss is stored and the
    // second lookup is answered from m_NotFound.
    ASSERT_EQ(m_Modal.Count(), 2u);
    EXPECT_EQ(m_Modal.Requests()[1].message, wxT("Unable to find the Fixture Library"));
}

// Yes to the download question points the library at the default location,
// the one the preferences read back at the next start, wherever the program
// was started from.
TEST_F(FixtureLibraryTest, DownloadQuestionStoresTheLocationThePreferencesReadBack)
{
    const wxString data = m_Dir.File(wxT("data"));
    // The user data folder is redirected into the temporary folder, so the default location is
    // created there.
    tbResourceLocator::SetUserDataDir(data);
    const wxString savedServer = tbPreferences::ms_FixtureLibraryServer;
    tbPreferences::ms_FixtureLibraryServer = wxString();  // the download fails at once
    tbPreferences::ms_FixtureLibraryLocation = Std(wxT("absent.txt"));
    // The queued Yes answers the download question that Make raises.
    m_Modal.QueueAnswer(wxYES);
    Make();
    // The default location is the data folder plus "/Fixture Library/fixture.txt".
    const wxString expected = data + wxT("/Fixture Library/fixture.txt");
    EXPECT_EQ(tbPreferences::ms_FixtureLibraryLocation, expected);
    // The folder exists and is writable even though the download failed.
    EXPECT_TRUE(wxFileName::IsDirWritable(data + wxT("/Fixture Library")));
    tbtest::WriteFile(expected, kStandard);
    // Once the file exists, CheckFixtureLibraryLocation hands the stored path back unchanged, and
    // that is what the preferences read at the next start.
    EXPECT_EQ(tbPreferences::CheckFixtureLibraryLocation(tbPreferences::ms_FixtureLibraryLocation), expected);
    // Only EXPECT checks come before these restores, so they always run; an ASSERT above would
    // skip them and leave both settings changed for later tests.
    tbPreferences::ms_FixtureLibraryServer = savedServer;
    tbResourceLocator::SetUserDataDir(wxString());
}

TEST_F(FixtureLibraryTest, KeysAreTakenApartIntoTheirNames)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbFixtureLibrary& library = Make();
    struct Case
    {
        const char* key;
        const char* manufacturer;
        const char* fixture;
        const char* mode;
    } cases[] = {
        {"Acme~~~Spot~~~Standard~~~(2)", "Acme", "Spot", "Standard"},
        {"Acme~~~Bar~~~(1)", "Acme", "Bar", ""},
        {"Generic~~~Wash~~~Basic~~~(12)", "Generic", "Wash", "Basic"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        tbLibFixture* record = library.GetLibFixtureByKey(wxString::FromUTF8(c.key));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_Manufacturer, wxString::FromUTF8(c.manufacturer));
        EXPECT_EQ(record->m_Fixture, wxString::FromUTF8(c.fixture));
        EXPECT_EQ(record->m_Mode, wxString::FromUTF8(c.mode));
    }
}

TEST_F(FixtureLibraryTest, TestMacrosCustomFirstDuplicatesDroppedWithTheirSteps)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbtest::WriteFile(Custom(wxT("fixture.txt")), kCustom);
    UseCustom();
    // Orphan comes before any macro line and belongs to no macro. The second "Pan Test" repeats a
    // name, so it is dropped together with both of its Dropped steps.
    tbtest::WriteFile(Custom(wxT("test.txt")), "step = set, Orphan, 1, 0\n"
                                               "macro = Pan Test\nstep = set, Pan, 255, 1\n"
                                               "macro = Pan Test\nstep = set, Dropped, 1, 0\nstep = set, Dropped, 2, 0\n");
    // The standard "Pan Test" repeats a custom name and is dropped. "pan test" differs only in
    // case and is kept.
    tbtest::WriteFile(Std(wxT("test.txt")), "macro = Colour\nstep = set, Red, 255, 0\nstep = delay, 1\n"
                                            "macro = Pan Test\nstep = set, StandardPan, 1, 0\n"
                                            "macro = pan test\nstep = release, all\n");
    tbFixtureLibrary& library = Make();
    // Custom macros come first, then standard ones; names are compared with case.
    EXPECT_EQ(Names(library.m_TestNames), std::vector<std::string>({"Pan Test", "Colour", "pan test"}));
    ASSERT_NE(library.GetMacro(0), nullptr);
    // The kept Pan Test is the custom one, with its single Pan step; the dropped duplicate's steps
    // are not attached to it.
    EXPECT_EQ(library.GetMacro(0)->m_Steps.GetCount(), 1u);
    EXPECT_EQ(library.GetMacro(0)->m_Steps.GetFirst()->GetData()->m_ParameterName, wxT("Pan"));
    // Colour keeps its set step and its delay step.
    EXPECT_EQ(library.GetMacro(1)->m_Steps.GetCount(), 2u);
    // Index 3 is past the three names, so the result is null.
    EXPECT_EQ(library.GetMacro(3), nullptr);
    // FindMacro matches with case, so it finds index 2, not the "Pan Test" at index 0.
    EXPECT_EQ(library.FindMacro(wxT("pan test")), library.GetMacro(2));
}

TEST_F(FixtureLibraryTest, TestFilesNeedTheirLibraryExceptTheStandardOne)
{
    // No fixture.txt anywhere: the standard test.txt still counts, the custom one does not.
    tbtest::WriteFile(Std(wxT("test.txt")), "macro = Standard\n");
    tbtest::WriteFile(Custom(wxT("test.txt")), "macro = Custom\n");
    UseCustom();
    // The custom path is set, but there is no custom fixture.txt, so the custom test.txt is
    // ignored. The standard one counts even without its fixture.txt.
    tbFixtureLibrary& library = Make();
    EXPECT_EQ(Names(library.m_TestNames), std::vector<std::string>({"Standard"}));
}

TEST_F(FixtureLibraryTest, ReloadKeepsRunningMacrosAliveAndNamesAligned)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbtest::WriteFile(Std(wxT("test.txt")), "macro = A\nstep = delay, 1\nmacro = B\n");
    tbFixtureLibrary& library = Make();
    // B is at index 1 and has no steps yet.
    tbLibMacro* running = library.GetMacro(1);
    ASSERT_NE(running, nullptr);
    // In the new file B is still at index 1, now with one step, and C takes A's place.
    tbtest::WriteFile(Std(wxT("test.txt")), "macro = C\nmacro = B\nstep = delay, 2\n");
    library.Reload();
    library.Reload();
    // The running test's macro is still a whole object (ASan checks the read).
    EXPECT_EQ(running->m_Name, wxT("B"));
    ASSERT_EQ(library.m_TestNames.GetCount(), 2u);
    EXPECT_EQ(library.GetMacro(2), nullptr);
    for (unsigned i = 0; i < library.m_TestNames.GetCount(); ++i)
        EXPECT_EQ(library.GetMacro(i)->m_Name, library.m_TestNames[i]);
    // B now carries the one step from the new file.
    EXPECT_EQ(library.GetMacro(1)->m_Steps.GetCount(), 1u);
}

TEST_F(FixtureLibraryTest, ParameterClassesSortTheCoarseParameters)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    // Of "basic = Intensity, Pan" only Intensity reaches m_BasicParameters. Red is listed both as
    // colour and as beam, and the "other" line fills none of the three lists.
    tbtest::WriteFile(Std(wxT("parameter.txt")), "basic = Intensity, Pan\ncolour = Red\nbeam = Red\nbeam = Tilt\nother = Green\n");
    tbtest::WriteFile(Custom(wxT("fixture.txt")), kCustom);
    tbtest::WriteFile(Custom(wxT("parameter.txt")), "basic = Gobo\n");  // never read
    UseCustom();
    tbFixtureLibrary& library = Make();
    EXPECT_EQ(Names(library.m_BasicParameters), std::vector<std::string>({"Intensity"}));
    EXPECT_EQ(Names(library.m_ColourParameters), std::vector<std::string>({"Red"}));
    EXPECT_EQ(Names(library.m_BeamParameters), std::vector<std::string>({"Red", "Tilt"}));

    tbLibFixture* record = library.GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Extended"));
    ASSERT_NE(record, nullptr);
    // Extended has, in file order, Intensity, Pan, Tilt, Red and Green. Classes 0 to 2 are basic,
    // colour and beam; class 3 gets the parameters found in none of the three lists.
    EXPECT_EQ(Names(record->GetParameterNamesOfClass(0)), std::vector<std::string>({"Intensity"}));
    EXPECT_EQ(Names(record->GetParameterNamesOfClass(1)), std::vector<std::string>({"Red"}));
    // Class 2 follows the record's order, Tilt then Red, not the order in parameter.txt. Red is in
    // both class 1 and class 2.
    EXPECT_EQ(Names(record->GetParameterNamesOfClass(2)), std::vector<std::string>({"Tilt", "Red"}));
    EXPECT_EQ(Names(record->GetParameterNamesOfClass(3)), std::vector<std::string>({"Pan", "Green"}));
    // Class 4 is past the defined classes, so its list is empty.
    EXPECT_TRUE(record->GetParameterNamesOfClass(4).IsEmpty());

    // A reload rebuilds the classes from empty.
    tbtest::WriteFile(Std(wxT("parameter.txt")), "basic = Pan\n");
    library.Reload();
    // The lists are rebuilt from empty, so Intensity and the beam entries are gone.
    EXPECT_EQ(Names(library.m_BasicParameters), std::vector<std::string>({"Pan"}));
    EXPECT_TRUE(library.m_BeamParameters.IsEmpty());
}

TEST_F(FixtureLibraryTest, NameListsStartWithGenericAndCountCells)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbtest::WriteFile(Custom(wxT("fixture.txt")), kCustom);
    UseCustom();
    tbFixtureLibrary& library = Make();
    // Generic comes first. The rest follow in order of first appearance, standard file before
    // custom, and Acme, which is in both files, is listed once.
    EXPECT_EQ(Names(library.GetManufacturers()), std::vector<std::string>({"Generic", "Acme", "Bravo", "Zulu"}));
    // Late, from the later Generic block, is not in this list, even though GetLibFixture finds it.
    EXPECT_EQ(Names(library.GetFixtures(wxT("Generic"))), std::vector<std::string>({"Dimmer", "Wash"}));
    // Each fixture name appears once, whichever file it comes from.
    EXPECT_EQ(Names(library.GetFixtures(wxT("Acme"))), std::vector<std::string>({"Spot", "Bar", "Newcomer"}));
    EXPECT_EQ(Names(library.GetFixtureInfo(wxT("Acme"), wxT("Spot"))),
                            // The custom library's own count of a mode is a different entry.
              // "cellbreak" is no "break": a fixture of Extended has one cell of five.
              std::vector<std::string>({"Standard (2)", "Extended (5)", "Cells (2)", "Standard (1)", "Custom (1)"}));
    EXPECT_TRUE(library.GetFixtureInfo(wxT("Acme"), wxT("Bar")).IsEmpty());  // no mode name, no entry
    // A "~~~" entry opens each fixture and is followed by its name and its distinct modes.
    // Standard is listed once although both files have it, and Bar, which has no modes, is
    // followed directly by the next "~~~".
    EXPECT_EQ(Names(library.GetFixtureModeList(wxT("Acme"))),
              std::vector<std::string>({"~~~", "Spot", "Standard", "Extended", "Cells", "Custom", "~~~", "Bar", "~~~", "Newcomer", "One"}));
}

TEST_F(FixtureLibraryTest, AllFixtureNamesAreCachedUntilReload)
{
    tbtest::WriteFile(Std(wxT("fixture.txt")), kStandard);
    tbtest::WriteFile(Custom(wxT("fixture.txt")), kCustom);
    UseCustom();
    tbFixtureLibrary& library = Make();
    // Keys are in file order, standard first and then custom. Fixtures without a mode (Dimmer,
    // Bar, Late) have no mode part before the count.
    const std::vector<std::string> expected = {
        "Generic~~~Dimmer~~~(1)",  "Generic~~~Wash~~~Basic~~~(2)",    "Acme~~~Spot~~~Standard~~~(2)",
        "Acme~~~Spot~~~Extended~~~(5)", "Acme~~~Spot~~~Cells~~~(2)",  "Acme~~~Bar~~~(1)",
        "Bravo~~~Spot~~~Standard~~~(1)", "Generic~~~Late~~~(1)",      "Acme~~~Spot~~~Standard~~~(1)",
        "Acme~~~Spot~~~Custom~~~(1)",    "Acme~~~Newcomer~~~One~~~(1)", "Zulu~~~Strobe~~~Fast~~~(1)"};
    EXPECT_EQ(Names(library.GetAllFixtureNames()), expected);

    tbtest::WriteFile(Custom(wxT("fixture.txt")), "");
    // The list is not built again until a reload, even though the custom file changed.
    EXPECT_EQ(Names(library.GetAllFixtureNames()), expected);  // cached
    library.Reload();
    // After the reload the emptied custom file adds nothing, leaving the 8 standard keys.
    EXPECT_EQ(library.GetAllFixtureNames().GetCount(), 8u);
}
}  // namespace

TEST_F(FixtureLibraryTest, CacheEntriesAreKeyedOnTheThreeNames)
{
    // Names with "~" that join to the same text with "~~~" between them.
    tbtest::WriteFile(Std(wxT("fixture.txt")), "manufacturer = A~\n"
                                               "fixture = B, D\n"
                                               "parameter = First\n"
                                               "manufacturer = A\n"
                                               "fixture = ~B, D\n"
                                               "parameter = Second\n"
                                               "parameter = Third\n");
    tbFixtureLibrary& library = Make();
    // "A~" + "~~~" + "B" and "A" + "~~~" + "~B" both make "A~~~~B", so a cache keyed on the joined
    // text would mix up these two records.
    tbLibFixture* one = library.GetLibFixture(wxT("A~"), wxT("B"), wxT("D"));
    tbLibFixture* two = library.GetLibFixture(wxT("A"), wxT("~B"), wxT("D"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two) << "the second lookup returned the first manufacturer's record";
    EXPECT_EQ(two->m_Manufacturer, wxT("A"));
    // The second record holds its own two parameters, Second and Third.
    EXPECT_EQ(two->m_Parameters.GetCount(), 2u);
    // Looking up the first names again still gives the first record.
    EXPECT_EQ(library.GetLibFixture(wxT("A~"), wxT("B"), wxT("D")), one);
}

TEST_F(FixtureLibraryTest, AnEmptyKeyNamesNoRecord)
{
    // A library without fixture lines: the search list has no rows.
    tbtest::WriteFile(Std(wxT("fixture.txt")), "manufacturer = Acme\n");
    tbFixtureLibrary& library = Make();
    // An empty key gives null and must not create a record.
    EXPECT_EQ(library.GetLibFixtureByKey(wxString()), nullptr);
    EXPECT_EQ(library.m_Fixtures.GetCount(), 0u) << "a record with empty names was cached";
}

TEST_F(FixtureLibraryTest, ABreakOnTheFirstParameterMakesNoEmptyCell)
{
    // The break on Red, the first parameter, must not open an empty cell before it.
    tbtest::WriteFile(Std(wxT("fixture.txt")), "manufacturer = Acme\n"
                                               "fixture = Bar, Cells\n"
                                               "parameter = Red, break\n"
                                               "parameter = Green\n"
                                               "parameter = Blue\n"
                                               "parameter = Red 2, break\n"
                                               "parameter = Green 2\n"
                                               "parameter = Blue 2\n");
    tbFixtureLibrary& library = Make();
    const wxArrayString modes = library.GetFixtureInfo(wxT("Acme"), wxT("Bar"));
    ASSERT_EQ(modes.GetCount(), 1u);
    // The channel counts of the cells are joined with "+": 3 for Red, Green, Blue and 3 for the
    // second group.
    EXPECT_EQ(modes[0], wxT("Cells (3+3)"));
    tbLibFixture* record = library.GetLibFixture(wxT("Acme"), wxT("Bar"), wxT("Cells"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetCellCount(), 2);
    const wxArrayString names = record->GetCellNames();
    const wxArrayInt counts = record->GetCellChannelCounts();
    ASSERT_EQ(names.GetCount(), 2u);
    ASSERT_EQ(counts.GetCount(), 2u);
    // Each cell takes the name of its first parameter.
    EXPECT_EQ(names[0], wxT("Red"));
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(names[1], wxT("Red 2"));
    EXPECT_EQ(counts[1], 3);
}

// Both lists give each mode the channels a fixture of it uses, cell by cell,
// written alike: mode lines in a row share the body after the last of them
// (also across a "manufacturer" line), as the record itself reads it.
TEST_F(FixtureLibraryTest, ModeCountsAreTheChannelsOfTheRecordInBothLists)
{
    // Standard and Also follow each other, so both share Intensity, Pan, Tilt. Last is followed by
    // a manufacturer line and takes Bravo Beam One's body (Shutter). Odd's cellbreak on Dim opens
    // no cell, and the break on Dim 2 opens the second one.
    tbtest::WriteFile(Std(wxT("fixture.txt")), "manufacturer = Acme\n"
                                               "fixture = Spot, Standard\n"
                                               "fixture = Spot, Also\n"
                                               "parameter = Intensity\n"
                                               "parameter = Pan\n"
                                               "parameter = Tilt\n"
                                               "fixture = Spot, Split\n"
                                               "parameter = Red, break\n"
                                               "parameter = Green\n"
                                               "parameter = Red 2, break\n"
                                               "parameter = Green 2\n"
                                               "fixture = Spot, Odd\n"
                                               "parameter = Dim, cellbreak\n"
                                               "parameter = Dim 2, break\n"
                                               "fixture = Spot, Last\n"
                                               "manufacturer = Bravo\n"
                                               "fixture = Beam, One\n"
                                               "parameter = Shutter\n");
    tbFixtureLibrary& library = Make();
    struct Case
    {
        const char* manufacturer;
        const char* fixture;
        const char* mode;
        const char* counts;
    } cases[] = {
        {"Acme", "Spot", "Standard", "(3)"}, {"Acme", "Spot", "Also", "(3)"}, {"Acme", "Spot", "Split", "(2+2)"},
        {"Acme", "Spot", "Odd", "(1+1)"},    {"Acme", "Spot", "Last", "(1)"}, {"Bravo", "Beam", "One", "(1)"},
    };
    // The list of keys is read once and then searched for each case.
    const wxArrayString keys = library.GetAllFixtureNames();
    std::vector<std::string> spotModes;
    for (const Case& c : cases)
    {
        const wxString manufacturer = wxString::FromUTF8(c.manufacturer), fixture = wxString::FromUTF8(c.fixture),
                       mode = wxString::FromUTF8(c.mode);
        SCOPED_TRACE(std::string(c.fixture) + " " + c.mode);
        // The record's own cells.
        tbLibFixture* record = library.GetLibFixture(manufacturer, fixture, mode);
        ASSERT_NE(record, nullptr);
        wxString cells;
        for (int count : record->GetCellChannelCounts())
            cells += wxString::Format(cells.empty() ? wxT("%d") : wxT("+%d"), count);
        EXPECT_EQ(wxT("(") + cells + wxT(")"), wxString::FromUTF8(c.counts));
        // The search list's key and the pick page's mode entry say the same.
        const wxString key = manufacturer + wxT("~~~") + fixture + wxT("~~~") + mode + wxT("~~~") + wxString::FromUTF8(c.counts);
        EXPECT_NE(keys.Index(key), wxNOT_FOUND) << Names(keys).size();
        const wxArrayString modes = library.GetFixtureInfo(manufacturer, fixture);
        EXPECT_NE(modes.Index(mode + wxT(" ") + wxString::FromUTF8(c.counts)), wxNOT_FOUND);
    }
    EXPECT_EQ(Names(library.GetFixtureInfo(wxT("Acme"), wxT("Spot"))),
              std::vector<std::string>({"Standard (3)", "Also (3)", "Split (2+2)", "Odd (1+1)", "Last (1)"}));
    // Five Acme Spot modes plus Bravo Beam One make 6 keys.
    EXPECT_EQ(keys.GetCount(), 6u);
}
