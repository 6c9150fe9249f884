// Answers of another implementation's RDM responders: olad's dummy devices,
// captured once (tests/data/RDM/olad-dummy-answers.txt names the source and
// how). Each goes to the parser as a node hands it over, checksum and all,
// in a buffer of exactly its size.
#include "RdmAnswer.h"
#include "RdmShow.h"

#include "common/CustomProperties/PortFixture.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmTextTables.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using tbtest::RdmBytes;
using tbtest::RdmShow;

namespace
{
// One answer line from the capture: which dummy device answered, to which PID and index, and the
// full response bytes.
struct Captured
{
    uint32_t device;  // the UID's last byte
    uint16_t pid;
    int index;  // the request's data byte, -1 none
    RdmBytes message;
};

// Reads lines of five words starting with "answer"; any other line is skipped. The file is looked
// for under TEMBRA_TEST_DATA, otherwise under the working directory. A file that cannot be opened
// gives an empty list, which SetUp rejects.
std::vector<Captured> Load()
{
    std::vector<Captured> out;
    const char* dir = std::getenv("TEMBRA_TEST_DATA");
    std::ifstream file(std::string(dir ? dir : ".") + "/RDM/olad-dummy-answers.txt");
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream in(line);
        std::string word, uid, pid, index, hex;
        if (!(in >> word >> uid >> pid >> index >> hex) || word != "answer")
            continue;
        Captured c;
        // Only the hex digits from offset 10 on are kept. They give the device number that Hand
        // compares with the UID's last byte.
        c.device = (uint32_t)std::stoul(uid.substr(10), nullptr, 16);
        c.pid = (uint16_t)std::stoul(pid, nullptr, 16);
        // "-" marks a request without data; any other index is read as hex.
        c.index = index == "-" ? -1 : (int)std::stoul(index, nullptr, 16);
        // Reads two hex digits per byte. The i + 1 bound drops a trailing odd digit.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            c.message.push_back((uint8_t)std::stoul(hex.substr(i, 2), nullptr, 16));
        out.push_back(c);
    }
    return out;
}

class RdmOladAnswers : public RdmShow
{
protected:
    void SetUp() override
    {
        RdmShow::SetUp();
        m_Captured = Load();
        // An empty or short capture fails here once, rather than in every test.
        ASSERT_GT(m_Captured.size(), 80u);
    }
    // The last UID byte is the capture's device number, so Hand finds this device's answers. Read
    // step 2 is where the first test starts, and a DEVICE_INFO answer (0x0060) moves it to 3.
    tbRdmDevice* Responder(uint32_t device)
    {
        tbRdmDevice* d = NewDevice(0x7A70, 0xFFFFFF00 | device);
        d->m_ReadStep = 2;
        return d;
    }
    // Hands the captured answer to the device; false when none was captured.
    bool Hand(tbRdmDevice* device, uint16_t pid, int index = -1)
    {
        // The first capture with the same device, PID and index is used.
        for (const Captured& c : m_Captured)
            if (c.device == (device->m_Uid[5] & 0xFFu) && c.pid == pid && c.index == index)
            {
                // The answer is copied into a vector of exactly its own size, so any read beyond
                // the answer leaves the allocation, where AddressSanitizer sees it.
                const RdmBytes exact = c.message;
                testing::internal::CaptureStdout();
                device->HandleResponse(exact.data(), (uint32_t)exact.size());
                testing::internal::GetCapturedStdout();
                return true;
            }
        return false;
    }
    // Answers every queued GET that has a captured answer, in queue order.
    std::vector<std::pair<int, int>> AnswerQueue(tbRdmDevice* device)
    {
        std::vector<std::pair<int, int>> asked;
        for (const tbRdmPacket& p : Requests(device))
        {
            // The index is the request's last data byte, or -1 when the request has no data. A GET
            // of 0x0200 for index 2 becomes the pair (0x0200, 2).
            const int index = p.GetPdl() ? p.GetData()[p.GetPdl() - 1] : -1;
            asked.emplace_back(p.GetPid(), index);
        }
        // The queue is cleared before answering, so any request the answers add waits for the next
        // Step and is not answered in this round.
        device->ClearRequests();
        for (const auto& a : asked)
            Hand(device, (uint16_t)a.first, a.second);
        return asked;
    }
    // Advances the read, which queues the GETs of the next step. Its printed output is dropped.
    void Step(tbRdmDevice* device)
    {
        testing::internal::CaptureStdout();
        device->ReadNextStep();
        testing::internal::GetCapturedStdout();
    }
    std::vector<Captured> m_Captured;
};
}  // namespace

