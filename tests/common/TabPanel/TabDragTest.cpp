// Dragging tabs: the state machine of press, movement and release, with the
// pointer and the tab hit test handed in, in panels managed by a pane manager.
#include "common/TabPanel/TabPanel.h"

#include "Library/Object/Pool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

namespace
{
// Each tab of a panel is 100 pixels wide and 20 high, from the panel's
// top-left corner on.
int FakeHitTest(tbTabPanel* panel, const wxPoint& local)
{
    // A point left of or above the panel, or at or below y = 20, hits no tab; the row has no right
    // edge here, only the page count below bounds it.
    if (local.x < 0 || local.y < 0 || local.y >= 20)
        return -1;
    // Integer division maps x to a column: x = 250 gives column 2.
    const int k = local.x / 100;
    // Columns at or past the page count are a miss; the new-tab page is a page, so with tabs A and
    // B the column 2 at x = 250 is the "+" page, while x = 350 returns -1.
    return k < (int)panel->GetPageCount() ? k : -1;
}

// Screen position the panel reads through ms_MousePosition; each helper sets it before sending its
// event, so the panel sees the pointer the test chose.
wxPoint g_Mouse;

// Host installed as tbTabPanel::ms_Host: it owns the frame's pane manager, and every window handed
// to SaveTemporaryLayout becomes a floating pane that the tests find again in floated, in call
// order.
class TestHost : public tbTabPanelHost
{
public:
    wxWindow* GetHostWindow() override { return frame; }
    wxAuiManager* GetPaneManager() override { return &manager; }
    void SaveTemporaryLayout(wxWindow* window) override
    {
        window->Show();
        // The pane takes the window's own name, so tests can check which panel name a float-out
        // picked.
        manager.AddPane(window, wxAuiPaneInfo().Name(window->GetName()).Float().FloatingPosition(900, 100).FloatingSize(500, 300));
        manager.Update();
        floated.push_back(window);
    }
    void ApplyTemporaryLayout() override
    {
        // Counts calls so a test can see whether the panel asked for the layout to be applied.
        ++applied;
        manager.Update();
    }
    wxFrame* frame = nullptr;
    wxAuiManager manager;
    std::vector<wxWindow*> floated;
    int applied = 0;
};

// Builds one frame managed by the host's pane manager with panels "0" in the centre, "1" on the
// left and "2" at the bottom, and routes pointer, hit test and host through the panel's static
// hooks so drags can be driven without a real mouse.
class TabDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global pool is swapped for a fresh one and put back in TearDown, so objects made by
        // tabs stay within this test.
        m_OldPool = g_Pool;
        g_Pool = &m_Pool;
        // A drag record left over from another test would change what the next press or release
        // does.
        g_DragTabInfo = tbTabInfo();
        m_Host.frame = new wxFrame(nullptr, wxID_ANY, wxT("drag"), wxPoint(0, 0), wxSize(1200, 600));
        m_Host.manager.SetManagedWindow(m_Host.frame);
        tbTabPanel::ms_Host = &m_Host;
        tbTabPanel::ms_HitTest = FakeHitTest;
        tbTabPanel::ms_MousePosition = [] { return g_Mouse; };
        p0 = AddPanel(wxT("0"), wxAuiPaneInfo().Center());
        p1 = AddPanel(wxT("1"), wxAuiPaneInfo().Left().BestSize(400, 500));
        p2 = AddPanel(wxT("2"), wxAuiPaneInfo().Bottom().BestSize(1200, 200));
        m_Host.manager.Update();
        m_Host.frame->Show();
        // Lets the frame lay out, so GetScreenPosition returns the panels' real places before any
        // TabPoint is computed.
        tbtest::PumpEvents(50);
    }
    void TearDown() override
    {
        // The manager lets go of the frame before it is destroyed; the pumped events then carry
        // out the deferred destruction.
        m_Host.manager.UnInit();
        m_Host.frame->Destroy();
        tbtest::PumpEvents();
        // The hooks are cleared only after the frame is gone, so no late event reaches a hook that
        // still points into this fixture.
        tbTabPanel::ms_Host = nullptr;
        tbTabPanel::ms_HitTest = nullptr;
        tbTabPanel::ms_MousePosition = nullptr;
        m_Pool.Clear(false, true);
        g_Pool = m_OldPool;
        g_DragTabInfo = tbTabInfo();
    }
    tbTabPanel* AddPanel(const wxString& name, wxAuiPaneInfo pane)
    {
        auto* panel = new tbTabPanel(m_Host.frame, wxID_ANY, name);
        m_Host.manager.AddPane(panel, pane.Name(name));
        return panel;
    }
    void AddPlan(tbTabPanel* panel, const wxString& name)
    {
        tbTabInfo tab;
        tab.Type = wxT("tbFilterCanvas");
        tab.Name = name;
        // ASSERT only ends this helper on failure; the test body goes on with fewer tabs.
        ASSERT_TRUE(panel->AddTab(&tab, -1));
    }
    static std::vector<wxString> Names(tbTabPanel* panel)
    {
        std::vector<wxString> names;
        // Stops one short of the page count to leave out the trailing "+" page; a panel with only
        // that page gives an empty list.
        for (size_t i = 0; i + 1 < panel->GetPageCount(); ++i)
            names.push_back(panel->GetPage(i)->GetName());
        return names;
    }
    // Centre of tab k in screen coordinates: for k = 1 the point is 150, 10 from the panel's
    // corner, which FakeHitTest maps back to 1 once the panel is on screen.
    static wxPoint TabPoint(tbTabPanel* panel, int k) { return panel->GetScreenPosition() + wxPoint(100 * k + 50, 10); }
    // A point over no tab row: the frame's page area of panel "0".
    wxPoint OffTabs() { return p0->GetScreenPosition() + wxPoint(30, 150); }

    // Sets the pointer and the event position to the same spot, the first in screen and the second
    // in panel coordinates, so both ways of finding the tab agree.
    void Press(tbTabPanel* panel, int k)
    {
        g_Mouse = TabPoint(panel, k);
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetPosition(wxPoint(100 * k + 50, 10));
        panel->OnMouse(event);
    }
    // The drag state machine is checked from the update-UI handler; a move has effect only once
    // this runs after the pointer has changed.
    void Update(tbTabPanel* panel)
    {
        wxUpdateUIEvent event(tbTabPanel::ID_NOTEBOOK);
        panel->OnUpdateUI(event);
    }
    // The pointer is set first so that the update-UI handler and the motion event both see the new
    // position.
    void MoveTo(tbTabPanel* source, const wxPoint& screen)
    {
        g_Mouse = screen;
        Update(source);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetLeftDown(true);
        source->OnMouse(motion);
    }
    // The control flag selects a copy rather than a move when a tab is dropped off every tab row.
    void Release(tbTabPanel* source, const wxPoint& screen, bool control = false)
    {
        g_Mouse = screen;
        wxMouseEvent event(wxEVT_LEFT_UP);
        event.SetControlDown(control);
        source->OnMouse(event);
    }
    // Press on tab k (selected first), move, release at the point.
    void Drag(tbTabPanel* source, int k, const wxPoint& to, bool control = false)
    {
        // Selected first because a press on a tab that is not selected arms nothing.
        source->SetSelection((size_t)k);
        Press(source, k);
        MoveTo(source, to);
        Release(source, to, control);
    }
    // Panels named "~delete~" are left out, so the count gives the panels still in use while an
    // emptied one waits to be destroyed.
    std::vector<tbTabPanel*> Live() const
    {
        std::vector<tbTabPanel*> out;
        for (tbTabPanel* p : tbTabPanel::AllPanels(m_Host.frame))
            if (p->GetName() != wxT("~delete~"))
                out.push_back(p);
        return out;
    }

    TestHost m_Host;
    pqPool m_Pool;
    pqPool* m_OldPool = nullptr;
    tbTabPanel* p0 = nullptr;
    tbTabPanel* p1 = nullptr;
    tbTabPanel* p2 = nullptr;
};

