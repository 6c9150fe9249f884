// The RDM device page against a fake Art-Net node: the sections a model
// gives, the requests each button sends to every target, the lock-state
// PIN, profile loading, the test button's label, replies, the rows of
// manufacturer-specific PIDs, and what happens when the device or its model
// record goes while the page or a PID dialog shows them.
#include "RdmPageShow.h"

#include "common/Control/ControlPanelManufacturerParameter.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/App/Preferences.h"
#include "common/RDM/ManufacturerPidDialog.h"
#include "common/RDM/RdmProfileHandler.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <map>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
// Collects the whole window tree, each child followed by its descendants, in the order GetChildren
// gives.
std::vector<wxWindow*> AllChildren(wxWindow* window)
{
    std::vector<wxWindow*> out;
    for (wxWindow* child : window->GetChildren())
    {
        out.push_back(child);
        for (wxWindow* w : AllChildren(child))
            out.push_back(w);
    }
    return out;
}

class RdmPage : public RdmPageShow
{
protected:
    // The profile location preference is global. It is saved here and restored in TearDown,
    // because the load test points it at a temporary file. Without a socket, neither step runs.
    void SetUp() override
    {
        RdmPageShow::SetUp();
        if (m_Socket)
            m_ProfilePath = tbPreferences::ms_RdmFixtureProfilesLocation;
    }
    void TearDown() override
    {
        if (m_Socket)
            tbPreferences::ms_RdmFixtureProfilesLocation = m_ProfilePath;
        RdmPageShow::TearDown();
    }
    // A listed device with a model record supporting the PIDs.
    tbRdmDevice* Device(const Uid& uid, std::vector<int> pids, int sensors = 0, uint16_t model = 7)
    {
        tbRdmDevice* d = ListedDevice(m_Item, uid);
        // The record is looked up by manufacturer 0x4142 and model. Tests that need different
        // sections give each device its own model number.
        tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(d, 0x4142, model, 0x0100, 1);
        wxArrayInt supported;
        for (int pid : pids)
            supported.Add(pid);
        record->SetSupportedPids(supported);
        record->m_ModelDescription = wxString::Format(wxT("Model %u"), model);
        // The sensor count is kept on the device, not on the model record.
        d->m_SensorCount = (uint8_t)sensors;
        return d;
    }
    // One page is reused. Only the first call sets embedded; later calls just show another device.
    tbControlPanelRdmDevice* Page(tbRdmDevice* shown, bool embedded = false)
    {
        if (!m_Page)
            m_Page = new tbControlPanelRdmDevice(m_Frame, embedded);
        m_Page->SetRdmDevice(shown);
        return m_Page;
    }
    // Hands a button event to the page's handler directly, as a click would, without needing a
    // shown window.
    void Press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        m_Page->GetEventHandler()->ProcessEvent(click);
    }
    // No scripted answers are given, so every request is acknowledged with empty data.
    std::map<std::string, std::vector<std::string>> Drain(std::initializer_list<tbRdmDevice*> devices)
    {
        return DrainRequests(devices);
    }
    // Section titles and row headers, in order.
    std::vector<std::string> Headers() const
    {
        static const char* const kTitles[] = {"Profile Settings", "Identify",  "Test RDM Communication",
                                              "Status Message",   "Sensors",   "Device",
                                              "Reset",            "Factory Defaults", "Lock State",
                                              "Lamp",             "DMX Personality"};
        std::vector<std::string> out;
        for (wxWindow* w : AllChildren(m_Page))
            if (auto* t = dynamic_cast<wxStaticText*>(w); t && t->GetId() == wxID_STATIC)
            {
                const std::string label = t->GetLabel().ToStdString();
                for (const char* title : kTitles)
                    if (label == title)
                        out.push_back(label);
                // Manufacturer PID headers have varying text after this prefix, so they match by
                // prefix alone.
                if (label.rfind("Manufacturer Specific PID", 0) == 0)
                    out.push_back(label);
            }
        return out;
    }
    // Answers the PIN question with the text (OK) and counts message boxes.
    void AnswerPin(const wxString& pin, bool ok = true)
    {
        // Records each message box and answers OK. For the string dialog it types the PIN, notes
        // whether the field is masked, and returns OK or Cancel.
        m_Boxes.clear();
        m_Password = false;
        pqSetModalHandler([this, pin, ok](const pqModalRequest& r) {
            if (r.kind == pqModalRequest::MessageBox)
            {
                m_Boxes.push_back(r.message.ToStdString());
                return (int)wxOK;
            }
            if (auto* d = dynamic_cast<tbStringDialog*>(r.dialog))
            {
                d->m_Text->SetValue(pin);
                m_Password = d->m_Text->HasFlag(wxTE_PASSWORD);
            }
            return ok ? (int)wxID_OK : (int)wxID_CANCEL;
        });
    }

    wxString m_ProfilePath;
    std::vector<std::string> m_Boxes;
    bool m_Password = false;
};

