#pragma once
// Default plan positions of new objects: per kind, rows of ten, 50 units apart,
// counted since the show was opened, after the positions its objects fill.
// The kinds' rows meet (the network items' seventh row is the universes'
// first), so a position any object stands on is skipped by every kind.
#include <wx/object.h>

#include <cstdint>
#include <unordered_set>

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
    // The next free position of that kind; the kind's counter advances past
    // it. Other kinds get (0, 0) and count nothing.
    tbPlanPoint Place(Kind kind);
    void Reset();
    // An object of the show stands at (x, y): no kind places onto it, and a
    // kind whose next position is that one, or one before it in its rows,
    // goes on after it.
    void StartAfter(double x, double y);

    int m_FixtureCount = 0;
    int m_UniverseCount = 0;
    int m_NetworkItemCount = 0;

private:
    // Points of the 50-unit lattice that every kind's rows lie on, as
    // (column, row) packed into one key.
    std::unordered_set<uint64_t> m_Occupied;
};
