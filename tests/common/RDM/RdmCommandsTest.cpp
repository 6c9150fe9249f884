// Commands on RDM devices (discovery with flush, refresh, removing lost
// devices, status messages, reset, the connection test) and the edits that
// become SET requests, checked on the records the devices queue.
#include "RdmAnswer.h"
#include "RdmShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/menu.h>

#include <memory>
#include <string>
#include <vector>

using namespace tbtest;

namespace
{
// A record as "CC PID: data" in hex, a pause as "pause N".
std::string Text(const tbRdmPacket& p)
{
    // A pause becomes "pause N" with no class or PID. Any other record is printed as class, PID
    // and data bytes in hex: class 0x30, PID 0x00F0 and data {0x00, 0x2A} give "30 00F0: 00 2A". A
    // record with PDL 0 ends at the colon, as in "20 0060:".
    if (p.IsPause())
        return "pause " + std::to_string(p.GetPauseMs());
    std::string s = wxString::Format(wxT("%02X %04X:"), p.GetCommandClass(), p.GetPid()).ToStdString();
    for (uint8_t i = 0; i < p.GetPdl(); ++i)
        s += wxString::Format(wxT(" %02X"), p.GetData()[i]).ToStdString();
    return s;
}

class RdmCommands : public RdmShow
{
protected:
    // Every modal request is recorded as "caption | message" and answered wxOK, so a message box
    // never blocks the test and its text can be compared. The previous handler is kept so TearDown
    // can put it back.
    void SetUp() override
    {
        RdmShow::SetUp();
        m_Before = pqSetModalHandler([this](const pqModalRequest& r) {
            m_Messages.push_back((r.caption + wxT(" | ") + r.message).ToStdString());
            return wxOK;
        });
        // m_Codes collects the int of every pqEVT_POOL_CHANGED event after it is registered with
        // the pool, so a test can check which change codes a command raised.
        m_Codes.Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) { m_PoolCodes.push_back(e.GetInt()); });
        g_Pool->AddReference(&m_Codes);
    }
    // Undoes SetUp in reverse order: the listener leaves the pool and the modal handler is
    // restored before the base class tears the show down.
    void TearDown() override
    {
        g_Pool->RemoveReference(&m_Codes);
        pqSetModalHandler(m_Before);
        RdmShow::TearDown();
    }
    // Turns each queued record of the device into its Text form, keeping the order it was queued
    // in.
    std::vector<std::string> Texts(const tbRdmDevice* device)
    {
        std::vector<std::string> out;
        for (const tbRdmPacket& p : Requests(device))
            out.push_back(Text(p));
        return out;
    }
    // A device that reads nothing on its own.
    tbRdmDevice* Quiet(uint32_t id = 0x01020304)
    {
        // With the default id this gives the UID 4142-01020304, which is the same six bytes the
        // connection test builds its answer from.
        tbRdmDevice* d = NewDevice(0x4142, id);
        d->m_ReadStep = 0;
        return d;
    }
    tbRdmLibDevice* Record(tbRdmDevice* d, uint16_t model = 1)
    {
        // A device made with model 2 gets a record apart from one made with the default model 1,
        // as the status message test relies on.
        return g_RdmLibrary.FindOrCreateDevice(d, 0x4142, model, 1, 1);
    }

    pqModalHandler m_Before;
    std::vector<std::string> m_Messages;
    wxEvtHandler m_Codes;
    std::vector<int> m_PoolCodes;
};
}  // namespace

