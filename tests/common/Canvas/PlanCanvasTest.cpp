// The network plan canvas: its tab description, what it draws (through a
// recording graphics context), its zoom, keys, fit toggle, context menu,
// delete question and grid size.
#include "PlanShow.h"
#include "PlanRecordingContext.h"

#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/DialogList.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/TabPanel/TabInfo.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/textctrl.h>

#include <cmath>
#include <memory>
#include <vector>

using tbtest::PlanShow;
using tbtest::PlanRecordingContext;
using tbtest::RoleNode;

namespace
{
// Ids of the last menu passed to RecordMenu, in menu order; each call clears it first, so it never
// mixes two menus.
std::vector<int> g_MenuIds;
// Installed as tbCanvas::ms_MenuSeam in the context menu test: it receives the menu the canvas
// built and keeps only its item ids, which lets the test check both their order and which entries
// are present.
void RecordMenu(tbCanvas*, wxMenu* menu, const wxPoint&)
{
    g_MenuIds.clear();
    for (wxMenuItem* item : menu->GetMenuItems())
        g_MenuIds.push_back(item->GetId());
}
// Linear search; true when the id appears anywhere in the list, whatever its position.
bool Has(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

TEST_F(PlanShow, TabDescriptionKeepsNineOptionBitsAndReadsZoomZeroAsOne)
{
    tbTabInfo fresh;
    m_Canvas->StoreTabInfo(&fresh);
    // Grid, snap, mouse, connections, details, draw objects, matrix pixels on;
    // drag lock and "Disable Select Draw Object" off.
    EXPECT_EQ(fresh.Options, 0x17D);
    EXPECT_FLOAT_EQ(fresh.Zoom, 1.0f);

    // Each bit alone must survive a restore and a store unchanged, so no option is forced on or
    // cleared by another; GridSize is given a valid 25 because an invalid size is replaced on
    // restore.
    for (int bit = 0; bit < 9; ++bit)
    {
        tbTabInfo one;
        one.Options = 1 << bit;
        one.GridSize = 25;
        m_Canvas->RestoreTabInfo(one);
        tbTabInfo back;
        m_Canvas->StoreTabInfo(&back);
        EXPECT_EQ(back.Options, 1 << bit) << bit;
    }
    tbTabInfo none;
    // A stored zoom of 0 is read back as 1, not applied as a zero scale.
    none.Zoom = 0;
    none.Options = 0;
    none.GridSize = 30;
    m_Canvas->RestoreTabInfo(none);
    EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), 1.0f);
    EXPECT_FALSE(m_Canvas->m_GridOn);
    EXPECT_FALSE(m_Canvas->m_ShowDrawObjects);
    EXPECT_FALSE(m_Canvas->m_ShowConnections);

    tbTabInfo view;
    view.PositionX = -140.5;
    view.PositionY = 33.25;
    view.Zoom = 2.5f;
    view.GridSize = 12.5f;
    // 0x1A5 is 1 1010 0101 (bits 0, 2, 5, 7 and 8); 0x7E00 sets bits 9 to 14, which the store
    // below must not return.
    view.Options = 0x1A5 | 0x7E00;  // bits from 9 up are ignored
    m_Canvas->RestoreTabInfo(view);
    tbTabInfo back;
    m_Canvas->StoreTabInfo(&back);
    EXPECT_DOUBLE_EQ(back.PositionX, -140.5);
    EXPECT_DOUBLE_EQ(back.PositionY, 33.25);
    EXPECT_FLOAT_EQ(back.Zoom, 2.5f);
    EXPECT_FLOAT_EQ(back.GridSize, 12.5f);
    EXPECT_EQ(back.Options, 0x1A5);

    // A fresh canvas given that description stores the same again.
    auto* other = new tbCanvas(m_PlanFrame, wxID_ANY, wxT("other"));
    other->RestoreTabInfo(back);
    tbTabInfo again;
    other->StoreTabInfo(&again);
    EXPECT_DOUBLE_EQ(again.PositionX, back.PositionX);
    EXPECT_DOUBLE_EQ(again.PositionY, back.PositionY);
    EXPECT_FLOAT_EQ(again.Zoom, back.Zoom);
    EXPECT_FLOAT_EQ(again.GridSize, back.GridSize);
    EXPECT_EQ(again.Options, back.Options);
    other->Destroy();

