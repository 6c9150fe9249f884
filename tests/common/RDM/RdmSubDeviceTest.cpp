// Sub-devices behind a switch port, as the scripted fake node lists their
// root and answers them: their presence follows the root's, they come back
// when the root reads again, and a fixture matched to one of them stays
// with it (its SET goes to that sub-device on the wire).
#include "RdmWire.h"

#include "common/CustomProperties/BasePortProperty.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "tests/support/PatchParts.h"

#include <algorithm>

using namespace tbtest;

namespace
{
const Uid kRoot = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};

class RdmSubDevices : public RdmWireTest
{
protected:
    void SetUp() override
    {
        RdmWireTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_SaveMatch = tbPreferences::ms_SaveRdmMatch.load();
        m_Changed = g_RdmDevicesChanged;
    }
    void TearDown() override
    {
        tbPreferences::ms_SaveRdmMatch = m_SaveMatch;
        g_RdmDevicesChanged = m_Changed;
        RdmWireTest::TearDown();
    }

    // The switch with a dimmer pack of two sub-devices behind port B-2, all
    // three read.
    tbRdmDevice* ReadPack()
    {
        MakeSwitch();
        FakeResponder pack = DimmerResponder("Pack");
        RdmDeviceInfo info;
        info.personalities = 2;
        info.footprint = 4;
        info.sensors = 2;
        info.subDevices = 2;
        pack.get[0x0060] = DeviceInfoData(info);
        m_Responders[kRoot] = pack;
        ListRoot();
        if (m_Port->m_RdmDevices.size() != 1)
            return nullptr;
        tbRdmDevice* root = m_Port->m_RdmDevices[0];
        m_Port->m_RdmHoldOff = 0;
        ReadAll({root});
        ReadAll(All());
        return root;
    }
    void ListRoot()
    {
        List(0x21, DeviceList(0x21, {kRoot}));
        m_Port->m_RdmHoldOff = 0;
    }
    static std::vector<tbRdmDevice*> All() { return tbRdmDevice::GetDevicesIn(g_Pool); }
    // The port's sub-devices by number.
    tbRdmDevice* Sub(uint32_t number) const
    {
        for (tbRdmDevice* d : m_Port->m_RdmSubDevices)
            if (d->m_SubDevice == number)
                return d;
        return nullptr;
    }
    std::vector<uint32_t> SubNumbers() const
    {
        std::vector<uint32_t> out;
        for (tbRdmDevice* d : m_Port->m_RdmSubDevices)
            out.push_back(d->m_SubDevice);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Main-timer ticks of every device for ms; the node lists the root again
    // every listEvery ms (0: never).
    void Run(int ms, int listEvery)
    {
        for (int t = 0; t < ms; t += 50)
        {
            if (listEvery > 0 && t > 0 && t % listEvery == 0)
                ListRoot();
            Tick(All(), 50);
        }
    }
    std::vector<int> States()
    {
        std::vector<int> out;
        for (tbRdmDevice* d : All())
            out.push_back(d->m_State);
        return out;
    }
    size_t LostRows()
    {
        const std::vector<std::string> rows = Log();
        return (size_t)std::count_if(rows.begin(), rows.end(),
                                     [](const std::string& r) { return r.rfind("Lost RDM Device", 0) == 0; });
    }

    bool m_SaveMatch = false;
    bool m_Changed = false;
};
}  // namespace

