// Clicks and keys on the rows of an object list, sent to the toolkit's own
// row window so that its handling runs: a press or a navigation key without
// Ctrl or Shift leaves the row it lands on as the whole selection, however
// the other rows came to be selected (rows made for selected objects, an
// object selected elsewhere, a Ctrl click that took the current row out);
// Ctrl and Shift keep adding, taking out and extending.
#include "Library/Dialogs/FilterList.h"

#include "FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

using filtertest::Item;

namespace
{
class FilterListClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("list"), wxDefaultPosition, wxSize(600, 400));
        m_Frame->Show();
        for (int i = 1; i <= 5; ++i)
        {
            m_Items.push_back(std::make_unique<Item>(wxT("Fixture"), wxString::Format(wxT("Spot %d"), i)));
            m_Pool.Add(m_Items.back().get(), false);
        }
    }
    void TearDown() override
    {
        delete m_Frame;
        tbtest::PumpEvents();
        m_Pool.Clear(false, false, false);
    }
    Item* Spot(int n) { return m_Items[static_cast<size_t>(n - 1)].get(); }

    // The list, made with the objects' selection as it stands.
    void MakeList()
    {
        m_List = new pqFilterList(m_Frame, wxID_ANY, &m_Pool, wxT("Fixtures"), wxEmptyString);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_List, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->Layout();
        Item columns;
        m_List->SetColumnsFromObject(&columns);
        m_List->Refresh();
        tbtest::PumpEvents(20);
    }
    // Queued events and the list's follow-up of an input.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents();
        }
    }

    // The toolkit's generic list draws its rows in the taller of its two
    // children; the other is the heading bar.
    wxWindow* RowWindow()
    {
        wxWindow* rows = nullptr;
        for (wxWindow* child : m_List->GetList()->GetChildren())
            if (!rows || child->GetSize().y > rows->GetSize().y)
                rows = child;
        return rows;
    }
    // A click on the first column's heading, in the heading bar.
    void ClickHeading()
    {
        wxWindow* heading = nullptr;
        for (wxWindow* child : m_List->GetList()->GetChildren())
            if (child != RowWindow())
                heading = child;
        ASSERT_TRUE(heading);
        const bool ascending = m_List->GetList()->IsAscending();
        for (wxEventType type : {wxEventType(wxEVT_LEFT_DOWN), wxEventType(wxEVT_LEFT_UP)})
        {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(20, heading->GetSize().y / 2));
            event.SetLeftDown(type == wxEVT_LEFT_DOWN);
            event.SetEventObject(heading);
            heading->GetEventHandler()->ProcessEvent(event);
        }
        Settle();
        EXPECT_NE(m_List->GetList()->IsAscending(), ascending) << "the click sorted";
    }
    // A press and release of the left button on the object's row, or a
    // press of the right one (the list's context menu is not popped up: it
    // would wait for a choice).
    void Click(Item* item, int modifiers = 0, bool right = false)
    {
        pqVirtualObjectList* list = m_List->GetList();
        const long row = list->FindObjectRow(item);
        ASSERT_NE(row, -1);
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect));
        wxWindow* window = RowWindow();
        const wxPoint at = window->ScreenToClient(list->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        std::vector<wxEventType> types{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP};
        if (right)
            types = {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP};
        const auto noMenu = [](wxContextMenuEvent&) {};
        list->Bind(wxEVT_CONTEXT_MENU, noMenu);
        for (wxEventType type : types)
        {
            wxMouseEvent event(type);
            event.SetPosition(at);
            event.SetLeftDown(type == wxEVT_LEFT_DOWN);
            event.SetRightDown(type == wxEVT_RIGHT_DOWN);
            event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
            event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
        list->Unbind(wxEVT_CONTEXT_MENU, noMenu);
        Settle();
    }
    // A key pressed on the list, as the display sends it.
    void Key(int code, int modifiers = 0)
    {
        wxWindow* window = RowWindow();
        for (wxEventType type : {wxEventType(wxEVT_KEY_DOWN), wxEventType(wxEVT_CHAR)})
        {
            wxKeyEvent event(type);
            event.m_keyCode = code;
            event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
            event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
        Settle();
    }

    // The selected objects, asserting that the toolkit's rows, the list's
    // own count of them and the objects agree.
    std::set<Item*> Selected()
    {
        std::set<Item*> shown, counted, objects;
        pqVirtualObjectList* list = m_List->GetList();
        for (long row = 0; row < list->GetItemCount(); ++row)
        {
            auto* item = static_cast<Item*>(list->GetRowObject(row));
            if (list->GetItemState(row, wxLIST_STATE_SELECTED) != 0)
                shown.insert(item);
            if (list->IsRowSelected(row))
                counted.insert(item);
        }
        for (auto& item : m_Items)
            if (item && item->IsSelected())
                objects.insert(item.get());
        EXPECT_EQ(shown, objects) << "rows highlighted and objects selected differ";
        EXPECT_EQ(counted, objects) << "rows the list counts as selected and objects selected differ";
        return objects;
    }

    wxFrame* m_Frame = nullptr;
    pqFilterList* m_List = nullptr;
    pqPool m_Pool;
    std::vector<std::unique_ptr<Item>> m_Items;
};
}  // namespace