using V = std::vector<wxString>;
}  // namespace

TEST_F(TabDragTest, PressAndReleaseWithoutMovementStartsNoDrag)
{
    AddPlan(p0, wxT("A"));
    AddPlan(p0, wxT("B"));
    p0->SetSelection(0);
    Press(p0, 0);
    EXPECT_EQ(g_DragTabInfo.m_MouseState, 1);
    Update(p0);  // the pointer has not moved
    EXPECT_FALSE(g_DragTabInfo.m_Dragging);
    Release(p0, TabPoint(p0, 0));
    EXPECT_EQ(g_DragTabInfo.m_MouseState, 0);
    EXPECT_EQ(Names(p0), (V{wxT("A"), wxT("B")}));
    // A press on a tab that is not selected, or on "+", arms nothing.
    Press(p0, 1);
    EXPECT_EQ(g_DragTabInfo.m_MouseState, 0);
    Press(p0, 2);
    EXPECT_EQ(g_DragTabInfo.m_MouseState, 0);
}

TEST_F(TabDragTest, ReorderWithinThePanel)
{
    AddPlan(p0, wxT("A"));
    AddPlan(p0, wxT("B"));
    AddPlan(p0, wxT("C"));
    // Its own position: nothing.
    Drag(p0, 1, TabPoint(p0, 1));
    EXPECT_FALSE(g_DragTabInfo.m_Dragging);
    EXPECT_EQ(Names(p0), (V{wxT("A"), wxT("B"), wxT("C")}));
    // To the right: after the tab under the pointer.
    Drag(p0, 0, TabPoint(p0, 1));
    EXPECT_EQ(Names(p0), (V{wxT("B"), wxT("A"), wxT("C")}));
    // The selection follows the moved tab to its new index.
    EXPECT_EQ(p0->GetSelection(), 1);
    // To the left: before it.
    Drag(p0, 2, TabPoint(p0, 0));
    EXPECT_EQ(Names(p0), (V{wxT("C"), wxT("B"), wxT("A")}));
    // On the new-tab page: last.
    Drag(p0, 0, TabPoint(p0, 3));
    EXPECT_EQ(Names(p0), (V{wxT("B"), wxT("A"), wxT("C")}));
    EXPECT_EQ(p0->GetPageText(3), wxT("+"));
}

