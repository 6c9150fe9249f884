// The filtered list's row cache: it sorts as the properties compare, keeps
// its order when single rows come and go (without sorting everything again),
// and the toolkit's row selection stays with the objects through insertions
// and removals in the middle of the list.
#include "Library/Dialogs/FilterList.h"

#include "FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <memory>
#include <random>

using filtertest::Item;

namespace
{
class FilterListRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("rows"), wxDefaultPosition, wxSize(700, 500));
        frame->Show();
    }
    void TearDown() override
    {
        delete frame;
        pool.Clear(false, false, false);
    }
    Item* Add(const wxString& name, const wxString& number = wxT("0"), bool notify = false)
    {
        items.push_back(std::make_unique<Item>(wxT("Fixture"), name, number));
        pool.Add(items.back().get(), notify);
        return items.back().get();
    }
    void MakeList()
    {
        list = new pqFilterList(frame, wxID_ANY, &pool, wxT("rows"), wxEmptyString);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        Item templ;
        list->SetColumnsFromObject(&templ);
        list->Refresh();
    }
    std::vector<pqObjectWithProperties*> Order()
    {
        std::vector<pqObjectWithProperties*> out;
        for (long r = 0; r < list->GetList()->GetItemCount(); ++r)
            out.push_back(list->GetList()->GetRowObject(r));
        return out;
    }
    // The order a stable sort of the rows as they stand by the property's own
    // comparison gives.
    std::vector<pqObjectWithProperties*> Reference(const wxString& label, bool ascending)
    {
        return Reference(Order(), label, ascending);
    }
    std::vector<pqObjectWithProperties*> Reference(std::vector<pqObjectWithProperties*> objects, const wxString& label,
                                                   bool ascending)
    {
        std::stable_sort(objects.begin(), objects.end(), [&](pqObjectWithProperties* a, pqObjectWithProperties* b) {
            const int r = a->FindPropertyByLabel(label)->Compare(b->FindPropertyByLabel(label));
            return ascending ? r < 0 : r > 0;
        });
        return objects;
    }
    // Every row shows its object's selection, and the toolkit counts them.
    void ExpectSelectionFollowsObjects()
    {
        pqVirtualObjectList* rows = list->GetList();
        int selected = 0;
        for (long r = 0; r < rows->GetItemCount(); ++r)
        {
            const bool shown = rows->GetItemState(r, wxLIST_STATE_SELECTED) != 0;
            ASSERT_EQ(shown, rows->GetRowObject(r)->IsSelected()) << "row " << r;
            selected += shown ? 1 : 0;
        }
        EXPECT_EQ(rows->GetSelectedItemCount(), selected);
    }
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

    wxFrame* frame = nullptr;
    pqFilterList* list = nullptr;
    pqPool pool;
    std::vector<std::unique_ptr<Item>> items;
};
}  // namespace

// The cached comparison of text values must order exactly as the text
// property compares: numbers, signs, exponents, hexadecimal look-alikes,
// digit runs that end a text, leading zeros, case and characters beyond ASCII.
TEST_F(FilterListRows, SortsAsThePropertiesCompare)
{
    const wxChar* values[] = {wxT("10"),       wxT("9"),       wxT("2.5"),     wxT("-1"),      wxT("1e3"),
                              wxT("0x10"),     wxT("Spot 9"),  wxT("Spot 10"), wxT("Spot 010"), wxT("Spot"),
                              wxT("spot"),     wxT("\u00c9tage"), wxT("\u00e4"), wxT("\u4e2d"), wxT("a9"),
                              wxT("a10"),      wxT("a10x"),    wxT(""),        wxT("abc1def"), wxT("007"),
                              wxT("7"),        wxT("Spot 9b"), wxT("B"),       wxT("a"),       wxT("inf"),
                              wxT("1.0"),      wxT("1"),       wxT(" 5"),      wxT("Wash 100"), wxT("Wash 99")};
    int n = 0;
    for (const wxChar* v : values)
        Add(v, wxString::Format(wxT("%d"), n++ % 7));
    MakeList();
    for (bool ascending : {true, false})
        for (int column : {1, 2})
        {
            const std::vector<pqObjectWithProperties*> before = Order();
            list->GetList()->SortByColumn(column, ascending);
            const wxString label = column == 1 ? wxT("Name") : wxT("Number");
            EXPECT_TRUE(Order() == Reference(before, label, ascending)) << "column " << column << " ascending " << ascending;
        }
}

// Objects added one by one take their sorted place without a full sort; a
// click on a heading sorts everything.
TEST_F(FilterListRows, SingleAdditionsKeepTheOrderWithoutSortingAll)
{
    for (int i = 0; i < 200; i += 2)
        Add(wxString::Format(wxT("n%d"), i), wxString::Format(wxT("%d"), i));
    MakeList();
    pqVirtualObjectList* rows = list->GetList();
    for (int click = 0; click < 2; ++click)  // descending, then ascending
    {
        wxListEvent event(wxEVT_LIST_COL_CLICK, rows->GetId());
        event.SetEventObject(rows);
        event.m_col = 2;
        rows->GetEventHandler()->ProcessEvent(event);
    }
    ASSERT_EQ(rows->GetSortColumn(), 2);
    ASSERT_TRUE(rows->IsAscending());
    const unsigned long sorts = rows->GetFullSortCount();
    for (int i = 199; i > 0; i -= 2)
        Add(wxString::Format(wxT("n%d"), i), wxString::Format(wxT("%d"), i), true);
    EXPECT_EQ(rows->GetFullSortCount(), sorts);
    EXPECT_EQ(rows->GetItemCount(), 200);
    EXPECT_TRUE(Order() == Reference(wxT("Number"), true));
    for (long r = 0; r < 200; r += 37)
        EXPECT_EQ(rows->GetItemText(r, 2), wxString::Format(wxT("%ld"), r));
}

// Random additions, removals, changes and filter steps while objects are
// selected: the toolkit's selection of every row stays that of its object.
TEST_F(FilterListRows, SelectionStaysWithTheObjectsThroughChangesInTheMiddle)
{
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i)
        Add(wxString::Format(wxT("spot %d"), static_cast<int>(rng() % 1000)));
    MakeList();
    list->GetList()->SortByColumn(1, true);
    for (int step = 0; step < 300; ++step)
    {
        const int what = static_cast<int>(rng() % 6);
        Item* some = items[rng() % items.size()].get();
        if (what == 0)
            some->SetSelected(!some->IsSelected());
        else if (what == 1)
            Add(wxString::Format(wxT("spot %d"), static_cast<int>(rng() % 1000)), wxT("0"), true);
        else if (what == 2 && pool.Contains(some))
            pool.Remove(some, true);
        else if (what == 3)
        {
            some->SetName(wxString::Format(wxT("spot %d"), static_cast<int>(rng() % 1000)));
            some->NotifyListeners(pqEVT_OBJECT_CHANGED);
        }
        else if (what == 4)
            TypeFilter(step % 2 ? wxT("spot 1") : wxT(""));
        else if (list->GetList()->GetItemCount() > 0)
            list->GetList()->SelectRow(static_cast<long>(rng() % list->GetList()->GetItemCount()), rng() % 2 == 0);
        ExpectSelectionFollowsObjects();
        if (HasFatalFailure())
            FAIL() << "after step " << step << " (" << what << ")";
    }
}
