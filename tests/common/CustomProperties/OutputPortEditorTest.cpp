// The output port's "Dual Custom" and "Softpatch" buttons: the editor
// variant per generation on the port's own tables, one undo step for what the
// editor changes, the flex universe taken on closing, the editor let go when
// the port, its node or the show goes, and a template stored from one port's
// editor loaded into another port.
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/NetworkItems/NodeGenerations.h"
#include "common/Softpatch/SoftpatchDialog.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "support/TwoOutputNode.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/event.h>
#include <wx/propgrid/propgrid.h>
#include <wx/spinctrl.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using PortNode = tbtest::TwoOutputNode;

// A port that can go on its own while its node stays.
class LoosePortNode : public tbRVTNode
{
public:
    LoosePortNode()
    {
        m_NodeGeneration.SetValue(3);
        m_Port = new tbOutputPortProperty();
        m_Port->Create(this, wxT("Output 1"), wxPG_LABEL_STRING, 3, 512, 1, 0);
        AddProperty(m_Port);
        BuildPortArray();
    }
    ~LoosePortNode() override { DropPort(); }
    void DropPort()
    {
        if (!m_Port)
            return;
        RemoveProperty(m_Port);
        BuildPortArray();
        delete m_Port;
        m_Port = nullptr;
    }
    tbOutputPortProperty* m_Port = nullptr;
};

class OutputEditor : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        tbSettingsDialog::ms_ArtNetHex = false;
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 500));
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(600, 500));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        UniverseShow::TearDown();
    }
    bool Press(tbOutputPortProperty& port)
    {
        wxCommandEvent click(wxEVT_BUTTON);
        return port.OnGridButton(m_Grid, nullptr, click);
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

std::vector<uint32_t> Table(const uint32_t* t)
{
    return std::vector<uint32_t>(t, t + 512);
}
}  // namespace

TEST_F(OutputEditor, VariantPerGenerationAndMode)
{
    struct Case
    {
        int generation;
        const char* text;  // compact port text
        bool opens;
        const char* title;
        bool dualCustom;
        int portType;  // 1 dual, 2 flex, 3 triple
    } cases[] = {
        {1, "d,s1,s2", true, "Dual Custom Settings", true, 1},
        {1, "sp,s1,s2", true, "Softpatch", false, 1},
        {2, "sp,s1,s2", true, "Softpatch", false, 2},
        {3, "sp,s1,s2,s3", true, "Softpatch", false, 3},
        {3, "p,s1,s2,s3", false, "", false, 0},
        {2, "s,s1", false, "", false, 0},
        {1, "-", false, "", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.generation) + " " + c.text);
        PortNode node(c.generation);
        tbOutputPortProperty& port = node.m_A;
        port.FromPortString(wxString::FromUTF8(c.text));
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
            EXPECT_EQ((void*)d->m_Tertiary, c.portType == 3 ? (void*)port.GetTables().m_Tertiary : nullptr);
            EXPECT_EQ(d->m_FlexChannel, c.portType == 2 ? &port.m_FlexChannel : nullptr);
        }
    }
}

// A second press closes the open editor (nothing more of it reaches the
// port) and opens a new one; the other port's editor is its own.
TEST_F(OutputEditor, SecondPressReplacesTheEditor)
{
    PortNode node(1);
    node.m_A.FromPortString(wxT("d,s1,s2"));
    node.m_B.FromPortString(wxT("sp,s1,s2"));
    ASSERT_TRUE(Press(node.m_A));
    wxWeakRef<tbSoftpatchDialog> first = node.m_A.GetSoftpatchEditor();
    ASSERT_TRUE(Press(node.m_B));
    ASSERT_TRUE(Press(node.m_A));
    tbSoftpatchDialog* second = node.m_A.GetSoftpatchEditor();
    EXPECT_NE(second, first.get());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsDetached());
    first->SelectAll();
    first->SetMergeType(5);
    EXPECT_EQ(node.m_A.GetTables().m_Merge[0], 0u);
    tbtest::PumpEvents();
    EXPECT_FALSE(first) << "the replaced editor is gone";
    EXPECT_FALSE(second->IsDetached());
    EXPECT_FALSE(node.m_B.GetSoftpatchEditor()->IsDetached());
}

