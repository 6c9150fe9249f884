// The main window with an RDM device list: devices Online, Lost and in
// Error with their state icons, and one device's property grid with its
// sensor rows. The list rows and icons are checked; with
// TEMBRA_SCREENSHOT_HOLD set to seconds the window stays that long to be
// looked at.
#include "RdmShow.h"

#include "Library/Object/ObjectFifo.h"
#include "common/PropertyGridWithPool.h"
#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"
#include "common/Dialogs/FilterList.h"
#include "common/TabPanel/TabPanel.h"
#include "common/PrivateNetwork.h"
#include "support/TestSupport.h"

#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>

#include <cstdlib>
#include <map>

// The test creates a real main frame, so it runs only inside a private network namespace and is
// skipped otherwise.
TEST(RdmDeviceScreen, DeviceListWithStateIconsAndSensorRows)
{
    if (!tbtest::EnterPrivateNetwork())
        TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
    // HOME points at a temporary directory while the frame runs and is set back to the saved value
    // at the end. Stdout is captured so the frame's output does not mix with the test log.
    tbtest::TempDir home;
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.Path().utf8_str(), 1);
    testing::internal::CaptureStdout();

    auto* frame = new tbMainFrame();
    frame->SetSize(1400, 900);
    frame->Show();
    // The frame's timer is stopped, so the devices change only through the OnTimer calls the test
    // makes.
    frame->m_Timer.Stop();
    tbtest::PumpEvents();
    tbTabInfo tab;
    tab.Type = wxT("tbFilterList");
    tab.Name = wxT("RDM Device List");
    tab.Filter = wxT("GenericDescription==RDM Device");
    AddRdmDeviceListTab(&frame->m_AuiManager, tab);

    struct Made
    {
        const char* label;
        const char* node;
        int address;
        int state;
    } made[] = {{"Stage left spot", "Node 1", 1, tbRDM_STATE_ONLINE},
                {"Stage right spot", "Node 1", 17, tbRDM_STATE_LOST},
                {"Hazer", "Node 2", 0, tbRDM_STATE_ERROR},
                {"Wash 1", "Node 2", 33, tbRDM_STATE_ONLINE}};
    std::vector<tbRdmDevice*> devices;
    g_RdmLibrary.ResetForTests();
    for (const Made& m : made)
    {
        auto* device = new tbRdmDevice();
        // The ids are 0x01000000 plus the position in made, so the UID column reads 4142-01000000
        // through 4142-01000003.
        const uint32_t id = 0x01000000u + (uint32_t)devices.size();
        const uint8_t uid[6] = {0x41, 0x42, (uint8_t)(id >> 24), (uint8_t)(id >> 16), (uint8_t)(id >> 8), (uint8_t)id};
        device->SetUid(uid);
        device->m_LabelText.SetValue(wxString::FromUTF8(m.label));
        device->m_NodeText.SetValue(wxString::FromUTF8(m.node));
        device->m_PortText.SetValue(wxT("A"));
        device->m_AddressRow.SetValue((uint32_t)m.address);
        // All four devices share model 7 and so one record. Only the first finds no reader and
        // fills in the labels, personality and the three sensor definitions; the others reuse
        // them.
        tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 0x0100, 1);
        if (!record->m_Reader)
        {
            record->m_Reader = device;
            record->m_ManufacturerLabel = wxT("Acme");
            record->m_ModelDescription = wxT("Spot 300");
            record->m_SoftwareVersionLabel = wxT("1.4.2");
            record->m_ProductCategory = 0x0102;
            record->m_PersonalityChoices.Add(wxT("Standard (16)"), 1);
            const struct
            {
                const char* name;
                uint8_t unit, prefix;
                int16_t normalMin, normalMax;
            } sensors[] = {{"Head temperature", 0x01, 0x00, -10, 70}, {"Lamp voltage", 0x04, 0x00, -32768, 32767},
                           {"Fan speed", 0x08, 0x00, 0, 3000}};
            for (const auto& s : sensors)
            {
                record->m_Sensors.push_back(std::make_unique<tbRdmSensor>());
                tbRdmSensor& sensor = *record->m_Sensors.back();
                sensor.m_Description = wxString::FromUTF8(s.name);
                sensor.m_Unit = s.unit;
                sensor.m_Prefix = s.prefix;
                sensor.m_NormalMin = s.normalMin;
                sensor.m_NormalMax = s.normalMax;
                // Sensors are numbered 0, 1 and 2 in the order they are added, matching the
                // indices passed to SetSensorValue below.
                sensor.m_Number = (uint8_t)(record->m_Sensors.size() - 1);
            }
        }
        device->m_CurrentPersonality = 1;
        for (int i = 0; i < 3; ++i)
            device->m_Sensors.AddSensor(wxString(), 0);
        device->m_Sensors.SetSensorValue(0, 48.5);
        device->m_Sensors.SetSensorValue(1, 229);
        device->m_Sensors.SetSensorValue(2, 1850);
        device->m_PropertiesChanged = true;
        // Lost comes from a countdown of 0 and Error from a pending status. Neither sets m_State
        // directly; the timer tick below works it out.
        if (m.state == tbRDM_STATE_LOST)
            device->m_PresenceCountdown = 0;
        if (m.state == tbRDM_STATE_ERROR)
        {
            device->m_HasStatus = true;
            device->m_StatusType = 0x04;
        }
        device->m_ReadStep = 0;
        g_Pool->Add(device, true, false);
        devices.push_back(device);
    }
    // One presence tick: the states and rows as the devices' timers set them.
    for (tbRdmDevice* d : devices)
        d->OnTimer(1000);
    tbtest::PumpEvents(300);

    tbFilterList* list = tbtest::FindRdmList(frame);
    ASSERT_NE(list, nullptr);
    list->Refresh();
    tbtest::PumpEvents(200);
    pqVirtualObjectList* rows = list->GetList();
    ASSERT_EQ(rows->GetItemCount(), 4);
    // The UID column carries the state icons: Online 1, Lost 3, Error 2.
    std::map<wxString, int> images;
    for (long r = 0; r < rows->GetItemCount(); ++r)
        images[rows->OnGetItemText(r, 0)] = rows->OnGetItemColumnImage(r, 0);
    EXPECT_EQ(images[wxT("4142-01000000")], 1);
    EXPECT_EQ(images[wxT("4142-01000001")], 3);
    EXPECT_EQ(images[wxT("4142-01000002")], 2);
    ASSERT_NE(list->GetImageList(), nullptr);
    EXPECT_EQ(list->GetImageList()->GetImageCount(), 4);

    devices[0]->SetSelected(true, true);
    tbtest::PumpEvents(300);
    ASSERT_NE(g_PropertyGrid, nullptr);
    wxPGProperty* sensors = g_PropertyGrid->GetPropertyByName(wxT("InfoSensors"));
    ASSERT_NE(sensors, nullptr);
    // The summary counts the sensors. The first row shows 48.5 with two decimals, its unit and its
    // normal range: "48.50 C Normal: -10-70".
    EXPECT_EQ(sensors->GetValueAsString(), wxT("3 Sensor(s)"));
    ASSERT_EQ(sensors->GetChildCount(), 3u);
    EXPECT_EQ(sensors->Item(0)->GetValueAsString(), wxT("48.50 C Normal: -10-70"));

    // The value is read as whole seconds. Half of the wait is spent on the list, half on the
    // expanded sensor rows.
    if (const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD"))
    {
        // The list first, then the grid scrolled to the sensor rows.
        tbtest::PumpEvents(atoi(hold) * 500);
        g_PropertyGrid->Expand(sensors);
        g_PropertyGrid->EnsureVisible(sensors->Item(2));
        tbtest::PumpEvents(atoi(hold) * 500);
    }

    // The pool and library are emptied before the frame closes. Up to 200 idle passes then let the
    // close finish until g_MainFrame is cleared.
    g_Pool->Clear(false, true);
    g_RdmLibrary.ResetForTests();
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    setenv("HOME", savedHome.c_str(), 1);
    testing::internal::GetCapturedStdout();
}