// Walks a whole read. DEVICE_INFO moves step 2 to 3, the next answers reach step 5, and the last
// batch of GETs ends at step 0.
TEST_F(RdmOladAnswers, DummyDeviceIsReadIntoItsModelRecord)
{
    tbRdmDevice* device = Responder(0x00);
    ASSERT_TRUE(Hand(device, 0x0060));
    EXPECT_EQ(device->m_ModelId, 0x0001);
    EXPECT_EQ(device->m_ProductCategory, 0x7FFF);
    EXPECT_EQ(device->m_SoftwareVersionId, 3u);
    EXPECT_EQ(device->m_Footprint, 5);
    EXPECT_EQ(device->m_CurrentPersonality, 2);
    EXPECT_EQ(device->m_PersonalityCount, 4);
    EXPECT_EQ(device->m_StartAddress, 1);
    EXPECT_EQ(device->m_SensorCount, 3);
    EXPECT_TRUE(device->m_FixtureIdRow.HasFlag(pqPROPERTY_HIDDEN));  // "other" is no fixture
    ASSERT_EQ(device->m_ReadStep, 3);
    Step(device);
    AnswerQueue(device);
    ASSERT_EQ(device->m_ReadStep, 5);
    tbRdmLibDevice* record = device->m_LibDevice;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_SupportedPids.GetCount(), 24u);
    ASSERT_EQ(record->m_ManufacturerPids.size(), 1u);
    EXPECT_EQ(record->m_ManufacturerPids[0]->m_Pid, 0x8001);
    Step(device);
    const auto asked = AnswerQueue(device);
    // Requests are one per personality 1 to 4, one per sensor 0 to 2, and one 0x0121 per slot 0 to
    // 4, which fits the five slots checked below.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{
                         {0x0081, -1}, {0x0080, -1}, {0x00E1, 1}, {0x00E1, 2}, {0x00E1, 3}, {0x00E1, 4},
                         {0x0200, 0}, {0x0200, 1}, {0x0200, 2}, {0x0120, -1}, {0x0122, -1}, {0x0121, 0},
                         {0x0121, 1}, {0x0121, 2}, {0x0121, 3}, {0x0121, 4}, {0x0051, 1}, {0x0082, -1}}));
    EXPECT_EQ(device->m_ReadStep, 0);
    device->OnTimer(1000);
    EXPECT_EQ(device->GetValueText(wxT("GenericManufacturer")), wxT("Open Lighting Project"));
    EXPECT_EQ(device->GetValueText(wxT("GenericType")), wxT("Dummy Model"));
    EXPECT_EQ(device->GetValueText(wxT("GenericVersion")), wxT("Dummy Software Version"));
    EXPECT_EQ(device->GetValueText(wxT("GenericLabel")), wxT("Dummy RDM Device"));
    ASSERT_EQ(device->m_ModeRow.GetChoices().GetCount(), 4u);
    // A label is the description with the footprint in brackets: personality 1 has 0 channels and
    // personality 4 has 20.
    EXPECT_EQ(device->m_ModeRow.GetChoices().GetLabel(0), wxT("Personality 1 (0)"));
    EXPECT_EQ(device->m_ModeRow.GetChoices().GetLabel(3), wxT("Personality 4 (20)"));
    EXPECT_EQ(device->GetDisplayText(wxT("InfoMode")), wxT("Personality 2 (5)"));
    EXPECT_EQ(device->m_Sensors.GetSensorDescription(0), wxT("Load Average 1 minute"));
    EXPECT_EQ(device->m_Sensors.GetSensorDescription(2), wxT("Load Average 15 minutes"));
    const tbRdmSensor* sensor = record->GetSensor(1);
    EXPECT_EQ(sensor->m_Type, 0x7F);
    EXPECT_EQ(sensor->m_Prefix, 0x02);
    EXPECT_EQ(sensor->m_RangeMax, 0x7FFF);
    EXPECT_EQ(sensor->m_RecordedValueSupport, 0x03);
    ASSERT_EQ(record->m_Slots.size(), 5u);
    EXPECT_EQ(record->m_Slots[0]->m_LabelId, 0x0001);  // intensity
    EXPECT_EQ(record->m_Slots[1]->m_Type, 0x01);       // its fine slot
    EXPECT_EQ(record->m_Slots[4]->m_LabelId, 0xFFFF);
    for (uint16_t pid : {0x00E1, 0x0200, 0x0120, 0x0080, 0x0081})
        EXPECT_TRUE(record->IsReceived(pid)) << std::hex << pid;
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(Hand(device, 0x0201, n));
    EXPECT_EQ(device->m_Sensors.GetValue(0), 1500.0);
    EXPECT_EQ(device->m_Sensors.GetValue(2), 1706.0);
}

