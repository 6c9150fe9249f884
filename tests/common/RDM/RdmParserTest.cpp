// The RDM device's answers: response types and command classes, refusals,
// delayed answers, the message count, the replies its listeners hear, and
// what answers of hostile length do. Every answer is handed over in a
// buffer of exactly its size, so a read past it is a fault (AddressSanitizer).
#include "RdmAnswer.h"
#include "RdmShow.h"

#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmPids.h"
#include "support/GridTyping.h"

#include <string>
#include <vector>

using tbtest::RdmAnswer;
using tbtest::RdmAnswerFields;
using tbtest::RdmBytes;
using tbtest::RdmShow;

namespace
{
class RdmParser : public RdmShow
{
protected:
    void SetUp() override
    {
        RdmShow::SetUp();
        m_Device = NewDevice();
        m_Device->m_ReadStep = 0;
    }
    // What the answers wrote to standard output since the last call.
    std::string Output()
    {
        std::string out;
        out.swap(m_Output);
        return out;
    }
    void Hand(const RdmBytes& message, tbRdmDevice* device = nullptr)
    {
        testing::internal::CaptureStdout();
        (device ? device : m_Device)->HandleResponse(message.data(), (uint32_t)message.size());
        m_Output += testing::internal::GetCapturedStdout();
    }
    RdmBytes Answer(const RdmAnswerFields& f) const { return RdmAnswer(m_Device->m_Uid, f); }
    // Makes the device's request look sent, as the port's take leaves it.
    void Sent()
    {
        m_Device->QueueGet(0x0082, nullptr, 0);
        ASSERT_NE(m_Device->PopRequest(), nullptr);
        ASSERT_EQ(m_Device->GetRequestState(), tbRDM_REQUEST_SENT);
    }
    tbRdmDevice* m_Device = nullptr;
    std::string m_Output;
};

RdmAnswerFields Fields(uint8_t commandClass, uint16_t pid, uint8_t type, RdmBytes data, uint8_t count = 0)
{
    RdmAnswerFields f;
    f.commandClass = commandClass;
    f.pid = pid;
    f.responseType = type;
    f.data = std::move(data);
    f.messageCount = count;
    return f;
}
}  // namespace

TEST_F(RdmParser, AckTimerSchedulesTheNearestPoll)
{
    struct Case
    {
        std::vector<uint16_t> estimates;  // units of 100 ms
        int count;
        int delay;
        const char* firstLine;
    } cases[] = {
        {{0}, 1, 2000, "Ack Timer: 2000ms\n"},
        {{1180}, 1, 120000, "Ack Timer: 120000ms\n"},
        {{1181}, 1, 10000, "Ack Timer: 120100ms\n"},  // too long: 10 s, not 120 s
        {{50, 10}, 2, 3000, "Ack Timer: 7000ms\n"},
        {{10, 50}, 2, 3000, "Ack Timer: 3000ms\n"},
    };
    for (uint8_t commandClass : {0x21, 0x31})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << std::hex << (int)commandClass << " " << c.estimates[0]);
            m_Device->m_AckTimerCount = 0;
            m_Device->m_AckTimerDelay = 0;
            Sent();
            Output();
            for (uint16_t e : c.estimates)
                Hand(Answer(Fields(commandClass, 0x0082, 1, {(uint8_t)(e >> 8), (uint8_t)e})));
            EXPECT_EQ(m_Device->m_AckTimerCount, c.count);
            EXPECT_EQ(m_Device->m_AckTimerDelay, c.delay);
            EXPECT_EQ(m_Device->GetRequestState(), tbRDM_REQUEST_IDLE);
            EXPECT_EQ(Output().substr(0, strlen(c.firstLine)), c.firstLine);
        }
}

TEST_F(RdmParser, NackLinesAndTheReadingStep)
{
    const struct
    {
        uint16_t reason;
        const char* line;
    } texts[] = {
        {0x0000, "Received NACK Code 0000: Unknown PID\n"},
        {0x0001, "Received NACK Code 0001: Format Error\n"},
        {0x0005, "Received NACK Code 0005: Unsupported Command Class\n"},
        {0x0006, "Received NACK Code 0006: Data Out Of Range\n"},
        {0x0009, "Received NACK Code 0009: Sub-Device Out Of Range\n"},
        {0x000A, "Received NACK Code 000A: \n"},
        {0xBEEF, "Received NACK Code BEEF: \n"},
    };
    for (const auto& t : texts)
    {
        Output();
        Hand(Answer(Fields(0x21, 0x0082, 2, {(uint8_t)(t.reason >> 8), (uint8_t)t.reason})));
        EXPECT_EQ(Output(), t.line);
    }
    // A refused GET moves a running reading on by one; a refused SET not.
    const struct
    {
        uint8_t commandClass;
        int before, after;
    } steps[] = {{0x21, 2, 3}, {0x21, 4, 5}, {0x21, 6, 7}, {0x21, 0, 0}, {0x31, 2, 2}};
    for (const auto& s : steps)
    {
        m_Device->m_ReadStep = s.before;
        Sent();
        Hand(Answer(Fields(s.commandClass, 0x0060, 2, {0x00, 0x00})));
        EXPECT_EQ(m_Device->m_ReadStep, s.after) << (int)s.commandClass << " from " << s.before;
        EXPECT_EQ(m_Device->GetRequestState(), tbRDM_REQUEST_IDLE);
    }
}

