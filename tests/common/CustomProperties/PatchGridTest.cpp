// The patch rows of selected fixtures in a real property grid: which rows
// show, what edits of each row do, how several fixtures merge, and undo.
#include "PatchShow.h"

#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>

using tbtest::PatchShow;

namespace
{
const wxString kTop = wxT("Patch_InformationPatch");
}

class PatchGrid : public PatchShow
{
protected:
    void SetUp() override
    {
        PatchShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("patch grid"), wxDefaultPosition, wxSize(500, 700));
        m_Grid = new pqPropertyGrid(m_GridFrame);
        m_Grid->SetUndoController(&m_Undo);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Grid, 1, wxEXPAND);
        m_GridFrame->SetSizer(sizer);
        m_GridFrame->Show();
        tbtest::PumpEvents(20);
    }
    void TearDown() override
    {
        m_Undo.Clear();
        for (pqObjectWithProperties* o : m_Shown)
            m_Grid->ObjectDeselected(o, true);
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        PatchShow::TearDown();
    }

    // Shows the fixtures in the grid as a selection does.
    void Select(const std::vector<tbFixture*>& fixtures)
    {
        for (pqObjectWithProperties* o : m_Shown)
            m_Grid->ObjectDeselected(o, true);
        m_Shown.clear();
        for (tbFixture* f : fixtures)
        {
            f->SetUndoController(&m_Undo);
            m_Grid->ObjectSelected(f);
            m_Shown.push_back(f);
        }
        if (fixtures.size() == 1)
            m_Grid->FillFromObject(fixtures[0]);
        else
            m_Grid->FillFromSelection();
    }
    wxPGProperty* Row(const wxString& name) { return m_Grid->GetPropertyByName(kTop + name); }
    bool Visible(const wxString& name)
    {
        wxPGProperty* row = Row(name);
        return row && !row->HasFlag(wxPG_PROP_HIDDEN);
    }
    wxString Text(const wxString& name)
    {
        wxPGProperty* row = Row(name);
        if (!row)
            return wxT("(no row)");
        if (row->IsValueUnspecified())
            return wxT("<..>");
        return row->GetValueAsString(wxPG_FULL_VALUE);
    }
    // The user edits a row.
    void Type(const wxString& name, const wxVariant& value)
    {
        ASSERT_TRUE(Row(name)) << name;
        m_Grid->ChangePropertyValue(kTop + name, value);
    }
    // Visibility of Patch Mode, Universe, Node ID, Port and Address under a part row.
    std::string Shown(const wxString& part)
    {
        std::string shown;
        for (const wxChar* detail : {wxT("Patch Mode"), wxT("Universe"), wxT("Node ID"), wxT("Port"), wxT("Address")})
            shown += Visible(part + wxT(".") + detail) ? '1' : '0';
        return shown;
    }

    wxFrame* m_GridFrame = nullptr;
    pqPropertyGrid* m_Grid = nullptr;
    pqUndoController m_Undo;
    std::vector<pqObjectWithProperties*> m_Shown;
};

TEST_F(PatchGrid, OneCellShowsTopRowPartRowAndTheRowsOfItsMode)
{
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    Select({f});
    ASSERT_TRUE(Row(wxString()));
    EXPECT_EQ(Row(wxString())->GetLabel(), wxT("Patch"));
    EXPECT_EQ(Row(wxString())->GetChildCount(), 1u);
    EXPECT_EQ(Text(wxT(".All")), wxT("Unpatched"));
    EXPECT_EQ(Shown(wxT(".All")), "10000");
    EXPECT_FALSE(Row(wxT(".All"))->GetHelpString().empty());

    // A universe patch typed into the part row.
    Type(wxT(".All"), wxVariant(wxT("1.10")));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("1 sACN.10"));
    EXPECT_EQ(Shown(wxT(".All")), "11001");
    EXPECT_EQ(Text(wxT(".All")), wxT("1.10"));  // the typed text stays
    EXPECT_EQ(Text(wxT(".All.Patch Mode")), wxT("Patch to Universe"));
    EXPECT_EQ(Text(wxT(".All.Address")), wxT("10"));

    // A node port typed: its rows, "B" picked.
    Type(wxT(".All"), wxVariant(wxT("12.B.1")));
    EXPECT_EQ(Shown(wxT(".All")), "10111");
    EXPECT_EQ(Text(wxT(".All.Port")), wxT("B"));
    EXPECT_EQ(Text(wxT(".All.Node ID")), wxT("12"));

    // A refused text changes nothing, rows included.
    Type(wxT(".All"), wxVariant(wxT("12.Z.1")));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("Node Id 12 Port B.1"));
    EXPECT_EQ(Shown(wxT(".All")), "10111");
}

