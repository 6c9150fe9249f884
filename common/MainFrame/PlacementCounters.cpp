#include "common/MainFrame/PlacementCounters.h"

#include <algorithm>
#include <climits>
#include <cmath>

tbPlacementCounters::Kind tbPlacementCounters::KindOf(const wxObject* object)
{
    if (!object || !object->GetClassInfo())
        return Other;
    const wxString name = object->GetClassInfo()->GetClassName();
    if (name == wxT("tbFixture"))
        return Fixture;
    if (name == wxT("tbUniverse"))
        return Universe;
    const wxClassInfo* item = wxClassInfo::FindClass(wxT("tbNetworkItem"));
    if (item && object->IsKindOf(item))
        return NetworkItem;
    return Other;
}

namespace
{
// The counter and base point of a kind; false for other kinds.
bool KindSlot(tbPlacementCounters& c, tbPlacementCounters::Kind kind, int*& counter, tbPlanPoint& base)
{
    switch (kind)
    {
        case tbPlacementCounters::Fixture:
            counter = &c.m_FixtureCount;
            base = {-500, -250};
            return true;
        case tbPlacementCounters::Universe:
            counter = &c.m_UniverseCount;
            base = {50, 50};
            return true;
        case tbPlacementCounters::NetworkItem:
            counter = &c.m_NetworkItemCount;
            base = {50, -250};
            return true;
        case tbPlacementCounters::Other:
            break;
    }
    return false;
}

// Rows further down than this are not followed: a position from a file may
// lie anywhere, and the count must stay far inside an int.
const int kMaxRow = 1000000;

// Every kind's base point lies on this lattice, so all their rows do too.
const int kStep = 50;

uint64_t LatticeKey(long long column, long long row)
{
    return ((uint64_t)(uint32_t)(int32_t)column << 32) | (uint32_t)(int32_t)row;
}
}  // namespace

void tbPlacementCounters::Reset()
{
    m_FixtureCount = m_UniverseCount = m_NetworkItemCount = 0;
    m_Occupied.clear();
}

tbPlanPoint tbPlacementCounters::Place(Kind kind)
{
    int* counter = nullptr;
    tbPlanPoint base{0, 0};
    if (!KindSlot(*this, kind, counter, base))
        return {0, 0};
    // Each position skipped is one that an object fills, so a batch costs
    // what it places plus what stands in its way, once.
    for (;;)
    {
        const int n = (*counter)++;
        const tbPlanPoint p{base.x + kStep * (n % 10), base.y + kStep * (n / 10)};
        if (m_Occupied.insert(LatticeKey(p.x / kStep, p.y / kStep)).second)
            return p;
    }
}

void tbPlacementCounters::StartAfter(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Only an object on a lattice point covers it (positions are stored as
    // floats); one far beyond any row is never in the way.
    const double latticeX = std::round(x / kStep);
    const double latticeY = std::round(y / kStep);
    if (std::fabs(latticeX) <= INT_MAX && std::fabs(latticeY) <= INT_MAX && std::fabs(x - kStep * latticeX) <= 0.5 &&
        std::fabs(y - kStep * latticeY) <= 0.5)
        m_Occupied.insert(LatticeKey((long long)latticeX, (long long)latticeY));
    for (Kind kind : {Fixture, Universe, NetworkItem})
    {
        int* counter = nullptr;
        tbPlanPoint base{0, 0};
        KindSlot(*this, kind, counter, base);
        const double column = std::round((x - base.x) / 50.0);
        const double row = std::round((y - base.y) / 50.0);
        if (column < 0 || column > 9 || row < 0 || row > kMaxRow)
            continue;
        // Only an object on the position itself covers it (positions are
        // stored as floats).
        if (std::fabs(x - (base.x + 50 * column)) > 0.5 || std::fabs(y - (base.y + 50 * row)) > 0.5)
            continue;
        *counter = std::max(*counter, (int)row * 10 + (int)column + 1);
    }
}
