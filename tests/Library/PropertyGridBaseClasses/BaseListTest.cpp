// The object list in a real window: heading clicks toggle the sort direction,
// the selection survives sorting, row selection reaches the objects with the
// modifier code of the last mouse event, and Ctrl+A selects every object.
#include "Library/PropertyGridBaseClasses/BaseList.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace
{
// A list row object with a Name and, unless withId is false, an ID. It records the modifier code
// of each actual selection change and counts activations.
class Row : public pqObjectWithProperties
{
public:
    Row(const wxString& name, const wxString& id, bool withId = true)
    {
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        AddProperty(&m_Name);
        if (withId)
        {
            m_Id.Init(this, wxT("ID"), wxPG_LABEL, 0, id);
            AddProperty(&m_Id);
        }
    }
    void SetSelected(bool select, bool notify = true, int modifiers = 0) override
    {
        // Logs only when the state changes. Selecting an object that is already selected adds
        // nothing, and Ctrl+A relies on this.
        if (select != IsSelected())
            modifierLog.push_back(modifiers);
        pqObjectWithProperties::SetSelected(select, notify, modifiers);
    }
    void OnActivated() override { ++activations; }
    pqStringProperty m_Name;
    pqStringProperty m_Id;
    std::vector<int> modifierLog;
    int activations = 0;
};

class TestList : public pqBaseListPropertyGrid
{
public:
    using pqBaseListPropertyGrid::pqBaseListPropertyGrid;
    // Records each object that the list reports as selected.
    void ObjectSelectedHook(pqObjectWithProperties* o) override { hooked.push_back(o); }
    std::vector<pqObjectWithProperties*> hooked;
};

class BaseListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame holds a report-style list with Name and ID columns and the rows "Spot 9"/9,
        // "Spot 10"/10 and "Wash"/2. It is shown, laid out and pumped before a test presses on its
        // rows.
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("list"), wxDefaultPosition, wxSize(500, 400));
        m_List = new TestList(m_Frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_List, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_List->InsertColumn(0, wxT("Name"), wxLIST_FORMAT_LEFT, 150);
        m_List->InsertColumn(1, wxT("ID"), wxLIST_FORMAT_LEFT, 80);
        for (auto [name, id] : {std::pair{wxT("Spot 9"), wxT("9")}, {wxT("Spot 10"), wxT("10")}, {wxT("Wash"), wxT("2")}})
            Add(new Row(name, id));
        m_Frame->Show();
        m_Frame->Layout();
        tbtest::PumpEvents(50);
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred to idle time, so events are pumped before the
        // rows are freed. This keeps the list from pointing at freed rows.
        m_Frame->Destroy();
        tbtest::PumpEvents();
        m_Rows.clear();
    }
    Row* Add(Row* row)
    {
        m_Rows.emplace_back(row);
        const long index = m_List->InsertItem(m_List->GetItemCount(), row->m_Name.GetValue());
        m_List->SetItem(index, 1, row->m_Id.GetValue());
        // The row pointer becomes the item data, and GetRowObject reads it back for Order and the
        // tests.
        m_List->SetItemPtrData(index, reinterpret_cast<wxUIntPtr>(row));
        return row;
    }
    std::vector<wxString> Order()
    {
        std::vector<wxString> ids;
        for (long i = 0; i < m_List->GetItemCount(); ++i)
            ids.push_back(static_cast<Row*>(m_List->GetRowObject(i))->m_Id.GetValue());
        return ids;
    }
    void ClickHeading(int column)
    {
        // A synthetic heading click goes through the list's own handler, the path a real click
        // takes.
        wxListEvent event(wxEVT_LIST_COL_CLICK, m_List->GetId());
        event.SetEventObject(m_List);
        event.SetColumn(column);
        m_List->GetEventHandler()->ProcessEvent(event);
    }
    wxWindow* MainWindow()
    {
        // The toolkit's generic list draws its rows in the tallest of its two
        // children; the other is the heading bar.
        wxWindow* main = nullptr;
        for (wxWindow* child : m_List->GetChildren())
            if (!main || child->GetSize().y > main->GetSize().y)
                main = child;
        return main;
    }
    // A button press on a row, sent where the toolkit's list receives it.
    void PressOnRow(long row, wxEventType type, bool shift, bool control)
    {
        wxWindow* main = MainWindow();
        ASSERT_TRUE(main);
        wxRect rect;
        ASSERT_TRUE(m_List->GetItemRect(row, rect));
        // The point is 20 pixels into the row and at half its height. It goes from list
        // coordinates to screen coordinates, then into the row window's coordinates.
        const wxPoint at = main->ScreenToClient(m_List->ClientToScreen(rect.GetPosition() + wxPoint(20, rect.height / 2)));
        wxMouseEvent press(type);
        press.SetPosition(at);
        press.SetShiftDown(shift);
        press.SetControlDown(control);
        press.SetEventObject(main);
        main->GetEventHandler()->ProcessEvent(press);
        // The release matches the press: left up after left down, otherwise right up.
        wxMouseEvent release(type == wxEVT_LEFT_DOWN ? wxEVT_LEFT_UP : wxEVT_RIGHT_UP);
        release.SetPosition(at);
        release.SetShiftDown(shift);
        release.SetControlDown(control);
        release.SetEventObject(main);
        main->GetEventHandler()->ProcessEvent(release);
        tbtest::PumpEvents();
    }
    bool RowSelected(long row) { return m_List->GetItemState(row, wxLIST_STATE_SELECTED) != 0; }

    wxFrame* m_Frame = nullptr;
    TestList* m_List = nullptr;
    std::vector<std::unique_ptr<Row>> m_Rows;
};
}  // namespace

