/*
 * Tests of pqPool, an ordered list of pqObjectWithProperties that tells its listeners of changes.
 * Each fixture owns three Items, A (Fixture, 1), B (Universe, 2) and C (Fixture, 3), and a
 * Recorder that logs pool notices as "pool <code> <name>" along with the objects' deselect and
 * delete events. Tests pass an Add flag to send notices or not and a flag to allow a second entry.
 * They check capacity limits, moves on re-add, per-entry removal notices with a single deletion,
 * clears, bracketed update notices, filters that keep pool order, and listeners added to every
 * object.
 */
#include "PoolTestObjects.h"

#include "Library/Object/Pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pooltest::Item;
using pooltest::Names;
using pooltest::Recorder;
using Events = std::vector<std::string>;

namespace
{
struct PoolFixture : ::testing::Test
{
    PoolFixture()
    {
        a = std::make_unique<Item>(wxT("Fixture"), wxT("1"), wxT("A"));
        b = std::make_unique<Item>(wxT("Universe"), wxT("2"), wxT("B"));
        c = std::make_unique<Item>(wxT("Fixture"), wxT("3"), wxT("C"));
    }
    std::unique_ptr<Item> a, b, c;
    // The fixture owns a, b and c, so the tests never let the pool delete them. Objects made with
    // new are deleted by the pool.
    Recorder rec;
};
}  // namespace

TEST_F(PoolFixture, AddSendsAddedAfterTheObjectIsInTheList)
{
    pqPool pool;
    pool.AddReference(&rec);
    EXPECT_TRUE(pool.Add(a.get()));
    EXPECT_TRUE(pool.AddFirst(b.get()));
    EXPECT_TRUE(pool.Add(c.get(), false));
    // C was added with the notice flag false, so only A and B are told about, and AddFirst put B
    // in front.
    EXPECT_EQ(rec.events, (Events{"pool 6002 A", "pool 6002 B"}));
    EXPECT_EQ(rec.heldWhenTold, (std::vector<bool>{true, true}));
    EXPECT_EQ(Names(pool.GetList()), "B A C");
}

TEST_F(PoolFixture, FullPoolRefusesNewAndReAddedObjects)
{
    // A capacity of 2. Once full, the pool refuses both new objects and re-adds of held ones, and
    // tells no one.
    pqPool pool(2);
    pool.AddReference(&rec);
    ASSERT_TRUE(pool.Add(a.get(), false));
    ASSERT_TRUE(pool.Add(b.get(), false));
    EXPECT_FALSE(pool.Add(c.get()));
    EXPECT_FALSE(pool.Add(a.get()));
    EXPECT_FALSE(pool.AddFirst(b.get()));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(Names(pool.GetList()), "A B");
}

TEST_F(PoolFixture, ReAddMovesTheObjectUnlessDuplicatesAreAllowed)
{
    pqPool pool;
    pool.Add(a.get(), false);
    pool.Add(b.get(), false);
    pool.Add(c.get(), false);
    pool.AddReference(&rec);

    pool.Add(a.get());
    EXPECT_EQ(Names(pool.GetList()), "B C A");
    // Each re-add moves the object, to the end or to the front, and sends a notice each time.
    pool.AddFirst(a.get());
    EXPECT_EQ(Names(pool.GetList()), "A B C");
    EXPECT_EQ(rec.events, (Events{"pool 6002 A", "pool 6002 A"}));

    // The third argument allows a second entry of B.
    pool.Add(b.get(), false, true);
    EXPECT_EQ(Names(pool.GetList()), "A B C B");
    // Moving an object held twice takes out both entries.
    pool.AddFirst(b.get(), false);
    EXPECT_EQ(Names(pool.GetList()), "B A C");

    // Re-added where it stands already (last, or first to the front): the
    // same list, told again, and a later removal still finds its entry.
    rec.events.clear();
    pool.Add(c.get());
    pool.AddFirst(b.get());
    EXPECT_EQ(Names(pool.GetList()), "B A C");
    EXPECT_EQ(rec.events, (Events{"pool 6002 C", "pool 6002 B"}));
    pool.Add(c.get(), false, true);  // now held twice: a re-add at the end takes out both
    pool.Add(c.get(), false);
    EXPECT_EQ(Names(pool.GetList()), "B A C");
    // Only one entry of c remains, so this removal clears it and the list ends as "A".
    pool.Remove(c.get(), false);
    pool.Remove(b.get(), false);
    EXPECT_EQ(Names(pool.GetList()), "A");
    EXPECT_FALSE(pool.Contains(c.get()));
}

