// VLAN objects: ids as the show file gives them, the "VLANs" section, the
// links of the gigabit ports and the member lists, and every order in which
// switches, VLANs and universes can go (run under AddressSanitizer).
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/VLAN.h"
#include "common/ShowFile/ShowFile.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
// Turns XML text into a document for the loaders. A load that fails is recorded as a non-fatal
// test failure, and the test goes on with the document returned.
std::unique_ptr<wxXmlDocument> Parse(const std::string& xml)
{
    auto doc = std::make_unique<wxXmlDocument>();
    wxStringInputStream in(wxString::FromUTF8(xml.c_str()));
    EXPECT_TRUE(doc->Load(in));
    return doc;
}

// Builds one VLAN element in the form LoadAll reads: a Generic child carrying the id, name, colour
// text and a fixed Description of "VLAN". The default colour text is the one the writer is later
// expected to give back for VLAN 5.
std::string VlanElement(const char* id, const char* name, const char* colour = "(1,2,3)")
{
    return std::string("<VLAN><Generic VLAN=\"") + id + "\" Name=\"" + name + "\" Description=\"VLAN\" Color=\"" +
           colour + "\"/></VLAN>";
}

// Adds helpers to the universe fixture: they put VLANs and switch models into g_Pool and count how
// often a switch stands in a VLAN's member list.
class VlanShow : public UniverseShow
{
protected:
    // Number, name and colour are set before UpdateSwitchPorts, so the VLAN links the ports that
    // already carry its number before it joins the pool. The tests rely on this when they add a
    // VLAN after setting port numbers.
    tbVLAN* AddVlan(int id, const wxString& name, const wxColour& colour = wxColour(10, 20, 30))
    {
        auto* v = new tbVLAN();
        v->m_Vlan.SetValue((uint32_t)id);
        v->m_Name.SetValue(name);
        v->m_Colour.SetColour(colour);
        v->UpdateSwitchPorts();
        g_Pool->Add(v, true, false);
        return v;
    }
    // A default-built switch model, added to the pool with the same flags AddVlan uses.
    template <class T>
    T* AddSwitch()
    {
        T* s = new T();
        g_Pool->Add(s, true, false);
        return s;
    }
    // VLANs in pool order. The tests index the result and expect that order to follow the order of
    // adding and loading.
    std::vector<tbVLAN*> Vlans()
    {
        std::vector<tbVLAN*> list;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* v = dynamic_cast<tbVLAN*>(o))
                list.push_back(v);
        return list;
    }
    // Counts entries rather than testing presence, because a switch is listed once for each of its
    // linked ports. Two Condor ports on VLAN 5 give 2.
    static int Members(tbVLAN* v, pqObjectWithProperties* s)
    {
        int n = 0;
        for (pqObjectWithProperties* o : v->GetMembers()->GetList())
            n += o == s;
        return n;
    }
    // Deletion, as opposed to Remove(o, true), which the routing tests use to take an object out
    // of the show while keeping it for undo.
    void Delete(pqObjectWithProperties* o) { g_Pool->Remove(o, true, false, true); }
};
}  // namespace

