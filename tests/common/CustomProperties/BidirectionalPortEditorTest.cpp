// The bidirectional port's "Dual Custom" and "Softpatch" buttons: the editor
// variant per generation and output mode on the port's own tables, one undo
// step for what the editor changes, and the editor let go when the port or
// its node goes.
#include "tests/common/CustomProperties/BidiFixture.h"

#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Softpatch/SoftpatchDialog.h"

#include <gtest/gtest.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/spinctrl.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace
{
// A port that can go on its own while its node stays.
class LooseBidiNode : public tbRVTNode
{
public:
    // The port is allocated on its own so that DropPort can remove and free it while the node
    // lives on.
    LooseBidiNode()
    {
        m_NodeGeneration.SetValue(3);
        m_Port = new tbBidirectionalPortProperty();
        m_Port->Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 3, 512, 1, 0);
        AddProperty(m_Port);
        BuildPortArray();
    }
    ~LooseBidiNode() override { DropPort(); }
    void DropPort()
    {
        // Calling this twice does nothing the second time, so the destructor is harmless after an
        // explicit DropPort.
        if (!m_Port)
            return;
        // The port is removed and the port array rebuilt before the delete, so the node keeps no
        // pointer to the freed port.
        RemoveProperty(m_Port);
        BuildPortArray();
        delete m_Port;
        m_Port = nullptr;
    }
    tbBidirectionalPortProperty* m_Port = nullptr;
};

// Adds a shown frame holding a property grid, which becomes the parent of every editor opened by
// Press.
class BidiEditor : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 500));
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(600, 500));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        // Events are pumped after Destroy so the frame's deferred destruction finishes before the
        // base fixture tears down.
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        UniverseShow::TearDown();
    }
    bool Press(tbBidirectionalPortProperty& port)
    {
        wxCommandEvent click(wxEVT_BUTTON);
        // Presses the port's grid button with no property given; the return value is whether an
        // editor was opened.
        return port.OnGridButton(m_Grid, nullptr, click);
    }
    static void Set(tbBidirectionalPortProperty& port, int type, int mode)
    {
        port.m_Type = type;
        port.m_OutputMode = mode;
        // All three universe entries get numbers 1 to 3 and kind 0, so every case starts from the
        // same universe setup.
        for (int i = 0; i < 3; ++i)
        {
            port.m_UniverseNumber[i] = i + 1;
            port.m_UniverseKind[i] = 0;
        }
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

std::vector<uint32_t> Table(const uint32_t* t)
{
    // Copies the 512 entries so tables can be compared by value, including against a snapshot
    // taken earlier.
    return std::vector<uint32_t>(t, t + 512);
}
}  // namespace

