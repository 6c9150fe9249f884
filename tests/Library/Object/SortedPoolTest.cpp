/*
 * Exercises pqSortedPool: the natural comparison CompareValues, ordering by a comma-separated list
 * of sort keys, the marker tree with one level per key but the last, change events, plain and
 * continuing insertion, removal, re-sorting and wrap-around neighbours. The pool keeps raw
 * pointers, so an Owned declared before each pool keeps the objects alive until after the pool is
 * gone. CompareValues returns 1 when its first argument sorts first, -1 when the second does and 0
 * on a tie. The random tests build their expected order from that same function, with
 * std::stable_sort, std::upper_bound or a linear scan.
 */
#include "PoolTestObjects.h"

#include "Library/Object/SortedPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using pooltest::Item;
using pooltest::Names;
using pooltest::Recorder;

namespace
{
// An object with a name and no ID.
class NameOnly : public pqObjectWithProperties
{
public:
    // Has only the Generic category and a Name property and no ID, so a pool keyed on GenericID
    // meets an object that lacks the key.
    explicit NameOnly(const wxString& n)
    {
        generic.Init(this, wxT("Generic"));
        name.Init(this, wxT("Name"), wxPG_LABEL, 0, n);
        AddProperty(&generic);
        AddProperty(&name);
    }
    pqCategoryProperty generic;
    pqStringProperty name;
};

// Owns every object a test makes. Locals are destroyed in reverse order, so declaring it first
// lets each pool die before the objects it points to.
struct Owned
{
    std::vector<std::unique_ptr<pqObjectWithProperties>> objects;
    // Stores the new Item in the owning vector and returns it with its own type. The cast holds
    // because the last entry was just built as an Item.
    Item* Make(const wxString& description, const wxString& id, const wxString& name)
    {
        objects.push_back(std::make_unique<Item>(description, id, name));
        return static_cast<Item*>(objects.back().get());
    }
};

// Every marker starts at or before the first object of its group.
void ExpectMarkersBeforeTheirGroups(pqSortedPool& pool, const pqMarkerList& markers, std::vector<wxString> prefix)
{
    // prefix holds the values of the parent markers. A marker's group is the run of objects whose
    // first prefix.size()+1 sort keys equal prefix plus the marker's value.
    for (size_t m = 0; m < markers.GetCount(); ++m)
    {
        const pqSortMarker* marker = markers.Item(m);
        std::vector<wxString> values = prefix;
        values.push_back(marker->m_Value);
        int position = 0;
        // Walks the list to the first object of the group and stops there. A marker whose group
        // matches no object is not checked at all.
        for (auto node = pool.GetList().GetFirst(); node; node = node->GetNext(), ++position)
        {
            bool inGroup = true;
            for (size_t k = 0; k < values.size(); ++k)
                inGroup = inGroup && node->GetData()->GetValueText(pool.GetSortKeys()[k]) == values[k];
            if (inGroup)
            {
                EXPECT_LE(marker->m_Start, position) << "marker " << marker->m_Value;
                break;
            }
        }
        // Recurses with the longer prefix, so level-1 markers are checked against both the top
        // value and their own.
        ExpectMarkersBeforeTheirGroups(pool, marker->m_Children, values);
    }
}
}  // namespace

TEST(SortedPool, NaturalOrder)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    };
    // A trace of the convention: "10" against "9" gives -1, so 9 sorts before 10 as a number and
    // not as text. "x05" against "x5" gives 1, so the digits inside a text are compared character
    // by character.
    const Case cases[] = {
        {L"2", L"9", 1},
        {L"10", L"9", -1},
        {L"9", L"text", 1},          // numbers before texts
        {L"text", L"9", -1},
        {L"1", L"1.0", 0},           // equal numbers
        {L" 5", L"5", 0},
        {L"Name9", L"Name10", 1},    // a number that ends both texts by value
        {L"Name10", L"Name9", -1},
        {L"Name10a", L"Name9a", 1},  // not at the end: character by character
        {L"B", L"a", 1},             // uppercase first
        {L"\u00e9", L"a", 1},        // beyond ASCII before ASCII
        {L"\u00e9", L"\u00e8", -1},
        {L"ab", L"abc", 1},          // a text before a longer one that begins with it
        {L"abc", L"ab", -1},
        {L"abc", L"abc", 0},
        {L"a", L"b", 1},
        {L"x05", L"x5", 1},
    };
    // The streamed pair names the failing case, because the loop alone does not show which row
    // broke.
    for (const Case& c : cases)
        EXPECT_EQ(pqSortedPool::CompareValues(c.a, c.b), c.expected) << wxString(c.a) << " / " << wxString(c.b);
}

