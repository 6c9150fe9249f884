// Edits of an RDM device's settings become SET requests: rows edited in the
// property grid, values of a stored profile, and the typed value of a
// manufacturer-specific parameter.
#include "common/TembraObjects/RdmDevice.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/defs.h>

#include <cstdlib>
#include <cstring>

namespace
{
// The text as UTF-8 and how many of its bytes fit in room without
// splitting a character.
wxScopedCharBuffer Utf8Cut(const wxString& text, size_t room, size_t& length)
{
    // Backs length off while the byte at the cut is a UTF-8 continuation byte, so the cut lands on
    // the start of a character. For example, with room 32 and a two-byte character at bytes 31 and
    // 32, length becomes 31.
    wxScopedCharBuffer utf8 = text.utf8_str();
    length = std::min<size_t>(utf8.length(), room);
    while (length > 0 && length < utf8.length() && ((uint8_t)utf8.data()[length] & 0xC0) == 0x80)
        --length;
    return utf8;
}

// E1.20 holds a label of at most 32 bytes.
wxScopedCharBuffer LabelBytes(const wxString& text, size_t& length)
{
    return Utf8Cut(text, 32, length);
}

// Only the low byte of value is sent, so 300 goes out as 44.
bool QueueByte(tbRdmDevice* device, uint16_t pid, int value)
{
    const uint8_t data = (uint8_t)value;
    return device->QueueSet(pid, &data, 1);
}

// Maps a row name, exactly as OnPropertyChanged receives it, to the PID its one-byte value is set
// with.
struct GridEdit
{
    const wxChar* name;
    uint16_t pid;
};
// Rows whose value goes out as one byte.
const GridEdit kByteEdits[] = {
    {wxT("InfoPower On Self Test"), tbRDM_PID_POWER_ON_SELF_TEST},
    {wxT("ConfigurationPan Invert"), tbRDM_PID_PAN_INVERT},
    {wxT("ConfigurationTilt Invert"), tbRDM_PID_TILT_INVERT},
    {wxT("ConfigurationPan/Tilt Swap"), tbRDM_PID_PAN_TILT_SWAP},
    {wxT("ConfigurationDimmer Curve"), tbRDM_PID_CURVE},
    {wxT("DisplayDisplay Invert"), tbRDM_PID_DISPLAY_INVERT},
    {wxT("DisplayDisplay Level"), tbRDM_PID_DISPLAY_LEVEL},
    {wxT("LampLamp State"), tbRDM_PID_LAMP_STATE},
    {wxT("LampLamp On Mode"), tbRDM_PID_LAMP_ON_MODE},
    {wxT("InfoIdentify Mode"), tbRDM_PID_IDENTIFY_MODE},
};
}  // namespace

// Dispatches on the row name. The address, mode, label and fixture id rows have their own
// handling, the rows of kByteEdits send their value as one byte, and any other name queues
// nothing.
void tbRdmDevice::OnPropertyChanged(const wxString& name)
{
    if (name == wxT("InfoAddress") || name == wxT("InfoDMX Block Address"))
    {
        // block is true only for the DMX Block Address row, which has no upper limit here.
        const bool block = name != wxT("InfoAddress");
        const int value = (block ? m_DmxBlockAddressRow : m_AddressRow).GetValueAsInt();
        // 0 is no address; a start address lies in the universe.
        if (value == 0 || (!block && value > 512))
            return;
        // High byte first: address 300 goes out as {1, 44}.
        const uint8_t data[2] = {(uint8_t)(value >> 8), (uint8_t)value};
        QueueSet(block ? tbRDM_PID_DMX_BLOCK_ADDRESS : tbRDM_PID_DMX_START_ADDRESS, data, 2);
        return;
    }
    if (name == wxT("InfoMode"))
    {
        const int value = m_ModeRow.GetValueAsInt();
        DebugPrint(wxString::Format(wxT("Mode Value: %d\n"), value));
        QueueByte(this, tbRDM_PID_DMX_PERSONALITY, value);
        // Footprint, slots and address rules change: read everything again
        // once the device has settled.
        QueuePause(5000);
        m_ReadStep = 1;
        return;
    }
    if (name == wxT("GenericLabel"))
    {
        size_t length = 0;
        const wxScopedCharBuffer utf8 = LabelBytes(m_LabelText.GetValue(), length);
        // At most 32 bytes go out, cut at a character boundary.
        QueueSet(tbRDM_PID_DEVICE_LABEL, reinterpret_cast<const uint8_t*>(utf8.data()), (uint32_t)length);
        return;
    }
    if (name == wxT("InfoFixture ID"))
    {
        // Any matched fixture is unlinked first, so clearing the id, or entering an id with no
        // fixture, leaves the device unmatched.
        if (tbFixture* old = m_MatchedFixture)
        {
            // The fixture keeps the UID number it remembers; one matched
            // to another device since keeps everything.
            if (old->m_RdmDevice == this)
            {
                SetFixtureDevice(old, nullptr);
                old->m_RdmUidText.SetValue(wxString());
                old->m_RdmUidText.AddFlag(pqPROPERTY_HIDDEN);
            }
            SetMatchedFixture(nullptr);
        }
        const int id = m_FixtureIdRow.GetValueAsInt();
        // An id of 0, or no pool, leaves the device unmatched.
        if (id == 0 || !g_Pool)
            return;
        pqObjectWithPropertiesPool found;
        // Only the first fixture found with that ID is matched.
        g_Pool->GetFiltered(&found, wxString::Format(wxT("GenericID==%d"), id));
        for (pqObjectWithProperties* o : found)
            if (tbFixture* fixture = dynamic_cast<tbFixture*>(o))
            {
                MatchFixture(fixture, false);
                break;
            }
        return;
    }
    for (const GridEdit& edit : kByteEdits)
        if (name == edit.name)
        {
            // A row that cannot be found queues nothing, but its name still ends the search.
            const pqProperty* row = FindProperty(name);
            if (row)
                QueueByte(this, edit.pid, row->GetValueAsInt());
            return;
        }
}

