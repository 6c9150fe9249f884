// Keys where the user works, pressed for real (XTest) and delivered by GTK to
// the window that holds the X input focus, the way a person's keys come:
// the plan docked in the main window after a click on it, whatever the
// property grid and the control pane fill in for the selection; the menus'
// shortcuts from the main window and from floating panels, each run once.
// No test here sets the focus on a control: only clicks put it there.
#include "Library/Object/DialogList.h"
#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/App/TembraLog.h"
#include "common/Canvas/Canvas.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Control/ControlPanel.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/Dialogs/FilterList.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/Layout.h"
#include "common/MainFrame/MenuShortcuts.h"
#include "common/Platform/ModalProgress.h"
#include "common/PropertyGridWithPool.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"
#include "support/FrameHome.h"
#include "support/GtkInput.h"
#include "support/KeyboardFocus.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/aui/floatpane.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

using tbtest::ClickAt;
using tbtest::GiveKeyboardFocus;
using tbtest::HoldsFocus;
using tbtest::PressKey;
using tbtest::PumpUntil;

extern pqUndoController* g_UndoController;

namespace
{
// Counts the menu commands that reach the frame, by id; the frame's own
// handlers run as before.
class CommandCounter : public wxEvtHandler
{
public:
    explicit CommandCounter(wxWindow* frame) : m_Frame(frame) { m_Frame->Bind(wxEVT_MENU, &CommandCounter::OnMenu, this); }
    ~CommandCounter() override { m_Frame->Unbind(wxEVT_MENU, &CommandCounter::OnMenu, this); }
    int Count(int id) const
    {
        const auto found = m_Counts.find(id);
        return found == m_Counts.end() ? 0 : found->second;
    }
    int Total() const
    {
        int total = 0;
        for (const auto& c : m_Counts)
            total += c.second;
        return total;
    }
    void Reset() { m_Counts.clear(); }

private:
    void OnMenu(wxCommandEvent& event)
    {
        ++m_Counts[event.GetId()];
        event.Skip();
    }
    wxWindow* m_Frame;
    std::map<int, int> m_Counts;
};

class MainFrameKeys : public tbtest::MainFrameHomeTest
{
protected:
    void TearDown() override
    {
        tbtest::ParkPointer();
        MainFrameHomeTest::TearDown();
    }
    tbUniverse* AddUniverse(const wxString& name, unsigned id)
    {
        auto* universe = new tbUniverse();
        universe->m_UniverseType.SetValueFromVariant(wxVariant(long(tbUNIVERSE_ARTNET)));
        universe->m_Id.SetValue(id);
        universe->m_Name.SetValue(name);
        universe->ApplyIdRange();
        universe->SetPosition(false, 0.0f, 0.0f);
        g_Pool->Add(universe, true, false);
        return universe;
    }
    // The plan tab of a tab panel docked in the main window (or of one that
    // floats), selected.
    tbFilterCanvas* PlanTab(bool floating)
    {
        for (tbTabPanel* panel : FindTabPanels(&m_Frame->m_AuiManager))
        {
            if (m_Frame->m_AuiManager.GetPane(panel).IsFloating() != floating)
                continue;
            for (size_t i = 0; i < panel->GetTabCount(); ++i)
                if (auto* view = dynamic_cast<tbFilterCanvas*>(panel->GetPage(i)))
                {
                    panel->SetSelection(i);
                    return view;
                }
        }
        return nullptr;
    }
    tbFilterCanvas* DockedPlan() { return PlanTab(false); }
    // A tab panel of that one page floated beside the main window, as a tab
    // dragged out is.
    wxAuiFloatingFrame* Float(tbTabPanel* panel, wxWindow* page)
    {
        panel->InsertTab(page, wxString(), -1);
        m_Frame->SaveTemporaryLayout(panel);
        tbtest::PumpEvents(100);
        return dynamic_cast<wxAuiFloatingFrame*>(wxGetTopLevelParent(panel));
    }
    tbTabPanel* NewPanel()
    {
        auto* panel = new tbTabPanel(m_Frame, wxID_ANY, wxString::Format(wxT("%d"), ++m_Panels + 2000));
        panel->Hide();
        return panel;
    }
    // The view at zoom 1, its middle on the plan's origin, where the test
    // puts the universes.
    static void CentreOnOrigin(tbCanvas* canvas)
    {
        canvas->m_Zoom.StopAt(1.0f);
        canvas->m_PanX.StopAt(0.0f);
        canvas->m_PanY.StopAt(0.0f);
        canvas->m_ViewChanged = true;
        canvas->Refresh(false);
        tbtest::PumpEvents(60);
    }
    static wxPoint Middle(wxWindow* window)
    {
        const wxSize size = window->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }
    // What the main window's other panes do for a new selection, done: the
    // control pane's page and the property grid's rows.
    void LetPanesFollow(pqObjectWithProperties* selected)
    {
        m_Frame->m_ControlPanel->OnTimer(100);
        EXPECT_TRUE(PumpUntil([&] { return g_PropertyGrid->IsShowing(selected) && !g_PropertyGrid->IsRefillPending(); }));
        EXPECT_EQ(m_Frame->m_ControlPanel->m_CurrentPage, m_Frame->m_ControlPanel->m_UniversePage);
        tbtest::PumpEvents(200);
    }
    static pqMessageDialog* DeleteQuestion(tbCanvas* canvas)
    {
        return dynamic_cast<pqMessageDialog*>(canvas->GetQuestions()->FindById(tbCanvas::ID_DELETE_QUESTION));
    }
    // A universe clicked on the plan of the view is selected, and the plan
    // takes the keys with the panes following the selection: the arrows pan
    // and Delete asks (Yes deletes the universe). First with nothing before
    // the click, then after a click in the filter box above the plan, then
    // after typing there (the filter that the typing brings applies after
    // the click and must leave the keys where the click put them).
    void ExpectPlanTakesTheKeys(tbFilterCanvas* view)
    {
        tbCanvas* canvas = view->GetCanvas();
        pqFilterComboCtrl* filter = view->GetFilterCombo();
        wxTextCtrl* filterText = filter->GetTextCtrl();
        // The typing delay of the filter elapses when the test says so. A
        // text left from an earlier pass (a reopened show's plan keeps its
        // filter) goes; whatever it applied keeps the test's universes.
        filter->SetClock([this] { return m_Now; });
        filterText->ChangeValue(wxString());
        auto* top = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(canvas));
        ASSERT_TRUE(GiveKeyboardFocus(top)) << "the plan's window never became active";

