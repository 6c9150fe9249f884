// The RDM device's request queue, its hand-over to the port (or network
// item), the take-over thread's side, and the timer: presence, identify,
// blink, answer wait and ACK_TIMER follow-ups.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/ObjectFifo.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/RDM/RdmPids.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- queue

bool tbRdmDevice::QueueRequest(uint8_t commandClass, uint16_t pid, const uint8_t* data, uint32_t length)
{
    if (!IsOnline())
        return false;
    auto packet = std::make_unique<tbRdmPacket>();
    if (!packet->Fill(m_Uid, (uint16_t)m_SubDevice, commandClass, pid, data, length))
        return false;
    std::lock_guard<std::mutex> lock(m_RequestLock);
    if (m_Requests.size() >= ms_MaxRequests)
    {
        DebugPrint(wxT("RDM request queue is full\n"));
        return false;
    }
    m_Requests.push_back(std::move(packet));
    m_RequestCount.store((uint32_t)m_Requests.size(), std::memory_order_relaxed);
    return true;
}

bool tbRdmDevice::QueueGet(uint16_t pid, const uint8_t* data, uint32_t length)
{
    return QueueRequest(tbRDM_GET_COMMAND, pid, data, length);
}

bool tbRdmDevice::QueueSet(uint16_t pid, const uint8_t* data, uint32_t length)
{
    return QueueRequest(tbRDM_SET_COMMAND, pid, data, length);
}

void tbRdmDevice::QueuePause(uint32_t ms)
{
    auto packet = std::make_unique<tbRdmPacket>();
    packet->FillPause((uint16_t)std::min<uint32_t>(ms, 65535));
    std::lock_guard<std::mutex> lock(m_RequestLock);
    if (m_Requests.size() < ms_MaxRequests)
        m_Requests.push_back(std::move(packet));
    m_RequestCount.store((uint32_t)m_Requests.size(), std::memory_order_relaxed);
}

void tbRdmDevice::ClearRequests()
{
    // The records are freed outside the lock; the queue keeps its storage
    // (a swap would make a new one for every device of a flush).
    std::vector<std::unique_ptr<tbRdmPacket>> gone;
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        if (m_Requests.empty())
            return;
        gone.reserve(m_Requests.size());
        for (auto& request : m_Requests)
            gone.push_back(std::move(request));
        m_Requests.clear();
        m_RequestCount.store(0, std::memory_order_relaxed);
    }
}

size_t tbRdmDevice::GetRequestCount() const
{
    return m_RequestCount.load(std::memory_order_relaxed);
}

bool tbRdmDevice::GetRequest(size_t index, tbRdmPacket& packet) const
{
    std::lock_guard<std::mutex> lock(m_RequestLock);
    if (index >= m_Requests.size())
        return false;
    packet = *m_Requests[index];
    return true;
}

int tbRdmDevice::GetRequestState() const
{
    return m_RequestState.load(std::memory_order_relaxed);
}

void tbRdmDevice::SetRequestIdle()
{
    std::lock_guard<std::mutex> lock(m_RequestLock);
    m_RequestState.store(tbRDM_REQUEST_IDLE, std::memory_order_relaxed);
}

void tbRdmDevice::SendIdentify(bool on, int offAfterMs)
{
    m_IdentifyOffTimer = offAfterMs;
    const uint8_t data = on ? 1 : 0;
    QueueSet(tbRDM_PID_IDENTIFY_DEVICE, &data, 1);
}

void tbRdmDevice::QueueReset(uint8_t type)
{
    QueueSet(tbRDM_PID_RESET_DEVICE, &type, 1);
}

bool tbRdmDevice::QueueGetSensorValue(uint8_t sensor)
{
    if (sensor >= (unsigned)m_Sensors.GetChildrenCount() || m_ReadStep != 0 ||
        GetRequestState() != tbRDM_REQUEST_IDLE)
        return false;
    return QueueGet(tbRDM_PID_SENSOR_VALUE, &sensor, 1);
}

// ---------------------------------------------------------------- take-over thread

