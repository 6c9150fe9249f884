#pragma once
// The RDM library: what devices of one model share (model records), and the
// manufacturer-specific PID definitions read from
// "ManufacturerSpecificPIDs.xml", loaded per manufacturer on first demand.
// GUI thread only: the library has no lock.
#include "common/RDM/RdmDeviceList.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/propgrid/property.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class tbRdmDevice;

// One slot of a model's footprint.
struct tbRdmSlot
{
    wxString m_Description;     // empty until SLOT_DESCRIPTION
    uint16_t m_Offset = 0;
    uint8_t m_Type = 0;         // SLOT_INFO
    uint16_t m_LabelId = 0;     // SLOT_INFO
    int32_t m_DefaultValue = -1;  // DEFAULT_SLOT_VALUE
};
typedef std::vector<std::unique_ptr<tbRdmSlot>> tbRdmSlotList;

// One sensor of a model; the limits are undefined (-32768 and 32767) until
// SENSOR_DEFINITION.
struct tbRdmSensor
{
    wxString m_Description;
    uint8_t m_Number = 0;
    uint8_t m_Type = 0;
    uint8_t m_Unit = 0;
    uint8_t m_Prefix = 0;
    int16_t m_RangeMin = -32768;
    int16_t m_RangeMax = 32767;
    int16_t m_NormalMin = -32768;
    int16_t m_NormalMax = 32767;
    uint8_t m_RecordedValueSupport = 0;
};
typedef std::vector<std::unique_ptr<tbRdmSensor>> tbRdmSensorList;

// One data field of a manufacturer-specific PID definition.
struct tbRdmLibManSpecificParameterField
{
    int32_t m_DataType = 0;  // 0 undefined, 1 BOOL ... 8 INT32 (the E1.20 data types)
    int32_t m_RangeMin = -1;  // -1: none
    int32_t m_RangeMax = -1;
    int32_t m_MaxSize = -1;
    int32_t m_MinSize = -1;
    int32_t m_Multiplier = 0;
    wxString m_Name;
    wxArrayInt m_LabelValues;
    wxArrayString m_LabelNames;  // same order and count as the values
};
typedef std::vector<std::unique_ptr<tbRdmLibManSpecificParameterField>> tbRdmLibManSpecificParameterFieldList;

// The definition of one manufacturer-specific PID. Never deleted while the
// program runs, so model records and dialogs keep plain pointers to it.
struct tbRdmLibManSpecificParameter
{
    int32_t m_Pid = 0;  // -1 when the file's value does not fit: matches no PID
    wxString m_Name;
    int32_t m_GetSubDeviceRange = 0;
    int32_t m_SetSubDeviceRange = 0;
    tbRdmLibManSpecificParameterFieldList m_GetRequest;
    tbRdmLibManSpecificParameterFieldList m_GetResponse;
    tbRdmLibManSpecificParameterFieldList m_SetRequest;
    tbRdmLibManSpecificParameterFieldList m_SetResponse;

    static void ClearFields(tbRdmLibManSpecificParameterFieldList& list) { list.clear(); }
};
typedef std::vector<std::unique_ptr<tbRdmLibManSpecificParameter>> tbRdmLibManSpecificParameterList;

// The definitions of one manufacturer.
struct tbRdmLibManSpecific
{
    // Devices can report any number of undefined PIDs; the list keeps at
    // most this many.
    static constexpr size_t ms_MaxUndefinedPids = 4096;

    wxString m_Name;
    uint32_t m_ManufacturerId = 0;
    tbRdmLibManSpecificParameterList m_Pids;
    wxArrayInt m_UndefinedPids;  // PIDs devices reported that the file does not define

    // The first definition of the PID, or null.
    tbRdmLibManSpecificParameter* FindPid(uint16_t pid) const;
};
typedef std::vector<std::unique_ptr<tbRdmLibManSpecific>> tbRdmLibManSpecificList;

// A model record's entry for one manufacturer-specific PID: its
// PARAMETER_DESCRIPTION (zero until it arrives) and the file's definition.
struct tbRdmManufacturerSpecificPid
{
    uint16_t m_Pid = 0;
    uint8_t m_PdlSize = 0;
    uint8_t m_DataType = 0;
    uint8_t m_CommandClass = 0;
    uint8_t m_Type = 0;
    uint8_t m_Unit = 0;
    uint8_t m_Prefix = 0;
    uint32_t m_MinValue = 0;
    uint32_t m_MaxValue = 0;
    uint32_t m_DefaultValue = 0;
    wxString m_Description;
    const tbRdmLibManSpecificParameter* m_Definition = nullptr;  // not owned
};
typedef std::vector<std::unique_ptr<tbRdmManufacturerSpecificPid>> tbRdmManufacturerSpecificPidList;

// What devices of one manufacturer, model, software version and current
// personality share. Filled by its reader's answers; its users are every
// device attached to it.
class tbRdmLibDevice
{
public:
    tbRdmLibDevice();
    // Users that are still attached let go of the record.
    ~tbRdmLibDevice();
    tbRdmLibDevice(const tbRdmLibDevice&) = delete;
    tbRdmLibDevice& operator=(const tbRdmLibDevice&) = delete;