        enum Before
        {
            Nothing,
            ClickInFilter,
            TypeInFilter
        };
        const struct
        {
            const char* name;
            Before before;
        } cases[] = {{"A 01", Nothing}, {"A 02", ClickInFilter}, {"A 03", TypeInFilter}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            tbUniverse* universe = AddUniverse(wxString::FromUTF8(c.name), ++m_Universes);
            CentreOnOrigin(canvas);
            const wxRealPoint middle = canvas->PixelToWorld(Middle(canvas));
            ASSERT_EQ(canvas->HitTestObject(middle.x, middle.y), universe);
            if (c.before != Nothing)
            {
                ClickAt(filterText, Middle(filterText));
                ASSERT_TRUE(PumpUntil([&] { return HoldsFocus(filterText); })) << "a click in the filter box gives it no focus";
            }
            if (c.before == TypeInFilter)
            {
                // "A 0" keeps every universe of the test on the plan.
                for (const int key : {'A', ' ', '0'})
                    PressKey(key == 'A' ? 'a' : key, key == 'A' ? wxMOD_SHIFT : 0);
                ASSERT_TRUE(PumpUntil([&] { return filterText->GetValue() == wxT("A 0"); })) << filterText->GetValue();
            }
            ClickAt(canvas, Middle(canvas));
            ASSERT_TRUE(PumpUntil([&] { return universe->IsSelected(); }));
            EXPECT_TRUE(PumpUntil([&] { return tbtest::GtkHoldsFocus(canvas); })) << "the click gave the plan no keyboard focus";
            if (c.before == TypeInFilter)
            {
                m_Now += filter->GetDelay();
                ASSERT_TRUE(filter->RunDueTimer());
                tbtest::PumpEvents(50);
                ASSERT_TRUE(canvas->IsObjectShown(universe)) << "the filter hid the universe";
            }
            LetPanesFollow(universe);

            // The arrows pan by 50 plan units.
            const float panX = canvas->GetPanX(), panY = canvas->GetPanY();
            const wxString typed = filterText->GetValue();
            PressKey(WXK_LEFT);
            EXPECT_TRUE(PumpUntil([&] { return std::fabs(canvas->GetPanX() - (panX - 50)) < 0.01f; }))
                << "pan x " << canvas->GetPanX() << ", was " << panX;
            PressKey(WXK_DOWN);
            EXPECT_TRUE(PumpUntil([&] { return std::fabs(canvas->GetPanY() - (panY + 50)) < 0.01f; }))
                << "pan y " << canvas->GetPanY() << ", was " << panY;

            // Delete asks; Yes deletes the universe.
            PressKey(WXK_DELETE);
            EXPECT_TRUE(PumpUntil([&] { return DeleteQuestion(canvas) != nullptr; })) << "Delete asked nothing";
            EXPECT_EQ(filterText->GetValue(), typed) << "the keys went to the filter box";
            if (pqMessageDialog* question = DeleteQuestion(canvas))
            {
                EXPECT_EQ(question->GetTitle(), wxT("Warning"));
                EXPECT_EQ(question->GetMessage(), wxT("Are you sure you want to delete the selected objects?"));
                wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
                question->GetEventHandler()->ProcessEvent(yes);
                EXPECT_TRUE(PumpUntil([&] { return !g_Pool->Contains(universe); })) << "Yes deleted nothing";
                EXPECT_FALSE(canvas->GetQuestions()->HasDialogs());
            }
            else
                g_Pool->Remove(universe, true, false, true);
            ASSERT_TRUE(GiveKeyboardFocus(top));
        }
    }

