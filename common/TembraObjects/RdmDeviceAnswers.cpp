// The data of acknowledged GET answers, PID by PID: what goes into the
// device, its rows and its model record, the GETs that follow, the replies
// its listeners hear, the sub-devices a root reports, and the values of
// manufacturer-specific PIDs.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmTextTables.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMaxSlots = 512;
constexpr uint32_t kStatusMessageSize = 9;

// The parameter data a PID's answer must hold for its fixed fields; an
// answer with less is not applied.
uint32_t FixedData(uint16_t pid)
{
    switch (pid)
    {
    case tbRDM_PID_DEVICE_INFO: return 19;
    case tbRDM_PID_PARAMETER_DESCRIPTION: return 20;
    case tbRDM_PID_SENSOR_DEFINITION: return 13;
    case tbRDM_PID_REAL_TIME_CLOCK: return 7;
    case tbRDM_PID_DMX_BLOCK_ADDRESS:
    case tbRDM_PID_DEVICE_HOURS:
    case tbRDM_PID_LAMP_HOURS:
    case tbRDM_PID_LAMP_STRIKES:
    case tbRDM_PID_DEVICE_POWER_CYCLES: return 4;
    case tbRDM_PID_DMX_PERSONALITY_DESCRIPTION:
    case tbRDM_PID_SENSOR_VALUE: return 3;
    case tbRDM_PID_DMX_PERSONALITY:
    case tbRDM_PID_DMX_START_ADDRESS:
    case tbRDM_PID_SLOT_DESCRIPTION:
    case tbRDM_PID_CURVE:
    case tbRDM_PID_LOCK_STATE: return 2;
    case tbRDM_PID_CURVE_DESCRIPTION:
    case tbRDM_PID_LOCK_STATE_DESCRIPTION:
    case tbRDM_PID_LAMP_STATE:
    case tbRDM_PID_LAMP_ON_MODE:
    case tbRDM_PID_DISPLAY_INVERT:
    case tbRDM_PID_DISPLAY_LEVEL:
    case tbRDM_PID_PAN_INVERT:
    case tbRDM_PID_TILT_INVERT:
    case tbRDM_PID_PAN_TILT_SWAP:
    case tbRDM_PID_IDENTIFY_MODE:
    case tbRDM_PID_POWER_ON_SELF_TEST: return 1;
    default: return 0;
    }
}

// What a manufacturer-specific value of that data type reads.
uint32_t ValueSize(uint8_t dataType)
{
    switch (dataType)
    {
    case 0x01:
    case 0x03:
    case 0x04: return 1;
    case 0x02: return 0;
    case 0x05:
    case 0x06: return 2;
    default: return 4;
    }
}

bool IsIgnored(uint16_t pid)
{
    switch (pid)
    {
    case tbRDM_PID_PROXIED_DEVICES:
    case tbRDM_PID_PROXIED_DEVICE_COUNT:
    case tbRDM_PID_COMMS_STATUS:
    case tbRDM_PID_QUEUED_MESSAGE:
    case tbRDM_PID_SUB_DEVICE_STATUS_REPORT_THRESHOLD:
    case tbRDM_PID_PRODUCT_DETAIL_ID_LIST:
    case tbRDM_PID_FACTORY_DEFAULTS:
    case tbRDM_PID_LANGUAGE_CAPABILITIES:
    case tbRDM_PID_LANGUAGE:
    case tbRDM_PID_BOOT_SOFTWARE_VERSION_ID:
    case tbRDM_PID_BOOT_SOFTWARE_VERSION_LABEL:
    case tbRDM_PID_POWER_STATE:
    case tbRDM_PID_PERFORM_SELFTEST:
    case tbRDM_PID_SELF_TEST_DESCRIPTION:
    case tbRDM_PID_PRESET_PLAYBACK: return true;
    default: return false;
    }
}

// A hidden category and its rows come into view.
void ShowCategory(pqProperty& category)
{
    if (category.GetFlags() & pqPROPERTY_HIDDEN)
        category.SetFlags(0);
}

// A hidden row becomes visible and editable, and its edits reach the device.
void ShowRow(pqProperty& row)
{
    if (row.GetFlags() & pqPROPERTY_HIDDEN)
        row.SetFlags(pqPROPERTY_TELL_OWNER);
}

// The position of the PID among the record's manufacturer-specific PIDs.
int ManufacturerPosition(const tbRdmLibDevice* record, uint16_t pid)
{
    if (!record)
        return -1;
    for (size_t i = 0; i < record->m_ManufacturerPids.size(); ++i)
        if (record->m_ManufacturerPids[i]->m_Pid == pid)
            return (int)i;
    return -1;
}
}  // namespace

// Reads at most count bytes and stops at the first NUL, so "AB\0C" with count 4 gives "AB". With
// no NUL it takes all count bytes. The bytes are decoded as UTF-8, and null data gives an empty
// string.
wxString tbRdmDevice::TextFromData(const uint8_t* data, uint32_t count)
{
    if (!data)
        return wxString();
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, count));
    const size_t length = end ? (size_t)(end - data) : count;
    return wxString::FromUTF8(reinterpret_cast<const char*>(data), length);
}