using Sends = std::map<std::string, std::vector<std::string>>;
}  // namespace

// Every page opens with the first three sections. The rest appear only when the record supports
// their PIDs or the device has sensors.
TEST_F(RdmPage, SectionsFollowTheModelAndSensors)
{
    const std::vector<std::string> kFirst = {"Profile Settings", "Identify", "Test RDM Communication"};
    struct Case
    {
        const char* name;
        bool record;
        std::vector<int> pids;
        int sensors;
        std::vector<std::string> more;
    };
    // SENSOR_VALUE support without a sensor count gives no Sensors section, so the count decides.
    // Power cycles alone are enough for Device, and lamp strikes alone for Lamp.
    const Case cases[] = {
        {"no model record", false, {}, 0, {}},
        {"nothing optional", true, {}, 0, {}},
        {"sensor values but no sensor", true, {tbRDM_PID_SENSOR_VALUE}, 0, {}},
        {"two sensors", true, {}, 2, {"Sensors"}},
        {"power cycles only", true, {tbRDM_PID_DEVICE_POWER_CYCLES}, 0, {"Device"}},
        {"lamp strikes only", true, {tbRDM_PID_LAMP_STRIKES}, 0, {"Lamp"}},
        {"everything",
         true,
         {tbRDM_PID_SLOT_INFO, tbRDM_PID_LAMP_HOURS, tbRDM_PID_LOCK_STATE, tbRDM_PID_FACTORY_DEFAULTS,
          tbRDM_PID_RESET_DEVICE, tbRDM_PID_DEVICE_HOURS, tbRDM_PID_STATUS_MESSAGES},
         1,
         {"Status Message", "Sensors", "Device", "Reset", "Factory Defaults", "Lock State", "Lamp",
          "DMX Personality"}},
    };
    uint32_t serial = 0x10;
    for (const Case& c : cases)
    {
        const Uid uid = {0x41, 0x42, 0, 0, 0, (uint8_t)serial++};
        // A fresh model per case, so no case sees supported PIDs set on a record made for an
        // earlier one.
        tbRdmDevice* d = c.record ? Device(uid, c.pids, c.sensors, (uint16_t)serial) : ListedDevice(m_Item, uid);
        d->m_SensorCount = (uint8_t)c.sensors;
        Page(d);
        std::vector<std::string> expected = kFirst;
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        EXPECT_EQ(Headers(), expected) << c.name;
        // The page title is the shown device's UID text.
        EXPECT_EQ(m_Page->m_Title, d->m_UidText.GetValue()) << c.name;
    }
}