TEST_F(VlanShow, IdsNamesAndColoursAsTheSectionGivesThem)
{
    // Holds a duplicate id, two zeros, an id above the range and a name over 16 characters with an
    // alpha suffix on its colour. The trailing Other element is not a VLAN, so six VLANs result.
    const std::string xml = "<VLANs>" + VlanElement("5", "five") + VlanElement("5", "again") +
                            VlanElement("0", "zero") + VlanElement("4095", "too high") + VlanElement("0", "zero 2") +
                            VlanElement("7", "ABCDEFGHIJKLMNOPQRST", "(9,8,7)Alpha: 100") + "<Other/></VLANs>";
    auto doc = Parse(xml);
    tbVLAN::LoadAll(doc->GetRoot(), g_Pool);
    const std::vector<tbVLAN*> v = Vlans();
    ASSERT_EQ(v.size(), 6u);
    // Id and name expected for each VLAN, in load order.
    struct Expect
    {
        int id;
        const char* name;
    } expected[] = {
        {5, "five"},          // as stored
        {6, "again"},         // a repeat takes the next free id above
        {4094, "zero"},       // 0 is below the range: the highest id
        {1, "too high"},      // above the range: the lowest
        {4093, "zero 2"},     // 4094 taken: the next free below
        {7, "ABCDEFGHIJKLMNOP"},  // cut to 16 characters
    };
    for (size_t i = 0; i < v.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i]->GetVlanId(), expected[i].id);
        EXPECT_EQ(v[i]->GetVlanName(), wxString::FromUTF8(expected[i].name));
        EXPECT_EQ(v[i]->m_Description.GetValue(), wxT("VLAN"));
    }
    // The "Alpha: 100" suffix on the colour text becomes the alpha channel.
    EXPECT_EQ(v[5]->GetColour(), wxColour(9, 8, 7, 100));

    // Written back through the section table, read into a fresh pool alike.
    tbShowContext context;
    context.m_Pool = g_Pool;
    std::unique_ptr<wxXmlDocument> saved = tbShowFileWriter::Build(context, false);
    // The loop keeps the last child named VLANs, and the check below requires it to be the final
    // section.
    wxXmlNode* section = nullptr;
    for (wxXmlNode* n = saved->GetRoot()->GetChildren(); n; n = n->GetNext())
        if (n->GetName() == wxT("VLANs"))
            section = n;
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetNext(), nullptr) << "the last section, after NetworkItems";
    // The first VLAN written back is the id 5 one, with its attributes as read, including the
    // colour text.
    wxXmlNode* first = section->GetChildren();
    ASSERT_NE(first, nullptr);
    wxXmlNode* generic = first->GetChildren();
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetName(), wxT("Generic"));
    EXPECT_EQ(generic->GetAttribute(wxT("VLAN")), wxT("5"));
    EXPECT_EQ(generic->GetAttribute(wxT("Name")), wxT("five"));
    EXPECT_EQ(generic->GetAttribute(wxT("Description")), wxT("VLAN"));
    EXPECT_EQ(generic->GetAttribute(wxT("Color")), wxT("(1,2,3)"));

    // Reading the written section into a separate pool gives the same adjusted ids in the same
    // order. The ids written are the resolved ones, so no further renumbering happens.
    pqPool other;
    tbVLAN::LoadAll(section, &other);
    ASSERT_EQ(other.GetCount(), 6u);
    int i = 0;
    for (pqObjectWithProperties* o : other.GetList())
        EXPECT_EQ(static_cast<tbVLAN*>(o)->GetVlanId(), expected[i++].id);
    other.Clear(false, true);
}

TEST_F(VlanShow, LoadingLinksThePortsAgainstTheVlansJustRead)
{
    auto* condor = AddSwitch<tbRVTCondor>();
    auto* gannet = AddSwitch<tbRVTGannet>();
    auto* albatross = AddSwitch<tbRVTAlbatross>();
    // Port numbers are set before any VLAN with those numbers exists.
    condor->m_SwitchPorts[0].m_Vlan = 5;
    condor->m_SwitchPorts[1].m_Vlan = 5;
    condor->m_SwitchPorts[2].m_Vlan = 9;
    gannet->m_SwitchPorts[0].m_Vlan = 5;
    albatross->m_SwitchPorts[17].m_Vlan = 7;
    // VLAN 9 links Condor port 2 at once through AddVlan's UpdateSwitchPorts.
    tbVLAN* before = AddVlan(9, wxT("old"));
    ASSERT_EQ(condor->m_SwitchPorts[2].GetLinkedVlan(), before);

    auto doc = Parse("<VLANs>" + VlanElement("5", "five", "(200,0,0)") + VlanElement("7", "seven") + "</VLANs>");
    tbVLAN::LoadAll(doc->GetRoot(), g_Pool);
    std::vector<tbVLAN*> v = Vlans();
    ASSERT_EQ(v.size(), 3u);
    // The previously added VLAN 9 is v[0], so the loaded ones follow at 1 and 2.
    tbVLAN* five = v[1];
    tbVLAN* seven = v[2];
    EXPECT_EQ(condor->m_SwitchPorts[0].GetLinkedVlan(), five);
    EXPECT_EQ(condor->m_SwitchPorts[1].GetLinkedVlan(), five);
    // Loading relinks ports against the section's VLANs alone. The earlier link to VLAN 9 is
    // dropped, and its member count goes to zero, though VLAN 9 stays in the pool.
    EXPECT_EQ(condor->m_SwitchPorts[2].GetLinkedVlan(), nullptr) << "only the VLANs just read are linked";
    EXPECT_EQ(condor->m_SwitchPorts[3].GetLinkedVlan(), nullptr) << "VLAN 1 is not among them";
    EXPECT_EQ(gannet->m_SwitchPorts[0].GetLinkedVlan(), nullptr) << "a Gannet's ports take no part in VLANs";
    EXPECT_EQ(albatross->m_SwitchPorts[17].GetLinkedVlan(), seven);
    EXPECT_EQ(Members(five, condor), 2) << "one entry per linked port";
    EXPECT_EQ(Members(before, condor), 0);
    EXPECT_EQ(Members(seven, albatross), 1);
    // GetVlanColour falls back to its argument when the port has no linked VLAN.
    EXPECT_EQ(condor->m_SwitchPorts[0].GetVlanColour(*wxBLUE), wxColour(200, 0, 0));
    EXPECT_EQ(condor->m_SwitchPorts[2].GetVlanColour(*wxBLUE), *wxBLUE);

    // A new VLAN links the ports that carry its number; the old link's VLAN
    // lets the switch go.
    condor->m_SwitchPorts[1].m_Vlan = 11;
    // Port 1 moves from VLAN 5 to the new VLAN 11, so five's count for the Condor falls from 2 to
    // 1.
    tbVLAN* eleven = AddVlan(11, wxT("eleven"));
    EXPECT_EQ(condor->m_SwitchPorts[1].GetLinkedVlan(), eleven);
    EXPECT_EQ(Members(five, condor), 1);
    EXPECT_EQ(Members(eleven, condor), 1);

    // A port linked anew leaves the old VLAN's list, the switch stays for
    // its other port.
    condor->m_SwitchPorts[0].m_Vlan = 11;
    // After port 0's number changes to 11, this call leaves VLAN 5 with no entry for the Condor
    // and VLAN 11 with two, one for each port.
    condor->m_SwitchPorts[0].LinkVlan(nullptr);
    EXPECT_EQ(Members(five, condor), 0);
    EXPECT_EQ(Members(eleven, condor), 2);
}

