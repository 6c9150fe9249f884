/*
 * Runs the RVT-Net take-over thread loop. Each round reads the wake count, checks for a stop,
 * passes the pause checkpoint and calls Step. It sleeps one step period while Step finds online
 * nodes, and otherwise waits for the count to move past the value it read. Step holds the node
 * list's lock while it visits one port index on every cached online node. It advances the index
 * through 0..7 and sets the resend flag every 1000 ms of steps. OnlineNodes rebuilds its cache
 * only when the list revision or the global online-change counter moves.
 */
#include "common/Socket/TakeOverThread.h"

#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/Socket/BaseSocket.h"
#include "common/Socket/RvtnetPacket.h"
#include "common/App/TembraApp.h"

namespace
{
constexpr uint8_t kOpTakeOver = 0x50;
constexpr uint8_t kOpPortStatus = 0x80;
constexpr uint32_t kPortIndexes = 8;
constexpr uint32_t kResendMs = 1000;
}  // namespace

tbRVTNetTakeOverThread::tbRVTNetTakeOverThread(wxFrame* owner, tbBaseSocket* socket, tbSingleTypeList* nodes)
    : wxThread(wxTHREAD_JOINABLE), m_Socket(socket), m_NodeList(nodes)
{
    (void)owner;
    // The pause flag and the node list both notify the same signal, so pausing, resuming or a list
    // change wakes a resting loop.
    m_Paused.SetWake(&tbTakeOverWake());
    if (m_NodeList)
        m_NodeList->SetChangeSignal(&tbTakeOverWake());
}

tbRVTNetTakeOverThread::~tbRVTNetTakeOverThread()
{
    DebugPrint(wxT("RVTNetTakeOver Thread Distructed\n"));
}

tbWakeSignal& tbTakeOverWake()
{
    // A function-local static, made once on its first call, which is thread-safe since C++11.
    static tbWakeSignal signal;
    return signal;
}

wxThread::ExitCode tbRVTNetTakeOverThread::Entry()
{
    tbWakeSignal& wake = tbTakeOverWake();
    for (;;)
    {
        // Read before the flags and the list are looked at: whatever
        // changes them afterwards notifies past this count.
        const uint64_t seen = wake.Count();
        if (TestDestroy() || m_StopAsked.load())
            break;
        m_Paused.Checkpoint();
        // While paused, the loop rests on the signal instead of stepping.
        if (!m_Paused && Step())
        {
            Sleep(tbTAKEOVER_STEP_MS);
            continue;
        }
        m_Resting.store(true);
        wake.WaitPast(seen);
        m_Resting.store(false);
    }
    return nullptr;
}

void tbRVTNetTakeOverThread::WakeToStop()
{
    // The flag is set before the notify: the loop reads the count before the flag, so it either
    // sees the flag or finds the count already past what it read.
    m_StopAsked.store(true);
    tbTakeOverWake().Notify();
}

void tbRVTNetTakeOverThread::OnExit()
{
    tbTembrav4App::UnregisterThread(this);
}

