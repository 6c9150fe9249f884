// The "Fixtures" section read back: bound fixtures only, one message for the
// unknown ones, the RDM UID marked as not linked yet, the partner found by
// its address.
#include "common/CustomProperties/PatchShow.h"

#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/RemoveSelected.h"
#include "common/ShowFile/ShowFile.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"
#include "support/KeptFixture.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

using tbtest::PatchShow;

class FixtureLoad : public PatchShow
{
};

TEST_F(FixtureLoad, UnknownFixturesAreDroppedWithOneMessage)
{
    tbtest::ModalRecorder rec;
    auto* item = new tbNetworkItem();
    item->m_Name.SetValue(wxT("Hybrid"));
    item->m_IpAddress.SetValue(wxT("10.0.0.5"));
    g_Pool->Add(item, true, false);
    const char* section =
        "<Fixtures>"
        "<Fixture><Generic ID=\"4\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Std\" RDM_UID=\"4142-01020304\" "
        "Partner=\"IP: 10.0.0.5, Old Name\"/>"
        "<Patch_Information><Patch><All Patch_Mode=\"0\" Universe=\"3\" Universe_Type=\"0\" Address=\"9\"/></Patch>"
        "</Patch_Information></Fixture>"
        "<Fixture><Generic ID=\"5\" Manufacturer=\"Acme\" Type=\"Nothing\" Mode=\"Std\"/></Fixture>"
        "<Other/>"
        "<Fixture><Generic ID=\"6\" Manufacturer=\"Other\" Type=\"Thing\"/></Fixture>"
        "<Fixture><Generic ID=\"7\" Manufacturer=\"Acme\" Type=\"Bar\" Mode=\"Cells\" RDM_UID=\"zz\"/></Fixture>"
        // Saved while not linked: the mark is not doubled and the UID kept.
        "<Fixture><Generic ID=\"8\" Manufacturer=\"Acme\" Type=\"Bar\" Mode=\"Cells\" RDM_UID=\"*0001-00000002\"/></Fixture>"
        "</Fixtures>";
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8(section));
    ASSERT_TRUE(doc.Load(in));
    const bool saveMatch = tbPreferences::ms_SaveRdmMatch.load();
    tbPreferences::ms_SaveRdmMatch = true;  // the UID rows are read
    tbFixture::LoadFixtures(doc.GetRoot());
    tbPreferences::ms_SaveRdmMatch = saveMatch;

    std::vector<tbFixture*> fixtures;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
            fixtures.push_back(f);
    ASSERT_EQ(fixtures.size(), 3u);
    EXPECT_EQ(fixtures[2]->m_RdmUidText.GetValue(), wxT("*0001-00000002"));
    EXPECT_EQ(fixtures[2]->m_RdmUid, 0x000100000002ull);
    EXPECT_EQ(fixtures[0]->m_Id.GetValue(), 4u);
    EXPECT_EQ(fixtures[1]->m_Id.GetValue(), 7u);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].message, wxT("Some Fixtures could not be found in the current selected Fixture Library (2 Fixtures)."));
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Message"));

    tbFixture* spot = fixtures[0];
    EXPECT_EQ(spot->m_RdmUidText.GetValue(), wxT("*4142-01020304"));
    EXPECT_FALSE(spot->m_RdmUidText.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_EQ(spot->m_RdmUid, 0x414201020304ull);
    EXPECT_EQ(fixtures[1]->m_RdmUidText.GetValue(), wxT("*zz"));  // not hexadecimal: no number
    EXPECT_EQ(fixtures[1]->m_RdmUid, 0u);

    // Bound, patched, its parameters resolved, its partner linked.
    EXPECT_EQ(spot->m_Parameters.size(), 4u);
    EXPECT_EQ(spot->m_Patch.GetValueAsString(), wxT("3 sACN.9"));
    tbUniverse* s3 = tbUniverse::FindInPool(3, 0);
    ASSERT_NE(s3, nullptr);
    EXPECT_EQ(spot->GetParameter(0)->m_Universe, s3);
    EXPECT_EQ(spot->GetParameter(0)->m_Channel, 8);
    EXPECT_EQ(spot->m_PartnerItem, item);
    EXPECT_EQ(spot->m_PartnerText.GetValue(), wxT("IP: 10.0.0.5, Hybrid"));
    EXPECT_FALSE(spot->m_PartnerText.HasFlag(pqPROPERTY_HIDDEN));

    // The partner goes: the fixture's side is dropped.
    g_Pool->Remove(item, true, false, true);
    EXPECT_EQ(spot->m_PartnerItem, nullptr);
    EXPECT_TRUE(spot->m_PartnerText.GetValue().empty());
}