// Returns true when the PID was handled or is one to ignore. Returns false for a short answer, for
// an unknown PID and for every manufacturer-specific answer, including those whose value it
// stores.
bool tbRdmDevice::ApplyGetAnswer(const uint8_t* message, uint32_t pdl)
{
    // The PID is taken from the message header, and d points at the parameter data that the PDL
    // counts.
    const uint16_t pid = tbRdmRead16(message + tbRDM_OFFSET_PID);
    const uint8_t* d = message + tbRDM_OFFSET_DATA;
    // PIDs that FixedData does not list get 0, so this check never rejects them. Their cases test
    // lengths themselves. Example: a DEVICE_INFO answer with pdl 18 is below 19 and is dropped.
    if (pdl < FixedData(pid))
    {
        DebugPrint(wxString::Format(wxT("Answer too short for PID %04X\n"), (unsigned)pid));
        return false;
    }
    // Both the answer's rows and the shared model record are written, but the record only when
    // this device is the record's reader.
    tbRdmLibDevice* record = m_LibDevice;
    // Data of the model goes into the record only from a reader.
    const bool reader = m_FullRead && record;
    // Gives the text from offset from to the end of the data, or empty when from is at or past
    // pdl. This keeps the variable-length tail after the fixed fields optional.
    auto text = [d, pdl](uint32_t from) { return from < pdl ? TextFromData(d + from, pdl - from) : wxString(); };
    // Dereferences record, so it is only called inside reader branches, where record is non-null.
    auto mark = [record, pid] { record->MarkReceived(pid); };
    switch (pid)
    {
    case tbRDM_PID_DEVICE_INFO: ApplyDeviceInfo(d); return true;
    case tbRDM_PID_SUPPORTED_PARAMETERS: ApplySupportedParameters(d, pdl); return true;
    case tbRDM_PID_PARAMETER_DESCRIPTION: ApplyParameterDescription(d, pdl); return true;
    case tbRDM_PID_DMX_PERSONALITY_DESCRIPTION:
        if (reader)
            ApplyPersonalityDescription(d, pdl);
        return true;
    // d[0] is the current curve and d[1] the number of curves. FixedData guarantees both bytes.
    case tbRDM_PID_CURVE:
        m_DimmerCurveRow.SetValue(d[0]);
        m_DimmerCurveRow.RemoveFlag(pqPROPERTY_HIDDEN);
        if (reader)
        {
            mark();
            // The choice list is built once per record: placeholders now, replaced later by the
            // descriptions. Example: d[1] = 3 adds "Curve 1".."Curve 3" with values 1..3 and
            // queues three description GETs with indexes 1, 2 and 3.
            if (record->m_CurveChoices.GetCount() == 0 && record->IsPidSupported(tbRDM_PID_CURVE_DESCRIPTION))
                for (uint32_t i = 1; i <= d[1]; ++i)
                {
                    record->m_CurveChoices.Add(wxString::Format(wxT("Curve %u"), i), (int)i);
                    const uint8_t curve = (uint8_t)i;
                    QueueGet(tbRDM_PID_CURVE_DESCRIPTION, &curve, 1);
                }
        }
        return true;
    case tbRDM_PID_CURVE_DESCRIPTION:
        if (reader)
        {
            mark();
            // Curve indexes are one-based, so index 0 has no slot in the list and is only logged.
            const uint32_t n = d[0];
            if (n == 0)
                DebugPrint(wxT("Error: WRONG CURVE INDEX!!!!\n"));
            else if (n <= record->m_CurveChoices.GetCount())
            {
                // Removes and re-inserts at the same place so the list keeps its order. Example: n
                // = 2 replaces the entry at position 1 and keeps value 2.
                record->m_CurveChoices.RemoveAt(n - 1);
                record->m_CurveChoices.Insert(text(1), (int)n - 1, (int)n);
                record->MarkUsersChanged();
            }
        }
        return true;
    case tbRDM_PID_LOCK_STATE:
        if (m_LockState == -1 && reader)
        {
            record->m_LockStateDescriptions.Clear();
            // Lock states are zero-based here. d[1] = 2 adds "Lock State 0" and "Lock State 1",
            // plus one description GET each when that PID is supported.
            for (uint32_t i = 0; i < d[1]; ++i)
            {
                record->m_LockStateDescriptions.Add(wxString::Format(wxT("Lock State %u"), i));
                if (record->IsPidSupported(tbRDM_PID_LOCK_STATE_DESCRIPTION))
                {
                    const uint8_t state = (uint8_t)i;
                    QueueGet(tbRDM_PID_LOCK_STATE_DESCRIPTION, &state, 1);
                }
            }
        }
        m_LockState = d[0];
        return true;
    case tbRDM_PID_LOCK_STATE_DESCRIPTION:
        // Descriptions for states outside the list built from LOCK_STATE are dropped.
        if (record && d[0] < record->m_LockStateDescriptions.GetCount())
            record->m_LockStateDescriptions[d[0]] = text(1);
        return true;
    case tbRDM_PID_STATUS_MESSAGES: return ApplyStatusMessages(message, d, pdl);
    case tbRDM_PID_STATUS_ID_DESCRIPTION:
    {
        // Copies at most one byte less than the buffer and terminates it, so longer descriptions
        // are cut short.
        const size_t n = std::min<size_t>(pdl, sizeof(m_StatusText) - 1);
        std::memcpy(m_StatusText, d, n);
        m_StatusText[n] = 0;
        PostReply(message);
        return true;
    }
    case tbRDM_PID_DEVICE_MODEL_DESCRIPTION:
    case tbRDM_PID_MANUFACTURER_LABEL:
    case tbRDM_PID_SOFTWARE_VERSION_LABEL:
    {
        const wxString value = text(0);
        // One case serves three PIDs. The same PID test picks the visible row here and the record
        // field below.
        pqStringProperty& row = pid == tbRDM_PID_DEVICE_MODEL_DESCRIPTION ? m_TypeText
                                : pid == tbRDM_PID_MANUFACTURER_LABEL  ? m_ManufacturerText
                                                                       : m_VersionText;
        row.SetValue(value);
        if (reader)
        {
            wxString& field = pid == tbRDM_PID_DEVICE_MODEL_DESCRIPTION ? record->m_ModelDescription
                              : pid == tbRDM_PID_MANUFACTURER_LABEL  ? record->m_ManufacturerLabel
                                                                     : record->m_SoftwareVersionLabel;
            field = value;
            mark();
            record->MarkUsersChanged();
        }
        return true;
    }
    case tbRDM_PID_DEVICE_LABEL:
        DebugPrint(wxT("Received Device Label\n"));
        m_LabelText.SetValue(text(0));
        // The label row becomes editable only once the device has reported a label.
        m_LabelText.RemoveFlag(pqPROPERTY_READONLY);
        return true;
    case tbRDM_PID_DMX_PERSONALITY:
        m_CurrentPersonality = d[0];
        m_PersonalityCount = d[1];
        if (reader)
        {
            record->m_CurrentPersonality = d[0];
            record->m_PersonalityCount = d[1];
            mark();
            record->MarkUsersChanged();
        }
        return true;
    case tbRDM_PID_DMX_START_ADDRESS:
    {
        const uint16_t address = tbRdmRead16(d);
        m_AddressRow.SetValue(address);
        // An address of 0 leaves the row read-only. ApplyDeviceInfo sets that state for devices
        // with no footprint.
        if (address != 0)
            m_AddressRow.RemoveFlag(pqPROPERTY_READONLY);
        return true;
    }
    case tbRDM_PID_SLOT_INFO:
        if (reader)
        {
            mark();
            // Each 5-byte entry holds a 16-bit slot offset, a type byte and a 16-bit label id. A
            // trailing partial entry is skipped. With pdl 12, entries at 0 and 5 are read and 10 +
            // 5 > 12 stops the loop. Offsets with no slot in the record are ignored.
            for (uint32_t at = 0; at + 5 <= pdl; at += 5)
                if (tbRdmSlot* slot = record->FindSlot(tbRdmRead16(d + at)))
                {
                    slot->m_Type = d[at + 2];
                    slot->m_LabelId = tbRdmRead16(d + at + 3);
                }
            SendReply(nullptr);
        }
        return true;
    case tbRDM_PID_SLOT_DESCRIPTION:
        if (reader)
        {
            mark();
            // The first two bytes name the slot. The description starts at byte 2.
            if (tbRdmSlot* slot = record->FindSlot(tbRdmRead16(d)))
            {
                slot->m_Description = text(2);
                SendReply(nullptr);
            }
        }
        return true;
    case tbRDM_PID_DEFAULT_SLOT_VALUE:
        if (reader)
        {
            mark();
            // Entries are 3 bytes: a 16-bit slot offset, then the default value.
            for (uint32_t at = 0; at + 3 <= pdl; at += 3)
                if (tbRdmSlot* slot = record->FindSlot(tbRdmRead16(d + at)))
                    slot->m_DefaultValue = d[at + 2];
            SendReply(nullptr);
        }
        return true;
    case tbRDM_PID_DMX_BLOCK_ADDRESS:
        // The footprint comes first in the data and the address follows at byte 2. The address row
        // is only shown for a non-zero address, while the footprint row is always shown.
        m_DmxBlockAddressRow.SetValue(tbRdmRead16(d + 2));
        m_DmxBlockFootprintRow.SetValue(tbRdmRead16(d));
        if (tbRdmRead16(d + 2) != 0)
            m_DmxBlockAddressRow.RemoveFlag(pqPROPERTY_HIDDEN);
        m_DmxBlockFootprintRow.RemoveFlag(pqPROPERTY_HIDDEN);
        return true;
    case tbRDM_PID_SENSOR_DEFINITION:
        if (reader)
        {
            mark();
            // The sensor is matched by its number in d[0]. A number the record has no sensor for
            // changes nothing, but users are still told of a change.
            for (const auto& sensor : record->m_Sensors)
                if (sensor->m_Number == d[0])
                {
                    sensor->m_Type = d[1];
                    sensor->m_Unit = d[2];
                    sensor->m_Prefix = d[3];
                    // Range and normal limits are signed 16-bit values at bytes 4 to 11. The
                    // description starts at byte 13.
                    sensor->m_RangeMin = (int16_t)tbRdmRead16(d + 4);
                    sensor->m_RangeMax = (int16_t)tbRdmRead16(d + 6);
                    sensor->m_NormalMin = (int16_t)tbRdmRead16(d + 8);
                    sensor->m_NormalMax = (int16_t)tbRdmRead16(d + 10);
                    sensor->m_RecordedValueSupport = d[12];
                    sensor->m_Description = text(13);
                }
            record->MarkUsersChanged();
        }
        return true;
    case tbRDM_PID_SENSOR_VALUE:
        // The value is read as signed 16-bit after the sensor number byte.
        m_Sensors.SetSensorValue(d[0], (double)(int16_t)tbRdmRead16(d + 1));
        // The reply is posted only when the highest-numbered sensor answers. With 3 sensors, that
        // is the answer for sensor 2, so a full sweep gives one reply.
        if ((int)d[0] + 1 == (int)m_Sensors.GetChildrenCount())
            PostReply(message);
        return true;
    case tbRDM_PID_DEVICE_HOURS:
    case tbRDM_PID_LAMP_HOURS:
    case tbRDM_PID_LAMP_STRIKES:
    case tbRDM_PID_DEVICE_POWER_CYCLES:
        (pid == tbRDM_PID_DEVICE_HOURS  ? m_DeviceHours
         : pid == tbRDM_PID_LAMP_HOURS  ? m_LampHours
         : pid == tbRDM_PID_LAMP_STRIKES ? m_LampStrikes
                                         : m_PowerCycles) = (int32_t)tbRdmRead32(d);
        PostReply(message);
        return true;
    case tbRDM_PID_LAMP_STATE:
    case tbRDM_PID_LAMP_ON_MODE:
    {
        // A lamp answer first shows the lamp category, then its own row.
        ShowCategory(m_LampCategory);
        pqEnumProperty& row = pid == tbRDM_PID_LAMP_STATE ? m_LampStateRow : m_LampOnModeRow;
        (pid == tbRDM_PID_LAMP_STATE ? m_LampState : m_LampOnMode) = d[0];
        row.SetValue(d[0]);
        ShowRow(row);
        return true;
    }
    case tbRDM_PID_DISPLAY_INVERT:
        ShowCategory(m_DisplayCategory);
        m_DisplayInvert = d[0];
        m_DisplayInvertRow.SetValue(d[0]);
        ShowRow(m_DisplayInvertRow);
        return true;
    case tbRDM_PID_DISPLAY_LEVEL:
        ShowCategory(m_DisplayCategory);
        m_DisplayLevel = d[0];
        m_DisplayLevelRow.SetValue((int)d[0]);
        ShowRow(m_DisplayLevelRow);
        return true;
    case tbRDM_PID_PAN_INVERT:
    case tbRDM_PID_TILT_INVERT:
    case tbRDM_PID_PAN_TILT_SWAP:
    {
        ShowCategory(m_ConfigurationCategory);
        pqBoolProperty& row = pid == tbRDM_PID_PAN_INVERT    ? m_PanInvertRow
                              : pid == tbRDM_PID_TILT_INVERT ? m_TiltInvertRow
                                                             : m_PanTiltSwapRow;
        (pid == tbRDM_PID_PAN_INVERT ? m_PanInvert : pid == tbRDM_PID_TILT_INVERT ? m_TiltInvert : m_PanTiltSwap) =
            d[0];
        row.SetValue(d[0] != 0);
        ShowRow(row);
        return true;
    }
    case tbRDM_PID_REAL_TIME_CLOCK:
        // The first field is 16-bit and is followed by five single bytes at d[2]..d[6], which
        // matches the 7 bytes FixedData asks for.
        m_Clock[0] = tbRdmRead16(d);
        for (int i = 1; i < 6; ++i)
            m_Clock[i] = d[i + 1];
        return true;
    case tbRDM_PID_IDENTIFY_DEVICE:
        // Outside a running test this answer is only acknowledged. During one it takes
        // m_RequestLock before it resets m_TestWait and counts the reply.
        if (m_TestRunning)
        {
            std::lock_guard<std::mutex> lock(m_RequestLock);
            m_TestWait = -1;
            ++m_TestReceived;
        }
        return true;
    case tbRDM_PID_IDENTIFY_MODE:
        m_IdentifyModeRow.SetValue(d[0]);
        ShowRow(m_IdentifyModeRow);
        return true;
    case tbRDM_PID_POWER_ON_SELF_TEST:
        m_PowerOnSelfTestRow.SetValue(d[0] != 0);
        ShowRow(m_PowerOnSelfTestRow);
        return true;
    default: break;
    }
    // These PIDs are taken as handled without storing anything.
    if (IsIgnored(pid))
        return true;
    // A manufacturer-specific (or any other) PID the record describes.
    const tbRdmManufacturerSpecificPid* entry = record ? record->FindManufacturerPid(pid) : nullptr;
    // The answer must hold at least one value of the PID's data type. A type that reads 0 bytes
    // lets any length through.
    if (!entry || pdl < ValueSize(entry->m_DataType))
        return false;
    // ParseManufacturerValue reads the PDL again from the message header rather than using pdl.
    const wxString value = ParseManufacturerValue(pid, message);
    SendReply(message);
    // m_ManufacturerPids lists the PIDs whose values are kept. The value goes to the same index of
    // m_ManufacturerPidValues when that array is long enough.
    const int asked = m_ManufacturerPids.Index((int)pid);
    if (asked != wxNOT_FOUND && (size_t)asked < m_ManufacturerPidValues.GetCount())
    {
        m_ManufacturerPidValues[(size_t)asked] = value;
        DebugPrint(wxString::Format(wxT("Added value for PID %04X: "), (unsigned)pid) + value + wxT("\n"));
    }
    return false;
}