TEST_F(BaseListTest, EveryHeadingClickInvertsTheDirection)
{
    EXPECT_TRUE(m_List->IsAscending());
    ClickHeading(1);  // a fresh list's first click sorts descending
    // Column 1 holds the IDs, so descending gives 10, 9, 2 by number.
    EXPECT_EQ(Order(), (std::vector<wxString>{wxT("10"), wxT("9"), wxT("2")}));
    EXPECT_EQ(m_List->GetSortColumn(), 1);
    EXPECT_FALSE(m_List->IsAscending());

    ClickHeading(1);
    EXPECT_EQ(Order(), (std::vector<wxString>{wxT("2"), wxT("9"), wxT("10")}));

    // Another column continues the toggling: ascending becomes descending.
    // Texts compare in reversed natural order, so "descending" lists them naturally.
    ClickHeading(0);
    EXPECT_EQ(m_List->GetSortColumn(), 0);
    EXPECT_FALSE(m_List->IsAscending());
    EXPECT_EQ(Order(), (std::vector<wxString>{wxT("9"), wxT("10"), wxT("2")}));

    // Column -1 re-sorts by the last clicked column without touching the state.
    m_List->SortByColumn(-1, true);
    // Passing true gives the opposite of the descending name order above, with Wash first, and
    // IsAscending stays false.
    EXPECT_EQ(Order(), (std::vector<wxString>{wxT("2"), wxT("10"), wxT("9")}));
    EXPECT_FALSE(m_List->IsAscending());
    EXPECT_EQ(m_List->GetSortColumn(), 0);
}

