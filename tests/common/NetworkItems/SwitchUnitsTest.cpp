// The third-generation switch's slave units: found, lost and back from the
// unit nibbles, the 16th refused, port addresses, the context menu, the
// show file; and the link-state log lines of both switch generations.
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/CustomProperties/InputPortProperty.h"
#include "common/CustomProperties/SlaveNodeProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TabPanel/TabPanel.h"
#include "tests/common/NetworkItems/ItemShow.h"

#include <gtest/gtest.h>
#include <wx/listbase.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Helpers for the unit tests: building unit nibble blocks, searching the log, and adding or
// finding a third-generation switch in the pool.
class SwitchUnits : public tbtest::ItemShow
{
protected:
    // A switch block whose unit nibbles hold the counts (unit 0 first).
    static Bytes Block(std::initializer_list<int> counts)
    {
        // Unit i's count goes into byte 1346 + i / 2, with even units in the low nibble and odd
        // units in the high one. For example {8, 8, 8} gives 0x88 at 1346 and 0x08 at 1347. Counts
        // must fit in four bits.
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
        // The whole log is searched for an exact line, so an earlier test's line could also match.
        const Lines log = Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // The first third-generation switch of the pool.
    static tbRVTSwitchV3* FindSwitch()
    {
        // Loading from XML creates a new switch object, so the tests look it up again after each
        // load; the result is nullptr when the pool has none.
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* sw = dynamic_cast<tbRVTSwitchV3*>(o))
                return sw;
        return nullptr;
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
    // A count of 8 for unit 0 creates one Harrier as Unit A, logs it and, because the switch is
    // online, starts a read. The port list takes the unit's 8 ports.
    sw->UpdateSlave(Block({8}).data());
    ASSERT_EQ(sw->GetUnitCount(), 1);
    tbRVTNode* unit = sw->GetUnitNode(0);
    EXPECT_EQ(wxString(unit->GetClassInfo()->GetClassName()), wxT("tbRVTHarrier"));
    EXPECT_EQ(sw->m_Units[0].GetLabel(), wxT("Unit A"));
    EXPECT_TRUE(Logged("Detected Slave"));
    EXPECT_EQ(sw->m_Operation, (uint32_t)tbNODE_READ) << "an online switch reads itself";
    EXPECT_EQ(sw->GetPortList().size(), 8u);
    // Reset so that the later operation checks see only what the following updates start.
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
    // Unit C is reported while A and B are absent, so it is not added; the gap is logged.
    sw->UpdateSlave(Block({0, 0, 8}).data());
    EXPECT_EQ(sw->GetUnitCount(), 0);
    EXPECT_TRUE(Logged("Slave Unit C reported while Unit A is absent"));
    // The same block again adds no second log line; the count below checks for exactly one.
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
    // ModalRecorder captures message boxes instead of showing them.
    tbtest::ModalRecorder modal;
    tbRVTAlbatross sw;
    // Sixteen adds leave 15 units. One box is shown, and the last accepted unit is labelled with
    // letter O.
    for (int i = 0; i < 16; ++i)
        sw.AddSlaveUnit(new tbRVTHarrier());
    EXPECT_EQ(sw.GetUnitCount(), 15);
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(modal.Requests()[0].message,
              wxT("Too much slave units for this master. Please select a different master unit."));
    EXPECT_EQ(modal.Requests()[0].caption, wxT("Message"));
    EXPECT_EQ(sw.m_UnitCategories[14].GetLabel(), wxT("Unit O"));
}

// A switch's replies never open a box: a flood of read blocks (every unit
// found, then lost, again and again) makes at most 15 units; a unit refused
// on a reply's behalf is logged once for the switch.
TEST_F(SwitchUnits, RepliesOpenNoBoxAndRefuseOnceInTheLog)
{
    tbtest::ModalRecorder modal;
    tbRVTPetrel* sw = AddPetrel();
    sw->m_State = tbNETWORK_ITEM_ONLINE;
    // Fifteen units of 8 each fill bytes 1346-1353; byte 7 set to 0x41 marks the packets as read
    // blocks.
    Bytes all = Block({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8});
    all[7] = 0x41;  // read block
    Bytes none = Block({});
    none[7] = 0x41;
    // 200 packets alternating between all units and none. The operation is reset each time, so
    // every packet reaches an idle switch. The unit count must stay at 15 and no box may open.
    for (int i = 0; i < 200; ++i)
    {
        const Bytes& b = i % 2 == 0 ? all : none;
        sw->HandleUnsolicitedPacket(b.data(), (uint32_t)b.size(), 0x7F000005);
        sw->m_Operation = tbNODE_IDLE;
    }
    EXPECT_EQ(sw->GetUnitCount(), 15);
    EXPECT_EQ(modal.Count(), 0u);

    // Past the last unit, on a reply's behalf: refused, one log line, no box.
    for (int i = 0; i < 50; ++i)
        sw->AddSlaveUnit(new tbRVTHarrier(), false);
    EXPECT_EQ(sw->GetUnitCount(), 15);
    EXPECT_EQ(modal.Count(), 0u);
    const Lines log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Too much slave units for this master."), 1);
}

TEST_F(SwitchUnits, PortAddressesNameUnitAndPort)
{
    tbRVTPetrel sw;
    sw.AddSlaveUnit(new tbRVTHarrier());
    sw.AddSlaveUnit(new tbRVTHarrier());
    sw.m_PortCounts[0] = 8;
    sw.m_PortCounts[1] = 4;
    // Unit A's count is 8 and unit B's is 4, so the list holds 12 ports.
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
    // Each unit port stores its own address in m_PortIndex.
    EXPECT_EQ(b->m_Ports[3].m_PortIndex, 0x23u);
    // RDM over the units' output ports.
    b->m_Ports[1].FromPortString(wxT("o,s,s1"));
    b->m_Ports[1].m_RdmMode = 1;
    // Only B's port 1 is an output with RDM on, so the search from -1 finds 0x21 and the search
    // after 0x21 finds nothing (-1). A start of -2 comes back unchanged.
    EXPECT_EQ(sw.FindNextRdmPort(-1), 0x21);
    EXPECT_EQ(sw.FindNextRdmPort(0x21), -1);
    EXPECT_EQ(sw.FindNextRdmPort(-2), -2);
    // The port is cleared so that its output assignment does not outlive the test.
    b->m_Ports[1].FromPortString(wxT("-"));
}

TEST_F(SwitchUnits, RemoveLastSlaveUnitFromTheMenu)
{
    tbRVTPetrel* sw = AddPetrel();
    {
        wxMenu menu;
        sw->AppendContextMenu(&menu);
        // Item 6110 is offered only when a unit exists.
        EXPECT_EQ(menu.FindItem(6110), nullptr) << "offered only with a unit";
    }
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->AddSlaveUnit(new tbRVTHarrier());
    // Only unit B gets a port count, so before removal the list holds B's 8 ports and unit A
    // contributes none.
    sw->m_PortCounts[1] = 8;
    sw->BuildPortArray();
    wxMenu menu;
    sw->AppendContextMenu(&menu);
    ASSERT_NE(menu.FindItem(6110), nullptr);
    EXPECT_EQ(menu.FindItem(6110)->GetItemLabelText(), wxT("Remove Last Slave Unit"));
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), 6110);
    wxCommandEvent event(wxEVT_MENU, 6110);
    // The handler removes unit B: its ports, its row and its port count all go, and unit A, with
    // count 0, leaves the list empty.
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
    // The port's text is kept before saving, so the reloaded port can be compared with it.
    const wxString portText = static_cast<tbRVTHarrier*>(sw->GetUnitNode(1))->m_Ports[5].GetValueAsString();

    wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
    sw->SaveToXml(&section);
    // The switch is removed before loading, so that FindSwitch finds the loaded copy.
    g_Pool->Remove(sw, true, true, true);
    tbtest::PumpEvents();

    LoadNetworkItemsFromXml(&section, false);
    tbRVTSwitchV3* back = FindSwitch();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), wxT("Master"));
    ASSERT_EQ(back->GetUnitCount(), 2);
    // Units read from a file are labelled and marked as loaded, not online.
    EXPECT_EQ(back->m_UnitCategories[0].GetLabel(), wxT("Unit A - LOADED FROM FILE -"));
    EXPECT_EQ((uint32_t)back->GetUnitNode(1)->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    EXPECT_EQ(back->GetUnitNode(1)->GetName(), wxT("Unit node B"));
    EXPECT_EQ(static_cast<tbRVTHarrier*>(back->GetUnitNode(1))->m_Ports[5].GetValueAsString(), portText);
    // The port is cleared so that its assignment does not carry into the second load.
    static_cast<tbRVTHarrier*>(back->GetUnitNode(1))->m_Ports[5].FromPortString(wxT("-"));

    // Unit_A and Unit_C without Unit_B: only A.
    wxXmlNode* element = section.GetChildren();
    ASSERT_NE(element, nullptr);
    bool renamed = false;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == wxT("Unit_B"))
        {
            // Renaming Unit_B to Unit_C leaves a gap, and the load stops at the gap, so only A is
            // read.
            child->SetName(wxT("Unit_C"));
            renamed = true;
        }
    ASSERT_TRUE(renamed);
    g_Pool->Remove(back, true, true, true);
    tbtest::PumpEvents();
    LoadNetworkItemsFromXml(&section, false);
    back = FindSwitch();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetUnitCount(), 1);
}

