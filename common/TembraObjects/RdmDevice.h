#pragma once
// An RDM device behind a node. Stand-in: what the main frame and the list
// tabs use until RDM arrives; the class-wide operations only record that they
// were asked for.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <cstdint>

class tbFixture;
class tbNetworkItem;

// Sent (or posted) by a device to its listeners after it handled a reply
// that a control-panel page shows: the device as event object, the received
// RDM message (PID big-endian at bytes 20-21) as client data, or none.
wxDECLARE_EVENT(tbEVT_RDM_REPLY, wxCommandEvent);

class tbRdmDevice : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbRdmDevice);

public:
    tbRdmDevice();
    ~tbRdmDevice() override;

    // Stores the automatic identify-off time; a present device would queue
    // the identify request.
    void SendIdentify(bool on, int timeMs);
    // Discovery on every native node of the pool: full or additional; with
    // flush the known devices are dropped first.
    void RunDiscovery(bool full, bool flush);

    // The match link with a fixture: both sides linked, the fixture's "RDM
    // UID" text and number taken from this device. Asks nothing yet.
    void MatchFixture(tbFixture* fixture, bool notify);
    // Drops both sides of the link; the fixture forgets the UID too unless
    // matches are kept (SaveRDMMatch) and force is false.
    void UnlinkFixture(bool force);

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    wxString m_UidText;        // "%02X%02X-%02X%02X%02X%02X"
    std::uint64_t m_UidNumber = 0;
    int m_State = 1;           // 0 Offline, 1 Online, 2 Lost, 3 Error
    int m_ReadStep = 1;        // 0: the reading has finished
    tbFixture* m_MatchedFixture = nullptr;  // not owned; its link points back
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