TEST_F(FixtureLoad, UniqueIdsAndParameterLookups)
{
    pqObjectWithPropertiesPool list;
    for (unsigned id : {5u, 6u, 8u})
        list.Append(MakeBound(wxT("Spot"), id));
    EXPECT_EQ(tbFixture::GetUniqueID(5, &list), 7u);
    EXPECT_EQ(tbFixture::GetUniqueID(1, &list), 1u);
    tbFixture* f = static_cast<tbFixture*>(list.GetFirst()->GetData());
    EXPECT_EQ(f->FindParameterByName(wxT("Pan"))->m_LibParameter->m_Name, wxT("Pan"));
    EXPECT_EQ(f->FindParameterByName(wxT("Pa")), nullptr);
    EXPECT_EQ(f->GetParameter(4), nullptr);
    EXPECT_EQ(f->FindParameterByLibParameter(f->GetParameter(2)->m_LibParameter), f->GetParameter(2));
}

TEST_F(FixtureLoad, UniqueIdsPassOverTheKeptFixturesOfTheShow)
{
    pqObjectWithPropertiesPool list;
    for (unsigned id : {5u, 6u, 8u})
        list.Append(MakeBound(wxT("Spot"), id));
    tbtest::KeptFixtures kept;
    kept.Add(7);
    kept.Add(9);
    kept.Add(1);
    EXPECT_EQ(tbFixture::GetUniqueID(5, &list), 10u);
    EXPECT_EQ(tbFixture::GetUniqueID(1, &list), 2u);
    EXPECT_EQ(tbFixture::GetUniqueID(11, &list), 11u);
    // The kept list emptied (a new show): their IDs are free again.
    kept.list.clear();
    EXPECT_EQ(tbFixture::GetUniqueID(5, &list), 7u);
    EXPECT_EQ(tbFixture::GetUniqueID(1, &list), 1u);
}

TEST_F(FixtureLoad, PrintRowsEscapeTheirTextsAndSortKeys)
{
    tbFixture* f = MakeBound(wxT("Spot"), 12);
    f->m_Name.SetValue(wxT("<b>Front & \"Back\"</b>"));
    f->m_Note.SetValue(wxT("a<b"));
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.5"), nullptr));
    const wxString row = f->GetHtmlRow();
    EXPECT_EQ(row.Find(wxT("<b>Front")), wxNOT_FOUND) << row;
    EXPECT_NE(row.Find(wxT("&lt;b&gt;Front &amp;")), wxNOT_FOUND) << row;
    EXPECT_TRUE(row.StartsWith(wxT("<tr><td>12</td>")));
    EXPECT_NE(row.Find(wxT("<td>1 sACN.5</td>")), wxNOT_FOUND) << row;
    EXPECT_NE(f->GetHtmlHeader().Find(wxT("<b>Patch</b>")), wxNOT_FOUND);
    EXPECT_EQ(f->GetHtmlFooter(), wxT("</table></p>\n\n<hr/>\n"));
    const wxArrayString keys = f->GetSortKeys();
    ASSERT_EQ(keys.GetCount(), 2u);
    EXPECT_EQ(keys[1], wxT("GenericID"));
}