TEST_F(RdmPage, ButtonsSendTheirRequestsToEveryTarget)
{
    const std::vector<int> all = {tbRDM_PID_LAMP_HOURS,  tbRDM_PID_LAMP_STRIKES, tbRDM_PID_DEVICE_HOURS,
                                  tbRDM_PID_DEVICE_POWER_CYCLES, tbRDM_PID_RESET_DEVICE, tbRDM_PID_FACTORY_DEFAULTS,
                                  tbRDM_PID_STATUS_MESSAGES};
    tbRdmDevice* a = Device(kA, all, 3);
    tbRdmDevice* b = Device(kB, {}, 1, 8);  // fewer sensors, nothing supported
    tbRdmDevice* c = Device(kC, all, 3);    // not selected
    a->SetSelected(true, false);
    b->SetSelected(true, false);
    Page(a);
    const std::string ua = "4142-01020304", ub = "4142-01020305";
    struct Case
    {
        int id;
        std::vector<std::string> each;  // to a and b alike
        std::vector<std::string> shownMore = {};  // then to a alone
    };
    // Each line reads "command class, PID, data": 30 is SET and 20 is GET, so "30 1000 01" sets
    // IDENTIFY_DEVICE on. b gets the same requests although it supports nothing. It is also asked
    // for sensors 0 to 2 while having one sensor, because the shown device a, with three, decides.
    const Case cases[] = {
        {tbControlPanelRdmDevice::ID_IDENTIFY_ON, {"30 1000 01"}},
        {tbControlPanelRdmDevice::ID_IDENTIFY_ON_10SEC, {"30 1000 01"}},
        {tbControlPanelRdmDevice::ID_IDENTIFY_OFF, {"30 1000 00"}},
        {tbControlPanelRdmDevice::ID_WARM_RESET, {"30 1001 01"}},
        {tbControlPanelRdmDevice::ID_COLD_RESET, {"30 1001 FF"}},
        {tbControlPanelRdmDevice::ID_REFRESH_SENSORS, {"20 0201 00", "20 0201 01", "20 0201 02"}},
        {tbControlPanelRdmDevice::ID_GET_STATUS, {"20 0030 02"}},
        {tbControlPanelRdmDevice::ID_REFRESH_LAMP, {"20 0402", "20 0401"}},
        {tbControlPanelRdmDevice::ID_REFRESH_DEVICE, {"20 0400", "20 0405"}},
        // The shown device alone reads itself again, from DEVICE_INFO.
        {tbControlPanelRdmDevice::ID_FACTORY_DEFAULTS, {"30 0090"}, {"20 0060"}},
    };
    for (const Case& k : cases)
    {
        // Reset so that a read started by one button adds no DEVICE_INFO request to the next
        // button's list.
        a->m_ReadStep = b->m_ReadStep = 0;
        Press(k.id);
        Sends expected = {{ua, k.each}, {ub, k.each}};
        expected[ua].insert(expected[ua].end(), k.shownMore.begin(), k.shownMore.end());
        // c is drained too, so any request sent to the unselected device would appear as a third
        // key.
        EXPECT_EQ(Drain({a, b, c}), expected) << k.id;
        if (k.id == tbControlPanelRdmDevice::ID_IDENTIFY_ON_10SEC)
            EXPECT_GT(a->m_IdentifyOffTimer, 9000);
    }
    // Repeat blinks the shown device alone; off stops it.
    Press(tbControlPanelRdmDevice::ID_IDENTIFY_REPEAT);
    // A value of 0 marks a running blink, and -1 marks none.
    EXPECT_EQ(a->m_IdentifyBlink, 0);
    EXPECT_EQ(b->m_IdentifyBlink, -1);
    EXPECT_TRUE(Drain({b, c}).empty());
    Press(tbControlPanelRdmDevice::ID_IDENTIFY_OFF);
    EXPECT_EQ(a->m_IdentifyBlink, -1);
}

TEST_F(RdmPage, EmbeddedPageActsOnTheDevicesOfSelectedFixtures)
{
    tbRdmDevice* a = Device(kA, {}, 0);
    tbRdmDevice* b = Device(kB, {}, 0, 8);
    auto* fixture = new tbFixture();
    g_Pool->Add(fixture, true, false);
    // With the fixture linked to a, selecting the fixture makes a the embedded page's target.
    a->MatchFixture(fixture, false);
    fixture->SetSelected(true, false);
    b->SetSelected(true, false);  // a selected device is no target of an embedded page
    Page(a, true);
    Press(tbControlPanelRdmDevice::ID_IDENTIFY_ON);
    const Sends embedded = {{"4142-01020304", {"30 1000 01"}}};
    EXPECT_EQ(Drain({a, b}), embedded);

    // Standalone, the other way round.
    m_Page->Destroy();
    m_Page = nullptr;
    Page(a, false);
    Press(tbControlPanelRdmDevice::ID_IDENTIFY_ON);
    const Sends standalone = {{"4142-01020305", {"30 1000 01"}}};
    EXPECT_EQ(Drain({a, b}), standalone);
}