TEST_F(BidiEditor, VariantPerGenerationAndMode)
{
    struct Case
    {
        int generation;
        int type;
        int mode;
        bool opens;
        const char* title;
        bool dualCustom;
        int portType;  // 1 dual, 2 flex, 3 triple
    } cases[] = {
        {1, tbBIDI_OUTPUT, tbOUTPUT_DUAL_CUSTOM, true, "Dual Custom Settings", true, 1},
        {1, tbBIDI_OUTPUT, tbOUTPUT_SOFTPATCH, true, "Softpatch", false, 1},
        {2, tbBIDI_OUTPUT, tbOUTPUT_SOFTPATCH, true, "Softpatch", false, 2},
        {3, tbBIDI_OUTPUT, tbOUTPUT_SOFTPATCH, true, "Softpatch", false, 3},
        // By output mode, whatever the type: a serial LED port's softpatch.
        {3, tbBIDI_SERIAL_LED, tbOUTPUT_SOFTPATCH, true, "Softpatch", false, 3},
        {3, tbBIDI_OUTPUT, tbOUTPUT_HTP, false, "", false, 0},
        {2, tbBIDI_OUTPUT, tbOUTPUT_SINGLE, false, "", false, 0},
        {1, tbBIDI_INPUT, tbOUTPUT_DISABLED, false, "", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.generation) + " type " + std::to_string(c.type) + " mode " +
                     std::to_string(c.mode));
        // A fresh node for each case, so no editor or table from one case carries over into the
        // next.
        tbtest::TwoBidiNode node(c.generation);
        tbBidirectionalPortProperty& port = node.m_A;
        Set(port, c.type, c.mode);
        ASSERT_EQ(Press(port), c.opens);
        tbSoftpatchDialog* d = port.GetSoftpatchEditor();
        if (!c.opens)
        {
            EXPECT_EQ(d, nullptr);
            continue;
        }
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->IsShown());
        EXPECT_EQ(d->GetParent(), m_Grid);
        EXPECT_EQ(d->GetTitle(), wxString::FromUTF8(c.title));
        EXPECT_EQ(d->m_DualCustom, c.dualCustom);
        EXPECT_EQ(d->m_PortType, c.portType);
        // The editor works on the port's own fields, its tables made for it
        // (never the shared defaults).
        EXPECT_TRUE(port.HasOwnTables());
        // Casting to void* compares only the addresses, so the editor must point at the port's own
        // table, not a copy.
        EXPECT_EQ((void*)d->m_Merge, (void*)port.GetTables().m_Merge);
        if (c.dualCustom)
        {
            EXPECT_EQ(d->m_PrimaryOffset, &port.m_PrimaryOffset);
            EXPECT_EQ(d->m_SecondaryOffset, &port.m_SecondaryOffset);
            EXPECT_EQ(d->m_Primary, nullptr);
        }
        else
        {
            EXPECT_EQ((void*)d->m_Primary, (void*)port.GetTables().m_Primary);
            EXPECT_EQ((void*)d->m_Secondary, (void*)port.GetTables().m_Secondary);
            // Only port type 3 gets a tertiary table and only port type 2 gets the flex channel;
            // the rest get nullptr.
            EXPECT_EQ((void*)d->m_Tertiary, c.portType == 3 ? (void*)port.GetTables().m_Tertiary : nullptr);
            EXPECT_EQ(d->m_FlexChannel, c.portType == 2 ? &port.m_FlexChannel : nullptr);
        }
        // A press on the other port opens its own editor; a second press on
        // this one replaces (detaches) the first.
        wxWeakRef<tbSoftpatchDialog> first = d;
        Set(node.m_B, c.type, c.mode);
        ASSERT_TRUE(Press(node.m_B));
        // Each port keeps its own editor, so opening one on port B leaves port A's editor
        // attached.
        EXPECT_FALSE(first->IsDetached());
        ASSERT_TRUE(Press(port));
        EXPECT_NE(port.GetSoftpatchEditor(), first.get());
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->IsDetached());
    }
    // Processes pending events, such as the destruction of replaced editors, before the fixture
    // tears down.
    tbtest::PumpEvents();
}

// Whatever the editor changes is undone as one step: tables and offsets.
TEST_F(BidiEditor, OneUndoStepRestoresTablesAndOffsets)
{
    // Declared outside the block so it outlives the node, and the step left behind can still be
    // checked after the port is gone.
    pqUndoController undo;
    {
        tbtest::TwoBidiNode node(1);
        node.SetUndoController(&undo);
        tbBidirectionalPortProperty& port = node.m_A;

        Set(port, tbBIDI_OUTPUT, tbOUTPUT_DUAL_CUSTOM);
        port.m_PrimaryOffset = 3;
        ASSERT_TRUE(Press(port));
        // Opening the editor pushes its undo step at once, before any edit is made.
        EXPECT_EQ(undo.GetUndoCount(), 1u);
        tbSoftpatchDialog* d = port.GetSoftpatchEditor();
        d->m_PrimaryOffsetSpin->SetValue(10);
        wxSpinEvent spin(wxEVT_SPINCTRL, 6002);
        spin.SetEventObject(d->m_PrimaryOffsetSpin);
        // The spin event goes through the control's own handler, as a user's change would, so the
        // dialog writes the offset into the port.
        d->m_PrimaryOffsetSpin->ProcessWindowEvent(spin);
        d->SelectAll();
        d->SetMergeType(2);
        EXPECT_EQ(port.m_PrimaryOffset, 10);
        EXPECT_EQ(port.GetTables().m_Merge[100], 2u);
        // A single Undo reverts all three edits: the offset goes back to 3 and every merge entry
        // goes back to 0.
        undo.Undo();
        EXPECT_EQ(port.m_PrimaryOffset, 3);
        EXPECT_EQ(Table(port.GetTables().m_Merge), std::vector<uint32_t>(512, 0u));
        EXPECT_EQ(undo.GetUndoCount(), 0u);

        // Softpatch: the tables in the step.
        Set(port, tbBIDI_OUTPUT, tbOUTPUT_SOFTPATCH);
        // Snapshots taken before the press, to compare against after the undo.
        const std::vector<uint32_t> primary = Table(port.GetTables().m_Primary);
        const std::vector<uint32_t> secondary = Table(port.GetTables().m_Secondary);
        ASSERT_TRUE(Press(port));
        EXPECT_EQ(undo.GetUndoCount(), 1u);
        d = port.GetSoftpatchEditor();
        d->SelectAll();
        d->AssignSource(0, false, 40, 1, 0, 1);
        d->AssignSource(1, true, 255, 0, 0, 1);
        d->SetMergeType(3);
        EXPECT_EQ(port.GetTables().m_Primary[0], 39u);
        // As checked here, source 40 is stored as 39, and the flagged source 255 as 512 + 255 =
        // 767.
        EXPECT_EQ(port.GetTables().m_Secondary[0], 512u + 255u);
        undo.Undo();
        EXPECT_EQ(Table(port.GetTables().m_Primary), primary);
        EXPECT_EQ(Table(port.GetTables().m_Secondary), secondary);
        EXPECT_EQ(Table(port.GetTables().m_Merge), std::vector<uint32_t>(512, 0u));

        // A step left on the stack goes with the port, freed by the port.
        ASSERT_TRUE(Press(port));
        EXPECT_EQ(undo.GetUndoCount(), 1u);
    }
    // Once the port is gone, the remaining step, if any, holds no entries.
    EXPECT_EQ(undo.GetNewestStep() ? undo.GetNewestStep()->size() : 0u, 0u);
}