TEST(SortedPool, OneKeyOrdersNumbersThenTexts)
{
    Owned own;
    pqSortedPool pool(wxT("GenericID"));
    // Name equals ID here, so the joined names show the ID order. "1.0" and "1" are equal numbers,
    // and "1.0" stays first because it arrived first. The text sorts after every number.
    for (const char* v : {"10", "9", "text", "2", "1.0", "1"})
        pool.Add(own.Make(wxT("Fixture"), v, v));
    EXPECT_EQ(Names(pool.GetList()), "1.0 1 2 9 10 text");
    // One key: level-0 markers only.
    ASSERT_GT(pool.GetTopMarkers().GetCount(), 0u);
    for (size_t i = 0; i < pool.GetTopMarkers().GetCount(); ++i)
        EXPECT_EQ(pool.GetTopMarkers().Item(i)->m_Children.GetCount(), 0u);
}

TEST(SortedPool, EqualKeysKeepTheirOrderAndMissingKeysAreSkipped)
{
    Owned own;
    pqSortedPool pool(wxT("GenericDescription, GenericID"));
    ASSERT_EQ(pool.GetSortKeys().GetCount(), 2u);
    // Fixture sorts before Group on the first key. Inside Fixture, X(1), Y(1.0) and Z(1) tie on
    // the ID and keep their arrival order, and F3 follows them.
    pool.Add(own.Make(wxT("Fixture"), wxT("3"), wxT("F3")));
    pool.Add(own.Make(wxT("Fixture"), wxT("1"), wxT("X")));
    pool.Add(own.Make(wxT("Fixture"), wxT("1.0"), wxT("Y")));
    pool.Add(own.Make(wxT("Group"), wxT("1"), wxT("G1")));
    pool.Add(own.Make(wxT("Fixture"), wxT("1"), wxT("Z")));
    EXPECT_EQ(Names(pool.GetList()), "X Y Z F3 G1");

    pqSortedPool byIdThenName(wxT("GenericID,GenericName"));
    byIdThenName.Add(own.Make(wxT("Fixture"), wxT("2"), wxT("b")));
    byIdThenName.Add(own.Make(wxT("Fixture"), wxT("1"), wxT("c")));
    // The NameOnly object has no GenericID, and the test expects it ahead of IDs 1 and 2.
    own.objects.push_back(std::make_unique<NameOnly>(wxT("a")));
    byIdThenName.Add(own.objects.back().get());
    EXPECT_EQ(Names(byIdThenName.GetList()), "a c b");
}

TEST(SortedPool, SortedInsertionNotifiesWithoutObject)
{
    Owned own;
    Recorder rec;
    pqSortedPool pool(wxT("GenericID"));
    pool.AddReference(&rec);
    // Only one event is expected: this sorted Add sends "pool -1" with no object. The next Add
    // passes false and sends nothing.
    pool.Add(own.Make(wxT("Fixture"), wxT("2"), wxT("A")));
    pool.Add(own.Make(wxT("Fixture"), wxT("1"), wxT("B")), false);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"pool -1"}));

    // A pool built without keys holds the same object only once; the second Add leaves the count
    // at 1.
    pqSortedPool noKeys;
    noKeys.AddReference(&rec);
    Item* item = own.Make(wxT("Fixture"), wxT("1"), wxT("C"));
    noKeys.Add(item);
    noKeys.Add(item);
    EXPECT_EQ(noKeys.GetCount(), 1u);
    // The last event carries the pool's event code and the object's name.
    EXPECT_EQ(rec.events.back(), "pool 6002 C");
}