// "View Output" lists the units' ports in port-list order; each item opens
// the view of the port it lists, for any number of units.
TEST_F(SwitchUnits, ViewOutputItemsOpenTheirOwnPorts)
{
    for (int units : {1, 2, 3})
    {
        SCOPED_TRACE(units);
        auto* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
        tbRVTPetrel* sw = AddPetrel();
        sw->m_Name.SetValue(wxT("Master"));
        sw->m_SoftwareVersion.SetValue(wxT("2.10"));
        sw->m_State = tbNETWORK_ITEM_ONLINE;
        sw->SetSelected(true, false);
        // Each unit gets 8 output ports; m_PortCounts is set so that BuildPortArray includes them.
        for (int u = 0; u < units; ++u)
        {
            sw->AddSlaveUnit(new tbRVTHarrier());
            sw->m_PortCounts[u] = 8;
            for (auto& port : static_cast<tbRVTHarrier*>(sw->GetUnitNode(u))->m_Ports)
                port.FromPortString(wxT("o,s,s1"));
        }
        sw->BuildPortArray();
        const tbRVTNode::PortList& list = sw->GetPortList();
        ASSERT_EQ(list.size(), 8u * (size_t)units);

        wxMenu menu;
        sw->AppendContextMenu(&menu);
        wxMenuItem* output = menu.FindItem(menu.FindItem(wxT("View Output")));
        ASSERT_NE(output, nullptr);
        // The submenu holds one item per listed port, in list order.
        ASSERT_EQ(output->GetSubMenu()->GetMenuItemCount(), list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            wxMenuItem* item = output->GetSubMenu()->FindItemByPosition(i);
            // Labels count from 1, and item i names list[i].
            EXPECT_EQ(item->GetItemLabelText(), wxString::Format(wxT("View Port %d"), (int)i + 1));
            const size_t pages = panel->GetPageCount();
            wxCommandEvent view(wxEVT_MENU, item->GetId());
            // Each click must add exactly one page; the canvas is then searched among all pages
            // because its index is not known.
            sw->OnContextMenu(view, panel);
            ASSERT_EQ(panel->GetPageCount(), pages + 1) << i;
            tbUniverseCanvas* canvas = nullptr;
            for (size_t p = 0; p < panel->GetPageCount() && !canvas; ++p)
                canvas = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(p));
            ASSERT_NE(canvas, nullptr) << i;
            EXPECT_EQ(canvas->GetName(), wxString::Format(wxT("View Master, Port %d"), (int)i + 1));
            // The view shows the port's monitor universe, and the port's m_PortViewOpen flag
            // follows the page: set while it is open and cleared once the page is deleted.
            EXPECT_EQ(canvas->GetUniverse(), list[i]->GetMonitorUniverse()) << i;
            EXPECT_TRUE(list[i]->m_PortViewOpen.load()) << i;
            // The page is deleted before the next item, so the panel never holds more than one
            // canvas at a time.
            panel->DeletePage(panel->FindPage(canvas));
            EXPECT_FALSE(list[i]->m_PortViewOpen.load()) << i;
        }
        g_Pool->Remove(sw, true, true, true);
        panel->Destroy();
        tbtest::PumpEvents();
    }
}

