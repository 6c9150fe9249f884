// The filtered list filters over the texts its rows have read, and keeps the
// rows of objects the filter hides: what it shows must be what the filter
// engine finds over the objects themselves, hidden objects that change must
// come back with their new texts, and the selection must follow the objects
// through sorts that move many selected rows.
#include "Library/Dialogs/FilterList.h"

#include "FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using filtertest::Item;

namespace
{
class FilterListCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("cache"), wxDefaultPosition, wxSize(700, 500));
        frame->Show();
    }
    void TearDown() override
    {
        delete frame;
        pool.Clear(false, false, false);
    }
    Item* Add(const wxString& kind, const wxString& name, const wxString& number = wxT("0"), bool notify = false)
    {
        items.push_back(std::make_unique<Item>(kind, name, number));
        pool.Add(items.back().get(), notify);
        return items.back().get();
    }
    void MakeList()
    {
        list = new pqFilterList(frame, wxID_ANY, &pool, wxT("cache"), wxEmptyString);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        Item templ;
        list->SetColumnsFromObject(&templ);
        list->Refresh();
    }
    void TypeFilter(const wxString& text)
    {
        pqFilterComboCtrl* combo = list->GetFilterCombo();
        long long now = 0;
        combo->SetClock([&now] { return now; });
        combo->GetTextCtrl()->SetValue(text);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += combo->GetDelay();
        combo->RunDueTimer();
        combo->SetClock(nullptr);
    }
    std::set<pqObjectWithProperties*> Shown() const
    {
        std::set<pqObjectWithProperties*> out;
        for (long r = 0; r < list->GetList()->GetItemCount(); ++r)
            out.insert(list->GetList()->GetRowObject(r));
        return out;
    }
    // What the filter engine finds over the objects, with the list's columns.
    std::set<pqObjectWithProperties*> EngineFinds(const wxString& text)
    {
        pqObjectFilter engine(&pool.GetList());
        for (size_t c = 0; c < list->GetColumnNames().size(); ++c)
            engine.AddColumn(list->GetColumnLabels()[c], list->GetColumnNames()[c]);
        pqObjectWithPropertiesPool& found = engine.Filter(text);
        std::set<pqObjectWithProperties*> out;
        for (auto node = found.GetFirst(); node; node = node->GetNext())
            out.insert(node->GetData());
        return out;
    }
    long RowOf(pqObjectWithProperties* object) const { return list->FindRow(object); }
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
    void ClickHeading(int column)
    {
        pqVirtualObjectList* rows = list->GetList();
        wxListEvent event(wxEVT_LIST_COL_CLICK, rows->GetId());
        event.SetEventObject(rows);
        event.m_col = column;
        rows->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    pqFilterList* list = nullptr;
    pqPool pool;
    std::vector<std::unique_ptr<Item>> items;
};
}  // namespace

// Every operator, named and unnamed conditions, names that are no column
// (the engine reads those from the objects), several parts and alternatives,
// case folding beyond ASCII: the rows are what the engine finds, whichever
// filter came before (rows shown, parked or never read).
TEST_F(FilterListCache, ShowsWhatTheEngineFinds)
{
    Add(wxT("Fixture"), wxT("Spot 1"), wxT("1"));
    Add(wxT("Fixture"), wxT("Spot 12"), wxT("12"));
    Add(wxT("Fixture"), wxT("Wash 3"), wxT("3"));
    Add(wxT("Universe"), wxT("U 7"), wxT("7"));
    Add(wxT("Universe"), wxT("\u00c9TAGE"), wxT("x"));
    Add(wxT("Group"), wxT(""), wxT("-2.5"));
    Item* noted = Add(wxT("Fixture"), wxT("Noted"), wxT("5"));
    noted->note.SetValue(wxT("remark"));
    MakeList();
    const wxChar* filters[] = {
        wxT("spot"),
        wxT("SPOT 1"),
        wxT("\u00e9tage"),
        wxT("GenericName=sp"),
        wxT("GenericName==Spot 1"),
        wxT("GenericName!=Spot 1"),
        wxT("GenericNumber<5"),
        wxT("GenericNumber>5"),
        wxT("GenericNumber>x"),
        wxT("GenericNote=rem"),       // not a column
        wxT("Name=wash"),             // a column's label, not its name
        wxT("fixture, 1"),
        wxT("GenericName=wash+GenericNumber>6"),
        wxT("GenericDescription==Universe, GenericName!=U 7"),
        wxT("fixtureSpot"),           // across two columns' texts
        wxT("GenericName="),
        wxT("nothing at all"),
        wxT(""),
    };
    for (const wxChar* first : {wxT("spot"), wxT("universe"), wxT("")})
        for (const wxChar* filter : filters)
        {
            TypeFilter(first);
            TypeFilter(filter);
            EXPECT_EQ(Shown(), EngineFinds(filter)) << "after '" << first << "': " << filter;
        }
}