void tbRdmDevice::ApplyDeviceInfo(const uint8_t* d)
{
    // Fixed layout of the 19-byte answer: 16-bit fields at 0, 2, 4, 10, 14 and 16, a 32-bit
    // version at 6, and single bytes at 12, 13 and 18.
    m_ProtocolVersion = tbRdmRead16(d);
    m_ModelId = tbRdmRead16(d + 2);
    m_ProductCategory = tbRdmRead16(d + 4);
    m_SoftwareVersionId = tbRdmRead32(d + 6);
    m_Footprint = tbRdmRead16(d + 10);
    m_CurrentPersonality = d[12];
    m_PersonalityCount = d[13];
    m_StartAddress = tbRdmRead16(d + 14);
    m_SubDeviceCount = tbRdmRead16(d + 16);
    m_SensorCount = d[18];

    // From data distribution on, a device is no fixture to match.
    if (d[4] >= 0x08)
        m_FixtureIdRow.AddFlag(pqPROPERTY_HIDDEN);
    m_ProductCategoryText.SetValue(GetCategoryName(m_ProductCategory));
    m_FootprintRow.SetValue(m_Footprint);
    // A device with no footprint takes no DMX address. Its address is forced to 0 and the row is
    // locked.
    if (m_Footprint == 0)
    {
        m_StartAddress = 0;
        m_AddressRow.SetValue(0);
        m_AddressRow.AddFlag(pqPROPERTY_READONLY);
    }
    else
    {
        m_AddressRow.SetValue(m_StartAddress);
        // A zero start address leaves the row's read-only flag as it was.
        if (m_StartAddress != 0)
            m_AddressRow.RemoveFlag(pqPROPERTY_READONLY);
    }
    if (m_SubDeviceCount != 0)
    {
        m_SubdeviceCountRow.SetValue(m_SubDeviceCount);
        m_SubdeviceCountRow.RemoveFlag(pqPROPERTY_HIDDEN);
        // A root makes those of its sub-devices that are missing; a
        // sub-device repeats the count.
        if (!m_IsSubDevice)
            MakeSubDevices(m_SubDeviceCount);
    }
    // The sensor rows are rebuilt on every DEVICE_INFO as m_SensorCount unnamed entries.
    m_Sensors.ClearSensors();
    for (uint32_t s = 0; s < m_SensorCount; ++s)
        m_Sensors.AddSensor(wxString(), 0);

    // The record is found or made from the UID's first 16 bits, the model, the software version
    // and the current personality. Devices that agree on all four share one record.
    tbRdmLibDevice* record =
        g_RdmLibrary.FindOrCreateDevice(this, tbRdmRead16(m_Uid), m_ModelId, m_SoftwareVersionId, m_CurrentPersonality);
    // A record read by another device is shared; one without a reader (or
    // read by this device before) is read by this one.
    if (record->m_Reader && record->m_Reader != this)
        m_ReadStep = 6;
    else
    {
        record->m_Reader = this;
        m_FullRead = true;
        record->m_Footprint = m_Footprint;
        record->m_ProductCategory = m_ProductCategory;
        record->ClearSlots();
        // One slot is made per footprint channel, with offsets from 0, up to 512. A footprint of
        // 600 gives 512 slots.
        for (uint32_t offset = 0; offset < std::min<uint32_t>(m_Footprint, kMaxSlots); ++offset)
        {
            auto slot = std::make_unique<tbRdmSlot>();
            slot->m_Offset = (uint16_t)offset;
            record->m_Slots.push_back(std::move(slot));
        }
        record->m_CurveChoices.Clear();
        record->ClearSensors();
        for (uint32_t s = 0; s < m_SensorCount; ++s)
        {
            auto sensor = std::make_unique<tbRdmSensor>();
            sensor->m_Number = (uint8_t)s;
            record->m_Sensors.push_back(std::move(sensor));
        }
        m_ReadStep = 3;
    }
    // When the record already knows its supported PIDs, this device is flagged for a refresh
    // straight away.
    if (record->m_SupportedKnown)
        m_PropertiesChanged = true;
}

