#include "common/NetworkItems/NetworkItem.h"
#include "common/MainFrame/PlacementCounters.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{
// A model derived from the network item counts as a network item.
class DerivedItem : public tbNetworkItem
{
    wxDECLARE_DYNAMIC_CLASS(DerivedItem);
};
wxIMPLEMENT_DYNAMIC_CLASS(DerivedItem, tbNetworkItem);

// A class derived from the fixture is not "exactly a fixture".
class DerivedFixture : public tbFixture
{
    wxDECLARE_DYNAMIC_CLASS(DerivedFixture);
};
wxIMPLEMENT_DYNAMIC_CLASS(DerivedFixture, tbFixture);
}  // namespace

TEST(PlacementCounters, KindsByClass)
{
    tbFixture f;
    tbUniverse u;
    tbNetworkItem n;
    DerivedItem d;
    DerivedFixture df;
    pqCanvasObjectWithProperties other;
    EXPECT_EQ(tbPlacementCounters::KindOf(&f), tbPlacementCounters::Fixture);
    EXPECT_EQ(tbPlacementCounters::KindOf(&u), tbPlacementCounters::Universe);
    EXPECT_EQ(tbPlacementCounters::KindOf(&n), tbPlacementCounters::NetworkItem);
    EXPECT_EQ(tbPlacementCounters::KindOf(&d), tbPlacementCounters::NetworkItem);
    EXPECT_EQ(tbPlacementCounters::KindOf(&df), tbPlacementCounters::Other);
    EXPECT_EQ(tbPlacementCounters::KindOf(&other), tbPlacementCounters::Other);
}

TEST(PlacementCounters, RowsOfTenPerKind)
{
    tbPlacementCounters c;
    struct Case
    {
        int nth;
        int x, y;
    } fixtures[] = {{1, -500, -250}, {10, -50, -250}, {11, -500, -200}, {21, -500, -150}};
    int placed = 0;
    for (const Case& k : fixtures)
    {
        tbPlanPoint p{0, 0};
        while (placed < k.nth)
        {
            p = c.Place(tbPlacementCounters::Fixture);
            ++placed;
        }
        EXPECT_EQ(p.x, k.x) << "fixture " << k.nth;
        EXPECT_EQ(p.y, k.y) << "fixture " << k.nth;
    }
    // Each kind counts on its own.
    tbPlanPoint u = c.Place(tbPlacementCounters::Universe);
    EXPECT_EQ(u.x, 50);
    EXPECT_EQ(u.y, 50);
    tbPlanPoint n = c.Place(tbPlacementCounters::NetworkItem);
    EXPECT_EQ(n.x, 50);
    EXPECT_EQ(n.y, -250);
    tbPlanPoint o = c.Place(tbPlacementCounters::Other);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_EQ(c.m_NetworkItemCount, 1);
    // A new show starts again at the base point.
    c.Reset();
    tbPlanPoint again = c.Place(tbPlacementCounters::Fixture);
    EXPECT_EQ(again.x, -500);
    EXPECT_EQ(again.y, -250);
}