bool tbRVTNetTakeOverThread::Step()
{
    if (!m_NodeList)
        return false;
    wxMutex& lock = m_NodeList->GetLock();
    // If the lock cannot be taken, Step reports no work and the loop rests.
    if (lock.Lock() != wxMUTEX_NO_ERROR)
        return false;
    // Each step adds 5 ms, so the resend flag comes every 200 steps. With both counters starting
    // at 0, 200 is a multiple of 8, so the flag is set at index 0 and lasts one whole pass.
    if (m_Milliseconds >= kResendMs)
    {
        m_Milliseconds = 0;
        m_Flags = tbTAKEOVER_RESEND;
    }
    const uint32_t index = m_PortIndex;
    // A node of the list gone offline since does not count: its return
    // to online wakes a resting thread.
    bool visited = false;
    for (tbRVTNode* rvt : OnlineNodes())
    {
        if (rvt->m_State != tbNETWORK_ITEM_ONLINE)
            continue;
        visited = true;
        tbRVTNode::PortList& ports = rvt->GetPortList();
        if (index >= ports.size())
            continue;
        tbBasePortProperty* port = ports[index];
        if (!port || !port->CanTakeOver())
            continue;
        const uint32_t ipv4 = rvt->m_IPv4;
        bool sendFrame = false;
        // On a resend pass, a port with taken-over channels is sent whether or not it changed.
        // Otherwise the frame goes out only when ServiceRdm returns false and the port's values
        // changed.
        if ((m_Flags & tbTAKEOVER_RESEND) && port->HasTakeOverChannels())
            sendFrame = true;  // the merged state as the last change check left it
        else if (!port->ServiceRdm())
            sendFrame = port->IsTakeOverChanged();
        // The port fills its part of the frame only after the node has filled its own part and
        // succeeded.
        if (sendFrame && rvt->FillTakeOverFrame(index, m_Frame))
        {
            port->FillTakeOverFrame(m_Frame);
            SendFrame(m_Frame, ipv4, tbTAKEOVER_HOLD);
        }
        if (port->m_PortViewOpen.load(std::memory_order_relaxed))
            SendPortStatusRequest(index, ipv4);
    }
    // After index 7 the index wraps to 0 and all flags clear, so each resend reaches every port
    // once.
    if (++m_PortIndex >= kPortIndexes)
    {
        m_PortIndex = 0;
        m_Flags = 0;
    }
    m_Milliseconds += tbTAKEOVER_STEP_MS;
    lock.Unlock();
    // The result reports whether an online node was seen at all, whether or not anything was sent,
    // so a show with online nodes keeps stepping.
    return visited;
}

const std::vector<tbRVTNode*>& tbRVTNetTakeOverThread::OnlineNodes()
{
    // Read before the states, so a change to online made meanwhile makes
    // the list again at the next step.
    const uint32_t changes = tbDetectionState::ms_OnlineChanges.load(std::memory_order_acquire);
    const unsigned long revision = m_NodeList->GetRevision();
    // The cache is reused only if it was made before and neither counter has moved. A node going
    // offline changes neither, which is why Step checks each node's state again.
    if (m_OnlineMade && revision == m_OnlineListRevision && changes == m_OnlineChanges)
        return m_OnlineNodes;
    m_OnlineNodes.clear();
    for (auto node = m_NodeList->GetList().GetFirst(); node; node = node->GetNext())
    {
        tbNetworkItem* item = static_cast<tbNetworkItem*>(node->GetData());
        if (item && item->IsRVTNode() && item->m_State == tbNETWORK_ITEM_ONLINE)
            m_OnlineNodes.push_back(static_cast<tbRVTNode*>(item));
    }
    m_OnlineListRevision = revision;
    m_OnlineChanges = changes;
    m_OnlineMade = true;
    return m_OnlineNodes;
}

void tbRVTNetTakeOverThread::SendFrame(uint8_t* frame, uint32_t ipv4, uint16_t hold)
{
    // Byte 9 is zeroed and the hold time is written big-endian into bytes 10 and 11; for example,
    // 5000 becomes 0x13 then 0x88. Nothing is sent without a socket.
    tbRvtnet::WriteHeader(frame, kOpTakeOver);
    frame[9] = 0;
    frame[10] = (uint8_t)(hold >> 8);
    frame[11] = (uint8_t)hold;
    if (m_Socket)
        m_Socket->SendToIPv4(frame, tbTAKEOVER_FRAME_SIZE, ipv4);
}

void tbRVTNetTakeOverThread::SendPortStatusRequest(uint32_t portIndex, uint32_t ipv4)
{
    tbRvtnet::WriteHeader(m_StatusRequest, kOpPortStatus);
    // Byte 8 carries the port index (0..7) and byte 9 is zero.
    m_StatusRequest[8] = (uint8_t)portIndex;
    m_StatusRequest[9] = 0;
    if (m_Socket)
        m_Socket->SendToIPv4(m_StatusRequest, tbPORT_STATUS_REQUEST_SIZE, ipv4);
}
