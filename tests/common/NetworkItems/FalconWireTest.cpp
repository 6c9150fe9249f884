// The Falcon switch against a scripted switch on loopback: read, verify and
// program (block, merge outputs, pages), the password, time-outs on an
// injected clock, the cable test, and the link and loop messages of its
// status announcements.
#include "Library/Dialogs/ModalSeam.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/NetworkItems/ProgramNodeDialog.h"
#include "common/SingleTypeList.h"
#include "tests/common/NetworkItems/FalconGolden.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <map>
#include <set>
#include <memory>

using namespace tbtest;

namespace
{
// A Falcon at the fake switch's address.
class WireFalcon : public tbRVTFalcon
{
public:
    // Points the Falcon at kDevice, the scripted switch's address, through SetIpAddress, and also
    // fills the m_IpAddress property text; the two are set separately, so changing one does not
    // change the other.
    WireFalcon()
    {
        SetIpAddress(kDevice);
        m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
};

// Fixture for the Falcon tests. m_Switch holds the configuration the scripted switch answers from.
// Every message box or question the code under test raises goes to a recording handler instead of
// the screen.
class FalconWire : public NodeWireListsTest
{
protected:
    // The early return leaves m_Switch empty and the modal handler untouched when the base fixture
    // skipped or has no pool. The handler records each request as "caption: message" and answers
    // wxID_OK, so message boxes never block. The handler it replaces is kept in m_Previous.
    void SetUp() override
    {
        NodeWireListsTest::SetUp();
        if (IsSkipped() || !g_Pool)
            return;
        m_Switch.reset(new tbRVTFalcon());
        m_Previous = pqSetModalHandler([this](const pqModalRequest& r) {
            m_Messages.push_back(r.caption.ToStdString() + ": " + r.message.ToStdString());
            return (int)wxID_OK;
        });
    }
    // The previous modal handler is put back, and m_Switch dropped, only when g_UniverseList is
    // set; in every case the base teardown runs last.
    void TearDown() override
    {
        if (g_UniverseList)
        {
            pqSetModalHandler(m_Previous);
            m_Switch.reset();
        }
        NodeWireListsTest::TearDown();
    }