// A unit's undo entries name the unit's slot: when the unit is dropped they
// go with it, and undo never writes an old unit's ports into a new unit at
// the same letter.
TEST_F(SwitchUnits, DroppedUnitTakesItsUndoEntries)
{
    pqUndoController undo;
    // The global controller is swapped only while the switch is constructed. The switch then
    // records into the local controller, and universes its ports create later use the restored
    // global one.
    pqUndoController* saved = g_UndoController;
    // The switch records into it; the universes its ports make do not.
    g_UndoController = &undo;
    tbRVTPetrel* sw = AddPetrel();
    g_UndoController = saved;
    sw->AddSlaveUnit(new tbRVTHarrier());
    auto port = [sw](int i) -> tbBidirectionalPortProperty& {
        return static_cast<tbRVTHarrier*>(sw->GetUnitNode(0))->m_Ports[i];
    };
    // An edit of unit A's first port, as the grid records it.
    undo.BeginUndoStep();
    // The snapshot is keyed to unit A's slot property and is recorded before the port changes, as
    // a grid edit would record it.
    undo.AddUndoState(&sw->m_Units[0], sw->m_Units[0].CreateUndoState());
    port(0).FromPortString(wxT("o,s,s5"));
    ASSERT_EQ(undo.GetUndoCount(), 1u);

    // After the unit is removed and a new one is added at the same letter, the new unit's port is
    // set differently. The undo must leave it as set.
    sw->RemoveLastSlaveUnit();
    sw->AddSlaveUnit(new tbRVTHarrier());
    port(0).FromPortString(wxT("i,n,s9"));
    const wxString kept = port(0).GetPortString();
    undo.Undo();
    EXPECT_EQ(port(0).GetPortString(), kept) << "nothing of the old unit is restored";
    // Neither the newest undo step nor the newest redo step may still hold an entry for slot A.
    for (size_t s = 0; s < 2; ++s)
        if (const pqUndoProperyList* step = undo.GetNewestStep(s ? pqREDO_STACK : pqUNDO_STACK))
            for (const pqUndoEntry& entry : *step)
                EXPECT_NE(entry.property, &sw->m_Units[0]);
    g_Pool->Remove(sw, true, true, true);
}

