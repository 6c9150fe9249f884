// The XML import run: the fixture node found from the learned locations,
// the records read below each fixture element (keys, universe and address,
// names), and the run with the pick dialogs: the aliases it uses and keeps,
// and the fixtures it makes in one bulk change.
#include "ImportShow.h"
#include "common/ImportFile/ImportXML.h"
#include "common/ImportFile/PickFixture.h"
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
using Roles = std::vector<std::pair<int, std::vector<const char*>>>;

// One import: a patch file, its learned locations and the dialogs' answers.
class XmlRun : public RunAnswers
{
public:
    XmlRun(imptest::ImportShow& show, const std::string& xml, const Roles& roles, const std::string& adjustment = std::string())
        : RunAnswers(show, adjustment)
    {
        const wxString patch = show.File(wxT("patch.xml"), xml);
        // The dialog gets an adjustment path only when adjustment text was given; empty text
        // passes an empty wxString, so the run starts with no learned aliases or locations beyond
        // the roles added below.
        m_Dialog.reset(new tbImportXML(nullptr, patch, adjustment.empty() ? wxString() : m_Adjustment));
        // Locations are appended per role in the order listed, so a role with two locations (Name
        // from n1 and n2) keeps that order when the record's values are joined.
        for (const auto& role : roles)
            for (const char* location : role.second)
                m_Dialog->RoleAttributes(role.first).Add(wxString::FromUTF8(location));
    }
    // Collects and scans as the run does, without its dialogs.
    const tbImportXMLFixtureList& Records()
    {
        // CollectImportFixtures must succeed before the scan, because it sets the fixture node
        // name, depth and path that the scan looks for; the scan then starts at the tree root with
        // depth 0.
        EXPECT_TRUE(m_Dialog->CollectImportFixtures());
        m_Dialog->ScanTreeForFixtures(m_Dialog->GetPatchTree().GetRoot(), 0);
        // The returned reference points into the dialog, so it stays valid only while this run and
        // its m_Dialog live.
        return m_Dialog->m_ImportFixtures;
    }
    // Reads back the adjustment file that the run saved, as a tbXmlAdjustment.
    tbXmlAdjustment Saved() const { return SavedAs<tbXmlAdjustment>(); }

    // Owns the dialog, which is destroyed with the run.
    std::unique_ptr<tbImportXML> m_Dialog;
};

// Builds adjustment-file text whose alias strings are inserted verbatim into the Fixture_Aliases
// and Universe_Aliases elements; an empty argument leaves that element empty.
std::string Adjustment(const char* fixtureAliases, const char* universeAliases)
{
    return std::string("<Tembrav4_Adjustment_File version=\"1.0\" type=\"xml\"><Fixture_Aliases>") + fixtureAliases +
           "</Fixture_Aliases><Universe_Aliases>" + universeAliases + "</Universe_Aliases></Tembrav4_Adjustment_File>";
}

// One F element with make and id attributes under P, for cases where only the node search matters.
const char* kSmall = "<P><F make=\"Acme\" id=\"1\"/></P>";
}  // namespace