// Each edit must queue exactly the expected SET, or nothing. Addresses are sent big-endian: 42
// gives 00 2A and 512 gives 02 00. The values 0 and 513 queue nothing, and neither do a block
// address of 0 or an edit of the serial row. The label is sent as its UTF-8 bytes with no
// terminator.
TEST_F(RdmCommands, GridEditsQueueTheirSet)
{
    struct Case
    {
        const char* row;
        wxVariant value;
        std::vector<std::string> queued;
    };
    const std::vector<Case> cases = {
        {"InfoAddress", wxVariant(42L), {"30 00F0: 00 2A"}},
        {"InfoAddress", wxVariant(0L), {}},
        {"InfoAddress", wxVariant(513L), {}},
        {"InfoAddress", wxVariant(512L), {"30 00F0: 02 00"}},
        {"InfoDMX Block Address", wxVariant(7L), {"30 0140: 00 07"}},
        {"InfoDMX Block Address", wxVariant(0L), {}},
        {"InfoPower On Self Test", wxVariant(true), {"30 1044: 01"}},
        {"GenericLabel", wxVariant(wxT("Truss & (left)")),
         {"30 0082: 54 72 75 73 73 20 26 20 28 6C 65 66 74 29"}},
        {"ConfigurationPan Invert", wxVariant(true), {"30 0600: 01"}},
        {"ConfigurationTilt Invert", wxVariant(false), {"30 0601: 00"}},
        {"ConfigurationPan/Tilt Swap", wxVariant(true), {"30 0602: 01"}},
        {"DisplayDisplay Invert", wxVariant(2L), {"30 0500: 02"}},
        {"InfoIdentify Mode", wxVariant(255L), {"30 1040: FF"}},
        {"InfoSerial", wxVariant(1L), {}},
    };
    // Each case gets a fresh device, so a request left by an earlier case cannot show up in this
    // case's queue.
    for (const Case& c : cases)
    {
        tbRdmDevice* d = Quiet();
        pqProperty* row = d->FindProperty(c.row);
        // Bool and enum rows are set through their own typed setters, and other rows from the
        // variant. If no row has that name, nothing is set, but OnPropertyChanged still runs.
        if (auto* flag = dynamic_cast<pqBoolProperty*>(row))
            flag->SetValue(c.value.GetBool());
        else if (auto* choice = dynamic_cast<pqEnumProperty*>(row))
            choice->SetValue((int)c.value.GetLong());
        else if (row)
            row->SetValueFromVariant(c.value);
        d->OnPropertyChanged(c.row);
        EXPECT_EQ(Texts(d), c.queued) << c.row << " " << c.value.MakeString();
        // The device leaves the pool before the next case makes another one with the same default
        // id.
        g_Pool->Remove(d, true, true, true);
    }
}

// 31 bytes of 'a' plus the two bytes of the accented letter make 33, which is more than the 32
// allowed. Cutting at byte 32 would split the letter, so the label stops at 31 bytes.
TEST_F(RdmCommands, LabelIsCutToThirtyTwoBytesAtACharacterBoundary)
{
    tbRdmDevice* d = Quiet();
    // 31 letters and a two-byte character: the character does not fit.
    d->m_LabelText.SetValue(wxString(wxT('a'), 31) + wxString::FromUTF8("\xC3\xA9") + wxT("b"));
    d->OnPropertyChanged(wxT("GenericLabel"));
    const std::vector<tbRdmPacket> r = Requests(d);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].GetPdl(), 31);
}

// A personality edit queues the SET (0x00E0, value 2) and then a 5000 ms pause. It also moves
// m_ReadStep to 1, so the device reads its data again once the pause is over.
TEST_F(RdmCommands, ModeEditPausesThenReadsEverythingAgain)
{
    tbRdmDevice* d = Quiet();
    d->m_ModeRow.SetValue(2);
    d->OnPropertyChanged(wxT("InfoMode"));
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"30 00E0: 02", "pause 5000"}));
    EXPECT_EQ(d->m_ReadStep, 1);
    // The set goes out; the restart's DEVICE_INFO waits behind the pause.
    ASSERT_NE(d->PopRequest(), nullptr);
    // The popped SET is marked done so the timer can move on to the next queued record.
    d->SetRequestIdle();
    d->OnTimer(50);
    // After one 50 ms tick the pause reads 4950: it counts down in place, and the restarted
    // DEVICE_INFO GET is queued behind it.
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"pause 4950", "20 0060:"}));
    // These ticks add 5000 ms, well past the 4950 ms still left, so the pause is gone and only the
    // GET remains.
    for (int t = 0; t < 100; ++t)
        d->OnTimer(50);
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"20 0060:"}));
    // Not Online: no set, but the pause and the restart.
    tbRdmDevice* lost = Quiet(7);
    // A Lost device still gets the pause and the read restart but no SET.
    lost->m_State = tbRDM_STATE_LOST;
    lost->OnPropertyChanged(wxT("InfoMode"));
    EXPECT_EQ(Texts(lost), (std::vector<std::string>{"pause 5000"}));
}