TEST_F(VlanShow, DestroyingAVlanUnlinksOnlyItsOwnPorts)
{
    auto* condor = AddSwitch<tbRVTCondor>();
    condor->m_SwitchPorts[0].m_Vlan = 5;
    condor->m_SwitchPorts[1].m_Vlan = 6;
    tbVLAN* five = AddVlan(5, wxT("five"));
    tbVLAN* six = AddVlan(6, wxT("six"));
    // A VLAN no port carries, deleted first, so its deletion has no member to unlink.
    tbVLAN* empty = AddVlan(40, wxT("nobody"));
    Delete(empty);  // no member: touches no switch
    Delete(five);
    EXPECT_EQ(condor->m_SwitchPorts[0].GetLinkedVlan(), nullptr);
    EXPECT_EQ(condor->m_SwitchPorts[0].m_Vlan, 5) << "the number stays";
    EXPECT_EQ(condor->m_SwitchPorts[1].GetLinkedVlan(), six);
    EXPECT_EQ(Members(six, condor), 1);
}

// Every order of deleting two switches, two VLANs and a filtered universe,
// then clearing what is left: no pointer may outlive what it names.
TEST_F(VlanShow, SwitchesVlansAndUniversesGoInAnyOrder)
{
    // 120 is 5!, the number of orders of the five objects. Each pass builds its objects afresh and
    // ends with a cleared pool.
    for (int order = 0; order < 120; ++order)
    {
        SCOPED_TRACE(order);
        std::vector<pqObjectWithProperties*> objects;
        auto* condor = AddSwitch<tbRVTCondor>();
        auto* albatross = AddSwitch<tbRVTAlbatross>();
        tbUniverse* universe = Add(tbUNIVERSE_ARTNET, 5);
        // Even ports get VLAN 5 and odd ports VLAN 6, so both VLANs have members on both switches.
        for (int i = 0; i < 8; ++i)
            condor->m_SwitchPorts[i].m_Vlan = 5 + i % 2;
        for (int i = 0; i < 18; ++i)
            albatross->m_SwitchPorts[i].m_Vlan = 5 + i % 2;
        condor->m_SwitchPorts[3].m_Mode = tbGBPORT_FILTER_MODE;
        condor->m_SwitchPorts[3].AddFilterUniverse(universe);
        // The universe is added twice to the same Albatross port, so deletion must deal with a
        // repeated entry.
        albatross->m_SwitchPorts[0].AddFilterUniverse(universe);
        albatross->m_SwitchPorts[0].AddFilterUniverse(universe);
        tbVLAN* five = AddVlan(5, wxT("five"));
        tbVLAN* six = AddVlan(6, wxT("six"));
        objects = {condor, albatross, universe, five, six};
        // The order-th permutation of the five; the last two stay for the clear.
        std::vector<int> index = {0, 1, 2, 3, 4};
        // Starting from the sorted index, k calls of next_permutation give the k-th permutation in
        // lexicographic order. The 120 passes cover every order once. The first three objects are
        // deleted and the last two survive.
        for (int k = 0; k < order; ++k)
            std::next_permutation(index.begin(), index.end());
        for (int k = 0; k < 3; ++k)
            Delete(objects[(size_t)index[(size_t)k]]);
        // What survived still works, then the show is cleared in its order.
        for (int k = 3; k < 5; ++k)
        {
            pqObjectWithProperties* o = objects[(size_t)index[(size_t)k]];
            // Every switch still listed by a surviving VLAN must be in the pool, so a deleted
            // switch has to have left the member lists.
            if (auto* v = dynamic_cast<tbVLAN*>(o))
                for (pqObjectWithProperties* member : v->GetMembers()->GetList())
                    EXPECT_TRUE(g_Pool->Contains(member)) << "a member switch is alive";
            if (auto* s = dynamic_cast<tbRVTCondor*>(o))
            {
                // Size 0 if the universe was deleted, otherwise 1.
                EXPECT_TRUE(s->m_SwitchPorts[3].m_ArtNetFilter.size() <= 1u);
                // Relinks a port after some VLANs may be gone, to exercise lookups against what
                // survived.
                s->m_SwitchPorts[0].LinkVlan(nullptr);
            }
        }
        // Events are pumped so deferred notifications from the clear run before the next pass
        // builds new objects.
        g_Pool->Clear(true, true);
        PumpEvents();
    }
}