TEST(SortedPool, ThreeKeysMakeTwoMarkerLevelsThatStayBeforeTheirGroups)
{
    Owned own;
    pqSortedPool pool(wxT("GenericDescription,GenericName,GenericID"));
    // A fixed seed makes the 60 random items the same on every run.
    std::mt19937 rng(7);
    std::vector<Item*> items;
    for (int i = 0; i < 60; ++i)
    {
        const wxString description = (rng() % 2) ? wxT("Fixture") : wxT("Group");
        // Two descriptions and four names give every description several name groups, so level-1
        // markers appear.
        const wxString name = wxString::Format(wxT("n%c"), static_cast<char>('a' + rng() % 4));
        items.push_back(own.Make(description, wxString::Format(wxT("%u"), static_cast<unsigned>(rng() % 50)), name));
        pool.Add(items.back());
    }
    bool sawLevelOne = false;
    for (size_t i = 0; i < pool.GetTopMarkers().GetCount(); ++i)
    {
        const pqSortMarker* top = pool.GetTopMarkers().Item(i);
        // Each first-key group is a level-0 marker. Each second-key group is a level-1 child. The
        // third key makes no markers.
        EXPECT_EQ(top->m_Level, 0);
        for (size_t j = 0; j < top->m_Children.GetCount(); ++j)
        {
            sawLevelOne = true;
            EXPECT_EQ(top->m_Children.Item(j)->m_Level, 1);
            EXPECT_EQ(top->m_Children.Item(j)->m_Children.GetCount(), 0u);
        }
    }
    EXPECT_TRUE(sawLevelOne);
    ExpectMarkersBeforeTheirGroups(pool, pool.GetTopMarkers(), {});

    // Removing objects from the front lowers the markers behind them, so later
    // insertions still land in order.
    Recorder rec;
    pool.AddReference(&rec);
    for (int i = 0; i < 20; ++i)
        pool.RemoveObject(pool.GetList().GetFirst()->GetData());
    // One pool event is expected for each of the 20 removals.
    EXPECT_EQ(rec.events.size(), 20u);
    ExpectMarkersBeforeTheirGroups(pool, pool.GetTopMarkers(), {});
    for (int i = 0; i < 20; ++i)
        pool.Add(own.Make(wxT("Group"), wxString::Format(wxT("%d"), i), wxT("nb")));
    ExpectMarkersBeforeTheirGroups(pool, pool.GetTopMarkers(), {});
    std::vector<pqObjectWithProperties*> order;
    for (auto node = pool.GetList().GetFirst(); node; node = node->GetNext())
        order.push_back(node->GetData());
    for (size_t i = 1; i < order.size(); ++i)
    {
        int r = 0;
        // Compares neighbours key by key until one key differs. A result of 0 (all keys tie) or 1
        // means the pair is in order.
        for (size_t k = 0; k < 3 && r == 0; ++k)
            r = pqSortedPool::CompareValues(order[i - 1]->GetValueText(pool.GetSortKeys()[k]),
                                            order[i]->GetValueText(pool.GetSortKeys()[k]));
        EXPECT_GE(r, 0) << "position " << i;
    }
    // rec is destroyed before pool, so the pool's reference to it is dropped here first.
    pool.RemoveReference(&rec);
}

TEST(SortedPool, RemoveObjectTakesEveryEntry)
{
    Owned own;
    pqSortedPool pool(wxT("GenericID"));
    Item* a = own.Make(wxT("Fixture"), wxT("1"), wxT("A"));
    pool.Add(a);
    pool.Add(own.Make(wxT("Fixture"), wxT("2"), wxT("B")));
    pool.Add(a);  // a sorted insertion keeps earlier entries
    EXPECT_EQ(Names(pool.GetList()), "A A B");
    // Every entry of the object goes, not just the first one found.
    pool.RemoveObject(a);
    EXPECT_EQ(Names(pool.GetList()), "B");
}

