#include "common/NetworkItems/NetworkItem.h"
#include "common/MainFrame/PlacementCounters.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <gtest/gtest.h>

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