TEST(ImportXMLRun, TheFixtureNodeFromTheLearnedLocations)
{
    imptest::ImportShow show;
    struct Case
    {
        const char* what;
        std::string xml;
        Roles roles;
        const char* message;  // empty: collected
        const char* node;
        int depth;
        const char* path;
        // How many levels the Location sits above the fixture node: 1 for "~P~venue" over node F,
        // 0 for "~P~F~room" beside it.
        int offset;
        // Relative to the fixture node path; with path "~P~F~", "~P~F~make" is held as "make", and
        // when the node is the attribute itself the remainder is "".
        std::vector<std::string> manufacturer;  // as the run holds it
        std::vector<std::string> location;
    } cases[] = {
        {"no Manufacturer", kSmall, {{tbROLE_ID, {"~P~F~id"}}},
         "At least the Manufacturer should be identified in the adjustment file. Please update the adjustment file.", "", -1, "", 0,
         {}, {}},
        {"no common node", kSmall, {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_ID, {"~Q~G~id"}}},
         "Could not find the parent Node. Please update the adjustment file.", "", -1, "", 0, {"~P~F~make"}, {}},
        {"the fixture's name higher up too", "<Fixture><Group><Fixture make=\"A\" id=\"1\"/></Group></Fixture>",
         {{tbROLE_MANUFACTURER, {"~Fixture~Group~Fixture~make"}}, {tbROLE_ID, {"~Fixture~Group~Fixture~id"}}}, "", "Fixture", 2,
         "~Fixture~", 0, {"Group~Fixture~make"}, {}},
        {"a Location above the fixtures", kSmall,
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_ID, {"~P~F~id"}}, {tbROLE_LOCATION, {"~P~venue"}}}, "", "F", 1, "~P~F~", 1,
         {"make"}, {"~P~venue"}},
        {"a Location beside them", kSmall,
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_ID, {"~P~F~id"}}, {tbROLE_LOCATION, {"~P~F~room"}}}, "", "F", 1, "~P~F~", 0,
         {"make"}, {"room"}},
        {"only Manufacturer: the attribute itself", kSmall, {{tbROLE_MANUFACTURER, {"~P~F~make"}}}, "", "make", 2, "~P~F~make", 0,
         {""}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XmlRun run(show, c.xml, c.roles);
        tbImportXML& d = *run.m_Dialog;
        // CollectImportFixtures returns true exactly when the case expects no message.
        EXPECT_EQ(d.CollectImportFixtures(), !*c.message);
        EXPECT_EQ(Messages(run.m_Recorder), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // A refused case stops here, so the node fields are not checked after a failure.
        if (*c.message)
            continue;
        EXPECT_EQ(d.m_FixtureNodeName, wxString::FromUTF8(c.node));
        EXPECT_EQ(d.m_FixtureNodeDepth, c.depth);
        EXPECT_EQ(d.m_FixtureNodePath, wxString::FromUTF8(c.path));
        EXPECT_EQ(d.m_LocationOffset, c.offset);
        EXPECT_EQ(Strings(d.m_ManufacturerAttributes), c.manufacturer);
        EXPECT_EQ(Strings(d.m_LocationAttributes), c.location);
        // After MakeLocationsAbsolute, every role's locations must read again exactly as they were
        // learned.
        d.MakeLocationsAbsolute();
        for (const auto& role : c.roles)
            EXPECT_EQ(Strings(d.RoleAttributes(role.first)), std::vector<std::string>(role.second.begin(), role.second.end()));
    }
}