const uint8_t* tbRdmDevice::PopRequest()
{
    std::unique_ptr<tbRdmPacket> head;
    std::lock_guard<std::mutex> lock(m_RequestLock);
    if (m_Requests.empty() || m_Requests.front()->IsPause())
        return nullptr;
    m_RequestState.store(tbRDM_REQUEST_SENT, std::memory_order_relaxed);
    m_ResponseWait = ms_ResponseTime;
    head = std::move(m_Requests.front());
    m_Requests.pop_front();
    m_RequestCount.store((uint32_t)m_Requests.size(), std::memory_order_relaxed);
    std::memcpy(m_OutstandingRequest, head->m_Bytes, sizeof(m_OutstandingRequest));
    if (m_TestRunning && head->GetCommandClass() == tbRDM_GET_COMMAND && head->GetPid() == tbRDM_PID_IDENTIFY_DEVICE)
    {
        m_TestWait = 0;
        ++m_TestSent;
        m_TestSinceSend = 0;
        m_TestPending = false;
    }
    return m_OutstandingRequest;
}

// ---------------------------------------------------------------- selection

void tbRdmDevice::SetSelected(bool select, bool notify, int modifiers)
{
    if (g_HighlightOn)
    {
        // Identify stays on as long as the device is selected.
        m_IdentifyOffTimer = 0;
        const uint8_t data = select ? 1 : 0;
        QueueSet(tbRDM_PID_IDENTIFY_DEVICE, &data, 1);
    }
    pqObjectWithProperties::SetSelected(select, notify, modifiers);
}

// ---------------------------------------------------------------- timer

void tbRdmDevice::PrefetchTick(int stage) const
{
    // The state a tick reads lies in two lines from its first member.
    if (stage == 0)
    {
        __builtin_prefetch(&m_RequestState);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_RequestState) + 64);
    }
}

void tbRdmDevice::OnTimer(int elapsedMs)
{
    const int e = elapsedMs;
    m_TickAccumulator += e;
    if (m_PresenceCountdown > 0)
    {
        m_PresenceCountdown -= e;
        if (m_PresenceCountdown <= 0 && m_IsSubDevice)
            FollowRoot();
    }

    if (m_IdentifyBlink != -1)
    {
        m_IdentifyBlink += e;
        if (m_IdentifyBlink >= 2001)
        {
            m_IdentifyOffTimer = 500;
            m_IdentifyBlink = 0;
            const uint8_t on = 1;
            QueueSet(tbRDM_PID_IDENTIFY_DEVICE, &on, 1);
        }
    }
    if (m_IdentifyOffTimer != 0)
    {
        m_IdentifyOffTimer -= e;
        if (m_IdentifyOffTimer <= 0)
        {
            const uint8_t off = 0;
            QueueSet(tbRDM_PID_IDENTIFY_DEVICE, &off, 1);
            m_IdentifyOffTimer = 0;
        }
    }

    if (m_TickAccumulator >= ms_PresenceTick)
        PresenceTick();

    // Seen handed over while the take-over thread takes the request: the
    // wait starts at the next tick.
    if (m_RequestState.load(std::memory_order_relaxed) == tbRDM_REQUEST_SENT)
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        if (m_RequestState.load(std::memory_order_relaxed) == tbRDM_REQUEST_SENT)
        {
            if (m_ResponseWait > 0)
                m_ResponseWait -= e;
            // An answer that comes later is still taken.
            if (m_ResponseWait <= 0)
                m_RequestState.store(tbRDM_REQUEST_IDLE, std::memory_order_relaxed);
        }
    }
    const int requestState = m_RequestState.load(std::memory_order_relaxed);

    if (m_AckTimerCount != 0)
    {
        if (m_AckTimerDelay > 0)
            m_AckTimerDelay -= e;
        if (m_AckTimerDelay <= 0 && requestState == tbRDM_REQUEST_IDLE)
        {
            m_AckTimerDelay = 0;
            --m_AckTimerCount;
            DebugPrint(wxT("Get Queued Messages\n"));
            const uint8_t type = tbRDM_STATUS_ERROR;
            QueueGet(tbRDM_PID_QUEUED_MESSAGE, &type, 1);
        }
    }

    if (requestState == tbRDM_REQUEST_IDLE)
        ReadNextStep();
    if (m_TestRunning)
        ConnectionTestStep(e);
    HandOver(e);
}

