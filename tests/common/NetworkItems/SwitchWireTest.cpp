// Both switch generations against a scripted fake switch on loopback: read,
// verify and program with the firmware gate, merge outputs and pages, slave
// unit ports, a refused password, short and malformed replies, and the
// five-second poll on the test's own clock during each operation.
#include "tests/common/NetworkItems/NodeWire.h"

#include "common/CustomProperties/BidirectionalPortProperty.h"
#include "common/NetworkItems/SwitchBlock.h"

#include <map>

using namespace tbtest;

namespace
{
// Wraps a switch model so its operations go to kDevice and are never held back by a reachability
// check: IsReachable is overridden to return true.
template <class Model>
class Wired : public Model
{
public:
    Wired()
    {
        this->SetIpAddress(kDevice);
        // Sets the address property's text as well as the address the model sends to.
        this->m_IpAddress.SetValue(wxT("127.0.0.5"));
    }
    bool IsReachable() const override { return true; }
};

// The fake switch: its block, one record per port address and the pages
// of the merge outputs; it stores what is programmed.
struct FakeSwitch
{
    Bytes block;                                 // as 0x8041
    std::map<int, Bytes> records;                // port address -> 0x31 reply
    std::map<std::pair<int, int>, Bytes> pages;  // (port, page) -> 0x33 reply
    bool refusePassword = false;
    bool answerBlock = true;
    // A nonzero length cuts the block reply short. For example, 193 cuts the 450-byte Condor
    // block, and 1353 leaves the 1354-byte Petrel block one byte short.
    uint32_t blockLength = 0;  // 0: the whole block
    std::vector<Bytes> written;  // 0x40 blocks
    std::map<int, std::string> versions;  // unit -> version text