TEST(SortedPool, ContinuingInsertionFollowsTheRunAndRestartsWhenOutOfOrder)
{
    Owned own;
    pqSortedPool pool(wxT("GenericDescription,GenericID"));
    for (int i = 1; i <= 5; ++i)
    {
        // The third argument asks for a continuing insertion from the last insert position. Each
        // ID is larger than all before it, so the position is expected to equal the count so far:
        // 1 after the first item, 5 after the fifth.
        pool.Add(own.Make(wxT("Fixture"), wxString::Format(wxT("%d"), i * 10), wxString::Format(wxT("F%d"), i * 10)),
                 false, true);
        EXPECT_EQ(pool.GetLastInsertPosition(), i);
    }
    // 25 is smaller than the last insertion (50), so the pool must search again and put F25
    // between F20 and F30. F60 then continues after F50.
    pool.Add(own.Make(wxT("Fixture"), wxT("25"), wxT("F25")), false, true);
    pool.Add(own.Make(wxT("Fixture"), wxT("60"), wxT("F60")), false, true);
    EXPECT_EQ(Names(pool.GetList()), "F10 F20 F25 F30 F40 F50 F60");
}

TEST(SortedPool, ResortAppliesKeysAddedLater)
{
    Owned own;
    pqSortedPool pool;
    pool.Add(own.Make(wxT("Fixture"), wxT("3"), wxT("C")));
    pool.Add(own.Make(wxT("Fixture"), wxT("1"), wxT("A")));
    // Adding a key does not reorder the entries already held: C and A keep their arrival order
    // until Resort.
    pool.AddSortKey(wxT("GenericID"), -1);
    EXPECT_EQ(Names(pool.GetList()), "C A");
    pool.Add(own.Make(wxT("Fixture"), wxT("2"), wxT("B")));
    pool.Resort();
    EXPECT_EQ(Names(pool.GetList()), "A B C");
    // With position 0 the new key becomes the first sort key.
    pool.AddSortKey(wxT("GenericDescription"), 0);
    EXPECT_EQ(pool.GetSortKeys()[0], wxT("GenericDescription"));
}

TEST(SortedPool, PreviousAndNext)
{
    Owned own;
    pqSortedPool pool(wxT("GenericID"));
    Item* outside = own.Make(wxT("Fixture"), wxT("9"), wxT("X"));
    // On an empty pool, and for an object it does not hold, even the wrapping form finds nothing.
    EXPECT_EQ(pool.GetPrevious(outside, true), nullptr);
    Item* a = own.Make(wxT("Fixture"), wxT("1"), wxT("A"));
    Item* b = own.Make(wxT("Fixture"), wxT("2"), wxT("B"));
    pool.Add(b);
    pool.Add(a);
    EXPECT_EQ(pool.GetPrevious(b, false), a);
    EXPECT_EQ(pool.GetPrevious(a, false), nullptr);
    // A true second argument wraps: the object before the first entry is the last one.
    EXPECT_EQ(pool.GetPrevious(a, true), b);
    // For an object the pool does not hold, the wrapping GetPrevious gives the last entry and the
    // plain one gives null. The wrapping GetNext gives null.
    EXPECT_EQ(pool.GetPrevious(outside, true), b);
    EXPECT_EQ(pool.GetPrevious(outside, false), nullptr);
    EXPECT_EQ(pool.GetNext(a, false), b);
    EXPECT_EQ(pool.GetNext(b, false), nullptr);
    EXPECT_EQ(pool.GetNext(b, true), a);
    EXPECT_EQ(pool.GetNext(outside, true), nullptr);
}