    // The fake switch answers from m_Switch: its block for 0x41, its merge
    // outputs' records and pages; acknowledgements with status 0x40. Opcodes
    // in m_Silent get no answer.
    std::vector<Bytes> Answer(const Bytes& r)
    {
        // A request shorter than 8 bytes has no opcode at index 7 to switch on. An empty vector
        // means the fake switch sends nothing back, which is how a time-out is staged through
        // m_Silent.
        if (r.size() < 8 || m_Silent.count(r[7]))
            return {};
        switch (r[7])
        {
        case 0x41:
        {
            // The block is built from m_Switch into a full-size zeroed buffer. Then the reply
            // header overwrites its leading bytes. Then it is cut to m_BlockLength, which
            // ShortBlockIsRefused lowers to 409 to stage a truncated block.
            Bytes b(tbSWITCH_BLOCK_SIZE, 0);
            m_Switch->BuildProgramBlock(b.data());
            const Bytes h = Header(0x00, 0x41);
            std::copy(h.begin(), h.end(), b.begin());
            b.resize(m_BlockLength);
            return {b};
        }
        case 0x31:
        {
            Bytes b(tbNODE_REQUEST_SIZE, 0);
            // r[8] & 3 picks one of the four merge outputs. The length BuildDeviceConfig returns
            // trims the buffer to the record's size before the header is copied over its start.
            const uint32_t n = m_Switch->m_MergePorts[r[8] & 3].BuildDeviceConfig(r[8], b.data());
            b.resize(n);
            const Bytes h = Header(0x00, 0x31);
            std::copy(h.begin(), h.end(), b.begin());
            return {b};
        }
        case 0x33:
        {
            // A page reply is 522 bytes. Bytes 8 and 9 are set again after the header copy, so the
            // reply echoes the output and page of the request whatever the header covers.
            Bytes b(522, 0);
            b[9] = r[9];
            m_Switch->m_MergePorts[r[8] & 3].BuildSoftpatchPage(r[9], b.data(), 2);
            const Bytes h = Header(0x00, 0x33);
            std::copy(h.begin(), h.end(), b.begin());
            b[8] = r[8];
            b[9] = r[9];
            return {b};
        }
        case 0x90:
        case 0x40:
        case 0x30:
        case 0x32:
        {
            // An acknowledgement is the request echoed with its status byte 6 replaced and cut to
            // at most 14 bytes. Only the password request 0x90 carries m_PasswordStatus. With it
            // set to 0x85, the 90 answer reports 0x85 while 40, 30 and 32 still get 0x40.
            Bytes ack = r;
            ack[6] = m_PasswordStatus;
            if (r[7] != 0x90)
                ack[6] = 0x40;
            ack.resize(std::min<size_t>(ack.size(), 14));
            return {ack};
        }
        default: return {};
        }
    }
    // Serves and pumps for a while (about 100 ms), whatever happens.
    void Settle()
    {
        // 50 rounds of pumping, serving until no request is left and sleeping 2 ms give roughly
        // 100 ms plus serving time. Tests use it to show that nothing further happens, such as a
        // resend or a second message.
        for (int i = 0; i < 50; ++i)
        {
            PumpEvents();
            while (m_Device->Serve())
                PumpEvents();
            wxMilliSleep(2);
        }
    }
    void Serve()
    {
        // Tests that need other replies set m_Device->script themselves, often falling back to
        // Answer.
        m_Device->script = [this](const Bytes& r) { return Answer(r); };
    }
    WireFalcon* NewFalcon()
    {
        // Add belongs to the base fixture. Tests that loop over several Falcons remove each one
        // from g_Pool themselves before the next.
        WireFalcon* f = Add(new WireFalcon());
        return f;
    }
    // The switch's merge outputs: Merge 1 softpatched, Merge 2 single.
    void SetUpMerges(tbRVTFalcon& f)
    {
        // Output 0 is softpatched with a table where channel c maps to (c * 5 + 1) % 512; for
        // example channel 7 maps to 36, the value the read test checks. Output 1 is single.
        f.m_MergePorts[0].FromPortString(wxT("sp,s11,s12"));
        for (uint32_t c = 0; c < 512; ++c)
            f.m_MergePorts[0].EditTables().m_Primary[c] = (c * 5 + 1) % 512;
        f.m_MergePorts[1].FromPortString(wxT("s,s13"));
    }

    // Configuration the scripted switch serves; tests fill it with SetUpGoldenFalcon and
    // SetUpMerges before Serve.
    std::unique_ptr<tbRVTFalcon> m_Switch;
    // Opcodes the scripted switch leaves unanswered, to stage time-outs.
    std::set<uint8_t> m_Silent;
    // Length the block reply is cut to; a full block unless a test shortens it.
    size_t m_BlockLength = tbSWITCH_BLOCK_SIZE;
    // Status put in the password acknowledgement only; 0x40 is accepted, as the other
    // acknowledgements use.
    uint8_t m_PasswordStatus = 0x40;
    // Every modal request seen, as "caption: message", in order.
    std::vector<std::string> m_Messages;
    pqModalHandler m_Previous;
};

// The button event is handled synchronously through ProcessWindowEvent, as if the user had clicked
// that button in the dialog.
void Press(wxDialog* dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog);
    dialog->ProcessWindowEvent(click);
}

// ------------------------------------------------------------ read

TEST_F(FalconWire, ReadTakesBlockMergeOutputsAndPages)
{
    // The fixture can skip in SetUp, and then the test body must not touch the device or pool.
    if (IsSkipped())
        return;
    SetUpGoldenFalcon(*m_Switch);
    SetUpMerges(*m_Switch);
    Serve();
    WireFalcon* f = NewFalcon();
    f->StartRead();
    ASSERT_TRUE(RunToIdle(f));
    // Expected order: the block, output 0's record and then its pages 0 to 2 because output 0 is
    // softpatched, then the records of outputs 1 to 3, which get no pages.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"41", "31 0", "33 0 0", "33 0 1", "33 0 2", "31 1", "31 2", "31 3"}));
    // The block request, byte for byte.
    EXPECT_EQ(m_Device->requests[0], (Bytes{0x00, 0x36, 0x93, 0x16,  // RVT-Net id
                                            0x00, 0x01,              // version
                                            0x00, 0x41}));           // block request
    EXPECT_EQ(f->m_Name.GetValue(), wxT("Stage Left"));
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(f->m_SwitchPorts[i].m_Mode, m_Switch->m_SwitchPorts[i].m_Mode) << i;
        EXPECT_EQ(f->m_SwitchPorts[i].m_MANetBlocked, m_Switch->m_SwitchPorts[i].m_MANetBlocked) << i;
    }
    EXPECT_EQ(f->m_SwitchPorts[3].m_ArtNetFilterList.size(), 2u);
    EXPECT_EQ(f->m_MergePorts[0].GetPortString(), m_Switch->m_MergePorts[0].GetPortString());
    EXPECT_EQ(f->m_MergePorts[1].GetPortString(), m_Switch->m_MergePorts[1].GetPortString());
    EXPECT_EQ(f->m_MergePorts[1].m_OutputMode, tbOUTPUT_SINGLE);
    // 7 * 5 + 1 = 36, taken from the softpatch pages of output 0.
    EXPECT_EQ(f->m_MergePorts[0].GetTables().m_Primary[7], 36u) << "softpatch pages taken";
    EXPECT_TRUE(Log().empty());

