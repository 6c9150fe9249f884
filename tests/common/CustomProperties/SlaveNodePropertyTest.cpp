// The slave unit property: its ports' indices, labels and names, edits
// routed to the right unit and port, one undo step over its eight ports, the
// grid rows' colours and a unit node short of ports.
#include "common/CustomProperties/SlaveNodeProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

using namespace tbtest;

namespace
{
// Each test gets a shown 600 by 700 frame filled by a property grid, so units can add rows and
// rows can be found by name. TearDown destroys the frame and pumps events before the universe show
// tears down, so the frame's deletion runs first.
class SlaveUnit : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 700));
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(600, 700));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        UniverseShow::TearDown();
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

// Records a failure naming the row when the grid has no row of that name, but still returns the
// null pointer to the caller.
wxPGProperty* Find(wxPropertyGrid* grid, const wxString& name)
{
    wxPGProperty* row = grid->GetPropertyByName(name);
    EXPECT_NE(row, nullptr) << name;
    return row;
}
}  // namespace

TEST_F(SlaveUnit, UnitCTakesItsNodesPorts)
{
    tbRVTNode master;
    tbRVTHarrier unitNode;
    tbSlaveNodeProperty unit;
    // Unit index 2 maps its ports to indices 48 to 55, the same as PortIndex(2, i) = 16 + 2 * 16 +
    // i.
    unit.Create(&master, wxT("Unit C"), &unitNode, 512, 8, 2);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        tbBidirectionalPortProperty* port = unit.GetUnitPort(i);
        ASSERT_EQ(port, &unitNode.m_Ports[i]);
        EXPECT_EQ(port->m_PortIndex, 48u + (uint32_t)i);
        EXPECT_EQ(port->GetLabel(), wxString::Format(wxT("Port %d"), i + 1));
        // The child name is the unit label followed directly by the port label, with no separator.
        EXPECT_EQ(port->GetName(), wxString::Format(wxT("Unit CPort %d"), i + 1));
        EXPECT_EQ(port->GetOwner(), &master);
        EXPECT_EQ(port->m_SoftpatchGeneration, 3);
        EXPECT_EQ(port->m_SerialLedFlag, 1);
        EXPECT_TRUE(port->m_TakeOverAllowed);
    }
    // PortIndex is 16 + 16 * unit + port: unit 14, port 7 gives 16 + 224 + 7 = 247.
    EXPECT_EQ(tbSlaveNodeProperty::PortIndex(0, 0), 16u);
    EXPECT_EQ(tbSlaveNodeProperty::PortIndex(14, 7), 247u);
    EXPECT_TRUE(unit.HasChildName(wxT("Unit C")));
    EXPECT_TRUE(unit.HasChildName(wxT("Unit CPort 8.Status LED Mode")));
    EXPECT_FALSE(unit.HasChildName(wxT("Unit CPort 9")));
    unitNode.m_Ports[0].FromPortString(wxT("o,s,s1"));
    unitNode.m_Ports[1].FromPortString(wxT("v,3"));
    EXPECT_EQ(unit.GetValueAsString().BeforeFirst(wxT('|'), nullptr), wxT("Output "));
    EXPECT_TRUE(unit.GetValueAsString().StartsWith(wxT("Output | Single | 1 sACN | Korvalink | 3 | Disabled")));
    // The count is taken against the master rather than the unit node, because Create made the
    // master the owner of the unit's ports.
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&master, 1, 0), 1) << "the master uses the universe";
    // Port 0 is cleared and SetUniverse is called with -1, -1 before the node and master go out of
    // scope.
    unitNode.m_Ports[0].FromPortString(wxT("-"));
    unitNode.m_Ports[0].SetUniverse(unitNode.m_Ports[0].m_UniverseNumber[0], unitNode.m_Ports[0].m_UniverseKind[0],
                                    -1, -1);
}