void tbRdmDevice::MakeSubDevices(uint32_t count)
{
    // Without a pool there is nowhere to find or add sub-devices.
    if (!g_Pool)
        return;
    // Sub-device numbers run from 1 to n. The count is capped by ms_MaxSubDevices.
    const uint32_t n = std::min(count, ms_MaxSubDevices);
    if (n == 0)
        return;
    // The ones there are, found by the whole key (UID and sub-device) at the
    // same place; one left by an earlier object of this root follows this one.
    std::vector<bool> have(n + 1, false);
    uint32_t missing = n;
    for (tbRdmDevice* device : GetDevicesIn(g_Pool))
        if (device->m_IsSubDevice && device->m_UidNumber == m_UidNumber && device->m_SubDevice >= 1 &&
            device->m_SubDevice <= n && device->m_Port == m_Port && device->m_ViaArtNet == m_ViaArtNet &&
            (!m_ViaArtNet || device->m_NetworkItem == m_NetworkItem))
        {
            device->m_RootKey = m_Key;
            // A number is counted once even when two pool entries carry it. Every match still gets
            // this root's key.
            if (!have[device->m_SubDevice])
                --missing;
            have[device->m_SubDevice] = true;
        }
    if (missing == 0)
        return;
    // A node keeps track of the devices it lists; an Art-Net item keeps its
    // sub-devices beside its own list.
    tbRVTNode* node = m_ViaArtNet ? nullptr : dynamic_cast<tbRVTNode*>(m_NetworkItem);
    // All additions happen inside one BeginUpdate/EndUpdate pair, so the pool sees a single batch.
    g_Pool->BeginUpdate();
    for (uint32_t i = 1; i <= n; ++i)
    {
        if (have[i])
            continue;
        auto* sub = new tbRdmDevice();
        // If the port or Art-Net item refuses the new object, it is deleted and creation stops.
        // The numbers after it stay missing until a later call.
        if ((m_Port && !m_Port->AddRdmSubDevice(sub)) ||
            (m_ViaArtNet && m_NetworkItem && !m_NetworkItem->AddRdmSubDevice(sub)))
        {
            delete sub;
            break;
        }
        sub->m_SubDevice = i;
        sub->m_IsSubDevice = true;
        sub->m_RootKey = m_Key;
        sub->SetUid(m_Uid);
        sub->m_RootUidText = m_UidText.GetValue();
        // The sub-device shows the root's UID text plus its number, as in "<root UID> - 3".
        sub->m_UidText.SetValue(m_UidText.GetValue() + wxString::Format(wxT(" - %u"), i));
        sub->m_NetworkItem = m_ViaArtNet ? m_NetworkItem : node;
        sub->m_ViaArtNet = m_ViaArtNet;
        sub->m_ArtNetAddress = m_ArtNetAddress;
        sub->m_Port = m_Port;
        sub->m_PortByte = m_PortByte;
        sub->m_NodeText.SetValue(m_NodeText.GetValue());
        sub->m_PortText.SetValue(m_PortText.GetValue());
        sub->m_IpAddressText.SetValue(m_IpAddressText.GetValue());
        sub->m_IsSubDeviceRow.SetValue(true);
        // The flag row copies the root's flags without the hidden flag, so the sub-device always
        // shows it.
        sub->m_IsSubDeviceRow.SetFlags(m_IsSubDeviceRow.GetFlags() & ~(wxUint32)pqPROPERTY_HIDDEN);
        if (node)
            node->AddRdmDevice(sub);
        g_Pool->Add(sub, false);
    }
    g_Pool->EndUpdate();
}