    // A restored grid size that is no size at all becomes the default.
    for (float bad : {0.0f, -5.0f, NAN, INFINITY})
    {
        tbTabInfo broken;
        broken.GridSize = bad;
        m_Canvas->RestoreTabInfo(broken);
        // Zero, a negative size, NaN and infinity each leave the grid at the default of 50.
        EXPECT_FLOAT_EQ(m_Canvas->m_GridSize, 50.0f) << bad;
    }
}

TEST_F(PlanShow, RoleLinesOnlyWhileOneEndIsSelected)
{
    // The universe ends up at the origin and the node at (200, 100), so every expected line runs
    // from (0, 0) to (200, 100).
    tbUniverse* universe = AddUniverseAt(0, 1, 0, 0);
    RoleNode* node = AddNode(200, 100, 1);
    tbNetworkItem* plain = AddItem(wxT("10.0.0.9"), -200, 0);
    ASSERT_TRUE(m_Canvas->IsObjectShown(universe));
    ASSERT_TRUE(m_Canvas->IsObjectShown(node));

    // A fresh recording context on each call, so only the lines of this one DrawConnections call
    // are returned.
    auto draw = [&]() {
        PlanRecordingContext gc;
        m_Canvas->DrawConnections(&gc);
        return gc.m_Lines;
    };
    EXPECT_TRUE(draw().empty()) << "nothing selected";

    struct Case
    {
        int role;
        wxColour colour;  // none: no line
    };
    // Roles 1 to 4 each have their own line colour; 0, 5 and -1 fall outside that range and draw
    // nothing, marked here by wxNullColour, whose IsOk is false.
    const Case cases[] = {
        {1, wxColour(178, 25, 42)}, {2, wxColour(255, 0, 0)}, {3, wxColour(0, 255, 0)}, {4, wxColour(0, 0, 255)},
        {0, wxNullColour},          {5, wxNullColour},        {-1, wxNullColour},
    };
    // The line appears whichever of its two ends is selected; everything is deselected after each
    // pass so the next pass has only its own end selected.
    for (bool selectUniverse : {true, false})
    {
        (selectUniverse ? static_cast<pqObjectWithProperties*>(universe) : node)->SetSelected(true, true);
        for (const Case& c : cases)
        {
            node->m_Role = c.role;
            const auto lines = draw();
            if (!c.colour.IsOk())
            {
                EXPECT_TRUE(lines.empty()) << c.role;
                continue;
            }
            ASSERT_EQ(lines.size(), 1u) << c.role;
            EXPECT_EQ(lines[0].colour, c.colour) << c.role;
            EXPECT_DOUBLE_EQ(lines[0].x1, 0);
            EXPECT_DOUBLE_EQ(lines[0].y1, 0);
            EXPECT_DOUBLE_EQ(lines[0].x2, 200);
            EXPECT_DOUBLE_EQ(lines[0].y2, 100);
        }
        g_Pool->DeselectAll(true);
    }

    // A plain network item never gets a line, selected or not.
    node->m_Role = 1;
    plain->SetSelected(true, true);
    EXPECT_TRUE(draw().empty());
    plain->SetSelected(false, true);

    // A dragged end has no line until it is dropped.
    universe->SetSelected(true, true);
    // An end with m_Moved set is one being dragged; either end being dragged hides the line, and
    // clearing both brings the one line back.
    universe->m_Moved = true;
    EXPECT_TRUE(draw().empty());
    universe->m_Moved = false;
    node->m_Moved = true;
    EXPECT_TRUE(draw().empty());
    node->m_Moved = false;
    EXPECT_EQ(draw().size(), 1u);

    // The scene draws the lines only with "Show Connections", and nothing at
    // all while a show is loading.
    pqObjectWithPropertiesPool objects, drawObjects;
    m_Canvas->m_GridOn = false;  // its red axes are lines too
    {
        PlanRecordingContext gc;
        // With empty object and draw-object pools and the grid off, the only line the scene
        // records is the connection line.
        m_Canvas->DrawScene(&gc, 1, 400, 400, 0, 0, objects, drawObjects);
        EXPECT_EQ(gc.m_Lines.size(), 1u);
    }
    // The command toggles the option, so the second call at the next step turns connections back
    // on before the loading check.
    m_Canvas->RunCommand(tbCanvas::ID_SHOW_CONNECTIONS);
    {
        PlanRecordingContext gc;
        m_Canvas->DrawScene(&gc, 1, 400, 400, 0, 0, objects, drawObjects);
        EXPECT_TRUE(gc.m_Lines.empty());
    }
    m_Canvas->RunCommand(tbCanvas::ID_SHOW_CONNECTIONS);
    // While g_Loading is set, neither DrawScene nor Paint records a single operation; it is reset
    // afterwards so later drawing is not suppressed.
    g_Loading = true;
    {
        PlanRecordingContext gc;
        m_Canvas->DrawScene(&gc, 1, 400, 400, 0, 0, objects, drawObjects);
        m_Canvas->Paint(&gc, 1);
        EXPECT_EQ(gc.m_Operations, 0);
    }
    g_Loading = false;
}

