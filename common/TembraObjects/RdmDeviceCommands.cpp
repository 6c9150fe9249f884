// The commands on RDM devices as a whole: the context menu, discovery,
// refresh, removing lost devices, status messages, and the connection test.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"

#include <wx/menu.h>

namespace
{
// Filter strings for the pool's queries: kDevices selects RDM devices in Devices, kItems selects
// network items in Items when there is no item list.
const wxString kDevices = wxT("GenericDescription==RDM Device");
const wxString kItems = wxT("GenericDescription==Network Item");

// Returns the selected RDM devices when selectedFirst is set and any selected object casts to
// tbRdmDevice. Otherwise, or when nothing usable is selected, it returns every device GetDevicesIn
// finds in the pool. Without a pool the result is empty.
std::vector<tbRdmDevice*> Devices(bool selectedFirst)
{
    std::vector<tbRdmDevice*> out;
    if (!g_Pool)
        return out;
    if (selectedFirst)
    {
        pqObjectWithPropertiesPool list;
        g_Pool->GetSelected(&list, kDevices);
        for (pqObjectWithProperties* o : list)
            if (tbRdmDevice* device = dynamic_cast<tbRdmDevice*>(o))
                out.push_back(device);
    }
    if (out.empty())
        out = tbRdmDevice::GetDevicesIn(g_Pool);
    return out;
}

// The items of the pool in pool order: from the list kept of them where
// there is one, so that a large show is not filtered for a few items.
std::vector<tbNetworkItem*> Items()
{
    std::vector<tbNetworkItem*> out;
    if (!g_Pool)
        return out;
    if (g_NetworkItemList)
    {
        // The list is copied while its lock is held, but callers use the returned pointers after
        // the lock is released.
        wxMutexLocker lock(g_NetworkItemList->GetLock());
        for (auto node = g_NetworkItemList->GetList().GetFirst(); node; node = node->GetNext())
            if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData()))
                out.push_back(item);
        // When the list exists it is the only source, and the pool filter below is not consulted.
        return out;
    }
    pqObjectWithPropertiesPool list;
    g_Pool->GetFiltered(&list, kItems);
    for (pqObjectWithProperties* o : list)
        if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(o))
            out.push_back(item);
    return out;
}
}  // namespace

// Each id appended here is dispatched by the switch in OnContextMenu, so a new entry needs a
// matching case there.
void tbRdmDevice::AppendContextMenu(wxMenu* menu)
{
    menu->Append(6101, _("Refresh Properties"), _("Refresh the properties of the RDM Device(s)"));
    menu->Append(6100, _("Full Discovery"), _("Do a Full Discovery Routine"));
    menu->Append(6102, _("Full Discovery and Flush"), _("Do a Full Discovery Routine and remove all existing RDM Devices"));
    menu->Append(6103, _("Additional Discovery"), _("Do an Additional Discovery Routine"));
    menu->Append(6104, _("Remove Lost"), _("Remove Lost RDM Devices"));
    menu->Append(6105, _("Get All Status Messages"), _("Get the Status Messages of all RDM Devices"));
}

// Ids other than the six appended in AppendContextMenu fall to the default case and do nothing.
void tbRdmDevice::OnContextMenu(wxCommandEvent& event, wxWindow*)
{
    // Each command may delete this device: nothing of it is used after.
    switch (event.GetId())
    {
    case 6101: RefreshProperties(); break;
    case 6100: RunDiscovery(true, false); break;
    case 6102: RunDiscovery(true, true); break;
    case 6103: RunDiscovery(false, false); break;
    case 6104: RemoveLostDevices(); break;
    case 6105: GetAllStatusMessages(); break;
    default: break;
    }
}

// full picks a full discovery routine over an additional one on each RVT node. flush first removes
// every RDM device from the pool, then clears the library's records and resets each node's RDM
// state. For example, "Full Discovery and Flush" calls (true, true).
void tbRdmDevice::RunDiscovery(bool full, bool flush)
{
    if (!g_Pool)
        return;
    const std::vector<tbNetworkItem*> items = Items();
    if (flush)
    {
        const std::vector<tbRdmDevice*> devices = Devices(false);
        // The items' lists and queues and the records' users are let go of
        // in bulk; each teardown then has nothing to search. The records
        // themselves go after the devices.
        for (tbNetworkItem* item : items)
            item->ReleaseRdmDevices();
        // Skipped when the pool has no network items.
        if (!items.empty())
            for (const auto& record : g_RdmLibrary.GetDevices())
                record->ReleaseUsers();
        // The removals are bracketed by begin and end update notices, so listeners see one change
        // rather than one per device.
        g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_BEGIN_UPDATE, wxEmptyString);
        // Each teardown unlinks its fixture and leaves its node, port or
        // item, with any request of it that is out.
        for (tbRdmDevice* device : devices)
            g_Pool->Remove(device, false, true, true);
        g_Pool->NotifyListeners(pqEVT_POOL_CHANGED, nullptr, pqPOOL_END_UPDATE, wxEmptyString);
    }
    // The records are cleared on the first pass of the loop, after the devices are gone. With no
    // items the loop never runs, so a flush leaves the records in place.
    bool first = true;
    for (tbNetworkItem* item : items)
    {
        // The records go only after every device that used them.
        if (flush && first)
            g_RdmLibrary.ClearDevices();
        first = false;
        // Only RVT nodes run discovery, and a node is reset before it starts only when flushing.
        if (!item->IsRVTNode())
            continue;
        tbRVTNode* node = dynamic_cast<tbRVTNode*>(item);
        if (!node)
            continue;
        if (flush)
            node->ResetRdm();
        node->StartRdmDiscovery(full);
    }
}

