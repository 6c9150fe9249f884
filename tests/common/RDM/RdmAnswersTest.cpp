// The data of GET answers, PID by PID: the device's values and rows, its
// model record (from the record's reader only), the GETs that follow, the
// replies its listeners hear; sub-devices made once and capped; a reply
// posted for a device deleted before it is handled (AddressSanitizer).
#include "RdmAnswer.h"
#include "RdmShow.h"

#include "Library/Object/ObjectFifo.h"
#include "common/CustomProperties/PortFixture.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/RDM/RdmPids.h"
#include "common/RDM/RdmTextTables.h"

#include <cstring>
#include <string>
#include <vector>

using tbtest::DeviceInfoData;
using tbtest::PidList;
using tbtest::RdmBytes;
using tbtest::RdmDeviceInfo;
using tbtest::RdmGetAnswer;
using tbtest::RdmShow;
using tbtest::Text;

namespace
{
// Hand-built GET answers go straight into a device's HandleResponse. Whatever the handling prints
// is gathered for comparison, and the devices come from RdmShow's NewDevice.
class RdmAnswers : public RdmShow
{
protected:
    // What the answers wrote to standard output since the last call.
    std::string Output()
    {
        std::string out;
        // The swap leaves s_Output empty, so each call returns only what was printed since the
        // previous call.
        out.swap(s_Output);
        return out;
    }
    static void Hand(tbRdmDevice* device, uint16_t pid, const RdmBytes& data)
    {
        // The answer is an ACK GET_COMMAND_RESPONSE with a correct checksum and the device's own
        // UID as source, so HandleResponse takes it as coming from that device.
        const RdmBytes m = RdmGetAnswer(device->m_Uid, pid, data);
        // The capture covers only HandleResponse, so nothing printed between Hand calls ends up in
        // s_Output.
        testing::internal::CaptureStdout();
        device->HandleResponse(m.data(), (uint32_t)m.size());
        s_Output += testing::internal::GetCapturedStdout();
    }
    // A device that read its DEVICE_INFO and, as the record's reader, the
    // supported parameters; its queue is empty.
    tbRdmDevice* Reader(std::initializer_list<uint16_t> pids, const RdmDeviceInfo& info = RdmDeviceInfo(),
                        uint32_t id = 0x01020304)
    {
        tbRdmDevice* device = NewDevice(0x4142, id);
        // DEVICE_INFO is handled at step 2. As SupportedParametersMakeTheRecordsLists shows, the
        // record's reader moves on to step 3, other devices go to step 6, and both are at step 5
        // after SUPPORTED_PARAMETERS.
        device->m_ReadStep = 2;
        Hand(device, 0x0060, DeviceInfoData(info));
        Hand(device, 0x0050, PidList(pids));
        // Emptying the queue here lets each test check only the GETs its own answers add.
        device->ClearRequests();
        return device;
    }
    // (PID, first data byte or -1) of the queued records.
    static std::vector<std::pair<int, int>> Queued(const tbRdmDevice* device)
    {
        std::vector<std::pair<int, int>> out;
        for (const tbRdmPacket& p : Requests(device))
            out.emplace_back(p.GetPid(), p.GetPdl() ? p.GetData()[0] : -1);
        return out;
    }
    static std::string s_Output;
};
std::string RdmAnswers::s_Output;
using Queue = std::vector<std::pair<int, int>>;

RdmBytes Status(uint16_t subDevice, uint8_t type, uint16_t id, uint16_t data1, uint16_t data2)
{
    // One 9-byte STATUS_MESSAGES entry: sub-device, status type, message ID and two data words,
    // each 16-bit value high byte first.
    return {(uint8_t)(subDevice >> 8), (uint8_t)subDevice, type, (uint8_t)(id >> 8), (uint8_t)id,
            (uint8_t)(data1 >> 8),     (uint8_t)data1,     (uint8_t)(data2 >> 8), (uint8_t)data2};
}

RdmBytes Join(std::initializer_list<RdmBytes> parts)
{
    RdmBytes out;
    for (const RdmBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
}  // namespace

TEST_F(RdmAnswers, StatusMessagesKeepTheRootsMessage)
{
    struct Case
    {
        const char* name;
        RdmBytes data;
        bool kept;
        uint16_t id;
        uint8_t type;
    } cases[] = {
        {"sub-devices 3 and 0", Join({Status(3, 2, 0x0001, 0, 0), Status(0, 4, 0x0002, 7, 8)}), true, 0x0002, 4},
        {"sub-devices 3 and 4", Join({Status(3, 2, 0x0001, 0, 0), Status(4, 4, 0x0002, 7, 8)}), true, 0x0001, 2},
        {"none", {}, false, 0, 0},
        {"less than one message", {0, 0, 4, 0, 1, 0, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The record lists STATUS_MESSAGES and STATUS_ID_DESCRIPTION, so keeping a message leads
        // to a description GET.
        tbRdmDevice* device = Reader({0x0030, 0x0031});
        {
            int changed = 0, replies = 0;
            tbtest::RdmListener listener(device, pqEVT_OBJECT_CHANGED, [&] { ++changed; });
            tbtest::RdmListener reply(device, tbEVT_RDM_REPLY, [&] { ++replies; });
            // Set beforehand so the check can tell whether the answer cleared the text or left it
            // alone.
            std::strcpy(device->m_StatusText, "old");
            Hand(device, 0x0030, c.data);
            // The root's message from sub-device 0 wins over an earlier one from sub-device 3 (ID
            // 2, type 4). With no root entry the first one is kept (ID 1, type 2). Eight bytes are
            // less than one 9-byte entry, so nothing is kept.
            EXPECT_EQ(device->m_HasStatus, c.kept);
            EXPECT_EQ(device->m_StatusMessageId, c.id);
            EXPECT_EQ(device->m_StatusType, c.type);
            EXPECT_EQ(changed, c.kept ? 1 : 0);
            // The description is asked for when the record lists it.
            EXPECT_EQ(Queued(device), c.kept ? (Queue{{0x0031, c.id >> 8}}) : Queue{});
            EXPECT_STREQ(device->m_StatusText, c.kept ? "" : "old");
            // The reply is posted rather than sent, so it is counted only after the event queue is
            // pumped.
            tbtest::PumpEvents();
            EXPECT_EQ(replies, c.kept ? 1 : 0);
        }
        // The device and the records are removed so that each case starts with a new reader and a
        // new record.
        g_Pool->Remove(device, true, true, true);
        g_RdmLibrary.ClearDevices();
    }
    // The description: at most 32 bytes, and a reply.
    tbRdmDevice* device = Reader({});
    Hand(device, 0x0031, Text("Lamp hot, very hot, far too hot indeed"));
    // The 38-character text is cut to its first 32 bytes.
    EXPECT_STREQ(device->m_StatusText, "Lamp hot, very hot, far too hot ");
}

TEST_F(RdmAnswers, SupportedParametersMakeTheRecordsLists)
{
    tbRdmDevice* device = NewDevice();
    device->m_ReadStep = 2;
    Hand(device, 0x0060, DeviceInfoData({}));
    // As the first device of its model, it becomes the record's m_Reader, and DEVICE_INFO takes it
    // to step 3.
    ASSERT_EQ(device->m_ReadStep, 3);
    tbRdmLibDevice* record = device->m_LibDevice;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_Reader, device);
    Output();
    // PDL 7: three PIDs, the odd byte left.
    RdmBytes data = PidList({0x0082, 0x8001, 0x00E1});
    data.push_back(0x12);
    // The PDL of 7 holds three whole PIDs, 0x0082, 0x8001 and 0x00E1. The trailing 0x12 does not
    // make a fourth.
    Hand(device, 0x0050, data);
    EXPECT_EQ(device->m_ReadStep, 5);
    ASSERT_EQ(record->m_SupportedPids.GetCount(), 3u);
    EXPECT_EQ(record->m_SupportedPids[1], 0x8001);
    EXPECT_EQ(record->m_SupportedKnown, 1u);
    // Only 0x8001, the one PID in the manufacturer-specific range, gets an entry of its own.
    ASSERT_EQ(record->m_ManufacturerPids.size(), 1u);
    EXPECT_EQ(record->m_ManufacturerPids[0]->m_Pid, 0x8001);
    EXPECT_EQ(Output(), "Loading Supported Parameters 4142-01020304! **\nAdded Lib PID: 0082\n"
                        "Added Specific PID: 8001\nThis manufacturer is not available\nAdded Lib PID: 8001\n"
                        "Added Lib PID: 00E1\n");
    // A device that does not read the record takes the step only.
    tbRdmDevice* second = NewDevice(0x4142, 9);
    second->m_ReadStep = 2;
    Hand(second, 0x0060, DeviceInfoData({}));
    // A second device of the same model shares the record and skips from step 2 straight to step
    // 6.
    EXPECT_EQ(second->m_ReadStep, 6);
    EXPECT_EQ(second->m_LibDevice, record);
    EXPECT_TRUE(second->m_PropertiesChanged);  // the record's list is known already
    Hand(second, 0x0050, PidList({0x0082}));
    EXPECT_EQ(second->m_ReadStep, 5);
    // Its own list still takes it to step 5, but the record keeps its 3 entries.
    EXPECT_EQ(record->m_SupportedPids.GetCount(), 3u);
}

TEST_F(RdmAnswers, DeviceInfoRowsAsATable)
{
    struct Case
    {
        const char* name;
        RdmDeviceInfo info;
        uint32_t address;
        bool addressReadOnly;
        bool fixtureIdHidden;
    } cases[] = {
        {"fixture", {0x0102, 0x0101, 1, 8, 1, 3, 17, 0, 2}, 17, false, false},
        {"footprint 0", {0x0102, 0x0101, 1, 0, 1, 3, 17, 0, 2}, 0, true, false},
        {"address 0", {0x0102, 0x0101, 1, 8, 1, 3, 0, 0, 2}, 0, true, false},
        {"category 0x7101", {0x0102, 0x7101, 1, 8, 1, 3, 17, 0, 2}, 17, false, true},
        {"category 0x0801", {0x0102, 0x0801, 1, 8, 1, 3, 17, 0, 2}, 17, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tbRdmDevice* device = NewDevice();
        device->m_ReadStep = 2;
        Hand(device, 0x0060, DeviceInfoData(c.info));
        EXPECT_EQ(device->m_Footprint, c.info.footprint);
        // With footprint 0, the reported address 17 becomes 0. In both zero cases the address row
        // is read-only.
        EXPECT_EQ(device->m_StartAddress, c.address);
        EXPECT_EQ(device->m_AddressRow.GetValue(), c.address);
        EXPECT_EQ(device->m_AddressRow.HasFlag(pqPROPERTY_READONLY), c.addressReadOnly);
        // Category 0x0101 shows the fixture ID row, while 0x7101 and 0x0801 hide it.
        EXPECT_EQ(device->m_FixtureIdRow.HasFlag(pqPROPERTY_HIDDEN), c.fixtureIdHidden);
        EXPECT_EQ(device->GetValueText(wxT("GenericProduct Category")),
                  tbRdmDevice::GetCategoryName(c.info.category));
        EXPECT_EQ(device->GetValueText(wxT("InfoFootprint")), wxString::Format(wxT("%d"), (int)c.info.footprint));
        EXPECT_EQ(device->m_Sensors.GetValueCount(), 2u);
        // The record gets one slot entry per footprint channel, so 8 entries, or none for
        // footprint 0.
        EXPECT_EQ(device->m_LibDevice->m_Slots.size(), c.info.footprint);
        g_Pool->Remove(device, true, true, true);
        g_RdmLibrary.ClearDevices();
    }
}

TEST_F(RdmAnswers, PersonalityDescriptionsInAnyOrder)
{
    RdmDeviceInfo info;
    info.personalities = 2;
    tbRdmDevice* device = Reader({0x00E1}, info);
    tbRdmLibDevice* record = device->m_LibDevice;
    Output();
    // The bytes are personality 2, footprint 0x0010 (16) and the name. Because description 2
    // arrives first, the error lines appear and an empty entry for personality 1 is shown as "
    // (0)".
    Hand(device, 0x00E1, Join({{2, 0x00, 0x10}, Text("Extended")}));
    EXPECT_EQ(Output(), "PersDescr: Extended\nError: m_PersonalityNames Out of range..?\n"
                        "Error: m_PersonalitySlots Out of range..?\nAdded Mode: , Value: 1\n"
                        "Added Mode: Extended, Value: 2\n");
    ASSERT_EQ(record->m_PersonalityChoices.GetCount(), 2u);
    EXPECT_EQ(record->m_PersonalityChoices.GetLabel(0), wxT(" (0)"));
    Hand(device, 0x00E1, Join({{1, 0x00, 0x08}, Text("Basic")}));
    ASSERT_EQ(record->m_PersonalityChoices.GetCount(), 2u);
    // The later answer for personality 1 fills that empty entry: "Basic" with footprint 8.
    EXPECT_EQ(record->m_PersonalityChoices.GetLabel(0), wxT("Basic (8)"));
    EXPECT_EQ(record->m_PersonalityChoices.GetValue(0), 1);
    EXPECT_EQ(record->m_PersonalityChoices.GetLabel(1), wxT("Extended (16)"));
    EXPECT_EQ(record->m_PersonalityChoices.GetValue(1), 2);
    // Again for personality 1: replaced, the lists do not grow.
    Hand(device, 0x00E1, Join({{1, 0x00, 0x09}, Text("Basic+")}));
    EXPECT_EQ(record->m_PersonalityNames.GetCount(), 2u);
    EXPECT_EQ(record->m_PersonalityChoices.GetLabel(0), wxT("Basic+ (9)"));
    // The record marks PERSONALITY_DESCRIPTION as answered.
    EXPECT_TRUE(record->IsReceived(0x00E1));
    // The Mode row takes the choices at the next presence tick.
    device->OnTimer(1000);
    // Only the timer copies the record's choices into the device's Mode row.
    EXPECT_EQ(device->m_ModeRow.GetChoices().GetCount(), 2u);
    EXPECT_EQ(device->GetDisplayText(wxT("InfoMode")), wxT("Basic+ (9)"));
    // A device that does not read the record changes none of it.
    tbRdmDevice* other = NewDevice(0x4142, 9);
    other->m_ReadStep = 2;
    Hand(other, 0x0060, DeviceInfoData(info));
    other->m_FullRead = false;
    Hand(other, 0x00E1, Join({{1, 0x00, 0x01}, Text("Other")}));
    // The other device answers with m_FullRead cleared, and personality 1's name is still the
    // reader's "Basic+".
    EXPECT_EQ(record->m_PersonalityNames[0], wxT("Basic+"));
}

TEST_F(RdmAnswers, CurvesAndTheirDescriptions)
{
    tbRdmDevice* device = Reader({0x0343, 0x0344});
    tbRdmLibDevice* record = device->m_LibDevice;
    // The answer means current curve 2 of 3. The record gets the placeholder names "Curve 1" to
    // "Curve 3" with values 1 to 3, and one description GET is queued per curve.
    Hand(device, 0x0343, {2, 3});  // current 2 of 3
    ASSERT_EQ(record->m_CurveChoices.GetCount(), 3u);
    for (unsigned i = 0; i < 3; ++i)
    {
        EXPECT_EQ(record->m_CurveChoices.GetLabel(i), wxString::Format(wxT("Curve %u"), i + 1));
        EXPECT_EQ(record->m_CurveChoices.GetValue(i), (int)i + 1);
    }
    EXPECT_EQ(Queued(device), (Queue{{0x0344, 1}, {0x0344, 2}, {0x0344, 3}}));
    EXPECT_FALSE(device->m_DimmerCurveRow.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_EQ(device->m_DimmerCurveRow.GetValue(), 2);
    // A second CURVE answer asks for nothing more.
    Hand(device, 0x0343, {1, 3});
    // Still the same three requests, so a repeated CURVE answer does not queue the descriptions
    // again.
    EXPECT_EQ(device->GetRequestCount(), 3u);
    Output();
    Hand(device, 0x0344, Join({{2}, Text("Square law")}));
    Hand(device, 0x0344, Join({{9}, Text("Past the end")}));
    Hand(device, 0x0344, Join({{0}, Text("Zero")}));
    // Index 2 renames its entry. Of the two out-of-range indices, 9 and 0, only one prints the
    // error line, and neither changes a choice.
    EXPECT_EQ(Output(), "Error: WRONG CURVE INDEX!!!!\n");
    EXPECT_EQ(record->m_CurveChoices.GetLabel(1), wxT("Square law"));
    EXPECT_EQ(record->m_CurveChoices.GetValue(1), 2);
    EXPECT_EQ(record->m_CurveChoices.GetLabel(0), wxT("Curve 1"));
    EXPECT_EQ(record->m_CurveChoices.GetCount(), 3u);
}

TEST_F(RdmAnswers, LockStatesNamedOnTheFirstAnswer)
{
    tbRdmDevice* device = Reader({0x0641, 0x0642});
    tbRdmLibDevice* record = device->m_LibDevice;
    Hand(device, 0x0641, {1, 2});
    // The bytes are current state 1 and count 2. Descriptions default to "Lock State n", and
    // unlike curves the GETs are numbered from 0.
    EXPECT_EQ(device->m_LockState, 1);
    ASSERT_EQ(record->m_LockStateDescriptions.GetCount(), 2u);
    EXPECT_EQ(record->m_LockStateDescriptions[1], wxT("Lock State 1"));
    EXPECT_EQ(Queued(device), (Queue{{0x0642, 0}, {0x0642, 1}}));
    Hand(device, 0x0642, Join({{1}, Text("Locked")}));
    Hand(device, 0x0642, Join({{7}, Text("None such")}));
    // Index 7 is beyond the count of 2 and changes nothing.
    EXPECT_EQ(record->m_LockStateDescriptions[1], wxT("Locked"));
    // Later answers only take the state.
    Hand(device, 0x0641, {0, 5});
    // The count of 5 in this answer is ignored: the list stays at 2 and no GETs are added.
    EXPECT_EQ(device->m_LockState, 0);
    EXPECT_EQ(record->m_LockStateDescriptions.GetCount(), 2u);
    EXPECT_EQ(device->GetRequestCount(), 2u);
}

TEST_F(RdmAnswers, SlotsSensorsAndTheirReplies)
{
    RdmDeviceInfo info;
    info.footprint = 3;
    info.sensors = 2;
    tbRdmDevice* device = Reader({0x0120, 0x0121, 0x0122, 0x0200, 0x0201}, info);
    tbRdmLibDevice* record = device->m_LibDevice;
    int sent = 0, posted = 0;
    tbtest::RdmListener reply(device, tbEVT_RDM_REPLY, [&] { ++sent; });
    // Blocks of five as long as five bytes remain; an offset the record lacks
    // is passed over.
    Hand(device, 0x0120, {0, 0, 0x00, 0x00, 0x01, 0, 9, 0x00, 0x00, 0x02, 0, 2, 0x01, 0x00, 0x05, 0, 1});
    // The 17 bytes hold three 5-byte blocks of offset, type and label ID, plus 2 leftover bytes.
    // Offset 9 is past the footprint of 3, and the whole answer posts a single reply.
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(record->m_Slots[0]->m_LabelId, 0x0001);
    EXPECT_EQ(record->m_Slots[2]->m_Type, 0x01);
    EXPECT_EQ(record->m_Slots[2]->m_LabelId, 0x0005);
    // Here the blocks are 3 bytes long (offset, value): slot 1 gets 0x80, slot 2 gets 0xFF and the
    // last byte is left over. Slot 0 is never given a value and keeps -1.
    Hand(device, 0x0122, {0, 1, 0x80, 0, 2, 0xFF, 0});
    EXPECT_EQ(record->m_Slots[1]->m_DefaultValue, 0x80);
    EXPECT_EQ(record->m_Slots[2]->m_DefaultValue, 0xFF);
    EXPECT_EQ(record->m_Slots[0]->m_DefaultValue, -1);
    Hand(device, 0x0121, Join({{0, 1}, Text("Tilt")}));
    Hand(device, 0x0121, Join({{0, 7}, Text("None")}));
    EXPECT_EQ(record->m_Slots[1]->m_Description, wxT("Tilt"));
    EXPECT_EQ(sent, 3);  // the slot not held sends no reply
    for (uint16_t pid : {0x0120, 0x0121, 0x0122})
        EXPECT_TRUE(record->IsReceived(pid));

    // Sensor 1: a definition, then values; only the last sensor's value posts.
    Hand(device, 0x0200, Join({{1, 0x00, 0x01, 0x00, 0xFF, 0xF6, 0x00, 0x64, 0x00, 0x0A, 0x00, 0x28, 1},
                               Text("Head temperature")}));
    // The definition reads sensor 1, then type, unit and prefix, then range -10 (0xFFF6) to 100
    // and normal range 10 to 40, a flag, and the description.
    tbRdmSensor* sensor = record->GetSensor(1);
    EXPECT_EQ(sensor->m_RangeMin, -10);
    EXPECT_EQ(sensor->m_NormalMax, 40);
    EXPECT_EQ(sensor->m_Description, wxT("Head temperature"));
    device->OnTimer(1000);  // the rows take the record's names
    tbtest::RdmListener post(device, tbEVT_RDM_REPLY, [&] { ++posted; });
    Hand(device, 0x0201, {0, 0x00, 0x05, 0, 0, 0, 0, 0, 0});
    Hand(device, 0x0201, {1, 0xFF, 0xFB, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(device->m_Sensors.GetValue(0), 5.0);
    // The values are signed 16-bit, so 0xFFFB reads -5. Of the two answers, only the one for the
    // last sensor posts a reply.
    EXPECT_EQ(device->m_Sensors.GetValue(1), -5.0);
    tbtest::PumpEvents();
    EXPECT_EQ(posted, 1);
    // A sensor the device does not count is no index.
    Hand(device, 0x0201, {200, 0x00, 0x05});
    // Sensor 200 is beyond the count of 2 and adds no value.
    EXPECT_EQ(device->m_Sensors.GetValueCount(), 2u);
}

TEST_F(RdmAnswers, RowsComeIntoViewWithTheirAnswers)
{
    tbRdmDevice* device = Reader({});
    struct Case
    {
        uint16_t pid;
        RdmBytes data;
        const char* row;
        const char* text;
        pqProperty* category;
    } cases[] = {
        {0x0403, {2}, "LampLamp State", "Lamp Strike", &device->m_LampCategory},
        {0x0404, {3}, "LampLamp On Mode", "After Calibration", &device->m_LampCategory},
        {0x0500, {1}, "DisplayDisplay Invert", "Inverted", &device->m_DisplayCategory},
        {0x0501, {128}, "DisplayDisplay Level", "128", &device->m_DisplayCategory},
        {0x0600, {1}, "ConfigurationPan Invert", "Yes", &device->m_ConfigurationCategory},
        {0x0601, {0}, "ConfigurationTilt Invert", "No", &device->m_ConfigurationCategory},
        {0x0602, {7}, "ConfigurationPan/Tilt Swap", "Yes", &device->m_ConfigurationCategory},
        {0x1040, {0xFF}, "InfoIdentify Mode", "Loud Identify", nullptr},
        {0x1044, {1}, "InfoPower On Self Test", "Yes", nullptr},
        {0x00F0, {0x01, 0x2C}, "InfoAddress", "300", nullptr},
        {0x0082, Text("Front wash 3"), "GenericLabel", "Front wash 3", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        // A row is looked up by its category name joined to its own name, as in "LampLamp State".
        pqProperty* row = device->FindProperty(wxString::FromUTF8(c.row));
        ASSERT_NE(row, nullptr);
        Hand(device, c.pid, c.data);
        EXPECT_EQ(device->GetDisplayText(wxString::FromUTF8(c.row)), wxString::FromUTF8(c.text));
        EXPECT_FALSE(row->HasFlag(pqPROPERTY_HIDDEN));
        EXPECT_FALSE(row->HasFlag(pqPROPERTY_READONLY));
        if (c.category)
            EXPECT_EQ(c.category->GetFlags(), 0u);
    }
    // After its answer, the Lamp On Mode row keeps only the TELL_OWNER flag, so it is neither
    // hidden nor read-only.
    EXPECT_EQ(device->m_LampOnModeRow.GetFlags(), (wxUint32)pqPROPERTY_TELL_OWNER);
    EXPECT_EQ(device->m_LampState, 2);
    EXPECT_EQ(device->m_PanTiltSwap, 7);
    // The block address row shows only a base address.
    Hand(device, 0x0140, {0x00, 0x10, 0x00, 0x00});
    EXPECT_TRUE(device->m_DmxBlockAddressRow.HasFlag(pqPROPERTY_HIDDEN));
    EXPECT_FALSE(device->m_DmxBlockFootprintRow.HasFlag(pqPROPERTY_HIDDEN));
    Hand(device, 0x0140, {0x00, 0x10, 0x00, 0x21});
    EXPECT_FALSE(device->m_DmxBlockAddressRow.HasFlag(pqPROPERTY_HIDDEN));
    // The first answer, footprint 0x0010 with base 0, hides the address row. The second, with base
    // 0x0021, shows 33.
    EXPECT_EQ(device->m_DmxBlockAddressRow.GetValue(), 0x21u);
    // Counters and the clock, each reply posted.
    int posted = 0;
    tbtest::RdmListener reply(device, tbEVT_RDM_REPLY, [&] { ++posted; });
    Hand(device, 0x0400, {0x00, 0x01, 0x00, 0x00});
    Hand(device, 0x0401, {0x00, 0x00, 0x01, 0x00});
    Hand(device, 0x0402, {0x00, 0x00, 0x00, 0x09});
    Hand(device, 0x0405, {0x00, 0x00, 0x00, 0x0C});
    Hand(device, 0x0603, {0x07, 0xE8, 12, 24, 18, 30, 5});
    // The counters are 32-bit, high byte first: 0x00010000 gives 65536 hours and 0x00000100 gives
    // 256.
    EXPECT_EQ(device->m_DeviceHours, 65536);
    EXPECT_EQ(device->m_LampHours, 256);
    EXPECT_EQ(device->m_LampStrikes, 9);
    EXPECT_EQ(device->m_PowerCycles, 12);
    // The clock answer is a 16-bit year, 0x07E8 (2024), followed by one byte each for the other
    // fields, ending with 5.
    EXPECT_EQ(device->m_Clock[0], 2024);
    EXPECT_EQ(device->m_Clock[5], 5);
    EXPECT_EQ(posted, 0);
    tbtest::PumpEvents();
    // The five answers post four replies, and none of them arrive before the pump.
    EXPECT_EQ(posted, 4);
}

TEST_F(RdmAnswers, ManufacturerSpecificValuesByDataType)
{
    tbRdmDevice* device = Reader({0x8001});
    tbRdmLibDevice* record = device->m_LibDevice;
    device->UpdateProperties();
    // The device gets a value slot for 0x8001 at index 0 of m_ManufacturerPidValues.
    device->AddManufacturerPid(0x8001);
    const struct
    {
        uint8_t type, unit, prefix;
        RdmBytes data;
        const char* value;
        wxString display;
    } cases[] = {
        {0x05, 0x01, 0x00, {0x00, 0x19}, "25", wxT("25") + g_RdmTextTables.GetUnitName(1)},
        {0x06, 0x00, 0x00, {0xFF, 0xFE}, "-2", wxT("-2")},
        {0x04, 0x00, 0x00, {0x80}, "-128", wxT("-128")},
        {0x03, 0x00, 0x00, {0xC8}, "200", wxT("200")},
        {0x07, 0x00, 0x00, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295", wxT("4294967295")},
        {0x08, 0x00, 0x00, {0xFF, 0xFF, 0xFF, 0xFF}, "-1", wxT("-1")},
        {0x00, 0x00, 0x00, {0x00, 0x00, 0x01, 0x00}, "256", wxT("256")},
        {0x02, 0x01, 0x00, Text("Open"), "Open", wxT("Open")},
    };
    int changed = 0, sent = 0;
    tbtest::RdmListener listener(device, pqEVT_OBJECT_CHANGED, [&] { ++changed; });
    tbtest::RdmListener reply(device, tbEVT_RDM_REPLY, [&] { ++sent; });
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The same answer PID is retyped before each case, so one entry is decoded every way. For
        // example, 0xFFFE read as type 0x06 gives -2, and type 0x00 reads four bytes as 256.
        tbRdmManufacturerSpecificPid& entry = *record->m_ManufacturerPids[0];
        entry.m_DataType = c.type;
        entry.m_Unit = c.unit;
        entry.m_Prefix = c.prefix;
        Hand(device, 0x8001, c.data);
        EXPECT_EQ(device->m_ManufacturerPidValues[0], wxString::FromUTF8(c.value));
        // The display text appends the unit's name when the unit is not 0. For the text case unit
        // 1 is set, yet only the text is shown.
        EXPECT_EQ(device->GetManufacturerPidText(0x8001), c.display);
    }
    EXPECT_EQ(sent, (int)WXSIZEOF(cases));
    // Too short for its type, and PIDs the record does not list: nothing.
    record->m_ManufacturerPids[0]->m_DataType = 0x07;
    // Type 0x07 needs four bytes and gets two, so the value stays "Open". 0x8002 is not in the
    // record's list.
    Hand(device, 0x8001, {0x01, 0x02});
    Hand(device, 0x8002, {0x00, 0x19});
    EXPECT_EQ(device->m_ManufacturerPidValues[0], wxT("Open"));
    EXPECT_EQ(device->GetManufacturerPidText(0x8002), wxT(""));
    // No answer in this test raised OBJECT_CHANGED, while every accepted one posted a reply.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(sent, (int)WXSIZEOF(cases));

    // Its description, by any device of the record.
    tbRdmDevice* other = NewDevice(0x4142, 9);
    other->m_ReadStep = 2;
    Hand(other, 0x0060, DeviceInfoData({}));
    Output();
    // A PARAMETER_DESCRIPTION answer from the non-reader: PID 0x8001, PDL 2, data type 5, command
    // class 3, a type byte, unit 5, prefix 1, minimum 0, maximum 0x03E8 (1000) and default 0x64
    // (100), followed by the name.
    Hand(other, 0x0051,
         Join({{0x80, 0x01, 2, 0x05, 0x03, 0x00, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0x03, 0xE8, 0, 0, 0, 0x64},
               Text("LAMP_POWER")}));
    const tbRdmManufacturerSpecificPid& entry = *record->m_ManufacturerPids[0];
    EXPECT_EQ(entry.m_Description, wxT("Lamp power"));
    EXPECT_EQ(entry.m_DataType, 0x05);
    EXPECT_EQ(entry.m_Unit, 0x05);
    EXPECT_EQ(entry.m_MaxValue, 1000u);
    EXPECT_EQ(entry.m_DefaultValue, 100u);
    EXPECT_EQ(Output(), "DataType:  5\nMin: 0, Max: 1000\nSpecific PID: Lamp power\nPDL Size: 2\nCommand Class: 3\n");
}

TEST_F(RdmAnswers, SubDevicesAreMadeOncePerRootAndCapped)
{
    tbtest::TestPort port;
    auto* node = new tbRVTNode();
    g_Pool->Add(node, true, false);
    std::vector<int> codes;
    wxEvtHandler poolListener;
    // The pool's change codes are recorded to check that all sub-devices are added inside one
    // begin/end update.
    poolListener.Bind(pqEVT_POOL_CHANGED, [&](wxCommandEvent& e) { codes.push_back(e.GetInt()); });
    g_Pool->AddReference(&poolListener);
    struct Case
    {
        uint16_t count;
        size_t made;
    } cases[] = {{3, 3}, {600, 512}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The device ID is the count, so the two roots have different UIDs.
        tbRdmDevice* root = NewDevice(0x4142, c.count);
        codes.clear();
        root->m_NetworkItem = node;
        root->m_Port = &port;
        root->m_PortByte = 0x21;
        root->m_PortText.SetValue(wxT("B-2"));
        node->AddRdmDevice(root);
        {
            // The root is registered with the port under its lock, so the sub-devices made from it
            // inherit the port.
            wxMutexLocker lock(port.m_Lock);
            port.m_RdmDevices.push_back(root);
            port.m_RdmManufacturerIds.push_back(0x4142);
            port.m_RdmDeviceIds.push_back(c.count);
        }
        const size_t before = g_Pool->GetCount();
        RdmDeviceInfo info;
        info.subDevices = c.count;
        root->m_ReadStep = 2;
        Hand(root, 0x0060, DeviceInfoData(info));
        // A count of 3 makes 3 sub-devices, while 600 is capped at 512.
        EXPECT_EQ(g_Pool->GetCount() - before, c.made);
        EXPECT_EQ(root->GetValueText(wxT("GenericSubdevice Count")), wxString::Format(wxT("%u"), c.count));
        EXPECT_FALSE(root->m_SubdeviceCountRow.HasFlag(pqPROPERTY_HIDDEN));
        EXPECT_EQ(codes, (std::vector<int>{pqPOOL_BEGIN_UPDATE, pqPOOL_END_UPDATE}));
        auto* last = dynamic_cast<tbRdmDevice*>(g_Pool->GetList().GetLast()->GetData());
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->m_IsSubDevice);
        EXPECT_EQ(last->m_SubDevice, (uint32_t)c.made);
        EXPECT_EQ(last->GetValueText(wxT("GenericUID")),
                  root->GetValueText(wxT("GenericUID")) + wxString::Format(wxT(" - %u"), (unsigned)c.made));
        EXPECT_EQ(last->m_RootUidText, root->GetValueText(wxT("GenericUID")));
        EXPECT_EQ(last->m_PortByte, 0x21u);
        EXPECT_EQ(last->m_Port, &port);
        EXPECT_EQ(last->m_NetworkItem, node);
        EXPECT_TRUE(last->m_IsSubDeviceRow.GetValue());
        EXPECT_EQ(last->m_IsSubDeviceRow.GetFlags(), (wxUint32)pqPROPERTY_READONLY);
        EXPECT_EQ(std::memcmp(last->m_Uid, root->m_Uid, 6), 0);
        // Its requests name its sub-device.
        last->QueueGet(0x0082, nullptr, 0);
        // The byte at offset 18 of the request carries the sub-device number, cut to eight bits.
        EXPECT_EQ(Requests(last).back().m_Bytes[18], (uint8_t)c.made);
        // The same root again, and a sub-device reporting the count: none more.
        Hand(root, 0x0060, DeviceInfoData(info));
        Hand(last, 0x0060, DeviceInfoData(info));
        // A repeated DEVICE_INFO from the root, or one from a sub-device, makes no further
        // sub-devices.
        EXPECT_EQ(g_Pool->GetCount() - before, c.made);
    }
    // The port keeps at most its share: 1024 devices in all.
    EXPECT_EQ(port.m_RdmDevices.size() + port.m_RdmSubDevices.size(), 2u + 3u + 512u);
    tbRdmDevice* big = NewDevice(0x4142, 77);
    big->m_Port = &port;
    {
        wxMutexLocker lock(port.m_Lock);
        port.m_RdmDevices.push_back(big);
        port.m_RdmManufacturerIds.push_back(0x4142);
        port.m_RdmDeviceIds.push_back(77);
    }
    RdmDeviceInfo info;
    info.subDevices = 512;
    big->m_ReadStep = 2;
    Hand(big, 0x0060, DeviceInfoData(info));
    // The port already holds 2 roots and 515 sub-devices, and big makes 518. Its 512 sub-devices
    // stop at 1024 in all, so 506 of them are made.
    EXPECT_EQ(port.m_RdmDevices.size() + port.m_RdmSubDevices.size(), tbBasePortProperty::ms_MaxRdmDevices);
    g_Pool->RemoveReference(&poolListener);
    // The pool's clear takes every device out of the port (AddressSanitizer).
    g_Pool->Clear(true, true);
    EXPECT_TRUE(port.m_RdmSubDevices.empty());
    EXPECT_TRUE(port.m_RdmDevices.empty());
}

TEST_F(RdmAnswers, APostedReplyOutlivesTheBufferButNotItsDevice)
{
    tbRdmDevice* device = Reader({});
    std::vector<std::pair<wxObject*, int>> heard;  // (device, PID)
    wxEvtHandler handler;
    handler.Bind(tbEVT_RDM_REPLY, [&](wxCommandEvent& e) {
        const auto* message = static_cast<const uint8_t*>(e.GetClientData());
        // The client data is the answer without its start code, so bytes 20 and 21 are the PID.
        heard.emplace_back(e.GetEventObject(), message ? message[20] << 8 | message[21] : -1);
    });
    device->AddReference(&handler);
    {
        RdmBytes m = RdmGetAnswer(device->m_Uid, 0x0401, {0, 0, 0, 5});
        device->HandleResponse(m.data(), (uint32_t)m.size());
        // The buffer is overwritten before the pump, yet the reply still shows 0x0401, so the
        // posted reply carries its own copy.
        std::fill(m.begin(), m.end(), 0xEE);  // the receive buffer is reused
    }
    tbtest::PumpEvents();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, device);
    EXPECT_EQ(heard[0].second, 0x0401);
    // Posted, then the device goes before the reply is handled: dropped.
    Hand(device, 0x0402, {0, 0, 0, 1});
    const uint64_t key = device->GetKey();
    EXPECT_EQ(tbRdmDevice::FindByKey(key), device);
    g_Pool->Remove(device, true, true, true);
    // Removing the device takes its key out of FindByKey, and the reply already posted for 0x0402
    // is then dropped.
    EXPECT_EQ(tbRdmDevice::FindByKey(key), nullptr);
    tbtest::PumpEvents();
    EXPECT_EQ(heard.size(), 1u);
    // A new device never takes an old key.
    tbRdmDevice* next = NewDevice();
    // Keys only grow, so a reply posted for an old key can never reach a newer device.
    EXPECT_GT(next->GetKey(), key);
}