// Large random fills: the result must be the stable order of the keys, as
// the scan of the list gives it, whether continuing or not.
TEST(SortedPool, RandomFillsMatchTheStableOrder)
{
    Owned own;
    std::mt19937 rng(42);
    // The non-ASCII description sorts before the ASCII ones, which checks that rule in bulk.
    const wxString descriptions[] = {wxT("Fixture"), wxT("Group"), wxT("Universe"), wxT("\u00c9tage")};
    pqSortedPool pool(wxT("GenericDescription,GenericID"));
    std::vector<pqObjectWithProperties*> added;
    for (int i = 0; i < 3000; ++i)
    {
        // About one ID in five has a fractional part, so whole and fractional numbers mix in one
        // key.
        const wxString id = (rng() % 5 == 0) ? wxString::Format(wxT("%u.5"), static_cast<unsigned>(rng() % 200))
                                             : wxString::Format(wxT("%u"), static_cast<unsigned>(rng() % 200));
        Item* item = own.Make(descriptions[rng() % 4], id, wxString::Format(wxT("n%d"), i));
        added.push_back(item);
        // About one insertion in three continues from the last insert position. Both kinds must
        // give the same final order.
        pool.Add(item, false, rng() % 3 == 0);
    }
    std::vector<pqObjectWithProperties*> expected = added;
    // The comparator is true only when x strictly comes first. Ties return false, so stable_sort
    // keeps the arrival order of tied items.
    std::stable_sort(expected.begin(), expected.end(), [](pqObjectWithProperties* x, pqObjectWithProperties* y) {
        for (const char* key : {"GenericDescription", "GenericID"})
        {
            const int r = pqSortedPool::CompareValues(x->GetValueText(key), y->GetValueText(key));
            if (r != 0)
                return r == 1;
        }
        return false;
    });
    std::vector<pqObjectWithProperties*> got;
    for (auto node = pool.GetList().GetFirst(); node; node = node->GetNext())
        got.push_back(node->GetData());
    EXPECT_TRUE(got == expected);
}

// Texts with numbers inside can order cyclically (a9 < a10 < a10x < a9); the
// pool then scans exactly as the list stands.
TEST(SortedPool, TextsWithNumbersFollowTheScan)
{
    Owned own;
    std::mt19937 rng(3);
    const wxString values[] = {wxT("a9"), wxT("a10"), wxT("a10x"), wxT("a9b"), wxT("b1"), wxT("a"), wxT("a010")};
    pqSortedPool pool(wxT("GenericName"));
    std::vector<pqObjectWithProperties*> reference;
    for (int i = 0; i < 400; ++i)
    {
        Item* item = own.Make(wxT("Fixture"), wxT("1"), values[rng() % 7]);
        pool.Add(item);
        auto at = reference.begin();
        // The scan stops at the first entry the new item sorts before and passes ties. Where it
        // stops depends on every entry passed, because the order can be cyclic.
        while (at != reference.end() &&
               pqSortedPool::CompareValues(item->GetValueText(wxT("GenericName")), (*at)->GetValueText(wxT("GenericName"))) != 1)
            ++at;
        reference.insert(at, item);
    }
    std::vector<pqObjectWithProperties*> got;
    for (auto node = pool.GetList().GetFirst(); node; node = node->GetNext())
        got.push_back(node->GetData());
    EXPECT_TRUE(got == reference);
}