TEST_F(RdmPage, LockStatePin)
{
    tbRdmDevice* a = Device(kA, {tbRDM_PID_LOCK_STATE}, 0);
    g_RdmLibrary.FindOrCreateDevice(a, 0x4142, 7, 0x0100, 1)->m_LockStateDescriptions =
        wxArrayString(3, std::vector<wxString>{wxT("Unlocked"), wxT("Locked"), wxT("Partly")}.data());
    a->SetSelected(true, false);
    Page(a);
    ASSERT_NE(m_Page->m_LockStateChoice, nullptr);
    ASSERT_EQ(m_Page->m_LockStateChoice->GetCount(), 3u);

    // Nothing chosen: asked for a state, nothing sent, no PIN asked.
    AnswerPin(wxT("1"));
    Press(tbControlPanelRdmDevice::ID_SET_LOCK_STATE);
    // The one box asks for a state to be chosen.
    EXPECT_EQ(m_Boxes.size(), 1u);
    EXPECT_TRUE(Drain({a}).empty());

    m_Page->m_LockStateChoice->SetSelection(2);
    struct Case
    {
        const char* pin;
        const char* sent;  // null: refused
    };
    // Only plain decimal text from 0 to 65535 is accepted as a PIN. 65536 exceeds 16 bits, and a
    // sign, a letter, a space or empty text each bring one "Invalid PIN Code" box and no request.
    const Case cases[] = {
        {"65535", "30 0641 FFFF02"}, {"4660", "30 0641 123402"}, {"0", "30 0641 000002"},
        {"65536", nullptr},          {"-1", nullptr},            {"12a", nullptr},
        {"", nullptr},               {"+5", nullptr},            {" 5", nullptr},
    };
    for (const Case& c : cases)
    {
        // An acknowledged lock deselects the device: selected again.
        a->SetSelected(true, false);
        AnswerPin(wxString::FromUTF8(c.pin));
        Press(tbControlPanelRdmDevice::ID_SET_LOCK_STATE);
        // Even a PIN that is refused was typed into a masked field.
        EXPECT_TRUE(m_Password) << c.pin;
        const Sends got = Drain({a});
        if (c.sent)
        {
            EXPECT_TRUE(m_Boxes.empty()) << c.pin;
            EXPECT_EQ(got, (Sends{{"4142-01020304", {c.sent}}})) << c.pin;
        }
        else
        {
            EXPECT_EQ(m_Boxes, std::vector<std::string>{"Invalid PIN Code"}) << c.pin;
            EXPECT_TRUE(got.empty()) << c.pin;
        }
    }
    // Cancel sends nothing.
    AnswerPin(wxT("5"), false);
    Press(tbControlPanelRdmDevice::ID_SET_LOCK_STATE);
    EXPECT_TRUE(Drain({a}).empty());
}

TEST_F(RdmPage, LoadAsksOnceForOtherModels)
{
    // The file holds the handler's empty-file bytes, so no model has a profile in it.
    const wxString path = wxFileName::CreateTempFileName(wxT("profiles"));
    {
        wxFFile f(path, wxT("wb"));
        const std::string bytes = tbRdmProfileHandler::EmptyFileBytes();
        f.Write(bytes.data(), bytes.size());
    }
    tbPreferences::ms_RdmFixtureProfilesLocation = path;
    tbRdmDevice* a = Device(kA, {}, 0, 7);
    tbRdmDevice* b = Device(kB, {}, 0, 8);
    tbRdmDevice* c = Device(kC, {}, 0, 9);
    for (tbRdmDevice* d : {a, b, c})
        d->SetSelected(true, false);
    Page(a);
    for (const bool yes : {false, true})
    {
        int questions = 0;
        pqSetModalHandler([&](const pqModalRequest& r) {
            if (r.kind == pqModalRequest::MessageBox && r.caption == wxT("Warning"))
            {
                ++questions;
                return yes ? (int)wxYES : (int)wxNO;
            }
            return (int)wxOK;
        });
        Press(tbControlPanelRdmDevice::ID_LOAD_PROFILE);
        // There is one Warning for the other models together, not one per device.
        EXPECT_EQ(questions, 1) << yes;
        // Each loaded device without a profile names its model once.
        EXPECT_EQ(m_Page->m_ProfileHandler->GetMissingTypes().size(), yes ? 3u : 1u) << yes;
    }
    wxRemoveFile(path);
}