void tbRdmDevice::ApplySupportedParameters(const uint8_t* d, uint32_t pdl)
{
    tbRdmLibDevice* record = m_LibDevice;
    // Only the record's reader rebuilds the supported list. Every device still moves on to step 5
    // below.
    if (m_FullRead && record)
    {
        DebugPrint(wxT("Loading Supported Parameters ") + m_UidText.GetValue() + wxT("! **\n"));
        record->ClearManufacturerPids();
        wxArrayInt pids;
        // PIDs are 16-bit pairs, and a trailing odd byte is skipped. pdl 5 yields two PIDs.
        for (uint32_t i = 0; i + 1 < pdl; i += 2)
        {
            const uint16_t pid = tbRdmRead16(d + i);
            pids.Add(pid);
            // PIDs from the manufacturer range also get an entry, with any definition the library
            // holds for this manufacturer.
            if (pid >= tbRDM_PID_MANUFACTURER_FIRST)
            {
                DebugPrint(wxString::Format(wxT("Added Specific PID: %04X\n"), (unsigned)pid));
                auto entry = std::make_unique<tbRdmManufacturerSpecificPid>();
                entry->m_Pid = pid;
                entry->m_Definition = g_RdmLibrary.FindManufacturerParameter(record->m_ManufacturerId, pid);
                record->m_ManufacturerPids.push_back(std::move(entry));
            }
            DebugPrint(wxString::Format(wxT("Added Lib PID: %04X\n"), (unsigned)pid));
        }
        record->SetSupportedPids(pids);
        record->m_SupportedKnown = 1;
        record->MarkUsersChanged();
    }
    m_ReadStep = 5;
}