    int m_Panels = 0;
    unsigned m_Universes = 0;
    long long m_Now = 0;  // the filters' clock
};
}  // namespace

// A click on a universe of the docked plan selects it; the property grid and
// the control pane then show it, and the plan keeps the keys: the arrows pan
// and Delete asks. Also after a click in the filter box above the plan, and
// after typing there: the filter that the typing brings applies after the
// click on the plan and must leave the keys where the click put them.
TEST_F(MainFrameKeys, DockedPlanKeepsTheKeysAfterAClickOnIt)
{
    if (!StartFrame(""))
        return;
    tbtest::PumpEvents(300);
    tbFilterCanvas* view = DockedPlan();
    ASSERT_NE(view, nullptr);
    ExpectPlanTakesTheKeys(view);
}

// The plans of a show opened at start (the command line's path) or by File >
// Open, docked and floating, are made while the loading window holds the
// program: afterwards GTK lets them take the keyboard focus, a click gives it
// to them, and their keys work as on a plan made at any other time.
TEST_F(MainFrameKeys, PlansOfAnOpenedShowTakeTheKeys)
{
    if (!StartFrame(""))
        return;
    // The first tick now, while no last show is known: nothing is offered later.
    m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    tbtest::PumpEvents(300);
    tbTabPanel* panel = NewPanel();
    ASSERT_NE(Float(panel, new tbFilterCanvas(panel, wxID_ANY, g_Pool, wxT("Plan View"), wxString())), nullptr);
    const wxString show = m_Home->File(wxT("plans.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));

    const struct
    {
        const char* name;
        std::function<void()> open;
    } opens[] = {
        {"at start (the command line's path)",
         [&] {
             tbtest::ModalRecorder rec(wxNO);
             EXPECT_TRUE(m_Frame->OpenDocument(show));
         }},
        {"File > Open",
         [&] {
             tbtest::ModalRecorder rec(wxOK);
             rec.QueueAnswer(wxNO);
             rec.OnDialog([&](wxDialog* d) {
                 auto* f = dynamic_cast<wxFileDialog*>(d);
                 if (!f)
                     return (int)wxID_CANCEL;
                 f->SetPath(show);
                 return (int)wxID_OK;
             });
             wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
             m_Frame->ProcessWindowEvent(open);
         }},
    };
    for (const auto& o : opens)
    {
        SCOPED_TRACE(o.name);
        o.open();
        tbtest::PumpEvents(300);
        ASSERT_EQ(m_Frame->m_CurrentFile, show);
        tbFilterCanvas* docked = DockedPlan();
        tbFilterCanvas* floating = PlanTab(true);
        ASSERT_NE(docked, nullptr);
        ASSERT_NE(floating, nullptr);
        for (tbFilterCanvas* view : {docked, floating})
        {
            SCOPED_TRACE(view == docked ? "docked" : "floating");
            EXPECT_TRUE(tbtest::GtkCanFocus(view->GetCanvas())) << "GTK refuses the plan the keyboard focus";
            ExpectPlanTakesTheKeys(view);
        }
    }
}

// Each shortcut of the menus runs its command exactly once, from the main
// window (the docked plan, the log) and from floating panels (a plan, a
// fixture list, a scene list, a plan that a layout brings back), wherever a
// click left the focus; a disabled item's shortcut runs nothing anywhere.
TEST_F(MainFrameKeys, MenuShortcutsRunOnceFromEveryWindow)
{
    if (!StartFrame(""))
        return;
    tbtest::PumpEvents(300);
    tbtest::ModalRecorder answers(wxCANCEL, wxID_CANCEL);
    AddUniverse(wxT("A 01"), 1);

    tbFilterCanvas* docked = DockedPlan();
    ASSERT_NE(docked, nullptr);
    tbTabPanel* planPanel = NewPanel();
    auto* floatingPlan = new tbFilterCanvas(planPanel, wxID_ANY, g_Pool, wxT("Plan View"), wxString());
    ASSERT_NE(Float(planPanel, floatingPlan), nullptr);
    tbTabPanel* fixturePanel = NewPanel();
    auto* fixtures = new tbFilterList(fixturePanel, wxID_ANY, g_Pool, wxT("Fixtures"), wxT("GenericDescription==Fixture"));
    ASSERT_NE(Float(fixturePanel, fixtures), nullptr);
    tbTabPanel* scenePanel = NewPanel();
    auto* scenes = new tbFilterList(scenePanel, wxID_ANY, g_Pool, wxT("Scenes"), wxT("GenericDescription==Scene"));
    ASSERT_NE(Float(scenePanel, scenes), nullptr);

    const struct
    {
        const char* name;
        wxWindow* target;  // clicked, and the focus must be in it
    } places[] = {
        {"the docked plan", docked->GetCanvas()},
        {"the log", g_Log->m_List},
        {"a floating plan", floatingPlan->GetCanvas()},
        {"a floating fixture list", fixtures->GetList()},
        {"a floating scene list", scenes->GetList()},
    };
    const struct
    {
        char key;
        int id;
    } shortcuts[] = {{'f', 6043}, {'u', 6045}, {'n', 5002}, {'l', 6059}, {'i', 6044}, {'t', 6008}};

    CommandCounter counter(m_Frame);
    auto focusOn = [&](wxWindow* target) {
        if (!GiveKeyboardFocus(static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(target))))
            return false;
        if (auto* canvas = dynamic_cast<tbCanvas*>(target))
            CentreOnOrigin(canvas);
        // Beside the middle: no object of the plan there, so no selection
        // changes.
        ClickAt(target, Middle(target) + wxPoint(0, 60));
        return PumpUntil([&] { return HoldsFocus(target); });
    };
    auto eachShortcutOnce = [&](const char* name, wxWindow* target) {
        SCOPED_TRACE(name);
        for (const auto& s : shortcuts)
        {
            SCOPED_TRACE(std::string("Ctrl+") + s.key);
            ASSERT_TRUE(focusOn(target)) << "a click gave it no focus";
            counter.Reset();
            PressKey(s.key, wxMOD_CONTROL);
            PumpUntil([&] { return counter.Count(s.id) > 0; });
            EXPECT_EQ(counter.Count(s.id), 1);
            EXPECT_EQ(counter.Total(), counter.Count(s.id)) << "another command ran too";
        }
    };
    for (const auto& place : places)
        eachShortcutOnce(place.name, place.target);

    // Disabled, Add Universe's shortcut runs nothing, in the main window or
    // in a floating one.
    m_Frame->GetMenuBar()->Enable(6045, false);
    for (wxWindow* target : {docked->GetCanvas(), floatingPlan->GetCanvas()})
    {
        ASSERT_TRUE(focusOn(target));
        counter.Reset();
        PressKey('u', wxMOD_CONTROL);
        tbtest::PumpEvents(300);
        EXPECT_EQ(counter.Count(6045), 0);
    }
    m_Frame->GetMenuBar()->Enable(6045, true);

    // A floating plan that a layout brings back (as an opened show's layout
    // does) is a frame of its own, made anew.
    tbLayout layout(&m_Frame->m_AuiManager, wxT("keys"));
    layout.Apply(&m_Frame->m_AuiManager);
    tbtest::PumpEvents(200);
    tbFilterCanvas* restored = nullptr;
    for (tbTabPanel* panel : FindTabPanels(&m_Frame->m_AuiManager))
        if (m_Frame->m_AuiManager.GetPane(panel).IsFloating())
            for (size_t i = 0; i < panel->GetTabCount(); ++i)
                if (auto* view = dynamic_cast<tbFilterCanvas*>(panel->GetPage(i)))
                    restored = view;
    ASSERT_NE(restored, nullptr);
    eachShortcutOnce("a floating plan of a layout", restored->GetCanvas());
}

// In a floating plan Ctrl+Z is the menu's Undo: a move made with the mouse
// is undone and the view does not zoom to fit. Plain letters typed in its
// filter box are text, not the plan's commands.
TEST_F(MainFrameKeys, CtrlZInAFloatingPlanUndoesAMove)
{
    if (!StartFrame(""))
        return;
    tbtest::PumpEvents(300);
    tbUniverse* universe = AddUniverse(wxT("A 01"), 1);
    tbTabPanel* panel = NewPanel();
    auto* view = new tbFilterCanvas(panel, wxID_ANY, g_Pool, wxT("Plan View"), wxString());
    wxAuiFloatingFrame* frame = Float(panel, view);
    ASSERT_NE(frame, nullptr);
    tbCanvas* canvas = view->GetCanvas();
    canvas->m_SnapToGrid = false;
    ASSERT_TRUE(GiveKeyboardFocus(frame));

    // A drag of the universe by 100 pixels to the right, as one undo step.
    wxUIActionSimulator mouse;
    const wxPoint from = canvas->ClientToScreen(Middle(canvas));
    auto drag = [&] {
        mouse.MouseMove(from);
        tbtest::PumpEvents(30);
        mouse.MouseDown();
        tbtest::PumpEvents(30);
        for (int step = 1; step <= 10; ++step)
        {
            mouse.MouseMove(from + wxPoint(step * 10, 0));
            tbtest::PumpEvents(20);
        }
        mouse.MouseUp();
        double x = 0, y = 0;
        return PumpUntil([&] {
            universe->GetPosition(x, y);
            return x > 50;
        });
    };
    // Ctrl+Z as a chord; and with Ctrl let go before Z, as a quick hand does.
    const struct
    {
        const char* name;
        std::function<void()> press;
    } undos[] = {
        {"Ctrl+Z", [] { PressKey('z', wxMOD_CONTROL); }},
        {"Ctrl let go first",
         [&mouse] {
             mouse.KeyDown(WXK_CONTROL);
             mouse.KeyDown('z', wxMOD_CONTROL);
             mouse.KeyUp(WXK_CONTROL);
             mouse.KeyUp('z');
             tbtest::PumpEvents(30);
         }},
    };
    for (const auto& undo : undos)
    {
        SCOPED_TRACE(undo.name);
        CentreOnOrigin(canvas);
        ASSERT_TRUE(drag()) << "the drag moved nothing";
        tbtest::PumpEvents(100);
        const float zoom = canvas->GetZoom();
        const bool fitAll = canvas->m_FitAll;
        undo.press();
        double x = 0, y = 0;
        EXPECT_TRUE(PumpUntil([&] {
            universe->GetPosition(x, y);
            return std::fabs(x) < 0.01 && std::fabs(y) < 0.01;
        })) << "not undone: at " << x << ", " << y;
        tbtest::PumpEvents(300);
        EXPECT_FLOAT_EQ(canvas->GetZoom(), zoom) << "the view zoomed";
        EXPECT_FALSE(canvas->m_Zoom.IsRunning()) << "the view zooms";
        EXPECT_EQ(canvas->m_FitAll, fitAll) << "the plan's fit ran";
        universe->SetPosition(false, 0.0f, 0.0f);
    }

    // Letters typed in the filter box are text there.
    wxTextCtrl* filterText = view->GetFilterCombo()->GetTextCtrl();
    const bool grid = canvas->m_GridOn;
    ClickAt(filterText, Middle(filterText));
    ASSERT_TRUE(PumpUntil([&] { return HoldsFocus(filterText); }));
    PressKey('g');
    EXPECT_TRUE(PumpUntil([&] { return filterText->GetValue().StartsWith(wxT("g")); })) << filterText->GetValue();
    EXPECT_EQ(canvas->m_GridOn, grid) << "a letter typed in the filter box reached the plan";
}

// While an application-modal window holds the program, a floating frame made
// meanwhile is not disabled by it; its keys must still run no menu command.
TEST_F(MainFrameKeys, NoShortcutRunsWhileAModalWindowHoldsTheProgram)
{
    if (!StartFrame(""))
        return;
    // The first tick lays the panes out anew.
    tbtest::PumpEvents(300);
    tbtest::ModalRecorder answers(wxCANCEL, wxID_CANCEL);
    CommandCounter counter(m_Frame);
    auto ctrlN = [&](wxWindow* from) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'N';
        key.SetControlDown(true);
        key.SetEventObject(from);
        return m_Frame->m_MenuShortcuts->FilterEvent(key);
    };
    auto* progress = new tbModalProgressDialog(wxT("Loading Show"), wxT("show.tmb"), 100, m_Frame, wxPD_AUTO_HIDE);
    progress->Show();
    tbTabPanel* panel = NewPanel();
    auto* list = new tbFilterList(panel, wxID_ANY, g_Pool, wxT("Fixtures"), wxT("GenericDescription==Fixture"));
    wxAuiFloatingFrame* floating = Float(panel, list);
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(floating->IsEnabled()) << "the case this guards: a frame the modal window did not disable";
    EXPECT_EQ(ctrlN(list->GetList()), wxEventFilter::Event_Skip);
    EXPECT_EQ(ctrlN(m_Frame), wxEventFilter::Event_Skip);
    // Real presses there, with the frame active, from its list and with no
    // control of it focused (the menus' shortcuts bound to its window).
    ASSERT_TRUE(GiveKeyboardFocus(floating));
    PressKey('n', wxMOD_CONTROL);
    tbtest::DropControlFocus(floating);
    PressKey('n', wxMOD_CONTROL);
    tbtest::PumpEvents(300);
    EXPECT_EQ(counter.Count(5002), 0);
    delete progress;
    tbtest::PumpEvents(50);
    EXPECT_EQ(counter.Count(5002), 0);
    // Once it has gone, the same key is New's: in the frame that is still
    // active with no control focused, and from its list.
    ASSERT_TRUE(floating->IsActive());
    tbtest::DropControlFocus(floating);
    PressKey('n', wxMOD_CONTROL);
    PumpUntil([&] { return counter.Count(5002) > 0; });
    EXPECT_EQ(counter.Count(5002), 1);
    EXPECT_EQ(ctrlN(list->GetList()), wxEventFilter::Event_Processed);
    tbtest::PumpEvents(50);
    EXPECT_EQ(counter.Count(5002), 2);
}