    // Dispatches on the opcode at byte 7 and returns the replies to send. An empty vector means
    // silence, which is what requests under 8 bytes and unknown opcodes get.
    std::vector<Bytes> Answer(const Bytes& r)
    {
        if (r.size() < 8)
            return {};
        switch (r[7])
        {
        case 0x41:
        {
            // With answerBlock cleared, block requests go unanswered.
            if (!answerBlock)
                return {};
            Bytes b = block;
            if (blockLength)
                b.resize(blockLength);
            return {b};
        }
        case 0x31:
        {
            // Records are looked up by the port address at byte 8; an address with no record gets
            // no reply.
            auto it = records.find(r[8]);
            if (it == records.end())
                return {};
            return {it->second};
        }
        case 0x33:
        {
            // A page reply is 522 bytes of zeros. It echoes only the port (byte 8) and page (byte
            // 9), so each answer can be matched to its request.
            Bytes b = Header(0x00, 0x33);
            b.resize(522, 0);
            b[8] = r[8];
            b[9] = r[9];
            return {b};
        }
        case 0x18:
        {
            Bytes b = r;
            // Echoes the request and copies in, at byte 24, the version text stored for the unit
            // named at byte 18. For an absent unit, operator[] adds an entry first.
            const std::string& text = versions[r[18]];
            std::copy(text.begin(), text.end(), b.begin() + 24);
            return {b};
        }
        case 0x90:
        {
            Bytes b = r;
            // Byte 6 carries the status: 0x40 as in the write acknowledgements below, 0x00 for a
            // refusal.
            b[6] = refusePassword ? 0x00 : 0x40;
            return {b};
        }
        case 0x40:
        case 0x30:
        case 0x32:
        {
            // A 0x40 block is kept whole for later comparison. A 0x30 record is stored under its
            // address with its opcode turned into 0x31, so a later read or verify gets back
            // exactly what was programmed. A 0x32 page is only acknowledged.
            if (r[7] == 0x40)
                written.push_back(r);
            if (r[7] == 0x30)
            {
                Bytes stored = r;
                stored[7] = 0x31;
                records[r[8]] = stored;
            }
            // The acknowledgement is the first ten bytes of the request, or fewer if it is
            // shorter, with status 0x40. Requests reach here with at least 8 bytes, so byte 6
            // exists.
            Bytes b(r.begin(), r.begin() + std::min<size_t>(r.size(), 10));
            b[6] = 0x40;
            return {b};
        }
        default: return {};
        }
    }
};

// A record of a port as the device sends it back (0x31, status 0).
Bytes RecordOf(tbBasePortProperty& port, int address)
{
    uint8_t buffer[tbNODE_REQUEST_SIZE] = {};
    // BuildDeviceConfig writes the port's record into the buffer and returns its length. Only
    // those n bytes are kept, and their leading bytes are then replaced by a 0x31 header.
    const uint32_t n = port.BuildDeviceConfig(address, buffer);
    Bytes b(buffer, buffer + n);
    const Bytes head = Header(0x00, 0x31);
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

// Packs the switch's own configuration into a block of the given length and stamps the 0x80/0x41
// reply header on it. The tests use 450 bytes for a Condor and 1354 for a Petrel.
template <class Switch>
Bytes BlockOf(Switch& sw, uint32_t length)
{
    Bytes b(length);
    sw.PackSwitchConfig(b.data());
    const Bytes head = Header(0x80, 0x41);
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

void SetVersion(Bytes& block, const std::string& version)
{
    // The version text lives in bytes 32 to 63. Zeroing them first means a shorter text replaces
    // any longer one that was there before.
    std::fill(block.begin() + 32, block.begin() + 64, 0);
    std::copy(version.begin(), version.end(), block.begin() + 32);
}

class SwitchWire : public NodeWireTest
{
protected:
    void Serve(FakeSwitch& fake)
    {
        // The lambda holds the fake by reference, so the fake must outlive every request served
        // through this script.
        m_Device->script = [&fake](const Bytes& r) { return fake.Answer(r); };
    }
    // Runs until the condition holds, then a little longer so that late
    // packets show.
    void Settle(const std::function<bool()>& condition)
    {
        EXPECT_TRUE(RunUntil(condition));
        for (int i = 0; i < 20; ++i)
        {
            // Each round pumps events and then lets the device serve for as long as Serve reports
            // work, before sleeping 2 ms. Twenty rounds leave roughly 40 ms for stray requests or
            // replies.
            PumpEvents();
            while (m_Device->Serve())
                PumpEvents();
            wxMilliSleep(2);
        }
    }
    using Steps_ = std::vector<std::string>;
};

// A Condor with the records of its merge outputs on the fake.
Wired<tbRVTCondor>* Condor(FakeSwitch& fake, const std::string& version)
{
    // The caller owns the new switch until it is passed to Add. Name and backlight are set before
    // packing, so the block carries values that a read must bring back.
    Wired<tbRVTCondor>* sw = new Wired<tbRVTCondor>();
    // The socket hands a second-generation switch's replies to the one
    // heard most recently.
    sw->AddSender(kDevice, wxString(), 0);
    sw->m_Name.SetValue(wxT("Condor"));
    sw->m_Backlight.SetValue(1);
    fake.block = BlockOf(*sw, 450);
    SetVersion(fake.block, version);
    // The four merge outputs sit at port addresses 0 to 3, and each has its own record on the
    // fake.
    for (int i = 0; i < 4; ++i)
        fake.records[i] = RecordOf(sw->m_MergePorts[i], i);
    return sw;
}
}  // namespace

TEST_F(SwitchWire, SecondGenerationReadBehindTheFirmwareGate)
{
    // Each case gives the version text in the block, the steps the read must send, and whether the
    // merge ports end up hidden. A step is the opcode in hex followed by the port address in
    // decimal.
    struct Case
    {
        const char* version;
        std::vector<std::string> steps;
        bool hidden;
    } cases[] = {
        {"2.10 x", {"41"}, true},                              // below 2.11: the block only
        {"2.11", {"41", "31 0", "31 1", "31 2", "31 3"}, false},  // the four merge outputs
        {"v", {"41"}, false},                                     // no digit: nothing hidden
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        FakeSwitch fake;
        Wired<tbRVTCondor>* sw = Add(Condor(fake, c.version));
        // The name is changed first, so reading back "Condor" proves the received block was
        // applied.
        sw->m_Name.SetValue(wxT("old"));
        Serve(fake);
        const size_t from = m_Device->requests.size();
        sw->StartRead();
        Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
        EXPECT_EQ(Steps(from), c.steps);
        EXPECT_EQ(sw->m_Name.GetValue(), wxT("Condor"));
        EXPECT_EQ(sw->m_SoftwareVersion.GetValue(), wxString(c.version));
        for (auto& port : sw->m_MergePorts)
            EXPECT_EQ(port.GetFlags() == (wxUint32)pqPROPERTY_HIDDEN, c.hidden);
        // Removed before the next case, so the next Condor at the same address receives the
        // replies.
        g_Pool->Remove(sw, true, true, true);
    }
}

TEST_F(SwitchWire, SecondGenerationVerifyAndItsDifferences)
{
    // The request counts show that verify stops at the first difference. Equal takes 5 (the block
    // plus four records). A differing block stops after 1. Merge record 2 being short stops after
    // 4 (block, 0, 1, 2). Merge record 1 differing stops after 3.
    struct Case
    {
        const char* what;
        std::function<void(FakeSwitch&)> change;
        bool differs;
        size_t requests;
    } cases[] = {
        {"equal", [](FakeSwitch&) {}, false, 5},
        {"other name", [](FakeSwitch& f) { f.block[9] = 'X'; }, true, 1},
        {"short block", [](FakeSwitch& f) { f.blockLength = 193; }, true, 1},
        {"short merge record", [](FakeSwitch& f) { f.records[2].resize(9); }, true, 4},
        {"other merge record", [](FakeSwitch& f) { f.records[1][11] ^= 1; }, true, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeSwitch fake;
        Wired<tbRVTCondor>* sw = Add(Condor(fake, "2.11"));
        c.change(fake);
        Serve(fake);
        const size_t from = m_Device->requests.size();
        sw->StartVerify();
        Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
        EXPECT_EQ(sw->m_ReportDifferences, c.differs);
        EXPECT_EQ(m_Device->requests.size() - from, c.requests);
        sw->m_ReportDifferences = false;
        g_Pool->Remove(sw, true, true, true);
    }
}

TEST_F(SwitchWire, SecondGenerationProgramSendsMerge4Pages)
{
    FakeSwitch fake;
    Wired<tbRVTCondor>* sw = Add(Condor(fake, "2.11"));
    // Soft-patch output mode on merge output 3 is what makes the program send its pages, 11 to 14,
    // with opcode 0x32 after all four records.
    sw->m_MergePorts[3].m_OutputMode = tbOUTPUT_SOFTPATCH;
    // m_Modified is set first, so its clearing afterwards shows that a full program resets it.
    sw->m_Modified = true;
    Serve(fake);
    sw->StartProgram();
    Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
    EXPECT_EQ(Steps(), (Steps_{"90", "40", "30 0", "30 1", "30 2", "30 3", "32 3 11", "32 3 12", "32 3 13",
                               "32 3 14"}));
    EXPECT_FALSE(sw->m_Modified);
    ASSERT_EQ(fake.written.size(), 1u);
    // The block written must equal the switch's own packed 450 bytes under a 0x00/0x40 header.
    Bytes expected(450);
    sw->PackSwitchConfig(expected.data());
    const Bytes head = Header(0x00, 0x40);
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(fake.written[0], expected);
}

TEST_F(SwitchWire, RefusedPasswordStopsBothGenerations)
{
    // The fake refuses the 0x90 request, so nothing after it may be sent. Both switches are
    // expected to stop at the password dialog with no block written.
    FakeSwitch fake;
    fake.refusePassword = true;
    Wired<tbRVTCondor>* v2 = Add(Condor(fake, "2.11"));
    Serve(fake);
    v2->StartProgram();
    Settle([v2] { return v2->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD) != nullptr; });
    EXPECT_EQ(Steps(), (Steps_{"90"}));
    EXPECT_TRUE(fake.written.empty());
    // Its replies would go to the second-generation switch of the address.
    g_Pool->Remove(v2, true, true, true);

    Wired<tbRVTPetrel>* v3 = Add(new Wired<tbRVTPetrel>());
    // The same fake, still refusing, now holds a 1354-byte third-generation block.
    fake.block = BlockOf(*v3, 1354);
    const size_t from = m_Device->requests.size();
    v3->StartProgram();
    Settle([v3] { return v3->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD) != nullptr; });
    EXPECT_EQ(Steps(from), (Steps_{"90"}));
    EXPECT_TRUE(fake.written.empty());
}

// ---------------------------------------------------------------- third generation

namespace
{
// A Petrel on the fake; with units, the fake reports unit A (8 ports) and
// holds the records of a Harrier's ports at 0x10-0x17.
struct V3Setup
{
    Wired<tbRVTPetrel>* sw = nullptr;
    tbRVTHarrier device;  // the unit as the fake holds it
};

void FakeUnitA(FakeSwitch& fake, tbRVTHarrier& device)
{
    // Unit A's ports answer at 0x10 to 0x17. The program test below shows unit B at 0x20 to 0x27,
    // so each unit's addresses start at 16 times its unit number.
    for (int i = 0; i < 8; ++i)
        fake.records[0x10 + i] = RecordOf(device.m_Ports[i], 0x10 + i);
    fake.block[1346] = 0x08;  // unit A: 8 ports
}
}  // namespace

TEST_F(SwitchWire, ThirdGenerationReadWithoutAndWithUnits)
{
    FakeSwitch fake;
    Wired<tbRVTPetrel>* sw = Add(new Wired<tbRVTPetrel>());
    // The switch starts in the loaded state before the first read.
    sw->m_State = tbNETWORK_ITEM_LOADED;
    {
        tbRVTPetrel source;
        source.m_Name.SetValue(wxT("Petrel"));
        fake.block = BlockOf(source, 1354);
    }
    Serve(fake);
    sw->StartRead();
    Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
    EXPECT_EQ(Steps(), (Steps_{"41"})) << "no units: the read ends after the block";
    EXPECT_EQ(sw->m_Name.GetValue(), wxT("Petrel"));

    tbRVTHarrier device;
    // Port 2 is given a type that differs from a fresh Harrier's, so its type on the created unit
    // proves the record was applied.
    device.m_Ports[2].FromPortString(wxT("o,s,s7"));
    FakeUnitA(fake, device);
    // Unit A is unit number 1 in the 0x18 version request, as the golden request below shows at
    // byte 18.
    fake.versions[1] = "1.05";
    const size_t from = m_Device->requests.size();
    sw->StartRead();
    Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
    // With unit A reported, the read asks for its eight port records and then sends one 0x18
    // request for the unit's version.
    EXPECT_EQ(Steps(from), (Steps_{"41", "31 16", "31 17", "31 18", "31 19", "31 20", "31 21", "31 22", "31 23", "18"}));
    ASSERT_EQ(sw->GetUnitCount(), 1);
    EXPECT_EQ(sw->m_Units[0].m_SoftwareVersion, wxT("1.05"));
    // The unit version request, 56 bytes.
    Bytes golden = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
                    0x00, 0x18};                          // opcode 0x0018
    golden.resize(56, 0x00);
    golden[18] = 1;  // unit number: unit A
    EXPECT_EQ(m_Device->requests.back(), golden);
    // The switch's own answer (unit 0) sets its version; unit 2 is unknown.
    Bytes answer = golden;
    const std::string text = "3.02 (x)";
    answer[18] = 0;
    std::copy(text.begin(), text.end(), answer.begin() + 24);
    // A reply for unit 0 goes to the switch's own version. The reply for unit 2 must leave unit
    // A's version untouched, since no such unit exists.
    sw->HandlePacket(answer.data(), (uint32_t)answer.size(), kDevice);
    EXPECT_EQ(sw->m_SoftwareVersion.GetValue(), wxT("3.02 (x)"));
    answer[18] = 2;
    sw->HandlePacket(answer.data(), (uint32_t)answer.size(), kDevice);
    EXPECT_EQ(sw->m_Units[0].m_SoftwareVersion, wxT("1.05"));
    tbRVTNode* unit = sw->GetUnitNode(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetClassInfo()->GetClassName(), wxString(wxT("tbRVTHarrier")));
    // Port address 0x12 resolves to port 2 of unit A, the same pointer the unit node returns.
    EXPECT_EQ(sw->GetPort(0x12), unit->GetPort(2));
    EXPECT_EQ(static_cast<tbBidirectionalPortProperty*>(unit->GetPort(2))->m_Type, device.m_Ports[2].m_Type);
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Detected Slave"), log.end());
}

