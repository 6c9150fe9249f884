/*
 * Drives pqFilterList through a fixture that owns a shown frame and a pqPool of filtertest::Item
 * objects, checking its columns, rows, selection, menus and rebuilds. Each test adds items,
 * notifying the pool or not, then builds the list with MakeList, which takes columns from a
 * template Item and refreshes. It then provokes pool codes, object notifications, typed filters,
 * timer ticks or menu commands and reads back rows and selection. The items vector owns objects
 * made with AddItem; objects made with new are handed to the pool, and Clear(true, …) is used on
 * them.
 */
#include "Library/Dialogs/FilterList.h"

#include "FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/stopwatch.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <memory>
#include <thread>

using filtertest::Item;

namespace
{
class FilterListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame is shown so the list is on screen; SelectionStaysWithinOneListedKind hides it
        // to show that row selection then changes only the clicked object.
        frame = new wxFrame(nullptr, wxID_ANY, wxT("list"), wxDefaultPosition, wxSize(700, 500));
        frame->Show();
    }
    void TearDown() override
    {
        // Deleting the frame takes the list with it as a child window, before the pool is cleared.
        delete frame;
        pool.Clear(false, false, false);
    }

    // The raw pointer goes to the pool while the unique_ptr stays in items. With notify false a
    // list built later picks the item up on Refresh; with notify true an existing list is told and
    // inserts the row at once, as the width test at AddItem(wide, …) relies on.
    Item* AddItem(const wxString& kind, const wxString& name, const wxString& number = wxT("0"), bool notify = false)
    {
        items.push_back(std::make_unique<Item>(kind, name, number));
        pool.Add(items.back().get(), notify);
        return items.back().get();
    }

    // A list of the pool with the three key columns.
    pqFilterList* MakeList(const wxString& base = wxEmptyString)
    {
        // base is the list's base filter: "GenericDescription==Fixture" keeps the Universe item
        // out of AddedObjectIsSortedInAndSelectionStays. Rows appear only after columns are set
        // and Refresh runs, as ShowsNothingUntilItHasColumns checks.
        list = new pqFilterList(frame, wxID_ANY, &pool, wxT("Fixtures"), base);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        Item templ;
        list->SetColumnsFromObject(&templ);
        list->Refresh();
        // Lets pending events run so the list is settled before the test starts reading it.
        tbtest::PumpEvents();
        return list;
    }

    // Row texts of column 0, in display order.
    std::vector<wxString> Rows()
    {
        std::vector<wxString> out;
        for (long r = 0; r < list->GetList()->GetItemCount(); ++r)
            out.push_back(list->GetList()->GetItemText(r, 1));
        return out;
    }
    bool RowSelected(Item* item)
    {
        // FindRow gives -1 for an object without a row; that case returns false instead of asking
        // the toolkit about row -1.
        const long row = list->FindRow(item);
        return row != -1 && list->GetList()->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
    }
    // Gives the combo a clock that the test controls so no real waiting is needed: the text is
    // set, the fake clock moves 300 ahead, RunDueTimer applies the filter at once, and nullptr
    // puts the combo's own clock back.
    void TypeFilter(const wxString& text)
    {
        pqFilterComboCtrl* combo = list->GetFilterCombo();
        long long now = 0;
        combo->SetClock([&now] { return now; });
        combo->GetTextCtrl()->SetValue(text);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += 300;
        combo->RunDueTimer();
        combo->SetClock(nullptr);
    }
    void PoolCode(int code, pqObjectWithProperties* object = nullptr)
    {
        // Sends the pool's change notification with a bare code and optional object, as the pool
        // itself would.
        pool.NotifyListeners(pqEVT_POOL_CHANGED, object, code);
    }
    void Tick()
    {
        // OnTimer is called directly with an event from a local timer, so exactly one timer step
        // runs without waiting for a real timer.
        wxTimer timer;
        wxTimerEvent tick(timer);
        list->OnTimer(tick);
    }
    int MenuCount(wxMenu* menu) { return static_cast<int>(menu->GetMenuItemCount()); }

    wxFrame* frame = nullptr;
    pqFilterList* list = nullptr;
    pqPool pool;
    std::vector<std::unique_ptr<Item>> items;
};
}  // namespace