TEST_F(PlanShow, MouseTextReadsNotAvailableOutsideAndWholeUnitsInside)
{
    m_Canvas->m_MouseState = 0;
    {
        PlanRecordingContext gc;
        m_Canvas->Paint(&gc, m_Canvas->GetZoom());
        ASSERT_FALSE(gc.m_Texts.empty());
        EXPECT_EQ(gc.m_Texts.back(), wxT("Mouse: N/A"));
    }
    m_Canvas->m_MouseState = 1;
    // The text rounds to the nearest whole unit: 12.4 gives 12 and -3.6 gives -4, where truncation
    // would give -3.
    m_Canvas->m_MousePos = wxRealPoint(12.4, -3.6);
    {
        PlanRecordingContext gc;
        m_Canvas->Paint(&gc, m_Canvas->GetZoom());
        ASSERT_FALSE(gc.m_Texts.empty());
        EXPECT_EQ(gc.m_Texts.back(), wxT("Mouse: 12, -4"));
    }
    // The mouse option starts on (bit set in 0x17D), so this toggle turns it off and Paint then
    // draws no text at all.
    m_Canvas->RunCommand(tbCanvas::ID_SHOW_MOUSE);
    {
        PlanRecordingContext gc;
        m_Canvas->Paint(&gc, m_Canvas->GetZoom());
        EXPECT_TRUE(gc.m_Texts.empty());
    }
}

TEST_F(PlanShow, ZoomButtonsStepByAQuarterOver125MsWithinLimits)
{
    ASSERT_FLOAT_EQ(m_Canvas->GetZoom(), 1.0f);
    // Button 0 raises the zoom value from 1.0 to 1.25; the final value is known at once while the
    // animation is still running.
    m_Canvas->OnCanvasButton(0);  // out
    EXPECT_TRUE(m_Canvas->IsAnimating());
    EXPECT_FLOAT_EQ(m_Canvas->m_Zoom.GetFinal(), 1.25f);
    // After one tick the value is strictly between start and final, showing the change is animated
    // rather than jumped.
    Ticks(1);  // 50 ms of 125
    EXPECT_GT(m_Canvas->GetZoom(), 1.0f);
    EXPECT_LT(m_Canvas->GetZoom(), 1.25f);
    Ticks(2);  // 150 ms
    EXPECT_FALSE(m_Canvas->IsAnimating());
    EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), 1.25f);

    m_Canvas->OnCanvasButton(1);  // in
    Ticks(3);
    EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), 1.0f);

    // Forty outward steps are more than enough to pass the upper limit, so the zoom settles
    // exactly on 10.
    for (int i = 0; i < 40; ++i)
    {
        m_Canvas->OnCanvasButton(0);
        Ticks(3);
    }
    EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), 10.0f);
    // Sixty inward steps from 10 pass the lower limit, and the zoom is clamped to 0.08, a value
    // the quarter steps alone would not land on.
    for (int i = 0; i < 60; ++i)
    {
        m_Canvas->OnCanvasButton(1);
        Ticks(3);
    }
    EXPECT_FLOAT_EQ(m_Canvas->GetZoom(), 0.08f);
}