TEST_F(SlaveUnit, EditsGoToTheRightUnitAndPortInOneUndoStep)
{
    tbRVTNode master;
    tbRVTHarrier nodeA, nodeB;
    tbSlaveNodeProperty unitA, unitB;
    unitA.Create(&master, wxT("Unit A"), &nodeA, 512, 8, 0);
    unitB.Create(&master, wxT("Unit B"), &nodeB, 512, 8, 1);
    unitA.AddPropertyToPropertyGrid(m_Grid);
    unitB.AddPropertyToPropertyGrid(m_Grid);
    // Row names carry the unit index as a suffix: unit B's version row reads "-", and unit A's
    // version row is disabled.
    EXPECT_EQ(Find(m_Grid, wxT("Software Version1"))->GetValueAsString(), wxT("-"));
    EXPECT_FALSE(Find(m_Grid, wxT("Software Version0"))->IsEnabled());

    // The undo state is taken before any edit, so restoring it returns all eight of unit B's ports
    // to "-".
    void* undo = unitB.CreateUndoState();
    wxPGProperty* type = Find(m_Grid, wxT("Unit BPort 3.Type"));
    type->SetValue(wxVariant((long)tbBIDI_KORVALINK + 1));  // Serial LED
    // Unit A returns false for a row belonging to unit B and leaves both nodes unchanged.
    EXPECT_FALSE(unitA.SetValueFromGrid(type, nullptr));
    EXPECT_EQ(nodeB.m_Ports[2].m_Type, tbBIDI_DISABLED) << "refused by unit A";
    unitB.SetValueFromGrid(type, nullptr);
    EXPECT_EQ(nodeB.m_Ports[2].m_Type, tbBIDI_SERIAL_LED);
    EXPECT_EQ(nodeA.m_Ports[2].m_Type, tbBIDI_DISABLED);
    for (int i = 0; i < 8; ++i)
        nodeB.m_Ports[i].FromPortString(wxString::Format(wxT("o,s,s%d"), i + 10));
    // Port 7 was set to "s17" (i + 10), which gives one registration of sACN 17 on the master.
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&master, 17, 0), 1);
    unitB.RestoreUndoState(undo);
    unitB.DeleteUndoState(undo);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(nodeB.m_Ports[i].GetPortString(), wxT("-")) << i;
    // Restoring the undo state also removes that universe registration.
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&master, 17, 0), 0);
    unitB.MergeGridValue(type);  // only a debug line
    EXPECT_TRUE(unitB.LoadValueFromXml(nullptr));
}

TEST_F(SlaveUnit, RowColoursFollowTheUnitNodesState)
{
    tbRVTNode master;
    tbRVTHarrier unitNode;
    tbSlaveNodeProperty unit;
    unit.Create(&master, wxT("Unit A"), &unitNode, 512, 8, 0);
    // In the loaded state the rows are drawn in grey 150, 150, 150; in the lost state below they
    // use the system grey-text colour.
    unitNode.m_State = tbNETWORK_ITEM_LOADED;
    unit.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_EQ(Find(m_Grid, wxT("Software Version0"))->GetCell(0).GetFgCol(), wxColour(150, 150, 150));
    EXPECT_EQ(Find(m_Grid, wxT("Unit APort 5.Type"))->GetCell(0).GetFgCol(), wxColour(150, 150, 150));
    m_Grid->Clear();
    unitNode.m_State = tbNETWORK_ITEM_LOST;
    unit.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_EQ(Find(m_Grid, wxT("Unit APort 1"))->GetCell(0).GetFgCol(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    m_Grid->Clear();
}

TEST_F(SlaveUnit, NodeShortOfPortsIsRefused)
{
    tbRVTNode master;
    // The node offers fewer ports than the eight requested, so Create takes none: unit port 0
    // stays null, the node's port keeps index 0 and its owner, and one log row is added.
    TwoBidiNode small(3);
    tbSlaveNodeProperty unit;
    const size_t before = g_Log->GetRows().Count();
    unit.Create(&master, wxT("Unit D"), &small, 512, 8, 3);
    EXPECT_EQ(unit.GetUnitPort(0), nullptr);
    EXPECT_EQ(small.m_A.m_PortIndex, 0u) << "untouched";
    EXPECT_EQ(small.m_A.GetOwner(), &small);
    ASSERT_EQ(g_Log->GetRows().Count(), before + 1);
    EXPECT_EQ(unit.GetValueAsString(), wxString());
    // Adding a unit that has no ports to the grid must still succeed.
    unit.AddPropertyToPropertyGrid(m_Grid);
    // A unit with no owner or node takes nothing.
    tbSlaveNodeProperty empty;
    EXPECT_EQ(empty.GetChildNames().GetCount(), 0u);
}

TEST_F(SlaveUnit, TheUnitNodeGoesFirst)
{
    tbRVTNode master;
    tbSlaveNodeProperty unit;
    {
        tbRVTHarrier unitNode;
        unit.Create(&master, wxT("Unit A"), &unitNode, 512, 8, 0);
        unitNode.m_Ports[0].FromPortString(wxT("o,s,s1"));
        // ForgetNode runs before the node is destroyed at the end of this block; after it, the
        // unit answers as if it had no node.
        unit.ForgetNode();
    }
    // Nothing names the deleted node or its ports.
    EXPECT_EQ(unit.GetUnitPort(0), nullptr);
    EXPECT_EQ(unit.GetValueAsString(), wxString());
    EXPECT_EQ(unit.GetChildNames().GetCount(), 0u);
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&master, 1, 0), 0);
    // An undo round trip and a grid add on the forgotten unit must not reach the destroyed node.
    void* undo = unit.CreateUndoState();
    unit.RestoreUndoState(undo);
    unit.DeleteUndoState(undo);
    unit.AddPropertyToPropertyGrid(m_Grid);
    m_Grid->Clear();
}
