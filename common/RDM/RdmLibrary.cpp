/*
 * Keeps the global registry of RDM model records, shared by every device with the same
 * manufacturer, model, software version and personality. FindOrCreateDevice moves a device onto
 * its record and then trims records nobody uses. The trim goes oldest first, by the counter
 * stamped when a record loses its last user. Manufacturer PID definitions load lazily through
 * ManufacturerSpecificPIDLoader, and manufacturers that fail are remembered. g_RdmRecordGeneration
 * is raised whenever records, PID entries or definitions are destroyed, so pointer holders can
 * notice.
 */
#include "common/RDM/RdmLibrary.h"

#include "Library/Object/DebugPrint.h"
#include "common/RDM/ManufacturerPidLoader.h"
#include "common/TembraObjects/RdmDevice.h"

#include <algorithm>

tbRdmLibrary g_RdmLibrary;
unsigned long g_RdmRecordGeneration = 0;

namespace
{
// Orders the moments records fall out of use (GUI thread).
uint64_t g_UnusedClock = 0;
}  // namespace

// ---------------------------------------------------------------- definitions

tbRdmLibManSpecificParameter* tbRdmLibManSpecific::FindPid(uint16_t pid) const
{
    // The first entry wins. Comparing as int32 means an entry stored as -1 never equals a 16-bit
    // PID.
    for (const auto& p : m_Pids)
        if (p->m_Pid == (int32_t)pid)
            return p.get();
    return nullptr;
}

// ---------------------------------------------------------------- model record

tbRdmLibDevice::tbRdmLibDevice()
{
    DebugPrint(wxT("Creating new Lib Device\n"));
    // A new record counts as unused from now, so one that never gains a user still ages in order.
    m_UnusedSince = ++g_UnusedClock;
}

tbRdmLibDevice::~tbRdmLibDevice()
{
    // The generation rises before the users are cleared, in every path that destroys a record,
    // including erase and clear.
    ++g_RdmRecordGeneration;
    ReleaseUsers();
}

void tbRdmLibDevice::ReleaseUsers()
{
    // Users only lose their pointer; RemoveUser is not called, so the record's clock stamp stays
    // as it was.
    for (tbRdmDevice* user : m_Users)
        user->m_LibDevice = nullptr;
    m_Users.clear();
    m_Reader = nullptr;
}

tbRdmSlot* tbRdmLibDevice::FindSlot(uint16_t offset) const
{
    for (const auto& s : m_Slots)
        if (s->m_Offset == offset)
            return s.get();
    return nullptr;
}

tbRdmManufacturerSpecificPid* tbRdmLibDevice::FindManufacturerPid(uint16_t pid) const
{
    for (const auto& p : m_ManufacturerPids)
        if (p->m_Pid == pid)
            return p.get();
    return nullptr;
}

tbRdmSensor* tbRdmLibDevice::GetSensor(unsigned index) const
{
    return index < m_Sensors.size() ? m_Sensors[index].get() : nullptr;
}

wxArrayString tbRdmLibDevice::GetSensorNames() const
{
    wxArrayString names;
    for (const auto& s : m_Sensors)
        names.Add(s->m_Description);
    return names;
}

void tbRdmLibDevice::MarkUsersChanged()
{
    for (tbRdmDevice* user : m_Users)
        user->m_PropertiesChanged = true;
}

int tbRdmLibDevice::FindSupportedPid(uint16_t pid) const
{
    // The place in answer order, or wxNOT_FOUND (-1).
    return m_SupportedPids.Index((int)pid);
}

void tbRdmLibDevice::SetSupportedPids(const wxArrayInt& pids)
{
    m_SupportedPids = pids;
    // One false bit for each listed PID.
    m_ReceivedMask.assign(pids.GetCount(), false);
}

void tbRdmLibDevice::MarkReceived(uint16_t pid)
{
    const int i = FindSupportedPid(pid);
    if (i < 0)
        return;
    // m_SupportedPids is public and can be assigned without SetSupportedPids, so the mask is grown
    // to match before it is written.
    if ((size_t)i >= m_ReceivedMask.size())
        m_ReceivedMask.resize(m_SupportedPids.GetCount(), false);
    m_ReceivedMask[(size_t)i] = true;
}

bool tbRdmLibDevice::IsReceived(uint16_t pid) const
{
    const int i = FindSupportedPid(pid);
    return i >= 0 && (size_t)i < m_ReceivedMask.size() && m_ReceivedMask[(size_t)i];
}

void tbRdmLibDevice::AddUser(tbRdmDevice* device)
{
    // Null devices and duplicates are ignored.
    if (device && std::find(m_Users.begin(), m_Users.end(), device) == m_Users.end())
        m_Users.push_back(device);
}

void tbRdmLibDevice::RemoveUser(tbRdmDevice* device)
{
    // The reader is let go even when the device is not among the users.
    if (m_Reader == device)
        m_Reader = nullptr;
    // Users have no order: the last one takes the place of the one leaving.
    auto it = std::find(m_Users.begin(), m_Users.end(), device);
    if (it == m_Users.end())
        return;
    *it = m_Users.back();
    m_Users.pop_back();
    // The clock is stamped only when the last user leaves.
    if (m_Users.empty())
        m_UnusedSince = ++g_UnusedClock;
}