TEST_F(FilterListTest, ShowsNothingUntilItHasColumns)
{
    // The list registers with the pool at construction but shows nothing: setting columns alone
    // still leaves 0 rows, and only Refresh fills them and makes each shown object hold a
    // reference to the list.
    AddItem(wxT("Fixture"), wxT("Spot"));
    list = new pqFilterList(frame, wxID_ANY, &pool, wxT("Fixtures"), wxEmptyString);
    EXPECT_EQ(list->GetName(), wxT("Fixtures"));
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
    EXPECT_TRUE(pool.HasReference(list));

    Item templ;
    list->SetColumnsFromObject(&templ);
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
    list->Refresh();
    EXPECT_EQ(list->GetList()->GetItemCount(), 1);
    EXPECT_EQ(list->GetColumnLabels(), filtertest::Strings({wxT("Description"), wxT("Name"), wxT("Number")}));
    EXPECT_EQ(list->GetColumnNames()[1], wxT("GenericName"));
    EXPECT_TRUE(items[0]->HasReference(list));
}

TEST_F(FilterListTest, SizesColumnsByTheirLabelAndWidensTheFirst)
{
    MakeList();
    wxArrayInt widths = list->GetColumnWidths();
    ASSERT_EQ(widths.size(), 3u);
    // A new column is its label's text width plus 70, so Description and Name get different
    // widths.
    EXPECT_EQ(widths[0], list->GetTextExtent(wxT("Description")).x + 70);
    EXPECT_EQ(widths[1], list->GetTextExtent(wxT("Name")).x + 70);

    // Column 0 grows to the widest first-column text plus 5, and never shrinks.
    const wxString wide = wxT("A very long description of a device kind that needs room");
    AddItem(wide, wxT("x"), wxT("1"), true);
    const int grown = list->GetTextExtent(wide).x + 5;
    EXPECT_EQ(list->GetColumnWidths()[0], grown);
    AddItem(wxT("Short"), wxT("y"), wxT("2"), true);
    EXPECT_EQ(list->GetColumnWidths()[0], grown);
}

TEST_F(FilterListTest, AddedObjectIsSortedInAndSelectionStays)
{
    Item* b = AddItem(wxT("Fixture"), wxT("B"), wxT("2"));
    AddItem(wxT("Fixture"), wxT("D"), wxT("4"));
    MakeList(wxT("GenericDescription==Fixture"));
    b->SetSelected(true);
    EXPECT_TRUE(RowSelected(b));

    // Both additions notify the list; the Universe one fails the base filter, so three rows
    // remain.
    AddItem(wxT("Fixture"), wxT("A"), wxT("1"), true);
    AddItem(wxT("Universe"), wxT("U"), wxT("3"), true);  // fails the filter
    // Sorted by column 0 (all equal) keeps the toolkit's order; sort by Number.
    list->GetList()->SortByColumn(2, true);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("A"), wxT("B"), wxT("D")}));
    // b stays selected after both the insertion and the sort, so the selection follows the object
    // and not a row index.
    EXPECT_TRUE(RowSelected(b));
}

TEST_F(FilterListTest, RemovedObjectLosesItsRow)
{
    Item* a = AddItem(wxT("Fixture"), wxT("A"));
    AddItem(wxT("Fixture"), wxT("B"));
    MakeList();
    // The notified removal drops the row, the object's reference to the list and the entry in
    // GetShownObjects.
    pool.Remove(a, true, true, false);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("B")}));
    EXPECT_FALSE(a->HasReference(list));
    EXPECT_EQ(list->GetShownObjects().GetCount(), 1u);
}