TEST_F(PatchGrid, DetailRowsEditTheirFieldOnly)
{
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("3.20"), nullptr));
    Select({f});
    EXPECT_EQ(Shown(wxT(".All")), "11001");

    // The mode alone: node rows, universe and users as they were.
    Type(wxT(".All.Patch Mode"), wxVariant(1L));
    EXPECT_EQ(Shown(wxT(".All")), "10111");
    tbPatchProperty* part = f->m_Patch.GetPart(0);
    EXPECT_EQ(part->m_PatchMode, tbPATCH_NODE_PORT);
    EXPECT_EQ(part->m_Universe, 3);
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s3"}));
    EXPECT_EQ(Text(wxT(".All")), wxT("Node Id - Port -.20"));

    Type(wxT(".All.Node ID"), wxVariant(wxT("17 some node")));
    EXPECT_EQ(part->m_NodeId, 17);
    Type(wxT(".All.Node ID"), wxVariant(wxT("no number")));
    EXPECT_EQ(part->m_NodeId, 0);
    Type(wxT(".All.Port"), wxVariant(3L));
    EXPECT_EQ(part->m_Port, 3);
    EXPECT_EQ(Text(wxT(".All")), wxT("Node Id 0 Port D.20"));

    Type(wxT(".All.Patch Mode"), wxVariant(0L));
    Type(wxT(".All.Universe"), wxVariant(wxT("s7")));
    EXPECT_EQ(part->m_Universe, 7);
    EXPECT_EQ(UsersOf(f), (std::set<std::string>{"s7"}));
    EXPECT_EQ(Text(wxT(".All.Universe")), wxT("7 sACN"));
    Type(wxT(".All.Universe"), wxVariant(wxT("not a universe")));
    EXPECT_EQ(part->m_Universe, 7);

    // An align after "/" stays visible in the Address row.
    Type(wxT(".All.Address"), wxVariant(wxT("17/24")));
    EXPECT_EQ(part->m_Address, 17);
    EXPECT_EQ(Text(wxT(".All.Address")), wxT("17/24"));
    EXPECT_EQ(Text(wxT(".All")), wxT("7 sACN.17"));
    Type(wxT(".All.Address"), wxVariant(wxT("510")));  // 510 + 4 - 1 is past 512
    EXPECT_EQ(part->m_Address, 17);
}

