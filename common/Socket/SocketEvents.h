/*
 * Event classes that carry their data by value from a receive thread to the main frame: a
 * fixed-size copy of an ArtPoll reply with its sender, or a universe number with its kind.
 */
#pragma once
// Events that the receive threads queue to the main frame.
#include <wx/event.h>

#include <cstdint>
#include <cstring>

class tbArtPollReplyEvent : public wxEvent
{
public:
    tbArtPollReplyEvent(wxEventType type = wxEVT_NULL, const uint8_t* data = nullptr, size_t length = 0, uint32_t sender = 0)
        : wxEvent(0, type), m_Sender(sender)
    {
        // Zero fill first, so a short reply leaves the rest of the buffer at 0; a longer one is
        // cut at 207 bytes.
        std::memset(m_Data, 0, sizeof(m_Data));
        if (data)
            std::memcpy(m_Data, data, length < sizeof(m_Data) ? length : sizeof(m_Data));
    }
    // The implicit copy copies the whole array, so a queued clone owns its bytes and does not
    // depend on the receive buffer.
    wxEvent* Clone() const override { return new tbArtPollReplyEvent(*this); }

    uint8_t m_Data[207];
    uint32_t m_Sender;
};

class tbRequestUniverseEvent : public wxEvent
{
public:
    tbRequestUniverseEvent(wxEventType type = wxEVT_NULL, uint32_t universe = 0, uint32_t kind = 0)
        : wxEvent(0, type), m_Universe(universe), m_Kind(kind)
    {
    }
    wxEvent* Clone() const override { return new tbRequestUniverseEvent(*this); }

    uint32_t m_Universe;
    uint32_t m_Kind;  // universe type: 0 sACN, 1 Art-Net, 2 Orbalis
};

wxDECLARE_EVENT(tbEVT_ARTPOLL_REPLY, tbArtPollReplyEvent);
wxDECLARE_EVENT(tbEVT_REQUEST_UNIVERSE, tbRequestUniverseEvent);