// Whatever the editor changes is undone as one step: tables and offsets.
TEST_F(OutputEditor, OneUndoStepRestoresTablesAndOffsets)
{
    pqUndoController undo;
    {
        PortNode node(1);
        node.SetUndoController(&undo);
        tbOutputPortProperty& port = node.m_A;

        port.FromPortString(wxT("d,s1,s2"));
        port.m_PrimaryOffset = 3;
        ASSERT_TRUE(Press(port));
        EXPECT_EQ(undo.GetUndoCount(), 1u);
        tbSoftpatchDialog* d = port.GetSoftpatchEditor();
        d->m_PrimaryOffsetSpin->SetValue(10);
        wxSpinEvent spin(wxEVT_SPINCTRL, 6002);
        spin.SetEventObject(d->m_PrimaryOffsetSpin);
        d->m_PrimaryOffsetSpin->ProcessWindowEvent(spin);
        d->m_SecondaryOffsetSpin->SetValue(-5);
        wxSpinEvent spin2(wxEVT_SPINCTRL, 6003);
        spin2.SetEventObject(d->m_SecondaryOffsetSpin);
        d->m_SecondaryOffsetSpin->ProcessWindowEvent(spin2);
        d->SelectAll();
        d->SetMergeType(2);
        EXPECT_EQ(port.m_PrimaryOffset, 10);
        EXPECT_EQ(port.m_SecondaryOffset, -5);
        EXPECT_EQ(port.GetTables().m_Merge[100], 2u);
        undo.Undo();
        EXPECT_EQ(port.m_PrimaryOffset, 3);
        EXPECT_EQ(port.m_SecondaryOffset, 0);
        EXPECT_EQ(Table(port.GetTables().m_Merge), std::vector<uint32_t>(512, 0u));
        EXPECT_EQ(undo.GetUndoCount(), 0u);

        // Softpatch: all four tables in the step.
        port.FromPortString(wxT("sp,s1,s2"));
        const std::vector<uint32_t> primary = Table(port.GetTables().m_Primary);
        ASSERT_TRUE(Press(port));
        EXPECT_EQ(undo.GetUndoCount(), 1u);
        d = port.GetSoftpatchEditor();
        d->SelectAll();
        d->AssignSource(0, false, 40, 1, 0, 1);
        d->AssignSource(1, true, 255, 0, 0, 1);
        d->SetMergeType(3);
        EXPECT_EQ(port.GetTables().m_Primary[0], 39u);
        EXPECT_EQ(port.GetTables().m_Secondary[0], 512u + 255u);
        undo.Undo();
        EXPECT_EQ(Table(port.GetTables().m_Primary), primary);
        EXPECT_EQ(Table(port.GetTables().m_Secondary), std::vector<uint32_t>(512, 512u));
        EXPECT_EQ(Table(port.GetTables().m_Merge), std::vector<uint32_t>(512, 0u));

        // A step left on the stack goes with the port, freed by the port.
        ASSERT_TRUE(Press(port));
        EXPECT_EQ(undo.GetUndoCount(), 1u);
    }
    EXPECT_EQ(undo.GetNewestStep() ? undo.GetNewestStep()->size() : 0u, 0u);
}

