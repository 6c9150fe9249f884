#pragma once
// A device on the network.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/StandIns/pqCanvasObjectWithProperties.h"

#include <cstdint>
#include <vector>

class tbNetworkItem : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbNetworkItem);

public:
    tbNetworkItem();
    // The item speaks RVT-Net (a native node or switch).
    virtual bool IsRVTNode() const { return false; }

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqStringProperty m_ItemType;
    uint32_t m_IPv4 = 0;         // first octet in the high byte; 0 none
    uint64_t m_MacAddress = 0;   // 0 none
};

// The first network item with that address; a MAC other than 0 must match too
// (FindNetworkItemByAddress also takes an item whose MAC is still 0). Safe on
// any thread: they walk g_NetworkItemList under its lock.
tbNetworkItem* FindNetworkItemByIpAndMac(uint32_t ipv4, uint64_t mac);
tbNetworkItem* FindNetworkItemByAddress(uint32_t ipv4, uint64_t mac);

// Recognises the device of an ArtPollReply and creates or updates its item.
void ProcessArtPollReply(const uint8_t* reply, uint32_t sender);
// Keep-alive to every third-generation native node of the list.
void PollAllNodes(pqObjectWithPropertiesPool& items);