TEST_F(PoolFixture, RemoveTellsPerEntryWhileTheObjectLivesAndDeletesOnce)
{
    pqPool pool;
    auto* d = new Item(wxT("Fixture"), wxT("4"), wxT("D"));
    pool.Add(d, false, true);
    pool.Add(a.get(), false);
    pool.Add(d, false, true);
    pool.AddReference(&rec);
    const int destroyed = Item::s_Destroyed;

    // The two entries of D give two notices, D is alive at each one, and D is destroyed only once,
    // after the last.
    pool.Remove(d, true, false, true);
    EXPECT_EQ(rec.events, (Events{"pool 6003 D", "pool 6003 D"}));
    EXPECT_EQ(rec.aliveWhenTold, (std::vector<bool>{true, true}));
    EXPECT_EQ(Item::s_Destroyed - destroyed, 1);
    EXPECT_EQ(Names(pool.GetList()), "A");

    rec.events.clear();
    pool.Add(b.get(), false, true);
    pool.Add(b.get(), false, true);
    // With the third argument true, only one of B's two entries is taken out, so one notice is
    // sent and one entry of B stays.
    pool.Remove(b.get(), true, true);
    EXPECT_EQ(rec.events, (Events{"pool 6003 B"}));
    EXPECT_EQ(Names(pool.GetList()), "A B");
    pool.Remove(c.get());  // not there: nothing
    EXPECT_EQ(rec.events.size(), 1u);

    // RemoveLast takes B and RemoveFirst takes A. The final RemoveFirst runs on an empty list and
    // leaves the count at 0.
    pool.RemoveLast();
    pool.RemoveFirst();
    pool.RemoveFirst();
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_FALSE(pool.Contains(a.get()));
}

TEST_F(PoolFixture, ClearDeselectsEachObjectThenSendsOneClearedAndNoRemoved)
{
    pqPool pool;
    std::vector<Item*> items;
    for (const char* n : {"X", "Y", "Z"})
    {
        auto* item = new Item(wxT("Fixture"), wxT("1"), n);
        item->SetSelected(true, false);
        item->AddReference(&rec);
        pool.Add(item, false);
        items.push_back(item);
    }
    pool.AddReference(&rec);
    pool.Clear(true, true, true);
    // For each object, a deselect and then its deletion, in pool order, followed by a single 6005
    // pool notice and no removal notices.
    EXPECT_EQ(rec.events, (Events{"deselected X", "deleted", "deselected Y", "deleted", "deselected Z", "deleted",
                                  "pool 6005"}));
    EXPECT_EQ(pool.GetCount(), 0u);
}

TEST_F(PoolFixture, ClearWithoutDeletionKeepsTheObjectsAndTheirSelection)
{
    pqPool pool;
    a->SetSelected(true, false);
    pool.Add(a.get(), false);
    pool.AddReference(&rec);
    // With all flags false, nothing is sent, and a stays selected and is not deleted.
    pool.Clear(false, false, false);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(pool.Contains(a.get()));
}

// An object held twice must be deleted once, with its last entry.
TEST_F(PoolFixture, ClearDeletesAnObjectHeldTwiceOnlyOnce)
{
    pqPool pool;
    auto* d = new Item(wxT("Fixture"), wxT("4"), wxT("D"));
    d->SetSelected(true, false);
    pool.Add(d, false, true);
    pool.Add(a.get(), false);
    pool.Add(d, false, true);
    // Removing A leaves D's two entries next to each other.
    pool.Remove(a.get(), false);
    const int destroyed = Item::s_Destroyed;
    pool.Clear(true, true, true);
    EXPECT_EQ(Item::s_Destroyed - destroyed, 1);
}

