// The reading sequence, as the GETs each step queues: the first device of
// a model reads the model into its record, the next ones only their own
// values; refusals move it on; the port's RDM mode decides the live values.
#include "RdmAnswer.h"
#include "RdmShow.h"

#include "common/CustomProperties/PortFixture.h"
#include "common/RDM/RdmPids.h"

#include <string>
#include <vector>

using tbtest::DeviceInfoData;
using tbtest::PidList;
using tbtest::RdmBytes;
using tbtest::RdmDeviceInfo;
using tbtest::RdmShow;

namespace
{
using Queue = std::vector<std::pair<int, int>>;  // (PID, first data byte or -1)

// Every PID the reading asks for when listed.
const std::initializer_list<uint16_t> kAllPids = {
    0x0081, 0x0080, 0x00E1, 0x0200, 0x0120, 0x0122, 0x0121, 0x0343, 0x0082, 0x1040, 0x0600, 0x0601,
    0x0602, 0x0501, 0x0500, 0x0404, 0x0403, 0x0401, 0x0402, 0x0400, 0x0405, 0x0641, 0x8001};

class RdmReading : public RdmShow
{
protected:
    void Hand(tbRdmDevice* device, uint16_t pid, const RdmBytes& data, uint8_t type = 0)
    {
        tbtest::RdmAnswerFields f;
        f.pid = pid;
        f.data = data;
        f.responseType = type;
        const RdmBytes m = tbtest::RdmAnswer(device->m_Uid, f);
        testing::internal::CaptureStdout();
        device->HandleResponse(m.data(), (uint32_t)m.size());
        testing::internal::GetCapturedStdout();
    }
    // Takes the queue (the answers come in any order here).
    static Queue Take(tbRdmDevice* device)
    {
        Queue out;
        for (const tbRdmPacket& p : Requests(device))
        {
            EXPECT_EQ(p.GetCommandClass(), 0x20);
            out.emplace_back(p.GetPid(), p.GetPdl() ? p.GetData()[0] : -1);
        }
        device->ClearRequests();
        return out;
    }
    static Queue Step(tbRdmDevice* device)
    {
        testing::internal::CaptureStdout();
        device->ReadNextStep();
        testing::internal::GetCapturedStdout();
        return Take(device);
    }
    tbtest::TestPort m_Port;
};
}  // namespace

TEST_F(RdmReading, FirstDeviceOfAModelReadsTheModel)
{
    m_Port.m_RdmMode = 2;
    tbRdmDevice* device = NewDevice();
    // The timer runs the step while no request is out; without a port the
    // request stays in the device's queue.
    device->OnTimer(50);
    device->m_Port = &m_Port;
    EXPECT_EQ(device->m_ReadStep, 2);
    EXPECT_EQ(Take(device), (Queue{{0x0060, -1}}));
    EXPECT_EQ(Step(device), Queue{});  // waiting for the answer

    RdmDeviceInfo info;
    info.footprint = 2;
    Hand(device, 0x0060, DeviceInfoData(info));
    EXPECT_EQ(device->m_ReadStep, 3);
    EXPECT_TRUE(device->m_FullRead);
    EXPECT_EQ(Step(device), (Queue{{0x00C0, -1}, {0x0050, -1}}));
    EXPECT_EQ(device->m_ReadStep, 4);
    EXPECT_EQ(Step(device), Queue{});

    Hand(device, 0x0050, PidList(kAllPids));
    EXPECT_EQ(device->m_ReadStep, 5);
    EXPECT_EQ(Step(device), (Queue{
                                // the model
                                {0x0081, -1}, {0x0080, -1},
                                {0x00E1, 1}, {0x00E1, 2}, {0x00E1, 3},  // personalities 1 to 3
                                {0x0200, 0}, {0x0200, 1},               // sensors 0 and 1
                                {0x0120, -1}, {0x0122, -1},
                                {0x0121, 0}, {0x0121, 0},  // slots 0 and 1, 16-bit
                                {0x0343, -1},
                                {0x0051, 0x80},  // the description of 0x8001
                                // its own values
                                {0x0082, -1}, {0x1040, -1}, {0x0600, -1}, {0x0601, -1}, {0x0602, -1},
                                {0x0501, -1}, {0x0500, -1}, {0x0404, -1}, {0x0403, -1},
                                // live values: the port reads everything at once
                                {0x0201, 0}, {0x0201, 1}, {0x0401, -1}, {0x0402, -1}, {0x0400, -1}, {0x0405, -1},
                                {0x0641, -1}}));
    EXPECT_EQ(device->m_ReadStep, 0);
    EXPECT_EQ(Step(device), Queue{});

    // Read again from the start.
    device->RestartReading();
    device->OnTimer(50);
    EXPECT_EQ(Take(device), (Queue{{0x0060, -1}}));
}