TEST_F(RdmParser, WrongPinGoesToTheLogNeverToAModalBox)
{
    tbtest::ModalRecorder modal;
    // A GET of LOCK_STATE refused for its PIN.
    Hand(Answer(Fields(0x21, 0x0641, 2, {0x00, 0x06})));
    EXPECT_EQ(Output(), "Received NACK Code 0006: Data Out Of Range\n");
    // A SET of LOCK_STATE refused for its PIN.
    Hand(Answer(Fields(0x31, 0x0641, 2, {0x00, 0x06})));
    EXPECT_EQ(Output(), "Wrong PIN Code\nReceived NACK Code 0006: Wrong PIN Code\n");
    // The same reason for another PID is only a range.
    Hand(Answer(Fields(0x31, 0x00F0, 2, {0x00, 0x06})));
    EXPECT_EQ(Output(), "Received NACK Code 0006: Data Out Of Range\n");
    EXPECT_EQ(modal.Count(), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Wrong PIN Code", "Received NACK Code 0006: Wrong PIN Code"}));
    ASSERT_EQ(g_Log->GetRows().Count(), 2u);
    EXPECT_EQ(g_Log->GetRows().At(0).m_Type, wxT("RDM Device"));
}

TEST_F(RdmParser, CommandClassesOtherThanAnswersOnlyRefreshPresence)
{
    int changed = 0;
    tbtest::RdmListener listener(m_Device, pqEVT_OBJECT_CHANGED, [&] { ++changed; });
    const struct
    {
        uint8_t commandClass;
        const char* line;
    } cases[] = {{0x20, "Received Get Command, This should not happen..!\n"}, {0x11, ""}, {0x30, ""}, {0x00, ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.commandClass);
        Sent();
        m_Device->m_PresenceCountdown = 100;
        Output();
        Hand(Answer(Fields(c.commandClass, 0x0082, 0, tbtest::Text("Label"))));
        EXPECT_EQ(m_Device->m_PresenceCountdown, 32000);
        EXPECT_EQ(m_Device->GetRequestState(), tbRDM_REQUEST_SENT);
        EXPECT_EQ(m_Device->GetValueText(wxT("GenericLabel")), wxT("N/A"));
        EXPECT_EQ(Output(), c.line);
        m_Device->SetRequestIdle();
    }
    EXPECT_EQ(changed, 0);
}

TEST_F(RdmParser, OverflowIsAppliedLikeAnAckAndTheMessageCountAsksForThePoll)
{
    int changed = 0;
    tbtest::RdmListener listener(m_Device, pqEVT_OBJECT_CHANGED, [&] { ++changed; });
    m_Device->m_ReadStep = 2;
    Hand(Answer(Fields(0x21, 0x0060, 3, tbtest::DeviceInfoData({}))));
    EXPECT_EQ(Output().substr(0, 9), "Overflow\n");
    EXPECT_NE(m_Device->m_LibDevice, nullptr);
    EXPECT_EQ(m_Device->m_ReadStep, 3);
    EXPECT_EQ(changed, 1);
    // A SET overflow is only a line.
    Hand(Answer(Fields(0x31, 0x00F0, 3, {})));
    EXPECT_EQ(Output(), "Overflow\n");
    EXPECT_EQ(changed, 1);

    // A message count without a delayed answer owed polls nothing.
    Hand(Answer(Fields(0x21, 0x0082, 0, tbtest::Text("A"), 3)));
    EXPECT_EQ(m_Device->m_AckTimerCount, 0);
    EXPECT_EQ(m_Device->m_AckTimerDelay, 0);
    // With one owed, the poll is due at once; a SET's count changes nothing.
    m_Device->m_AckTimerCount = 1;
    m_Device->m_AckTimerDelay = 5000;
    Hand(Answer(Fields(0x31, 0x0082, 0, {}, 3)));
    EXPECT_EQ(m_Device->m_AckTimerDelay, 5000);
    Hand(Answer(Fields(0x21, 0x0082, 0, tbtest::Text("B"), 3)));
    EXPECT_EQ(m_Device->m_AckTimerDelay, 0);
    EXPECT_EQ(m_Device->m_AckTimerCount, 1);
    // A NACK and an ACK_TIMER carry no count rule and no change.
    m_Device->m_AckTimerDelay = 5000;
    Hand(Answer(Fields(0x21, 0x0082, 2, {0, 0}, 3)));
    EXPECT_EQ(m_Device->m_AckTimerDelay, 5000);
    EXPECT_EQ(changed, 3);
}

TEST_F(RdmParser, SetAckOfLockStateRefreshesAndDeselects)
{
    // A refresh starts the reading again and makes the record ask anew
    // which PIDs the model supports.
    tbRdmLibDevice* record = g_RdmLibrary.FindOrCreateDevice(m_Device, 0x4142, 1, 1, 1);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(m_Device->m_State, tbRDM_STATE_ONLINE);
    record->m_SupportedKnown = 1;
    m_Device->SetSelected(true, false);
    Hand(Answer(Fields(0x31, 0x00F0, 0, {})));
    EXPECT_EQ(m_Device->m_ReadStep, 0);
    EXPECT_EQ(record->m_SupportedKnown, 1u);
    EXPECT_TRUE(m_Device->IsSelected());
    // Shown in the property grid with a label typed into its row and not
    // entered: the answer's deselection applies nothing of it (a peer never
    // puts the grid's question on the desktop).
    Hand(Answer(Fields(0x21, 0x0082, 0, tbtest::Text("Stage"))));  // the label row opens
    pqPropertyGrid grid(m_Frame);
    m_Device->SetOwner(&grid);
    struct Leave
    {
        tbRdmDevice* device;
        ~Leave() { device->SetOwner(nullptr); }
    } leave{m_Device};
    grid.ObjectSelected(m_Device);
    ASSERT_EQ(tbtest::TypeIntoGridRow(&grid, wxT("Label"), wxT("Typed")), "");
    tbtest::ModalRecorder modal;
    Hand(Answer(Fields(0x31, 0x0641, 0, {})));
    EXPECT_EQ(m_Device->m_ReadStep, 1);
    EXPECT_EQ(record->m_SupportedKnown, 0u);
    EXPECT_FALSE(m_Device->IsSelected());
    EXPECT_FALSE(grid.IsShowing(m_Device));
    EXPECT_EQ(m_Device->GetValueText(wxT("GenericLabel")).utf8_string(), "Stage");
    EXPECT_EQ(modal.Count(), 0u);
}

// Answers whose PDL lies: the parameter data is the smallest of the PDL, the
// bytes received after byte 23 and 231; an answer too short for its PID's
// fixed fields is not applied, and the presence is refreshed in any case.
TEST_F(RdmParser, HostileLengthsAreBoundedByWhatArrived)
{
    struct Case
    {
        const char* name;
        uint16_t pid;
        RdmBytes data;
        int pdl;       // the PDL byte (-1: the data's size)
        int cut;       // bytes dropped from the end (the checksum is 2)
        const char* label;  // "Label" afterwards
        bool record;   // a model record made
    } cases[] = {
        {"label", 0x0082, tbtest::Text("Spot"), -1, 0, "Spot", false},
        {"label without checksum", 0x0082, tbtest::Text("Spot"), -1, 2, "Spot", false},
        {"label cut short", 0x0082, tbtest::Text("Spot"), -1, 4, "Sp", false},
        {"PDL past the bytes", 0x0082, tbtest::Text("Spot"), 200, 2, "Spot", false},
        {"PDL 255", 0x0082, tbtest::Text("Wash"), 255, 2, "Wash", false},
        {"PDL 0", 0x0082, tbtest::Text("Spot"), 0, 0, "", false},
        {"zero byte ends the text", 0x0082, {'A', 0, 'B'}, -1, 0, "A", false},
        {"not UTF-8", 0x0082, {'A', 0xFF, 'B'}, -1, 0, "", false},
        {"device info", 0x0060, tbtest::DeviceInfoData({}), -1, 0, "N/A", true},
        {"device info PDL 0", 0x0060, tbtest::DeviceInfoData({}), 0, 0, "N/A", false},
        {"device info short", 0x0060, tbtest::DeviceInfoData({}), -1, 3, "N/A", false},
        {"device info 18 bytes", 0x0060, tbtest::DeviceInfoData({}), 18, 0, "N/A", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_RdmLibrary.ClearDevices();
        tbRdmDevice* device = NewDevice(0x4142, 7);
        device->m_ReadStep = 2;
        device->m_PresenceCountdown = 5;
        RdmAnswerFields f = Fields(0x21, c.pid, 0, c.data);
        RdmBytes m = RdmAnswer(device->m_Uid, f);
        if (c.pdl >= 0)
            m[22] = (uint8_t)c.pdl;
        m.resize(m.size() - (size_t)c.cut);
        Hand(m, device);
        EXPECT_EQ(device->m_PresenceCountdown, 32000);
        if (c.pid == 0x0082)
            EXPECT_EQ(device->GetValueText(wxT("GenericLabel")), wxString::FromUTF8(c.label));
        EXPECT_EQ(device->m_LibDevice != nullptr, c.record);
        EXPECT_EQ(device->m_ReadStep, c.pid == 0x0060 && c.record ? 3 : 2);
        g_Pool->Remove(device, true, true, true);
    }
    // Messages cut anywhere down to nothing: presence at most.
    const RdmBytes whole = Answer(Fields(0x21, 0x0060, 0, tbtest::DeviceInfoData({})));
    for (size_t n = 0; n < whole.size(); ++n)
    {
        RdmBytes cut(whole.begin(), whole.begin() + (long)n);
        Hand(cut);
    }
    testing::internal::CaptureStdout();
    m_Device->HandleResponse(nullptr, 100);
    testing::internal::GetCapturedStdout();
}
