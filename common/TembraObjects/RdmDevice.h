#pragma once
// An RDM device behind a node. Stand-in: what the main frame and the list
// tabs use until RDM arrives; the class-wide operations only record that they
// were asked for.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class tbNetworkItem;

class tbRdmDevice : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbRdmDevice);

public:
    tbRdmDevice();

    // Stores the automatic identify-off time; a present device would queue
    // the identify request.
    void SendIdentify(bool on, int timeMs);
    // Discovery on every native node of the pool: full or additional; with
    // flush the known devices are dropped first.
    void RunDiscovery(bool full, bool flush);

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    bool m_IdentifyOn = false;
    int m_IdentifyOffTime = 0;

    // What was asked of the class-wide operations (read by tests).
    static int ms_DiscoveryRuns;
    static bool ms_LastDiscoveryFull;
    static bool ms_LastDiscoveryFlush;
    static int ms_TodRequests;
};

// An ArtTodRequest for the item's first output port address.
void SendTodRequest(tbNetworkItem* item);