TEST_F(FixtureLoad, TheRdmLinkFollowsTheDevicesPresence)
{
    const bool saveMatch = tbPreferences::ms_SaveRdmMatch.load();
    const bool changed = g_RdmDevicesChanged;
    tbPreferences::ms_SaveRdmMatch = true;
    tbFixture* f = MakeBound(wxT("Spot"), 3);
    auto* device = new tbRdmDevice();
    device->m_UidText.SetValue(wxT("4142-01020304"));
    device->m_UidNumber = 0x414201020304ull;
    device->m_ReadStep = 0;
    g_Pool->Add(device, true, false);
    device->MatchFixture(f, false);
    EXPECT_EQ(f->m_RdmDevice, device);
    EXPECT_EQ(f->m_RdmUidText.GetValue(), wxT("4142-01020304"));
    EXPECT_FALSE(f->m_RdmUidText.HasFlag(pqPROPERTY_HIDDEN));

    pqObjectWithPropertiesPool none, devices;
    devices.Append(device);
    g_RdmDevicesChanged = false;
    f->CheckRdmLink(none);
    EXPECT_EQ(f->m_RdmDevice, device);

    // Lost: the text is marked and both links dropped.
    device->m_State = 2;
    f->CheckRdmLink(none);
    EXPECT_EQ(f->m_RdmUidText.GetValue(), wxT("*4142-01020304"));
    EXPECT_EQ(f->m_RdmDevice, nullptr);
    EXPECT_EQ(device->m_MatchedFixture, nullptr);
    // Back, but the device list did not change: nothing yet.
    device->m_State = 1;
    f->CheckRdmLink(devices);
    EXPECT_EQ(f->m_RdmDevice, nullptr);
    // The list changed: linked again, the mark gone.
    g_RdmDevicesChanged = true;
    f->CheckRdmLink(devices);
    EXPECT_EQ(f->m_RdmDevice, device);
    EXPECT_EQ(f->m_RdmUidText.GetValue(), wxT("4142-01020304"));

    // The device goes: the fixture keeps its UID (matches are kept) but no link.
    g_Pool->Remove(device, true, false, true);
    EXPECT_EQ(f->m_RdmDevice, nullptr);
    EXPECT_EQ(f->m_RdmUid, 0x414201020304ull);
    g_RdmDevicesChanged = changed;
    tbPreferences::ms_SaveRdmMatch = saveMatch;
}

namespace
{
// The show as the bytes of its file.
std::string ShowBytes()
{
    tbShowContext context;
    context.m_Pool = g_Pool;
    std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, false);
    return tbShowFileWriter::ToBytes(*doc);
}

// The fixtures of the pool, in pool order.
std::vector<tbFixture*> PoolFixtures()
{
    std::vector<tbFixture*> out;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
            out.push_back(f);
    return out;
}
}  // namespace