// The flex universe chosen in the editor reaches the port when the editor
// closes, and the node becomes a user of it; a detached editor writes none.
TEST_F(OutputEditor, FlexUniverseTakenOnClosing)
{
    tbUniverse* stage = Add(1, 9, wxT("Stage"));
    PortNode node(2);
    tbOutputPortProperty& port = node.m_A;
    port.FromPortString(wxT("sp,s1,s2"));
    ASSERT_TRUE(Press(port));
    tbtest::PumpEvents();  // the window is shown
    tbSoftpatchDialog* d = port.GetSoftpatchEditor();
    d->m_FlexModeChoice->SetSelection(2);
    d->m_FlexUniverseCombo->SetValue(wxT("Stage"));
    d->m_FlexChannelSpin->SetValue(77);
    EXPECT_EQ(port.m_FlexNumber, -1) << "nothing before closing";
    d->Close();
    tbtest::PumpEvents();
    EXPECT_FALSE(d->IsShown());
    EXPECT_EQ(port.GetSoftpatchEditor(), d) << "kept until the next press";
    EXPECT_EQ(port.m_FlexMode, 2);
    EXPECT_EQ(port.m_FlexChannel, 77);
    EXPECT_EQ(port.m_FlexNumber, 9);
    EXPECT_EQ(port.m_FlexKind, 1);
    EXPECT_TRUE(stage->GetUsers()->Contains(&node));
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 9, 1), 1);

    // Replaced before closing: the old editor's choice is dropped; an undo
    // while the editor is hidden stays.
    ASSERT_TRUE(Press(port));
    port.GetSoftpatchEditor()->m_FlexUniverseCombo->SetValue(wxT("None"));
    ASSERT_TRUE(Press(port));
    tbtest::PumpEvents();
    EXPECT_EQ(port.m_FlexNumber, 9);
    EXPECT_TRUE(stage->GetUsers()->Contains(&node));
    port.GetSoftpatchEditor()->m_FlexUniverseCombo->SetValue(wxT("None"));
    port.GetSoftpatchEditor()->Close();
    tbtest::PumpEvents();
    EXPECT_EQ(port.m_FlexNumber, -1);
    EXPECT_EQ(port.m_FlexKind, -1);
    EXPECT_FALSE(stage->GetUsers()->Contains(&node));
}

// The editor never outlives the tables it writes: the port, its node or the
// show going detaches it; its commands then write nothing (AddressSanitizer
// reports a write into a freed port).
TEST_F(OutputEditor, EditorLetGoWhenPortNodeOrShowGoes)
{
    for (int what = 0; what < 3; ++what)
    {
        SCOPED_TRACE(what);
        wxWeakRef<tbSoftpatchDialog> editor;
        LoosePortNode* node = new LoosePortNode();
        if (what == 2)
            g_Pool->Add(node, true, false);
        node->m_Port->FromPortString(wxT("sp,s1,s2,s3"));
        ASSERT_TRUE(Press(*node->m_Port));
        editor = node->m_Port->GetSoftpatchEditor();
        ASSERT_TRUE(editor);
        if (what == 0)
            node->DropPort();
        else if (what == 1)
            delete node;
        else
            g_Pool->Clear(true, true);
        ASSERT_TRUE(editor) << "destroyed on the next idle time";
        EXPECT_TRUE(editor->IsDetached());
        editor->SelectAll();
        editor->AssignSource(0, false, 1, 1, 0, 1);
        editor->AssignSource(2, true, 7, 0, 0, 1);
        editor->SetMergeType(4);
        wxCloseEvent close(wxEVT_CLOSE_WINDOW, editor->GetId());
        close.SetEventObject(editor);
        editor->ProcessWindowEvent(close);
        tbtest::PumpEvents();
        EXPECT_FALSE(editor);
        if (what == 0)
            delete node;
    }
}

