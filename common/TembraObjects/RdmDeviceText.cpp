// The E1.20 texts of an RDM device: product categories, slot definitions and
// types, status messages, and the value texts of its control panel page.
#include "common/TembraObjects/RdmDevice.h"

#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"

#include <wx/intl.h>

namespace
{
// Pairs one numeric code with its text, so that each table below is searched by a linear scan
// through Find.
struct Text
{
    unsigned code;
    const wxChar* text;
};

// Returns the text of the first row whose code matches, or nullptr when no row does, so each
// caller chooses its own fallback.
const wxChar* Find(const Text* table, size_t count, unsigned code)
{
    for (size_t i = 0; i < count; ++i)
        if (table[i].code == code)
            return table[i].text;
    return nullptr;
}

// A slot's name: its description, else its definition and secondary type.
wxString SlotName(const tbRdmSlot& slot)
{
    // With no description, the definition name (which falls back to "No Definition") gets the type
    // added only when GetSlotTypeName knows it; for example label 0x0101 with type 0x01 gives
    // "Pan, Fine", and with type 0 just "Pan".
    if (!slot.m_Description.empty())
        return slot.m_Description;
    wxString name = tbRdmDevice::GetSlotDefinitionName(slot.m_LabelId);
    const wxString type = tbRdmDevice::GetSlotTypeName(slot.m_Type);
    if (!type.empty())
        name += wxT(", ") + type;
    return name;
}

// One hours line: the value, or a dash while the device has not told it.
wxString HoursLine(const wxString& label, int32_t value, bool lineEnd)
{
    // The whole "label: %d" string is the translation key, so a catalog needs an entry per label
    // and form; for example "Lamp Hours" with 12 gives "Lamp Hours: 12", and with -1 the padded
    // dash.
    wxString text = value == -1 ? wxGetTranslation(label + wxT(": -         "))
                                : wxString::Format(wxGetTranslation(label + wxT(": %d")), (int)value);
    return lineEnd ? text + wxT("\n") : text;
}

// The two lines of the model's supported counters: the first ends its line.
wxString HoursText(const tbRdmLibDevice* record, uint16_t firstPid, const wxString& firstLabel, int32_t first,
                   uint16_t secondPid, const wxString& secondLabel, int32_t second)
{
    // With no library record there is nothing to show; otherwise each line appears only if the
    // model supports its PID, so with only the second PID supported the text is that one line with
    // no newline.
    if (!record)
        return wxString();
    wxString text;
    if (record->IsPidSupported(firstPid))
        text += HoursLine(firstLabel, first, true);
    if (record->IsPidSupported(secondPid))
        text += HoursLine(secondLabel, second, false);
    return text;
}
}  // namespace

// The high byte of the category picks the group and the low byte the entry; for example 0x0102
// gives group 1, entry 2, "Fixture Moving Yoke", 0x01FF falls past the list to "Fixture Other",
// and an unlisted group such as 0x20 gives "Not Declared".
wxString tbRdmDevice::GetCategoryName(uint16_t category)
{
    struct Group
    {
        unsigned group;
        const wxChar* other;
        // The low byte indexes this list directly, so its order must match the codes from 0 with
        // no gaps.
        std::initializer_list<const wxChar*> entries;  // by low byte from 0
    };
    static const Group kGroups[] = {
        {0x01, wxT("Fixture Other"),
         {wxT("Fixture"), wxT("Fixture Fixed"), wxT("Fixture Moving Yoke"), wxT("Fixture Moving Mirror")}},
        {0x02, wxT("Fixture Accessory Other"),
         {wxT("Fixture Accessory"), wxT("Fixture Accessory Color"), wxT("Fixture Accessory Yoke"),
          wxT("Fixture Accessory Mirror"), wxT("Fixture Accessory Effect"), wxT("Fixture Accessory Beam")}},
        {0x03, wxT("Projector Other"),
         {wxT("Projector"), wxT("Projector Fixed"), wxT("Projector Moving Yoke"), wxT("Projector Moving Mirror")}},
        {0x04, wxT("Atmospheric Other"), {wxT("Atmospheric"), wxT("Atmospheric Effect"), wxT("Atmospheric Pyro")}},
        {0x05, wxT("Dimmer Other"),
         {wxT("Dimmer"), wxT("Dimmer AC Incandescent"), wxT("Dimmer AC Fluorescent"), wxT("Dimmer AC Cold Cathode"),
          wxT("Dimmer AC Non Dim"), wxT("Dimmer AC ELV"), wxT("Dimmer AC Other"), wxT("Dimmer DC Level"),
          wxT("Dimmer DC PWM"), wxT("Dimmer CS LED")}},
        {0x06, wxT("Power Other"), {wxT("Power"), wxT("Power Control"), wxT("Power Source")}},
        {0x07, wxT("Scenic Other"), {wxT("Scenic"), wxT("Scenic Drive")}},
        {0x08, wxT("Data Other"), {wxT("Data"), wxT("Data Distribution"), wxT("Data Conversion")}},
        {0x09, wxT("AV Other"), {wxT("AV"), wxT("AV Audio"), wxT("AV Video")}},
        {0x0A, wxT("Monitor Other"),
         {wxT("Monitor"), wxT("Monitor Alkaline Power"), wxT("Monitor DC Power"), wxT("Monitor Environmental")}},
        {0x70, wxT("Control Other"), {wxT("Control"), wxT("Control Controller"), wxT("Control Backup Device")}},
        {0x71, wxT("Test Other"), {wxT("Test"), wxT("Test Equipment")}},
    };
    const unsigned group = category >> 8;
    const unsigned entry = category & 0xFF;
    for (const Group& g : kGroups)
        if (g.group == group)
            return entry < g.entries.size() ? wxString(g.entries.begin()[entry]) : wxString(g.other);
    return wxT("Not Declared");
}

