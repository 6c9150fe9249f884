// A plain click on a row of an object list makes that row's object the whole
// selection, however the list came to show another object selected: a new
// tab, a new panel or a loaded layout built while it was selected, a filter
// change that brought its row back, or a selection made on the plan. Each
// way is gone as a user goes it, in a whole main frame; the clicks are mouse
// presses and releases on the toolkit's own list window, so that its own
// click handling runs. The list, the pool, the property grid and the plan
// must agree, and a note typed into the grid reaches the clicked fixture
// only.
#include "Library/Canvas/BaseCanvas.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/Canvas.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/MainFrame/Layout.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/PropertyGridWithPool.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/TembraObjects/Fixture.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <functional>
#include <set>
#include <vector>

namespace
{
class ListSelectionTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        g_RdmEnabled = false;
        g_HighlightOn = false;
        if (!StartFrame(nullptr))
            return;
        m_Frame->SetSize(0, 0, 1200, 800);
        tbtest::PumpEvents(100);
        for (unsigned id : {1u, 2u, 3u})
            m_Movers.push_back(AddFixture(id));
        Settle();
    }

    tbFixture* AddFixture(unsigned id)
    {
        auto* fixture = new tbFixture();
        fixture->AttachToShow();
        fixture->m_Id.SetValue(id);
        fixture->m_Name.SetValue(wxString::Format(wxT("Mover %u"), id));
        g_Pool->Add(fixture, true, false);
        return fixture;
    }

    // Queued events, the list's follow-up of a click and the property grid's
    // refill.
    void Settle()
    {
        tbtest::PumpEvents(20);
        for (int i = 0; i < 40 && g_PropertyGrid->IsRefillPending(); ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents(50);
        }
    }

    // The windows of that class and name, outside panels on their way out.
    template <class T>
    void Collect(wxWindow* window, const wxString& name, std::vector<T*>& found)
    {
        if (window->IsBeingDeleted() || window->GetName() == wxT("~delete~"))
            return;
        if (auto* t = dynamic_cast<T*>(window); t && (name.empty() || t->GetName() == name))
            found.push_back(t);
        for (wxWindow* child : window->GetChildren())
            Collect(child, name, found);
    }
    // The one list tab of that name; its tab is brought to the front.
    tbFilterList* List(const wxString& name)
    {
        std::vector<tbFilterList*> found;
        Collect(m_Frame, name, found);
        if (found.size() != 1)
        {
            ADD_FAILURE() << found.size() << " lists named " << name;
            return nullptr;
        }
        if (auto* panel = dynamic_cast<tbTabPanel*>(found[0]->GetParent()))
        {
            const int page = panel->FindPage(found[0]);
            if (page != wxNOT_FOUND && panel->GetSelection() != page)
                panel->SetSelection(page);
        }
        Settle();
        return found[0];
    }
    std::vector<pqBaseCanvas*> Plans()
    {
        std::vector<tbFilterCanvas*> views;
        Collect(m_Frame, wxString(), views);
        std::vector<pqBaseCanvas*> plans;
        for (tbFilterCanvas* view : views)
            plans.push_back(view->GetCanvas());
        return plans;
    }

    // The toolkit's generic list draws its rows in the taller of its two
    // children; the other is the heading bar.
    static wxWindow* RowWindow(wxListCtrl* list)
    {
        wxWindow* rows = nullptr;
        for (wxWindow* child : list->GetChildren())
            if (!rows || child->GetSize().y > rows->GetSize().y)
                rows = child;
        return rows;
    }
    // A left-button press and release on the object's row, sent to the
    // toolkit's row window as the display sends them.
    void Click(tbFilterList* list, pqObjectWithProperties* object, bool control = false, bool shift = false)
    {
        ASSERT_TRUE(list);
        pqVirtualObjectList* rows = list->GetList();
        ASSERT_TRUE(rows->IsShownOnScreen());
        const long row = rows->FindObjectRow(object);
        ASSERT_NE(row, -1);
        wxRect rect;
        ASSERT_TRUE(rows->GetItemRect(row, rect));
        wxWindow* window = RowWindow(rows);
        ASSERT_TRUE(window);
        const wxPoint at = window->ScreenToClient(rows->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
        {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetLeftDown(type == wxEVT_LEFT_DOWN);
            event.SetControlDown(control);
            event.SetShiftDown(shift);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
        Settle();
    }

    // The wizard of a new tab or panel, answered: a fixture list of that name.
    static void AnswerFixtureList(tbtest::ModalRecorder& answers, const wxString& name)
    {
        answers.OnDialog([name](wxDialog* dialog) {
            auto* wizard = dynamic_cast<tbTabPanelWizard*>(dialog);
            if (!wizard)
                return (int)wxID_CANCEL;
            wizard->m_TabType = tbTabPanelWizard::TAB_LIST;
            wizard->m_ListType = 0;
            wizard->m_TabName.SetValue(name);
            return (int)wxID_OK;
        });
    }
    void TypeFilter(tbFilterList* list, const wxString& text)
    {
        pqFilterComboCtrl* combo = list->GetFilterCombo();
        long long now = 0;
        combo->SetClock([&now] { return now; });
        combo->GetTextCtrl()->SetValue(text);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += 1000;
        combo->RunDueTimer();
        combo->SetClock(nullptr);
        Settle();
    }

    // The list, the pool, the property grid and every plan hold exactly
    // these objects as selected; false when one does not.
    bool ExpectSelection(tbFilterList* list, const std::set<pqObjectWithProperties*>& expected, const char* step)
    {
        SCOPED_TRACE(step);
        if (!list)
        {
            ADD_FAILURE() << "no list";
            return false;
        }
        pqVirtualObjectList* rows = list->GetList();
        std::set<pqObjectWithProperties*> shown, mirrored, pool, grid;
        for (long row = 0; row < rows->GetItemCount(); ++row)
        {
            if (rows->GetItemState(row, wxLIST_STATE_SELECTED) != 0)
                shown.insert(rows->GetRowObject(row));
            if (rows->IsRowSelected(row))
                mirrored.insert(rows->GetRowObject(row));
        }
        for (pqObjectWithProperties* object : g_Pool->GetList())
            if (object->IsSelected())
                pool.insert(object);
        pqObjectWithPropertiesPool gridObjects;
        g_PropertyGrid->GetObjects(gridObjects);
        for (pqObjectWithProperties* object : gridObjects)
            grid.insert(object);
        EXPECT_EQ(shown, expected) << "rows highlighted";
        EXPECT_EQ(mirrored, expected) << "rows the list counts as selected";
        EXPECT_EQ(pool, expected) << "objects selected";
        EXPECT_EQ(grid, expected) << "objects in the property grid";
        bool held = shown == expected && mirrored == expected && pool == expected && grid == expected;
        const std::vector<pqBaseCanvas*> plans = Plans();
        EXPECT_FALSE(plans.empty());
        for (pqBaseCanvas* plan : plans)
        {
            if (!plan->m_Objects.Find(m_Movers[0]))
            {
                ADD_FAILURE() << "a plan that does not show the fixtures";
                return false;
            }
            std::set<pqObjectWithProperties*> selection;
            for (pqObjectWithProperties* object : plan->m_Selection)
                selection.insert(object);
            EXPECT_EQ(selection, expected) << "objects selected on the plan";
            held = held && selection == expected;
        }
        return held && !plans.empty();
    }

    std::vector<tbFixture*> m_Movers;
};
}  // namespace