// Text is parsed per PID and queued only when it differs from the current value. "001" equals
// address 1 and is not due. "  300" has its spaces ignored and gives 01 2C, and "none" sends 0.
// "N/A" for the label, identify and a PID the model has no record of all queue nothing.
TEST_F(RdmCommands, ProfileValuesQueueOnlyWhatDiffers)
{
    struct Case
    {
        uint16_t pid;
        const char* text;
        bool due;
        std::vector<std::string> queued;
    };
    const std::vector<Case> cases = {
        {tbRDM_PID_DMX_START_ADDRESS, "001", false, {}},
        {tbRDM_PID_DMX_START_ADDRESS, "  300", true, {"30 00F0: 01 2C"}},
        {tbRDM_PID_DMX_START_ADDRESS, "none", true, {"30 00F0: 00 00"}},
        {tbRDM_PID_DEVICE_LABEL, "N/A", false, {}},
        {tbRDM_PID_DEVICE_LABEL, "Wash 1", true, {"30 0082: 57 61 73 68 20 31"}},
        {tbRDM_PID_DMX_PERSONALITY, "3", true, {"30 00E0: 03"}},
        {tbRDM_PID_PAN_INVERT, "1", true, {"30 0600: 01"}},
        {tbRDM_PID_IDENTIFY_DEVICE, "1", false, {}},
        {0x8001, "1", false, {}},  // no model record
    };
    for (const Case& c : cases)
    {
        tbRdmDevice* d = Quiet();
        // Address 1 is the value the "001" case must match to count as not due.
        d->m_AddressRow.SetValueFromVariant(wxVariant(1L));
        EXPECT_EQ(d->QueueSetFromText(c.pid, wxString::FromUTF8(c.text)), c.due) << c.pid << " " << c.text;
        EXPECT_EQ(Texts(d), c.queued) << c.pid << " " << c.text;
        g_Pool->Remove(d, true, true, true);
    }
}

// Each case checks the result, the bytes written from index up to length, and any message. "300"
// against a maximum of 255 is refused. "50" against 20 is accepted but warned about. "-1" written
// in two bytes gives FF FF. "258" at index 2 with PDL 3 does not fit and is refused. Type 9 is
// refused as undefined.
TEST_F(RdmCommands, ManufacturerValuesAreCheckedAndPlaced)
{
    struct Case
    {
        uint32_t type;
        const char* text;
        int index;
        uint32_t min, max;
        uint8_t pdl;
        bool accepted;
        std::vector<uint8_t> written;
        std::string message;
    };
    const std::vector<Case> cases = {
        {3, "300", 0, 0, 255, 1, false, {}, "Wrong Data. Data should range from 0 to 255."},
        {3, "50", 0, 0, 20, 1, true, {50}, "50 is Out of Range. Data should range from 0 to 20."},
        {6, "-1", 0, (uint32_t)-100, 100, 2, true, {0xFF, 0xFF}, ""},
        {1, "true", 0, 0, 1, 1, false, {}, "Wrong Data. Data should be 1 or 0."},
        {1, "1", 0, 0, 1, 1, true, {1}, ""},
        {2, "Lights", 0, 0, 0, 4, true, {'L', 'i', 'g', 'h'}, ""},
        {5, "258", 2, 0, 65535, 3, false, {}, "Cannot send data, the value does not fit the parameter's data."},
        {8, "-2", 0, (uint32_t)-5, 5, 4, true, {0xFF, 0xFF, 0xFF, 0xFE}, ""},
        {7, "4294967295", 0, 0, 0xFFFFFFFF, 4, true, {0xFF, 0xFF, 0xFF, 0xFF}, ""},
        {4, "12x", 0, 0, 10, 1, false, {}, "Wrong Data. Data should range from -128 to 127."},
        {9, "1", 0, 0, 1, 1, false, {}, "Cannot send data, the Data Type is not defined."},
    };
    for (const Case& c : cases)
    {
        tbRdmManufacturerSpecificPid entry;
        entry.m_Pid = 0x8123;
        entry.m_Description = wxT("Fan & (mode)");
        entry.m_PdlSize = c.pdl;
        entry.m_MinValue = c.min;
        entry.m_MaxValue = c.max;
        // The buffer starts zeroed and length at 0. On success, length ends just past the last
        // byte written, so the written bytes are buffer[index, length).
        uint8_t buffer[8] = {};
        uint32_t length = 0;
        // Messages are cleared so that each case sees only the messages it raised itself.
        m_Messages.clear();
        const bool accepted =
            tbRdmDevice::SetManufacturerPidValue(&entry, wxString::FromUTF8(c.text), c.index, buffer, length, c.type);
        EXPECT_EQ(accepted, c.accepted) << c.type << " " << c.text;
        if (accepted)
            EXPECT_EQ(std::vector<uint8_t>(buffer + c.index, buffer + length), c.written) << c.type << " " << c.text;
        if (c.message.empty())
            EXPECT_TRUE(m_Messages.empty()) << c.type << " " << c.text;
        else
            EXPECT_EQ(m_Messages, std::vector<std::string>{"Fan & (mode): 8123 | " + c.message}) << c.text;
    }
}