TEST_F(PoolFixture, BulkAndChangeNotifications)
{
    pqPool pool;
    pool.AddReference(&rec);
    pool.BeginUpdate();
    pool.Add(a.get());
    pool.NotifyChanged(a.get());
    pool.EndUpdate();
    pool.NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_REBUILD);
    // BeginUpdate and EndUpdate frame the add (6002) and change (6004) notices with 6006 and 6007,
    // and the explicit rebuild arrives last as 6008.
    EXPECT_EQ(rec.events, (Events{"pool 6006", "pool 6002 A", "pool 6004 A", "pool 6007", "pool 6008"}));
}

TEST_F(PoolFixture, FilteredViewsKeepPoolOrder)
{
    pqPool pool;
    pool.Add(a.get(), false);
    pool.Add(b.get(), false);
    pool.Add(c.get(), false);
    c->SetSelected(true, false);

    EXPECT_EQ(Names(pool.Filter(wxT("GenericDescription==Fixture"))), "A C");
    EXPECT_EQ(pool.GetFilteredItem(0, wxT("GenericDescription==Universe")), b.get());
    // Index 1 is past the single Universe match, and a negative index also gives null.
    EXPECT_EQ(pool.GetFilteredItem(1, wxT("GenericDescription==Universe")), nullptr);
    EXPECT_EQ(pool.GetFilteredItem(-1, wxT("")), nullptr);

    pqObjectWithPropertiesPool list;
    list.Append(b.get());
    pool.GetFiltered(&list, wxT("GenericDescription==Fixture"));
    // GetFiltered appends the matches, so the B already in the list stays first.
    EXPECT_EQ(Names(list), "B A C");
    pool.GetFiltered(nullptr, wxT(""));

    EXPECT_EQ(Names(pool.FilterSelected(wxT("GenericDescription==Fixture"))), "C");
    // The engine's list starts afresh with the next filter.
    EXPECT_EQ(Names(pool.Filter(wxT("GenericDescription==Fixture"))), "A C");
    // An empty filter matches every object, so the first selected object is C.
    EXPECT_EQ(pool.GetFirstSelected(wxT("")), c.get());
    EXPECT_EQ(pool.GetFirstSelected(wxT("GenericDescription==Universe")), nullptr);
    pqObjectWithPropertiesPool selected;
    pool.GetSelected(&selected, wxT(""));
    EXPECT_EQ(Names(selected), "C");
}

TEST_F(PoolFixture, MatchesReadsOnlyAlternatives)
{
    pqPool pool;
    pool.Add(a.get(), false);
    pool.Filter(wxT("GenericName==X+GenericName==Y+GenericName==A"));
    // "+" separates alternatives; the previous filter left three conditions.
    EXPECT_EQ(pool.GetFilter()->GetConditionCount(), 3);
    EXPECT_TRUE(pool.Matches(a.get(), wxT("GenericName==A")));
    // Matches replaces the pool's conditions with its own, so the count drops to 1.
    EXPECT_EQ(pool.GetFilter()->GetConditionCount(), 1);
    EXPECT_FALSE(pool.Matches(a.get(), wxT("GenericName==B")));
    // A single matching alternative is enough for a match.
    EXPECT_TRUE(pool.Matches(a.get(), wxT("GenericName==B+GenericID==1")));
    // No split at ",": the whole text is one alternative whose value holds the comma.
    EXPECT_FALSE(pool.Matches(a.get(), wxT("GenericName==A, GenericID==1")));
}

TEST_F(PoolFixture, SelectionAndListenersOfAllObjects)
{
    pqPool pool;
    pool.Add(a.get(), false);
    pool.Add(b.get(), false);
    a->SetSelected(true, false);
    b->SetSelected(true, false);
    pool.AddReferenceToAll(&rec);
    EXPECT_TRUE(a->HasReference(&rec));
    // AddReferenceToAll reaches each object in the pool but not the pool itself.
    EXPECT_FALSE(pool.HasReference(&rec));
    pool.DeselectAll();
    // DeselectAll deselects the selected objects in pool order.
    EXPECT_EQ(rec.events, (Events{"deselected A", "deselected B"}));
    pool.RemoveReferenceFromAll(&rec);
    EXPECT_FALSE(b->HasReference(&rec));
}
