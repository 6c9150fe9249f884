// The RDM device's answers: the entry for every answer whatever carried it,
// the command classes and response types (ACK, ACK_TIMER, NACK_REASON,
// ACK_OVERFLOW), the refusal texts, the follow-up of delayed answers, and
// the replies its listeners hear.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "common/RDM/RdmPids.h"
#include "common/App/TembraLog.h"

#include <wx/app.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace
{
enum : uint8_t
{
    kAck = 0,
    kAckTimer = 1,
    kNackReason = 2,
    kAckOverflow = 3,
};

constexpr uint16_t kDataOutOfRange = 0x0006;
}  // namespace

void tbRdmDevice::HandleResponse(const uint8_t* message, uint32_t length)
{
    m_PresenceCountdown = ms_PresenceTime;
    if (!message)
        return;
    // Every fixed offset lies in the copy; the parameter data is what the
    // message says, as far as it was received and E1.20 allows, and reads
    // as zero past that (never the checksum or the next datagram's bytes).
    uint8_t buffer[tbRDM_PACKET_SIZE] = {};
    const uint32_t received = std::min<uint32_t>(length, tbRDM_PACKET_SIZE);
    std::memcpy(buffer, message, received);
    const uint32_t dataReceived = received > tbRDM_OFFSET_DATA ? received - tbRDM_OFFSET_DATA : 0;
    const uint32_t pdl =
        std::min<uint32_t>({buffer[tbRDM_OFFSET_PDL], dataReceived, (uint32_t)tbRDM_MAX_PDL});
    buffer[tbRDM_OFFSET_PDL] = (uint8_t)pdl;
    std::memset(buffer + tbRDM_OFFSET_DATA + pdl, 0, sizeof(buffer) - tbRDM_OFFSET_DATA - pdl);
    switch (buffer[tbRDM_OFFSET_COMMAND_CLASS])
    {
    case tbRDM_GET_COMMAND_RESPONSE: ParseGetResponse(buffer); break;
    case tbRDM_SET_COMMAND_RESPONSE: ParseSetResponse(buffer); break;
    case tbRDM_GET_COMMAND: DebugPrint(wxT("Received Get Command, This should not happen..!\n")); break;
    default: break;
    }
}

wxString tbRdmDevice::NackText(uint16_t reason, bool wrongPin)
{
    static const wxChar* const kReasons[] = {
        wxT("Unknown PID\n"),
        wxT("Format Error\n"),
        wxT("Hardware Fault\n"),
        wxT("Proxy Reject\n"),
        wxT("Write Protect\n"),
        wxT("Unsupported Command Class\n"),
        wxT("Data Out Of Range\n"),
        wxT("Buffer Full\n"),
        wxT("Packet Size Unsupported\n"),
        wxT("Sub-Device Out Of Range\n"),
    };
    wxString text = wxString::Format(wxT("Received NACK Code %04X: "), (unsigned)reason);
    if (wrongPin)
        text += wxT("Wrong PIN Code\n");
    else if (reason < WXSIZEOF(kReasons))
        text += kReasons[reason];
    else
        text += wxT("\n");
    return text;
}

void tbRdmDevice::ScheduleQueuedMessagePoll(const uint8_t* data)
{
    // One poll owed per answer, as many as the queue could hold at most.
    if ((size_t)m_AckTimerCount < ms_MaxRequests)
        ++m_AckTimerCount;
    int delay = tbRdmRead16(data) * 100 + 2000;
    DebugPrint(wxString::Format(wxT("Ack Timer: %dms\n"), delay));
    if (delay > 120000)
        delay = 10000;
    // The nearest poll wins.
    if (m_AckTimerDelay == 0 || delay < m_AckTimerDelay)
        m_AckTimerDelay = delay;
}

void tbRdmDevice::ParseGetResponse(const uint8_t* message)
{
    SetRequestIdle();
    const uint16_t pid = tbRdmRead16(message + tbRDM_OFFSET_PID);
    const uint8_t* data = message + tbRDM_OFFSET_DATA;
    switch (message[tbRDM_OFFSET_PORT_ID])
    {
    case kAckTimer: ScheduleQueuedMessagePoll(data); return;
    case kNackReason:
    {
        // The reading goes on past the refused step.
        if (m_ReadStep != 0)
            ++m_ReadStep;
        const uint16_t reason = tbRdmRead16(data);
        // Never a modal box from an answer: the wrong PIN goes to the log.
        if (reason == kDataOutOfRange && pid == tbRDM_PID_LOCK_STATE && g_Log)
            g_Log->AddLog(_("Wrong PIN Code"), this, false);
        DebugPrint(NackText(reason, false));
        return;
    }
    case kAckOverflow: DebugPrint(wxT("Overflow\n")); break;
    default: break;
    }
    if (!ApplyGetAnswer(message, message[tbRDM_OFFSET_PDL]))
        return;
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxString());
    if (message[tbRDM_OFFSET_MESSAGE_COUNT] != 0)
        m_AckTimerDelay = 0;
}

void tbRdmDevice::ParseSetResponse(const uint8_t* message)
{
    SetRequestIdle();
    const uint16_t pid = tbRdmRead16(message + tbRDM_OFFSET_PID);
    const uint8_t* data = message + tbRDM_OFFSET_DATA;
    switch (message[tbRDM_OFFSET_PORT_ID])
    {
    case kAck:
        if (pid == tbRDM_PID_LOCK_STATE)
        {
            RefreshProperties();
            pqPropertyGrid::PeerSelection peer;
            SetSelected(false, true);
        }
        break;
    case kAckTimer: ScheduleQueuedMessagePoll(data); break;
    case kNackReason:
    {
        const uint16_t reason = tbRdmRead16(data);
        const bool wrongPin = reason == kDataOutOfRange && pid == tbRDM_PID_LOCK_STATE;
        const wxString text = NackText(reason, wrongPin);
        if (wrongPin)
        {
            DebugPrint(wxT("Wrong PIN Code\n"));
            if (g_Log)
                g_Log->AddLog(wxString(text).Trim(), this, false);
        }
        DebugPrint(text);
        break;
    }
    case kAckOverflow: DebugPrint(wxT("Overflow\n")); break;
    default: break;
    }
}

// ---------------------------------------------------------------- replies

void tbRdmDevice::SendReply(const uint8_t* message)
{
    NotifyListeners(tbEVT_RDM_REPLY, const_cast<uint8_t*>(message), -1, wxString());
}

void tbRdmDevice::PostReply(const uint8_t* message)
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (m_References.IsEmpty() || !app)
        return;
    // The answer travels in a copy of its own, and the device by its key:
    // one deleted before the reply is handled is never reached.
    std::shared_ptr<std::array<uint8_t, tbRDM_PACKET_SIZE>> copy;
    if (message)
    {
        copy = std::make_shared<std::array<uint8_t, tbRDM_PACKET_SIZE>>();
        std::memcpy(copy->data(), message, tbRDM_PACKET_SIZE);
    }
    const uint64_t key = m_Key;
    app->CallAfter([key, copy] {
        if (tbRdmDevice* device = FindByKey(key))
            device->SendReply(copy ? copy->data() : nullptr);
    });
}