TEST_F(PlanShow, ArrowKeysMoveTheViewByFiftyUnitsWhateverTheZoomAndGrid)
{
    tbTabInfo view;
    view.Zoom = 3.0f;
    view.GridSize = 7;
    // A zoom of 3 and a grid of 7 with every option on, snap included, show the pan step stays 50
    // plan units regardless of scale or snapping.
    view.Options = tbCanvas::OPT_ALL;
    m_Canvas->RestoreTabInfo(view);
    const struct
    {
        int key;
        float dx, dy;
    } keys[] = {{WXK_LEFT, -50, 0}, {WXK_RIGHT, 50, 0}, {WXK_UP, 0, -50}, {WXK_DOWN, 0, 50}};
    for (const auto& k : keys)
    {
        const float x = m_Canvas->GetPanX(), y = m_Canvas->GetPanY();
        // The view moves on the key release, by the full step at once, with no animation started.
        KeyUp(k.key);
        EXPECT_FLOAT_EQ(m_Canvas->GetPanX(), x + k.dx) << k.key;
        EXPECT_FLOAT_EQ(m_Canvas->GetPanY(), y + k.dy) << k.key;
        EXPECT_FALSE(m_Canvas->IsAnimating());
    }
    // Letters toggle once per release, in either case, and not with Ctrl.
    const bool grid = m_Canvas->m_GridOn;
    // Upper and lower case both toggle, so two releases bring the grid back to where it started.
    KeyUp('G');
    EXPECT_NE(m_Canvas->m_GridOn, grid);
    KeyUp('g');
    EXPECT_EQ(m_Canvas->m_GridOn, grid);
    // A release with Ctrl held is left to the menu shortcut and does not toggle.
    wxKeyEvent ctrl(wxEVT_KEY_UP);
    ctrl.m_keyCode = 'G';
    ctrl.SetControlDown(true);
    m_Canvas->OnKeyUp(ctrl);
    EXPECT_EQ(m_Canvas->m_GridOn, grid);
    // A press that began with Ctrl is a menu's shortcut, also when Ctrl is
    // let go before the letter; a release without a press here does nothing.
    wxKeyEvent ctrlDown(wxEVT_KEY_DOWN);
    ctrlDown.m_keyCode = 'G';
    ctrlDown.SetControlDown(true);
    // A press that starts with Ctrl marks the key as a shortcut, so the plain release that follows
    // is swallowed; the second plain release has no press recorded and also does nothing.
    m_Canvas->OnKeyDown(ctrlDown);
    wxKeyEvent plainUp(wxEVT_KEY_UP);
    plainUp.m_keyCode = 'G';
    m_Canvas->OnKeyUp(plainUp);
    EXPECT_EQ(m_Canvas->m_GridOn, grid) << "the release of Ctrl+G";
    m_Canvas->OnKeyUp(plainUp);
    EXPECT_EQ(m_Canvas->m_GridOn, grid) << "a release without a press";
    // Held down, a key repeats its press; its one release runs the command once.
    KeyDown('G');
    KeyDown('G');
    m_Canvas->OnKeyUp(plainUp);
    EXPECT_NE(m_Canvas->m_GridOn, grid);
}

TEST_F(PlanShow, DoubleClickTogglesBetweenTheObjectAndEverything)
{
    tbFixture* a = AddFixture(1, 0, 0);
    tbFixture* b = AddFixture(2, 500, 500);
    // Puts the mouse position on the object before calling the handler, as a real double-click
    // there would.
    auto doubleClick = [&](tbFixture* on) {
        double x = 0, y = 0;
        on->GetPosition(x, y);
        m_Canvas->m_MousePos = wxRealPoint(x, y);
        m_Canvas->OnObjectDoubleClick(on);
    };
    // Precondition: a is the object hit at the origin, so the double-clicks below act on it.
    ASSERT_EQ(m_Canvas->HitTestObject(0, 0), a);
    // The first double-click on an object selects it and remembers it with fit-all off; further
    // double-clicks on the same object alternate fit-all on and off.
    doubleClick(a);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(m_Canvas->m_DoubleClickedObject, a);
    EXPECT_FALSE(m_Canvas->m_FitAll);
    doubleClick(a);
    EXPECT_TRUE(m_Canvas->m_FitAll);
    doubleClick(a);
    EXPECT_FALSE(m_Canvas->m_FitAll);
    doubleClick(a);
    EXPECT_TRUE(m_Canvas->m_FitAll);
    // Double-clicking another object starts over: it becomes the only selection, is remembered,
    // and fit-all is off again.
    doubleClick(b);
    EXPECT_FALSE(m_Canvas->m_FitAll);
    EXPECT_EQ(m_Canvas->m_DoubleClickedObject, b);
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    // The fit key and button flip the flag after fitting.
    m_Canvas->RunCommand(tbCanvas::ID_FIT);
    EXPECT_TRUE(m_Canvas->m_FitAll);
    m_Canvas->OnCanvasButton(3);
    EXPECT_FALSE(m_Canvas->m_FitAll);
}

