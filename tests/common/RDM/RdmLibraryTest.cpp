// Model records: their key, reader and users, what a deleted reader leaves,
// the received marks of the supported parameters, a device that moves to the
// record of its new personality, and the texts that read the record.
#include "RdmShow.h"

using tbtest::RdmShow;

class RdmLibraryTest : public RdmShow
{
protected:
    void SetUp() override
    {
        RdmShow::SetUp();
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        m_Out += testing::internal::GetCapturedStdout();
        RdmShow::TearDown();
    }
    std::string TakeOutput()
    {
        m_Out += testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        std::string out;
        out.swap(m_Out);
        return out;
    }
    std::string m_Out;
};

TEST_F(RdmLibraryTest, KeyIsManufacturerModelSoftwareAndPersonality)
{
    tbRdmDevice* a = NewDevice(0x4142, 1);
    tbRdmDevice* b = NewDevice(0x4142, 2);
    tbRdmLibDevice* ra = g_RdmLibrary.FindOrCreateDevice(a, 0x4142, 7, 0x01000000, 1);
    EXPECT_NE(TakeOutput().find("Creating new Lib Device\n"), std::string::npos);
    tbRdmLibDevice* rb = g_RdmLibrary.FindOrCreateDevice(b, 0x4142, 7, 0x01000000, 1);
    EXPECT_EQ(TakeOutput().find("Creating new Lib Device"), std::string::npos);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(ra->GetUsers(), (tbRdmDeviceList{a, b}));
    // The same device again stands once among the users.
    EXPECT_EQ(g_RdmLibrary.FindOrCreateDevice(b, 0x4142, 7, 0x01000000, 1), ra);
    EXPECT_EQ(ra->GetUsers().size(), 2u);

    struct Case
    {
        const char* what;
        uint16_t manufacturer, model;
        uint32_t software;
        uint8_t personality;
    } others[] = {
        {"other personality", 0x4142, 7, 0x01000000, 2},
        {"other model", 0x4142, 8, 0x01000000, 1},
        {"other software", 0x4142, 7, 0x01000001, 1},
        {"other manufacturer", 0x4143, 7, 0x01000000, 1},
    };
    size_t records = 1;
    for (const Case& c : others)
    {
        SCOPED_TRACE(c.what);
        tbRdmDevice* d = NewDevice(c.manufacturer, 100 + (uint32_t)records);
        tbRdmLibDevice* r = g_RdmLibrary.FindOrCreateDevice(d, c.manufacturer, c.model, c.software, c.personality);
        EXPECT_NE(r, ra);
        EXPECT_EQ(g_RdmLibrary.GetDevices().size(), ++records);
        EXPECT_EQ(g_RdmLibrary.GetDevices().back().get(), r);
        EXPECT_EQ(r->m_ManufacturerId, c.manufacturer);
        EXPECT_EQ(r->m_DeviceModelId, c.model);
        EXPECT_EQ(r->m_SoftwareVersionId, c.software);
        EXPECT_EQ(r->m_CurrentPersonality, c.personality);
        EXPECT_EQ(r->m_Reader, nullptr);
    }
}

TEST_F(RdmLibraryTest, DeletedReaderLeavesTheRecordWithoutReader)
{
    tbRdmDevice* reader = NewDevice(0x4142, 1);
    tbRdmDevice* user = NewDevice(0x4142, 2);
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(reader, 0x4142, 7, 1, 1);
    record->m_Reader = reader;
    reader->m_FullRead = true;
    record->m_ManufacturerLabel = wxT("Acme");
    g_RdmLibrary.FindOrCreateDevice(user, 0x4142, 7, 1, 1);
    g_Pool->Remove(reader, true, true, true);
    EXPECT_EQ(record->m_Reader, nullptr);
    EXPECT_EQ(record->GetUsers(), (tbRdmDeviceList{user}));
    EXPECT_EQ(record->m_ManufacturerLabel, wxT("Acme"));
    // A flush deletes the records; their users let go of them.
    g_RdmLibrary.ClearDevices();
    EXPECT_EQ(user->m_LibDevice, nullptr);
    g_Pool->Remove(user, true, true, true);
}

TEST_F(RdmLibraryTest, EveryPlaceOfTheSupportedParametersHasItsOwnMark)
{
    tbRdmDevice* device = NewDevice();
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 1, 1);
    wxArrayInt pids;
    for (int i = 0; i < 40; ++i)
        pids.Add(0x0100 + i);
    record->SetSupportedPids(pids);
    // The data of the PID at place 33 arrives: the one at place 1 is
    // still to be read.
    record->MarkReceived(0x0100 + 33);
    EXPECT_TRUE(record->IsReceived(0x0100 + 33));
    EXPECT_FALSE(record->IsReceived(0x0101));
    EXPECT_TRUE(device->IsLibPidPending(0x0101));
    EXPECT_FALSE(device->IsLibPidPending(0x0100 + 33));
    EXPECT_FALSE(device->IsLibPidPending(0x0060));  // not supported
    EXPECT_TRUE(device->QueueGetIfPending(0x0101, nullptr, 0));
    EXPECT_FALSE(device->QueueGetIfPending(0x0100 + 33, nullptr, 0));
    EXPECT_EQ(device->GetRequestCount(), 1u);
    record->MarkReceived(0x0060);  // not listed: nothing
    // A new list forgets every mark.
    record->SetSupportedPids(pids);
    EXPECT_FALSE(record->IsReceived(0x0100 + 33));
    // A device without record has nothing pending.
    EXPECT_FALSE(NewDevice(0x1, 1)->IsLibPidPending(0x0101));
}