TEST_F(FixtureLoad, ASubDeviceMatchSavedWithTheShowIsMadeAgainAfterTheOpen)
{
    const bool saveMatch = tbPreferences::ms_SaveRdmMatch.load();
    const bool changed = g_RdmDevicesChanged;
    tbPreferences::ms_SaveRdmMatch = true;
    // A root and its two sub-devices, read and online; the fixture matched
    // to sub-device 1.
    std::vector<tbRdmDevice*> devices;
    const uint8_t uid[6] = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};
    for (uint32_t sub = 0; sub <= 2; ++sub)
    {
        auto* device = new tbRdmDevice();
        device->SetUid(uid);
        if (sub != 0)
        {
            device->m_IsSubDevice = true;
            device->m_SubDevice = sub;
            device->m_UidText.SetValue(wxString::Format(wxT("4142-01020304 - %u"), sub));
        }
        device->m_ReadStep = 0;
        g_Pool->Add(device, true, false);
        devices.push_back(device);
    }
    tbFixture* f = MakeBound(wxT("Spot"), 3);
    devices[1]->m_Footprint = (uint16_t)f->m_Patch.GetTotalAlign();  // no question about the mode
    devices[1]->MatchFixture(f, false);
    ASSERT_EQ(f->m_RdmUidText.GetValue(), wxT("4142-01020304 - 1"));
    const std::string saved = ShowBytes();
    ASSERT_NE(saved.find("RDM_UID=\"4142-01020304 - 1\""), std::string::npos) << saved;

    // Opened again: the fixture made from the file names sub-device 1 of the UID.
    g_Pool->Remove(f, true, false, true);
    tbShowReadResult read = tbShowFileReader::Parse(saved);
    ASSERT_TRUE(read.Ok());
    wxArrayString fixturesOnly;
    fixturesOnly.Add(wxT("Fixtures"));
    tbShowContext context;
    context.m_Pool = g_Pool;
    context.m_Sections = &fixturesOnly;
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    std::vector<tbFixture*> fixtures = PoolFixtures();
    ASSERT_EQ(fixtures.size(), 1u);
    f = fixtures[0];
    EXPECT_EQ(f->m_RdmUidText.GetValue(), wxT("*4142-01020304 - 1"));
    EXPECT_EQ(f->m_RdmUid, 0x414201020304ull);
    EXPECT_EQ(f->m_RdmSubDevice, 1u);

    // The link check finds the sub-device it names, and the show saves as before.
    pqObjectWithPropertiesPool list;
    for (tbRdmDevice* device : devices)
        list.Append(device);
    g_RdmDevicesChanged = true;
    f->CheckRdmLink(list);
    EXPECT_EQ(f->m_RdmDevice, devices[1]);
    EXPECT_EQ(devices[1]->m_MatchedFixture, f);
    EXPECT_EQ(ShowBytes(), saved);

    // Saved texts of other shapes.
    struct Case
    {
        const char* text;
        uint64_t uid;
        uint32_t sub;
    } cases[] = {
        {"4142-01020304", 0x414201020304ull, 0},
        {"*4142-01020304 - 12", 0x414201020304ull, 12},
        {"4142-01020304 - 65536", 0, 0},
        {"4142-01020304 - x", 0, 0},
        {"4142-01020304 - ", 0, 0},
        {"zz - 1", 0, 0},
    };
    for (const Case& c : cases)
    {
        wxXmlDocument doc;
        wxStringInputStream in(wxString::Format(
            wxT("<Fixtures><Fixture><Generic ID=\"9\" Manufacturer=\"Acme\" Type=\"Spot\" Mode=\"Std\" RDM_UID=\"%s\"/>"
                "</Fixture></Fixtures>"),
            c.text));
        ASSERT_TRUE(doc.Load(in));
        tbFixture::LoadFixtures(doc.GetRoot());
        tbFixture* loaded = PoolFixtures().back();
        EXPECT_EQ(loaded->m_RdmUid, c.uid) << c.text;
        EXPECT_EQ(loaded->m_RdmSubDevice, c.sub) << c.text;
        g_Pool->Remove(loaded, true, false, true);
    }
    g_RdmDevicesChanged = changed;
    tbPreferences::ms_SaveRdmMatch = saveMatch;
}

namespace
{
// Everything of a fixture that the grid, the lists, the file and the output
// read: each property's names, flags and text, the saved element, the
// parameter values and where they are patched.
wxString Describe(tbFixture* f)
{
    wxString text;
    for (size_t i = 0; i < f->GetPropertyCount(); ++i)
    {
        pqProperty* p = f->GetProperty(i);
        text << p->GetName() << wxT('|') << p->GetLabel() << wxT('|') << p->GetCategory() << wxT('|') << p->GetXmlName()
             << wxT('|') << p->GetFlags() << wxT('|') << p->GetValueAsString() << wxT('\n');
    }
    for (const wxString& name : f->m_Patch.GetChildNames())
        text << name << wxT(',');
    text << wxT('\n');
    for (size_t i = 0; tbFixtureParameter* p = f->GetParameter(i); ++i)
        text << p->m_LibParameter->m_Name << wxT('@') << p->m_Channel << wxT(' ');
    for (int index : f->m_ParameterIndexes)
        text << index << wxT(' ');
    wxXmlDocument doc;
    doc.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Fixtures")));
    f->SaveToXml(doc.GetRoot());
    wxStringOutputStream out;
    doc.Save(out);
    return text + wxT('\n') + out.GetString();
}
}  // namespace