TEST_F(ListSelectionTest, APlainClickReplacesTheSelectionHoweverTheListWasBuilt)
{
    if (!m_Home)
        return;
    tbFixture* mover1 = m_Movers[0];
    tbFixture* mover2 = m_Movers[1];
    tbFixture* mover3 = m_Movers[2];
    // Each way ends at a list that shows Mover 3 selected, and returns it.
    struct Way
    {
        const char* name;
        std::function<tbFilterList*()> go;
    };
    const Way ways[] = {
        {"a new tab asked for from the filter entry (Shift+Return)",
         [&] {
             tbFilterList* fixtures = List(wxT("Fixtures"));
             Click(fixtures, mover3);
             TypeFilter(fixtures, wxT("Mover"));
             tbtest::ModalRecorder answers(0x0004, wxID_OK);
             answers.OnDialog([](wxDialog* dialog) {
                 auto* name = dynamic_cast<tbStringDialog*>(dialog);
                 if (!name)
                     return (int)wxID_CANCEL;
                 name->m_Text->SetValue(wxT("Movers"));
                 return (int)wxID_OK;
             });
             wxKeyEvent key(wxEVT_KEY_DOWN);
             key.m_keyCode = WXK_RETURN;
             key.SetShiftDown(true);
             wxTextCtrl* text = fixtures->GetFilterCombo()->GetTextCtrl();
             key.SetEventObject(text);
             text->GetEventHandler()->ProcessEvent(key);
             TypeFilter(fixtures, wxString());
             return List(wxT("Movers"));
         }},
        // The tab made by the way before.
        {"a new panel: the tab dragged out of its panel",
         [&] {
             tbFilterList* movers = List(wxT("Movers"));
             Click(movers, mover3);
             auto* panel = dynamic_cast<tbTabPanel*>(movers->GetParent());
             EXPECT_TRUE(panel);
             if (panel)
             {
                 // Released over no tab of any panel: the tab floats.
                 const int page = panel->GetSelection();
                 tbTabPanel::ms_MousePosition = [] { return wxPoint(600, 700); };
                 tbTabPanel::ms_HitTest = [](tbTabPanel*, const wxPoint&) { return -1; };
                 panel->BeginTabDrag(page);
                 wxMouseEvent release(wxEVT_LEFT_UP);
                 panel->OnMouse(release);
                 tbTabPanel::ms_MousePosition = nullptr;
                 tbTabPanel::ms_HitTest = nullptr;
             }
             Settle();
             tbFilterList* floated = List(wxT("Movers"));
             EXPECT_TRUE(floated && m_Frame->m_AuiManager.GetPane(floated->GetParent()).IsFloating());
             return floated;
         }},
        {"a layout loaded while it is selected",
         [&] {
             {
                 // A floating panel of movers, kept as layout 1 (Ctrl+L).
                 tbtest::ModalRecorder answers(0x0004, wxID_OK);
                 AnswerFixtureList(answers, wxT("Floating"));
                 Command(6007);
                 answers.OnDialog([](wxDialog* dialog) {
                     auto* save = dynamic_cast<tbStringAndOptionsDialog*>(dialog);
                     if (!save)
                         return (int)wxID_CANCEL;
                     save->m_Text->SetValue(wxT("Floating movers"));
                     save->m_Choice->SetStringSelection(wxT("Ctrl + 1"));
                     return (int)wxID_OK;
                 });
                 Command(6059);  // Save Layout
             }
             Click(List(wxT("Floating")), mover3);
             Command(6061);  // Load Layout #1 (Ctrl+1)
             Settle();
             return List(wxT("Floating"));
         }},
        {"a filter change that brings its row back",
         [&] {
             tbFilterList* list = List(wxT("Fixtures"));
             TypeFilter(list, wxT("Mover 1"));
             EXPECT_EQ(list->GetList()->GetItemCount(), 1);
             // Selected on the plan while the list does not show it.
             Plans().front()->SelectOnly(mover3);
             TypeFilter(list, wxString());
             return list;
         }},
        {"a selection made on the plan",
         [&] {
             tbFilterList* list = List(wxT("Fixtures"));
             Click(list, mover2);
             Plans().front()->SelectOnly(mover3);
             return list;
         }},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        g_Pool->DeselectAll(true);
        for (tbFixture* mover : m_Movers)
            mover->m_Note.SetValue(wxString());
        Settle();

        // A way stops at its first step that fails: the later ones would
        // only repeat it.
        tbFilterList* list = way.go();
        if (!ExpectSelection(list, {mover3}, "Mover 3 selected as the list is shown"))
            continue;
        Click(list, mover1);
        if (!ExpectSelection(list, {mover1}, "a plain click on Mover 1"))
            continue;

        // A note typed into the grid goes to Mover 1 alone.
        wxPGProperty* note = g_PropertyGrid->GetPropertyByLabel(wxT("Note"));
        ASSERT_TRUE(note);
        g_PropertyGrid->ChangePropertyValue(note, wxVariant(wxT("front truss")));
        EXPECT_EQ(mover1->m_Note.GetValue(), wxT("front truss"));
        EXPECT_EQ(mover3->m_Note.GetValue(), wxString());

        // Ctrl adds, and a plain click replaces again.
        Click(list, mover3, true);
        if (!ExpectSelection(list, {mover1, mover3}, "Ctrl+click on Mover 3"))
            continue;
        Click(list, mover2);
        ExpectSelection(list, {mover2}, "a plain click on Mover 2");
    }
}
