// The third-generation switch's slave units: found, lost and back from the
// unit nibbles, the 16th refused, port addresses, the context menu, the
// show file; and the link-state log lines of both switch generations.
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItem.h"
#include "tests/common/NetworkItems/ItemShow.h"

#include <gtest/gtest.h>
#include <wx/listbase.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class SwitchUnits : public tbtest::ItemShow
{
protected:
    // A switch block whose unit nibbles hold the counts (unit 0 first).
    static Bytes Block(std::initializer_list<int> counts)
    {
        Bytes b(1354, 0);
        int i = 0;
        for (int n : counts)
        {
            b[1346 + (size_t)i / 2] |= (uint8_t)(i % 2 == 0 ? n : n << 4);
            ++i;
        }
        return b;
    }
    bool Logged(const std::string& line)
    {
        const Lines log = Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    tbRVTPetrel* AddPetrel()
    {
        tbRVTPetrel* sw = new tbRVTPetrel();
        g_Pool->Add(sw, true);
        return sw;
    }
};
}  // namespace

TEST_F(SwitchUnits, UnitFoundLostAndBack)
{
    tbRVTPetrel* sw = AddPetrel();
    sw->m_State = tbNETWORK_ITEM_ONLINE;
    sw->UpdateSlave(Block({8}).data());
    ASSERT_EQ(sw->GetUnitCount(), 1);
    tbRVTNode* unit = sw->GetUnitNode(0);
    EXPECT_EQ(wxString(unit->GetClassInfo()->GetClassName()), wxT("tbRVTHarrier"));
    EXPECT_EQ(sw->m_Units[0].GetLabel(), wxT("Unit A"));
    EXPECT_TRUE(Logged("Detected Slave"));
    EXPECT_EQ(sw->m_Operation, (uint32_t)tbNODE_READ) << "an online switch reads itself";
    EXPECT_EQ(sw->GetPortList().size(), 8u);
    sw->m_Operation = tbNODE_IDLE;

    // The unit's nibble drops to 0: lost, relabelled, the switch in state 6.
    sw->UpdateSlave(Block({0}).data());
    EXPECT_EQ((uint32_t)unit->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
    EXPECT_EQ(sw->m_UnitCategories[0].GetLabel(), wxT("Unit A - LOST -"));
    EXPECT_EQ((uint32_t)sw->m_State, (uint32_t)tbNETWORK_ITEM_UNIT_MISSING);
    EXPECT_TRUE(Logged("Lost Slave"));
    EXPECT_TRUE(sw->GetPortList().empty());
    wxListItem cell;
    sw->GetCellInfo(wxT("GenericID"), cell);
    EXPECT_EQ(cell.GetImage(), 2);

    // Back: online again, verified, and the switch online once the verify ends.
    sw->UpdateSlave(Block({8}).data());
    EXPECT_EQ((uint32_t)unit->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    EXPECT_EQ(sw->m_Operation, (uint32_t)tbNODE_VERIFY);
    EXPECT_EQ(sw->GetUnitCount(), 1) << "the same node";
    sw->VerifyDone(true);
    EXPECT_EQ(sw->m_UnitCategories[0].GetLabel(), wxT("Unit A"));
    EXPECT_EQ((uint32_t)sw->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
}

TEST_F(SwitchUnits, UnitAfterAGapIsLoggedNotAdded)
{
    tbRVTPetrel* sw = AddPetrel();
    sw->UpdateSlave(Block({0, 0, 8}).data());
    EXPECT_EQ(sw->GetUnitCount(), 0);
    EXPECT_TRUE(Logged("Slave Unit C reported while Unit A is absent"));
    sw->UpdateSlave(Block({0, 0, 8}).data());
    const Lines log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Slave Unit C reported while Unit A is absent"), 1);
    // Once A and B come, C is taken as the third unit.
    sw->UpdateSlave(Block({8, 8, 8}).data());
    EXPECT_EQ(sw->GetUnitCount(), 3);
    EXPECT_EQ(sw->GetPortList().size(), 24u);
}

TEST_F(SwitchUnits, SixteenthUnitIsRefused)
{
    tbtest::ModalRecorder modal;
    tbRVTAlbatross sw;
    for (int i = 0; i < 16; ++i)
        sw.AddSlaveUnit(new tbRVTHarrier());
    EXPECT_EQ(sw.GetUnitCount(), 15);
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(modal.Requests()[0].message,
              wxT("Too much slave units for this master. Please select a different master unit."));
    EXPECT_EQ(modal.Requests()[0].caption, wxT("Message"));
    EXPECT_EQ(sw.m_UnitCategories[14].GetLabel(), wxT("Unit O"));
}

TEST_F(SwitchUnits, PortAddressesNameUnitAndPort)
{
    tbRVTPetrel sw;
    sw.AddSlaveUnit(new tbRVTHarrier());
    sw.AddSlaveUnit(new tbRVTHarrier());
    sw.m_PortCounts[0] = 8;
    sw.m_PortCounts[1] = 4;
    sw.BuildPortArray();
    tbRVTHarrier* b = static_cast<tbRVTHarrier*>(sw.GetUnitNode(1));
    struct Case
    {
        int address;
        tbBasePortProperty* port;
    } cases[] = {
        {0x23, &b->m_Ports[3]},  // unit B, the fourth port
        {0x24, nullptr},         // past unit B's count
        {0x03, nullptr},         // unit number 0
        {0x33, nullptr},         // no unit C
        {0x10, sw.GetUnitNode(0)->GetPort(0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sw.GetPort(c.address), c.port) << std::hex << c.address;
    EXPECT_EQ(sw.GetPortList().size(), 12u);
    EXPECT_EQ(b->m_Ports[3].m_PortIndex, 0x23u);
    // RDM over the units' output ports.
    b->m_Ports[1].FromPortString(wxT("o,s,s1"));
    b->m_Ports[1].m_RdmMode = 1;
    EXPECT_EQ(sw.FindNextRdmPort(-1), 0x21);
    EXPECT_EQ(sw.FindNextRdmPort(0x21), -1);
    EXPECT_EQ(sw.FindNextRdmPort(-2), -2);
    b->m_Ports[1].FromPortString(wxT("-"));
}

TEST_F(SwitchUnits, RemoveLastSlaveUnitFromTheMenu)
{
    tbRVTPetrel* sw = AddPetrel();
    {
        wxMenu menu;
        sw->AppendContextMenu(&menu);
        EXPECT_EQ(menu.FindItem(6110), nullptr) << "offered only with a unit";
    }
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->m_PortCounts[1] = 8;
    sw->BuildPortArray();
    wxMenu menu;
    sw->AppendContextMenu(&menu);
    ASSERT_NE(menu.FindItem(6110), nullptr);
    EXPECT_EQ(menu.FindItem(6110)->GetItemLabelText(), wxT("Remove Last Slave Unit"));
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), 6110);
    wxCommandEvent event(wxEVT_MENU, 6110);
    sw->OnContextMenu(event);
    EXPECT_EQ(sw->GetUnitCount(), 1);
    EXPECT_TRUE(sw->GetPortList().empty());
    EXPECT_EQ(sw->FindProperty(wxT("Unit B")), nullptr);
    EXPECT_EQ(sw->m_PortCounts[1], 0);
}

TEST_F(SwitchUnits, UnitsSavedAndOpenedWithTheSwitch)
{
    tbRVTPetrel* sw = AddPetrel();
    sw->m_Name.SetValue(wxT("Master"));
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->AddSlaveUnit(new tbRVTHarrier());
    static_cast<tbRVTHarrier*>(sw->GetUnitNode(1))->m_Ports[5].FromPortString(wxT("o,s,s12"));
    sw->GetUnitNode(1)->m_Name.SetValue(wxT("Unit node B"));
    const wxString portText = static_cast<tbRVTHarrier*>(sw->GetUnitNode(1))->m_Ports[5].GetValueAsString();

    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    sw->SaveToXml(&section);
    g_Pool->Remove(sw, true, true, true);
    tbtest::PumpEvents();

    LoadNetworkItemsFromXml(&section, false);
    tbRVTSwitchV3* back = nullptr;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if ((back = dynamic_cast<tbRVTSwitchV3*>(o)))
            break;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), wxT("Master"));
    ASSERT_EQ(back->GetUnitCount(), 2);
    EXPECT_EQ(back->m_UnitCategories[0].GetLabel(), wxT("Unit A - LOADED FROM FILE -"));
    EXPECT_EQ((uint32_t)back->GetUnitNode(1)->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    EXPECT_EQ(back->GetUnitNode(1)->GetName(), wxT("Unit node B"));
    EXPECT_EQ(static_cast<tbRVTHarrier*>(back->GetUnitNode(1))->m_Ports[5].GetValueAsString(), portText);
    static_cast<tbRVTHarrier*>(back->GetUnitNode(1))->m_Ports[5].FromPortString(wxT("-"));

    // Unit_A and Unit_C without Unit_B: only A.
    wxXmlNode* element = section.GetChildren();
    ASSERT_NE(element, nullptr);
    bool renamed = false;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == wxT("Unit_B"))
        {
            child->SetName(wxT("Unit_C"));
            renamed = true;
        }
    ASSERT_TRUE(renamed);
    g_Pool->Remove(back, true, true, true);
    tbtest::PumpEvents();
    LoadNetworkItemsFromXml(&section, false);
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if ((back = dynamic_cast<tbRVTSwitchV3*>(o)))
            break;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUnitCount(), 1);
}