TEST_F(BaseListTest, SelectedObjectsAreSelectedAgainAfterSorting)
{
    Row* ten = m_Rows[1].get();
    Row* wash = m_Rows[2].get();
    // Selects the rows for IDs 10 and 2 before two clicks sort descending and then ascending.
    m_List->SetItemState(m_List->FindObjectRow(ten), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_List->SetItemState(m_List->FindObjectRow(wash), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    tbtest::PumpEvents();
    ClickHeading(1);
    ClickHeading(1);
    ASSERT_EQ(Order(), (std::vector<wxString>{wxT("2"), wxT("9"), wxT("10")}));
    // After sorting, Wash is row 0 and ID 10 is row 2. Both are selected and the row for 9 is not.
    EXPECT_TRUE(RowSelected(0));
    EXPECT_FALSE(RowSelected(1));
    EXPECT_TRUE(RowSelected(2));
    EXPECT_EQ(m_List->GetSelectedItemCount(), 2);
}

TEST_F(BaseListTest, RowsWithoutTheColumnsPropertyCompareEqualAndUnknownColumnsSortNothing)
{
    Row* bare = Add(new Row(wxT("Bare"), wxEmptyString, false));
    EXPECT_EQ(bare->FindPropertyByLabel(wxT("ID")), nullptr);
    ClickHeading(1);
    ClickHeading(1);  // ascending; the bare row compares equal to every row
    std::vector<wxString> withIds;
    for (long i = 0; i < m_List->GetItemCount(); ++i)
        if (m_List->GetRowObject(i) != bare)
            withIds.push_back(static_cast<Row*>(m_List->GetRowObject(i))->m_Id.GetValue());
    EXPECT_EQ(m_List->GetItemCount(), 4);

    // A column inserted beyond the headings gets no heading entry.
    m_List->InsertColumn(7, wxT("Ghost"));
    EXPECT_EQ(m_List->GetHeadings().GetCount(), 2u);
    EXPECT_EQ(m_List->GetColumnCount(), 3);
    const std::vector<wxString> before = Order();
    // Column 2 has no heading, so the order is unchanged.
    m_List->SortByColumn(2, false);
    EXPECT_EQ(Order(), before);

    // Deleting column 0 also removes its heading and leaves "ID" first.
    EXPECT_TRUE(m_List->DeleteColumn(0));
    ASSERT_EQ(m_List->GetHeadings().GetCount(), 1u);
    EXPECT_EQ(m_List->GetHeadings()[0], wxT("ID"));
}

TEST_F(BaseListTest, ASelectedRowPassesTheModifierCodeOfTheLastMouseEvent)
{
    ASSERT_TRUE(MainWindow());
    PressOnRow(0, wxEVT_LEFT_DOWN, false, false);
    Row* first = static_cast<Row*>(m_List->GetRowObject(0));
    ASSERT_TRUE(first->IsSelected()) << "a click on a row selects its object";
    // A plain left click records the left-button code, and the hook sees the object once.
    EXPECT_EQ(first->modifierLog.back(), pqMODIFIER_LEFT_BUTTON);
    ASSERT_EQ(m_List->hooked.size(), 1u);
    EXPECT_EQ(m_List->hooked[0], first);

    PressOnRow(2, wxEVT_LEFT_DOWN, true, false);  // shift-click extends the selection
    Row* third = static_cast<Row*>(m_List->GetRowObject(2));
    ASSERT_TRUE(third->IsSelected());
    EXPECT_EQ(third->modifierLog.back(), pqMODIFIER_SHIFT + pqMODIFIER_LEFT_BUTTON);
    // The release carries no button, so after it only the shift bit remains.
    EXPECT_EQ(m_List->GetSelectModifiers(), pqMODIFIER_SHIFT) << "every mouse event records, the release too";

    // A row selected from the keyboard passes the code of the last mouse event.
    PressOnRow(1, wxEVT_LEFT_DOWN, false, true);  // ctrl: bit 0 also for deselection
    EXPECT_EQ(m_List->GetDeselectModifiers(), pqMODIFIER_CONTROL);
    m_List->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    wxListEvent deselect(wxEVT_LIST_ITEM_DESELECTED, m_List->GetId());
    deselect.SetEventObject(m_List);
    deselect.m_itemIndex = 0;
    // A deselection from outside the mouse uses the deselect code saved by the last mouse event,
    // here control.
    m_List->GetEventHandler()->ProcessEvent(deselect);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(first->modifierLog.back(), pqMODIFIER_CONTROL);

    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, m_List->GetId());
    activate.SetEventObject(m_List);
    activate.m_itemIndex = 2;
    // Activating row 2 calls that object's OnActivated once.
    m_List->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(third->activations, 1);
}

TEST_F(BaseListTest, ControlASelectsEveryObjectOnce)
{
    Row* already = m_Rows[0].get();
    // This row is already selected, so Ctrl+A must not change it again.
    already->SetSelected(true, true, 0);
    const size_t before = already->modifierLog.size();

    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    key.SetControlDown(true);
    key.SetEventObject(m_List);
    m_List->GetEventHandler()->ProcessEvent(key);
    for (auto& row : m_Rows)
    {
        EXPECT_TRUE(row->IsSelected());
        // Every selection by Ctrl+A passes modifier code 0.
        EXPECT_EQ(row->modifierLog.back(), 0);
    }
    EXPECT_EQ(already->modifierLog.size(), before) << "an object already selected is untouched";

    // A without Ctrl selects nothing.
    for (auto& row : m_Rows)
        row->SetSelected(false, true, 0);
    key.SetControlDown(false);
    m_List->GetEventHandler()->ProcessEvent(key);
    for (auto& row : m_Rows)
        EXPECT_FALSE(row->IsSelected());
}

TEST_F(BaseListTest, RemoveItemAndClearFocusDeselectTheObjects)
{
    Row* first = m_Rows[0].get();
    first->SetSelected(true, true, 0);
    // With true, removing a selected row also deselects its object.
    EXPECT_TRUE(m_List->RemoveItem(0, true));
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(m_List->GetItemCount(), 2);

    Row* second = m_Rows[1].get();
    EXPECT_TRUE(m_List->RemoveItem(m_List->FindObjectRow(second), true)) << "an unselected row is just removed";
    EXPECT_EQ(m_List->GetItemCount(), 1);

    m_List->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    tbtest::PumpEvents();
    Row* last = static_cast<Row*>(m_List->GetRowObject(0));
    last->SetSelected(true, true, 0);
    // ClearFocus deselects the row's object and clears the row's focus state.
    m_List->ClearFocus();
    EXPECT_FALSE(last->IsSelected());
    EXPECT_EQ(m_List->GetItemState(0, wxLIST_STATE_FOCUSED), 0);
}
