// The E1.20 texts: tables of sensor types, units and prefixes, product
// categories, slot definitions and types, and the status message line.
#include "RdmShow.h"

#include "common/RDM/RdmTextTables.h"

#include <cstring>

using tbtest::RdmShow;

// Each case picks one of three lookups by a letter and expects its text for a code. Codes between
// or past the named ones expect an empty text: sensor 0x21 to 0x7E and from 0x80 on, unit 0x00 and
// from 0x1E on, prefix 0x00, 0x0B to 0x10 and from 0x1B on.
TEST(RdmTextTables, CodesTheirTextsAndCodesWithout)
{
    struct Case
    {
        // Any letter other than 's' or 'u' falls through to the prefix lookup at the chained
        // conditional.
        char table;  // 's'ensor type, 'u'nit, 'p'refix
        unsigned code;
        const char* text;
    } cases[] = {
        {'s', 0x00, "Temperature"}, {'s', 0x15, "Angular Velocity"}, {'s', 0x20, "Counter 16-Bit"},
        {'s', 0x21, ""},            {'s', 0x7E, ""},                 {'s', 0x7F, "Other"},
        {'s', 0x80, ""},            {'s', 100000, ""},               {'u', 0x00, ""},
        {'u', 0x01, "C"},           {'u', 0x04, "V (AC RMS)"},       {'u', 0x1C, "Byte"},
        {'u', 0x1D, "-"},           {'u', 0x1E, ""},                 {'p', 0x00, ""},
        {'p', 0x03, "m"},           {'p', 0x0A, "y"},                {'p', 0x0B, ""},
        {'p', 0x10, ""},            {'p', 0x11, "D"},                {'p', 0x13, "K"},
        {'p', 0x14, "M"},           {'p', 0x1A, "Y"},                {'p', 0x1B, ""},
    };
    for (const Case& c : cases)
    {
        const wxString text = c.table == 's'   ? g_RdmTextTables.GetSensorTypeName(c.code)
                              : c.table == 'u' ? g_RdmTextTables.GetUnitName(c.code)
                                               : g_RdmTextTables.GetPrefixName(c.code);
        // Streaming the letter and the code names the failing case in the report.
        EXPECT_EQ(text, wxString(c.text)) << c.table << " " << c.code;
    }
}

// Codes out of order, and unassigned ones such as 0x0B00, 0x7FFF and 0x8001, check that the lookup
// goes by value and answers "Not Declared" for any code it has no name for.
TEST(RdmTexts, ProductCategoriesSlotDefinitionsAndSlotTypes)
{
    struct Case
    {
        uint16_t code;
        const char* text;
    } categories[] = {
        {0x0000, "Not Declared"},          {0x0100, "Fixture"},
        {0x0103, "Fixture Moving Mirror"}, {0x0104, "Fixture Other"},
        {0x0101, "Fixture Fixed"},         {0x0205, "Fixture Accessory Beam"},
        {0x0509, "Dimmer CS LED"},         {0x05FF, "Dimmer Other"},
        {0x0A01, "Monitor Alkaline Power"}, {0x7002, "Control Backup Device"},
        {0x7101, "Test Equipment"},        {0x0B00, "Not Declared"},
        {0x7FFF, "Not Declared"},          {0x8001, "Not Declared"},
    };
    for (const Case& c : categories)
        EXPECT_EQ(tbRdmDevice::GetCategoryName(c.code), wxString(c.text)) << c.code;
    // An unnamed slot definition, 0x0000 and 0xFFFF included, expects "No Definition".
    const Case slots[] = {{0x0001, "Intensity"},      {0x0210, "Color Semaphore"}, {0x0211, "No Definition"},
                          {0x0409, "Barn door"},      {0x0504, "Macro Control"},   {0x0505, "No Definition"},
                          {0xFFFF, "No Definition"},  {0x0000, "No Definition"}};
    for (const Case& c : slots)
        EXPECT_EQ(tbRdmDevice::GetSlotDefinitionName(c.code), wxString(c.text)) << c.code;
    const Case types[] = {{0x00, ""}, {0x01, "Fine"}, {0x07, "Index/Rotation"}, {0x08, ""}, {0xFF, ""}};
    for (const Case& c : types)
        EXPECT_EQ(tbRdmDevice::GetSlotTypeName((uint8_t)c.code), wxString(c.text)) << c.code;
}

class RdmStatusText : public RdmShow
{
};

