// A match answered Yes twice, as the scripted fake node receives it: the
// device read in full behind a switch port, then SET DMX_START_ADDRESS and
// SET DMX_PERSONALITY byte for byte, and nothing while the pause runs.
#include "RdmWire.h"

#include "common/CustomProperties/BasePortProperty.h"
#include "common/TembraObjects/Fixture.h"
#include "tests/support/PatchParts.h"

using namespace tbtest;

namespace
{
const Uid kA = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};

class RdmMatchWire : public RdmWireTest
{
};
}  // namespace

TEST_F(RdmMatchWire, YesSendsAddressThenPersonality)
{
    MakeSwitch();
    List(0x21, DeviceList(0x21, {kA}));
    ASSERT_EQ(m_Port->m_RdmDevices.size(), 1u);
    tbRdmDevice* device = m_Port->m_RdmDevices[0];
    m_Responders[kA] = DimmerResponder("Stage left");
    m_Port->m_RdmHoldOff = 0;
    ReadAll({device});
    ASSERT_EQ(device->m_LibDevice->m_PersonalityFootprints.GetCount(), 2u);

    // A fixture of 8 channels at 0x1FF: personality 2 of the dimmer.
    auto* fixture = new tbFixture();
    fixture->m_Id.SetValue(7u);
    SetPatchParts(fixture, {{nullptr, 0x1FF, 8}});
    fixture->m_Patch.GetPart(0)->m_Address = 0x1FF;
    g_Pool->Add(fixture, true, false);
    const size_t before = RdmRequests().size();
    {
        ModalRecorder yes(wxYES);
        testing::internal::CaptureStdout();
        device->MatchFixture(fixture, true);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(yes.Count(), 2u);
    }
    for (int i = 0; i < 6; ++i)
    {
        Tick({device}, 50);
        Serve();
    }
    const std::vector<Bytes> sent = RdmRequests();
    ASSERT_EQ(sent.size(), before + 2) << "the pause holds anything after the two";
    // From the message on (byte 10): sub-start, length, UIDs, TN, port,
    // count, sub-device, class, PID, PDL, data.
    const Bytes address(sent[before].begin() + 10, sent[before].begin() + 35);
    EXPECT_EQ(address, (Bytes{0x01, 0x1A,                          // sub-start code, length 26
                              0x41, 0x42, 0x01, 0x02, 0x03, 0x04,  // destination UID
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // source UID: the node's
                              0x00, 0x00, 0x00,                    // transaction, port ID, message count
                              0x00, 0x00,                          // root device
                              0x30,                                // SET_COMMAND
                              0x00, 0xF0,                          // DMX_START_ADDRESS
                              0x02,                                // parameter data length
                              0x01, 0xFF}));                       // 511, most significant first
    const Bytes personality(sent[before + 1].begin() + 29, sent[before + 1].begin() + 34);
    EXPECT_EQ(personality, (Bytes{0x30,         // SET_COMMAND
                                  0x00, 0xE0,   // DMX_PERSONALITY
                                  0x01,         // parameter data length
                                  0x02}));      // personality 2
    EXPECT_EQ(device->m_AddressRow.GetValue(), 0x1FFu);
    EXPECT_EQ(fixture->m_RdmDevice, device);

    // The node of the matched device goes: the device stays, detached and
    // still linked; when it goes too, the fixture names nothing.
    const uint64_t key = device->GetKey();
    g_Pool->Remove(m_Node, true, false, true);
    m_Node = nullptr;
    m_Port = nullptr;
    ASSERT_EQ(tbRdmDevice::FindByKey(key), device);
    EXPECT_EQ(device->m_Port, nullptr);
    EXPECT_EQ(device->m_NetworkItem, nullptr);
    EXPECT_EQ(fixture->m_RdmDevice, device);
    g_Pool->Remove(device, true, false, true);
    EXPECT_EQ(fixture->m_RdmDevice, nullptr);
    EXPECT_TRUE(fixture->m_RdmUidText.GetValue().empty());
}