TEST_F(PlanShow, ContextMenuOffersHybridLinkForOneFixtureAndOneItemOnly)
{
    tbCanvas::ms_MenuSeam = RecordMenu;
    tbFixture* f1 = AddFixture(1, 0, 0);
    tbFixture* f2 = AddFixture(2, 100, 0);
    tbNetworkItem* item = AddItem(wxT("10.0.0.5"), 200, 0);
    struct Case
    {
        std::vector<pqObjectWithProperties*> selected;
        bool connection, hybrid;
    };
    // "Add Connection" appears once two or more objects are selected; "Create Hybrid" only for
    // exactly one fixture plus one network item, in either order.
    const std::vector<Case> cases = {
        {{f1}, false, false},
        {{f1, item}, true, true},
        {{item, f1}, true, true},
        {{f1, f2}, true, false},
        {{f1, f2, item}, true, false},
    };
    for (const Case& c : cases)
    {
        g_Pool->DeselectAll(true);
        for (pqObjectWithProperties* o : c.selected)
            o->SetSelected(true, true);
        m_Canvas->OnObjectContextMenu(c.selected.front());
        // Whatever the selection, the menu always begins with remove selected, remove hybrid and
        // arrange, in that order.
        ASSERT_GE(g_MenuIds.size(), 3u);
        EXPECT_EQ(g_MenuIds[0], tbCanvas::ID_REMOVE_SELECTED);
        EXPECT_EQ(g_MenuIds[1], tbCanvas::ID_REMOVE_HYBRID);
        EXPECT_EQ(g_MenuIds[2], tbCanvas::ID_ARRANGE);
        EXPECT_EQ(Has(g_MenuIds, tbCanvas::ID_ADD_CONNECTION), c.connection) << c.selected.size();
        EXPECT_EQ(Has(g_MenuIds, tbCanvas::ID_CREATE_HYBRID), c.hybrid) << c.selected.size();
    }

    // Linked whichever was selected first; unlinked from both sides.
    g_Pool->DeselectAll(true);
    // The item is selected before the fixture, yet both partner pointers are set by the link.
    item->SetSelected(true, true);
    f1->SetSelected(true, true);
    m_Canvas->RunCommand(tbCanvas::ID_CREATE_HYBRID);
    EXPECT_EQ(f1->m_PartnerItem, item);
    EXPECT_EQ(item->m_Partner, f1);
    m_Canvas->RunCommand(tbCanvas::ID_REMOVE_HYBRID);
    EXPECT_EQ(f1->m_PartnerItem, nullptr);
    EXPECT_EQ(item->m_Partner, nullptr);

    // "Add Connection" joins what the property grid shows.
    const size_t before = g_Pool->GetCount();
    f2->SetSelected(true, true);
    g_PropertyGrid->FillFromSelection();
    m_Canvas->RunCommand(tbCanvas::ID_ADD_CONNECTION);
    EXPECT_EQ(g_Pool->GetCount(), before + 1);
}