TEST_F(RdmReading, LaterDevicesOfTheModelReadOnlyTheirOwnValues)
{
    tbRdmDevice* reader = NewDevice(0x4142, 1);
    reader->m_ReadStep = 2;
    Hand(reader, 0x0060, DeviceInfoData({}));
    ASSERT_EQ(reader->m_ReadStep, 3);

    // Before the record is complete: it waits at step 6.
    tbRdmDevice* early = NewDevice(0x4142, 2);
    early->m_ReadStep = 2;
    Hand(early, 0x0060, DeviceInfoData({}));
    EXPECT_EQ(early->m_ReadStep, 6);
    EXPECT_FALSE(early->m_FullRead);
    early->OnTimer(1000);
    EXPECT_EQ(early->m_ReadStep, 6);
    EXPECT_EQ(Take(early), Queue{});

    Hand(reader, 0x0050, PidList({0x0082, 0x00E1, 0x0641}));
    // Its next presence tick moves it on and the same tick reads.
    early->OnTimer(1000);
    EXPECT_EQ(early->m_ReadStep, 0);
    EXPECT_EQ(Take(early), (Queue{{0x0082, -1}, {0x0641, -1}}));

    // After it: step 6, then 5 at once.
    tbRdmDevice* late = NewDevice(0x4142, 3);
    late->m_ReadStep = 2;
    Hand(late, 0x0060, DeviceInfoData({}));
    EXPECT_EQ(late->m_ReadStep, 6);
    EXPECT_TRUE(late->m_PropertiesChanged);
    late->OnTimer(1000);
    EXPECT_EQ(Take(late), (Queue{{0x0082, -1}, {0x0641, -1}}));

    // A refusal while it waits stops it at step 7 until a restart.
    tbRdmDevice* refused = NewDevice(0x4142, 4);
    refused->m_ReadStep = 6;
    Hand(refused, 0x0060, {0x00, 0x00}, 2);
    EXPECT_EQ(refused->m_ReadStep, 7);
    refused->OnTimer(1000);
    EXPECT_EQ(Step(refused), Queue{});
    EXPECT_EQ(refused->m_ReadStep, 7);
}

TEST_F(RdmReading, RefusalsMoveTheReadingOn)
{
    tbRdmDevice* device = NewDevice();
    device->m_ReadStep = 2;
    // DEVICE_INFO refused: the supported parameters are asked without a
    // record to keep them.
    Hand(device, 0x0060, {0x00, 0x00}, 2);
    EXPECT_EQ(device->m_ReadStep, 3);
    EXPECT_EQ(Step(device), (Queue{{0x00C0, -1}, {0x0050, -1}}));
    Hand(device, 0x0050, {0x00, 0x05}, 2);
    EXPECT_EQ(device->m_ReadStep, 5);
    // Without a record nothing is asked and the reading ends.
    EXPECT_EQ(Step(device), Queue{});
    EXPECT_EQ(device->m_ReadStep, 0);

    // Not Online: nothing is queued, the step still moves and then waits.
    tbRdmDevice* lost = NewDevice(0x4142, 9);
    lost->m_State = tbRDM_STATE_LOST;
    EXPECT_EQ(Step(lost), Queue{});
    EXPECT_EQ(lost->m_ReadStep, 2);
}

