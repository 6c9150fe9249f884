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
    // True for the maker's native nodes and switches.
    virtual bool IsRVTNode() const { return false; }

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqStringProperty m_ItemType;
};

// Recognises the device of an ArtPollReply and creates or updates its item.
void ProcessArtPollReply(const uint8_t* reply, uint32_t sender);
// Keep-alive to every third-generation native node of the list.
void PollAllNodes(pqObjectWithPropertiesPool& items);