// A template stored from one port's editor loads into another port's.
TEST_F(OutputEditor, TemplateFromOnePortIntoAnother)
{
    tbtest::TempDir dir;
    struct Case
    {
        int generation;
        const char* from;
        const char* to;
    } cases[] = {{3, "sp,s1,s2,s3", "sp,s4,s5,s6"}, {2, "sp,s1,s2", "sp,s7,s8"}, {1, "sp,s1,s2", "sp,s3"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.generation);
        PortNode node(c.generation);
        PortNode other(c.generation);
        tbOutputPortProperty& from = node.m_A;
        tbOutputPortProperty& to = other.m_B;
        from.FromPortString(wxString::FromUTF8(c.from));
        to.FromPortString(wxString::FromUTF8(c.to));
        ASSERT_TRUE(Press(from));
        tbSoftpatchDialog* d = from.GetSoftpatchEditor();
        d->SelectPattern(1, 1, 256, 1, 512);  // every other row
        ASSERT_EQ(d->GetSelectedRows().size(), 256u);
        d->AssignSource(0, false, 300, 1, 0, 2);
        d->AssignSource(1, true, 128, 0, 0, 1);
        if (c.generation == 3)
            d->AssignSource(2, false, 12, -1, 0, 1);
        d->SetMergeType(c.generation == 3 ? 3 : 2);
        const wxString path = dir.File(wxString::Format(wxT("port%d.stp"), c.generation));
        ASSERT_TRUE(d->SaveTemplateTo(path));

        ASSERT_TRUE(Press(to));
        tbSoftpatchDialog* e = to.GetSoftpatchEditor();
        ASSERT_NE(e, d);
        e->LoadTemplateFrom(path);
        EXPECT_EQ(Table(to.GetTables().m_Primary), Table(from.GetTables().m_Primary));
        EXPECT_EQ(Table(to.GetTables().m_Secondary), Table(from.GetTables().m_Secondary));
        EXPECT_EQ(Table(to.GetTables().m_Merge), Table(from.GetTables().m_Merge));
        if (c.generation == 3)
            EXPECT_EQ(Table(to.GetTables().m_Tertiary), Table(from.GetTables().m_Tertiary));
        EXPECT_NE(Table(to.GetTables().m_Primary), Table(node.m_B.GetTables().m_Primary)) << "the template changed something";
        // The loaded port programs what the stored one does.
        std::vector<uint8_t> a(164, 0), b(164, 0);
        from.BuildDeviceConfig(0, a.data());
        to.BuildDeviceConfig(0, b.data());
        for (uint32_t page = 0; page < 15; ++page)
        {
            if (!tbBasePortProperty::IsValidSoftpatchPage(page, (uint32_t)c.generation))
                continue;
            std::vector<uint8_t> pa(522, 0), pb(522, 0);
            pa[9] = pb[9] = (uint8_t)page;
            from.BuildSoftpatchPage(page, pa.data(), (uint32_t)c.generation);
            to.BuildSoftpatchPage(page, pb.data(), (uint32_t)c.generation);
            EXPECT_EQ(pa, pb) << page;
        }
    }
}

// The rows' own buttons in the grid open the editor of their port.
TEST_F(OutputEditor, GridRowButtonsOpenTheEditor)
{
    struct Case
    {
        int generation;
        const char* text;
        int row;
        int portType;
    } cases[] = {{1, "d,s1,s2", tbOUTPUT_ROW_DUAL_CUSTOM, 1}, {2, "sp,s1,s2", tbOUTPUT_ROW_SOFTPATCH, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        PortNode node(c.generation);
        node.m_A.FromPortString(wxString::FromUTF8(c.text));
        wxPGProperty* top = node.m_A.AddPropertyToPropertyGrid(m_Grid);
        m_Grid->Expand(top);
        wxPGProperty* row = top->Item((unsigned)c.row);
        ASSERT_FALSE(row->HasFlag(wxPG_PROP_HIDDEN));
        m_Grid->SelectProperty(row, true);
        tbtest::PumpEvents();
        wxWindow* button = m_Grid->GetEditorControlSecondary();
        ASSERT_TRUE(button);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        tbSoftpatchDialog* d = node.m_A.GetSoftpatchEditor();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->m_PortType, c.portType);
        EXPECT_EQ(d->m_DualCustom, c.row == tbOUTPUT_ROW_DUAL_CUSTOM);
        m_Grid->ClearSelection();
        m_Grid->Clear();
        tbtest::PumpEvents();
    }
}

// With TEMBRA_SCREENSHOT_HOLD set (seconds): the four editor variants opened
// from node ports, held on screen to look at.
TEST_F(OutputEditor, Screenshot)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the editors";
    Add(0, 1, wxT("Front"));
    Add(0, 2, wxT("Back"));
    Add(0, 3, wxT("Control"));
    PortNode one(1), two(2), three(3);
    one.m_A.FromPortString(wxT("d,s1,s2"));
    one.m_B.FromPortString(wxT("sp,s1,s2"));
    two.m_A.FromPortString(wxT("sp,s1,s2"));
    three.m_A.FromPortString(wxT("sp,s1,s2,s3"));
    tbOutputPortProperty* ports[] = {&one.m_A, &one.m_B, &two.m_A, &three.m_A};
    const wxPoint at[] = {{0, 0}, {800, 0}, {0, 500}, {800, 500}};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(Press(*ports[i]));
        tbSoftpatchDialog* d = ports[i]->GetSoftpatchEditor();
        d->SetSize(at[i].x, at[i].y, 800, 500);
        d->SelectPattern(2, 2, 4, 1, 512);
        d->AssignSource(0, false, 10, 1, 0, 1);
    }
    tbtest::PumpEvents(atoi(hold) * 1000);
}
