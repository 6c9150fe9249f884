// The per-port RDM transport: the devices a node reports behind the port,
// the queue of devices with a request waiting, one request out at a time
// through the node with its retries and hold-offs, and the routing of the
// node's responses to the device they come from.
#include "common/CustomProperties/BasePortProperty.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/ObjectFifo.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/RDM/RdmPacket.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t kOpRdmRequest = 0xB2;
constexpr uint32_t kRequestPacketSize = 266;
// Device-list reply: port byte, entry count, then 8-byte entries.
constexpr uint32_t kListEntries = 10;
constexpr uint32_t kListEntrySize = 8;
// Response: port byte at 8, the message from 10.
constexpr uint32_t kResponseMessage = 10;

uint64_t UidNumber(const uint8_t* uid)
{
    uint64_t n = 0;
    for (int i = 0; i < 6; ++i)
        n = n << 8 | uid[i];
    return n;
}
}  // namespace

// ------------------------------------------------------------ take-over thread

bool tbBasePortProperty::ServiceRdm()
{
    // TryLock rather than Lock, so the take-over thread never waits on the GUI thread; when the
    // lock is busy this turn sends nothing and returns false.
    if (m_Lock.TryLock() != wxMUTEX_NO_ERROR)
    {
        DebugPrint(wxT("Mutex Locked!\n"));
        return false;
    }
    // State 1 means a request is out and waiting for its answer. ReceiveRdmPacket, DropRdmDevice
    // and ResetRdm set it back to 0.
    if (m_RdmRequestState == 1)
    {
        // The wait is reset to 0 on every send and grown by OnRdmTimer, so nothing goes out again
        // until ms_RdmRetryWaitMs has passed.
        if (m_RdmWaitTime.load(std::memory_order_relaxed) < ms_RdmRetryWaitMs)
        {
            m_Lock.Unlock();
            return false;
        }
        // The stored request is resent at most twice, so there are three sends in all, before the
        // device is given up. Retries use the stored copy and leave the device's own requests
        // untouched.
        if (m_RdmRetryCount < 2 && m_RdmOutstandingDevice)
        {
            ++m_RdmRetryCount;
            const uint8_t* r = m_RdmOutstandingRequest;
            DebugPrint(wxString::Format(wxT("Retry [Dest UID: %04X-%06X, PID: %04X]\n"), (unsigned)tbRdmRead16(r + 2),
                                        (unsigned)tbRdmRead32(r + 4), (unsigned)tbRdmRead16(r + tbRDM_OFFSET_PID)));
            // SendRdmPacket resets the wait, so each retry waits a full interval again.
            SendRdmPacket(m_RdmOutstandingRequest, m_RdmOutstandingPortByte);
            m_Lock.Unlock();
            return true;
        }
        // Given up: the next device may send in this same turn.
        m_RdmRequestState = 0;
        m_RdmOutstandingDevice = nullptr;
    }
    else if (m_RdmRequestState != 0)
    {
        // Any state other than 0 or 1 keeps the port silent.
        m_Lock.Unlock();
        return false;
    }
    // The hold-off is set by UpdateRdmDevices on every device list and counted down by OnRdmTimer.
    // While it is positive, or when there is no queue, no new request starts.
    if (m_RdmHoldOff.load(std::memory_order_relaxed) > 0 || !m_RdmQueue)
    {
        m_Lock.Unlock();
        return false;
    }
    // A device leaves the queue under this lock before it is deleted, so one
    // taken from it here is alive while the lock is held.
    auto* device = static_cast<tbRdmDevice*>(m_RdmQueue->Pop());
    // A device popped with no request waiting is not put back in the queue.
    const uint8_t* request = device ? device->PopRequest() : nullptr;
    if (!request)
    {
        m_Lock.Unlock();
        return false;
    }
    m_RdmRequestState = 1;
    // Together with the post-increment in SendRdmPacket, the counter moves by 2 for each new
    // request and by 1 for each retry. For example, from 5 the first send carries 6 and leaves 7,
    // and a retry then carries 7.
    ++m_RdmPacketCounter;
    m_RdmRetryCount = 0;
    m_RdmOutstandingDevice = device;
    m_RdmOutstandingPortByte = (uint8_t)device->m_PortByte;
    // Copied whole, so retries and the answer match in ReceiveRdmPacket work from this copy and
    // not from the device's buffer.
    std::memcpy(m_RdmOutstandingRequest, request, sizeof(m_RdmOutstandingRequest));
    SendRdmPacket(m_RdmOutstandingRequest, m_RdmOutstandingPortByte);
    m_Lock.Unlock();
    return true;
}