TEST(ImportXMLRun, RecordsReadBelowEachFixtureElement)
{
    imptest::ImportShow show;
    struct Case
    {
        const char* what;
        std::string fixtures;  // inside <P>
        Roles roles;
        std::vector<std::string> keys, universes, addresses, names;
    } cases[] = {
        {"one attribute for the three parts of the key", "<F model=\"Acme Spot\"/>",
         {{tbROLE_MANUFACTURER, {"~P~F~model"}},
          {tbROLE_TYPE, {"~P~F~model"}},
          {tbROLE_MODE, {"~P~F~model"}},
          {tbROLE_NAME, {"~P~F~name"}}},
         {"Acme Spot"}, {"Universe 1"}, {"0"}, {""}},
        {"an empty Type", "<F make=\"Acme\" mode=\"16ch\"/>",
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_TYPE, {"~P~F~type"}}, {tbROLE_MODE, {"~P~F~mode"}}},
         {"Acme??16ch"}, {"Universe 1"}, {"0"}, {""}},
        {"universe and address in one attribute",
         "<F make=\"A\" dmx=\"2.101\"/><F make=\"A\" dmx=\"2-101\"/><F make=\"A\" dmx=\"513\"/><F make=\"A\" dmx=\"512\"/>"
         "<F make=\"A\" dmx=\"2.3.4\"/>",
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_UNIVERSE, {"~P~F~dmx"}}, {tbROLE_ADDRESS, {"~P~F~dmx"}}},
         {"A??", "A??", "A??", "A??", "A??"}, {"2", "2", "Universe 2", "Universe 1", "2"}, {"101", "101", "1", "512", "4"},
         {"", "", "", "", ""}},
        {"equal values from two places stay", "<F make=\"A\" u=\"5\" a=\"5\"/>",
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_UNIVERSE, {"~P~F~u"}}, {tbROLE_ADDRESS, {"~P~F~a"}}}, {"A??"}, {"5"}, {"5"},
         {""}},
        {"two Name locations", "<F make=\"A\" n1=\"Front\" n2=\"Left\"/><F make=\"A\" n2=\"Right\"/>",
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_NAME, {"~P~F~n1", "~P~F~n2"}}}, {"A??", "A??"},
         {"Universe 1", "Universe 1"}, {"0", "0"}, {"Front Left", " Right"}},
        {"the first of repeated elements and element text",
         "<F><Make>Acme</Make><N v=\"a\"/><N v=\"b\"/><Name>  Spot 1 </Name></F>",
         {{tbROLE_MANUFACTURER, {"~P~F~Make"}}, {tbROLE_MODE, {"~P~F~N~v"}}, {tbROLE_NAME, {"~P~F~Name"}}},
         {"Acme??a"}, {"Universe 1"}, {"0"}, {"  Spot 1 "}},
        {"fixtures at their depth only", "<F make=\"A\"><F make=\"B\"/></F><G><F make=\"C\"/></G>",
         {{tbROLE_MANUFACTURER, {"~P~F~make"}}, {tbROLE_ID, {"~P~F~id"}}}, {"A??"}, {"Universe 1"}, {"0"}, {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XmlRun run(show, "<P>" + c.fixtures + "</P>", c.roles);
        std::vector<std::string> keys, universes, addresses, names;
        // With no Universe or Address location, a record reads "Universe 1" and "0", and its Name
        // reads "".
        for (const auto& record : run.Records())
        {
            keys.push_back(std::string(record->GetFixtureKey().utf8_str()));
            universes.push_back(std::string(record->m_Universe.utf8_str()));
            addresses.push_back(std::string(record->m_Address.utf8_str()));
            names.push_back(std::string(record->m_Name.utf8_str()));
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(universes, c.universes);
        EXPECT_EQ(addresses, c.addresses);
        EXPECT_EQ(names, c.names);
    }
}

TEST(ImportXMLRun, FixtureElementsOfASecondSchema)
{
    imptest::ImportShow show;
    // Values as element text, fixtures in groups, a Location on the group.
    XmlRun run(show,
               "<Show><Group room=\"Hall\"><Unit><Id>7</Id><Make>Acme</Make><Model>Spot 1</Model><Note>n&amp;1</Note></Unit>"
               "</Group><Group room=\"Loft\"><Unit><Id>8</Id><Make>Bravo</Make><Model>Beam</Model></Unit></Group></Show>",
               {{tbROLE_ID, {"~Show~Group~Unit~Id"}},
                {tbROLE_MANUFACTURER, {"~Show~Group~Unit~Make"}},
                {tbROLE_TYPE, {"~Show~Group~Unit~Model"}},
                {tbROLE_LOCATION, {"~Show~Group~room"}},
                {tbROLE_INFO, {"~Show~Group~Unit~Note"}}});
    const tbImportXMLFixtureList& records = run.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->m_ID, wxT("7"));
    EXPECT_EQ(records[0]->m_Type, wxT("Spot 1"));
    // The Location is learned on Group, one level above Unit, and this record's m_Location is
    // expected empty. The entity in Note is read as a plain "&".
    EXPECT_EQ(records[0]->m_Location, wxString()) << "above the fixtures";
    EXPECT_EQ(records[0]->m_Info, wxT("n&1"));
    EXPECT_EQ(records[1]->m_Manufacturer, wxT("Bravo"));
}