// Returns true when a SET was queued. PIDs in the manufacturer range are encoded field by field
// from the record's definition. Standard PIDs go through the label branch or the row table, and
// nothing is sent when the text equals the current value.
bool tbRdmDevice::QueueSetFromText(uint16_t pid, const wxString& text)
{
    // Text that does not start with a number gives 0.
    const int n = std::atoi(text.utf8_str());
    if (pid >= tbRDM_PID_MANUFACTURER_FIRST)
    {
        if (!m_LibDevice)
            return false;
        const tbRdmManufacturerSpecificPid* entry = nullptr;
        for (const auto& e : m_LibDevice->m_ManufacturerPids)
            if (e->m_Pid == pid)
            {
                entry = e.get();
                break;
            }
        if (!entry)
            return false;
        uint8_t buffer[tbRDM_MAX_PDL] = {};
        uint32_t length = 0;
        // Fields are appended in order, each written at the current length. A field of data type 0
        // sends an empty SET at once, and any refused field cancels the whole SET. Without a
        // definition, an empty SET is queued.
        if (entry->m_Definition)
            for (const auto& field : entry->m_Definition->m_SetRequest)
            {
                if (field->m_DataType == 0)
                {
                    QueueSet(pid, nullptr, 0);
                    return true;
                }
                if (!SetManufacturerPidValue(entry, text, (int)length, buffer, length, (uint32_t)field->m_DataType))
                    return false;
            }
        QueueSet(pid, buffer, length);
        return true;
    }

    struct Row
    {
        uint16_t pid;
        const pqProperty* row;
        const wxChar* line;
    };
    const Row rows[] = {
        {tbRDM_PID_DMX_START_ADDRESS, &m_AddressRow, wxT("Set Address\n")},
        {tbRDM_PID_DMX_PERSONALITY, &m_ModeRow, wxT("Set Mode\n")},
        {tbRDM_PID_LAMP_STATE, &m_LampStateRow, wxT("Set Lamp State\n")},
        {tbRDM_PID_LAMP_ON_MODE, &m_LampOnModeRow, wxT("Set Lamp On Mode\n")},
        {tbRDM_PID_DISPLAY_INVERT, &m_DisplayInvertRow, wxT("Set Display Invert\n")},
        {tbRDM_PID_DISPLAY_LEVEL, &m_DisplayLevelRow, wxT("Set Display Level\n")},
        {tbRDM_PID_PAN_INVERT, &m_PanInvertRow, wxT("Set Pan Invert\n")},
        {tbRDM_PID_TILT_INVERT, &m_TiltInvertRow, wxT("Set Tilt Invert\n")},
        {tbRDM_PID_PAN_TILT_SWAP, &m_PanTiltSwapRow, wxT("Set Pan/Tilt Swap\n")},
    };
    if (pid == tbRDM_PID_DEVICE_LABEL)
    {
        // An unchanged label sends nothing.
        if (m_LabelText.GetValue() == text)
            return false;
        DebugPrint(wxT("Set Label\n"));
        size_t length = 0;
        const wxScopedCharBuffer utf8 = LabelBytes(text, length);
        QueueSet(pid, reinterpret_cast<const uint8_t*>(utf8.data()), (uint32_t)length);
        return true;
    }
    for (const Row& r : rows)
        if (r.pid == pid)
        {
            // Compares against the row's current value; an equal value sends nothing.
            if (r.row->GetValueAsInt() == n)
                return false;
            DebugPrint(r.line);
            if (pid == tbRDM_PID_DMX_START_ADDRESS)
            {
                // Start address goes out high byte first, as in OnPropertyChanged.
                const uint8_t data[2] = {(uint8_t)(n >> 8), (uint8_t)n};
                QueueSet(pid, data, 2);
            }
            else
                QueueByte(this, pid, n);
            return true;
        }
    return false;
}