// Nothing is sent while the RDM mode preference is 0. The packet is 10 header bytes followed by
// the RDM message: byte 7 is the opcode, byte 8 the port, byte 9 the counter.
void tbBasePortProperty::SendRdmPacket(const uint8_t* request, uint8_t portByte)
{
    if (!request || tbPreferences::ms_RdmMode.load() == 0)
        return;
    // This is only a trace; the packet is still sent.
    if (!m_RdmOutstandingDevice)
        DebugPrint(wxT("Last Packet Sender is NULL?\n"));
    g_RdmPacketSent = true;
    m_RdmWaitTime.store(0, std::memory_order_relaxed);
    // Zero-initialised, so bytes 0 to 5 and everything after the message stay 0.
    uint8_t packet[kRequestPacketSize] = {};
    packet[6] = 0x00;
    packet[7] = kOpRdmRequest;
    packet[8] = portByte;
    packet[9] = m_RdmPacketCounter++;
    // The message as long as it says it is; 24 + 231 at most fits.
    const uint32_t length = std::min<uint32_t>(request[tbRDM_OFFSET_LENGTH], kRequestPacketSize - 10);
    std::memcpy(packet + 10, request, length);
    // The node stored by UpdateRdmDevices is used first, then the owner if it is a node. With
    // neither, no packet leaves, but the wait has already been reset and the trace is still
    // printed.
    tbRVTNode* node = m_RdmNode ? m_RdmNode : dynamic_cast<tbRVTNode*>(GetOwner());
    if (node)
        node->SendRdmRequest(packet);
    // The PDL is capped so the data dump reads no further than tbRDM_MAX_PDL bytes.
    const uint8_t pdl = std::min<uint8_t>(request[tbRDM_OFFSET_PDL], tbRDM_MAX_PDL);
    wxString trace = wxString::Format(wxT("--> RDM Packet Send, Node Id: %d, Port: %X, PID: %04X, to "),
                                      (int)m_RdmNodeId.load(std::memory_order_relaxed), (unsigned)portByte,
                                      (unsigned)tbRdmRead16(request + tbRDM_OFFSET_PID));
    trace += tbRdmDevice::FormatUid(request + tbRDM_OFFSET_DEST_UID) + wxT(", ");
    trace += wxString::Format(wxT("Subdevice %d, "), (int)tbRdmRead16(request + tbRDM_OFFSET_SUB_DEVICE));
    for (uint32_t i = 0; i < pdl; ++i)
        trace += wxString::Format(wxT("%02X"), (unsigned)request[tbRDM_OFFSET_DATA + i]);
    trace += pdl == 0 ? wxT("- No Data -\n") : wxT("\n");
    DebugPrint(trace);
}

// ------------------------------------------------------------ GUI thread

void tbBasePortProperty::OnRdmTimer(int elapsedMs)
{
    // Both counters advance only while RDM is globally enabled and this port is active.
    if (!g_RdmEnabled || !m_RdmActive)
        return;
    // The take-over thread may set the wait to 0 meanwhile: an add keeps that.
    if (m_RdmWaitTime.load(std::memory_order_relaxed) < ms_RdmRetryWaitMs)
        m_RdmWaitTime.fetch_add(elapsedMs, std::memory_order_relaxed);
    // The hold-off can go below zero, for example 30 less 50 elapsed gives -20. ServiceRdm only
    // checks for a value above 0.
    const int32_t holdOff = m_RdmHoldOff.load(std::memory_order_relaxed);
    if (holdOff > 0)
        m_RdmHoldOff.store(holdOff - elapsedMs, std::memory_order_relaxed);
}

// Waits at most 50 ms for the lock. Returns false for a null device, a timeout, a missing queue or
// a Push that refuses.
bool tbBasePortProperty::QueueRdmDevice(tbRdmDevice* device)
{
    if (!device || m_Lock.LockTimeout(50) != wxMUTEX_NO_ERROR)
        return false;
    const bool pushed = m_RdmQueue && m_RdmQueue->Push(device);
    m_Lock.Unlock();
    return pushed;
}

// The high nibble is a unit letter and the low nibble a port. For example 0x23 gives "B-4" (64+2
// is 'B', 3+1 is 4), while 0x05, unit 0, gives "6".
wxString tbBasePortProperty::FormatRdmPortText(uint8_t portByte)
{
    const unsigned unit = portByte >> 4;
    if (unit != 0)
        return wxString::Format(wxT("%c-%d"), (char)(64 + unit), (int)(portByte & 0x0F) + 1);
    return wxString::Format(wxT("%d"), (int)portByte + 1);
}

