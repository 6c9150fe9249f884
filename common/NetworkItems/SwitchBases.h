#pragma once
// The managed switch bases: what the RVT-Net socket needs of them (kind
// tests, the announcement parsers) and the defaults their constructors set.
#include "common/NetworkItems/NodeGenerations.h"

// Second generation ("GannetMk02", "CondorMk1" announcements).
class tbRVTSwitchV2 : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTSwitchV2);

public:
    tbRVTSwitchV2();
    // Takes an announcement's link states into the switch (not parsed yet).
    static void ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
};

// Third generation ("SkuaSerie" announcements).
class tbRVTSwitchV3 : public tbRVTNodeV3
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTSwitchV3);

public:
    tbRVTSwitchV3();
    static void ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
};
