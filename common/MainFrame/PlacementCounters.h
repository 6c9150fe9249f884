#pragma once
// Default plan positions of new objects: per kind, rows of ten, 50 units apart,
// counted since the show was opened.
#include <wx/object.h>

struct tbPlanPoint
{
    int x;
    int y;
};

class tbPlacementCounters
{
public:
    enum Kind
    {
        Fixture,      // exactly tbFixture
        Universe,     // exactly tbUniverse
        NetworkItem,  // tbNetworkItem or derived
        Other
    };

    static Kind KindOf(const wxObject* object);
    // The next position of that kind; the kind's counter advances. Other kinds
    // get (0, 0) and count nothing.
    tbPlanPoint Place(Kind kind);
    void Reset() { m_FixtureCount = m_UniverseCount = m_NetworkItemCount = 0; }

    int m_FixtureCount = 0;
    int m_UniverseCount = 0;
    int m_NetworkItemCount = 0;
};
