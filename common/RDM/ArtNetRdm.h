#pragma once
// RDM through any Art-Net node: the ArtTodData that lists a node's devices
// and the ArtRdm answers arrive on the Art-Net receive thread, which only
// hands a copy of each datagram to the GUI thread; there the listed devices
// are made or refreshed and the answers reach the device that was asked.
#include <wx/event.h>

#include <cstdint>
#include <vector>

class tbArtNetSocket;
class tbNetworkItem;

class tbArtNetRdmEvent : public wxEvent
{
public:
    tbArtNetRdmEvent(wxEventType type, const uint8_t* data, uint32_t length, uint16_t opCode, uint32_t sender)
        : wxEvent(0, type), m_Data(data, data + length), m_OpCode(opCode), m_Sender(sender)
    {
    }
    wxEvent* Clone() const override { return new tbArtNetRdmEvent(*this); }

    // Only the datagram, as long as it was.
    std::vector<uint8_t> m_Data;
    uint16_t m_OpCode;
    uint32_t m_Sender;  // IPv4, first octet in the high byte
};

wxDECLARE_EVENT(tbEVT_ARTNET_RDM, tbArtNetRdmEvent);

// Receive thread: queue the datagram for the GUI thread, through a bounded
// hand-over.
class tbArtNetHandOver;
tbArtNetHandOver& ArtNetRdmHandOver();
void HandleArtTodData(const uint8_t* packet, uint32_t length, uint32_t sender);
void HandleArtRdm(const uint8_t* packet, uint32_t length, uint32_t sender);

// GUI thread: what the handler of tbEVT_ARTNET_RDM runs (nothing while a
// show loads).
void ProcessArtNetRdm(uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender);
void ProcessArtTodData(const uint8_t* data, uint32_t length, uint32_t sender);
void ProcessArtRdm(const uint8_t* data, uint32_t length, uint32_t sender);

// The first index of the UID in the item's ID arrays, -1 when none.
int FindRdmDeviceIndex(tbNetworkItem* item, const uint8_t uid[6]);

// An ArtTodRequest to the item for its first output port address.
void SendTodRequest(tbNetworkItem* item);

// The socket RDM requests leave by: the one set (tests), otherwise the main
// frame's Art-Net socket.
void SetArtNetRdmSocket(tbArtNetSocket* socket);
tbArtNetSocket* GetArtNetRdmSocket();