    // The switch that was read verifies equal.
    m_Device->requests.clear();
    // Verify asks for the same eight things the read did, and finding them equal leaves
    // m_ReportDifferences false.
    f->StartVerify();
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_EQ(Steps().size(), 8u);
    EXPECT_FALSE(f->m_ReportDifferences);
}

TEST_F(FalconWire, ShortBlockIsRefused)
{
    if (IsSkipped())
        return;
    SetUpGoldenFalcon(*m_Switch);
    // 409 bytes is just below the 410 leading bytes the program test compares with the golden
    // block, so the read refuses the block and keeps the name and port modes it had.
    m_BlockLength = 409;
    Serve();
    WireFalcon* f = NewFalcon();
    f->m_Name.SetValue(wxT("Mine"));
    f->StartRead();
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"41"}));
    EXPECT_EQ(f->m_Name.GetValue(), wxT("Mine"));
    EXPECT_EQ(f->m_SwitchPorts[1].m_Mode, tbSWITCH_PORT_NORMAL);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Switch configuration of 'Mine' too short (409 bytes); nothing was read"}));

    f->StartVerify();
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_TRUE(f->m_ReportDifferences);
}

// The first merge output unanswered: no resend after one time-out; the
// read keeps the block, the verify fails with the firmware hint.
TEST_F(FalconWire, SilentFirstMergeOutput)
{
    if (IsSkipped())
        return;
    SetUpGoldenFalcon(*m_Switch);
    // Only the merge output record requests go unanswered; the block is still served.
    m_Silent = {0x31};
    Serve();
    for (uint32_t operation : {tbNODE_READ, tbNODE_VERIFY})
    {
        SCOPED_TRACE(operation);
        m_Device->requests.clear();
        g_Log->Clear();
        WireFalcon* f = NewFalcon();
        SetUpGoldenFalcon(*f);
        if (operation == tbNODE_READ)
            f->StartRead();
        else
            f->StartVerify();
        // Waits until the block and the first record request have gone out and the Falcon waits in
        // the ports step.
        ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 2 && f->m_Step == tbNODE_STEP_PORTS; }));
        // OnTimer takes elapsed milliseconds: 450 leaves the operation running, and the next 50
        // reach the 500 ms time-out that ends it.
        f->OnTimer(450);
        EXPECT_EQ(f->m_Operation, operation) << "not before 500 ms";
        f->OnTimer(50);
        EXPECT_EQ(f->m_Operation, (uint32_t)tbNODE_IDLE);
        Settle();
        EXPECT_EQ(Steps(), (std::vector<std::string>{"41", "31 0"})) << "never resent";
        if (operation == tbNODE_READ)
        {
            EXPECT_EQ(f->m_Name.GetValue(), wxT("Stage Left"));
            EXPECT_EQ(Log(), (std::vector<std::string>{"No answer from node 'Stage Left' (read, port 1 configuration); "
                                                       "the read ends with what was received"}));
        }
        else
        {
            EXPECT_TRUE(f->m_FirmwareHint);
            // The inequality question only opens on a later timer tick after the verify ended;
            // Cancel and one more tick close it.
            f->OnTimer(50);
            wxDialog* question = f->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM);
            ASSERT_NE(question, nullptr);
            EXPECT_TRUE(question->FindWindow(wxT("staticText"))->GetLabel().EndsWith(
                wxT("Cause could be a difference in firmware. Please update if necessary")));
            EXPECT_EQ(question->GetTitle(), wxT("Inequalities Detected for 'Stage Left'"));
            Press(question, wxID_CANCEL);
            f->OnTimer(50);
        }
        // Each iteration's Falcon leaves the pool, so the next one starts alone.
        g_Pool->Remove(f, true, false, true);
    }
}