TEST_F(PlanShow, DeleteQuestionAnsweredLaterDeletesWhatIsSelectedThen)
{
    tbFixture* a = AddFixture(1, 0, 0);
    tbFixture* b = AddFixture(2, 100, 0);
    tbFixture* c = AddFixture(3, 200, 0);
    // With nothing selected, Delete opens no question.
    KeyDown(WXK_DELETE);
    EXPECT_FALSE(m_Canvas->GetQuestions()->HasDialogs()) << "nothing selected: no question";

    a->SetSelected(true, true);
    KeyDown(WXK_DELETE);
    auto* question = dynamic_cast<pqMessageDialog*>(m_Canvas->GetQuestions()->FindById(0));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetMessage(), wxT("Are you sure you want to delete the selected objects?"));
    // Time passes while the question stays open: it does not block, and a remains in the pool.
    Ticks(2);
    EXPECT_TRUE(g_Pool->Contains(a)) << "the question does not block and has not been answered";

    // The selection changes before the answer: the answer deletes b.
    a->SetSelected(false, true);
    b->SetSelected(true, true);
    wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
    question->GetEventHandler()->ProcessEvent(yes);
    // One tick lets the answered question close, leaving the canvas with no open questions.
    Ticks(1);
    EXPECT_FALSE(m_Canvas->GetQuestions()->HasDialogs());
    EXPECT_TRUE(g_Pool->Contains(a));
    EXPECT_FALSE(g_Pool->Contains(b));

    // Cancel deletes nothing.
    a->SetSelected(true, true);
    KeyDown(WXK_DELETE);
    question = dynamic_cast<pqMessageDialog*>(m_Canvas->GetQuestions()->FindById(0));
    ASSERT_NE(question, nullptr);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    question->GetEventHandler()->ProcessEvent(cancel);
    Ticks(1);
    EXPECT_TRUE(g_Pool->Contains(a));

    // "Remove Selected Objects" asks nothing, and takes objects this canvas
    // does not show too.
    m_View->SetFilter(wxT("GenericID==1"));
    ASSERT_FALSE(m_Canvas->IsObjectShown(c));
    c->SetSelected(true, true);
    // The recorder counts modal dialogs; zero shows the remove command asks nothing.
    tbtest::ModalRecorder rec;
    m_Canvas->RunCommand(tbCanvas::ID_REMOVE_SELECTED);
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_FALSE(g_Pool->Contains(a));
    EXPECT_FALSE(g_Pool->Contains(c));
    // a and c are removed and b was already deleted, so the canvas has nothing left to show.
    EXPECT_EQ(m_Canvas->GetShownCount(), 0u);

    // A question still open when the tab closes goes with it.
    m_View->SetFilter(wxString());
    b = AddFixture(7, 0, 0);
    b->SetSelected(true, true);
    KeyDown(WXK_DELETE);
    // The question is left unanswered on purpose; the test ends with it still open.
    EXPECT_TRUE(m_Canvas->GetQuestions()->HasDialogs());
}

TEST_F(PlanShow, GridSizeTextsThatAreNoSizeAreRefused)
{
    // Each text is refused and leaves the size at 40: zero, negative, NaN, not a number, infinity,
    // empty, and "1e999", which overflows.
    for (const char* bad : {"0", "-5", "nan", "abc", "inf", "", "1e999"})
    {
        m_Canvas->m_GridSize = 40;
        EXPECT_FALSE(m_Canvas->SetGridSizeText(wxString::FromUTF8(bad))) << bad;
        EXPECT_FLOAT_EQ(m_Canvas->m_GridSize, 40) << bad;
    }
    EXPECT_TRUE(m_Canvas->SetGridSizeText(wxT("12.5")));
    EXPECT_FLOAT_EQ(m_Canvas->m_GridSize, 12.5f);

    // Through the dialog: it offers the current size, OK applies a number.
    wxString offered;
    tbtest::ModalRecorder rec;
    // The handler answers each modal dialog; any dialog that is not the string dialog is
    // cancelled.
    rec.OnDialog([&](wxDialog* d) {
        auto* dialog = dynamic_cast<tbStringDialog*>(d);
        if (!dialog)
            return (int)wxID_CANCEL;
        offered = dialog->m_Text->GetValue();
        dialog->m_Text->SetValue(wxT("25"));
        return (int)wxID_OK;
    });
    m_Canvas->RunCommand(tbCanvas::ID_GRID_SIZE);
    // The current size is offered with two decimals: 12.5 becomes "12.50".
    EXPECT_EQ(offered, wxT("12.50"));
    EXPECT_FLOAT_EQ(m_Canvas->m_GridSize, 25);
    rec.OnDialog([&](wxDialog* d) {
        if (auto* dialog = dynamic_cast<tbStringDialog*>(d))
            dialog->m_Text->SetValue(wxT("-5"));
        return (int)wxID_OK;
    });
    // A refused text with OK leaves the size at 25.
    m_Canvas->RunCommand(tbCanvas::ID_GRID_SIZE);
    EXPECT_FLOAT_EQ(m_Canvas->m_GridSize, 25);

    // Under a locale that writes a decimal comma the offered text is one
    // the dialog reads back: OK as offered keeps the size.
    tbtest::DecimalCommaLocale comma;
    ASSERT_TRUE(comma.Ok());
    m_Canvas->m_GridSize = 12.5f;
    rec.OnDialog([&](wxDialog* d) {
        if (auto* dialog = dynamic_cast<tbStringDialog*>(d))
            offered = dialog->m_Text->GetValue();
        return (int)wxID_OK;
    });
    m_Canvas->RunCommand(tbCanvas::ID_GRID_SIZE);
    EXPECT_EQ(offered, wxT("12.50"));
    EXPECT_FLOAT_EQ(m_Canvas->m_GridSize, 12.5f);
}