void tbRdmDevice::FollowRoot()
{
    // Lists name roots only and nothing asks a sub-device again once it is
    // read: its root's signs of life are its own.
    const tbRdmDevice* root = m_RootKey != 0 ? FindByKey(m_RootKey) : nullptr;
    if (root && root->m_PresenceCountdown > m_PresenceCountdown)
        m_PresenceCountdown = root->m_PresenceCountdown;
}

void tbRdmDevice::PresenceTick()
{
    // A lost sub-device whose root was heard again is back with it.
    if (m_PresenceCountdown <= 0 && m_IsSubDevice)
        FollowRoot();
    const int old = m_State;
    if (m_PresenceCountdown > 0)
        m_State = m_HasStatus && m_StatusType != 0 ? tbRDM_STATE_ERROR : tbRDM_STATE_ONLINE;
    else if (old == tbRDM_STATE_ONLINE || old == tbRDM_STATE_ERROR)
    {
        m_State = tbRDM_STATE_LOST;
        if (g_Log)
            g_Log->AddLog(wxT("Lost RDM Device ") + m_UidText.GetValue(), this, true);
    }
    // The row takes the state; a steady one is not written again.
    if (m_State != m_StatusShown)
    {
        m_StatusRow.SetValue(m_State);
        m_StatusShown = m_State;
    }
    if (m_State != old)
        NotifyListeners(pqEVT_OBJECT_STATE_CHANGED, nullptr, -1, wxString());
    if (m_PropertiesChanged)
        UpdateProperties();
    m_TickAccumulator = 0;
}

void tbRdmDevice::HandOver(int elapsedMs)
{
    // Only this thread makes the queue longer or the state idle: an empty
    // queue or a request in flight seen here is no stale view to wait on.
    if (m_RequestCount.load(std::memory_order_relaxed) == 0 ||
        m_RequestState.load(std::memory_order_relaxed) != tbRDM_REQUEST_IDLE)
        return;
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        if (m_Requests.empty() || m_RequestState.load(std::memory_order_relaxed) != tbRDM_REQUEST_IDLE)
            return;
        tbRdmPacket& head = *m_Requests.front();
        if (head.IsPause())
        {
            // The pause runs from when it reaches the head of the queue.
            const uint16_t left = head.GetPauseMs();
            if ((int)left < elapsedMs)
            {
                m_Requests.pop_front();
                m_RequestCount.store((uint32_t)m_Requests.size(), std::memory_order_relaxed);
            }
            else
                head.SetPauseMs((uint16_t)(left - std::max(elapsedMs, 0)));
            return;
        }
        // A device with neither port nor item keeps its requests.
        if (!m_Port && !(m_ViaArtNet && m_NetworkItem))
            return;
        // Marked before the push, so that the take-over thread, which may
        // take the device as soon as it is queued, finds it handed over.
        m_RequestState.store(tbRDM_REQUEST_HANDED_OVER, std::memory_order_relaxed);
    }
    // Never into the port while holding the device's lock: the port's lock
    // comes first.
    bool pushed;
    if (m_ViaArtNet)
    {
        pushed = m_NetworkItem->m_RdmSendQueue && m_NetworkItem->m_RdmSendQueue->Push(this);
        // The item's tick sends it.
        if (pushed)
            m_NetworkItem->WakeTick();
    }
    else
        pushed = m_Port->QueueRdmDevice(this);
    if (pushed)
        return;
    // Not queued: idle again, to try at a later tick.
    std::lock_guard<std::mutex> lock(m_RequestLock);
    if (m_RequestState.load(std::memory_order_relaxed) == tbRDM_REQUEST_HANDED_OVER)
        m_RequestState.store(tbRDM_REQUEST_IDLE, std::memory_order_relaxed);
}