namespace
{
// A slot keeps the UID in its low 48 bits and index+1 in its top 16, so 0 marks an empty slot.
constexpr uint64_t kUidBits = 0xFFFFFFFFFFFFull;

// The mask must be the table size minus 1. Sizes start at 64 and only double, so they stay powers
// of two.
size_t UidSlot(uint64_t uid, size_t mask)
{
    return (size_t)((uid * 0x9E3779B97F4A7C15ull) >> 29) & mask;
}
}  // namespace

// Linear probing from the hashed slot. It returns the index into m_RdmDevices, or -1 when an empty
// slot comes first or the table was never built.
int32_t tbBasePortProperty::FindRdmUid(const uint8_t uid[6]) const
{
    if (m_RdmUidSlots.empty())
        return -1;
    const uint64_t key = UidNumber(uid);
    const size_t mask = m_RdmUidSlots.size() - 1;
    for (size_t i = UidSlot(key, mask);; i = (i + 1) & mask)
    {
        const uint64_t slot = m_RdmUidSlots[i];
        if (slot == 0)
            return -1;
        if ((slot & kUidBits) == key)
            return (int32_t)(slot >> 48) - 1;
    }
}

// Called before the device is pushed, with index equal to the current size. For example, 32
// devices in 64 slots gives 2*33 = 66 > 64, so the table is cleared to 128 slots, the existing
// UIDs are reinserted, and then the new one is added.
void tbBasePortProperty::InsertRdmUid(uint64_t uid, uint32_t index)
{
    // At most half full, so a search always meets an empty slot.
    if (2 * (m_RdmDevices.size() + 1) > m_RdmUidSlots.size())
    {
        m_RdmUidSlots.assign(std::max<size_t>(64, 2 * m_RdmUidSlots.size()), 0);
        RebuildRdmUidIndex();
    }
    const size_t mask = m_RdmUidSlots.size() - 1;
    size_t i = UidSlot(uid, mask);
    while (m_RdmUidSlots[i] != 0)
        i = (i + 1) & mask;
    m_RdmUidSlots[i] = (uid & kUidBits) | (uint64_t)(index + 1) << 48;
}

// Rebuilt after erasures, because the indexes stored in the slots shift. Only as many entries as
// the shortest of the three parallel vectors are indexed.
void tbBasePortProperty::RebuildRdmUidIndex()
{
    std::fill(m_RdmUidSlots.begin(), m_RdmUidSlots.end(), 0);
    if (m_RdmUidSlots.empty())
        return;
    const size_t mask = m_RdmUidSlots.size() - 1;
    const size_t n = std::min({m_RdmDevices.size(), m_RdmManufacturerIds.size(), m_RdmDeviceIds.size()});
    for (size_t i = 0; i < n; ++i)
    {
        const uint64_t uid = (uint64_t)m_RdmManufacturerIds[i] << 32 | m_RdmDeviceIds[i];
        size_t at = UidSlot(uid, mask);
        while (m_RdmUidSlots[at] != 0)
            at = (at + 1) & mask;
        m_RdmUidSlots[at] = uid | (uint64_t)(i + 1) << 48;
    }
}

// Keeps the devices, manufacturer IDs and device IDs aligned. The UID table is not touched here,
// so callers rebuild it.
void tbBasePortProperty::EraseRdmRoot(size_t index)
{
    m_RdmDevices.erase(m_RdmDevices.begin() + (long)index);
    if (index < m_RdmManufacturerIds.size())
        m_RdmManufacturerIds.erase(m_RdmManufacturerIds.begin() + (long)index);
    if (index < m_RdmDeviceIds.size())
        m_RdmDeviceIds.erase(m_RdmDeviceIds.begin() + (long)index);
}