// ---------------------------------------------------------------- library

tbRdmLibrary::~tbRdmLibrary()
{
    m_Devices.clear();
    m_Manufacturers.clear();
}

tbRdmLibDevice* tbRdmLibrary::FindOrCreateDevice(tbRdmDevice* device, uint16_t manufacturerId, uint16_t deviceModelId,
                                                 uint32_t softwareVersionId, uint8_t currentPersonality)
{
    tbRdmLibDevice* match = nullptr;
    // A linear search; all four key parts must be equal.
    for (const auto& record : m_Devices)
        if (record->m_ManufacturerId == manufacturerId && record->m_SoftwareVersionId == softwareVersionId &&
            record->m_CurrentPersonality == currentPersonality && record->m_DeviceModelId == deviceModelId)
        {
            match = record.get();
            break;
        }
    const bool created = !match;
    if (created)
    {
        m_Devices.push_back(std::make_unique<tbRdmLibDevice>());
        match = m_Devices.back().get();
        match->m_ManufacturerId = manufacturerId;
        match->m_DeviceModelId = deviceModelId;
        match->m_SoftwareVersionId = softwareVersionId;
        match->m_CurrentPersonality = currentPersonality;
    }
    if (device)
    {
        // A device is a user of its current record only.
        if (device->m_LibDevice && device->m_LibDevice != match)
            device->m_LibDevice->RemoveUser(device);
        // AddUser ignores duplicates, so a repeated call with the same device and key changes
        // nothing.
        match->AddUser(device);
        device->m_LibDevice = match;
    }
    // Loads the manufacturer's definitions early for a new record; the result is not used here.
    if (created)
        GetManufacturer(manufacturerId);
    // A device that reports a new key with every answer leaves a record
    // behind each time.
    DropUnusedRecords(match);
    return match;
}

void tbRdmLibrary::DropUnusedRecords(const tbRdmLibDevice* keep)
{
    // Counts unused records other than keep.
    size_t unused = 0;
    for (const auto& record : m_Devices)
        unused += record->GetUsers().empty() && record.get() != keep;
    // Each pass erases the record with the smallest stamp. With 66 unused, two passes drop the two
    // oldest.
    while (unused > ms_MaxUnusedRecords)
    {
        auto oldest = m_Devices.end();
        for (auto it = m_Devices.begin(); it != m_Devices.end(); ++it)
            if ((*it)->GetUsers().empty() && it->get() != keep &&
                (oldest == m_Devices.end() || (*it)->m_UnusedSince < (*oldest)->m_UnusedSince))
                oldest = it;
        m_Devices.erase(oldest);
        --unused;
    }
}

tbRdmLibManSpecific* tbRdmLibrary::GetManufacturer(uint32_t manufacturerId)
{
    // Manufacturers that failed before skip the file entirely.
    if (m_UnavailableManufacturers.Index((int)manufacturerId) != wxNOT_FOUND)
    {
        DebugPrint(wxT("This manufacturer is not available\n"));
        return nullptr;
    }
    for (const auto& m : m_Manufacturers)
        if (m->m_ManufacturerId == manufacturerId)
            return m.get();
    if (tbRdmLibManSpecific* loaded = ManufacturerSpecificPIDLoader::Load(manufacturerId))
    {
        // Found by its "ID" text, so the record's number is the one asked for.
        loaded->m_ManufacturerId = manufacturerId;
        // The loader's raw pointer passes into the list's unique_ptr ownership.
        m_Manufacturers.emplace_back(loaded);
        return loaded;
    }
    // Remembered until ResetForTests clears the list.
    m_UnavailableManufacturers.Add((int)manufacturerId);
    DebugPrint(wxT("Could not find this manufacturer\n"));
    return nullptr;
}

const tbRdmLibManSpecificParameter* tbRdmLibrary::FindManufacturerParameter(uint32_t manufacturerId, uint16_t pid)
{
    tbRdmLibManSpecific* manufacturer = GetManufacturer(manufacturerId);
    if (!manufacturer)
        return nullptr;
    if (const tbRdmLibManSpecificParameter* definition = manufacturer->FindPid(pid))
        return definition;
    // The capped list of undefined PIDs, kept with the manufacturer.
    if (manufacturer->m_UndefinedPids.GetCount() < tbRdmLibManSpecific::ms_MaxUndefinedPids)
        manufacturer->m_UndefinedPids.Add((int)pid);
    return nullptr;
}

void tbRdmLibDevice::ClearManufacturerPids()
{
    ++g_RdmRecordGeneration;
    m_ManufacturerPids.clear();
}

void tbRdmLibrary::ClearManufacturers()
{
    ++g_RdmRecordGeneration;
    m_Manufacturers.clear();
}

void tbRdmLibrary::ClearDevices()
{
    // Each record lets go of its users as it goes.
    m_Devices.clear();
}

void tbRdmLibrary::ResetForTests()
{
    // Devices first: each record releases its users as it is destroyed.
    ClearDevices();
    ClearManufacturers();
    m_UnavailableManufacturers.Clear();
}