TEST_F(FilterListTest, BulkChangesEndInOneRebuildThatKeepsSelection)
{
    Item* a = AddItem(wxT("Fixture"), wxT("A"));
    MakeList();
    a->SetSelected(true);
    const unsigned long rebuilds = list->GetRebuildCount();

    // While the pool is in an update, additions, removals and codes 6004 and 6005 all leave the
    // rows and rebuild count alone, so A is still shown although it was removed.
    pool.BeginUpdate();
    EXPECT_TRUE(list->IsBulkUpdate());
    Item* b = AddItem(wxT("Fixture"), wxT("B"), wxT("0"), true);
    pool.Remove(a, true, true, false);
    PoolCode(6004, b);
    PoolCode(6005);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("A")}));
    EXPECT_EQ(list->GetRebuildCount(), rebuilds);

    // a goes back into the pool before EndUpdate, so the single rebuild at the end finds it and
    // keeps its selection, unlike the full Refresh in
    // ReapplyingTheFilterKeepsTheSelectionOfKeptRows, which deselects.
    pool.Add(a, true);
    pool.EndUpdate();
    EXPECT_FALSE(list->IsBulkUpdate());
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(RowSelected(a));
}

TEST_F(FilterListTest, BulkCodesFromAWorkerThreadAreHandledOnTheGuiThread)
{
    AddItem(wxT("Fixture"), wxT("A"));
    MakeList();
    const unsigned long rebuilds = list->GetRebuildCount();
    // Begin and end of the update come from another thread: after join the list is not in bulk
    // mode and has not rebuilt, and the one rebuild happens only when events are pumped on the GUI
    // thread.
    std::thread worker([this] {
        pool.BeginUpdate();
        pool.EndUpdate();
    });
    worker.join();
    EXPECT_FALSE(list->IsBulkUpdate());
    EXPECT_EQ(list->GetRebuildCount(), rebuilds);
    tbtest::PumpEvents();
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(FilterListTest, RebuildRequestsWaitForOneTick)
{
    Item* a = AddItem(wxT("Fixture"), wxT("A"));
    MakeList();
    const unsigned long rebuilds = list->GetRebuildCount();
    // Two 6008 codes leave one rebuild pending; the later 6004 for the renamed a is not applied on
    // its own, and the new name shows only through that rebuild.
    PoolCode(6008);
    PoolCode(6008);
    EXPECT_TRUE(list->IsRebuildPending());
    a->SetName(wxT("renamed"));
    PoolCode(6004, a);  // not applied while a rebuild waits
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("A")}));

    // One tick does the pending rebuild once, counting one rebuild for both codes; the second tick
    // finds nothing pending.
    Tick();
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("renamed")}));
    Tick();  // nothing pending: nothing done
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
}

// The list's own timer wakes only for a waiting rebuild, and does it.
TEST_F(FilterListTest, RebuildTimerRunsOnlyWhileARebuildWaits)
{
    Item* a = AddItem(wxT("Fixture"), wxT("A"));
    MakeList();
    // The timer runs only after code 6008 has left a rebuild waiting.
    EXPECT_FALSE(list->IsRebuildTimerRunning());
    const unsigned long rebuilds = list->GetRebuildCount();
    a->SetName(wxT("renamed"));
    PoolCode(6008);
    EXPECT_TRUE(list->IsRebuildTimerRunning());
    wxStopWatch sw;
    // Pumps events in 5 ms sleeps until the rebuild happens, giving up after 5000 ms on the
    // stopwatch so a timer that never fires fails the test instead of hanging it.
    while (list->GetRebuildCount() == rebuilds && sw.Time() < 5000)
    {
        tbtest::PumpEvents();
        wxMilliSleep(5);
    }
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("renamed")}));
    EXPECT_FALSE(list->IsRebuildTimerRunning());
}