// A later request that times out is resent as any other.
TEST_F(FalconWire, OtherTimeOutsAreResent)
{
    if (IsSkipped())
        return;
    // Here the block request itself times out; unlike the first merge output, it is resent after
    // 500 ms and the verify stays running.
    m_Silent = {0x41};
    Serve();
    WireFalcon* f = NewFalcon();
    f->StartVerify();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    f->OnTimer(500);
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 2; }));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"41", "41"}));
    EXPECT_EQ(f->m_Operation, (uint32_t)tbNODE_VERIFY);
}

TEST_F(FalconWire, VerifyFailsOnTheBlockAndListsNothing)
{
    if (IsSkipped())
        return;
    SetUpGoldenFalcon(*m_Switch);
    Serve();
    WireFalcon* f = NewFalcon();
    SetUpGoldenFalcon(*f);
    // A blocked flag on port 7 differs from the switch, so the verify stops after the block, with
    // no firmware hint and nothing queued in g_UpdatePropList.
    f->m_SwitchPorts[6].m_MANetBlocked = 1;
    f->StartVerify();
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"41"}));
    EXPECT_TRUE(f->m_ReportDifferences);
    EXPECT_FALSE(f->m_FirmwareHint);
    EXPECT_EQ(g_UpdatePropList->CountOf(f), 0u);

    // A merge output that differs fails the verify too.
    m_Device->requests.clear();
    f->m_ReportDifferences = false;
    f->m_SwitchPorts[6].m_MANetBlocked = 0;
    // Output index 2 now differs. Outputs 0 and 1 match, so the verify stops right after asking
    // for record 2.
    f->m_MergePorts[2].FromPortString(wxT("s,s40"));
    f->StartVerify();
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"41", "31 0", "31 1", "31 2"}));
    EXPECT_TRUE(f->m_ReportDifferences);
    EXPECT_EQ(g_UpdatePropList->CountOf(f), 0u);
}

// ------------------------------------------------------------ program

TEST_F(FalconWire, ProgramSendsPasswordBlockAndFourPorts)
{
    if (IsSkipped())
        return;
    Serve();
    WireFalcon* f = NewFalcon();
    SetUpGoldenFalcon(*f);
    // A successful program clears m_Modified.
    f->m_Modified = true;
    f->StartProgram();
    ASSERT_TRUE(RunToIdle(f));
    // Password first, then the block, then one record per merge output.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90", "40", "30 0", "30 1", "30 2", "30 3"}));
    EXPECT_FALSE(f->m_Modified);
    const Bytes& block = m_Device->requests[1];
    ASSERT_EQ(block.size(), (size_t)tbSWITCH_BLOCK_SIZE);
    // The sent block matches the golden block in its first 410 bytes and is zero up to
    // tbSWITCH_BLOCK_SIZE.
    const std::vector<uint8_t> golden = GoldenBlock();
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 410), golden);
    EXPECT_EQ(Bytes(block.begin() + 410, block.end()), Bytes(tbSWITCH_BLOCK_SIZE - 410, 0));

    // With a softpatched merge output its pages follow its record.
    m_Device->requests.clear();
    // Output 0's pages 32 0 0 to 32 0 2 go right after its record 30 0 and before the next
    // output's record.
    SetUpMerges(*f);
    f->StartProgram();
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90", "40", "30 0", "32 0 0", "32 0 1", "32 0 2", "30 1", "30 2",
                                                 "30 3"}));
}

