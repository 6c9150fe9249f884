// The CSV import run: fixture keys and the library, the pick dialogs and the
// aliases they leave, universe texts and addresses, the fixtures made (IDs,
// names, the patch of their last part) in one bulk change.
#include "ImportShow.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickList.h"
#include "common/ImportFile/PickUniverse.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace imptest;

namespace
{

// One import: a CSV text, its taught roles and the answers of the dialogs.
class ImportRun : public RunAnswers
{
public:
    ImportRun(imptest::ImportShow& show, const std::string& csv, const std::vector<std::pair<int, std::vector<int>>>& roles,
        const std::string& adjustment = std::string())
        : RunAnswers(show, adjustment), m_Show(show)
    {
        const wxString patch = show.File(wxT("patch.csv"), csv);
        m_Dialog.reset(new tbImportCSV(nullptr, patch, adjustment.empty() ? wxString() : m_Adjustment));
        for (const auto& role : roles)
            for (int c : role.second)
                m_Dialog->RoleColumns(role.first).Add(c);
    }
    void Go() { m_Dialog->ImportWithPicking(); }
    tbCsvAdjustment Saved() const { return SavedAs<tbCsvAdjustment>(); }

    imptest::ImportShow& m_Show;
    std::unique_ptr<tbImportCSV> m_Dialog;
};

std::string AdjustmentWithAliases(const char* fixtureAliases, const char* universeAliases)
{
    return std::string("<Tembrav4_Adjustment_File version=\"1.0\" type=\"csv\"><Fixture_Aliases>") + fixtureAliases +
           "</Fixture_Aliases><Universe_Aliases>" + universeAliases + "</Universe_Aliases></Tembrav4_Adjustment_File>";
}
}  // namespace