TEST_F(FilterListTest, ClearingThePoolLeavesNoRow)
{
    MakeList();
    for (int i = 0; i < 5; ++i)
    {
        // The pool owns these: clearing deletes them.
        auto* item = new Item(wxT("Fixture"), wxString::Format(wxT("n%d"), i));
        pool.Add(item, true);
    }
    items.clear();
    ASSERT_EQ(list->GetList()->GetItemCount(), 5);
    // A row selected in the toolkit when the pool clears still leaves no row and no shown object.
    list->GetList()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    pool.Clear(true, true, true);
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
    EXPECT_EQ(list->GetShownObjects().GetCount(), 0u);

    // Also when objects are deleted behind a bulk change, whose 6005 the list ignores.
    pool.Add(new Item(wxT("Fixture"), wxT("late")), true);
    // Clearing inside an update empties the rows at once, and EndUpdate does not bring them back.
    pool.BeginUpdate();
    pool.Clear(true, true, true);
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
    pool.EndUpdate();
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
}

TEST_F(FilterListTest, ReapplyingTheFilterKeepsTheSelectionOfKeptRows)
{
    Item* spot = AddItem(wxT("Fixture"), wxT("spot 1"));
    Item* spot2 = AddItem(wxT("Fixture"), wxT("spot 2"));
    Item* wash = AddItem(wxT("Fixture"), wxT("wash"));
    MakeList();
    spot->SetSelected(true);
    wash->SetSelected(true);
    const unsigned long rebuilds = list->GetRebuildCount();

    // Typing a filter reapplies it in place without a full rebuild: spot keeps its selection, wash
    // loses its row and so its selection and its reference to the list, and spot2 stays
    // unselected.
    TypeFilter(wxT("GenericName=spot"));
    EXPECT_EQ(list->GetRebuildCount(), rebuilds);  // no full rebuild
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(RowSelected(spot));
    EXPECT_TRUE(spot->IsSelected());
    EXPECT_FALSE(wash->IsSelected());  // its row went: deselected
    EXPECT_FALSE(wash->HasReference(list));
    EXPECT_FALSE(spot2->IsSelected());

    // A full rebuild, in contrast, deselects.
    list->Refresh();
    EXPECT_FALSE(spot->IsSelected());
}

TEST_F(FilterListTest, ObjectsChangingIntoAndOutOfTheFilter)
{
    Item* a = AddItem(wxT("Fixture"), wxT("A"));
    Item* u = AddItem(wxT("Universe"), wxT("U"));
    MakeList(wxT("GenericDescription==Fixture"));
    ASSERT_EQ(Rows(), (std::vector<wxString>{wxT("A")}));

    u->SetKind(wxT("Fixture"));
    // The pool's change notice lets u pass the filter now; it is appended at the end, not sorted
    // in.
    pool.NotifyChanged(u);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("A"), wxT("U")}));  // at the end

    a->SetName(wxT("A2"));
    a->NotifyListeners(pqEVT_OBJECT_CHANGED);
    EXPECT_EQ(list->GetList()->GetItemText(list->FindRow(a), 1), wxT("A2"));

    a->SetSelected(true);
    // a changes out of the filter while selected: its row goes, it is deselected and it drops its
    // reference to the list.
    a->SetKind(wxT("Group"));
    a->NotifyListeners(pqEVT_OBJECT_CHANGED);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("U")}));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(a->HasReference(list));

    // State changes rewrite the row's texts.
    u->SetName(wxT("U2"));
    u->NotifyListeners(pqEVT_OBJECT_STATE_CHANGED);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("U2")}));
}

TEST_F(FilterListTest, DeletedObjectLeavesNoRowBehind)
{
    MakeList();
    auto* doomed = new Item(wxT("Fixture"), wxT("doomed"));
    pool.Add(doomed, true);
    // The object is taken out of the pool without telling the list, so its row stays until the
    // object itself is deleted, which alone empties the list.
    pool.Remove(doomed, false, true, false);  // no notification
    doomed->SetSelected(true);
    ASSERT_EQ(list->GetList()->GetItemCount(), 1);
    delete doomed;
    EXPECT_EQ(list->GetList()->GetItemCount(), 0);
}