TEST_F(RdmReading, TheValuesStepAsATable)
{
    struct Case
    {
        const char* name;
        std::initializer_list<uint16_t> pids;
        RdmDeviceInfo info;
        int portMode;  // -1: no port
        bool viaArtNet;
        bool reader;
        Queue expected;
    } cases[] = {
        {"second device, port mode 1", {0x0082, 0x0401, 0x0641}, {}, 1, false, false, {{0x0082, -1}, {0x0641, -1}}},
        {"second device, port mode 2",
         {0x0082, 0x0401, 0x0641},
         {},
         2,
         false,
         false,
         {{0x0082, -1}, {0x0201, 0}, {0x0201, 1}, {0x0401, -1}, {0x0641, -1}}},
        {"heard over Art-Net", {0x0082, 0x0401, 0x0641}, {}, -1, true, false, {{0x0082, -1}, {0x0641, -1}}},
        {"personality count 3", {0x00E1}, {0x0102, 0x0101, 1, 8, 1, 3, 1, 0, 0}, 1, false, true,
         {{0x00E1, 1}, {0x00E1, 2}, {0x00E1, 3}}},
        {"no personalities", {0x00E1}, {0x0102, 0x0101, 1, 8, 0, 0, 1, 0, 0}, 1, false, true, {}},
        {"footprint 0", {0x0121}, {0x0102, 0x0101, 1, 0, 1, 1, 1, 0, 0}, 1, false, true, {}},
        {"footprint 600: 512 slots", {0x0121}, {0x0102, 0x0101, 1, 600, 1, 1, 1, 0, 0}, 1, false, true, {}},
        {"empty list, port mode 2", {}, {0x0102, 0x0101, 1, 8, 1, 1, 1, 0, 2}, 2, false, true,
         {{0x0201, 0}, {0x0201, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_RdmLibrary.ClearDevices();
        m_Port.m_RdmMode = c.portMode;
        tbRdmDevice* device = NewDevice();
        device->m_ReadStep = 2;
        Hand(device, 0x0060, DeviceInfoData(c.info));
        Hand(device, 0x0050, PidList(c.pids));
        if (!c.reader)
        {
            device->m_FullRead = false;
            device->m_LibDevice->m_Reader = nullptr;
        }
        device->m_Port = c.portMode >= 0 ? &m_Port : nullptr;
        device->m_ViaArtNet = c.viaArtNet;
        device->ClearRequests();
        const Queue queued = Step(device);
        if (std::string(c.name) == "footprint 600: 512 slots")
        {
            ASSERT_EQ(queued.size(), 512u);
            EXPECT_EQ(queued.back(), (std::pair<int, int>{0x0121, 1}));  // slot 511
        }
        else
            EXPECT_EQ(queued, c.expected);
        device->m_Port = nullptr;
        g_Pool->Remove(device, true, true, true);
    }

    // The reader's per-model loops skip what the record holds already, and
    // a list emptied by a refused SUPPORTED_PARAMETERS still asks for the
    // manufacturer-specific descriptions.
    tbRdmDevice* reader = NewDevice();
    reader->m_ReadStep = 2;
    Hand(reader, 0x0060, DeviceInfoData({}));
    Hand(reader, 0x0050, PidList({0x00E1, 0x0200, 0x0121, 0x8001}));
    tbRdmLibDevice* record = reader->m_LibDevice;
    for (uint16_t pid : {0x00E1, 0x0200, 0x0121})
        record->MarkReceived(pid);
    reader->ClearRequests();
    reader->m_ReadStep = 5;
    EXPECT_EQ(Step(reader), (Queue{{0x0051, 0x80}}));
    record->SetSupportedPids(wxArrayInt());
    reader->m_ReadStep = 5;
    EXPECT_EQ(Step(reader), (Queue{{0x0051, 0x80}}));
}
