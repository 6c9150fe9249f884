// The running program against the scripted fake node: the main window with
// its RVT-Net socket and take-over thread and an RDM device list; a switch
// at the fake node's address lists two dimmers of one model behind unit B's
// second port; the take-over thread sends their requests, the fake node
// answers, and the main timer's share (device and port ticks) runs on the
// test's clock. The first request is checked byte for byte; the first dimmer
// is read in full, the second shares its model record. With
// TEMBRA_SCREENSHOT_HOLD set to seconds the window stays that long for each
// of two looks: the list with the first dimmer's rows, then its modes.
#include "RdmShow.h"
#include "RdmWire.h"

#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"
#include "common/Dialogs/FilterList.h"
#include "common/PrivateNetwork.h"
#include "common/PropertyGridWithPool.h"
#include "common/Control/ControlPanel.h"
#include "common/TabPanel/TabPanel.h"
#include "common/ToolBar/ToolBar.h"
#include "support/TestSupport.h"

#include <wx/odcombo.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stopwatch.h>

#include <cstdlib>

using namespace tbtest;

namespace
{
const Uid kA = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};
const Uid kB = {0x41, 0x42, 0x01, 0x02, 0x03, 0x05};
}  // namespace

TEST(RdmTransportScreen, DimmersReadThroughTheRunningProgram)
{
    if (!EnterPrivateNetwork())
        TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
    TempDir home;
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.Path().utf8_str(), 1);
    testing::internal::CaptureStdout();
    const int savedMode = tbPreferences::ms_RdmMode.load();
    const bool savedEnabled = g_RdmEnabled;
    g_RdmLibrary.ResetForTests();

    auto* frame = new tbMainFrame();
    frame->SetSize(1400, 900);
    frame->Show();
    frame->m_Timer.Stop();  // the ticks below stand for it
    PumpEvents();
    tbPreferences::ms_RdmMode = 2;
    g_RdmEnabled = true;
    tbTabInfo tab;
    tab.Type = wxT("tbFilterList");
    tab.Name = wxT("RDM Device List");
    tab.Filter = wxT("GenericDescription==RDM Device");
    AddRdmDeviceListTab(&frame->m_AuiManager, tab);

    FakeDevice device;
    ASSERT_TRUE(device.bound);
    FakeRdmNode fake;
    device.script = [&fake](const Bytes& r) { return fake.Answer(r); };
    fake.m_Responders[kA] = DimmerResponder("Stage left");
    fake.m_Responders[kB] = DimmerResponder("Stage right");

    // A switch with two units; the take-over thread serves the first eight
    // ports of its list, so unit A has one.
    tbRVTPetrel* sw = NewUnitSwitch(1, 4, wxT("Truss left"));
    tbBasePortProperty* port = sw->GetPort(0x21);
    ASSERT_NE(port, nullptr);
    // An output before the take-over thread sees the switch (a port's type
    // is read there without a lock).
    port->FromPortString(wxT("o,s,s1"));
    port->m_RdmMode = 2;
    port->m_RdmActive = true;
    ASSERT_TRUE(port->CanTakeOver());
    g_Pool->Add(sw, true);

    fake.m_Lists.push_back(DeviceList(0x21, {kA, kB}));
    sw->RequestRdmDeviceList(0x21);
    ASSERT_TRUE(WaitFor([&] {
        device.Serve();
        return port->m_RdmDevices.size() == 2;
    }));
    tbRdmDevice* a = port->m_RdmDevices[0];
    tbRdmDevice* b = port->m_RdmDevices[1];

    // The main timer's share every 50 ms of the test's clock, paced so the
    // take-over thread (every 5 ms) serves the port between ticks.
    wxStopWatch clock;
    bool done = false;
    while (!done && clock.Time() < 20000)
    {
        for (tbRdmDevice* d : {a, b})
            d->OnTimer(50);
        sw->TickPorts(50);
        for (int i = 0; i < 10; ++i)
        {
            while (device.Serve())
            {
            }
            PumpEvents();
            wxMilliSleep(2);
        }
        done = true;
        for (tbRdmDevice* d : {a, b})
            done &= d->m_ReadStep == 0 && d->GetRequestCount() == 0 && d->GetRequestState() == tbRDM_REQUEST_IDLE;
    }
    ASSERT_TRUE(done) << "the reading did not end";
    for (tbRdmDevice* d : {a, b})
        d->OnTimer(1000);  // the presence tick takes the record's rows
    PumpEvents(200);

    std::vector<Bytes> sent;
    for (const Bytes& r : device.requests)
        if (r.size() > 7 && r[7] == 0xB2)
            sent.push_back(r);
    ASSERT_FALSE(sent.empty());
    Bytes golden = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // RVT-Net id and version
        0x00, 0xB2,                          // status, opcode: RDM request
        0x21,                                // port byte: unit B, its second port
        0x01,                                // packet counter
        0x01, 0x18,                          // sub-start code, message length 24
        0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // source UID: the node's
        0x00, 0x00, 0x00,                    // transaction number, port ID, message count
        0x00, 0x00,                          // sub-device
        0x20, 0x00, 0x60, 0x00,              // GET DEVICE_INFO, no data
    };
    golden.resize(266, 0x00);
    EXPECT_EQ(sent.front(), golden);

    EXPECT_EQ(a->m_LibDevice, b->m_LibDevice);
    EXPECT_EQ(a->m_LibDevice->m_Reader, a);
    EXPECT_EQ(a->GetValueText(wxT("GenericLabel")), wxT("Stage left"));
    EXPECT_EQ(b->GetValueText(wxT("GenericLabel")), wxT("Stage right"));
    EXPECT_EQ(a->GetDisplayText(wxT("InfoMode")), wxT("Basic (4)"));
    EXPECT_EQ(a->m_Sensors.GetValue(1), 230.0);
    EXPECT_FALSE(a->m_LampCategory.HasFlag(pqPROPERTY_HIDDEN));

    tbFilterList* list = tbtest::FindRdmList(frame);
    ASSERT_NE(list, nullptr);
    list->Refresh();
    PumpEvents(600);
    EXPECT_EQ(list->GetList()->GetItemCount(), 2);
    a->SetSelected(true, true);
    PumpEvents(300);
    ASSERT_NE(g_PropertyGrid, nullptr);
    wxPGProperty* sensors = g_PropertyGrid->GetPropertyByName(wxT("InfoSensors"));
    ASSERT_NE(sensors, nullptr);
    g_PropertyGrid->Expand(sensors);
    if (const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD"))
    {
        // The property grid the whole height, to show every row read.
        frame->m_AuiManager.GetPane(frame->m_ToolBar).Hide();
        frame->m_AuiManager.GetPane(frame->m_ControlPanel).Hide();
        frame->m_AuiManager.GetPane(g_PropertyGrid).BestSize(420, 800);
        frame->m_AuiManager.Update();
        g_PropertyGrid->EnsureVisible(g_PropertyGrid->GetPropertyByName(wxT("LampLamp On Mode")));
        PumpEvents(atoi(hold) * 1000);
        // The Mode choices with their footprints.
        if (wxPGProperty* mode = g_PropertyGrid->GetPropertyByName(wxT("InfoMode")))
        {
            g_PropertyGrid->SelectProperty(mode, true);
            PumpEvents(200);
            if (auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(g_PropertyGrid->GetEditorControl()))
                combo->Popup();
            PumpEvents(atoi(hold) * 1000);
            if (auto* combo = dynamic_cast<wxOwnerDrawnComboBox*>(g_PropertyGrid->GetEditorControl()))
                combo->Dismiss();
        }
    }

    g_Pool->Clear(false, true);
    g_RdmLibrary.ResetForTests();
    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents();
    }
    tbPreferences::ms_RdmMode = savedMode;
    g_RdmEnabled = savedEnabled;
    setenv("HOME", savedHome.c_str(), 1);
    testing::internal::GetCapturedStdout();
}
