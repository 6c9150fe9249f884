#pragma once
// Default plan positions of new objects: per kind, rows of ten, 50 units apart,
// counted since the show was opened, after the positions its objects fill.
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
    // An object of the show stands at (x, y): a kind whose next position is
    // that one, or one before it in its rows, goes on after it, so objects
    // added after an open do not land on those the show brought.
    void StartAfter(double x, double y);

    int m_FixtureCount = 0;
    int m_UniverseCount = 0;
    int m_NetworkItemCount = 0;
};