// Removals interleaved with insertions: the order stays the stable order of
// the keys and the neighbours are those of that order, so the indexes beside
// the list follow each removal.
TEST(SortedPool, RemovalsBetweenInsertionsKeepOrderAndNeighbours)
{
    Owned own;
    std::mt19937 rng(7);
    const wxString descriptions[] = {wxT("Fixture"), wxT("Universe")};
    pqSortedPool pool(wxT("GenericDescription,GenericID"));
    auto before = [](pqObjectWithProperties* x, pqObjectWithProperties* y) {
        for (const char* key : {"GenericDescription", "GenericID"})
        {
            const int r = pqSortedPool::CompareValues(x->GetValueText(key), y->GetValueText(key));
            if (r != 0)
                return r == 1;
        }
        return false;
    };
    std::vector<pqObjectWithProperties*> expected;
    for (int i = 0; i < 4000; ++i)
    {
        // Removes a random entry in about one step in three, from both the pool and the reference.
        if (!expected.empty() && rng() % 3 == 0)
        {
            const size_t at = rng() % expected.size();
            pool.RemoveObject(expected[at]);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        Item* item = own.Make(descriptions[rng() % 2], wxString::Format(wxT("%u"), static_cast<unsigned>(rng() % 300)),
                              wxString::Format(wxT("n%d"), i));
        pool.Add(item, false, rng() % 4 == 0);
        // upper_bound places the new item after every entry it ties with, which is the arrival
        // order of ties.
        expected.insert(std::upper_bound(expected.begin(), expected.end(), item, before), item);
    }
    std::vector<pqObjectWithProperties*> got;
    for (auto node = pool.GetList().GetFirst(); node; node = node->GetNext())
        got.push_back(node->GetData());
    ASSERT_TRUE(got == expected);
    for (size_t i = 0; i < expected.size(); i += 7)
    {
        // Checks every seventh entry with wrap-around: the last entry's next is the first, and the
        // first entry's previous is the last.
        EXPECT_EQ(pool.GetNext(expected[i], true), expected[(i + 1) % expected.size()]);
        EXPECT_EQ(pool.GetPrevious(expected[i], true), expected[(i + expected.size() - 1) % expected.size()]);
    }
}

// Runs of like objects (each lands just after the one before), broken by
// removals just before or at the last insertion and by objects of other
// keys: every insertion lands where the stable order puts it, whether the
// place of the last insertion still fits or not.
TEST(SortedPool, RunsOfLikeObjectsAndRemovalsNearTheLastInsertion)
{
    Owned own;
    std::mt19937 rng(11);
    const wxString descriptions[] = {wxT("Fixture"), wxT("Universe"), wxT("Group")};
    pqSortedPool pool(wxT("GenericDescription,GenericID"));
    auto before = [](pqObjectWithProperties* x, pqObjectWithProperties* y) {
        for (const char* key : {"GenericDescription", "GenericID"})
        {
            const int r = pqSortedPool::CompareValues(x->GetValueText(key), y->GetValueText(key));
            if (r != 0)
                return r == 1;
        }
        return false;
    };
    std::vector<pqObjectWithProperties*> expected;
    size_t last = 0;  // where the last insertion stands in the expected order
    for (int run = 0; run < 300; ++run)
    {
        const wxString description = descriptions[rng() % 3];
        const wxString id = wxString::Format(wxT("%u"), static_cast<unsigned>(rng() % 12));
        // Each run adds 1 to 15 items that share one description and one ID, so each lands right
        // after the one before.
        const int length = 1 + static_cast<int>(rng() % 15);
        for (int i = 0; i < length; ++i)
        {
            const unsigned what = rng() % 8;
            // what is in 0..7: 0 and 1 remove an entry (one step in four), 2 adds an item with
            // random keys, 3 to 7 extend the run.
            if (!expected.empty() && what < 2)
            {
                // Just before, at or just after the last insertion.
                size_t at = last + (rng() % 3);
                // at starts at last, last+1 or last+2. Subtracting one gives last-1, last or
                // last+1, with 0 kept at 0. For example, last = 4 gives index 3, 4 or 5.
                at = at == 0 ? 0 : at - 1;
                // Clamping to the final index keeps at inside the list after removals have
                // shortened it.
                at = std::min(at, expected.size() - 1);
                pool.RemoveObject(expected[at]);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
                continue;
            }
            Item* item = what == 2 ? own.Make(descriptions[rng() % 3], wxString::Format(wxT("%u"), static_cast<unsigned>(rng() % 12)),
                                              wxString::Format(wxT("o%d.%d"), run, i))
                                   : own.Make(description, id, wxString::Format(wxT("r%d.%d"), run, i));
            pool.Add(item, false, rng() % 4 == 0);
            auto at = std::upper_bound(expected.begin(), expected.end(), item, before);
            // Records the new item's index in the expected order. Later removals near it use this
            // index.
            last = static_cast<size_t>(at - expected.begin());
            expected.insert(at, item);
        }
    }
    std::vector<pqObjectWithProperties*> got;
    for (auto node = pool.GetList().GetFirst(); node; node = node->GetNext())
        got.push_back(node->GetData());
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
    // Checks every fifth entry, wrapping from the last entry to the first.
    for (size_t i = 0; i < expected.size(); i += 5)
        EXPECT_EQ(pool.GetNext(expected[i], true), expected[(i + 1) % expected.size()]);
}