// A list made with a filter never reads the objects it hides until the
// filter needs them; then they are found as the engine finds them.
TEST_F(FilterListCache, ObjectsNeverShownAreFoundLater)
{
    for (int i = 0; i < 40; ++i)
        Add(i % 2 ? wxT("Fixture") : wxT("Universe"), wxString::Format(wxT("n%d"), i), wxString::Format(wxT("%d"), i));
    list = new pqFilterList(frame, wxID_ANY, &pool, wxT("cache"), wxT("GenericDescription==Fixture"));
    Item templ;
    list->SetColumnsFromObject(&templ);
    list->Refresh();
    ASSERT_EQ(list->GetList()->GetItemCount(), 20);
    list->GetFilterCombo()->SetBaseFilter(wxEmptyString);
    TypeFilter(wxT("n1"));
    EXPECT_EQ(Shown(), EngineFinds(wxT("n1")));
    TypeFilter(wxT(""));
    EXPECT_EQ(list->GetList()->GetItemCount(), 40);
}

// An object the filter hides keeps its row's texts only until it changes.
TEST_F(FilterListCache, HiddenObjectsComeBackWithTheirNewTexts)
{
    Item* spot = Add(wxT("Fixture"), wxT("spot"));
    Item* wash = Add(wxT("Fixture"), wxT("wash"));
    MakeList();
    TypeFilter(wxT("spot"));
    ASSERT_EQ(Shown(), std::set<pqObjectWithProperties*>({spot}));
    EXPECT_FALSE(wash->HasReference(list));

    wash->SetName(wxT("wash 2"));
    wash->NotifyListeners(pqEVT_OBJECT_CHANGED);
    TypeFilter(wxT(""));
    ASSERT_NE(RowOf(wash), -1);
    EXPECT_EQ(list->GetList()->GetItemText(RowOf(wash), 1), wxT("wash 2"));

    // The filter itself searches the new text.
    TypeFilter(wxT("spot"));
    wash->SetName(wxT("spot 3"));
    wash->NotifyListeners(pqEVT_OBJECT_CHANGED);
    TypeFilter(wxT("spot 3"));
    EXPECT_EQ(Shown(), std::set<pqObjectWithProperties*>({wash}));

    // A change that only the pool tells of counts the same.
    TypeFilter(wxT("spot 3"));
    spot->SetName(wxT("spot 33"));
    pool.NotifyChanged(spot);
    EXPECT_EQ(Shown(), (std::set<pqObjectWithProperties*>{wash, spot}));
    EXPECT_EQ(list->GetList()->GetItemText(RowOf(spot), 1), wxT("spot 33"));
}

// Hidden objects that are deleted or leave the pool do not come back, and
// the list leaves no listener behind on the objects it kept rows of.
TEST_F(FilterListCache, HiddenObjectsThatGoAwayStayAway)
{
    Add(wxT("Fixture"), wxT("spot"));
    Item* leaving = Add(wxT("Fixture"), wxT("wash leaving"));
    auto* deleted = new Item(wxT("Fixture"), wxT("wash deleted"));
    pool.Add(deleted, false);
    Item* kept = Add(wxT("Fixture"), wxT("wash kept"));
    const size_t listeners = kept->GetReferenceCount();
    const size_t leavingListeners = leaving->GetReferenceCount();
    MakeList();
    TypeFilter(wxT("spot"));
    ASSERT_EQ(list->GetList()->GetItemCount(), 1);

    pool.Remove(deleted, false);  // without notice: only its deletion tells
    delete deleted;
    pool.Remove(leaving, true);
    TypeFilter(wxT(""));
    EXPECT_EQ(list->GetList()->GetItemCount(), 2);
    EXPECT_EQ(RowOf(leaving), -1);

    TypeFilter(wxT("spot"));
    delete list;
    list = nullptr;
    EXPECT_EQ(kept->GetReferenceCount(), listeners);
    EXPECT_EQ(leaving->GetReferenceCount(), leavingListeners);
    kept->NotifyListeners(pqEVT_OBJECT_CHANGED);  // nobody gone is told
}