// With two 16-bit fields, the text 258 (0x0102) is written big-endian into each field, which fills
// all four bytes of PdlSize: 01 02 01 02.
TEST_F(RdmCommands, ManufacturerSetCarriesEveryField)
{
    tbRdmDevice* d = Quiet();
    tbRdmLibDevice* record = Record(d);
    tbRdmLibManSpecificParameter definition;
    definition.m_Pid = 0x8200;
    definition.m_Name = wxT("Two Words");
    for (int i = 0; i < 2; ++i)
    {
        auto field = std::make_unique<tbRdmLibManSpecificParameterField>();
        field->m_DataType = 5;  // UINT16
        definition.m_SetRequest.push_back(std::move(field));
    }
    auto entry = std::make_unique<tbRdmManufacturerSpecificPid>();
    entry->m_Pid = 0x8200;
    entry->m_PdlSize = 4;
    entry->m_MaxValue = 65535;
    entry->m_Definition = &definition;
    record->m_ManufacturerPids.push_back(std::move(entry));
    EXPECT_TRUE(d->QueueSetFromText(0x8200, wxT("258")));
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"30 8200: 01 02 01 02"}));
    // A third field finds no room: refused, nothing queued.
    definition.m_SetRequest.push_back(std::make_unique<tbRdmLibManSpecificParameterField>());
    definition.m_SetRequest.back()->m_DataType = 3;
    d->ClearRequests();
    // The third field would need bytes beyond PdlSize 4. The whole SET is refused with one
    // message, and no part of it is queued.
    EXPECT_FALSE(d->QueueSetFromText(0x8200, wxT("1")));
    EXPECT_TRUE(Texts(d).empty());
    EXPECT_EQ(m_Messages.size(), 1u);
    // The entry points at the local definition, so it is removed from the record before that
    // definition goes out of scope.
    record->m_ManufacturerPids.clear();
}

// Flushing must delete every RDM device in the show, unlink their fixtures and empty the library.
// All of this must happen inside a single begin/end update pair, however many objects change.
TEST_F(RdmCommands, FlushTakesEveryDeviceInOneBulkChange)
{
    tbRdmDevice* a = Quiet(1);
    tbRdmDevice* b = Quiet(2);
    auto* fa = new tbFixture();
    auto* fb = new tbFixture();
    g_Pool->Add(fa, true, false);
    g_Pool->Add(fb, true, false);
    a->MatchFixture(fa, false);
    b->MatchFixture(fb, false);
    Record(a);
    auto* item = new tbNetworkItem();
    g_Pool->Add(item);
    // A device that is no object of the show is not the flush's to delete.
    auto outside = std::make_unique<tbRdmDevice>();
    m_PoolCodes.clear();
    // The device made outside the pool must still be found by its key after the flush, so the
    // flush deletes only the show's devices.
    tbRdmDevice::RunDiscovery(true, true);
    EXPECT_EQ(tbRdmDevice::FindByKey(outside->GetKey()), outside.get());
    // Object-changed codes are left out. Only the bulk begin and end codes must appear, once each
    // and in that order.
    std::vector<int> codes;
    for (int code : m_PoolCodes)
        if (code != pqPOOL_OBJECT_CHANGED)
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int>{pqPOOL_BEGIN_UPDATE, pqPOOL_END_UPDATE}));
    pqObjectWithPropertiesPool left;
    g_Pool->GetFiltered(&left, wxT("GenericDescription==RDM Device"));
    EXPECT_TRUE(left.IsEmpty());
    EXPECT_EQ(fa->m_RdmDevice, nullptr);
    EXPECT_EQ(fb->m_RdmDevice, nullptr);
    EXPECT_TRUE(g_RdmLibrary.GetDevices().empty());
}