// ---------------------------------------------------------------- link states

namespace
{
Bytes Announcement(int count, std::initializer_list<uint8_t> states, size_t length = 0)
{
    Bytes b = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x11};  // header, opcode 0x0011
    b.resize(44, 0);
    b[43] = (uint8_t)count;  // number of switch ports
    b.insert(b.end(), states.begin(), states.end());
    if (length)
        b.resize(length, 0);
    return b;
}
}  // namespace

TEST_F(SwitchUnits, LinkStateLinesAsATable)
{
    struct Case
    {
        const char* what;
        std::function<void(tbRVTCondor&)> setUp;
        Bytes first, second;  // the second is logged against the first
        Lines lines;
    } cases[] = {
        {"connections", [](tbRVTCondor&) {}, Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}),
         Announcement(8, {1, 2, 3, 0, 9, 0, 0, 0}),
         {"Port 1 Connected (10MBit)", "Port 2 Connected (100MBit)", "Port 3 Connected (1GB)"}},
        {"disconnection with an alias", [](tbRVTCondor& s) { s.m_SwitchPorts[1].m_Alias = wxT("Desk"); },
         Announcement(8, {3, 3, 0, 0, 0, 0, 0, 0}), Announcement(8, {3, 0, 0, 0, 0, 0, 0, 0}),
         {"Desk Disconnected"}},
        {"identical: nothing", [](tbRVTCondor&) {}, Announcement(8, {1, 1, 1, 1, 1, 1, 1, 1}),
         Announcement(8, {1, 1, 1, 1, 1, 1, 1, 1}), {}},
        {"both loop ports back",
         [](tbRVTCondor& s) {
             s.m_SwitchPorts[0].m_Mode = 1;
             s.m_SwitchPorts[0].m_LoopPartner = 4;
             s.m_SwitchPorts[4].m_Mode = 1;
             s.m_SwitchPorts[4].m_LoopPartner = 0;
         },
         Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}), Announcement(8, {3, 0, 0, 0, 3, 0, 0, 0}),
         {"Loop is Back (Port 1 & Port 5)", "Loop is Back (Port 5 & Port 1)"}},
        {"loop fails whatever its partner does",
         [](tbRVTCondor& s) {
             s.m_SwitchPorts[0].m_Mode = 1;
             s.m_SwitchPorts[0].m_LoopPartner = 4;
         },
         Announcement(8, {3, 0, 0, 0, 3, 0, 0, 0}), Announcement(8, {0, 0, 0, 0, 3, 0, 0, 0}),
         {"Loop Failed (Port 1 & Port 5)"}},
        {"loop port up with its partner down", [](tbRVTCondor& s) {
             s.m_SwitchPorts[0].m_Mode = 1;
             s.m_SwitchPorts[0].m_LoopPartner = 4;
         },
         Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}), Announcement(8, {3, 0, 0, 0, 0, 0, 0, 0}), {}},
        {"count below the changes", [](tbRVTCondor&) {}, Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}),
         Announcement(2, {1, 1, 1, 0, 0, 0, 0, 0}), {"Port 1 Connected (10MBit)", "Port 2 Connected (10MBit)"}},
        {"a count past the store's eight", [](tbRVTCondor&) {}, Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}),
         Announcement(12, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}), {"Port 8 Connected (10MBit)"}},
        {"a count past the datagram", [](tbRVTCondor&) {}, Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}),
         Announcement(8, {2, 2}), {"Port 1 Connected (100MBit)", "Port 2 Connected (100MBit)"}},
        {"count 0 logs nothing", [](tbRVTCondor&) {}, Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}),
         Announcement(0, {1, 1, 1, 1, 1, 1, 1, 1}), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbRVTCondor sw;
        sw.m_State = tbNETWORK_ITEM_ONLINE;
        c.setUp(sw);
        sw.ParseAnnouncement(c.first.data(), (uint32_t)c.first.size());
        const size_t before = Log().size();
        sw.ParseAnnouncement(c.second.data(), (uint32_t)c.second.size());
        const Lines log = Log();
        EXPECT_EQ(Lines(log.begin() + (long)before, log.end()), c.lines);
    }
}