TEST_F(PatchGrid, TheUniverseRowNamesUniversesOfTheListAndOthers)
{
    Add(tbUNIVERSE_SACN, 1, wxT("Stage Left"));
    Add(tbUNIVERSE_ARTNET, 0x1A);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("Stage Left.5"), nullptr));
    Select({f});
    wxPGProperty* universe = Row(wxT(".All.Universe"));
    ASSERT_TRUE(universe);
    const wxPGChoices& choices = universe->GetChoices();
    ASSERT_EQ(choices.GetCount(), 3u);
    EXPECT_EQ(choices.GetLabel(0), wxT("- None"));
    EXPECT_EQ(choices.GetLabel(1), wxT("Stage Left (1 sACN)"));
    EXPECT_EQ(choices.GetLabel(2), wxT("1A Art-Net (1A Art-Net)"));
    EXPECT_EQ(Text(wxT(".All.Universe")), wxT("Stage Left (1 sACN)"));
    EXPECT_EQ(tbPatchProperty::FindUniverseChoice(0x1A, 1, choices), 2);
    EXPECT_EQ(tbPatchProperty::FindUniverseChoice(0x1A, 0, choices), -1);

    // Picking a choice reads its label back through the type word.
    Type(wxT(".All.Universe"), wxVariant(wxT("1A Art-Net (1A Art-Net)")));
    EXPECT_EQ(f->m_Patch.GetPart(0)->m_Universe, 0x1A);
    EXPECT_EQ(f->m_Patch.GetPart(0)->m_UniverseType, 1);

    // A universe not in the list: the name the universe would get. A deleted
    // universe takes the patch off it; the fields are put back as an undo
    // step restores them, without making the universe.
    tbFixture* g = MakeBound(wxT("Spot"), 2);
    ASSERT_TRUE(g->m_Patch.SetFromText(wxT("s5.1"), nullptr));
    Select({g});  // the universe was made by the patch, the choices are new
    g_Pool->Remove(tbUniverse::FindInPool(5, 0), true, false, true);
    EXPECT_EQ(g->m_Patch.GetPart(0)->m_Universe, -1);
    g->m_Patch.GetPart(0)->SetNumber(1, 5);
    g->m_Patch.GetPart(0)->SetNumber(2, 0);
    Select({g});
    EXPECT_EQ(Text(wxT(".All.Universe")), wxT("5 sACN"));
}

TEST_F(PatchGrid, SeveralFixturesMergeAndFollowEachOther)
{
    tbFixture* a = MakeBound(wxT("Spot"), 1);
    tbFixture* b = MakeBound(wxT("Spot"), 2);
    tbFixture* c = MakeBound(wxT("Spot"), 3);
    ASSERT_TRUE(a->m_Patch.SetFromText(wxT("1.1"), nullptr));
    ASSERT_TRUE(b->m_Patch.SetFromText(wxT("12.A.1"), nullptr));
    Select({a, b});
    // Different modes: no value, no detail rows.
    EXPECT_EQ(Text(wxT(".All")), wxT("<..>"));
    EXPECT_EQ(Text(wxT(".All.Patch Mode")), wxT("<..>"));
    EXPECT_EQ(Shown(wxT(".All")), "10000");

    // The top row: each fixture follows the one before; rows that differ show no value.
    Select({a, b, c});
    Type(wxString(), wxVariant(wxT("2.10")));
    EXPECT_EQ(a->m_Patch.GetValueAsString(), wxT("2 sACN.10"));
    EXPECT_EQ(b->m_Patch.GetValueAsString(), wxT("2 sACN.14"));
    EXPECT_EQ(c->m_Patch.GetValueAsString(), wxT("2 sACN.18"));
    EXPECT_EQ(Text(wxT(".All.Patch Mode")), wxT("Patch to Universe"));
    EXPECT_EQ(Text(wxT(".All.Address")), wxT("<..>"));
    EXPECT_EQ(Text(wxT(".All")), wxT("<..>"));
    EXPECT_EQ(Shown(wxT(".All")), "11001");

    // One undo step puts all three back; redo again.
    m_Undo.Undo();
    EXPECT_EQ(a->m_Patch.GetValueAsString(), wxT("1 sACN.1"));
    EXPECT_EQ(b->m_Patch.GetValueAsString(), wxT("Node Id 12 Port A.1"));
    EXPECT_EQ(c->m_Patch.GetValueAsString(), wxT("Unpatched"));
    m_Undo.Redo();
    EXPECT_EQ(c->m_Patch.GetValueAsString(), wxT("2 sACN.18"));

    // The Address row with an align: the step between the fixtures.
    Type(wxT(".All.Address"), wxVariant(wxT("17/24")));
    EXPECT_EQ(a->m_Patch.GetAddress(0), 17);
    EXPECT_EQ(b->m_Patch.GetAddress(0), 41);
    EXPECT_EQ(c->m_Patch.GetAddress(0), 65);
    EXPECT_EQ(Text(wxT(".All.Address")), wxT("17/24"));  // what was typed
    EXPECT_EQ(Text(wxT(".All")), wxT("<..>"));

    // The part row likewise: every fixture reads the typed text.
    Type(wxT(".All"), wxVariant(wxT("3.100")));
    EXPECT_EQ(a->m_Patch.GetValueAsString(), wxT("3 sACN.100"));
    EXPECT_EQ(b->m_Patch.GetValueAsString(), wxT("3 sACN.104"));
    EXPECT_EQ(c->m_Patch.GetValueAsString(), wxT("3 sACN.108"));
    EXPECT_EQ(Text(wxT(".All")), wxT("3.100"));
    EXPECT_EQ(Text(wxT(".All.Address")), wxT("<..>"));

    // The same value everywhere merges into a plain value.
    Select({b, c});
    Type(wxT(".All.Patch Mode"), wxVariant(-1L));
    EXPECT_EQ(Text(wxT(".All.Patch Mode")), wxT("Unpatched"));
    EXPECT_EQ(Shown(wxT(".All")), "10000");
}