void tbBasePortProperty::UpdateRdmDevices(const uint8_t* packet, uint32_t length, tbRVTNode* node)
{
    // Set before any check, so even a short or empty list holds off new requests.
    m_RdmHoldOff.store(ms_RdmListHoldOffMs, std::memory_order_relaxed);
    if (!packet || length < kListEntries)
        return;
    // The count the node gives, as far as the datagram holds entries.
    const uint32_t count = std::min<uint32_t>(packet[9], (length - kListEntries) / kListEntrySize);
    if (count == 0)
        return;
    const uint8_t portByte = packet[8];
    // The devices known already are all looked up first and their memory
    // asked for together: a list cycle refreshes every device of the show.
    int32_t known[256];
    for (uint32_t j = 0; j < count; ++j)
    {
        // A node lists its devices in the same order each time: the entry
        // at the same place is tried first.
        const uint8_t* entry = packet + kListEntries + kListEntrySize * j;
        if (j < m_RdmDevices.size() && j < m_RdmManufacturerIds.size() && j < m_RdmDeviceIds.size() &&
            m_RdmManufacturerIds[j] == tbRdmRead16(entry) && m_RdmDeviceIds[j] == tbRdmRead32(entry + 2))
            known[j] = (int32_t)j;
        else
            known[j] = FindRdmUid(entry);
        if (known[j] >= 0)
            __builtin_prefetch(&m_RdmDevices[(size_t)known[j]]->m_PresenceCountdown, 1);
    }
    std::vector<tbRdmDevice*> added;
    bool full = false;
    for (uint32_t j = 0; j < count; ++j)
    {
        const uint8_t* entry = packet + kListEntries + kListEntrySize * j;
        // A UID listed twice in one list is made once.
        const int32_t index = known[j] >= 0 || added.empty() ? known[j] : FindRdmUid(entry);
        if (index >= 0)
        {
            tbRdmDevice* device = m_RdmDevices[(size_t)index];
            // Devices whose countdown reaches 0 or below are dropped by RemoveLostRdmDevices.
            device->m_PresenceCountdown = tbRdmDevice::ms_PresenceTime;
            // A device with no library entry has its full read restarted from step 1.
            if (!device->m_LibDevice)
            {
                device->m_FullRead = true;
                device->m_ReadStep = 1;
            }
            continue;
        }
        // An all-zero UID would look like an empty slot in the UID table, so it is skipped.
        // Without a pool, nothing is created.
        if (UidNumber(entry) == 0 || !g_Pool)
            continue;
        // Root devices and sub-devices share one limit. The message prints once per list.
        if (m_RdmDevices.size() + m_RdmSubDevices.size() >= ms_MaxRdmDevices)
        {
            if (!full)
                DebugPrint(wxT("RDM device list of the port is full\n"));
            full = true;
            continue;
        }
        auto* device = new tbRdmDevice();
        device->SetUid(entry);
        device->m_PortText.SetValue(FormatRdmPortText(portByte));
        device->m_PortByte = portByte;
        if (node)
        {
            device->m_NodeText.SetValue(node->GetName());
            device->m_IpAddressText.SetValue(node->m_IpAddress.GetValue());
        }
        device->m_NetworkItem = node;
        device->m_Port = this;
        {
            // Only the shared vectors and the node fields are changed under the lock. The device
            // is filled in before this, while no other thread can reach it.
            wxMutexLocker lock(m_Lock);
            if (node)
            {
                m_RdmNode = node;
                m_RdmNodeId.store(node->m_Id.GetValue(), std::memory_order_relaxed);
            }
            InsertRdmUid(UidNumber(entry), (uint32_t)m_RdmDevices.size());
            m_RdmDevices.push_back(device);
            m_RdmManufacturerIds.push_back(tbRdmRead16(entry));
            m_RdmDeviceIds.push_back(tbRdmRead32(entry + 2));
        }
        added.push_back(device);
    }
    if (added.empty())
        return;
    // Node and pool registration happen outside the lock, with a single rebuild notification per
    // list.
    for (tbRdmDevice* device : added)
    {
        if (node)
            node->AddRdmDevice(device);
        g_Pool->Add(device, false);
    }
    g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_REBUILD, wxEmptyString);
    g_RdmDevicesChanged = true;
}

void tbBasePortProperty::ReceiveRdmPacket(const uint8_t* packet, uint32_t length)
{
    // The message must reach at least the end of its sub-device field.
    if (!packet || length < kResponseMessage + tbRDM_OFFSET_SUB_DEVICE + 2)
        return;
    const uint8_t* message = packet + kResponseMessage;
    const uint32_t messageLength = length - kResponseMessage;
    const uint16_t subDevice = tbRdmRead16(message + tbRDM_OFFSET_SUB_DEVICE);
    tbRdmDevice* target = nullptr;
    {
        wxMutexLocker lock(m_Lock);
        // With no request out, every response is dropped.
        if (tbRdmDevice* outstanding = m_RdmOutstandingDevice)
        {
            DebugPrint(wxString::Format(wxT("<-- RDM Packet Received, Port: %d, PID: %04X, from "), (int)packet[8],
                                        messageLength >= tbRDM_OFFSET_PID + 2
                                            ? (unsigned)tbRdmRead16(message + tbRDM_OFFSET_PID)
                                            : 0u) +
                       outstanding->m_UidText.GetValue() + wxT(", ") +
                       wxString::Format(wxT("Subdevice %d\n"), (int)subDevice));
            // A device hears only the answer to the request it has out, and
            // only once: anything else from the node's address (another
            // device's, a repeat, one nobody asked for) is dropped.
            if (m_RdmRequestState == 1 && tbRdmIsAnswerTo(m_RdmOutstandingRequest, message, messageLength))
            {
                target = outstanding;
                // Clearing the state lets ServiceRdm send the next request without waiting out the
                // retry time.
                m_RdmRequestState = 0;
                m_RdmOutstandingDevice = nullptr;
            }
        }
    }
    // Parsed without the lock: the parser may add sub-devices to the port.
    if (target)
        target->HandleResponse(message, messageLength);
}