TEST_F(FilterListTest, SelectionStaysWithinOneListedKind)
{
    Item* f1 = AddItem(wxT("Fixture"), wxT("f1"));
    AddItem(wxT("Fixture"), wxT("f2"));
    Item* hidden = AddItem(wxT("Fixture"), wxT("other"));
    Item* universe = AddItem(wxT("Universe"), wxT("u"));
    Item* group = AddItem(wxT("Group"), wxT("g"));
    // The filter lists f1, f2 and the group, not the "other" fixture or the universe, giving the
    // three rows asserted.
    MakeList(wxT("GenericName=f+GenericDescription==Group"));
    ASSERT_EQ(Rows().size(), 3u);

    universe->SetSelected(true);
    hidden->SetSelected(true);
    // While shown, selecting f1's row through the toolkit deselects the selected objects of other
    // kinds and the unlisted fixture.
    list->GetList()->SetItemState(list->FindRow(f1), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(f1->IsSelected());
    EXPECT_FALSE(universe->IsSelected());
    EXPECT_FALSE(hidden->IsSelected());

    // A group's row deselects nothing.
    universe->SetSelected(true);
    list->GetList()->SetItemState(list->FindRow(group), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(universe->IsSelected());
    EXPECT_TRUE(f1->IsSelected());

    // Not on screen: nothing else changes.
    universe->SetSelected(true);
    f1->SetSelected(false);
    // With the frame hidden, selecting f1's row selects f1 only and leaves the universe selected.
    frame->Hide();
    list->GetList()->SetItemState(list->FindRow(f1), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(f1->IsSelected());
    EXPECT_TRUE(universe->IsSelected());
}

TEST_F(FilterListTest, ContextMenuShowsStatusPrintRemoveAndTheObjectsEntries)
{
    MakeList();
    {
        // An empty list's menu has only the disabled status line and Print.
        std::unique_ptr<wxMenu> empty(list->BuildContextMenu());
        ASSERT_EQ(MenuCount(empty.get()), 2);
        EXPECT_EQ(empty->FindItemByPosition(0)->GetItemLabelText(), wxT("0 Items, 0 Selected"));
        EXPECT_EQ(empty->FindItemByPosition(1)->GetItemLabelText(), wxT("Print"));
    }
    for (const wxChar* n : {wxT("a"), wxT("b"), wxT("c")})
        AddItem(wxT("Fixture"), n, wxT("0"), true);
    // With rows but no selection, Item's own entries Identify and Properties follow Print, giving
    // four; a selection adds Remove after Print, giving five.
    std::unique_ptr<wxMenu> menu(list->BuildContextMenu());
    ASSERT_EQ(MenuCount(menu.get()), 4);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), wxT("3 Items, 0 Selected"));
    EXPECT_FALSE(menu->FindItemByPosition(0)->IsEnabled());
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), wxT("Print"));
    EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabelText(), wxT("Identify"));

    items[1]->SetSelected(true);
    std::unique_ptr<wxMenu> withSelection(list->BuildContextMenu());
    ASSERT_EQ(MenuCount(withSelection.get()), 5);
    EXPECT_EQ(withSelection->FindItemByPosition(0)->GetItemLabelText(), wxT("3 Items, 1 Selected"));
    EXPECT_EQ(withSelection->FindItemByPosition(2)->GetItemLabelText(), wxT("Remove"));
}

