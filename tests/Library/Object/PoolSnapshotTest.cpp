// The pool's array of its objects follows every change of the list.
#include "PoolTestObjects.h"

#include "Library/Object/Pool.h"
#include "Library/Object/SortedPool.h"
#include "Library/Object/TickWalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pooltest::Item;

namespace
{
std::vector<pqObjectWithProperties*> ListOf(pqPool& pool)
{
    std::vector<pqObjectWithProperties*> objects;
    for (pqObjectWithProperties* o : pool.GetList())
        objects.push_back(o);
    return objects;
}
}  // namespace

TEST(PoolSnapshot, FollowsAddsRemovesAndClears)
{
    Item a(wxT("Fixture"), wxT("1"), wxT("A")), b(wxT("Universe"), wxT("2"), wxT("B")), c(wxT("Fixture"), wxT("3"), wxT("C"));
    pqPool pool;
    EXPECT_TRUE(pool.GetSnapshot().empty());
    pool.Add(&a);
    pool.Add(&b);
    EXPECT_EQ(pool.GetSnapshot(), ListOf(pool));
    pool.AddFirst(&c);
    EXPECT_EQ(pool.GetSnapshot(), (std::vector<pqObjectWithProperties*>{&c, &a, &b}));
    pool.Add(&c);  // moves to the end
    EXPECT_EQ(pool.GetSnapshot(), (std::vector<pqObjectWithProperties*>{&a, &b, &c}));
    pool.Add(&a, true, true);
    EXPECT_EQ(pool.GetSnapshot(), ListOf(pool));
    pool.Remove(&b);
    pool.RemoveFirst();
    EXPECT_EQ(pool.GetSnapshot(), ListOf(pool));
    pool.RemoveLast();
    EXPECT_EQ(pool.GetSnapshot(), ListOf(pool));
    pool.Clear(false, false);
    EXPECT_TRUE(pool.GetSnapshot().empty());

    // A sorted pool's inserts in order, too.
    pqSortedPool sorted(wxT("GenericID"), 100);
    sorted.Add(&c);
    sorted.Add(&a);
    sorted.Add(&b);
    EXPECT_EQ(sorted.GetSnapshot(), ListOf(sorted));
}

namespace
{
// An object that has something to do only while busy.
class Sleeper : public Item
{
public:
    explicit Sleeper(const wxString& name) : Item(wxT("Fixture"), wxT("1"), name) {}
    bool NeedsTick() const override { return busy; }
    void Start()
    {
        busy = true;
        WakeTick();
    }
    bool busy = false;
};
}  // namespace

// The timer's walk: the pool's objects that need ticks, in pool order,
// through adds, moves, removes and wake-ups.
TEST(PoolSnapshot, TickWalkHoldsTheBusyObjectsInPoolOrder)
{
    Item a(wxT("Universe"), wxT("1"), wxT("A")), c(wxT("Universe"), wxT("3"), wxT("C"));
    Sleeper b(wxT("B")), d(wxT("D"));
    pqPool pool;
    pqTickWalk walk;
    using List = std::vector<pqObjectWithProperties*>;
    for (pqObjectWithProperties* o : List{&a, &b, &c, &d})
        pool.Add(o);
    EXPECT_EQ(walk.Objects(pool), (List{&a, &c}));
    d.Start();
    EXPECT_EQ(walk.Objects(pool), (List{&a, &c, &d}));
    // A wake-up of an object held already makes nothing again.
    const unsigned long generation = pqObjectWithProperties::GetTickNeedsGeneration();
    d.Start();
    EXPECT_EQ(pqObjectWithProperties::GetTickNeedsGeneration(), generation);
    b.Start();
    EXPECT_EQ(walk.Objects(pool), (List{&a, &b, &c, &d}));
    pool.Add(&a);  // moved to the end
    EXPECT_EQ(walk.Objects(pool), (List{&b, &c, &d, &a}));
    pool.Remove(&c);
    b.busy = false;
    pqObjectWithProperties::TickNeedsChanged();
    EXPECT_EQ(walk.Objects(pool), (List{&d, &a}));
    // Another pool: its own objects.
    pqPool other;
    other.Add(&b);
    b.Start();
    EXPECT_EQ(walk.Objects(other), (List{&b}));
    pool.Clear(false, false);
    EXPECT_TRUE(walk.Objects(pool).empty());
    other.Clear(false, false);
}