// Callers in this file hold m_Lock. Forgetting also detaches the device from this port, but only
// if the device still points at it.
void tbBasePortProperty::DropRdmDevice(tbRdmDevice* device, bool forget)
{
    if (m_RdmQueue)
        m_RdmQueue->Remove(device, true);
    if (m_RdmOutstandingDevice == device)
    {
        m_RdmOutstandingDevice = nullptr;
        m_RdmRequestState = 0;
    }
    if (forget && device->m_Port == this)
        device->m_Port = nullptr;
}

// Devices are unlisted and detached but not deleted here. The queue is emptied by popping until it
// returns null.
void tbBasePortProperty::ResetRdm()
{
    wxMutexLocker lock(m_Lock);
    for (tbRdmDevice* device : m_RdmDevices)
        DropRdmDevice(device, true);
    for (tbRdmDevice* device : m_RdmSubDevices)
        DropRdmDevice(device, true);
    m_RdmDevices.clear();
    m_RdmSubDevices.clear();
    m_RdmManufacturerIds.clear();
    m_RdmDeviceIds.clear();
    m_RdmUidSlots.clear();
    m_RdmOutstandingDevice = nullptr;
    m_RdmRequestState = 0;
    while (m_RdmQueue && m_RdmQueue->Pop())
    {
    }
}

void tbBasePortProperty::RemoveLostRdmDevices()
{
    wxMutexLocker lock(m_Lock);
    bool removed = false;
    // Walks backwards so an erase never moves an entry still to be visited. The UID table is
    // rebuilt once at the end, and only if a root device went; sub-devices are not in it.
    for (size_t i = m_RdmDevices.size(); i-- > 0;)
    {
        tbRdmDevice* device = m_RdmDevices[i];
        if (device->m_PresenceCountdown > 0)
            continue;
        DropRdmDevice(device, true);
        EraseRdmRoot(i);
        removed = true;
    }
    for (size_t i = m_RdmSubDevices.size(); i-- > 0;)
        if (m_RdmSubDevices[i]->m_PresenceCountdown <= 0)
        {
            DropRdmDevice(m_RdmSubDevices[i], true);
            m_RdmSubDevices.erase(m_RdmSubDevices.begin() + (long)i);
        }
    if (removed)
        RebuildRdmUidIndex();
}

// Unlike the lost-device path, the device keeps its m_Port. It is removed from whichever list
// holds it.
void tbBasePortProperty::RemoveRdmDevice(tbRdmDevice* device)
{
    wxMutexLocker lock(m_Lock);
    DropRdmDevice(device, false);
    const auto it = std::find(m_RdmDevices.begin(), m_RdmDevices.end(), device);
    if (it != m_RdmDevices.end())
    {
        EraseRdmRoot((size_t)(it - m_RdmDevices.begin()));
        RebuildRdmUidIndex();
    }
    m_RdmSubDevices.erase(std::remove(m_RdmSubDevices.begin(), m_RdmSubDevices.end(), device),
                          m_RdmSubDevices.end());
}

// Fails once roots and sub-devices together reach ms_MaxRdmDevices. Sub-devices are not entered in
// the UID table.
bool tbBasePortProperty::AddRdmSubDevice(tbRdmDevice* device)
{
    wxMutexLocker lock(m_Lock);
    if (m_RdmDevices.size() + m_RdmSubDevices.size() >= ms_MaxRdmDevices)
        return false;
    m_RdmSubDevices.push_back(device);
    return true;
}

int tbBasePortProperty::GetRdmRequestState() const
{
    wxMutexLocker lock(m_Lock);
    return (int)m_RdmRequestState;
}

// The pointer is read under the lock, but it may be cleared again as soon as the lock is released.
tbRdmDevice* tbBasePortProperty::GetRdmOutstandingDevice() const
{
    wxMutexLocker lock(m_Lock);
    return m_RdmOutstandingDevice;
}