TEST_F(FalconWire, WrongPasswordWaitsForTheUser)
{
    if (IsSkipped())
        return;
    m_PasswordStatus = 0x85;
    Serve();
    WireFalcon* f = NewFalcon();
    f->StartProgram();
    ASSERT_TRUE(RunUntil([&] { return f->m_Dialogs.HasDialogs(); }));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90"}));
    EXPECT_EQ(f->m_Operation, (uint32_t)tbNODE_PROGRAM);
    EXPECT_EQ(f->m_Step, (uint32_t)tbNODE_STEP_PASSWORD);
    auto* question = dynamic_cast<tbStringDialog*>(f->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTitle(), wxT("Wrong Password"));

    // The typed password is the one sent next; accepted, programming goes on.
    m_PasswordStatus = 0x40;
    question->m_Text->SetValue(wxT("typed"));
    Press(question, wxID_OK);
    // The tick after OK sends the typed password.
    f->OnTimer(50);
    ASSERT_TRUE(RunToIdle(f));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90", "90", "40", "30 0", "30 1", "30 2", "30 3"}));
    const Bytes& second = m_Device->requests[1];
    // Bytes 14 to 18 of the second password request carry the five typed characters, and the typed
    // text is stored in tbPreferences.
    EXPECT_EQ(std::string(second.begin() + 14, second.begin() + 19), "typed");
    EXPECT_EQ(tbPreferences::ms_Password, wxT("typed"));
}

// While the password is outstanding, a packet of another opcode moves
// nothing on.
TEST_F(FalconWire, OtherOpcodeIgnoredInThePasswordStep)
{
    if (IsSkipped())
        return;
    // The script answers only the password request, and only with acknowledgements of opcodes 0x40
    // and 0x30, so the password step never receives its own answer.
    m_Device->script = [](const Bytes& r) {
        if (r[7] != 0x90)
            return std::vector<Bytes>{};
        Bytes stray = Header(0x40, 0x40);  // a block acknowledgement nobody asked for
        stray.resize(14, 0);
        Bytes stray2 = Header(0x40, 0x30);
        stray2.resize(14, 0);
        return std::vector<Bytes>{stray, stray2};
    };
    WireFalcon* f = NewFalcon();
    f->StartProgram();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    Settle();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90"}));
    EXPECT_EQ(f->m_Step, (uint32_t)tbNODE_STEP_PASSWORD);
    EXPECT_EQ(f->m_Operation, (uint32_t)tbNODE_PROGRAM);
}

// ------------------------------------------------------------ cable test

TEST_F(FalconWire, CableTest)
{
    if (IsSkipped())
        return;
    // With the block unanswered, the read stays waiting for it and the Falcon is busy.
    m_Silent = {0x41};
    Bytes reply = Header(0x00, 0x42);
    reply.resize(14, 0);
    reply[8] = 2;     // port index
    reply[10] = 0xFF;  // TX: count FF,
    reply[11] = 0x00;  //     in order
    reply[12] = 0xFF;  // RX: count FF,
    reply[13] = 0x00;  //     in order
    bool answer = false;
    // The answer flag decides whether a cable test request gets the prepared reply; all other
    // requests go to Answer.
    m_Device->script = [&](const Bytes& r) {
        if (r[7] == 0x42 && answer)
            return std::vector<Bytes>{reply};
        return Answer(r);
    };
    WireFalcon* f = NewFalcon();
    f->m_Name.SetValue(wxT("Core"));

    // Refused while a read waits for its block: the read's request stays.
    f->StartRead();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    // Refused while busy: the outstanding request is still the block request and a log line names
    // the busy Falcon.
    EXPECT_FALSE(f->SendCableTest(2));
    uint8_t pending[8] = {};
    f->GetPendingRequest(pending, sizeof(pending));
    EXPECT_EQ(pending[7], 0x41);
    EXPECT_EQ(Log(), (std::vector<std::string>{"Cable test of port 3 not sent: 'Core' is busy"}));
    // Lifting the silence and ticking 500 ms resends the block, so the read can finish and the
    // Falcon goes idle.
    m_Silent.clear();
    f->OnTimer(500);
    ASSERT_TRUE(RunToIdle(f));

    // Idle: the request goes out; no reply, nothing shown.
    m_Device->requests.clear();
    // Port index 8 is refused, while index 2 goes out as a 14-byte request with the index at byte
    // 8.
    EXPECT_FALSE(f->SendCableTest(8));
    EXPECT_TRUE(f->SendCableTest(2));
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    EXPECT_EQ(m_Device->requests[0], (Bytes{0x00, 0x36, 0x93, 0x16,  // RVT-Net id
                                            0x00, 0x01,              // version
                                            0x00, 0x42,              // cable test
                                            0x02,                    // port index
                                            0x00, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(m_Messages.empty());

    // The reply of the outstanding test is shown once.
    answer = true;
    // The reply to this request shows one message; the same reply sent again after it shows
    // nothing.
    EXPECT_TRUE(f->SendCableTest(2));
    ASSERT_TRUE(RunUntil([&] { return !m_Messages.empty(); }));
    EXPECT_EQ(m_Messages, (std::vector<std::string>{"Test Result: UTP Cable on port 3 is OK"}));
    m_Device->Send(reply);
    Settle();
    EXPECT_EQ(m_Messages.size(), 1u) << "a second reply shows nothing";

    // A reply for another port, or short, shows nothing.
    answer = false;
    // A test on port index 1 is outstanding, so the reply for index 2 and the 13-byte reply for
    // index 1 are both ignored.
    EXPECT_TRUE(f->SendCableTest(1));
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 3; }));
    m_Device->Send(reply);
    Bytes shortReply(reply.begin(), reply.begin() + 13);
    shortReply[8] = 1;
    m_Device->Send(shortReply);
    Settle();
    EXPECT_EQ(m_Messages.size(), 1u);
}