// The menus' shortcuts with the keyboard in the property grid and the
// control pane of an opened show, both floating: after a click on a row of
// a floating list and then on a row label of the floating grid, and in the
// control pane's window where nothing was clicked. Each runs once.
TEST_F(MainFrameKeys, MenuShortcutsRunFromAFloatingGridAndControlPane)
{
    if (!StartFrame(""))
        return;
    m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    tbtest::PumpEvents(300);
    AddUniverse(wxT("A 01"), 1);
    tbTabPanel* panel = NewPanel();
    ASSERT_NE(Float(panel, new tbFilterList(panel, wxID_ANY, g_Pool, wxT("Universes"), wxT("GenericDescription==Universe"))),
              nullptr);
    wxAuiManager& aui = m_Frame->m_AuiManager;
    aui.GetPane(g_PropertyGrid).Float().FloatingPosition(700, 100).FloatingSize(400, 400).Show();
    aui.GetPane(m_Frame->m_ControlPanel).Float().FloatingPosition(300, 500).FloatingSize(400, 300).Show();
    aui.Update();
    const wxString show = m_Home->File(wxT("floating.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));
    {
        tbtest::ModalRecorder rec(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(show));
    }
    tbtest::PumpEvents(300);
    ASSERT_TRUE(aui.GetPane(g_PropertyGrid).IsFloating());
    ASSERT_TRUE(aui.GetPane(m_Frame->m_ControlPanel).IsFloating());
    tbFilterList* list = nullptr;
    for (tbTabPanel* p : FindTabPanels(&aui))
        if (aui.GetPane(p).IsFloating())
            for (size_t i = 0; i < p->GetTabCount(); ++i)
                if (auto* l = dynamic_cast<tbFilterList*>(p->GetPage(i)))
                    list = l;
    ASSERT_NE(list, nullptr);
    tbtest::ModalRecorder answers(wxCANCEL, wxID_CANCEL);
    CommandCounter counter(m_Frame);
    const struct
    {
        char key;
        int modifiers;
        int id;
    } shortcuts[] = {{'f', wxMOD_CONTROL, 6043}, {'u', wxMOD_CONTROL, 6045},
                     {'n', wxMOD_CONTROL, 5002}, {'l', wxMOD_CONTROL, 6059},
                     {'i', wxMOD_CONTROL, 6044}, {'t', wxMOD_CONTROL, 6008},
                     {'s', wxMOD_CONTROL, 5003}, {'z', wxMOD_CONTROL, 6082},
                     {'z', wxMOD_CONTROL | wxMOD_SHIFT, 6083},
                     // An item of a submenu (File > Export).
                     {'e', wxMOD_CONTROL, 6036}};

    // A row of the list, then a row label of the grid.
    auto clickGridLabel = [&] {
        pqVirtualObjectList* rows = list->GetList();
        EXPECT_TRUE(GiveKeyboardFocus(static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(rows))));
        wxRect first;
        if (!rows->GetItemRect(0, first))
            return std::string("the list shows no row");
        ClickAt(rows, wxPoint(first.x + 40, first.y + first.height / 2));
        if (!PumpUntil([&] { return g_PropertyGrid->GetRoot()->GetChildCount() > 0 && !g_PropertyGrid->IsRefillPending(); }))
            return std::string("the grid shows no rows");
        if (!GiveKeyboardFocus(static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(g_PropertyGrid))))
            return std::string("the grid's window never became active");
        wxPGProperty* row = static_cast<wxPropertyGridInterface*>(g_PropertyGrid)->GetFirst(wxPG_ITERATE_NORMAL);
        if (!row)
            return std::string("no row in the grid");
        const wxRect rect = g_PropertyGrid->GetPropertyRect(row, row);
        ClickAt(g_PropertyGrid, g_PropertyGrid->CalcScrolledPosition(wxPoint(20, rect.y + rect.height / 2)));
        return std::string();
    };
    auto controlPaneWindow = [&] {
        const bool active = GiveKeyboardFocus(static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_Frame->m_ControlPanel)));
        return std::string(active ? "" : "the control pane's window never became active");
    };
    const struct
    {
        const char* name;
        std::function<std::string()> focus;
    } places[] = {{"a row label of the floating grid", clickGridLabel}, {"the floating control pane", controlPaneWindow}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.name);
        for (const auto& s : shortcuts)
        {
            SCOPED_TRACE(std::string(s.modifiers & wxMOD_SHIFT ? "Ctrl+Shift+" : "Ctrl+") + s.key);
            ASSERT_EQ(place.focus(), "");
            counter.Reset();
            PressKey(s.key, s.modifiers);
            PumpUntil([&] { return counter.Count(s.id) > 0; });
            tbtest::PumpEvents(200);
            EXPECT_EQ(counter.Count(s.id), 1);
            EXPECT_EQ(counter.Total(), counter.Count(s.id)) << "another command ran too";
        }
        // Disabled, Add Universe's shortcut runs nothing there.
        m_Frame->GetMenuBar()->Enable(6045, false);
        ASSERT_EQ(place.focus(), "");
        counter.Reset();
        PressKey('u', wxMOD_CONTROL);
        tbtest::PumpEvents(300);
        EXPECT_EQ(counter.Total(), 0);
        m_Frame->GetMenuBar()->Enable(6045, true);
    }
}

