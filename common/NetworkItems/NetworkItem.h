#pragma once
// A device on the network.
#include "common/StandIns/pqCanvasObjectWithProperties.h"

#include <cstdint>
#include <vector>

class tbNetworkItem : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbNetworkItem);

public:
    tbNetworkItem();
};

// Recognises the device of an ArtPollReply and creates or updates its item.
void ProcessArtPollReply(const uint8_t* reply, uint32_t sender);
// Keep-alive to every third-generation native node of the list.
void PollAllNodes(const std::vector<pqObjectWithProperties*>& items);