TEST_F(TabDragTest, DropOnAnotherPanelMovesTheTab)
{
    AddPlan(p0, wxT("A"));
    AddPlan(p0, wxT("B"));
    AddPlan(p1, wxT("X"));
    AddPlan(p1, wxT("Y"));
    // Dropped on Y's column of another panel, the tab takes that index and pushes Y right.
    Drag(p0, 1, TabPoint(p1, 1));
    EXPECT_EQ(Names(p0), (V{wxT("A")}));
    EXPECT_EQ(Names(p1), (V{wxT("X"), wxT("B"), wxT("Y")}));
    // The target stays recorded after the release while the dragging flag is cleared.
    EXPECT_EQ(g_DragTabInfo.m_TargetPanel, p1);
    EXPECT_FALSE(g_DragTabInfo.m_Dragging);
}

TEST_F(TabDragTest, OnlyTabOfPanelZeroIsCopiedAndAnEmptiedPanelGoesAfterTheEvent)
{
    AddPlan(p0, wxT("A"));
    AddPlan(p1, wxT("X"));
    AddPlan(p2, wxT("Z"));
    // The only tab of panel "0" is copied, so "0" is never left without a tab.
    Drag(p0, 0, TabPoint(p2, 1));
    EXPECT_EQ(Names(p0), (V{wxT("A")}));
    EXPECT_EQ(Names(p2), (V{wxT("Z"), wxT("A")}));

    wxWeakRef<tbTabPanel> one(p1);
    // X lands on column 0, at the front of panel "2"'s row.
    Drag(p1, 0, TabPoint(p2, 0));
    EXPECT_EQ(Names(p2), (V{wxT("X"), wxT("Z"), wxT("A")}));
    // Still there while the release is handled, out of every arrangement.
    ASSERT_TRUE(one);
    EXPECT_FALSE(m_Host.manager.GetPane(p1).IsOk());
    // Only panels "0" and "2" still count, though p1 has not been destroyed yet.
    EXPECT_EQ(Live().size(), 2u);
    // The emptied panel is destroyed by a later event, so the weak reference clears only after
    // pumping.
    tbtest::PumpEvents(20);
    EXPECT_FALSE(one);
}

TEST_F(TabDragTest, FloatOutMovesOrWithTheModifierCopies)
{
    AddPlan(p0, wxT("A"));
    AddPlan(p0, wxT("B"));
    AddPlan(p1, wxT("X"));
    // A pane that is no tab panel already bears the name "3".
    auto* other = new wxPanel(m_Host.frame, wxID_ANY);
    m_Host.manager.AddPane(other, wxAuiPaneInfo().Name(wxT("3")).Right());
    m_Host.manager.Update();

    Drag(p0, 1, OffTabs(), true);  // with the modifier: a copy floats
    EXPECT_EQ(Names(p0), (V{wxT("A"), wxT("B")}));
    ASSERT_EQ(m_Host.floated.size(), 1u);
    auto* copy = dynamic_cast<tbTabPanel*>(m_Host.floated[0]);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), wxT("4"));  // 3 is a pane's name
    EXPECT_EQ(Names(copy), (V{wxT("B")}));
    EXPECT_TRUE(m_Host.manager.GetPane(copy).IsFloating());

    Drag(p0, 0, OffTabs());  // without: the tab leaves its panel
    EXPECT_EQ(Names(p0), (V{wxT("B")}));
    ASSERT_EQ(m_Host.floated.size(), 2u);
    EXPECT_EQ(Names(dynamic_cast<tbTabPanel*>(m_Host.floated[1])), (V{wxT("A")}));
    // "5" comes after "4" of the copy and the pane name "3".
    EXPECT_EQ(m_Host.floated[1]->GetName(), wxT("5"));

    // The only tab of panel "0" floats as a copy; that of panel "1" takes
    // its panel along, once the event is over.
    Drag(p0, 0, OffTabs());
    EXPECT_EQ(Names(p0), (V{wxT("B")}));
    wxWeakRef<tbTabPanel> one(p1);
    Drag(p1, 0, OffTabs());
    // The last two drags floated one panel each, two copies and two moves in all.
    EXPECT_EQ(m_Host.floated.size(), 4u);
    tbtest::PumpEvents(20);
    EXPECT_FALSE(one);
}