TEST_F(VlanShow, ADeletedUniverseLeavesEveryFilterList)
{
    auto* condor = AddSwitch<tbRVTCondor>();
    tbUniverse* a = Add(tbUNIVERSE_ARTNET, 5);
    tbUniverse* b = Add(tbUNIVERSE_SACN, 9);
    // Universe a is listed twice on port 0 and once on port 1. Deleting it must remove every entry
    // and keep b.
    condor->m_SwitchPorts[0].AddFilterUniverse(a);
    condor->m_SwitchPorts[0].AddFilterUniverse(b);
    condor->m_SwitchPorts[0].AddFilterUniverse(a);
    condor->m_SwitchPorts[1].AddFilterUniverse(a);
    Delete(a);
    ASSERT_EQ(condor->m_SwitchPorts[0].m_ArtNetFilter.size(), 1u);
    EXPECT_EQ(condor->m_SwitchPorts[0].m_ArtNetFilter[0], b);
    EXPECT_EQ(condor->m_SwitchPorts[1].m_ArtNetFilter.size(), 0u);
    // The switch goes first now: the universe forgets its listener.
    Delete(condor);
    Delete(b);
}

// A whole show through the section table: the switch's ports and the VLANs
// come back, and the ports link to the VLANs read after them.
TEST_F(VlanShow, ShowFileRoundTripRelinksThePorts)
{
    // One port for each kind of setting: a VLAN number, a mutual Trunk loop between ports 1 and 2,
    // a filter holding universe 5, and an alias.
    tbUniverse* a5 = Add(tbUNIVERSE_ARTNET, 5);
    auto* condor = AddSwitch<tbRVTCondor>();
    condor->m_Name.SetValue(wxT("Core"));
    condor->m_SwitchPorts[0].m_Vlan = 7;
    condor->m_SwitchPorts[1].m_Mode = tbGBPORT_TRUNK;
    condor->m_SwitchPorts[1].m_LoopPartner = 2;
    condor->m_SwitchPorts[2].m_Mode = tbGBPORT_TRUNK;
    condor->m_SwitchPorts[2].m_LoopPartner = 1;
    condor->m_SwitchPorts[3].m_Mode = tbGBPORT_FILTER_MODE;
    condor->m_SwitchPorts[3].AddFilterUniverse(a5);
    condor->m_SwitchPorts[4].m_Alias = wxT("stage");
    AddVlan(7, wxT("Lights"), wxColour(1, 2, 3));

    tbShowContext context;
    context.m_Pool = g_Pool;
    // The show is written to bytes, the pool cleared, and the bytes parsed and loaded through the
    // same context.
    const std::string bytes = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    g_Pool->Clear(true, true);
    PumpEvents();
    tbShowReadResult read = tbShowFileReader::Parse(bytes);
    ASSERT_TRUE(read.Ok());
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);

    tbRVTCondor* back = nullptr;
    tbVLAN* vlan = nullptr;
    for (pqObjectWithProperties* o : g_Pool->GetList())
    {
        if (auto* c = dynamic_cast<tbRVTCondor*>(o))
            back = c;
        if (auto* v = dynamic_cast<tbVLAN*>(o))
            vlan = v;
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(vlan, nullptr);
    EXPECT_EQ(vlan->GetVlanName(), wxT("Lights"));
    EXPECT_EQ(back->m_SwitchPorts[0].m_Vlan, 7);
    EXPECT_EQ(back->m_SwitchPorts[0].GetLinkedVlan(), vlan);
    EXPECT_EQ(back->m_SwitchPorts[0].GetVlanColour(*wxBLUE), wxColour(1, 2, 3));
    EXPECT_EQ(back->m_SwitchPorts[1].m_LoopPartner, 2);
    EXPECT_EQ(back->m_SwitchPorts[2].m_LoopPartner, 1);
    ASSERT_EQ(back->m_SwitchPorts[3].m_ArtNetFilter.size(), 1u);
    // The filter entry now names the newly loaded universe, found again by its id 5.
    EXPECT_EQ(back->m_SwitchPorts[3].m_ArtNetFilter[0]->GetId(), 5);
    EXPECT_EQ(back->m_SwitchPorts[4].m_Alias, wxT("stage"));
    EXPECT_EQ(Members(vlan, back), 1);
}