TEST_F(RdmStatusText, MessageLineByTypeTextAndId)
{
    tbRdmDevice* device = NewDevice();
    // The model record gets three slots, only slot 0 described ("Lamp"), and three sensors, only
    // sensor 0 described ("Head"). Messages can then name a described one or fall back to its
    // number.
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 1, 1);
    for (int i = 0; i < 3; ++i)
    {
        record->m_Slots.push_back(std::make_unique<tbRdmSlot>());
        record->m_Slots.back()->m_Offset = (uint16_t)i;
    }
    record->m_Slots[0]->m_Description = wxT("Lamp");
    record->m_Sensors.push_back(std::make_unique<tbRdmSensor>());
    record->m_Sensors.back()->m_Description = wxT("Head");
    record->m_Sensors.push_back(std::make_unique<tbRdmSensor>());
    record->m_Sensors.push_back(std::make_unique<tbRdmSensor>());
    // Before any status is set, the line is a single dash.
    EXPECT_EQ(device->FormatStatusMessage(), "-");

    // Worked cases: 0xFFF6 read as signed 16-bit is -10, and sensor 2 has no description, so the
    // line reads "Sensor 2 under temp at -10 degrees C". The data 0xFFFF reads -1 Amps. Slot 5 is
    // not in the record and shows as "Parameter 5". A non-empty description replaces the message
    // text, and type 0x00 adds no prefix.
    struct Case
    {
        uint8_t type;
        uint16_t id, d1, d2;
        const char* description;
        const char* line;
    } cases[] = {
        {0x04, 0x0022, 2, 0xFFF6, "", "Error: Sensor 2 under temp at -10 degrees C"},
        {0x03, 0x0021, 0, 55, "", "Warning: Head over temp at 55 degrees C"},
        {0x02, 0x0023, 0x0100, 0, "", "Advisory: Head out of range"},  // the low byte names the sensor
        {0x04, 0x0001, 5, 0, "", "Error: Calibration failed for Parameter 5"},
        {0x04, 0x0001, 0, 0, "", "Error: Calibration failed for 'Lamp'"},
        {0x02, 0x0050, 1, 0, "", "Advisory: 'No Definition' Ready"},
        {0x00, 0x0031, 2, 250, "", "Phase 2 over voltage at 250V"},
        {0x12, 0x0037, 0xFFFF, 0, "", "Advisory Cleared: -1 Amps"},
        {0x13, 0x0011, 0, 0, "", "Warning Cleared: Lamp Doused"},
        {0x14, 0x0045, 0, 0, "", "Error Cleared: Dimmer Panic"},
        {0x01, 0x0011, 0, 0, "", "-Lamp Doused"},  // an unknown type keeps the dash
        {0x04, 0x8001, 0, 0, "", "Error: Unknow"},
        {0x04, 0x8001, 0, 0, "Fan stalled", "Error: Fan stalled"},
        {0x04, 0x0011, 0, 0, "Lamp out \xC3\xA9", "Error: Lamp out \xC3\xA9"},
        {0x04, 0x0099, 0, 0, "", "Error: "},
    };
    for (const Case& c : cases)
    {
        // Every field is set afresh each case, so nothing carries over from the previous one.
        device->m_HasStatus = true;
        device->m_StatusType = c.type;
        device->m_StatusMessageId = c.id;
        device->m_StatusData1 = c.d1;
        device->m_StatusData2 = c.d2;
        // Clearing first leaves no bytes of a longer earlier description behind a shorter one.
        std::memset(device->m_StatusText, 0, sizeof(device->m_StatusText));
        std::strncpy(device->m_StatusText, c.description, 32);
        // FromUTF8 decodes the expected line so the two-byte accented letter compares as one
        // character.
        EXPECT_EQ(device->FormatStatusMessage(), wxString::FromUTF8(c.line)) << c.line;
    }
    // Without model record a slot has no text.
    tbRdmDevice* bare = NewDevice(0x1, 1);
    bare->m_HasStatus = true;
    bare->m_StatusType = 0x04;
    bare->m_StatusMessageId = 0x0001;
    // With no model record, slot 0 has no description, so the line ends right after "for ".
    EXPECT_EQ(bare->FormatStatusMessage(), "Error: Calibration failed for ");
    bare->m_StatusMessageId = 0x0022;
    bare->m_StatusData1 = 3;
    // Sensor numbers still print without a record; m_StatusData2 is still 0 from the new device,
    // giving 0 degrees.
    EXPECT_EQ(bare->FormatStatusMessage(), "Error: Sensor 3 under temp at 0 degrees C");
}