// Works on the selected devices, or on all devices when none is selected. Each device has its
// sensors cleared and its request state set idle. Each online device with a library record
// restarts reading at step 1.
void tbRdmDevice::RefreshProperties()
{
    bool first = true;
    for (tbRdmDevice* device : Devices(true))
    {
        device->m_Sensors.ClearSensors();
        device->SetRequestIdle();
        if (!device->m_LibDevice)
        {
            DebugPrint(wxT("No LibDevice..\n"));
            continue;
        }
        if (!device->IsOnline())
            continue;
        // Only the first online device with a record resets that record's reader and supported-PID
        // knowledge. Later devices keep theirs, even when they use other records. Devices skipped
        // above do not count as first.
        if (first)
        {
            tbRdmLibDevice* record = device->m_LibDevice;
            // The previous reader stops doing the full read, and the record is left without a
            // reader.
            if (record->m_Reader)
                record->m_Reader->m_FullRead = false;
            record->m_Reader = nullptr;
            record->m_SupportedKnown = 0;
            first = false;
        }
        // Step 1 makes the next idle timer tick queue DEVICE_INFO.
        device->m_ReadStep = 1;
    }
}

// A device counts as lost once its presence countdown is zero or below. Items and RVT nodes drop
// their absent entries first, and then the lost devices are removed from the pool.
void tbRdmDevice::RemoveLostDevices()
{
    if (!g_Pool)
        return;
    // The device list is taken before the items drop their absent entries.
    const std::vector<tbRdmDevice*> devices = Devices(false);
    // A sub-device whose root was heard since its last tick is not lost.
    for (tbRdmDevice* device : devices)
        if (device->m_IsSubDevice && device->m_PresenceCountdown <= 0)
            device->FollowRoot();
    for (tbNetworkItem* item : Items())
    {
        item->RemoveAbsentRdmDevices();
        if (tbRVTNode* node = dynamic_cast<tbRVTNode*>(item))
            node->RemoveAbsentRdmDevices();
    }
    for (tbRdmDevice* device : devices)
        if (device->m_PresenceCountdown <= 0)
            g_Pool->Remove(device, true, true, true);
}

// Queues nothing when the device has no record, is offline, or its record does not list
// STATUS_MESSAGES. Otherwise it asks for messages of the advisory type, sent as one byte of data.
void tbRdmDevice::QueueGetStatusMessages()
{
    if (!m_LibDevice || !IsOnline() || m_LibDevice->m_SupportedPids.Index(tbRDM_PID_STATUS_MESSAGES) == wxNOT_FOUND)
        return;
    const uint8_t type = tbRDM_STATUS_ADVISORY;
    QueueGet(tbRDM_PID_STATUS_MESSAGES, &type, 1);
}

// Covers every device, whatever the selection.
void tbRdmDevice::GetAllStatusMessages()
{
    for (tbRdmDevice* device : Devices(false))
        device->QueueGetStatusMessages();
}

// ---------------------------------------------------------------- connection test

void tbRdmDevice::StartConnectionTest(int intervalMs)
{
    // An interval of -1 stops the test instead of starting one.
    if (intervalMs == -1)
    {
        StopConnectionTest();
        return;
    }
    {
        // The counters are reset under the request lock, which PopRequest also takes when it
        // counts a sent test packet.
        std::lock_guard<std::mutex> lock(m_RequestLock);
        m_TestRunning = 1;
        m_TestInterval = intervalMs;
        // Since-send starts at the interval, so the first step already finds a send due.
        m_TestSinceSend = intervalMs;
        m_TestWait = 0;
        m_TestSent = 0;
        m_TestReceived = 0;
        m_TestElapsed = 0;
        m_TestPending = false;
    }
    // A step with zero elapsed queues the first GET IDENTIFY_DEVICE at once.
    ConnectionTestStep(0);
}

void tbRdmDevice::StopConnectionTest()
{
    // Only clears the flag: the counters keep their values, and ConnectionTestStep returns at once
    // from then on.
    m_TestRunning = 0;
}

// Called with each timer tick's elapsed milliseconds. The test fails once the wait since the last
// send reaches the interval; a wait of -1 is not counted. Otherwise a new GET is due when every
// sent packet has been answered, an interval has passed since the last send, and none is pending.
// For example, with an interval of 500, a wait of 400 plus a tick of 100 reaches 500 and fails.
void tbRdmDevice::ConnectionTestStep(int elapsedMs)
{
    if (!m_TestRunning)
        return;
    bool failed = false;
    bool due = false;
    int elapsed = 0, sent = 0;
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        if (m_TestWait != -1)
            m_TestWait += elapsedMs;
        m_TestSinceSend += elapsedMs;
        m_TestElapsed += elapsedMs;
        if (m_TestWait != -1 && m_TestWait >= m_TestInterval)
        {
            failed = true;
            elapsed = m_TestElapsed;
            sent = m_TestSent;
        }
        else if (m_TestReceived == m_TestSent && m_TestSinceSend >= m_TestInterval && !m_TestPending)
        {
            due = true;
            m_TestPending = true;
        }
    }
    // The log line is written outside the lock.
    if (failed)
    {
        if (g_Log)
            g_Log->AddLog(wxT("RDM Device ") + m_UidText.GetValue() +
                              wxString::Format(wxT(" Connection Test Failed after %dms, %d Packet(s) Sent"), elapsed, sent),
                          this, true);
        // A failed test stops itself.
        m_TestRunning = 0;
        return;
    }
    if (due)
        QueueGet(tbRDM_PID_IDENTIFY_DEVICE, nullptr, 0);
}