// The editor never outlives the tables it writes: the port or its node going
// detaches it; its commands then write nothing (AddressSanitizer reports a
// write into a freed port).
TEST_F(BidiEditor, EditorLetGoWhenPortOrNodeGoes)
{
    // Case 0 drops only the port and keeps the node; case 1 deletes the whole node.
    for (int what = 0; what < 2; ++what)
    {
        SCOPED_TRACE(what);
        LooseBidiNode* node = new LooseBidiNode();
        Set(*node->m_Port, tbBIDI_OUTPUT, tbOUTPUT_SOFTPATCH);
        ASSERT_TRUE(Press(*node->m_Port));
        wxWeakRef<tbSoftpatchDialog> editor = node->m_Port->GetSoftpatchEditor();
        ASSERT_TRUE(editor);
        if (what == 0)
            node->DropPort();
        else
            delete node;
        // The editor is detached at once but still exists until idle time, so the commands below
        // run on a live but detached dialog.
        ASSERT_TRUE(editor) << "destroyed on the next idle time";
        EXPECT_TRUE(editor->IsDetached());
        // None of these may write into the freed tables; under AddressSanitizer any such write is
        // reported.
        editor->SelectAll();
        editor->AssignSource(0, false, 1, 1, 0, 1);
        editor->AssignSource(2, true, 7, 0, 0, 1);
        editor->SetMergeType(4);
        // Closing the editor and pumping events destroys it, which clears the weak reference.
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, editor->GetId());
        close.SetEventObject(editor);
        editor->ProcessWindowEvent(close);
        tbtest::PumpEvents();
        EXPECT_FALSE(editor);
        // In case 0 the node is still alive and is deleted here; in case 1 it was already deleted
        // above.
        if (what == 0)
            delete node;
    }
}

// The rows' own buttons in the grid open the editor of their port.
TEST_F(BidiEditor, GridRowButtonsOpenTheEditor)
{
    struct Case
    {
        int generation;
        int mode;
        const char* child;
        int portType;
    } cases[] = {{1, tbOUTPUT_DUAL_CUSTOM, "Dual Custom", 1}, {2, tbOUTPUT_SOFTPATCH, "Softpatch", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.child);
        tbtest::TwoBidiNode node(c.generation);
        Set(node.m_A, tbBIDI_OUTPUT, c.mode);
        wxPGProperty* top = node.m_A.AddPropertyToPropertyGrid(m_Grid);
        // Expanded so the child rows and their buttons can be selected.
        m_Grid->Expand(top);
        wxPGProperty* row = nullptr;
        // Finds the row by its label; if several rows match, the last one wins.
        for (unsigned i = 0; i < top->GetChildCount(); ++i)
            if (top->Item(i)->GetLabel() == wxString::FromUTF8(c.child))
                row = top->Item(i);
        ASSERT_TRUE(row);
        ASSERT_FALSE(row->HasFlag(wxPG_PROP_HIDDEN));
        m_Grid->SelectProperty(row, true);
        tbtest::PumpEvents();
        // After the row is selected and events are pumped, the grid's secondary editor control is
        // that row's button.
        wxWindow* button = m_Grid->GetEditorControlSecondary();
        ASSERT_TRUE(button);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        tbSoftpatchDialog* d = node.m_A.GetSoftpatchEditor();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->m_PortType, c.portType);
        EXPECT_EQ(d->m_DualCustom, c.mode == tbOUTPUT_DUAL_CUSTOM);
        // The selection and the grid are cleared before the node is destroyed at the end of the
        // iteration.
        m_Grid->ClearSelection();
        m_Grid->Clear();
        tbtest::PumpEvents();
    }
}