wxString tbRdmDevice::GetSlotDefinitionName(uint16_t labelId)
{
    static const Text kSlots[] = {
        {0x0001, wxT("Intensity")},          {0x0002, wxT("Intensity Master")},   {0x0101, wxT("Pan")},
        {0x0102, wxT("Tilt")},               {0x0201, wxT("Color Wheel")},        {0x0202, wxT("Cyan")},
        {0x0203, wxT("Yellow")},             {0x0204, wxT("Magenta")},            {0x0205, wxT("Red")},
        {0x0206, wxT("Green")},              {0x0207, wxT("Blue")},               {0x0208, wxT("Color Correction")},
        {0x0209, wxT("Color Scroll")},       {0x0210, wxT("Color Semaphore")},    {0x0301, wxT("Static Gobo Wheel")},
        {0x0302, wxT("Rotating Gobo Wheel")}, {0x0303, wxT("Prism Wheel")},       {0x0304, wxT("Effects Wheel")},
        {0x0401, wxT("Iris")},               {0x0402, wxT("Focus")},              {0x0403, wxT("Frost")},
        {0x0404, wxT("Strobe")},             {0x0405, wxT("Zoom")},               {0x0406, wxT("Framing Shutter")},
        {0x0407, wxT("Framing Shutter Rotation")}, {0x0408, wxT("Douser")},       {0x0409, wxT("Barn door")},
        {0x0501, wxT("Lamp Control")},       {0x0502, wxT("Fixture Control")},    {0x0503, wxT("Speed Control")},
        {0x0504, wxT("Macro Control")},
    };
    const wxChar* text = Find(kSlots, WXSIZEOF(kSlots), labelId);
    // An unknown label is translated as "No Definition" rather than returning empty, so SlotName
    // always has some definition text.
    return wxGetTranslation(text ? text : wxT("No Definition"));
}

wxString tbRdmDevice::GetSlotTypeName(uint8_t type)
{
    static const Text kTypes[] = {{0x01, wxT("Fine")},     {0x02, wxT("Timing")},   {0x03, wxT("Speed")},
                                  {0x04, wxT("Control")},  {0x05, wxT("Index")},    {0x06, wxT("Rotation")},
                                  {0x07, wxT("Index/Rotation")}};
    const wxChar* text = Find(kTypes, WXSIZEOF(kTypes), type);
    // An unknown type yields an empty string, which SlotName takes as the signal to add no type.
    return text ? wxGetTranslation(text) : wxString();
}

wxString tbRdmDevice::GetSlotLabelText(uint16_t slot) const
{
    // Without a library record the text is empty; a slot past the model's slot list is named by
    // its number, unquoted, and a known slot is quoted.
    if (!m_LibDevice)
        return wxString();
    if (slot >= m_LibDevice->m_Slots.size())
        return wxString::Format(wxT("Parameter %d"), (int)slot);
    return wxT("'") + SlotName(*m_LibDevice->m_Slots[slot]) + wxT("'");
}

wxString tbRdmDevice::GetStatusMessageText(uint16_t messageId, uint16_t data1, uint16_t data2) const
{
    // Both data fields are read as signed 16-bit values so negative readings print with their
    // sign; for example 0xFFF6 becomes -10.
    const int d1 = (int16_t)data1;
    const int d2 = (int16_t)data2;
    // The slot and sensor names are made only by the messages that use them; a sensor without a
    // name shows as "Sensor" with its number.
    auto slot = [&] { return GetSlotLabelText(data1); };
    auto sensor = [&] {
        const wxString name = m_Sensors.GetSensorName(data1);
        return name.empty() ? wxString::Format(wxT("Sensor %d"), d1) : name;
    };
    // Any message ID not listed returns an empty string, so FormatStatusMessage then shows the
    // prefix alone.
    switch (messageId)
    {
    case 0x0001: return wxT("Calibration failed for ") + slot();
    case 0x0002: return wxT("Sensor no found for ") + slot();
    case 0x0003: return wxT("Sensor always on for ") + slot();
    case 0x0011: return wxT("Lamp Doused");
    case 0x0012: return wxT("Lamp Failed to strike");
    case 0x0021: return sensor() + wxString::Format(wxT(" over temp at %d degrees C"), d2);
    case 0x0022: return sensor() + wxString::Format(wxT(" under temp at %d degrees C"), d2);
    case 0x0023: return sensor() + wxT(" out of range");
    case 0x0031: return wxString::Format(wxT("Phase %d over voltage at %dV"), d1, d2);
    case 0x0032: return wxString::Format(wxT("Phase %d under voltage at %dV"), d1, d2);
    case 0x0033: return wxString::Format(wxT("Phase %d over current at %dA"), d1, d2);
    case 0x0034: return wxString::Format(wxT("Phase %d under current at %dA"), d1, d2);
    case 0x0035: return wxString::Format(wxT("Phase %d is at %d degrees"), d1, d2);
    case 0x0036: return wxString::Format(wxT("Phase %d Error"), d1);
    case 0x0037: return wxString::Format(wxT("%d Amps"), d1);
    case 0x0038: return wxString::Format(wxT("%d Volts"), d1);
    case 0x0041: return wxT("No Dimmer");
    case 0x0042: return wxT("Tripped Breaker");
    case 0x0043: return wxString::Format(wxT("%d Watts"), d1);
    case 0x0044: return wxT("Dimmer Failure");
    case 0x0045: return wxT("Dimmer Panic");
    case 0x0050: return slot() + wxT(" Ready");
    case 0x0051: return slot() + wxT(" Not Ready");
    case 0x0052: return slot() + wxT(" Low Fluid");
    default: return wxString();
    }
}