// Personality answers handed in reverse order still land by number.
TEST_F(RdmOladAnswers, MovingLightPersonalitiesWithTheirFootprints)
{
    tbRdmDevice* device = Responder(0x02);
    ASSERT_TRUE(Hand(device, 0x0060));
    EXPECT_FALSE(device->m_FixtureIdRow.HasFlag(pqPROPERTY_HIDDEN));  // a moving yoke is a fixture
    EXPECT_EQ(device->GetValueText(wxT("InfoFootprint")), wxT("17"));
    ASSERT_TRUE(Hand(device, 0x0050));
    EXPECT_EQ(device->m_LibDevice->m_SupportedPids.GetCount(), 27u);
    for (int p = 4; p >= 1; --p)  // in any order
        ASSERT_TRUE(Hand(device, 0x00E1, p));
    ASSERT_TRUE(Hand(device, 0x0080));
    ASSERT_TRUE(Hand(device, 0x0082));
    device->OnTimer(1000);
    const wxPGChoices& modes = device->m_ModeRow.GetChoices();
    ASSERT_EQ(modes.GetCount(), 4u);
    EXPECT_EQ(modes.GetLabel(0), wxT("Full (17)"));
    EXPECT_EQ(modes.GetLabel(1), wxT("Basic (5)"));
    EXPECT_EQ(modes.GetLabel(2), wxT("No Channels (0)"));
    EXPECT_EQ(modes.GetLabel(3), wxT("Quirks Mode (3)"));
    // The choice at index 3 carries personality number 4, so values are numbers counted from 1.
    EXPECT_EQ(modes.GetValue(3), 4);
    // The current mode is Full, which matches the footprint of 17 shown above.
    EXPECT_EQ(device->GetDisplayText(wxT("InfoMode")), wxT("Full (17)"));
    EXPECT_EQ(device->GetValueText(wxT("GenericType")), wxT("OLA Moving Light"));
    EXPECT_EQ(device->GetValueText(wxT("GenericLabel")), wxT("Dummy Moving Light"));
}

TEST_F(RdmOladAnswers, SensorDeviceDefinitionsAndValues)
{
    // This sensor dummy has no footprint, six sensor definitions and six values.
    tbRdmDevice* device = Responder(0x04);
    ASSERT_TRUE(Hand(device, 0x0060));
    // No footprint: no DMX address, whatever the answer says.
    EXPECT_EQ(device->m_AddressRow.GetValue(), 0u);
    EXPECT_TRUE(device->m_AddressRow.HasFlag(pqPROPERTY_READONLY));
    ASSERT_TRUE(Hand(device, 0x0050));
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(Hand(device, 0x0200, n));
    device->OnTimer(1000);
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(Hand(device, 0x0201, n));
    EXPECT_EQ(device->m_Sensors.GetSensorDescription(0), wxT("Fake Temperature"));
    EXPECT_EQ(device->m_Sensors.GetSensorDescription(2), wxT("Fake Beta Particle Counter"));
    // Shows the value with two decimals, the unit name from the text table for unit 1, then the
    // normal and min/max ranges from the definition.
    EXPECT_EQ(device->m_Sensors.FormatSensorValue(0),
              wxT("71.00 ") + g_RdmTextTables.GetUnitName(1) + wxT(" Normal: 10-20 Min/Max: 0-100"));
    EXPECT_EQ(device->m_Sensors.GetValue(1), 110.0);
    EXPECT_EQ(device->m_LibDevice->GetSensor(1)->m_NormalMin, 119);
}

// The dimmer's DEVICE_INFO announces four sub-devices. The pool gains one object per sub-device
// and the port lists them.
TEST_F(RdmOladAnswers, DimmerWithFourSubDevicesAndItsRefusals)
{
    tbtest::TestPort port;
    auto* node = new tbRVTNode();
    g_Pool->Add(node, true, false);
    tbRdmDevice* dimmer = Responder(0x01);
    // The port and node are set before DEVICE_INFO, so the sub-devices made from it have a port to
    // join.
    dimmer->m_Port = &port;
    dimmer->m_NetworkItem = node;
    node->AddRdmDevice(dimmer);
    const size_t before = g_Pool->GetCount();
    ASSERT_TRUE(Hand(dimmer, 0x0060));
    EXPECT_EQ(g_Pool->GetCount() - before, 4u);
    EXPECT_EQ(port.m_RdmSubDevices.size(), 4u);
    EXPECT_EQ(port.m_RdmSubDevices[3]->GetValueText(wxT("GenericUID")), wxT("7A70-FFFFFF01 - 4"));
    EXPECT_EQ(dimmer->GetValueText(wxT("GenericProduct Category")), tbRdmDevice::GetCategoryName(0x0500));
    EXPECT_EQ(dimmer->m_AddressRow.GetValue(), 0u);  // footprint 0 at the root
    // A refusal in the reading moves it on; in its values it changes nothing.
    dimmer->m_ReadStep = 4;
    ASSERT_TRUE(Hand(dimmer, 0x0120));
    EXPECT_EQ(dimmer->m_ReadStep, 5);
    ASSERT_TRUE(Hand(dimmer, 0x0080));
    EXPECT_EQ(dimmer->GetValueText(wxT("GenericType")), wxT("OLA Dimmer"));
    // The answers of a second read make no second set.
    ASSERT_TRUE(Hand(dimmer, 0x0060));
    EXPECT_EQ(g_Pool->GetCount() - before, 4u);
    g_Pool->Clear(true, true);
    // Clearing the pool also empties the port's list, so it names no freed sub-device.
    EXPECT_TRUE(port.m_RdmSubDevices.empty());
}