// Objects a show brought: each kind goes on after the last of its positions
// that they fill, whichever kind fills it; positions off the rows count for
// nothing.
TEST(PlacementCounters, StartAfterThePositionsObjectsFill)
{
    const struct
    {
        std::vector<std::pair<double, double>> objects;
        int fixtures, universes, items;
    } cases[] = {
        {{}, 0, 0, 0},
        {{{-500, -250}, {-450, -250}, {-400, -250}}, 3, 0, 0},
        // A gap in the rows: after the last filled position, not after the count.
        {{{-500, -250}, {-50, -200}}, 20, 0, 0},
        // The network items' seventh row is the universes' first: both go on
        // after what stands there.
        {{{50, 50}, {100, 50}, {150, 50}}, 0, 3, 63},
        {{{50, -250}, {100, 50}}, 0, 2, 62},
        // Moved by hand, or beyond a row's ten: not on a position of the rows.
        {{{-480, -250}, {-500, -251}, {0, -250}, {-550, -250}, {-500, -300}}, 0, 0, 0},
        // Stored as floats: a hair off is still on the position.
        {{{-449.9999, -250.0001}}, 2, 0, 0},
        // Far away, or not a number at all: nothing to follow.
        {{{-500, 1e12}, {std::nan(""), -250}, {-500, INFINITY}}, 0, 0, 0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        tbPlacementCounters c;
        c.m_FixtureCount = 1;  // what came before the open is followed too
        for (const auto& o : cases[i].objects)
            c.StartAfter(o.first, o.second);
        EXPECT_EQ(c.m_FixtureCount, std::max(1, cases[i].fixtures)) << "case " << i;
        EXPECT_EQ(c.m_UniverseCount, cases[i].universes) << "case " << i;
        EXPECT_EQ(c.m_NetworkItemCount, cases[i].items) << "case " << i;
    }
}

// The kinds' rows meet: network items from (50, -250) reach the universes'
// row at y = 50. Whatever stands on a position, opened with the show or
// placed since, no kind places onto it.
TEST(PlacementCounters, NoKindPlacesWhereAnyObjectStands)
{
    using K = tbPlacementCounters;
    struct Step
    {
        K::Kind kind;
        int times;  // placed one after another; the last lands at (x, y)
        int x, y;
    };
    const struct
    {
        const char* what;
        std::vector<std::pair<double, double>> opened;
        std::vector<Step> steps;
    } cases[] = {
        {"universes opened, then an item, then a universe",
         {{50, 50}, {100, 50}},
         {{K::NetworkItem, 1, 150, 50}, {K::Universe, 1, 200, 50}}},
        {"an item opened in the universes' row, then a universe, then an item",
         {{100, 50}},
         {{K::Universe, 1, 150, 50}, {K::NetworkItem, 1, 200, 50}}},
        {"a new show: a universe, then items down to its row",
         {},
         {{K::Universe, 1, 50, 50}, {K::NetworkItem, 61, 100, 50}}},
        {"a new show: items down to the universes' row, then universes",
         {},
         {{K::NetworkItem, 62, 100, 50}, {K::Universe, 1, 150, 50}, {K::Universe, 1, 200, 50}}},
        {"a full row of items: universes go on in the next row",
         {},
         {{K::NetworkItem, 70, 500, 50}, {K::Universe, 1, 50, 100}}},
        {"fixtures' rows meet no other kind's",
         {},
         {{K::Fixture, 80, -50, 100}, {K::Universe, 1, 50, 50}, {K::NetworkItem, 1, 50, -250}}},
        {"far away or not a number: nothing is in the way",
         {{50, 1e12}, {std::nan(""), 50}, {1e300, 50}, {-1e300, -1e300}},
         {{K::Universe, 1, 50, 50}, {K::NetworkItem, 61, 100, 50}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbPlacementCounters counters;
        for (const auto& o : c.opened)
            counters.StartAfter(o.first, o.second);
        for (const Step& s : c.steps)
        {
            tbPlanPoint p{0, 0};
            for (int i = 0; i < s.times; ++i)
                p = counters.Place(s.kind);
            EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(s.x, s.y)) << "kind " << s.kind << " x" << s.times;
        }
    }
}

// Many objects of every kind, mixed, after a show whose objects stand all over
// the rows, so the items' rows run into the universes' at once: no two share
// a position, and a new show forgets what stood.
TEST(PlacementCounters, ManyObjectsOfEveryKindNeverShareAPosition)
{
    tbPlacementCounters counters;
    std::set<std::pair<int, int>> taken;
    // Every third position of each kind's first 300 rows.
    for (int n = 0; n < 3000; n += 3)
        for (const tbPlanPoint base : {tbPlanPoint{-500, -250}, tbPlanPoint{50, 50}, tbPlanPoint{50, -250}})
        {
            const int x = base.x + 50 * (n % 10), y = base.y + 50 * (n / 10);
            counters.StartAfter(x, y);
            taken.insert({x, y});
        }
    const tbPlacementCounters::Kind kinds[] = {tbPlacementCounters::Fixture, tbPlacementCounters::Universe,
                                               tbPlacementCounters::NetworkItem, tbPlacementCounters::NetworkItem};
    for (int i = 0; i < 20000; ++i)
    {
        const tbPlanPoint p = counters.Place(kinds[i % 4]);
        ASSERT_TRUE(taken.insert({p.x, p.y}).second) << "placement " << i << " at " << p.x << ", " << p.y;
    }
    counters.Reset();
    const tbPlanPoint first = counters.Place(tbPlacementCounters::Universe);
    EXPECT_EQ(std::make_pair(first.x, first.y), std::make_pair(50, 50));
}