// A fixture clicked on the plan of an opened show: the control pane builds
// the fixture's page, whose notebook the toolkit gives the keyboard to as it
// selects a tab; the plan keeps the keys all the same. Also when the next
// fixture has no RDM tab where the one before had one.
TEST_F(MainFrameKeys, AFixtureClickedOnThePlanKeepsTheKeys)
{
    if (!StartFrame("manufacturer = Acme\nfixture = Spot, Standard\nparameter = Intensity\n"))
        return;
    m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    tbtest::PumpEvents(300);
    g_FixtureLibrary->Reload();
    for (unsigned id : {1u, 2u})
    {
        auto* fixture = new tbFixture();
        fixture->AttachToShow();
        fixture->m_Id.SetValue(id);
        fixture->m_Manufacturer.SetValue(wxT("Acme"));
        fixture->m_Type.SetValue(wxT("Spot"));
        fixture->m_Mode.SetValue(wxT("Standard"));
        fixture->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard")));
        fixture->m_Name.SetValue(wxString::Format(wxT("Front %u"), id));
        fixture->SetPosition(false, id == 1 ? 0.0f : 200.0f, 0.0f);
        g_Pool->Add(fixture, true, false);
    }
    const wxString show = m_Home->File(wxT("fixtures.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));
    {
        tbtest::ModalRecorder rec(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(show));
    }
    tbtest::PumpEvents(300);
    std::vector<tbFixture*> fixtures;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* f = dynamic_cast<tbFixture*>(o))
            fixtures.push_back(f);
    ASSERT_EQ(fixtures.size(), 2u);
    tbFilterCanvas* view = DockedPlan();
    ASSERT_NE(view, nullptr);
    tbCanvas* canvas = view->GetCanvas();
    ASSERT_TRUE(GiveKeyboardFocus(m_Frame));
    CentreOnOrigin(canvas);
    // The first matched with an RDM device, so its page has an RDM tab.
    auto* device = new tbRdmDevice();
    device->m_UidText.SetValue(wxT("0102-03040506"));
    g_Pool->Add(device, true);
    device->MatchFixture(fixtures[0], false);
    // Where a point of the plan lies in the window, at the view's zoom.
    const wxPoint middle = Middle(canvas);
    const wxRealPoint origin = canvas->PixelToWorld(middle);
    const double perPixel = (canvas->PixelToWorld(middle + wxPoint(100, 0)).x - origin.x) / 100;
    tbtest::ModalRecorder answers(wxCANCEL, wxID_CANCEL);
    for (tbFixture* fixture : fixtures)
    {
        SCOPED_TRACE(fixture->m_Name.GetValue().ToStdString());
        const double x = fixture == fixtures[0] ? 0.0 : 200.0;
        const wxPoint at = middle + wxPoint(int((x - origin.x) / perPixel), 0);
        const wxRealPoint world = canvas->PixelToWorld(at);
        ASSERT_EQ(canvas->HitTestObject(world.x, world.y), fixture);
        ClickAt(canvas, at);
        ASSERT_TRUE(PumpUntil([&] { return fixture->IsSelected(); }));
        m_Frame->m_ControlPanel->OnTimer(100);
        ASSERT_NE(m_Frame->m_ControlPanel->m_FixturePage, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return m_Frame->m_ControlPanel->m_CurrentPage == (wxWindow*)m_Frame->m_ControlPanel->m_FixturePage; }));
        tbtest::PumpEvents(200);
        EXPECT_TRUE(tbtest::GtkHoldsFocus(canvas)) << "the control pane took the keyboard";
        PressKey(WXK_DELETE);
        EXPECT_TRUE(PumpUntil([&] { return DeleteQuestion(canvas) != nullptr; })) << "Delete asked nothing";
        if (pqMessageDialog* question = DeleteQuestion(canvas))
        {
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            question->GetEventHandler()->ProcessEvent(cancel);
            tbtest::PumpEvents(200);
        }
    }
}