// The reply path opens no box: the result of the started test is shown once
// after the replies are handled, however many come; replies without a
// started test show nothing.
TEST_F(FalconWire, CableTestResultIsShownAfterTheReplyOnce)
{
    if (IsSkipped())
        return;
    Bytes reply = Header(0x00, 0x42);
    reply.resize(14, 0);
    reply[8] = 4;      // port index
    reply[10] = 0x00;  // TX: count 00,
    reply[11] = 0x27;  //     fibre
    reply[12] = 0x00;  // RX: count 00,
    reply[13] = 0x27;  //     fibre
    // Cable test requests get no answer on the wire here, so every reply the test sees is one it
    // sends itself.
    m_Device->script = [&](const Bytes& r) { return r[7] == 0x42 ? std::vector<Bytes>{} : Answer(r); };
    WireFalcon* f = NewFalcon();

    // Without a started test, even 100 replies handled directly show nothing.
    for (int i = 0; i < 100; ++i)
        f->HandleUnsolicitedPacket(reply.data(), (uint32_t)reply.size(), kDevice);
    Settle();
    EXPECT_TRUE(m_Messages.empty()) << "no test started";

    ASSERT_TRUE(f->SendCableTest(4));
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    // The message must not open inside HandleUnsolicitedPacket; it only appears later, while
    // events are pumped.
    for (int i = 0; i < 100; ++i)
    {
        f->HandleUnsolicitedPacket(reply.data(), (uint32_t)reply.size(), kDevice);
        EXPECT_TRUE(m_Messages.empty()) << "a box opened inside the reply's handling";
    }
    // The same flood on the wire.
    for (int i = 0; i < 100; ++i)
        m_Device->Send(reply);
    Settle();
    EXPECT_EQ(m_Messages, (std::vector<std::string>{"Test Result: Cannot Test Fiber Optic Port 5"}));
}

// In this table, status 0x40 reads as an open cable, 0x20 as a short circuit, 0x80 as an impedance
// mismatch, 0x60 as unable to test, and 0x27 on both pairs as fibre. Ports are printed one-based,
// and a pair with count FF and status 0 is in order.
TEST(FalconCableTest, Texts)
{
    struct Case
    {
        uint8_t port, txCount, txStatus, rxCount, rxStatus;
        const char* text;
    } cases[] = {
        {0, 0xFF, 0x00, 0xFF, 0x00, "UTP Cable on port 1 is OK"},
        {0, 0x0A, 0x40, 0xFF, 0x00, "UTP cable has a problem on port 1\n  TX Pair: Open cable at 0.0m"},
        {7, 0x00, 0x27, 0x00, 0x27, "Cannot Test Fiber Optic Port 8"},
        {1, 0xFF, 0x00, 0x00, 0x60, "UTP cable has a problem on port 2\n  RX Pair: Unable to Test"},
        {2, 0x64, 0x20, 0x32, 0x00,
         "UTP cable has a problem on port 3\n  TX Pair: Short circuit at 59.7m\n  RX Pair: Impedance mismatch at 20.4m"},
        // A pair with count FF but a status is not in order, nor one with status 0 below FF.
        {3, 0xFF, 0x40, 0xFE, 0x80, "UTP cable has a problem on port 4\n  TX Pair: Open cable at 181.6m\n  RX Pair: "
                                    "Impedance mismatch at 180.8m"},
    };
    for (const Case& c : cases)
    {
        // Packet layout as built here: the eight header bytes with opcode 0x42, the port index at
        // 8, a zero at 9, then count and status for TX and then for RX.
        uint8_t packet[14] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, 0x42, c.port, 0x00,
                              c.txCount, c.txStatus, c.rxCount, c.rxStatus};
        EXPECT_EQ(tbRVTFalcon::FormatCableTest(packet).ToStdString(), c.text);
    }
}