TEST_F(PlanShow, MenusAreCheckedFromTheOptions)
{
    tbTabInfo view;
    // Only two options are set; every other option is off.
    view.Options = tbCanvas::OPT_GRID | tbCanvas::OPT_NO_SELECT_DRAW;
    m_Canvas->RestoreTabInfo(view);
    std::unique_ptr<wxMenu> options(m_Canvas->BuildOptionsMenu());
    std::vector<int> ids;
    for (wxMenuItem* item : options->GetMenuItems())
        ids.push_back(item->GetId());
    // The options menu lists its ids in this order, with 6003 placed after 6007 and 6008 and 6010
    // absent.
    EXPECT_EQ(ids, (std::vector<int>{6000, 6001, 6002, 6004, 6005, 6006, 6007, 6003, 6009, 6011, 6012}));
    // Check states follow the restored options: 6000 checked and 6005 not; in the draw-object menu
    // 6014 checked and 6015 not.
    EXPECT_TRUE(options->IsChecked(6000));
    EXPECT_FALSE(options->IsChecked(6005));
    std::unique_ptr<wxMenu> draw(m_Canvas->BuildDrawObjectMenu());
    EXPECT_TRUE(draw->IsChecked(6014));
    EXPECT_FALSE(draw->IsChecked(6015));
}

TEST_F(PlanShow, RotateAndOriginActOnTheWholeShowAndSelectOnlyDeselectsEverywhere)
{
    tbFixture* shown = AddFixture(1, 100, 0);
    // Both fixtures start at (100, 0), so after each command they must still share one position.
    tbFixture* hidden = AddFixture(2, 100, 0);
    m_View->SetFilter(wxT("GenericID==1"));
    ASSERT_TRUE(m_Canvas->IsObjectShown(shown));
    ASSERT_FALSE(m_Canvas->IsObjectShown(hidden));
    auto position = [](tbFixture* f) {
        double x = 0, y = 0;
        f->GetPosition(x, y);
        return wxRealPoint(x, y);
    };
    // Rotation moves the hidden fixture exactly as it moves the shown one.
    m_Canvas->RunCommand(tbCanvas::ID_ROTATE);
    EXPECT_NE(position(shown), wxRealPoint(100, 0));
    EXPECT_EQ(position(hidden), position(shown));
    const wxRealPoint rotated = position(shown);
    // Moving the origin by (10, 20) subtracts it from every position: a point at (x, y) ends at (x
    // − 10, y − 20).
    m_Canvas->MoveOrigin(10, 20);
    EXPECT_EQ(position(shown), wxRealPoint(rotated.x - 10, rotated.y - 20));
    EXPECT_EQ(position(hidden), position(shown));

    // SelectOnly also deselects objects this canvas does not show.
    hidden->SetSelected(true, true);
    m_Canvas->SelectOnly(shown);
    EXPECT_TRUE(shown->IsSelected());
    EXPECT_FALSE(hidden->IsSelected());
}