// The button acts on every selected device, while its label follows the shown device a after an
// update-UI pass.
TEST_F(RdmPage, TestButtonFollowsTheShownDevice)
{
    tbRdmDevice* a = Device(kA, {}, 0);
    tbRdmDevice* b = Device(kB, {}, 0, 8);
    a->SetSelected(true, false);
    b->SetSelected(true, false);
    // a starts with a test running, so the first press stops the test on both a and b.
    a->m_TestRunning = 1;
    Page(a);
    auto* button = dynamic_cast<wxButton*>(m_Page->FindWindow(tbControlPanelRdmDevice::ID_START_STOP_TEST));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), wxT("Stop Test"));
    Press(tbControlPanelRdmDevice::ID_START_STOP_TEST);
    EXPECT_EQ(a->m_TestRunning, 0);
    EXPECT_EQ(b->m_TestRunning, 0);
    m_Page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(button->GetLabel(), wxT("Start Test"));
    Press(tbControlPanelRdmDevice::ID_START_STOP_TEST);
    EXPECT_EQ(a->m_TestRunning, 1);
    EXPECT_EQ(b->m_TestRunning, 1);
    m_Page->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(button->GetLabel(), wxT("Stop Test"));
    // The tests are stopped so that none keeps running after this test.
    a->StopConnectionTest();
    b->StopConnectionTest();
}

// Idle time alone relabels the button: the program sends update-UI events
// only to windows that ask, and the button asks.
TEST_F(RdmPage, TestButtonFollowsTheDeviceAtIdleTime)
{
    tbRdmDevice* a = Device(kA, {}, 0);
    a->SetSelected(true, false);
    Page(a);
    auto* button = dynamic_cast<wxButton*>(m_Page->FindWindow(tbControlPanelRdmDevice::ID_START_STOP_TEST));
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->GetLabel(), wxT("Start Test"));
    m_Frame->Show();
    ASSERT_TRUE(button->IsShownOnScreen());
    // The flag is set directly, so only idle processing can carry it to the label.
    a->m_TestRunning = 1;
    wxStopWatch sw;
    // Gives up after five seconds, so a label that never changes fails instead of hanging.
    while (button->GetLabel() != wxT("Stop Test") && sw.Time() < 5000)
    {
        wxTheApp->ProcessIdle();
        PumpEvents();
    }
    EXPECT_EQ(button->GetLabel(), wxT("Stop Test"));
    a->m_TestRunning = 0;
}