// Writes one field at index into buffer and sets length to the field's end, within the entry's PDL
// capped at the packet maximum. A refusal shows a message box and returns false. A value outside
// the entry's own min and max only brings a warning and is still written.
bool tbRdmDevice::SetManufacturerPidValue(const tbRdmManufacturerSpecificPid* entry, const wxString& text, int index,
                                          uint8_t* buffer, uint32_t& length, uint32_t dataType)
{
    const wxString caption =
        (entry->m_Definition ? entry->m_Definition->m_Name : entry->m_Description) +
        wxString::Format(wxT(": %04X"), (unsigned)(entry->m_Definition ? entry->m_Definition->m_Pid : entry->m_Pid));
    auto refuse = [&](const wxString& message) {
        pqMessageBox(message, caption, wxOK | wxCENTRE, nullptr);
        return false;
    };
    const uint32_t pdl = std::min<uint32_t>(entry->m_PdlSize, tbRDM_MAX_PDL);
    const uint32_t at = (uint32_t)std::max(index, 0);
    // Byte width per data type. Types 0 and 2 have no fixed width: type 2 is text, and type 0
    // writes nothing.
    static const uint32_t kSizes[] = {0, 1, 0, 1, 1, 2, 2, 4, 4};
    if (dataType == 0)
        return true;
    if (dataType > 8)
        return refuse(_("Cannot send data, the Data Type is not defined."));
    if (dataType == 2)
    {
        // As many whole characters as the room left holds.
        size_t n = 0;
        // Room is what is left of pdl after at; for example, pdl 20 and at 8 leave 12 bytes.
        const wxScopedCharBuffer utf8 = Utf8Cut(text, at < pdl ? pdl - at : 0, n);
        if (n > 0)
            std::memcpy(buffer + at, utf8.data(), n);
        length = at + (uint32_t)n;
        return true;
    }
    const uint32_t size = kSizes[dataType];
    // For example, a 4-byte type at index 18 with a pdl of 20 would need 22 bytes and is refused.
    if (at + size > pdl)
        return refuse(_("Cannot send data, the value does not fit the parameter's data."));
    if (dataType == 1)
    {
        // Only the exact texts "0" and "1" are accepted.
        if (text != wxT("0") && text != wxT("1"))
            return refuse(_("Wrong Data. Data should be 1 or 0."));
        buffer[at] = text == wxT("1") ? 1 : 0;
        length = at + 1;
        return true;
    }
    // Limits per type, indexed like kSizes: 3 is 0 to 255, 4 is -128 to 127, 5 is 0 to 65535, 6 is
    // -32768 to 32767, 7 is 0 to 4294967295, and 8 is the signed 32-bit range.
    static const int64_t kMin[] = {0, 0, 0, 0, -128, 0, -32768, 0, -2147483648LL};
    static const int64_t kMax[] = {0, 1, 0, 255, 127, 65535, 32767, 4294967295LL, 2147483647};
    long long value = 0;
    // The text must parse whole as a base-10 number and lie inside its type's limits.
    if (!text.ToLongLong(&value, 10) || value < kMin[dataType] || value > kMax[dataType])
        return refuse(wxString::Format(_("Wrong Data. Data should range from %lld to %lld."), (long long)kMin[dataType],
                                       (long long)kMax[dataType]));
    const bool isSigned = dataType == 4 || dataType == 6 || dataType == 8;
    // For signed types the entry's limits are read through int32_t, so a stored bit pattern for a
    // negative bound reads as negative.
    const int64_t min = isSigned ? (int64_t)(int32_t)entry->m_MinValue : (int64_t)entry->m_MinValue;
    const int64_t max = isSigned ? (int64_t)(int32_t)entry->m_MaxValue : (int64_t)entry->m_MaxValue;
    if (value < min || value > max)
        pqMessageBox(wxString::Format(_("%lld is Out of Range. Data should range from %lld to %lld."), value,
                                      (long long)min, (long long)max),
                     caption, wxOK | wxCENTRE, nullptr);
    // The low size bytes of the 32-bit pattern are written high byte first: -2 as type 6 goes out
    // as FF FE.
    const uint32_t bits = (uint32_t)value;
    for (uint32_t i = 0; i < size; ++i)
        buffer[at + i] = (uint8_t)(bits >> (8 * (size - 1 - i)));
    length = at + size;
    return true;
}