TEST_F(FixtureLoad, AFixtureMadeBoundIsTheFixtureBoundAfterwards)
{
    // The open makes each fixture bound to its library fixture at once;
    // the other makers bind after. Both must come to the same fixture, and
    // stay the same through a patch edit, a change of type and the delete
    // of a fixture made the other way.
    const wxString types[] = {wxT("Spot"), wxT("Bar"), wxT("Wash")};
    for (const wxString& type : types)
        for (const wxString& other : types)
        {
            auto made = std::make_unique<tbFixture>(Lib(type));
            auto bound = std::make_unique<tbFixture>();
            bound->SetLibraryFixture(Lib(type));
            EXPECT_EQ(made->GetLibraryFixture(), Lib(type));
            EXPECT_EQ(Describe(made.get()), Describe(bound.get())) << type;

            const wxString patch = type == wxT("Spot") ? wxT("1.1") : wxT("1.1,1.3");
            ASSERT_TRUE(made->m_Patch.SetFromText(patch, nullptr)) << type;
            made->RefreshPatch();
            EXPECT_NE(Describe(made.get()), Describe(bound.get())) << type << ": the edit stays with its fixture";
            ASSERT_TRUE(bound->m_Patch.SetFromText(patch, nullptr)) << type;
            bound->RefreshPatch();
            EXPECT_EQ(Describe(made.get()), Describe(bound.get())) << type;

            made->SetLibraryFixture(Lib(other));
            bound->SetLibraryFixture(Lib(other));
            EXPECT_EQ(Describe(made.get()), Describe(bound.get())) << type << " to " << other;
            bound.reset();
            auto fresh = std::make_unique<tbFixture>();
            fresh->SetLibraryFixture(Lib(other));
            EXPECT_EQ(Describe(made.get()), Describe(fresh.get())) << type << " to " << other;
        }
    // Null is a fixture of no binding.
    tbFixture unbound(nullptr);
    tbFixture plain;
    EXPECT_EQ(unbound.GetLibraryFixture(), nullptr);
    EXPECT_EQ(Describe(&unbound), Describe(&plain));
}

TEST_F(FixtureLoad, FixturesShareTheirStatusTextsButNeverTheirChanges)
{
    auto first = std::make_unique<tbFixture>(Lib(wxT("Spot")));
    auto second = std::make_unique<tbFixture>();
    EXPECT_EQ(first->m_Status.GetChoiceLabel(), wxT("Idle"));
    first->m_Status.SetValue(4);
    EXPECT_EQ(first->m_Status.GetChoiceLabel(), wxT("Running Test"));
    EXPECT_EQ(second->m_Status.GetChoiceLabel(), wxT("Idle"));

    // A change of one fixture's texts is its own; the rest keep the six.
    first->m_Status.GetChoices().Add(wxT("Extra"), 32);
    first->m_Status.GetChoices().Item(0).SetText(wxT("Resting"));
    EXPECT_EQ(first->m_Status.GetChoices().GetCount(), 7u);
    ASSERT_EQ(second->m_Status.GetChoices().GetCount(), 6u);
    EXPECT_EQ(second->m_Status.GetChoices().GetLabel(0), wxT("Idle"));
    // The grid's row of one fixture, dropped, and the fixture that changed
    // them deleted: the others' texts are still whole (ASan).
    delete second->m_Status.AddPropertyToPropertyGrid(nullptr);
    first.reset();
    auto third = std::make_unique<tbFixture>();
    for (tbFixture* f : {second.get(), third.get()})
    {
        ASSERT_EQ(f->m_Status.GetChoices().GetCount(), 6u);
        EXPECT_EQ(f->m_Status.GetChoices().GetLabel(5), wxT("Running Macro"));
        f->m_Status.SetValue(16);
        EXPECT_EQ(f->m_Status.GetChoiceLabel(), wxT("Running Macro"));
    }
}