void tbRdmDevice::ApplyParameterDescription(const uint8_t* d, uint32_t pdl)
{
    // The first two bytes name the PID. Descriptions of PIDs absent from the record's manufacturer
    // list are dropped. There is no reader check, so any device may fill the entry.
    tbRdmManufacturerSpecificPid* entry = m_LibDevice ? m_LibDevice->FindManufacturerPid(tbRdmRead16(d)) : nullptr;
    if (!entry)
        return;
    // Fixed layout: PDL size at 2, data type at 3, command class at 4, type, unit and prefix at 5
    // to 7, and 32-bit min, max and default at 8, 12 and 16.
    entry->m_PdlSize = d[2];
    entry->m_DataType = d[3];
    entry->m_CommandClass = d[4];
    entry->m_Type = d[5];
    entry->m_Unit = d[6];
    entry->m_Prefix = d[7];
    entry->m_MinValue = tbRdmRead32(d + 8);
    entry->m_MaxValue = tbRdmRead32(d + 12);
    entry->m_DefaultValue = tbRdmRead32(d + 16);
    // "LAMP_POWER" reads "Lamp power".
    wxString description = pdl > 20 ? TextFromData(d + 20, pdl - 20) : wxString();
    // The first character is upper-cased and all others lower-cased, then underscores become
    // spaces.
    description = description.Left(1).Upper() + description.Mid(1).Lower();
    description.Replace(wxT("_"), wxT(" "));
    entry->m_Description = description;
    DebugPrint(wxString::Format(wxT("DataType: %2X\n"), (unsigned)entry->m_DataType));
    DebugPrint(wxString::Format(wxT("Min: %d, Max: %d\n"), (int)entry->m_MinValue, (int)entry->m_MaxValue));
    DebugPrint(wxT("Specific PID: ") + description + wxT("\n"));
    DebugPrint(wxString::Format(wxT("PDL Size: %d\nCommand Class: %d\n"), (int)entry->m_PdlSize,
                                (int)entry->m_CommandClass));
}