TEST_F(FilterListTest, CommandsOfObjectsReachTheObjectAndMovesStop)
{
    Item* a = AddItem(wxT("Fixture"), wxT("a"));
    Item* b = AddItem(wxT("Fixture"), wxT("b"));
    MakeList();
    // No row selected: row 0's object gets the command, even with an id
    // such as 6007 that the panel's own entries used to carry.
    const long first = 0;
    // With no row selected, the command goes to row 0's object, whose OnContextMenu records the
    // id.
    Item* rowZero = static_cast<Item*>(list->GetList()->GetRowObject(first));
    wxCommandEvent identify(wxEVT_MENU, 6007);
    list->OnMenu(identify);
    EXPECT_EQ(rowZero->commands, (std::vector<int>{6007}));

    b->SetSelected(true);
    // The move-down command calls MoveOrder(false) on the selected b instead of passing the
    // command to it, and b keeps its selection and row selection.
    wxCommandEvent down(wxEVT_MENU, pqFilterList::ID_MOVE_DOWN);
    list->OnMenu(down);
    EXPECT_EQ(b->moves, (std::vector<bool>{false}));
    EXPECT_TRUE(b->commands.empty());  // the move stops there
    EXPECT_TRUE(b->IsSelected());
    EXPECT_TRUE(RowSelected(b));
    EXPECT_TRUE(a->moves.empty());

    // With no row at all, nothing happens.
    pool.Clear(true, false, true);
    wxCommandEvent other(wxEVT_MENU, 6010);
    list->OnMenu(other);
    EXPECT_EQ(b->commands.size(), 0u);
}

TEST_F(FilterListTest, RemoveDeletesTheSelectedObjectsFromThePool)
{
    AddItem(wxT("Fixture"), wxT("keep"));
    MakeList();
    auto* gone1 = new Item(wxT("Fixture"), wxT("gone1"));
    auto* gone2 = new Item(wxT("Fixture"), wxT("gone2"));
    pool.Add(gone1, true);
    pool.Add(gone2, true);
    gone1->SetSelected(true);
    gone2->SetSelected(true);
    wxCommandEvent remove(wxEVT_MENU, pqFilterList::ID_REMOVE);
    // Remove takes both selected objects out of the pool, leaving only keep as row and pool entry.
    list->OnMenu(remove);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("keep")}));
    EXPECT_EQ(pool.GetCount(), 1u);
}

TEST_F(FilterListTest, ColumnMenuTogglesOfferedColumns)
{
    AddItem(wxT("Fixture"), wxT("a"), wxT("7"));
    MakeList();
    // One checkable entry per offered column, with id ID_COLUMN_FIRST plus its index; Name is
    // checked because it is shown.
    std::unique_ptr<wxMenu> menu(list->BuildColumnMenu());
    ASSERT_EQ(MenuCount(menu.get()), 3);
    EXPECT_TRUE(menu->IsChecked(pqFilterList::ID_COLUMN_FIRST + 1));

    wxCommandEvent name(wxEVT_MENU, pqFilterList::ID_COLUMN_FIRST + 1);
    list->OnMenu(name);
    EXPECT_EQ(list->GetColumnLabels(), filtertest::Strings({wxT("Description"), wxT("Number")}));
    std::unique_ptr<wxMenu> after(list->BuildColumnMenu());
    EXPECT_FALSE(after->IsChecked(pqFilterList::ID_COLUMN_FIRST + 1));

    // Toggling Name again appends it after Number with the default width of label extent plus 70,
    // and the rows fill its texts.
    list->OnMenu(name);  // back, at the end
    EXPECT_EQ(list->GetColumnLabels(), filtertest::Strings({wxT("Description"), wxT("Number"), wxT("Name")}));
    EXPECT_EQ(list->GetList()->GetItemText(0, 2), wxT("a"));
    EXPECT_EQ(list->GetColumnWidths()[2], list->GetTextExtent(wxT("Name")).x + 70);
}