TEST_F(FilterListClickTest, PlainInputLeavesOneRowAndModifiersKeepTheirRules)
{
    using Items = std::set<Item*>;
    struct Case
    {
        const char* name;
        int selectedFirst;             // the spot selected before the list is made, or 0
        std::function<void()> before;  // then, on the new list
        std::function<void()> input;
        std::function<Items()> expected;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        // The other row stayed selected: the toolkit deselects, of one
        // selected row, only the row that was its current one.
        {"rows made for a selected object, then a plain click",
         3, nothing,
         [&] { Click(Spot(1)); },
         [&] { return Items{Spot(1)}; }},
        {"an object selected elsewhere, then a plain click", 0,
         [&] {
             Click(Spot(2));
             Spot(2)->SetSelected(false, true, 0);
             Spot(3)->SetSelected(true, true, 0);
         },
         [&] { Click(Spot(1)); },
         [&] { return Items{Spot(1)}; }},
        {"a Ctrl click took the current row out, then a plain click", 0,
         [&] {
             Click(Spot(1));
             Click(Spot(3), wxMOD_CONTROL);
             Click(Spot(1), wxMOD_CONTROL);
         },
         [&] { Click(Spot(2)); },
         [&] { return Items{Spot(2)}; }},
        {"a Ctrl click took the current row out, then a plain click on it", 0,
         [&] {
             Click(Spot(1));
             Click(Spot(3), wxMOD_CONTROL);
             Click(Spot(1), wxMOD_CONTROL);
         },
         [&] { Click(Spot(1)); },
         [&] { return Items{Spot(1)}; }},
        {"rows made for a selected object, then a right click",
         3, nothing,
         [&] { Click(Spot(1), 0, true); },
         [&] { return Items{Spot(1)}; }},
        {"an object selected elsewhere, then the Down key", 0,
         [&] {
             Click(Spot(2));
             Spot(2)->SetSelected(false, true, 0);
             Spot(5)->SetSelected(true, true, 0);
         },
         [&] { Key(WXK_DOWN); },
         [&] { return Items{Spot(3)}; }},
        // What Ctrl and Shift do stays.
        {"Ctrl click adds",
         3, nothing,
         [&] { Click(Spot(1), wxMOD_CONTROL); },
         [&] { return Items{Spot(1), Spot(3)}; }},
        {"Ctrl click takes a selected row out", 0,
         [&] {
             Click(Spot(1));
             Click(Spot(3), wxMOD_CONTROL);
         },
         [&] { Click(Spot(3), wxMOD_CONTROL); },
         [&] { return Items{Spot(1)}; }},
        {"Shift click extends from the row clicked before", 0,
         [&] { Click(Spot(2)); },
         [&] { Click(Spot(4), wxMOD_SHIFT); },
         [&] { return Items{Spot(2), Spot(3), Spot(4)}; }},
        {"Shift+Down extends", 0,
         [&] { Click(Spot(2)); },
         [&] { Key(WXK_DOWN, wxMOD_SHIFT); },
         [&] { return Items{Spot(2), Spot(3)}; }},
        {"a plain click on one of several selected rows leaves it alone", 0,
         [&] {
             Click(Spot(1));
             Click(Spot(3), wxMOD_CONTROL);
         },
         [&] { Click(Spot(3)); },
         [&] { return Items{Spot(3)}; }},
        {"a right click on one of several selected rows keeps them", 0,
         [&] {
             Click(Spot(1));
             Click(Spot(3), wxMOD_CONTROL);
         },
         [&] { Click(Spot(1), 0, true); },
         [&] { return Items{Spot(1), Spot(3)}; }},
        {"a click on a column heading keeps the selection",
         3, nothing,
         [&] { ClickHeading(); },
         [&] { return Items{Spot(3)}; }},
        {"Return on one of several selected rows keeps them", 0,
         [&] {
             Click(Spot(1));
             Click(Spot(3), wxMOD_CONTROL);
         },
         [&] { Key(WXK_RETURN); },
         [&] { return Items{Spot(1), Spot(3)}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Pool.DeselectAll(true);
        m_Frame->SetSizer(nullptr);
        if (m_List)
            m_List->Destroy();
        m_List = nullptr;
        Settle();
        // A selection made before the list exists shows in its new rows.
        if (c.selectedFirst)
            Spot(c.selectedFirst)->SetSelected(true, true, 0);
        MakeList();
        c.before();
        Settle();
        c.input();
        const Items expected = c.expected();
        EXPECT_EQ(Selected(), expected);
    }
}

// A press deselects the other rows before the toolkit selects the pressed
// one, and each deselection tells listeners, which may meanwhile change,
// take away or add objects: the list holds the objects it deselects by
// address only, and the pressed row ends selected alone wherever it moved.
TEST_F(FilterListClickTest, APlainClickSurvivesListenersThatChangeTheRows)
{
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;  // while Spot 2 is deselected
        size_t rows;                      // rows afterwards
    };
    std::vector<std::unique_ptr<Item>> added;
    const Case cases[] = {
        {"another selected object is edited", [&] { Spot(4)->SetName(wxT("Spot 4b")); }, 5},
        // Its row went from before the pressed one: that row moved up.
        {"another selected object is taken out and deleted",
         [&] {
             m_Pool.Remove(Spot(4), true, false, true);
             m_Items[3].release();  // the pool deleted it
         },
         4},
        {"an object is added",
         [&] {
             added.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("Spot 0")));
             m_Pool.Add(added.back().get(), true);
         },
         6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Frame->SetSizer(nullptr);
        if (m_List)
            m_List->Destroy();
        m_List = nullptr;
        Settle();
        for (auto& item : m_Items)
            if (!item)
                item = std::make_unique<Item>(wxT("Fixture"), wxT("Spot 4"));
        for (auto& item : m_Items)
            if (!m_Pool.Contains(item.get()))
                m_Pool.Add(item.get(), false);
        m_Pool.DeselectAll(true);
        Spot(2)->SetSelected(true, true, 0);
        Spot(4)->SetSelected(true, true, 0);
        MakeList();

        wxEvtHandler listener;
        bool called = false;
        listener.Bind(pqEVT_OBJECT_DESELECTED, [&](wxCommandEvent&) {
            if (!called)
                c.meanwhile();
            called = true;
        });
        Spot(2)->AddReference(&listener);
        Click(Spot(5));
        if (Spot(2))
            Spot(2)->RemoveReference(&listener);
        EXPECT_TRUE(called);
        EXPECT_EQ(Selected(), std::set<Item*>{Spot(5)});
        EXPECT_EQ(m_List->GetList()->GetItemCount(), static_cast<int>(c.rows));
    }
    m_Frame->SetSizer(nullptr);
    m_List->Destroy();
    m_List = nullptr;
    Settle();
    for (auto& item : added)
        m_Pool.Remove(item.get(), false);
}