void tbRdmDevice::ApplyPersonalityDescription(const uint8_t* d, uint32_t pdl)
{
    tbRdmLibDevice* record = m_LibDevice;
    // Dereferences record without a check. ApplyGetAnswer only calls this for a reader, where the
    // record is non-null.
    record->MarkReceived(tbRDM_PID_DMX_PERSONALITY_DESCRIPTION);
    // Personality numbers are one-based. Byte 0 is the number, bytes 1-2 the footprint and the
    // name follows.
    const uint32_t n = d[0];
    const int footprint = tbRdmRead16(d + 1);
    const wxString name = pdl > 3 ? TextFromData(d + 3, pdl - 3) : wxString();
    DebugPrint(wxT("PersDescr: ") + name + wxT("\n"));
    wxArrayString& names = record->m_PersonalityNames;
    wxArrayInt& footprints = record->m_PersonalityFootprints;
    // These checks only log. The arrays are grown below either way.
    if ((int)n - 1 > (int)names.GetCount())
        DebugPrint(wxT("Error: m_PersonalityNames Out of range..?\n"));
    if ((int)n - 1 > (int)footprints.GetCount())
        DebugPrint(wxT("Error: m_PersonalitySlots Out of range..?\n"));
    if (n != 0)
    {
        // Gaps are filled with blank names and zero footprints, so answers can arrive in any
        // order.
        while (names.GetCount() < n)
            names.Add(wxString());
        while (footprints.GetCount() < n)
            footprints.Add(0);
        names[n - 1] = name;
        footprints[n - 1] = footprint;
    }
    // The choices are rebuilt once there are as many names as personalities. Example: a count of 2
    // with names A and B and footprints 10 and 20 gives "A (10)" with value 1 and "B (20)" with
    // value 2.
    if (m_PersonalityCount == names.GetCount())
    {
        record->m_PersonalityChoices.Clear();
        for (size_t i = 0; i < names.GetCount(); ++i)
        {
            const int slots = i < footprints.GetCount() ? footprints[i] : 0;
            record->m_PersonalityChoices.Add(names[i] + wxString::Format(wxT(" (%d)"), slots), (int)i + 1);
            DebugPrint(wxT("Added Mode: ") + names[i] + wxString::Format(wxT(", Value: %d\n"), (int)i + 1));
        }
    }
    record->MarkUsersChanged();
}