TEST_F(FilterListTest, SetColumnsTakesLabelsAndWidths)
{
    AddItem(wxT("Fixture"), wxT("a"), wxT("7"));
    MakeList();
    wxArrayString labels;
    labels.Add(wxT("Number"));
    labels.Add(wxT("GenericNote"));
    wxArrayInt widths;
    widths.Add(120);
    widths.Add(80);
    // A label that matches an offered column takes its lookup name, so Number becomes
    // GenericNumber; the widths are used as given.
    list->SetColumns(labels, widths);
    list->Refresh();
    EXPECT_EQ(list->GetColumnLabels(), labels);
    EXPECT_EQ(list->GetColumnNames()[0], wxT("GenericNumber"));
    EXPECT_EQ(list->GetColumnNames()[1], wxT("GenericNote"));  // not offered: the label is the name
    EXPECT_EQ(list->GetColumnWidths()[1], 80);
    EXPECT_EQ(list->GetList()->GetItemText(0, 0), wxT("7"));

    widths.Add(5);  // mismatched arrays change nothing
    // Empty arrays change nothing either, so the labels set above stay.
    list->SetColumns(wxArrayString(), wxArrayInt());
    list->SetColumns(labels, widths);
    EXPECT_EQ(list->GetColumnLabels(), labels);
}

TEST_F(FilterListTest, SyncSelectsEveryListedObject)
{
    Item* a = AddItem(wxT("Fixture"), wxT("a"));
    Item* b = AddItem(wxT("Fixture"), wxT("b"));
    Item* u = AddItem(wxT("Universe"), wxT("u"));
    MakeList(wxT("GenericDescription==Fixture"));
    // Every listed object and its row become selected, while the unlisted universe stays
    // unselected.
    list->SyncSelectionToObjects();
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(u->IsSelected());
    EXPECT_TRUE(RowSelected(a));
}

TEST_F(FilterListTest, DetachesFromItsPool)
{
    AddItem(wxT("Fixture"), wxT("a"));
    MakeList();
    // ResetPool forgets the pool without unregistering, so the following SetPool(nullptr) has no
    // pool to leave and the reference must be removed by hand.
    list->ResetPool();
    list->SetPool(nullptr);
    EXPECT_TRUE(pool.HasReference(list));  // ResetPool forgets without unregistering
    pool.RemoveReference(list);
    EXPECT_EQ(list->GetPool(), nullptr);

    pqPool other;
    // SetPool registers the list with the new pool, and SetPool(nullptr) unregisters it.
    list->SetPool(&other);
    EXPECT_TRUE(other.HasReference(list));
    list->SetPool(nullptr);
    EXPECT_FALSE(other.HasReference(list));
}

// Re-applying the filter keeps the panel shown (hiding a notebook page makes
// the notebook switch tabs) and suspends its drawing meanwhile; a list that
// is hidden, as a tab panel hides the pages that are not current, stays so.
TEST_F(FilterListTest, ReapplyingTheFilterKeepsThePanelShownAndFrozenWhileItUpdates)
{
    AddItem(wxT("Fixture"), wxT("spot"));
    Item* wash = AddItem(wxT("Fixture"), wxT("wash"));
    MakeList();
    wash->SetSelected(true);
    // The row of wash goes during the update: its deselection sees the panel.
    bool seen = false, shownMeanwhile = false, frozenMeanwhile = false;
    wxEvtHandler watcher;
    // The watcher, registered with wash, records the list's shown and frozen state at the moment
    // wash is deselected, which happens while the filter update is running.
    watcher.Bind(pqEVT_OBJECT_DESELECTED, [&](wxCommandEvent&) {
        seen = true;
        shownMeanwhile = list->IsShown();
        frozenMeanwhile = list->IsFrozen();
    });
    wash->AddReference(&watcher);
    TypeFilter(wxT("spot"));
    wash->RemoveReference(&watcher);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_TRUE(frozenMeanwhile);
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(list->IsFrozen());
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("spot")}));

    // A hidden list reapplies the filter without being shown and ends unfrozen, with the rows
    // updated.
    list->Hide();
    TypeFilter(wxT("wash"));
    EXPECT_FALSE(list->IsShown());
    EXPECT_FALSE(list->IsFrozen());
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("wash")}));
}