// A name typed into the property grid's Name row of a universe clicked on the
// plan, with no Enter: Ctrl+S writes it to the file, a click on the plan's
// empty space applies it before the selection goes, and Escape takes it back.
TEST_F(MainFrameKeys, ANameTypedIntoTheGridIsSavedAndOutlivesTheSelection)
{
    if (!StartFrame(""))
        return;
    m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    tbtest::PumpEvents(300);
    AddUniverse(wxT("A 01"), 1);
    const wxString show = m_Home->File(wxT("typed.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));
    {
        tbtest::ModalRecorder rec(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(show));
    }
    tbtest::PumpEvents(300);
    ASSERT_EQ(g_Pool->GetCount(), 1u);
    auto* universe = dynamic_cast<tbUniverse*>(g_Pool->GetList().front());
    ASSERT_NE(universe, nullptr);
    tbFilterCanvas* view = DockedPlan();
    ASSERT_NE(view, nullptr);
    tbCanvas* canvas = view->GetCanvas();
    ASSERT_TRUE(GiveKeyboardFocus(m_Frame));
    CentreOnOrigin(canvas);
    tbtest::ModalRecorder answers(wxCANCEL, wxID_CANCEL);

    // Clicks the universe, then the Name row's value, and types over its text.
    auto typeName = [&](const char* text) {
        ClickAt(canvas, Middle(canvas));
        if (!PumpUntil([&] { return universe->IsSelected(); }))
            return std::string("the click selected nothing");
        LetPanesFollow(universe);
        wxPGProperty* row = g_PropertyGrid->GetPropertyByLabel(wxT("Name"));
        if (!row)
            return std::string("no Name row");
        const wxRect rect = g_PropertyGrid->GetPropertyRect(row, row);
        const wxPoint value(g_PropertyGrid->GetSplitterPosition() + 30, rect.y + rect.height / 2);
        ClickAt(g_PropertyGrid, g_PropertyGrid->CalcScrolledPosition(value));
        auto* editor = wxDynamicCast(g_PropertyGrid->GetEditorControl(), wxTextCtrl);
        if (!PumpUntil([&] {
                editor = wxDynamicCast(g_PropertyGrid->GetEditorControl(), wxTextCtrl);
                return editor && HoldsFocus(editor);
            }))
            return std::string("the click gave the Name row's editor no keyboard focus");
        PressKey(WXK_END);
        for (size_t i = 0; i < universe->m_Name.GetValue().length(); ++i)
            PressKey(WXK_BACK);
        for (const char* c = text; *c; ++c)
            PressKey(*c);
        if (!PumpUntil([&] { return editor->GetValue() == wxString::FromUTF8(text); }))
            return "the editor shows \"" + editor->GetValue().utf8_string() + "\"";
        return std::string();
    };
    // A point of the plan where no object (and no button of the plan) lies.
    const wxPoint empty(canvas->GetClientSize().x / 4, canvas->GetClientSize().y * 3 / 4);
    const wxRealPoint emptyWorld = canvas->PixelToWorld(empty);
    ASSERT_EQ(canvas->HitTestObject(emptyWorld.x, emptyWorld.y), nullptr);

    ASSERT_EQ(typeName("stage"), "");
    PressKey('s', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([&] { return tbtest::ReadFile(show).find("Name=\"stage\"") != std::string::npos; }))
        << "the file does not hold the typed name";
    EXPECT_EQ(universe->m_Name.GetValue(), wxT("stage"));
    EXPECT_EQ(g_UndoController->GetUndoCount(), 1u);

    ASSERT_EQ(typeName("front"), "");
    ClickAt(canvas, empty);
    EXPECT_TRUE(PumpUntil([&] { return !universe->IsSelected(); }));
    EXPECT_EQ(universe->m_Name.GetValue(), wxT("front")) << "the typed name went with the selection";
    EXPECT_EQ(g_UndoController->GetUndoCount(), 2u);

    ASSERT_EQ(typeName("gone"), "");
    PressKey(WXK_ESCAPE);
    tbtest::PumpEvents(100);
    ClickAt(canvas, empty);
    EXPECT_TRUE(PumpUntil([&] { return !universe->IsSelected(); }));
    EXPECT_EQ(universe->m_Name.GetValue(), wxT("front")) << "Escape did not take the typed name back";
    EXPECT_EQ(g_UndoController->GetUndoCount(), 2u);
}