// A VLAN renumbered in the grid (which sets the number and tells the VLAN's
// listeners) or by undo takes its ports along; ports that carried the new
// number already join it. The show then reopens with the same members and
// saves the same bytes again.
TEST_F(VlanShow, PortsFollowARenumberedVlanAndTheShowReopensWithThem)
{
    // Ports 0 to 2 are on VLAN 10. Port 5 carries 20 before any VLAN 20 exists.
    auto* condor = AddSwitch<tbRVTCondor>();
    for (int p : {0, 1, 2})
        condor->m_SwitchPorts[p].m_Vlan = 10;
    condor->m_SwitchPorts[5].m_Vlan = 20;  // no VLAN 20 yet
    tbVLAN* vlan = AddVlan(10, wxT("Lights"));
    tbVLAN* other = AddVlan(30, wxT("Sound"));
    // Port 6 gets its number after VLAN 30 was added, so UpdateSwitchPorts is called again to link
    // it.
    condor->m_SwitchPorts[6].m_Vlan = 30;
    other->UpdateSwitchPorts();
    ASSERT_EQ(Members(vlan, condor), 3);

    // The grid's path: the number is set, the change is posted to listeners, and pumping events
    // delivers it.
    vlan->m_Vlan.SetValue(20);
    vlan->PostToListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
    PumpEvents();
    std::vector<int> numbers;
    for (int p = 0; p < 8; ++p)
        numbers.push_back(condor->m_SwitchPorts[p].m_Vlan);
    // Ports 0 to 2 follow the VLAN to 20, and port 5 joins because it already carried 20. Ports 3,
    // 4 and 7 keep 1, and port 6 keeps 30.
    EXPECT_EQ(numbers, (std::vector<int>{20, 20, 20, 1, 1, 20, 30, 1}));
    EXPECT_EQ(Members(vlan, condor), 4);
    EXPECT_EQ(Members(other, condor), 1);
    EXPECT_EQ(condor->m_SwitchPorts[5].GetLinkedVlan(), vlan);

    tbShowContext context;
    context.m_Pool = g_Pool;
    const std::string bytes = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    g_Pool->Clear(true, true);
    PumpEvents();
    tbShowReadResult read = tbShowFileReader::Parse(bytes);
    ASSERT_TRUE(read.Ok());
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    // Saving the reopened show gives the same bytes, so loading neither renumbers nor reorders
    // anything.
    EXPECT_EQ(tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false)), bytes);
    tbRVTCondor* back = nullptr;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* c = dynamic_cast<tbRVTCondor*>(o))
            back = c;
    std::vector<tbVLAN*> v = Vlans();
    ASSERT_TRUE(back);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]->GetVlanId(), 20);
    EXPECT_EQ(Members(v[0], back), 4);
    EXPECT_EQ(Members(v[1], back), 1);

    // Undone, the number goes back with every port linked to it.
    v[0]->m_Vlan.SetValue(10);
    // The undo path notifies listeners directly, so the checks follow without pumping events.
    v[0]->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
    for (int p : {0, 1, 2, 5})
        EXPECT_EQ(back->m_SwitchPorts[p].m_Vlan, 10) << p;
    EXPECT_EQ(back->m_SwitchPorts[6].m_Vlan, 30);
    EXPECT_EQ(Members(v[0], back), 4);
}