// Replies are matched by device and PID. b's reply changes nothing, a's STATUS_MESSAGES reply
// changes only the status text, and a null message redraws the slot text.
TEST_F(RdmPage, RepliesRelabelOnlyTheirOwnText)
{
    tbRdmDevice* a = Device(kA, {tbRDM_PID_STATUS_MESSAGES, tbRDM_PID_DEVICE_HOURS, tbRDM_PID_SLOT_INFO}, 0);
    tbRdmDevice* b = Device(kB, {}, 0, 8);
    Page(a);
    ASSERT_NE(m_Page->m_StatusText, nullptr);
    ASSERT_NE(m_Page->m_DeviceText, nullptr);
    ASSERT_NE(m_Page->m_SlotText, nullptr);
    const wxString device = m_Page->m_DeviceText->GetLabel();
    m_Page->m_StatusText->SetLabel(wxT("old"));
    m_Page->m_SlotText->SetLabel(wxT("old"));
    // Bytes 20 and 21 hold the PID, most significant first; every other byte is zero.
    uint8_t message[256] = {};
    message[20] = 0x00;
    message[21] = 0x30;  // STATUS_MESSAGES
    m_Page->OnRdmReply(b, message);
    EXPECT_EQ(m_Page->m_StatusText->GetLabel(), wxT("old"));
    m_Page->OnRdmReply(a, message);
    EXPECT_EQ(m_Page->m_StatusText->GetLabel(), a->FormatStatusMessage());
    EXPECT_EQ(m_Page->m_SlotText->GetLabel(), wxT("old"));
    EXPECT_EQ(m_Page->m_DeviceText->GetLabel(), device);
    m_Page->OnRdmReply(a, nullptr);
    EXPECT_EQ(m_Page->m_SlotText->GetLabel(), a->FormatSlotInfo());
}

// Slots read after the page was built: the longer text pushes what follows
// down and the scrolled area grows, alone and embedded.
TEST_F(RdmPage, TextsOfMoreLinesMakeRoom)
{
    // With slot info and one manufacturer PID, the page has a GET/SET button below the slot text
    // whose position can be checked.
    tbRdmDevice* a = Device(kA, {tbRDM_PID_SLOT_INFO}, 0);
    tbRdmLibDevice* record = a->m_LibDevice;
    ASSERT_NE(record, nullptr);
    auto pid = std::make_unique<tbRdmManufacturerSpecificPid>();
    pid->m_Pid = 0x8001;
    record->m_ManufacturerPids.push_back(std::move(pid));
    for (const bool embedded : {false, true})
    {
        // The slots are cleared each round, so both rounds start from the same short slot text.
        record->ClearSlots();
        wxScrolledWindow* content = nullptr;
        if (embedded)
        {
            // As the fixture page holds it: in a scrolled window of its own.
            content = new wxScrolledWindow(m_Frame, wxID_ANY);
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            m_Page = new tbControlPanelRdmDevice(content, true);
            sizer->Add(m_Page, 1, wxEXPAND);
            m_Page->SetRdmDevice(a);
            content->SetSizer(sizer);
            // The virtual size starts at the sizer's minimum, so growth is measured from the
            // layout as built.
            content->SetVirtualSize(sizer->GetMinSize());
            content->SetScrollRate(10, 10);
            content->Layout();
        }
        else
            Page(a);
        ASSERT_NE(m_Page->m_SlotText, nullptr) << embedded;
        // Standalone, the slot text's parent is the page's own scrolled area.
        auto* scrolled = embedded ? content : static_cast<wxScrolledWindow*>(m_Page->m_SlotText->GetParent());
        const int heightBefore = scrolled->GetVirtualSize().y;
        const int textBefore = m_Page->m_SlotText->GetSize().y;
        // Adds eight slots, which must make the text more than four lines taller.
        for (uint16_t offset = 0; offset < 8; ++offset)
        {
            auto slot = std::make_unique<tbRdmSlot>();
            slot->m_Offset = offset;
            record->m_Slots.push_back(std::move(slot));
        }
        m_Page->OnRdmReply(a, nullptr);
        const int grown = m_Page->m_SlotText->GetSize().y - textBefore;
        EXPECT_GT(grown, 4 * m_Page->m_SlotText->GetCharHeight()) << embedded;
        EXPECT_GE(scrolled->GetVirtualSize().y - heightBefore, grown) << embedded;
        wxWindow* button = m_Page->FindWindow(tbControlPanelManSpecificParameter::ID_GET_SET);
        ASSERT_NE(button, nullptr) << embedded;
        // The GET/SET button must sit below the slot text, not overlap it.
        EXPECT_GE(button->GetPosition().y, m_Page->m_SlotText->GetRect().GetBottom()) << embedded;
        if (content)
        {
            // The page is a child of content, so destroying content destroys it. Nulling m_Page
            // keeps TearDown from destroying it a second time.
            m_Page = nullptr;
            content->Destroy();
        }
    }
}