wxString tbRdmDevice::FormatStatusMessage() const
{
    // A device that has not reported a status shows a single dash.
    if (!m_HasStatus)
        return wxT("-");
    static const Text kPrefixes[] = {{0x00, wxT("")},
                                     {0x02, wxT("Advisory: ")},
                                     {0x03, wxT("Warning: ")},
                                     {0x04, wxT("Error: ")},
                                     {0x12, wxT("Advisory Cleared: ")},
                                     {0x13, wxT("Warning Cleared: ")},
                                     {0x14, wxT("Error Cleared: ")}};
    // A status type missing from the table gets a dash as its prefix; for example type 0x05 shows
    // "-" followed by the message text.
    const wxChar* found = Find(kPrefixes, WXSIZEOF(kPrefixes), m_StatusType);
    const wxString prefix = found ? found : wxT("-");
    // The description text is at most 32 bytes and always ends in a zero.
    const wxString text = wxString::FromUTF8(m_StatusText, strnlen(m_StatusText, sizeof(m_StatusText) - 1));
    // A description sent by the device takes precedence over any text built from the message ID.
    if (!text.empty())
        return prefix + text;
    // IDs from 0x8000 up get a fixed text with no table lookup; only lower IDs go through
    // GetStatusMessageText.
    if (m_StatusMessageId >= 0x8000)
        return prefix + wxT("Unknow");
    return prefix + GetStatusMessageText(m_StatusMessageId, m_StatusData1, m_StatusData2);
}

wxString tbRdmDevice::FormatLampHours() const
{
    // Lamp hours end their line and lamp strikes follow without a newline, each shown only when
    // the model supports its PID.
    return HoursText(m_LibDevice, tbRDM_PID_LAMP_HOURS, wxT("Lamp Hours"), m_LampHours, tbRDM_PID_LAMP_STRIKES,
                     wxT("Lamp Strikes"), m_LampStrikes);
}

wxString tbRdmDevice::FormatDeviceHours() const
{
    return HoursText(m_LibDevice, tbRDM_PID_DEVICE_HOURS, wxT("Device Hours"), m_DeviceHours,
                     tbRDM_PID_DEVICE_POWER_CYCLES, wxT("Device Power Cycles"), m_PowerCycles);
}

wxString tbRdmDevice::FormatSensorValues() const
{
    // A header with the last update time, a blank line, then one line per sensor joined by
    // newlines, with no newline after the last.
    wxString text = wxGetTranslation(wxT("Last Update: ")) + m_Sensors.GetLastUpdate() + wxT("\n\n");
    for (unsigned i = 0; i < m_Sensors.GetValueCount(); ++i)
    {
        if (i > 0)
            text += wxT("\n");
        text += m_Sensors.GetSensorName(i) + wxT(": ") + m_Sensors.FormatSensorValue(i);
    }
    return text;
}

wxString tbRdmDevice::FormatSlotInfo() const
{
    if (!m_LibDevice)
        return wxString();
    // Default values appear only when the model supports the default-slot-value PID, and then only
    // for slots whose default is not -1.
    const bool defaults = m_LibDevice->IsPidSupported(tbRDM_PID_DEFAULT_SLOT_VALUE);
    wxString text;
    for (const auto& slot : m_LibDevice->m_Slots)
    {
        // Offsets are stored from 0 but shown from 1; for example offset 0 named Intensity gives
        // "1:\tIntensity", and every line, including the last, ends in a newline.
        text += wxString::Format(wxT("%d:\t"), slot->m_Offset + 1) + SlotName(*slot);
        if (defaults && slot->m_DefaultValue != -1)
            text += wxString::Format(wxT(" (%d)"), (int)slot->m_DefaultValue);
        text += wxT("\n");
    }
    return text;
}