TEST(ImportCSVRun, FixtureKeysAndTheLibrary)
{
    imptest::ImportShow show;
    struct Case
    {
        const char* what;
        std::string csv;
        std::vector<std::pair<int, std::vector<int>>> roles;
        const char* key;
        bool inLibrary;
    } cases[] = {
        {"three columns", "Acme,Spot 1,16ch\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}, {tbROLE_MODE, {2}}}, "Acme?Spot 1?16ch", true},
        {"an unknown mode", "Acme,Spot 1,4ch\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}, {tbROLE_MODE, {2}}}, "Acme?Spot 1?4ch", false},
        // The library answers a manufacturer alone with the record at its line.
        {"only a manufacturer column", "Acme,Spot 1,16ch\n", {{tbROLE_MANUFACTURER, {0}}}, "Acme??", true},
        {"only an unknown manufacturer", "Zed,Spot 1,16ch\n", {{tbROLE_MANUFACTURER, {0}}}, "Zed??", false},
        {"a fixture without modes", "Acme,Wash\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}}, "Acme?Wash?", true},
        {"one column for all three", "Acme Spot\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {0}}, {tbROLE_MODE, {0}}}, "Acme Spot", false},
        {"two columns joined by a blank", "Acme,Spot,1,16ch\n",
         {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1, 2}}, {tbROLE_MODE, {3}}}, "Acme?Spot 1?16ch", true},
        {"no manufacturer text: no key", ",Spot 1,16ch\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}, {tbROLE_MODE, {2}}}, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportRun run(show, c.csv, c.roles);
        tbImportCSV& d = *run.m_Dialog;
        EXPECT_EQ(d.GetFixtureKey(0), wxString::FromUTF8(c.key));
        tbLibFixture* found = d.FindLibraryFixture(0);
        EXPECT_EQ(found != nullptr, c.inLibrary);
        const bool listed = !c.inLibrary && *c.key;
        EXPECT_EQ(Strings(d.m_ImportFixtureNames), listed ? std::vector<std::string>{c.key} : std::vector<std::string>{});
        EXPECT_EQ(d.m_MatchedFixtureNames.size(), d.m_ImportFixtureNames.size());
    }
}

TEST(ImportCSVRun, OneKeyOfTenRowsIsAskedOnceAndItsPickMakesTheFixtures)
{
    imptest::ImportShow show;
    std::string csv = "Make,Model\n";
    for (int i = 0; i < 10; ++i)
        csv += "ACME,Spot-1\n";
    csv += "Acme,Wash\n";
    ImportRun run(show, csv, {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}});
    run.m_Dialog->SetSkippedRows(1, 0);
    run.m_OnFixtures = [](tbPickFixtures& f) {
        Pick(f.m_ImportedFixtures, f.m_PickedFixtures, 0, wxT("Acme?Spot 1?8ch"));
        return int(wxID_OK);
    };
    run.Go();
    ASSERT_EQ(run.m_FixtureNames.size(), 1u);
    EXPECT_EQ(run.m_FixtureNames[0], (std::vector<std::string>{"ACME?Spot-1?"})) << "the known wash is not asked about";
    EXPECT_TRUE(run.m_UniverseNames.empty()) << "no universe column: no universe dialog";
    const std::vector<tbFixture*> fixtures = show.Fixtures();
    ASSERT_EQ(fixtures.size(), 11u);
    EXPECT_EQ(fixtures[0]->m_Manufacturer.GetValue(), wxT("Acme"));
    EXPECT_EQ(fixtures[0]->m_Type.GetValue(), wxT("Spot 1"));
    EXPECT_EQ(fixtures[0]->m_Mode.GetValue(), wxT("8ch"));
    EXPECT_EQ(fixtures[0]->m_Name.GetValue(), wxT("Spot 1")) << "no Name column: the library fixture's name";
    EXPECT_NE(fixtures[0]->GetLibraryFixture(), nullptr);
    EXPECT_EQ(fixtures[10]->m_Type.GetValue(), wxT("Wash"));
    EXPECT_EQ(Strings(run.Saved().m_FixtureAliases), (std::vector<std::string>{"ACME?Spot-1?~Acme?Spot 1?8ch"}));
}

TEST(ImportCSVRun, StoredAliasesComeMarkedAndOnlyChangedPicksAreWritten)
{
    imptest::ImportShow show;
    const std::string adjustment = AdjustmentWithAliases(
        "<Alias Import_Name=\"Acme?Old?\" Tembra_Name=\"Acme?Wash?\"/>"
        "<Alias Import_Name=\"Acme?Old?x\" Tembra_Name=\"Acme?Spot 1?16ch\"/>"
        "<Alias Import_Name=\"Zed?Old?\" Tembra_Name=\"Bravo?Beam?Std\"/>"
        "<Alias Import_Name=\"Acme?Old?\" Tembra_Name=\"Acme?Older?\"/>",
        "");
    ImportRun run(show, "Acme,Old\nAcme,Old,x\nZed,Old\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}, {tbROLE_MODE, {2}}},
                  adjustment);
    run.m_OnFixtures = [](tbPickFixtures& f) {
        // The first gets another match, the second keeps its own, Zed loses its.
        f.m_PickedFixtures[0] = wxT("Acme?Spot 1?8ch");
        f.m_ImportedFixtures[2] = f.m_ImportedFixtures[2].Mid(1);
        f.m_PickedFixtures[2].clear();
        return int(wxID_CANCEL);  // picks made before Cancel count
    };
    run.Go();
    ASSERT_EQ(run.m_FixtureNames.size(), 1u) << "the dialog is shown although every name has an alias";
    EXPECT_EQ(run.m_FixtureNames[0], (std::vector<std::string>{"\xC2\xA7" "Acme?Old?", "\xC2\xA7" "Acme?Old?x", "\xC2\xA7" "Zed?Old?"}));
    EXPECT_EQ(run.m_FixturePicksIn[0], (std::vector<std::string>{"Acme?Wash?", "Acme?Spot 1?16ch", "Bravo?Beam?Std"}))
        << "the first alias of a name counts";
    EXPECT_EQ(Strings(run.Saved().m_FixtureAliases),
              (std::vector<std::string>{"Acme?Old?~Acme?Spot 1?8ch", "Acme?Old?x~Acme?Spot 1?16ch", "Zed?Old?~",
                                        "Acme?Old?~Acme?Spot 1?8ch"}))
        << "every alias of the changed name is replaced, the others stay; a removed match is stored empty";
    const std::vector<tbFixture*> fixtures = show.Fixtures();
    ASSERT_EQ(fixtures.size(), 2u) << "the unmatched Zed makes no fixture";
    EXPECT_EQ(fixtures[0]->m_Mode.GetValue(), wxT("8ch"));
    EXPECT_EQ(fixtures[1]->m_Mode.GetValue(), wxT("16ch"));
}

TEST(ImportCSVRun, AMatchNamingNoLibraryFixtureMakesNothing)
{
    imptest::ImportShow show;
    ImportRun run(show, "Acme,X\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}});
    run.m_OnFixtures = [](tbPickFixtures& f) {
        Pick(f.m_ImportedFixtures, f.m_PickedFixtures, 0, wxT("Acme?Nothing?"));
        return int(wxID_OK);
    };
    run.Go();
    EXPECT_TRUE(show.Fixtures().empty());
    EXPECT_EQ(run.m_Dialog->m_ImportFixtureNames.size(), 1u) << "the key is not recorded again for each row";
}

TEST(ImportCSVRun, UniverseTextsAndAddresses)
{
    imptest::ImportShow show;
    struct Case
    {
        const char* what;
        std::string csv;
        std::vector<std::pair<int, std::vector<int>>> roles;
        std::vector<std::string> universes;
        std::vector<std::string> addresses;
    } cases[] = {
        {"one column for both", "Acme,1.101\nAcme,1.113\nAcme,2-1\n",
         {{tbROLE_UNIVERSE, {1}}, {tbROLE_ADDRESS, {1}}}, {"1", "2"}, {"101", "113", "1"}},
        {"two columns", "Acme,Stage L,ch 12\nAcme,Stage L,ch 13\n",
         {{tbROLE_UNIVERSE, {1}}, {tbROLE_ADDRESS, {2}}}, {"Stage L"}, {"12", "13"}},
        {"absolute channels in one column", "Acme,513\nAcme,512\nAcme, 1025 \n",
         {{tbROLE_UNIVERSE, {1}}, {tbROLE_ADDRESS, {1}}}, {"Universe 2", "Universe 1", "Universe 3"}, {"1", "512", "1"}},
        {"no Address column", "Acme,1.101\n", {{tbROLE_UNIVERSE, {1}}}, {}, {""}},
        {"no Universe column", "Acme,1.101\n", {{tbROLE_ADDRESS, {1}}}, {}, {"101"}},
        {"last dot or dash", "Acme,2.3.4\nAcme,a-b-c7\n", {{tbROLE_UNIVERSE, {1}}, {tbROLE_ADDRESS, {1}}}, {"2", "a"}, {"4", "7"}},
        {"empty cells", "Acme,\n", {{tbROLE_UNIVERSE, {1}}, {tbROLE_ADDRESS, {1}}}, {}, {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ImportRun run(show, c.csv, c.roles);
        tbImportCSV& d = *run.m_Dialog;
        EXPECT_EQ(Strings(d.CollectUniverseNames()), c.universes);
        std::vector<std::string> addresses;
        for (int row = 0; row < int(c.addresses.size()); ++row)
            addresses.push_back(std::string(d.ParseAddress(row).utf8_str()));
        EXPECT_EQ(addresses, c.addresses);
    }
}

TEST(ImportCSVRun, FixturesArePatchedOnTheirLastPartToTheMatchedUniverse)
{
    imptest::ImportShow show;
    // Names a patch text could not carry.
    tbUniverse* main = show.AddUniverse(tbUNIVERSE_SACN, 7, wxT("Main, Stage.L"));
    tbUniverse* side = show.AddUniverse(tbUNIVERSE_ARTNET, 3, wxT("Side"));
    const std::string csv =
        "ID,Make,Type,Mode,Where,Name,Room,Note\r\n"
        "FX-012,Acme,Bar,3cell,L.101,Left bar,Stage,first\r\n"
        "12b,Acme,Spot 1,16ch,R-7,,Loft,\r\n"
        "abc,Acme,Wash,,X.5,Wash,,\r\n"
        ",,,,,,,\r\n"
        "4,Acme,Wash,,L.600,,,\r\n";
    ImportRun run(show, csv,
            {{tbROLE_ID, {0}},
             {tbROLE_MANUFACTURER, {1}},
             {tbROLE_TYPE, {2}},
             {tbROLE_MODE, {3}},
             {tbROLE_UNIVERSE, {4}},
             {tbROLE_ADDRESS, {4}},
             {tbROLE_NAME, {5, 6}},
             {tbROLE_LOCATION, {6}},
             {tbROLE_INFO, {7}}});
    run.m_Dialog->SetSkippedRows(1, 0);
    run.m_OnUniverses = [](tbPickUniverses& u) {
        EXPECT_EQ(u.m_AvailableList->GetItemCount(), 2);
        Pick(u.m_ImportedUniverses, u.m_PickedUniverses, 0, wxT("Main, Stage.L"));
        Pick(u.m_ImportedUniverses, u.m_PickedUniverses, 1, wxT("Side"));
        return int(wxID_OK);
    };
    imptest::PoolCounter counter(&show.m_Pool);
    run.Go();
    ASSERT_EQ(run.m_UniverseNames.size(), 1u);
    EXPECT_EQ(run.m_UniverseNames[0], (std::vector<std::string>{"L", "R", "X"}));
    EXPECT_EQ(counter.Count(pqPOOL_BEGIN_UPDATE), 1);
    EXPECT_EQ(counter.Count(pqPOOL_END_UPDATE), 1);

    const std::vector<tbFixture*> fixtures = show.Fixtures();
    ASSERT_EQ(fixtures.size(), 4u) << "the empty rows make nothing";
    tbFixture* bar = fixtures[0];
    EXPECT_EQ(bar->m_Id.GetValue(), 12u);
    EXPECT_EQ(bar->m_Name.GetValue(), wxT("Left bar Stage"));
    EXPECT_EQ(bar->m_Location.GetValue(), wxT("Stage"));
    EXPECT_EQ(bar->m_Info.GetValue(), wxT("first"));
    ASSERT_EQ(bar->m_Patch.GetPartCount(), 3u);
    EXPECT_EQ(bar->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED);
    EXPECT_EQ(bar->m_Patch.GetPart(1)->m_PatchMode, tbPATCH_UNPATCHED);
    EXPECT_TRUE(bar->m_Patch.GetPart(2)->IsOnUniverse(7, tbUNIVERSE_SACN));
    EXPECT_EQ(bar->m_Patch.GetPart(2)->m_Address, 101);
    EXPECT_EQ(bar->m_Patch.GetUniverse(2), main);

    tbFixture* spot = fixtures[1];
    EXPECT_EQ(spot->m_Id.GetValue(), 12u) << "12b";
    EXPECT_EQ(spot->m_Name.GetValue(), wxT("Loft")) << "an empty cell then a full one";
    EXPECT_TRUE(spot->m_Patch.GetPart(0)->IsOnUniverse(3, tbUNIVERSE_ARTNET));
    EXPECT_EQ(spot->m_Patch.GetPart(0)->m_Address, 7);
    EXPECT_EQ(spot->m_Patch.GetUniverse(0), side);

    tbFixture* wash = fixtures[2];
    tbFixture fresh;
    fresh.m_Id.SetValue(0);
    EXPECT_EQ(wash->m_Id.GetValue(), fresh.m_Id.GetValue()) << "abc is 0 under the ID's range rules";
    EXPECT_EQ(wash->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED) << "X was left unmatched";

    EXPECT_EQ(fixtures[3]->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED) << "address 600 is refused";
    EXPECT_EQ(Strings(run.Saved().m_UniverseAliases), (std::vector<std::string>{"L~Main, Stage.L", "R~Side"}));
}

TEST(ImportCSVRun, UniverseAliasesPatchWithoutAPick)
{
    imptest::ImportShow show;
    show.AddUniverse(tbUNIVERSE_SACN, 1, wxT("Universe 1"));
    show.AddUniverse(tbUNIVERSE_SACN, 2, wxString());  // no universe of an unmatched name
    ImportRun run(show, "Acme,Wash,1.20\nAcme,Wash,9.1\n",
            {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}, {tbROLE_UNIVERSE, {2}}, {tbROLE_ADDRESS, {2}}},
            AdjustmentWithAliases("", "<Alias Import_Name=\"1\" Tembra_Name=\"Universe 1\"/>"));
    run.Go();
    ASSERT_EQ(run.m_UniverseNames.size(), 1u);
    EXPECT_EQ(run.m_UniverseNames[0], (std::vector<std::string>{"\xC2\xA7" "1", "9"}));
    const std::vector<tbFixture*> fixtures = show.Fixtures();
    ASSERT_EQ(fixtures.size(), 2u);
    EXPECT_TRUE(fixtures[0]->m_Patch.GetPart(0)->IsOnUniverse(1, tbUNIVERSE_SACN));
    EXPECT_EQ(fixtures[0]->m_Patch.GetPart(0)->m_Address, 20);
    EXPECT_EQ(fixtures[1]->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED);
    EXPECT_EQ(Strings(run.Saved().m_UniverseAliases), (std::vector<std::string>{"1~Universe 1"})) << "unchanged: nothing written";
}

TEST(ImportCSVRun, ACancelledSaveQuestionStillMakesTheFixtures)
{
    imptest::ImportShow show;
    ImportRun run(show, "Acme,Wash\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}});
    run.m_Recorder.OnDialog([](wxDialog*) { return int(wxID_CANCEL); });
    run.Go();
    EXPECT_EQ(show.Fixtures().size(), 1u);
    EXPECT_FALSE(wxFileExists(run.m_Adjustment));
}

TEST(ImportCSVRun, WithoutAnAddressColumnNoUniverseIsAskedAndNothingIsPatched)
{
    imptest::ImportShow show;
    show.AddUniverse(tbUNIVERSE_SACN, 1, wxT("1"));
    ImportRun run(show, "Acme,Wash,1\nAcme,Wash,1\n", {{tbROLE_MANUFACTURER, {0}}, {tbROLE_TYPE, {1}}, {tbROLE_UNIVERSE, {2}}});
    run.Go();
    EXPECT_TRUE(run.m_UniverseNames.empty());
    const std::vector<tbFixture*> fixtures = show.Fixtures();
    ASSERT_EQ(fixtures.size(), 2u);
    for (tbFixture* f : fixtures)
        EXPECT_EQ(f->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED);
}
