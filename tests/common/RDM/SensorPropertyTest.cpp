// The "Sensors" row of an RDM device: its value texts from the model
// record's definitions, its string form, and its rows in a property grid.
#include "RdmShow.h"

#include "common/RDM/SensorProperty.h"

#include <wx/propgrid/propgrid.h>

using tbtest::RdmShow;

// Each test builds its devices through this fixture, so the sensor texts it checks come from a
// library record it has filled itself.
class SensorPropertyTest : public RdmShow
{
protected:
    // A device whose record defines the sensors; each with one value.
    tbRdmDevice* DeviceWithSensors(std::initializer_list<tbRdmSensor> sensors)
    {
        // A new device for each call; ValueTexts removes each one from the pool again after use.
        tbRdmDevice* device = NewDevice();
        // FindOrCreateDevice may hand back a record that an earlier case already filled, so the
        // next line empties it before the new definitions go in.
        tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 1, 1, 1);
        record->ClearSensors();
        // The device's list is emptied as well, so that the count of values matches the count of
        // definitions pushed below.
        device->m_Sensors.ClearSensors();
        for (const tbRdmSensor& s : sensors)
        {
            record->m_Sensors.push_back(std::make_unique<tbRdmSensor>(s));
            // The name given here is not what the texts use: FormatSensorValue reads the
            // description, unit and prefix from the record.
            device->m_Sensors.AddSensor(wxT("ignored"), 0);
        }
        return device;
    }
    // The defaults are the int16_t extremes, and the cases below treat an extreme as "no limit".
    // For example, normalMin -32768 with normalMax 60 prints only "Normal Max: 60".
    static tbRdmSensor Sensor(const char* description, uint8_t unit, uint8_t prefix, int normalMin = -32768,
                              int normalMax = 32767, int rangeMin = -32768, int rangeMax = 32767)
    {
        tbRdmSensor s;
        s.m_Description = wxString::FromUTF8(description);
        s.m_Unit = unit;
        s.m_Prefix = prefix;
        s.m_NormalMin = (int16_t)normalMin;
        s.m_NormalMax = (int16_t)normalMax;
        s.m_RangeMin = (int16_t)rangeMin;
        s.m_RangeMax = (int16_t)rangeMax;
        return s;
    }
};

TEST_F(SensorPropertyTest, ValueTexts)
{
    struct Case
    {
        const char* what;
        tbRdmSensor sensor;
        double value;
        const char* text;
    } cases[] = {
        {"deci at its limit keeps its prefix", Sensor("", 0x01, 0x01), 10, "10.00 dC"},
        {"deci above it drops it", Sensor("", 0x01, 0x01), 11, "1.10 C"},
        {"centi", Sensor("", 0x0C, 0x02), 250, "2.50 m"},
        {"milli", Sensor("", 0x02, 0x03), 1000, "1000.00 mV (DC)"},
        {"milli with normal range", Sensor("", 0x02, 0x03, 0, 5000), 2500, "2.50 V (DC) Normal: 0-5000"},
        {"kilo becomes mega", Sensor("", 0x0A, 0x13), 2000, "2.00 MW"},
        {"other prefixes stay", Sensor("", 0x08, 0x14), 5000, "5000.00 MHz"},
        {"no limits", Sensor("", 0x00, 0x00), -3, "-3.00 "},
        {"normal range", Sensor("", 0x01, 0x00, -10, 40), 20, "20.00 C Normal: -10-40"},
        {"normal maximum only", Sensor("", 0x01, 0x00, -32768, 60), 20, "20.00 C Normal Max: 60"},
        {"normal minimum only", Sensor("", 0x01, 0x00, 5), 20, "20.00 C Normal Min: 5"},
        {"range", Sensor("", 0x01, 0x00, -32768, 32767, -40, 120), 20, "20.00 C Min/Max: -40-120"},
        {"range maximum", Sensor("", 0x01, 0x00, -32768, 32767, -32768, 120), 20, "20.00 C Max: 120"},
        {"range minimum", Sensor("", 0x01, 0x00, -32768, 32767, -40), 20, "20.00 C Min: -40"},
        {"unit past the table", Sensor("", 0x99, 0x00), 1, "1.00 "},
        {"prefix past the table", Sensor("", 0x01, 0x77), 1, "1.00 C"},
    };
    for (const Case& c : cases)
    {
        // SCOPED_TRACE names the failing case in the output, since every case goes through the
        // same EXPECT_EQ.
        SCOPED_TRACE(c.what);
        tbRdmDevice* device = DeviceWithSensors({c.sensor});
        device->m_Sensors.SetSensorValue(0, c.value);
        EXPECT_EQ(device->m_Sensors.FormatSensorValue(0), wxString(c.text));
        // The device is removed before the next case, so each case starts from a single fresh
        // device.
        g_Pool->Remove(device, true, true, true);
    }
}