TEST_F(RdmLibraryTest, NewPersonalityMovesTheDeviceToAnotherRecord)
{
    tbRdmDevice* device = NewDevice();
    tbRdmLibDevice* first = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 1, 1);
    first->m_Reader = device;
    tbRdmLibDevice* second = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 1, 2);
    EXPECT_NE(first, second);
    EXPECT_EQ(device->m_LibDevice, second);
    EXPECT_TRUE(first->GetUsers().empty());
    EXPECT_EQ(first->m_Reader, nullptr);
    EXPECT_EQ(second->GetUsers(), (tbRdmDeviceList{device}));
    // Back again: it leaves the second one.
    EXPECT_EQ(g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 1, 1), first);
    EXPECT_TRUE(second->GetUsers().empty());
}

// A device that reports a new software version with every DEVICE_INFO: the
// records it leaves are kept up to the cap, those left longest ago going
// first; a record in use is never dropped, however old.
TEST_F(RdmLibraryTest, RecordsNoDeviceUsesAreCappedOldestFirst)
{
    const size_t cap = tbRdmLibrary::ms_MaxUnusedRecords;
    tbRdmDevice* steady = NewDevice(0x4142, 1);
    tbRdmLibDevice* inUse = g_RdmLibrary.FindOrCreateDevice(steady, 0x4142, 7, 1, 1);
    tbRdmDevice* gone = NewDevice(0x4142, 2);
    g_RdmLibrary.FindOrCreateDevice(gone, 0x4142, 8, 1, 1);
    g_Pool->Remove(gone, true, true, true);  // its record is unused from here
    auto hasModel8 = [] {
        for (const auto& r : g_RdmLibrary.GetDevices())
            if (r->m_DeviceModelId == 8)
                return true;
        return false;
    };
    tbRdmDevice* flaky = NewDevice(0x4142, 3);
    tbRdmLibDevice* before = nullptr;  // the record flaky left last
    for (uint32_t v = 0; v < 30000; ++v)
    {
        tbRdmLibDevice* r = g_RdmLibrary.FindOrCreateDevice(flaky, 0x4142, 7, 0x100 + v, 1);
        ASSERT_EQ(flaky->m_LibDevice, r);
        // in use: steady's and flaky's; unused: at most the cap
        ASSERT_LE(g_RdmLibrary.GetDevices().size(), 2 + cap) << v;
        // The record of the device that went is the oldest unused one: it
        // goes when the cap is first passed.
        ASSERT_EQ(hasModel8(), v < cap) << v;
        if (v + 1 < 30000)
            before = r;
    }
    TakeOutput();
    EXPECT_EQ(g_RdmLibrary.GetDevices().size(), 2 + cap);
    EXPECT_EQ(steady->m_LibDevice, inUse);
    EXPECT_EQ(g_RdmLibrary.GetDevices().front().get(), inUse);
    EXPECT_EQ(inUse->GetUsers(), (tbRdmDeviceList{steady}));
    // The version it reported before the last is still known.
    EXPECT_EQ(g_RdmLibrary.FindOrCreateDevice(flaky, 0x4142, 7, 0x100 + 29998, 1), before);
    EXPECT_EQ(TakeOutput().find("Creating new Lib Device"), std::string::npos);
}

TEST_F(RdmLibraryTest, HoursAndSlotTextsFollowTheRecord)
{
    tbRdmDevice* device = NewDevice();
    EXPECT_EQ(device->FormatLampHours(), "");
    EXPECT_EQ(device->FormatSlotInfo(), "");
    EXPECT_EQ(device->GetSlotLabelText(0), "");
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(device, 0x4142, 7, 1, 1);
    wxArrayInt pids;
    pids.Add(0x0402);  // LAMP_STRIKES only
    pids.Add(0x0400);
    pids.Add(0x0405);
    record->SetSupportedPids(pids);
    EXPECT_EQ(device->FormatLampHours(), "Lamp Strikes: -         ");
    device->m_LampStrikes = 12;
    EXPECT_EQ(device->FormatLampHours(), "Lamp Strikes: 12");
    device->m_DeviceHours = 300;
    EXPECT_EQ(device->FormatDeviceHours(), "Device Hours: 300\nDevice Power Cycles: -         ");

    struct Slot
    {
        uint16_t offset, label;
        uint8_t type;
        const char* description;
        int defaultValue;
    } slots[] = {{0, 0x0001, 0x00, "", 0}, {1, 0x0101, 0x01, "", -1}, {2, 0x0211, 0xFF, "", 5},
                 {3, 0x0205, 0x05, "Red LED", 7}};
    for (const Slot& s : slots)
    {
        record->m_Slots.push_back(std::make_unique<tbRdmSlot>());
        record->m_Slots.back()->m_Offset = s.offset;
        record->m_Slots.back()->m_LabelId = s.label;
        record->m_Slots.back()->m_Type = s.type;
        record->m_Slots.back()->m_Description = wxString::FromUTF8(s.description);
        record->m_Slots.back()->m_DefaultValue = s.defaultValue;
    }
    // Defaults show only when the record lists DEFAULT_SLOT_VALUE.
    EXPECT_EQ(device->FormatSlotInfo(), "1:\tIntensity\n2:\tPan, Fine\n3:\tNo Definition\n4:\tRed LED\n");
    pids.Add(0x0122);
    record->SetSupportedPids(pids);
    EXPECT_EQ(device->FormatSlotInfo(), "1:\tIntensity (0)\n2:\tPan, Fine\n3:\tNo Definition (5)\n4:\tRed LED (7)\n");
    EXPECT_EQ(device->GetSlotLabelText(1), "'Pan, Fine'");
    EXPECT_EQ(device->GetSlotLabelText(3), "'Red LED'");
    EXPECT_EQ(device->GetSlotLabelText(4), "Parameter 4");
}