TEST_F(SwitchUnits, ThirdGenerationLinkStatesUpTo24)
{
    tbRVTAlbatross sw;
    sw.m_State = tbNETWORK_ITEM_UNIT_MISSING;  // announcements count in state 6 too
    sw.m_SwitchPorts[17].m_Alias = wxT("Uplink");
    Bytes states(30, 0);
    states[17] = 3;  // X 2
    states[23] = 1;  // beyond the 18 ports, inside the store
    states[27] = 1;  // beyond the store
    Bytes a = Announcement(30, {});
    a.insert(a.end(), states.begin(), states.end());
    const size_t before = Log().size();
    sw.ParseAnnouncement(a.data(), (uint32_t)a.size());
    const Lines log = Log();
    EXPECT_EQ(Lines(log.begin() + (long)before, log.end()), (Lines{"Uplink Connected (1GB)"}));
    EXPECT_EQ(sw.m_LinkStates[17], 3);
    EXPECT_EQ(sw.m_LinkStates[23], 1) << "stored, though no port logs it";

    // A switch not online verifies itself and keeps its states.
    sw.m_State = tbNETWORK_ITEM_LOST;
    Bytes down = Announcement(18, {});
    down.resize(44 + 18, 0);
    sw.ParseAnnouncement(down.data(), (uint32_t)down.size());
    EXPECT_EQ(sw.m_Operation, (uint32_t)tbNODE_VERIFY);
    EXPECT_EQ(sw.m_LinkStates[17], 3);
    sw.m_Operation = tbNODE_IDLE;
}