TEST_F(PatchGrid, APartNameWithAFullStopTakesNoEdits)
{
    tbFixture* f = Make({{wxT("Col. Wheel"), 2}, {wxT("Dimmer"), 1}});
    Select({f});
    wxPGProperty* top = Row(wxString());
    ASSERT_TRUE(top);
    ASSERT_EQ(top->GetChildCount(), 2u);
    wxPGProperty* odd = top->Item(0);
    m_Grid->ChangePropertyValue(odd, wxVariant(wxT("1.1")));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("Unpatched | Unpatched"));
    m_Grid->ChangePropertyValue(odd->Item(0), wxVariant(0L));
    EXPECT_EQ(f->m_Patch.GetPart(0)->m_PatchMode, tbPATCH_UNPATCHED);
    // The other part still takes its edits, and the top row both pieces.
    Type(wxT(".Dimmer"), wxVariant(wxT("1.9")));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("Unpatched | 1 sACN.9"));
    Type(wxString(), wxVariant(wxT("2.1,2.5")));
    EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("2 sACN.1 | 2 sACN.5"));
}

TEST_F(PatchGrid, TheSelectedRowsEditorShowsWhatATypedPatchWrites)
{
    // Rows are painted later, but the editor of a selected row follows its
    // value at once.
    struct Case
    {
        const wxChar* selected;
        const wxChar* typedInto;
        const wxChar* typed;
        const wxChar* shown;
    };
    const Case cases[] = {
        {wxT(".All"), wxT(""), wxT("1.30"), wxT("1 sACN.30")},
        {wxT(".All"), wxT(""), wxT("12.B.7"), wxT("Node Id 12 Port B.7")},
        {wxT(".All"), wxT(".All"), wxT("2.40"), wxT("2.40")},
        {wxT(".All"), wxT(".All.Address"), wxT("60"), wxT("1 sACN.60")},
        {wxT(""), wxT(""), wxT("3.9"), wxT("3.9")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString(c.typedInto) + wxT(" ") + c.typed);
        tbFixture* f = MakeBound(wxT("Spot"), 1);
        ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.10"), nullptr));
        Select({f});
        // The grid's timer rebuilds its rows after the last case's edits: it
        // runs first, and nothing runs between the selection and the edit.
        tbtest::PumpEvents(150);
        ASSERT_FALSE(m_Grid->IsRefillPending());
        ASSERT_TRUE(m_Grid->SelectProperty(Row(c.selected), false));
        ASSERT_TRUE(wxDynamicCast(m_Grid->GetEditorControl(), wxTextCtrl));
        Type(c.typedInto, wxVariant(wxString(c.typed)));
        EXPECT_EQ(Text(c.selected), c.shown);
        auto* editor = wxDynamicCast(m_Grid->GetEditorControl(), wxTextCtrl);
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->GetValue(), c.shown);
        tbtest::PumpEvents(5);
        m_Grid->ClearSelection();
    }
}