TEST(ImportXMLRun, PicksAliasesAndTheFixturesMade)
{
    imptest::ImportShow show;
    // The one show universe, sACN 7 named Stage, that the universes answer below matches U1 to.
    tbUniverse* stage = show.AddUniverse(tbUNIVERSE_SACN, 7, wxT("Stage"));
    const char* xml =
        "<Show><Patch>"
        "<Fixture id=\"12\" make=\"Acme\" type=\"Bar\" mode=\"3cell\" uni=\"U1\" addr=\"10\" name=\"Left\" room=\"Pit\"/>"
        "<Fixture id=\"13\" make=\"Acme\" type=\"Bar\" mode=\"3cell\" uni=\"U1\" addr=\"20\" name=\"\"/>"
        "<Fixture id=\"14\" make=\"Acme\" type=\"Old\" mode=\"\" uni=\"Nowhere\" addr=\"5\" name=\"W\"/>"
        "<Fixture id=\"15\" make=\"Zed\" type=\"X\" mode=\"y\" uni=\"U1\" addr=\"1\"/>"
        "<Fixture id=\"16\" make=\"Acme\" type=\"Gone\" mode=\"1\" uni=\"U1\" addr=\"1\"/>"
        "</Patch></Show>";
    XmlRun run(show, xml,
               {{tbROLE_ID, {"~Show~Patch~Fixture~id"}},
                {tbROLE_MANUFACTURER, {"~Show~Patch~Fixture~make"}},
                {tbROLE_TYPE, {"~Show~Patch~Fixture~type"}},
                {tbROLE_MODE, {"~Show~Patch~Fixture~mode"}},
                {tbROLE_UNIVERSE, {"~Show~Patch~Fixture~uni"}},
                {tbROLE_ADDRESS, {"~Show~Patch~Fixture~addr"}},
                {tbROLE_NAME, {"~Show~Patch~Fixture~name"}},
                {tbROLE_LOCATION, {"~Show~Patch~Fixture~room"}}},
               Adjustment("<Alias Import_Name=\"Acme?Old?\" Tembra_Name=\"Acme?Wash?\"/>"
                          "<Alias Import_Name=\"Acme?Old?x\" Tembra_Name=\"Acme?Spot 1?16ch\"/>",
                          ""));
    // Row 0 is picked through Pick. Row 1's pick is written straight into m_PickedFixtures,
    // replacing the stored Acme?Wash?. Row 3 gets a key the library does not hold.
    run.m_OnFixtures = [](tbPickFixtures& f) {
        Pick(f.m_ImportedFixtures, f.m_PickedFixtures, 0, wxT("Acme?Bar?3cell"));
        f.m_PickedFixtures[1] = wxT("Acme?Spot 1?8ch");
        Pick(f.m_ImportedFixtures, f.m_PickedFixtures, 3, wxT("Acme?Nothing?"));
        return int(wxID_CANCEL);  // picks made before Cancel count
    };
    run.m_OnUniverses = [](tbPickUniverses& u) {
        Pick(u.m_ImportedUniverses, u.m_PickedUniverses, 0, wxT("Stage"));
        return int(wxID_OK);
    };
    // Counts the pool's begin and end update notices, so the test can see that all fixtures are
    // made in one bulk change.
    imptest::PoolCounter counter(&show.m_Pool);
    run.m_Dialog->DoImport();

    ASSERT_EQ(run.m_FixtureNames.size(), 1u);
    EXPECT_EQ(run.m_FixtureNames[0],
              (std::vector<std::string>{"Acme?Bar?3cell", "\xC2\xA7" "Acme?Old?", "Zed?X?y", "Acme?Gone?1"}))
        << "each key once, in file order; the stored one marked";
    EXPECT_EQ(run.m_FixturePicksIn[0], (std::vector<std::string>{"", "Acme?Wash?", "", ""}));
    ASSERT_EQ(run.m_UniverseNames.size(), 1u);
    EXPECT_EQ(run.m_UniverseNames[0], (std::vector<std::string>{"U1", "Nowhere"}));
    // Exactly one begin and one end update across the whole import.
    EXPECT_EQ(counter.Count(pqPOOL_BEGIN_UPDATE), 1);
    EXPECT_EQ(counter.Count(pqPOOL_END_UPDATE), 1);

    const tbXmlAdjustment saved = run.Saved();
    // The stored alias whose import name matches exactly takes the new pick, and "Acme?Old?x" is
    // kept unchanged. New aliases follow in file order, and Zed, which has no pick, is not saved.
    // Each alias is stored as import name, "~", picked name.
    EXPECT_EQ(Strings(saved.m_FixtureAliases),
              (std::vector<std::string>{"Acme?Old?~Acme?Spot 1?8ch", "Acme?Old?x~Acme?Spot 1?16ch", "Acme?Bar?3cell~Acme?Bar?3cell",
                                        "Acme?Gone?1~Acme?Nothing?"}))
        << "only the exact name replaced, stored without the mark";
    EXPECT_EQ(Strings(saved.m_UniverseAliases), (std::vector<std::string>{"U1~Stage"}));
    // The learned locations are saved as they were learned, absolute, not relative to the fixture
    // node.
    EXPECT_EQ(Strings(saved.m_ManufacturerAttributes), (std::vector<std::string>{"~Show~Patch~Fixture~make"})) << "saved as learned";
    EXPECT_EQ(Strings(run.m_Dialog->m_LocationAttributes), (std::vector<std::string>{"~Show~Patch~Fixture~room"}));

    const std::vector<tbFixture*> fixtures = show.Fixtures();
    // Fixtures 12, 13 and 14 are made; Zed has no pick, and Acme?Nothing? names no library
    // fixture.
    ASSERT_EQ(fixtures.size(), 3u) << "the unmatched Zed and the unknown pick make nothing";
    tbFixture* left = fixtures[0];
    EXPECT_EQ(left->m_Id.GetValue(), 12u);
    EXPECT_EQ(left->m_Name.GetValue(), wxT("Left"));
    EXPECT_EQ(left->m_Location.GetValue(), wxT("Pit"));
    ASSERT_EQ(left->m_Patch.GetPartCount(), 3u);
    // For the 3cell Bar the test expects parts 0 and 1 unpatched and only part 2 on Stage, at the
    // file's address 10.
    EXPECT_EQ(left->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED);
    EXPECT_EQ(left->m_Patch.GetPart(1)->m_PatchMode, tbPATCH_UNPATCHED);
    EXPECT_EQ(left->m_Patch.GetUniverse(2), stage);
    EXPECT_EQ(left->m_Patch.GetPart(2)->m_Address, 10);
    EXPECT_EQ(fixtures[1]->m_Name.GetValue(), wxT("Bar")) << "an empty Name: the library fixture's";
    EXPECT_EQ(fixtures[1]->m_Patch.GetPart(2)->m_Address, 20);
    tbFixture* old = fixtures[2];
    EXPECT_EQ(old->m_Mode.GetValue(), wxT("8ch"));
    EXPECT_EQ(old->m_Id.GetValue(), 14u);
    // Nowhere had no universe pick, so the fixture from the alias is made but left unpatched.
    EXPECT_EQ(old->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED) << "Nowhere was left unmatched";
}