TEST_F(TabDragTest, FloatOutOfATabWhoseDescriptionYieldsNoTabKeepsIt)
{
    AddPlan(p0, wxT("A"));
    AddPlan(p0, wxT("B"));
    p0->SetSelection(1);
    Press(p0, 1);
    MoveTo(p0, OffTabs());
    ASSERT_TRUE(g_DragTabInfo.m_Dragging);
    // Changing the record's type after the drag has started makes the release build from a
    // description that AddTab turns down.
    g_DragTabInfo.Type = wxT("tbNothing");
    Release(p0, OffTabs());
    EXPECT_EQ(Names(p0), (V{wxT("A"), wxT("B")}));
    EXPECT_TRUE(m_Host.floated.empty());
}

TEST_F(TabDragTest, DropWhoseDescriptionYieldsNoTabLeavesTheSourceWhole)
{
    AddPlan(p1, wxT("X"));
    AddPlan(p2, wxT("Z"));
    p1->SetSelection(0);
    Press(p1, 0);
    MoveTo(p1, TabPoint(p2, 0));
    ASSERT_TRUE(g_DragTabInfo.m_Dragging);
    // Same failure on a drop: the source keeps its tab and its panel is neither renamed nor taken
    // out of the layout.
    g_DragTabInfo.Type = wxT("tbNothing");
    Release(p1, TabPoint(p2, 0));
    EXPECT_EQ(Names(p1), (V{wxT("X")}));
    EXPECT_EQ(Names(p2), (V{wxT("Z")}));
    EXPECT_EQ(p1->GetName(), wxT("1"));  // not emptied, not going
    EXPECT_TRUE(m_Host.manager.GetPane(p1).IsOk());
}

TEST_F(TabDragTest, FloatingSourceCancelsOffItsTabs)
{
    AddPlan(p1, wxT("X"));
    AddPlan(p1, wxT("Y"));
    // The pane is floated before the drag, which is what makes an off-tab move cancel rather than
    // float out.
    m_Host.manager.GetPane(p1).Float().FloatingPosition(700, 50).FloatingSize(400, 300);
    m_Host.manager.Update();
    tbtest::PumpEvents(50);
    ASSERT_TRUE(m_Host.manager.GetPane(p1).IsFloating());
    p1->SetSelection(0);
    Press(p1, 0);
    // Five pixels inside tab 1 is still over the row, so the drag starts.
    MoveTo(p1, TabPoint(p1, 1) + wxPoint(5, 0));
    ASSERT_TRUE(g_DragTabInfo.m_Dragging);
    // Any event off the tabs ends the drag: no float-out, no move.
    MoveTo(p1, OffTabs());
    EXPECT_FALSE(g_DragTabInfo.m_Dragging);
    Release(p1, OffTabs());
    EXPECT_EQ(Names(p1), (V{wxT("X"), wxT("Y")}));
    EXPECT_TRUE(m_Host.floated.empty());
    // Reordering within its own row still works.
    Drag(p1, 0, TabPoint(p1, 1));
    EXPECT_EQ(Names(p1), (V{wxT("Y"), wxT("X")}));
}

TEST_F(TabDragTest, DestroyedSourceLeavesNoPointerBehind)
{
    AddPlan(p1, wxT("X"));
    AddPlan(p1, wxT("Y"));
    p1->SetSelection(0);
    Press(p1, 0);
    MoveTo(p1, TabPoint(p0, 0));
    ASSERT_TRUE(g_DragTabInfo.m_Dragging);
    // Detached first so the manager holds no pointer to the panel it is about to lose.
    m_Host.manager.DetachPane(p1);
    p1->Destroy();
    // Destroying the source during a drag clears every pointer the record held into it.
    EXPECT_EQ(g_DragTabInfo.m_SourcePanel, nullptr);
    EXPECT_EQ(g_DragTabInfo.m_DragPage, nullptr);
    EXPECT_FALSE(g_DragTabInfo.m_Dragging);
    // A later release on another panel finds nothing to drop: p0 stays empty.
    Release(p0, TabPoint(p0, 0));
    EXPECT_EQ(Names(p0), V{});
}