// a and b share the record of model 1. RefreshProperties restarts reading for both and clears that
// record's reader, supported-PID state and b's full-read flag. none has no record: its reading is
// not restarted, but its sensor rows are still cleared.
TEST_F(RdmCommands, RefreshRestartsTheReadingOfOnlineDevicesWithARecord)
{
    tbRdmDevice* a = Quiet(1);
    tbRdmDevice* b = Quiet(2);
    tbRdmDevice* none = Quiet(3);
    tbRdmLibDevice* record = Record(a);
    Record(b);
    record->m_Reader = b;
    record->m_SupportedKnown = 1;
    b->m_FullRead = true;
    none->m_Sensors.AddSensor(wxT("x"), 0);
    tbRdmDevice::RefreshProperties();  // nothing selected: all of them
    EXPECT_EQ(a->m_ReadStep, 1);
    EXPECT_EQ(b->m_ReadStep, 1);
    EXPECT_EQ(none->m_ReadStep, 0);
    EXPECT_EQ(none->m_Sensors.GetChildrenCount(), 0u);
    EXPECT_EQ(record->m_Reader, nullptr);
    EXPECT_EQ(record->m_SupportedKnown, 0u);
    EXPECT_FALSE(b->m_FullRead);
    // Only the selected; the record was reset by the first of them only.
    a->m_ReadStep = b->m_ReadStep = 0;
    record->m_Reader = a;
    // Once a device is selected, only the selected ones are refreshed. b alone resets the shared
    // record, and a keeps m_ReadStep 0.
    b->SetSelected(true, false);
    tbRdmDevice::RefreshProperties();
    EXPECT_EQ(a->m_ReadStep, 0);
    EXPECT_EQ(b->m_ReadStep, 1);
    EXPECT_EQ(record->m_Reader, nullptr);
}

// Three Art-Net devices hang on one network item. gone has its countdown at 0 and is removed. back
// is marked Lost but has a countdown of 100, so it counts as heard again and stays. The item's
// device and id lists shrink to match: back first, then ids 2 and 3.
TEST_F(RdmCommands, RemoveLostKeepsADeviceHeardAgain)
{
    auto* item = new tbNetworkItem();
    g_Pool->Add(item);
    tbRdmDevice* gone = Quiet(1);
    tbRdmDevice* back = Quiet(2);
    tbRdmDevice* fine = Quiet(3);
    for (tbRdmDevice* d : {gone, back, fine})
    {
        d->m_ViaArtNet = true;
        d->m_NetworkItem = item;
        item->m_RdmDevices.push_back(d);
        item->m_RdmManufacturerIds.Add(0x4142);
        item->m_RdmDeviceIds.Add((int)d->m_UidNumber);
    }
    gone->m_PresenceCountdown = 0;
    back->m_State = tbRDM_STATE_LOST;
    back->m_PresenceCountdown = 100;
    tbRdmDevice::RemoveLostDevices();
    EXPECT_FALSE(g_Pool->Contains(gone));
    EXPECT_TRUE(g_Pool->Contains(back));
    EXPECT_TRUE(g_Pool->Contains(fine));
    ASSERT_EQ(item->m_RdmDevices.size(), 2u);
    EXPECT_EQ(item->m_RdmDevices[0], back);
    EXPECT_EQ(item->m_RdmDeviceIds[0], 2);
    EXPECT_EQ(item->m_RdmDeviceIds[1], 3);
}

