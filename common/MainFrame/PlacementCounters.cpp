#include "common/MainFrame/PlacementCounters.h"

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

tbPlanPoint tbPlacementCounters::Place(Kind kind)
{
    int* counter = nullptr;
    tbPlanPoint base{0, 0};
    switch (kind)
    {
        case Fixture:
            counter = &m_FixtureCount;
            base = {-500, -250};
            break;
        case Universe:
            counter = &m_UniverseCount;
            base = {50, 50};
            break;
        case NetworkItem:
            counter = &m_NetworkItemCount;
            base = {50, -250};
            break;
        case Other:
            return {0, 0};
    }
    const int n = (*counter)++;
    return {base.x + 50 * (n % 10), base.y + 50 * (n / 10)};
}
