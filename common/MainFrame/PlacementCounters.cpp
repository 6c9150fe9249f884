#include "common/MainFrame/PlacementCounters.h"

#include <algorithm>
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
}  // namespace

tbPlanPoint tbPlacementCounters::Place(Kind kind)
{
    int* counter = nullptr;
    tbPlanPoint base{0, 0};
    if (!KindSlot(*this, kind, counter, base))
        return {0, 0};
    const int n = (*counter)++;
    return {base.x + 50 * (n % 10), base.y + 50 * (n / 10)};
}

void tbPlacementCounters::StartAfter(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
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