// Only a device whose record lists STATUS_MESSAGES gets the GET (0x0030, data 02). A record
// without it, or no record at all, gets nothing.
TEST_F(RdmCommands, StatusMessagesOnlyWhereTheRecordListsThem)
{
    tbRdmDevice* listed = Quiet(1);
    tbRdmDevice* unlisted = Quiet(2);
    tbRdmDevice* noRecord = Quiet(3);
    Record(listed)->m_SupportedPids.Add(tbRDM_PID_STATUS_MESSAGES);
    Record(unlisted, 2)->m_SupportedPids.Add(tbRDM_PID_DEVICE_LABEL);
    tbRdmDevice::GetAllStatusMessages();
    EXPECT_EQ(Texts(listed), (std::vector<std::string>{"20 0030: 02"}));
    EXPECT_TRUE(Texts(unlisted).empty());
    EXPECT_TRUE(Texts(noRecord).empty());
    // The reset is queued as a SET of 0x1001 carrying the given byte, after whatever is already in
    // the queue.
    listed->QueueReset(0xFF);
    EXPECT_EQ(Texts(listed).back(), "30 1001: FF");
}

// Each outer pass ticks 4 × 50 = 200 ms, so 15 passes cover 3000 ms. With an interval of 1000 ms,
// exactly three packets go out, each answered once it has waited 200 ms, and nothing is logged.
TEST_F(RdmCommands, ConnectionTestSendsOnePerIntervalAndFailsOnSilence)
{
    tbRdmDevice* d = Quiet();
    const uint8_t uid[6] = {0x41, 0x42, 0x01, 0x02, 0x03, 0x04};
    d->StartConnectionTest(1000);
    int sent = 0;
    for (int t = 0; t < 15; ++t)  // 3 s: answered 200 ms after each packet leaves
    {
        if (d->GetRequestCount() > 0 && d->GetRequestState() == tbRDM_REQUEST_IDLE)
        {
            ASSERT_NE(d->PopRequest(), nullptr);
            ++sent;
        }
        for (int i = 0; i < 4; ++i)
            d->OnTimer(50);
        // The answer is given only while a packet is out and has waited exactly 200 ms, so each
        // packet is answered once.
        if (d->GetRequestState() == tbRDM_REQUEST_SENT && d->m_TestWait == 200)
        {
            const RdmBytes answer = RdmGetAnswer(uid, tbRDM_PID_IDENTIFY_DEVICE, {0});
            d->HandleResponse(answer.data(), (uint32_t)answer.size());
            d->SetRequestIdle();
        }
    }
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(d->m_TestRunning, 1);
    EXPECT_TRUE(Log().empty());

    // Silent: the packet leaves, no answer within the interval.
    tbRdmDevice* silent = Quiet(9);
    silent->StartConnectionTest(1000);
    ASSERT_NE(silent->PopRequest(), nullptr);
    // 40 ticks of 50 ms make 2000 ms without an answer, twice the interval. The test stops and
    // logs one failure line naming the interval and the packets sent.
    for (int t = 0; t < 40; ++t)
        silent->OnTimer(50);
    EXPECT_EQ(silent->m_TestRunning, 0);
    EXPECT_EQ(Log(), std::vector<std::string>{"RDM Device 4142-00000009 Connection Test Failed after 1000ms, 1 Packet(s) Sent"});
}

// The menu ids run from 6100 to 6105, but Refresh Properties (6101) comes first. Labels and help
// texts are checked exactly.
TEST_F(RdmCommands, ContextMenuListsTheSixCommands)
{
    tbRdmDevice* d = Quiet();
    wxMenu menu;
    d->AppendContextMenu(&menu);
    std::vector<std::string> entries;
    for (wxMenuItem* item : menu.GetMenuItems())
        entries.push_back(wxString::Format(wxT("%d %s | %s"), item->GetId(), item->GetItemLabelText(), item->GetHelp())
                              .ToStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{
                           "6101 Refresh Properties | Refresh the properties of the RDM Device(s)",
                           "6100 Full Discovery | Do a Full Discovery Routine",
                           "6102 Full Discovery and Flush | Do a Full Discovery Routine and remove all existing RDM Devices",
                           "6103 Additional Discovery | Do an Additional Discovery Routine",
                           "6104 Remove Lost | Remove Lost RDM Devices",
                           "6105 Get All Status Messages | Get the Status Messages of all RDM Devices",
                       }));
    // Remove Lost from the menu of the device it removes.
    d->m_PresenceCountdown = 0;
    // The Remove Lost command removes d itself, because its countdown of 0 makes it lost.
    wxCommandEvent remove(wxEVT_MENU, 6104);
    d->OnContextMenu(remove);
    EXPECT_FALSE(g_Pool->Contains(d));
}