bool tbRdmDevice::ApplyStatusMessages(const uint8_t* message, const uint8_t* d, uint32_t pdl)
{
    // Fewer than one whole entry is rejected. The empty status list is therefore not applied.
    if (pdl < kStatusMessageSize)
        return false;
    // The root device's message, else the first.
    const uint8_t* status = d;
    // Each entry is 9 bytes, starting with a 16-bit sub-device. With pdl 18 and sub-device 0 in
    // the second entry, status points at d + 9.
    for (uint32_t at = 0; at + kStatusMessageSize <= pdl; at += kStatusMessageSize)
        if (tbRdmRead16(d + at) == 0)
        {
            status = d + at;
            break;
        }
    // The earlier id is kept so the stored text is cleared only when the message changes.
    const uint16_t before = m_StatusMessageId;
    m_HasStatus = true;
    m_StatusType = status[2];
    m_StatusMessageId = tbRdmRead16(status + 3);
    m_StatusData1 = tbRdmRead16(status + 5);
    m_StatusData2 = tbRdmRead16(status + 7);
    PostReply(message);
    if (m_StatusMessageId != before)
        std::memset(m_StatusText, 0, sizeof(m_StatusText));
    if (m_LibDevice && m_LibDevice->IsPidSupported(tbRDM_PID_STATUS_ID_DESCRIPTION))
    {
        std::memset(m_StatusText, 0, sizeof(m_StatusText));
        // The id is sent high byte first, in the same order tbRdmRead16 reads it.
        const uint8_t id[2] = {(uint8_t)(m_StatusMessageId >> 8), (uint8_t)m_StatusMessageId};
        QueueGet(tbRDM_PID_STATUS_ID_DESCRIPTION, id, 2);
    }
    return true;
}

wxString tbRdmDevice::ParseManufacturerValue(uint16_t pid, const uint8_t* message)
{
    // The position in the record's manufacturer list also indexes m_ManufacturerPidTexts.
    const int position = ManufacturerPosition(m_LibDevice, pid);
    if (position < 0 || !message)
        return wxString();
    const tbRdmManufacturerSpecificPid& entry = *m_LibDevice->m_ManufacturerPids[(size_t)position];
    const uint8_t* d = message + tbRDM_OFFSET_DATA;
    // The length comes from the header's PDL byte, capped at tbRDM_MAX_PDL. It only limits the
    // text type.
    const uint32_t pdl = std::min<uint32_t>(message[tbRDM_OFFSET_PDL], tbRDM_MAX_PDL);
    wxString value, display;
    switch (entry.m_DataType)
    {
    case 0x01: value = wxString::Format(wxT("%d"), (int)d[0]); break;
    case 0x02: value = TextFromData(d, pdl); break;
    case 0x03: value = wxString::Format(wxT("%u"), (unsigned)d[0]); break;
    case 0x04: value = wxString::Format(wxT("%d"), (int)(int8_t)d[0]); break;
    case 0x05: value = wxString::Format(wxT("%u"), (unsigned)tbRdmRead16(d)); break;
    case 0x06: value = wxString::Format(wxT("%d"), (int)(int16_t)tbRdmRead16(d)); break;
    case 0x07: value = wxString::Format(wxT("%u"), (unsigned)tbRdmRead32(d)); break;
    default: value = wxString::Format(wxT("%d"), (int)(int32_t)tbRdmRead32(d)); break;
    }
    // Text values are shown as they are. All other types get the prefix and unit names appended.
    if (entry.m_DataType == 0x02)
        display = value;
    else
        display = value + g_RdmTextTables.GetPrefixName(entry.m_Prefix) + g_RdmTextTables.GetUnitName(entry.m_Unit);
    if (entry.m_DataType == 0x03)
        DebugPrint(display + wxT("\n"));
    // The display text goes only to the text array. The caller receives the bare value.
    if ((size_t)position < m_ManufacturerPidTexts.GetCount())
        m_ManufacturerPidTexts[(size_t)position] = display;
    return value;
}

wxString tbRdmDevice::GetManufacturerPidText(uint16_t pid) const
{
    // Returns empty for PIDs absent from the record, or when the text array is shorter than the
    // list.
    const int position = ManufacturerPosition(m_LibDevice, pid);
    if (position < 0 || (size_t)position >= m_ManufacturerPidTexts.GetCount())
        return wxString();
    return m_ManufacturerPidTexts[(size_t)position];
}