TEST_F(PatchGrid, ASelectedDetailRowIsLeftByATypedPatch)
{
    // The detail rows are hidden or shown at every typed patch; one that is
    // selected loses its selection, whether its state changes or not.
    for (const wxChar* detail : {wxT(".All.Patch Mode"), wxT(".All.Address"), wxT(".All.Universe")})
    {
        SCOPED_TRACE(detail);
        tbFixture* f = MakeBound(wxT("Spot"), 1);
        ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.10"), nullptr));
        Select({f});
        tbtest::PumpEvents(150);
        ASSERT_TRUE(m_Grid->SelectProperty(Row(detail), false));
        Type(wxT(".All"), wxVariant(wxString(wxT("1.30"))));
        EXPECT_EQ(m_Grid->GetSelection(), nullptr);
        EXPECT_EQ(Shown(wxT(".All")), "11001");
        EXPECT_EQ(Text(wxT(".All.Address")), wxT("30"));
        tbtest::PumpEvents(5);
    }
}

TEST_F(PatchGrid, ALargeSelectionTakesATypedPatchUndoRedoAndANewUniverse)
{
    // Enough fixtures that the grid looks ahead of the one it edits.
    std::vector<tbFixture*> fixtures;
    for (unsigned i = 0; i < 20; ++i)
        fixtures.push_back(Make({{wxT("Dimmer"), 2}, {wxT("Color"), 1}}, true, i + 1));
    Select(fixtures);
    Type(wxString(), wxVariant(wxT("3.1,3.3")));
    tbUniverse* u3 = tbUniverse::FindInPool(3, tbUNIVERSE_SACN);
    ASSERT_TRUE(u3);
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        EXPECT_EQ(fixtures[i]->m_Patch.GetAddress(0), 1 + 2 * (int)i) << i;
        EXPECT_EQ(fixtures[i]->m_Patch.GetAddress(1), 3 + (int)i) << i;
    }
    EXPECT_EQ(u3->GetUsers()->GetCount(), fixtures.size());

    m_Undo.Undo();
    for (tbFixture* f : fixtures)
        EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("Unpatched | Unpatched"));
    m_Undo.Redo();
    EXPECT_EQ(fixtures.back()->m_Patch.GetValueAsString(), wxT("3 sACN.39 | 3 sACN.22"));

    // The universe goes, and so does a fixture in the middle: the next edit
    // makes the universe again for the rest.
    m_Undo.Clear();
    g_Pool->Remove(u3, true, false, true);
    m_Grid->ObjectDeselected(fixtures[7], true);
    m_Shown.erase(std::find(m_Shown.begin(), m_Shown.end(), fixtures[7]));
    g_Pool->Remove(fixtures[7], true, false, true);
    fixtures.erase(fixtures.begin() + 7);
    tbtest::PumpEvents(150);
    Type(wxString(), wxVariant(wxT("3.1/0,3.3/0")));
    u3 = tbUniverse::FindInPool(3, tbUNIVERSE_SACN);
    ASSERT_TRUE(u3);
    EXPECT_EQ(u3->GetUsers()->GetCount(), fixtures.size());
    for (tbFixture* f : fixtures)
        EXPECT_EQ(f->m_Patch.GetValueAsString(), wxT("3 sACN.1 | 3 sACN.3"));
}

// For a person to look at: patches typed into the grid (one fixture, then
// two). Set TEMBRA_SCREENSHOT_HOLD to the seconds the window stays.
TEST_F(PatchGrid, ScreenshotOfTypedPatches)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the rows";
    tbFixture* a = MakeBound(wxT("Wash"), 1);
    tbFixture* b = MakeBound(wxT("Wash"), 2);
    Select({a});
    Type(wxString(), wxVariant(wxT("1.1,1.20")));
    Select({a, b});
    Type(wxString(), wxVariant(wxT("3.101,12.B.7")));
    m_Grid->ExpandAll();
    m_GridFrame->SetPosition(wxPoint(0, 0));
    m_GridFrame->Raise();
    tbtest::PumpEvents(atoi(hold) * 1000);
}