TEST_F(RdmSubDevices, StayPresentWithTheirListedRootAndAreMadeAgain)
{
    tbRdmDevice* root = ReadPack();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(SubNumbers(), (std::vector<uint32_t>{1, 2}));
    tbRdmDevice* sub1 = Sub(1);
    const std::vector<int> online(3, tbRDM_STATE_ONLINE);

    // The node lists the root every 10 s; nothing asks the sub-devices.
    Run(40000, 10000);
    EXPECT_EQ(States(), online);
    EXPECT_EQ(LostRows(), 0u);
    tbRdmDevice::RemoveLostDevices();
    ASSERT_EQ(All().size(), 3u);
    EXPECT_EQ(SubNumbers(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Sub(1), sub1);

    // Silent: all three are lost together, then back with the root's listing.
    Run(34000, 0);
    EXPECT_EQ(States(), std::vector<int>(3, tbRDM_STATE_LOST));
    EXPECT_EQ(LostRows(), 3u);
    ListRoot();
    tbRdmDevice::RemoveLostDevices();  // before any tick: the root was heard
    ASSERT_EQ(All().size(), 3u);
    Run(1000, 0);
    EXPECT_EQ(States(), online);
    EXPECT_EQ(LostRows(), 3u);

    // A sub-device deleted while the root answers is made again when the
    // root reads again: one of each number, the other kept.
    g_Pool->Remove(Sub(2), true, false, true);
    ASSERT_EQ(SubNumbers(), std::vector<uint32_t>{1});
    tbRdmDevice::RefreshProperties();
    ReadAll({root});
    EXPECT_EQ(SubNumbers(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Sub(1), sub1);
    ASSERT_NE(Sub(2), nullptr);
    EXPECT_EQ(Sub(2)->m_Port, m_Port);
    EXPECT_EQ(Sub(2)->GetValueText(wxT("GenericUID")), wxT("4142-01020304 - 2"));
    EXPECT_EQ(All().size(), 3u);

    // The root goes first: its sub-devices age on their own, then Remove
    // Lost and a flush leave nothing behind (AddressSanitizer).
    g_Pool->Remove(root, true, false, true);
    Run(34000, 0);
    EXPECT_EQ(States(), std::vector<int>(2, tbRDM_STATE_LOST));
    tbRdmDevice::RemoveLostDevices();
    EXPECT_TRUE(All().empty());
    EXPECT_TRUE(m_Port->m_RdmSubDevices.empty());
    ListRoot();
    root = m_Port->m_RdmDevices.at(0);
    ReadAll({root});
    EXPECT_EQ(SubNumbers(), (std::vector<uint32_t>{1, 2}));
    testing::internal::CaptureStdout();
    tbRdmDevice::RunDiscovery(true, true);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(All().empty());
    Run(1000, 0);
}

TEST_F(RdmSubDevices, AFixtureMatchedToSubDeviceOneStaysWithIt)
{
    tbPreferences::ms_SaveRdmMatch = true;
    tbRdmDevice* root = ReadPack();
    ASSERT_NE(root, nullptr);
    tbRdmDevice* sub1 = Sub(1);
    tbRdmDevice* sub2 = Sub(2);
    ASSERT_NE(sub2, nullptr);
    ASSERT_EQ(sub1->m_ReadStep, 0);

    // Four channels at 0x1FF: the mode fits, the address does not.
    auto* fixture = new tbFixture();
    fixture->m_Id.SetValue(7u);
    SetPatchParts(fixture, {{nullptr, 0x1FF, 4}});
    fixture->m_Patch.GetPart(0)->m_Address = 0x1FF;
    g_Pool->Add(fixture, true, false);
    {
        ModalRecorder no(wxNO);
        sub1->MatchFixture(fixture, false);
        ASSERT_EQ(no.Count(), 1u);
    }
    EXPECT_EQ(fixture->m_RdmUidText.GetValue(), wxT("4142-01020304 - 1"));

    // Sub-device 1 is lost while its root and sub-device 2 are online and
    // the device list changed: the link goes, and comes back to nobody else.
    g_RdmDevicesChanged = true;
    sub1->m_State = tbRDM_STATE_LOST;
    tbMainFrame::CheckRdmMatches();
    tbMainFrame::CheckRdmMatches();
    EXPECT_EQ(fixture->m_RdmDevice, nullptr);
    EXPECT_EQ(fixture->m_RdmUidText.GetValue(), wxT("*4142-01020304 - 1"));
    EXPECT_EQ(root->m_MatchedFixture, nullptr);
    EXPECT_EQ(sub2->m_MatchedFixture, nullptr);
    EXPECT_EQ(sub1->m_MatchedFixture, nullptr);

    // Online again: linked to it, and Yes sends the address to sub-device 1.
    sub1->m_State = tbRDM_STATE_ONLINE;
    const size_t before = RdmRequests().size();
    {
        ModalRecorder yes(wxYES);
        tbMainFrame::CheckRdmMatches();
        ASSERT_EQ(yes.Count(), 1u);
    }
    EXPECT_EQ(fixture->m_RdmDevice, sub1);
    EXPECT_EQ(sub1->m_MatchedFixture, fixture);
    EXPECT_EQ(fixture->m_RdmUidText.GetValue(), wxT("4142-01020304 - 1"));
    for (int i = 0; i < 6; ++i)
    {
        Tick(All(), 50);
        Serve();
    }
    const std::vector<Bytes> sent = RdmRequests();
    ASSERT_EQ(sent.size(), before + 1);
    const Bytes address(sent[before].begin() + 10, sent[before].begin() + 35);
    EXPECT_EQ(address, (Bytes{0x01, 0x1A,                          // sub-start code, length 26
                              0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // source UID: the node's
                              0x00, 0x00, 0x00,                    // transaction, port ID, message count
                              0x00, 0x01,                          // sub-device 1
                              0x30,                                // SET_COMMAND
                              0x00, 0xF0,                          // DMX_START_ADDRESS
                              0x02,                                // parameter data length
                              0x01, 0xFF}));                       // 511, most significant first
    EXPECT_EQ(sub1->m_AddressRow.GetValue(), 0x1FFu);

    // The matched sub-device is deleted: nothing names it, and neither the
    // root nor sub-device 2 takes its place.
    g_Pool->Remove(sub1, true, false, true);
    EXPECT_EQ(fixture->m_RdmDevice, nullptr);
    EXPECT_EQ(fixture->m_RdmUid, 0x414201020304ull);
    EXPECT_EQ(fixture->m_RdmSubDevice, 1u);
    tbMainFrame::CheckRdmMatches();
    EXPECT_EQ(root->m_MatchedFixture, nullptr);
    EXPECT_EQ(sub2->m_MatchedFixture, nullptr);
    tbRdmDevice::RemoveLostDevices();
    testing::internal::CaptureStdout();
    tbRdmDevice::RunDiscovery(true, true);
    testing::internal::GetCapturedStdout();
    tbMainFrame::CheckRdmMatches();
    EXPECT_EQ(fixture->m_RdmDevice, nullptr);
}