TEST_F(SensorPropertyTest, MissingDataGivesEmptyTextsAndTwoValuesJoin)
{
    tbRdmDevice* device = DeviceWithSensors({Sensor("Head", 0x01, 0x00), Sensor("", 0x16, 0x00)});
    // Only indices 0 and 1 exist, so index 2 gives an empty text rather than a failure.
    EXPECT_EQ(device->m_Sensors.FormatSensorValue(2), "");  // no such value
    device->m_Sensors.SetSensorValue(0, 35);
    device->m_Sensors.SetSensorValue(1, 90);
    // Index 7 is past the two values, so this call changes nothing, and the joined text below
    // still has two parts.
    device->m_Sensors.SetSensorValue(7, 1);  // ignored
    EXPECT_FALSE(device->m_Sensors.GetLastUpdate().empty());
    EXPECT_EQ(device->m_Sensors.GetValueAsString(), "35.00 C | 90.00 Deg");
    EXPECT_EQ(device->m_Sensors.GetDisplayString(), "35.00 C | 90.00 Deg");
    EXPECT_EQ(device->m_Sensors.GetSensorDescription(0), "Head");
    // GetSensorName uses only the low byte, so 0x100 reads as sensor 0.
    EXPECT_EQ(device->m_Sensors.GetSensorName(0x100), "Head");  // the low byte
    // The second sensor's description is empty, so its line starts with ": ".
    EXPECT_EQ(device->FormatSensorValues(),
              wxT("Last Update: ") + device->m_Sensors.GetLastUpdate() + wxT("\n\nHead: 35.00 C\n: 90.00 Deg"));
    // Without record: empty texts, nothing fails.
    device->m_LibDevice->RemoveUser(device);
    // With the record pointer null, the texts that depend on it come back empty.
    device->m_LibDevice = nullptr;
    EXPECT_EQ(device->m_Sensors.FormatSensorValue(0), "");
    EXPECT_EQ(device->m_Sensors.GetSensorDescription(0), "");
    // Nothing of it is taken from a grid or a file.
    device->m_Sensors.SetValueFromVariant(wxVariant(5L));
    EXPECT_FALSE(device->m_Sensors.SetValueFromGrid(nullptr, nullptr));
    EXPECT_EQ(device->m_Sensors.GetValue(0), 35.0);
    // A property built with no device formats to an empty string.
    tbSensorProperty empty;
    EXPECT_EQ(empty.GetValueAsString(), "");
}

// The top row shows the count; the child rows show each sensor's label and value.
TEST_F(SensorPropertyTest, GridRows)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("sensors"));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY);
    tbRdmDevice* device = DeviceWithSensors({Sensor("", 0x01, 0x00), Sensor("", 0x01, 0x00), Sensor("", 0x01, 0x00)});
    struct Row
    {
        const char* label;
        const char* value;
    };
    // Each call clears the grid and builds the rows again, so each check sees only the current
    // state of the device.
    auto rows = [&](bool& hidden) {
        grid->Clear();
        wxPGProperty* top = device->m_Sensors.AddPropertyToPropertyGrid(grid);
        hidden = top->HasFlag(wxPG_PROP_HIDDEN);
        std::vector<std::pair<std::string, std::string>> out{
            {top->GetLabel().ToStdString(), top->GetValueAsString().ToStdString()}};
        for (unsigned i = 0; i < top->GetChildCount(); ++i)
            out.emplace_back(top->Item(i)->GetLabel().ToStdString(), top->Item(i)->GetValueAsString().ToStdString());
        return out;
    };
    bool hidden = false;
    // Values but no names yet: no rows, hidden.
    EXPECT_EQ(rows(hidden), (std::vector<std::pair<std::string, std::string>>{{"Sensors", "0 Sensor(s)"}}));
    EXPECT_TRUE(hidden);
    // Names still empty: numbered rows.
    device->m_Sensors.SetSensorNames(wxSplit(wxT(",,"), wxT(',')));
    device->m_Sensors.SetSensorValue(1, 21);
    EXPECT_EQ(rows(hidden), (std::vector<std::pair<std::string, std::string>>{
                                {"Sensors", "3 Sensor(s)"},
                                {"Sensor 1", "0.00 C"},
                                {"Sensor 2", "21.00 C"},
                                {"Sensor 3", "0.00 C"}}));
    EXPECT_FALSE(hidden);
    // Two sensors of one name keep it as their label.
    device->m_Sensors.SetSensorNames(wxSplit(wxT("Fan,Fan,Lamp & (base)"), wxT(',')));
    EXPECT_EQ(rows(hidden), (std::vector<std::pair<std::string, std::string>>{
                                {"Sensors", "3 Sensor(s)"},
                                {"Fan", "0.00 C"},
                                {"Fan", "21.00 C"},
                                {"Lamp & (base)", "0.00 C"}}));
    // A device reporting no sensors: hidden.
    device->m_Sensors.ClearSensors();
    EXPECT_EQ(rows(hidden).size(), 1u);
    EXPECT_TRUE(hidden);
    // Destroying the frame also destroys the grid, which is its child.
    frame->Destroy();
}