// ------------------------------------------------------------ announcements

// An announcement (opcode 0x11, model text at 26) with link bytes and loop
// words.
Bytes Announcement(std::vector<uint8_t> links, std::vector<uint16_t> loops = {0, 0, 0, 0}, size_t length = 64)
{
    // Link bytes go at 44 to 51 and big-endian loop words at 52 to 59. The length guards write
    // only what fits: with length 59 all link bytes fit, but loop word 3 would need byte 59, so
    // only words 0 to 2 are written. links must hold eight entries whenever length exceeds 51.
    Bytes b = Header(0x00, 0x11);
    b.resize(length, 0);
    const char model[] = "FalconMk1";
    std::memcpy(&b[26], model, sizeof(model));  // model text, zero-terminated
    for (size_t i = 0; i < 8 && 44 + i < length; ++i)
        b[44 + i] = links[i];  // link bytes, port 1 first
    for (size_t k = 0; k < 4 && 53 + 2 * k < length; ++k)
    {
        b[52 + 2 * k] = (uint8_t)(loops[k] >> 8);  // loop word k: flags
        b[53 + 2 * k] = (uint8_t)loops[k];
    }
    return b;
}

TEST_F(FalconWire, AnnouncementsOverTheSocket)
{
    if (IsSkipped())
        return;
    WireFalcon* f = NewFalcon();
    // Port 3 has an alias, so its message uses "Desk" rather than its number. Port 5 going from 1
    // to 0 logs a disconnect. The first announcement only clears m_FirstStatus.
    f->m_State = tbNETWORK_ITEM_ONLINE;
    f->m_SwitchPorts[2].m_Alias = wxT("Desk");
    m_Device->Send(Announcement({1, 0, 0, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return !f->m_FirstStatus; }));
    EXPECT_TRUE(Log().empty()) << "the first announcement logs nothing";
    m_Device->Send(Announcement({1, 0, 1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return Log().size() == 2; }));
    EXPECT_EQ(Log(), (std::vector<std::string>{"Desk is connected", "Port 5 is disconnected"}));
}