// A switch and a node whose ports were edited (their snapshots in the undo
// steps) are deleted: every snapshot is freed as its own kind (the leak
// check of the sanitizer build fails the run otherwise).
TEST_F(SwitchUnits, DeletedItemsFreeTheirPortSnapshots)
{
    pqUndoController undo;
    pqUndoController* saved = g_UndoController;
    g_UndoController = &undo;
    tbRVTPetrel* sw = AddPetrel();
    auto* egret = new tbRVTEgret();
    g_UndoController = saved;
    g_Pool->Add(egret, true);
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->AddSlaveUnit(new tbRVTHarrier());
    undo.BeginUndoStep();
    for (int u = 0; u < 2; ++u)
        undo.AddUndoState(&sw->m_Units[u], sw->m_Units[u].CreateUndoState());
    undo.AddUndoState(&egret->m_Inputs[0], egret->m_Inputs[0].CreateUndoState());
    undo.AddUndoState(&egret->m_Outputs[0], egret->m_Outputs[0].CreateUndoState());
    g_Pool->Remove(sw, true, true, true);
    g_Pool->Remove(egret, true, true, true);
    ASSERT_EQ(undo.GetUndoCount(), 1u);
    // The removals emptied the step without removing it, so the count stays 1.
    EXPECT_TRUE(undo.GetNewestStep()->empty());
    // Properties that go before their owner free their own snapshots.
    {
        // Locals are destroyed in reverse order, so input and unit go before their owner. Each
        // must take its own entry out of the step when it is destroyed.
        pqObjectWithProperties owner(nullptr);
        owner.SetUndoController(&undo);
        tbSlaveNodeProperty unit;
        tbInputPortProperty input;
        unit.Init(&owner, wxT("Unit A"));
        input.Create(&owner, wxT("Input 1"), wxPG_LABEL_STRING, 1, 0);
        undo.BeginUndoStep();
        undo.AddUndoState(&unit, unit.CreateUndoState());
        undo.AddUndoState(&input, input.CreateUndoState());
    }
    EXPECT_TRUE(undo.GetNewestStep()->empty());
}