TEST_F(SwitchWire, ThirdGenerationVerifyAsksEveryUnitPortAtOnce)
{
    FakeSwitch fake;
    Wired<tbRVTPetrel>* sw = Add(new Wired<tbRVTPetrel>());
    // The switch starts online with one Harrier of 8 ports. The block is packed before FakeUnitA
    // reports unit A in it, so it matches the switch's own configuration.
    sw->m_State = tbNETWORK_ITEM_ONLINE;
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->m_PortCounts[0] = 8;
    fake.block = BlockOf(*sw, 1354);
    tbRVTHarrier& device = *static_cast<tbRVTHarrier*>(sw->GetUnitNode(0));
    FakeUnitA(fake, device);
    Serve(fake);
    sw->StartVerify();
    Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
    const Steps_ unitPorts = {"31 16", "31 17", "31 18", "31 19", "31 20", "31 21", "31 22", "31 23"};
    Steps_ expected = {"41"};
    expected.insert(expected.end(), unitPorts.begin(), unitPorts.end());
    expected.push_back("31 16");  // the current unit's port once more
    EXPECT_EQ(Steps(), expected);
    EXPECT_FALSE(sw->m_ReportDifferences);
    // A verify that finds no difference must leave the online state as it was.
    EXPECT_EQ((uint32_t)sw->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);

    struct Case
    {
        const char* what;
        std::function<void(FakeSwitch&)> change;
    } cases[] = {
        {"a unit port differs", [](FakeSwitch& f) { f.records[0x15][9] ^= 1; }},
        {"short block", [](FakeSwitch& f) { f.blockLength = 1353; }},
        {"other backlight", [](FakeSwitch& f) { f.block[28] ^= 1; }},
        {"short unit record", [](FakeSwitch& f) { f.records[0x13].resize(9); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case breaks a copy, so every case starts from the fake that verified equal above.
        FakeSwitch broken = fake;
        c.change(broken);
        Serve(broken);
        sw->StartVerify();
        Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
        EXPECT_TRUE(sw->m_ReportDifferences);
        sw->m_ReportDifferences = false;
    }
}

TEST_F(SwitchWire, ThirdGenerationProgramWithAndWithoutUnits)
{
    FakeSwitch fake;
    Wired<tbRVTPetrel>* sw = Add(new Wired<tbRVTPetrel>());
    sw->m_Name.SetValue(wxT("Petrel"));
    Serve(fake);
    sw->StartProgram();
    Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
    // Without units, the program ends after the 1354-byte block.
    EXPECT_EQ(Steps(), (Steps_{"90", "40"})) << "no units: done with the block";
    ASSERT_EQ(fake.written.size(), 1u);
    EXPECT_EQ(fake.written[0].size(), 1354u);

    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->AddSlaveUnit(new tbRVTHarrier());
    static_cast<tbRVTHarrier*>(sw->GetUnitNode(1))->m_Ports[7].FromPortString(wxT("o,s,s9"));
    // A verify that failed in the middle of unit B leaves its indices there.
    sw->m_UnitIndex = 1;
    sw->m_RecordIndex = 4;
    const size_t from = m_Device->requests.size();
    sw->StartProgram();
    Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
    Steps_ expected = {"90", "40"};
    for (int u = 0; u < 2; ++u)
        for (int p = 0; p < 8; ++p)
            expected.push_back("30 " + std::to_string(16 * (u + 1) + p));
    EXPECT_EQ(Steps(from), expected);
    // The fake stored the programmed 0x30 record as a 0x31 reply. It therefore equals RecordOf for
    // the changed port only if the switch sent that port's current setting.
    ASSERT_TRUE(fake.records.count(0x27));
    EXPECT_EQ(fake.records[0x27], RecordOf(static_cast<tbRVTHarrier*>(sw->GetUnitNode(1))->m_Ports[7], 0x27));
}

TEST_F(SwitchWire, PollWaitsWhileAnOperationAwaitsItsReply)
{
    FakeSwitch fake;
    Wired<tbRVTPetrel>* sw = Add(new Wired<tbRVTPetrel>());
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->m_PortCounts[0] = 8;
    fake.block = BlockOf(*sw, 1354);
    FakeUnitA(fake, *static_cast<tbRVTHarrier*>(sw->GetUnitNode(0)));
    Serve(fake);
    // Idle: the block is asked every 5001 ms; an answer with the same unit
    // counts changes nothing.
    sw->OnTimer(5000);
    EXPECT_EQ(sw->GetPendingRequest(), 0u);
    sw->OnTimer(1);
    Settle([this] { return m_Device->requests.size() >= 1; });
    EXPECT_EQ(Steps(), (Steps_{"41"}));
    EXPECT_EQ(sw->GetUnitCount(), 1);

    using Start = std::function<void()>;
    struct Case
    {
        const char* what;
        Start start;
        // Each case holds back the fake's answers to one opcode, for one port or all of them. It
        // then waits until the switch's pending request is the one named.
        uint8_t waitOn;   // the opcode whose answers the fake holds back
        int heldPort;     // of the port address (-1: every one)
        int pendingPort;  // the request then pending
    } cases[] = {
        {"read", [sw] { sw->StartRead(); }, 0x31, 0x13, 0x13},
        // All unit ports are asked at once, then the first once more.
        {"verify", [sw] { sw->StartVerify(); }, 0x31, -1, 0x10},
        {"program", [sw] { sw->StartProgram(); }, 0x30, 0x13, 0x13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool hold = true;
        std::vector<Bytes> held;
        // c is captured by value. fake, hold and held are captured by reference, so releasing the
        // hold takes effect in the running script.
        m_Device->script = [&fake, &hold, &held, c](const Bytes& r) {
            if (hold && r.size() > 8 && r[7] == c.waitOn && (c.heldPort < 0 || r[8] == c.heldPort))
            {
                held.push_back(r);
                return std::vector<Bytes>();
            }
            return fake.Answer(r);
        };
        const size_t from = m_Device->requests.size();
        c.start();
        Settle([&] {
            uint8_t pending[10] = {};
            sw->GetPendingRequest(pending, sizeof(pending));
            return pending[7] == c.waitOn && pending[8] == c.pendingPort;
        });
        // Five seconds pass in one tick while the operation waits.
        sw->OnTimer(5001);
        uint8_t pending[10] = {};
        sw->GetPendingRequest(pending, sizeof(pending));
        EXPECT_EQ(pending[7], c.waitOn) << "the poll did not replace the request";
        EXPECT_EQ(pending[8], c.pendingPort);
        hold = false;
        // The held requests are answered only now, through the device, so the operation can
        // finish.
        for (const Bytes& r : held)
            for (const Bytes& answer : fake.Answer(r))
                m_Device->Send(answer);
        Settle([sw] { return sw->m_Operation == tbNODE_IDLE; });
        EXPECT_FALSE(sw->m_ReportDifferences);
        const Steps_ steps = Steps(from);
        // Read and verify send their own 0x41 block request, and the program sends none, so any
        // further "41" would be a poll that slipped in.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), "41"), c.waitOn == 0x30 ? 0 : 1) << "no poll inside";
        // Once free, the waiting poll goes out at the next tick.
        const size_t before = m_Device->requests.size();
        // The poll deferred during the operation goes out at the next tick, even though only 1 ms
        // is added.
        sw->OnTimer(1);
        Settle([&] { return m_Device->requests.size() > before; });
        ASSERT_GT(m_Device->requests.size(), before);
        EXPECT_EQ(Steps(before).front(), "41");
    }
}

TEST_F(SwitchWire, PollAnswerDroppingAUnitMarksItLost)
{
    FakeSwitch fake;
    Wired<tbRVTPetrel>* sw = Add(new Wired<tbRVTPetrel>());
    sw->m_State = tbNETWORK_ITEM_ONLINE;
    sw->AddSlaveUnit(new tbRVTHarrier());
    sw->m_PortCounts[0] = 8;
    // Both the switch and its unit start online. The poll answer then reports no units, which must
    // mark unit A lost and the switch as missing a unit.
    sw->GetUnitNode(0)->m_State = tbNETWORK_ITEM_ONLINE;
    fake.block = BlockOf(*sw, 1354);  // nibble 0: unit A gone
    Serve(fake);
    sw->OnTimer(5001);
    Settle([sw] { return sw->m_State == tbNETWORK_ITEM_UNIT_MISSING; });
    EXPECT_EQ((uint32_t)sw->GetUnitNode(0)->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
    EXPECT_EQ(sw->m_UnitCategories[0].GetLabel(), wxT("Unit A - LOST -"));
    const std::vector<std::string> log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Lost Slave"), log.end());
}