// Refresh starts the rows over: nothing stays selected, rows of unchanged
// objects keep their texts, and the objects that now pass come in.
TEST_F(FilterListCache, RefreshDeselectsAndTakesNewObjects)
{
    Item* a = Add(wxT("Fixture"), wxT("a"));
    MakeList();
    a->SetSelected(true);
    Item* b = Add(wxT("Fixture"), wxT("b"));  // added without notice
    const unsigned long rebuilds = list->GetRebuildCount();
    list->Refresh();
    EXPECT_EQ(list->GetRebuildCount(), rebuilds + 1);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(Shown(), (std::set<pqObjectWithProperties*>{a, b}));
    ExpectSelectionFollowsObjects();
}

// Sorting moves many selected rows at once; selecting everything and part
// of it again: the toolkit's selection stays with the objects throughout.
TEST_F(FilterListCache, SelectionFollowsManyRowsThroughSorts)
{
    for (int i = 0; i < 300; ++i)
        Add(wxT("Fixture"), wxString::Format(wxT("n%d"), (i * 7919) % 300), wxString::Format(wxT("%d"), i));
    MakeList();
    for (int i = 0; i < 300; i += 2)
        items[static_cast<size_t>(i)]->SetSelected(true);
    for (int column : {1, 2, 1, 1})
    {
        ClickHeading(column);
        ExpectSelectionFollowsObjects();
        if (HasFatalFailure())
            return;
    }
    for (auto& item : items)
        item->SetSelected(true);
    ClickHeading(2);
    ExpectSelectionFollowsObjects();
    EXPECT_EQ(list->GetList()->GetSelectedItemCount(), 300);
    for (int i = 0; i < 300; i += 3)
        items[static_cast<size_t>(i)]->SetSelected(false);
    ClickHeading(1);
    ExpectSelectionFollowsObjects();
    TypeFilter(wxT("n1"));
    ExpectSelectionFollowsObjects();
}

// The rows found for the pool's objects are kept from one keystroke to the
// next: objects removed, deleted, renamed into and out of the filter and
// added between keystrokes must neither leave stale rows behind nor be
// missed (a row kept past its object shows under the address sanitizer).
TEST_F(FilterListCache, KeptRowsFollowChangesBetweenKeystrokes)
{
    std::vector<Item*> spots, washes;
    for (int i = 0; i < 6; ++i)
    {
        spots.push_back(Add(wxT("Fixture"), wxString::Format(wxT("spot %d"), i)));
        washes.push_back(Add(wxT("Fixture"), wxString::Format(wxT("wash %d"), i)));
    }
    MakeList();
    auto destroy = [this](Item* item) {
        pool.Remove(item, true, true, true);  // the pool deletes it
        for (auto& owned : items)
            if (owned.get() == item)
                owned.release();
    };
    const std::vector<std::function<void()>> changes = {
        [&] { destroy(washes[0]); },  // parked while "spot" is typed
        [&] { destroy(spots[0]); },   // shown while "spot" is typed
        [&] {
            washes[1]->SetName(wxT("spot 99"));
            washes[1]->NotifyListeners(pqEVT_OBJECT_CHANGED);
        },
        [&] {
            spots[1]->SetName(wxT("wash 42"));
            pool.NotifyChanged(spots[1]);
        },
        [&] { Add(wxT("Fixture"), wxT("spot new"), wxT("0"), true); },
        [&] { pool.Remove(spots[2], true); },
        [&] { pool.Add(spots[2], true); },
    };
    for (size_t c = 0; c < changes.size(); ++c)
    {
        TypeFilter(wxT("spot"));
        changes[c]();
        // (A hidden object's change shows at the next filter pass.)
        for (const wxChar* typed : {wxT("wash"), wxT("spot"), wxT("spot 9"), wxT("")})
        {
            TypeFilter(typed);
            ASSERT_EQ(Shown(), EngineFinds(typed)) << "change " << c << ", then " << typed;
        }
    }
}