// A unit element naming a model without eight bidirectional ports is refused
// whole: no unit is counted, no category or unit row is left, the node is
// deleted; the elements after it are not read.
TEST_F(SwitchUnits, UnitWithoutEightBidirectionalPortsIsRefused)
{
    struct Case
    {
        const char* model;
        int units;
    } cases[] = {
        {"RVT Tembra Harrier", 1},
        {"RVT Tembra Kestrel", 1},
        {"RVT Tembra Thrush", 0},
        {"RVT Tembra Egret", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        tbRVTSwitchV3* sw = AddPetrel();
        // The unique_ptr holds the new node until release hands it to AddSlaveUnit, which takes it
        // whether it accepts the node or not.
        std::unique_ptr<tbRVTNode> unit(dynamic_cast<tbRVTNode*>(CreateNetworkItemByTypeName(wxString::FromUTF8(c.model))));
        ASSERT_NE(unit, nullptr);
        // Harrier and Kestrel are accepted; Thrush and Egret are refused and leave no unit row
        // behind.
        sw->AddSlaveUnit(unit.release());
        EXPECT_EQ(sw->GetUnitCount(), c.units);
        EXPECT_EQ(sw->FindProperty(wxT("Unit A")) != nullptr, c.units == 1);
        // No port counts are set, so even an accepted unit contributes no ports.
        EXPECT_EQ(sw->GetPortList().size(), 0u);
        for (int u = 0; u < sw->GetUnitCount(); ++u)
            EXPECT_NE(sw->GetUnitNode(u), nullptr);

        // The same from a show file, with a Harrier as unit B after it.
        wxXmlNode section(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
        if (c.units == 0)
        {
            sw->AddSlaveUnit(new tbRVTHarrier());
            sw->AddSlaveUnit(new tbRVTHarrier());
            sw->SaveToXml(&section);
            // This node is created only for its XML and is freed when the block ends.
            std::unique_ptr<tbRVTNode> model(dynamic_cast<tbRVTNode*>(CreateNetworkItemByTypeName(wxString::FromUTF8(c.model))));
            for (wxXmlNode* e = section.GetChildren()->GetChildren(); e; e = e->GetNext())
                if (e->GetName() == wxT("Unit_A"))
                {
                    wxXmlNode* old = e->GetChildren();
                    e->RemoveChild(old);
                    delete old;
                    // The qualified call bypasses any override and writes only the base class's
                    // properties in place of Unit_A's contents.
                    model->pqObjectWithProperties::SaveToXml(e);
                }
            g_Pool->Remove(sw, true, true, true);
            LoadNetworkItemsFromXml(&section, false);
            tbRVTSwitchV3* back = FindSwitch();
            ASSERT_NE(back, nullptr);
            // The refused Unit_A stops the read, so the valid Harrier in Unit_B is not loaded
            // either.
            EXPECT_EQ(back->GetUnitCount(), 0);
            EXPECT_EQ(back->FindProperty(wxT("Unit A")), nullptr);
            sw = back;
        }
        g_Pool->Remove(sw, true, true, true);
        tbtest::PumpEvents();
    }
}

// ---------------------------------------------------------------- link states

namespace
{
Bytes Announcement(int count, std::initializer_list<uint8_t> states, size_t length = 0)
{
    // Bytes 0-43 are the header and fields, byte 43 holds the port count, and the link states
    // follow from 44. The length argument pads or cuts the datagram: Announcement(8, {2, 2}) is 46
    // bytes long and claims 8 ports.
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
             // Ports 1 and 5 loop to each other, so each side logs its own Loop is Back line,
             // naming its partner second.
             s.m_SwitchPorts[0].m_Mode = 1;
             s.m_SwitchPorts[0].m_LoopPartner = 4;
             s.m_SwitchPorts[4].m_Mode = 1;
             s.m_SwitchPorts[4].m_LoopPartner = 0;
         },
         Announcement(8, {0, 0, 0, 0, 0, 0, 0, 0}), Announcement(8, {3, 0, 0, 0, 3, 0, 0, 0}),
         {"Loop is Back (Port 1 & Port 5)", "Loop is Back (Port 5 & Port 1)"}},
        {"loop fails whatever its partner does",
         [](tbRVTCondor& s) {
             // Only port 1 is a loop port; it falling back to 0 logs a failure, even though port 5
             // stays up.
             s.m_SwitchPorts[0].m_Mode = 1;
             s.m_SwitchPorts[0].m_LoopPartner = 4;
         },
         Announcement(8, {3, 0, 0, 0, 3, 0, 0, 0}), Announcement(8, {0, 0, 0, 0, 3, 0, 0, 0}),
         {"Loop Failed (Port 1 & Port 5)"}},
        {"loop port up with its partner down", [](tbRVTCondor& s) {
             // A loop port coming up while its partner is down logs nothing.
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
        // The first announcement sets the stored states; only lines logged by the second are
        // compared.
        sw.ParseAnnouncement(c.first.data(), (uint32_t)c.first.size());
        const size_t before = Log().size();
        sw.ParseAnnouncement(c.second.data(), (uint32_t)c.second.size());
        const Lines log = Log();
        EXPECT_EQ(Lines(log.begin() + (long)before, log.end()), c.lines);
    }
}

// An Albatross has 18 ports and a store of 24 states. Index 17 is the last port, index 23 is
// stored but logged by no port, and index 27 falls outside the store.
TEST_F(SwitchUnits, ThirdGenerationLinkStatesUpTo24)
{
    tbRVTAlbatross sw;
    // UNIT_MISSING still counts as online for announcements.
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
    // Only port 17 changes to a known state (3, 1GB), and its alias replaces Port 18 in the line.
    EXPECT_EQ(Lines(log.begin() + (long)before, log.end()), (Lines{"Uplink Connected (1GB)"}));
    EXPECT_EQ(sw.m_LinkStates[17], 3);
    EXPECT_EQ(sw.m_LinkStates[23], 1) << "stored, though no port logs it";

    // A switch not online verifies itself and keeps its states.
    sw.m_State = tbNETWORK_ITEM_LOST;
    Bytes down = Announcement(18, {});
    // 44 bytes plus 18 zero states: every port reported down.
    down.resize(44 + 18, 0);
    sw.ParseAnnouncement(down.data(), (uint32_t)down.size());
    EXPECT_EQ(sw.m_Operation, (uint32_t)tbNODE_VERIFY);
    EXPECT_EQ(sw.m_LinkStates[17], 3);
    sw.m_Operation = tbNODE_IDLE;
}