    void ClearSlots() { m_Slots.clear(); }
    void ClearSensors() { m_Sensors.clear(); }
    void ClearManufacturerPids();
    tbRdmSlot* FindSlot(uint16_t offset) const;
    tbRdmManufacturerSpecificPid* FindManufacturerPid(uint16_t pid) const;
    // The entry at the position, or null.
    tbRdmSensor* GetSensor(unsigned index) const;
    wxArrayString GetSensorNames() const;
    // Every user refreshes its rows from the record at its next presence tick.
    void MarkUsersChanged();

    // The supported parameters: a PID's place (-1 when not listed).
    int FindSupportedPid(uint16_t pid) const;
    bool IsPidSupported(uint16_t pid) const { return FindSupportedPid(pid) >= 0; }
    // Replaces the supported parameters; nothing is received yet.
    void SetSupportedPids(const wxArrayInt& pids);
    // The PID's data is in the record (a PID not listed: nothing).
    void MarkReceived(uint16_t pid);
    bool IsReceived(uint16_t pid) const;

    // Users: a device stands once among them.
    void AddUser(tbRdmDevice* device);
    // Also releases the record's reader when it is that device.
    void RemoveUser(tbRdmDevice* device);
    // Every user forgets the record at once (before the users and then the
    // record go in bulk).
    void ReleaseUsers();
    const tbRdmDeviceList& GetUsers() const { return m_Users; }

    uint32_t m_SupportedKnown = 0;  // the reader's SUPPORTED_PARAMETERS was applied
    tbRdmSlotList m_Slots;
    tbRdmSensorList m_Sensors;
    wxPGChoices m_PersonalityChoices;  // "name (footprint)", value = personality number
    wxPGChoices m_CurveChoices;        // description or "Curve %d", value = curve number
    wxArrayString m_PersonalityNames;  // entry n-1: personality n
    wxArrayInt m_PersonalityFootprints;
    wxArrayInt m_SupportedPids;        // in answer order
    wxArrayString m_LockStateDescriptions;  // entry i: lock state i
    uint8_t m_CurrentPersonality = 0;
    uint8_t m_PersonalityCount = 0;
    uint16_t m_Footprint = 0;
    uint16_t m_DeviceModelId = 0;
    uint32_t m_SoftwareVersionId = 0;
    uint16_t m_ManufacturerId = 0;
    uint16_t m_ProductCategory = 0;
    tbRdmDevice* m_Reader = nullptr;  // not owned; also one of the users
    wxString m_ManufacturerLabel;
    wxString m_ModelDescription;
    wxString m_SoftwareVersionLabel;
    // One bit per place of the supported parameters: its data was received.
    std::vector<bool> m_ReceivedMask;
    tbRdmManufacturerSpecificPidList m_ManufacturerPids;  // supported PIDs from 0x8000, in answer order

    // When the record last lost its last user (a count of the library's).
    uint64_t m_UnusedSince = 0;

private:
    tbRdmDeviceList m_Users;  // not owned
};
typedef std::vector<std::unique_ptr<tbRdmLibDevice>> tbRdmLibDeviceList;

class tbRdmLibrary
{
public:
    tbRdmLibrary() = default;
    ~tbRdmLibrary();
    tbRdmLibrary(const tbRdmLibrary&) = delete;
    tbRdmLibrary& operator=(const tbRdmLibrary&) = delete;

    // Records no device uses are kept (a device that comes back finds its
    // model read) up to this many; past it the one left longest ago goes.
    static constexpr size_t ms_MaxUnusedRecords = 64;

    // The record of the key the device is now a user of (it leaves any
    // other record first); a new record is appended for a new key.
    tbRdmLibDevice* FindOrCreateDevice(tbRdmDevice* device, uint16_t manufacturerId, uint16_t deviceModelId,
                                       uint32_t softwareVersionId, uint8_t currentPersonality);
    // The manufacturer's definitions: cached, else loaded and cached; null
    // for a manufacturer that has none (remembered: the file is not read
    // again for it).
    tbRdmLibManSpecific* GetManufacturer(uint32_t manufacturerId);
    // The definition of a manufacturer-specific PID, or null; a PID of a
    // manufacturer with definitions but none for it is remembered there.
    const tbRdmLibManSpecificParameter* FindManufacturerParameter(uint32_t manufacturerId, uint16_t pid);
    // A discovery with flush: every record goes; definitions stay.
    void ClearDevices();
    void ClearManufacturers();

    const tbRdmLibDeviceList& GetDevices() const { return m_Devices; }
    const tbRdmLibManSpecificList& GetManufacturers() const { return m_Manufacturers; }
    const wxArrayInt& GetUnavailableManufacturers() const { return m_UnavailableManufacturers; }
    // Tests: forget the failed manufacturers as well.
    void ResetForTests();

private:
    // Drops the unused records past ms_MaxUnusedRecords, those left longest
    // ago first; a record in use, and keep, are never dropped.
    void DropUnusedRecords(const tbRdmLibDevice* keep);

    tbRdmLibDeviceList m_Devices;
    tbRdmLibManSpecificList m_Manufacturers;
    wxArrayInt m_UnavailableManufacturers;
};

extern tbRdmLibrary g_RdmLibrary;

// Raised whenever a model record, a PID entry of one or a definition is
// deleted: windows that keep plain pointers to them (the RDM page's rows,
// the PID dialog) compare it before each use. GUI thread.
extern unsigned long g_RdmRecordGeneration;