TEST(ImportXMLRun, NoFixtureElementAsksNothingAndStillSaves)
{
    imptest::ImportShow show;
    // With only a Manufacturer location, the fixture node is the attribute make itself (see the
    // first test), so no fixture element is found.
    XmlRun run(show, kSmall, {{tbROLE_MANUFACTURER, {"~P~F~make"}}},
               Adjustment("<Alias Import_Name=\"A\" Tembra_Name=\"Acme?Wash?\"/>", ""));
    run.m_Dialog->DoImport();
    EXPECT_TRUE(run.m_FixtureNames.empty());
    EXPECT_TRUE(run.m_UniverseNames.empty());
    EXPECT_TRUE(show.Fixtures().empty());
    // The adjustment is still saved, keeping the stored alias and the learned Manufacturer
    // location.
    EXPECT_EQ(Strings(run.Saved().m_FixtureAliases), (std::vector<std::string>{"A~Acme?Wash?"}));
    EXPECT_EQ(Strings(run.Saved().m_ManufacturerAttributes), (std::vector<std::string>{"~P~F~make"}));
}

TEST(ImportXMLRun, WithoutAManufacturerNothingIsAskedOrSaved)
{
    imptest::ImportShow show;
    XmlRun run(show, kSmall, {{tbROLE_ID, {"~P~F~id"}}});
    run.m_Dialog->DoImport();
    // The refused collection shows its one message, and the single recorded dialog means no file
    // dialog was opened after it.
    EXPECT_EQ(Messages(run.m_Recorder).size(), 1u);
    EXPECT_EQ(run.m_Recorder.Count(), 1u) << "no file question";
    // Nothing is written to the adjustment path.
    EXPECT_FALSE(wxFileExists(run.m_Adjustment));
}