namespace
{
// The universes of the show as "type:ID", in pool order.
std::vector<std::string> UniverseKeys()
{
    std::vector<std::string> keys;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* u = dynamic_cast<tbUniverse*>(o))
            keys.push_back(std::to_string(u->GetType()) + ":" + std::to_string(u->GetId()));
    return keys;
}

tbFixture* FirstFixture()
{
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
            return f;
    return nullptr;
}
}  // namespace

// A fixture's patch follows the universe it is on: renumbered (by the grid,
// or back by undo) it names the new number, deleted it names no universe and
// keeps its address. The show reopens as it ran (a patch that still named
// the old universe would make it again) and saves the same bytes again.
TEST_F(FixtureLoad, ThePatchFollowsItsUniverseSoTheShowReopensAsItRan)
{
    const struct
    {
        const char* name;
        int newId;  // -1: the universe is deleted
        std::vector<std::string> universes;
        const char* patch;
    } cases[] = {
        {"renumbered", 5, {"1:5", "1:2"}, "05 Art-Net.10"},
        {"deleted", -1, {"1:2"}, "-.10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Pool->Clear(true, true);
        tbtest::PumpEvents();
        tbUniverse* one = Add(tbUNIVERSE_ARTNET, 1, wxT("05 Art-Net"));
        Add(tbUNIVERSE_ARTNET, 2);
        tbFixture* f = MakeBound(wxT("Spot"), 3);
        ASSERT_TRUE(f->m_Patch.SetFromText(wxT("a1.10"), nullptr));
        f->RefreshPatch();
        ASSERT_EQ(f->GetParameter(0)->m_Universe, one);
        if (c.newId >= 0)
        {
            // What the grid does after an edit of the ID.
            one->m_Id.SetValue((uint32_t)c.newId);
            one->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
            EXPECT_EQ(f->GetParameter(0)->m_Universe, one);
        }
        else
        {
            one->SetSelected(true, false);
            EXPECT_EQ(tbRemoveSelected(*g_Pool, nullptr), 1u);
            EXPECT_EQ(f->GetParameter(0)->m_Universe, nullptr);
        }
        tbtest::PumpEvents();
        EXPECT_EQ(UniverseKeys(), c.universes);
        EXPECT_EQ(f->m_Patch.GetPart(0)->GetValueAsString(), wxString::FromUTF8(c.patch));

        tbShowContext context;
        context.m_Pool = g_Pool;
        const std::string bytes = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
        g_Pool->Clear(true, true);
        tbtest::PumpEvents();
        tbShowReadResult read = tbShowFileReader::Parse(bytes);
        ASSERT_TRUE(read.Ok());
        tbShowFileReader::Load(read.m_Document->GetRoot(), context);
        tbtest::PumpEvents();
        EXPECT_EQ(UniverseKeys(), c.universes);
        ASSERT_TRUE(FirstFixture());
        EXPECT_EQ(FirstFixture()->m_Patch.GetPart(0)->GetValueAsString(), wxString::FromUTF8(c.patch));
        EXPECT_EQ(tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false)), bytes);
    }

    // Undone, the number goes back and the patch with it.
    g_Pool->Clear(true, true);
    tbtest::PumpEvents();
    tbUniverse* one = Add(tbUNIVERSE_ARTNET, 1);
    tbFixture* f = MakeBound(wxT("Spot"), 3);
    tbFixture* elsewhere = MakeBound(wxT("Spot"), 4);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("a1.10"), nullptr));
    ASSERT_TRUE(elsewhere->m_Patch.SetFromText(wxT("a2.10"), nullptr));
    for (uint32_t id : {7u, 1u})
    {
        one->m_Id.SetValue(id);
        one->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
        EXPECT_EQ(f->m_Patch.GetPart(0)->m_Universe, int(id));
        EXPECT_EQ(elsewhere->m_Patch.GetPart(0)->m_Universe, 2) << "another universe's fixture stays";
    }
}