TEST_F(FalconWire, AnnouncementMessages)
{
    if (IsSkipped())
        return;
    // The state is set before each packet, and m_LinkStates is checked afterwards. With state 2,
    // or the 59-byte packet, the link states stay unchanged in the last case.
    struct Step
    {
        uint32_t state;
        Bytes packet;
        std::vector<std::string> log;
        std::vector<uint8_t> links;  // m_LinkStates afterwards
    };
    const std::vector<uint8_t> none(8, 0);
    struct Case
    {
        const char* name;
        std::vector<int> loopPorts;  // indexes of the ports in Loop mode
        std::vector<Step> steps;
    } cases[] = {
        {"first logs nothing, then links",
         {},
         {{3, Announcement({0, 0, 0, 0, 1, 0, 0, 1}), {}, {0, 0, 0, 0, 1, 0, 0, 1}},
          {3, Announcement({0, 0, 1, 0, 0, 0, 0, 1}), {"Port 3 is connected", "Port 5 is disconnected"},
           {0, 0, 1, 0, 0, 0, 0, 1}}}},
        {"loop pair 1 of ports 2 3 6 7",
         {1, 2, 5, 6},
         {{3, Announcement(none), {}, none},
          {3, Announcement(none, {0, 0x0300, 0, 0}), {"Loop Failed (Port 6)", "Loop Failed (Port 7)"}, none},
          {3, Announcement(none, {0, 0x1300, 0, 0}), {"Loop is Back (Port 6 & 7)"}, none},
          {3, Announcement(none, {0, 0x1301, 0, 0}), {"Loop is Back (Port 6 & 7)"}, none}}},
        {"a pair the Loop ports don't form",
         {1, 2},
         {{3, Announcement(none), {}, none},
          {3, Announcement(none, {0, 0x0100, 0, 0}), {"Loop Failed (Port 0)"}, none},
          {3, Announcement(none, {0x0200, 0x0100, 0, 0}), {"Loop Failed (Port 3)"}, none}}},
        {"a loop change hides the link change",
         {0, 1},
         {{3, Announcement(none), {}, none},
          {3, Announcement({0, 0, 0, 1, 0, 0, 0, 0}, {0x0100, 0, 0, 0}), {"Loop Failed (Port 1)"},
           {0, 0, 0, 1, 0, 0, 0, 0}},
          {3, Announcement({0, 0, 0, 1, 0, 0, 0, 0}, {0x0100, 0, 0, 0}), {}, {0, 0, 0, 1, 0, 0, 0, 0}}}},
        {"nothing while lost or short",
         {},
         {{2, Announcement({1, 1, 1, 1, 1, 1, 1, 1}), {}, none},
          {3, Announcement({1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0}, 59), {}, none},
          {3, Announcement({1, 0, 0, 0, 0, 0, 0, 0}), {}, {1, 0, 0, 0, 0, 0, 0, 0}},
          {2, Announcement(none), {}, {1, 0, 0, 0, 0, 0, 0, 0}},
          {3, Announcement(none), {"Port 1 is disconnected"}, none}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh Falcon, whose first announcement logs nothing. The Falcon is
        // removed from the pool after the case.
        WireFalcon* f = NewFalcon();
        for (int i : c.loopPorts)
            f->m_SwitchPorts[i].m_Mode = tbSWITCH_PORT_LOOP;
        int n = 0;
        for (const Step& s : c.steps)
        {
            SCOPED_TRACE(n++);
            g_Log->Clear();
            f->m_State = s.state;
            // Called directly rather than through the socket, so each step's log and link states
            // can be checked right after it.
            f->ProcessStatusReply(s.packet.data(), (uint32_t)s.packet.size());
            EXPECT_EQ(Log(), s.log);
            EXPECT_EQ(std::vector<uint8_t>(f->m_LinkStates, f->m_LinkStates + 8), s.links);
        }
        g_Pool->Remove(f, true, false, true);
    }
}

// ------------------------------------------------------------ drawing

wxColour PixelAt(const wxImage& image, int x, int y)
{
    // Reads one pixel as an opaque colour, for exact comparison with the expected colours.
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(FalconWire, DrawsItsStateAndLinkDots)
{
    if (IsSkipped())
        return;
    struct Case
    {
        uint32_t state;
        wxColour disc;
    } cases[] = {
        {tbNETWORK_ITEM_ONLINE, wxColour(55, 177, 0)},
        {tbNETWORK_ITEM_DUPLICATE, wxColour(207, 200, 0)},
        {tbNETWORK_ITEM_LOST, wxColour(177, 0, 0)},
        {tbNETWORK_ITEM_NEW, wxColour(10, 20, 200)},
    };
    WireFalcon* f = NewFalcon();
    // Set to the colour the NEW case expects for the disc, so that state is drawn in the item's
    // own colour.
    f->m_Colour.SetColour(wxColour(10, 20, 200));
    const uint8_t links[8] = {1, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(f->m_LinkStates, links, 8);
    for (const Case& c : cases)
    {
        f->m_State = c.state;
        // The inner block destroys the graphics context and then the memory DC before the bitmap
        // is converted, so the drawing has reached the bitmap by then.
        wxBitmap bitmap(60, 50, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            f->DrawObjectDetails(gc.get(), 0, 1.0f);
        }
        const wxImage image = bitmap.ConvertToImage();
        // The state disc is sampled at (22, 17). The eight link dots are sampled at y 34 and x 4 +
        // 5 * i, from 4 for port 1 to 39 for port 8.
        EXPECT_EQ(PixelAt(image, 22, 17), c.disc) << c.state;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(PixelAt(image, 4 + 5 * i, 34), links[i] ? wxColour(55, 177, 0) : wxColour(177, 0, 0)) << i;
    }
}
}  // namespace
