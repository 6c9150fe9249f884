// The pool's array of its objects follows every change of the list.
#include "PoolTestObjects.h"

#include "Library/Object/Pool.h"
#include "Library/Object/SortedPool.h"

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
