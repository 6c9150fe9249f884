// The native node request protocol against a scripted fake device on
// loopback: the requests byte for byte, the sequences of the three
// generations, passwords, the program-or-read question, resend and time-out
// on the node's tick, and the guard of the one request slot.
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/TickWalk.h"
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/NetworkItems/NodeGenerations.h"
#include "common/NetworkItems/ProgramNodeDialog.h"
#include "common/SingleTypeList.h"
#include "tests/common/CustomProperties/PortFixture.h"
#include "tests/common/NetworkItems/NodeWire.h"
#include "support/GridTyping.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace tbtest;

namespace
{
using V1 = TestNode<tbRVTNodeV1>;
using V2 = TestNode<tbRVTNodeV2>;
using V3 = TestNode<tbRVTNodeV3>;

// Installs a script on the fake device so that each request it receives is answered with whatever
// DeviceAnswers builds for that request from the given general record; it replaces any script set
// earlier.
void Answer(const Bytes& general, FakeDevice& device)
{
    // The general record is captured by value, so the script keeps its own copy after Answer
    // returns and a temporary passed in by the caller is gone.
    device.script = [general](const Bytes& r) { return DeviceAnswers(r, general); };
}

// Presses a button of a modeless dialog as a click would.
void Press(wxDialog* dialog, int id)
{
    // The event's id is the button id, which is what a handler bound to that button matches; the
    // event object tells the handlers that the dialog is the source.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog);
    // ProcessWindowEvent dispatches synchronously through the dialog's handler chain, so the
    // answer is recorded before Press returns, with no real click and no modal loop.
    dialog->ProcessWindowEvent(click);
}

// A node made with softpatch generation 2 or 3.
template <class Node>
Node* MakeNode(int generation, size_t ports = 2)
{
    // The generation preference in force while the node is built decides its softpatch layout
    // (pages 0 to 2 for generation 2, pages 11 to 14 for generation 3, in the sequences below). It
    // is therefore set only around the construction and restored right after, so other nodes and
    // tests keep the old value.
    const int saved = tbPreferences::ms_SoftpatchGeneration;
    tbPreferences::ms_SoftpatchGeneration = generation;
    // Ports default to 2; a count of zero builds a node without ports, which
    // NodeWithoutPortsEndsAfterTheGeneralRecord relies on.
    Node* node = new Node(ports);
    tbPreferences::ms_SoftpatchGeneration = saved;
    return node;
}
}  // namespace

// ---------------------------------------------------------------- golden requests

TEST_F(NodeWireTest, RequestsOnTheWire)
{
    // The fixture decides whether the loopback wire tests can run here; when it says skip, the
    // body returns without making any check.
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2));
    node->m_Name.SetValue(wxT("Stage left"));
    // A fake port with softpatch set is what adds the page requests after the port records, so the
    // read below ends with pages of the second port.
    node->m_Fake[1].softpatch = true;
    // The reply's name and flag byte match the node, and the trailing lock and backlight bytes are
    // 1 each, the values the program record further down carries.
    Answer(GeneralReply("Stage left", 0x00, 1, 1), *m_Device);
    node->StartRead();
    // RunToIdle pumps until the operation ends; asserting on it keeps the checks below from
    // indexing into the requests of a half-finished read.
    ASSERT_TRUE(RunToIdle(node));
    // Four requests are needed at the least: the general record, two port records and one page
    // request, so the indexes used below exist.
    ASSERT_GE(m_Device->requests.size(), 4u);

    const Bytes readGeneral = {
        0x00, 0x36, 0x93, 0x16,  // RVT-Net id
        0x00, 0x01,              // version
        0x00,                    // status
        0x21,                    // read general configuration
    };
    // Index 1 is port 0's record, which is not compared byte for byte; index 2 is port index 1's
    // record.
    EXPECT_EQ(m_Device->requests[0], readGeneral);
    const Bytes readPort1 = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
        0x00, 0x31,                          // status, read port configuration
        0x01,                                // port index
        0x00,                                // zero
    };
    EXPECT_EQ(m_Device->requests[2], readPort1);
    Bytes readPage = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
        0x00, 0x33,                          // status, read port page
        0x01,                                // port index
        0x00,                                // page
    };
    // The read-page request goes out at full page size, 10 header bytes plus 512 zero data bytes,
    // 522 bytes in all.
    readPage.resize(522, 0);  // 512 zero data bytes
    EXPECT_EQ(m_Device->requests[3], readPage);

    // Programming: password, then the 90-byte general record.
    m_Device->requests.clear();
    // On a second-generation node, programming opens with the password request; the password
    // preference in this fixture is "secret", as the expected bytes show.
    node->StartProgram();
    ASSERT_TRUE(RunToIdle(node));
    ASSERT_GE(m_Device->requests.size(), 2u);
    const Bytes password = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
        0x00, 0x90,                          // status, password
        0x00,                                // zero
        0x06,                                // password length
        0x00, 0x00, 0x27, 0x10,              // the value 10000
        's',  'e',  'c',  'r',  'e',  't',   // password text
        0x00, 0x00,                          // zero padding to 8 bytes
    };
    EXPECT_EQ(m_Device->requests[0], password);
    Bytes general = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,      // header
        0x00, 0x20,                              // status, program general configuration
        'S',  't',  'a',  'g',  'e',  ' ',  'l', 'e', 'f', 't',  // name
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,               // name padding, byte 24 zero
        0x00,                                    // flags: generation 2, no RDM
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // reserved 26-33
        0x01,                                    // lock: not locked
        0x01,                                    // backlight: "Always On"
    };
    // The generation-2 general record is padded with zeros to 90 bytes; the third generation sends
    // 222, as the next test checks.
    general.resize(90, 0);  // reserved 36-89
    EXPECT_EQ(m_Device->requests[1], general);
    // Each step string is a request's opcode in hex followed by its port index and, for page
    // requests, its page, so "32 1 0" is the program-page request of port index 1, page 0.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90", "20", "30 0", "30 1", "32 1 0", "32 1 1", "32 1 2"}));
    // A finished program clears m_Modified, so the node no longer counts as differing from its
    // device.
    EXPECT_FALSE(node->m_Modified);
}

// A third-generation node's general record is 222 bytes long, and of its bytes from 36 onwards
// only 94 and 95, the two intensities, are non-zero.
TEST_F(NodeWireTest, ThirdGenerationRecordCarriesTheIntensities)
{
    if (IsSkipped())
        return;
    V3* node = Add(MakeNode<V3>(3, 1));
    node->m_Name.SetValue(wxT("Truss"));
    // SetValue reports whether the value was taken; the asserts make sure both intensities really
    // hold 5 and 4 before the bytes are compared.
    ASSERT_TRUE(node->m_BacklightIntensity.SetValue(5));  // "Full"
    ASSERT_TRUE(node->m_LedsIntensity.SetValue(4));       // a free value
    // With RDM capable set, the flag byte carries the RDM bit beside the generation bit, giving
    // 0x03 where a plain generation-3 record (see the sequences test) has 0x01.
    node->m_RdmCapable = true;
    Answer(GeneralReply("Truss", 0x03, 1, 1), *m_Device);
    node->StartProgram();
    ASSERT_TRUE(RunToIdle(node));
    ASSERT_GE(m_Device->requests.size(), 2u);
    // Request 0 is the password, so the general record is the second request.
    const Bytes& r = m_Device->requests[1];
    ASSERT_EQ(r.size(), 222u);
    EXPECT_EQ(r[7], 0x20);                         // program general configuration
    // The name field starts at byte 8; the five bytes from 8 up to 13 cover "Truss".
    EXPECT_EQ(std::string(&r[8], &r[13]), "Truss");  // name
    EXPECT_EQ(r[25], 0x03);                        // generation 3 | RDM
    EXPECT_EQ(r[94], 5);                           // backlight intensity
    EXPECT_EQ(r[95], 4);                           // LEDs intensity
    // Every other byte from 36 to the end must be zero, so a stray field anywhere in the extended
    // record fails with its index in the message.
    for (size_t i = 36; i < 222; ++i)
        if (i != 94 && i != 95)
            EXPECT_EQ(r[i], 0) << i;
}

// ---------------------------------------------------------------- sequences

TEST_F(NodeWireTest, SequencesOfTheGenerations)
{
    if (IsSkipped())
        return;
    // One case per generation and direction: the generation picks the node class and the softpatch
    // layout, and program chooses StartProgram over StartRead.
    struct Case
    {
        const char* name;
        int generation;  // 1: first-generation class
        bool program;
        std::vector<std::string> steps;
    } cases[] = {
        {"read gen 2", 2, false, {"21", "31 0", "31 1", "33 1 0", "33 1 1", "33 1 2"}},
        {"read gen 3", 3, false, {"21", "31 0", "31 1", "33 1 11", "33 1 12", "33 1 13", "33 1 14"}},
        {"program gen 1", 1, true, {"20", "30 0", "30 1", "32 1 0", "32 1 1", "32 1 2"}},
        {"program gen 2", 2, true, {"90", "20", "30 0", "30 1", "32 1 0", "32 1 1", "32 1 2"}},
        {"program gen 3", 3, true, {"90", "20", "30 0", "30 1", "32 1 11", "32 1 12", "32 1 13", "32 1 14"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->requests.clear();
        // Generation 1 uses the first-generation class, built without a port count; generations 2
        // and 3 both use the V2 class built under that softpatch generation.
        tbRVTNode* node = c.generation == 1 ? static_cast<tbRVTNode*>(Add(new V1())) : Add(MakeNode<V2>(c.generation));
        // Each TestNode instantiation has its own m_Fake, so the node is cast back to its concrete
        // type to reach the second port's fake.
        if (V1* v1 = dynamic_cast<V1*>(node))
            v1->m_Fake[1].softpatch = true;
        else
            dynamic_cast<V2*>(node)->m_Fake[1].softpatch = true;
        node->m_Name.SetValue(wxT("Node"));
        // Set so that the program's clearing of the flag can be checked below.
        node->m_Modified = true;
        // A generation-3 device answers with flag 0x01 so the read keeps the node at generation 3;
        // a first-generation device answers with lock and backlight bytes of zero.
        Answer(GeneralReply("Node", c.generation == 3 ? 0x01 : 0x00, c.generation == 1 ? 0 : 1, c.generation == 1 ? 0 : 1),
               *m_Device);
        if (c.program)
            node->StartProgram();
        else
            node->StartRead();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_EQ(Steps(), c.steps);
        if (c.program)
        {
            EXPECT_FALSE(node->m_Modified);
            // The first generation has no password step, so its general record is request 0, and
            // its lock and backlight bytes at 34 and 35 stay zero.
            if (c.generation == 1)
            {
                const Bytes& r = m_Device->requests[0];
                ASSERT_EQ(r.size(), 90u);
                EXPECT_EQ(r[34], 0) << "no lock row";
                EXPECT_EQ(r[35], 0) << "no backlight row";
            }
        }
        // Each case removes its node, so the next case's node is the only one on the device's
        // address.
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(NodeWireTest, ReadTakesTheDeviceSettings)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2));
    node->m_Fake[1].softpatch = true;
    // The name comes padded with spaces and is taken trimmed; flag 0x03 brings generation 3 and
    // RDM, and the version string travels in the record too.
    Answer(GeneralReply("  Balcony  ", 0x03, 2, 4, "v3.21"), *m_Device);
    int changed = 0;
    wxEvtHandler listener;
    // Counts the object-changed notifications the node sends, to check that a read tells its
    // listeners.
    listener.Bind(pqEVT_OBJECT_CHANGED, [&](wxCommandEvent&) { ++changed; });
    // AddReference lets the listener receive the node's change events; it is removed again before
    // the checks because the listener is a local that must not outlive its registration.
    node->AddReference(&listener);
    // A pending difference is put on the node before the read, so that the read's clearing of it
    // can be checked at the end.
    g_UpdatePropList->Add(node, wxT("GenericName"));
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    node->RemoveReference(&listener);
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Balcony"));
    EXPECT_TRUE(node->m_Lock.GetValue());
    EXPECT_EQ(node->m_Backlight.GetValue(), 4);
    EXPECT_EQ(node->m_NodeGeneration.GetValue(), 3u);
    EXPECT_EQ(node->m_SoftwareVersion.GetValue(), wxT("v3.21"));
    EXPECT_TRUE(node->m_RdmCapable);
    EXPECT_TRUE(node->m_Korvalink);
    // Port 0's fake keeps no softpatch tables, so it sees the generation and its record but no
    // page.
    EXPECT_EQ(node->m_Fake[0].calls, (std::vector<std::string>{"generation 3", "apply record 2"}));
    // Generation 3 from the record: the pages are 11 to 14.
    EXPECT_EQ(node->m_Fake[1].calls, (std::vector<std::string>{"generation 3", "apply record 2", "apply page 11",
                                                               "apply page 12", "apply page 13", "apply page 14"}));
    // At least one notification is required; the test does not fix how many a read sends.
    EXPECT_GE(changed, 1);
    EXPECT_EQ(g_UpdatePropList->CountOf(node), 0u) << "a read clears the node's differences";
}

TEST_F(NodeWireTest, VerifyStopsAtTheFirstDifference)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char* name;
        int recordDiffers;  // port whose record differs, -1 none
        int pageDiffers;    // page of port 1 that differs, -1 none
        std::vector<std::string> steps;
        // The property text the single difference entry must carry, or null when the verify finds
        // nothing.
        const char* entry;
    } cases[] = {
        {"all equal", -1, -1, {"21", "31 0", "31 1", "33 1 0", "33 1 1", "33 1 2"}, nullptr},
        {"port 1 record", 0, -1, {"21", "31 0"}, "PortPort 1Universe"},
        {"page 1", -1, 1, {"21", "31 0", "31 1", "33 1 0", "33 1 1"}, "PortPort 2Universe"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->requests.clear();
        V2* node = Add(MakeNode<V2>(2));
        node->m_Name.SetValue(wxT("Node"));
        node->m_Fake[1].softpatch = true;
        // The fake of port index 1 compares one page as unequal, so the verify's last request is
        // that page and nothing follows it.
        node->m_Fake[1].pageDiffers = c.pageDiffers;
        if (c.recordDiffers >= 0)
            node->m_Fake[(size_t)c.recordDiffers].recordEqual = false;
        Answer(GeneralReply("Node", 0x00, 1, 1), *m_Device);
        node->StartVerify();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_EQ(Steps(), c.steps);
        // The report flag is set exactly when a difference entry was made.
        EXPECT_EQ(node->m_ReportDifferences, c.entry != nullptr);
        ASSERT_EQ(g_UpdatePropList->CountOf(node), c.entry ? 1u : 0u);
        if (c.entry)
            EXPECT_EQ(g_UpdatePropList->m_Entries.back().property, wxString::FromUTF8(c.entry));
        g_Pool->Remove(node, true, false, true);
        // Removing the node takes its entries out of the update list, so the list must be empty
        // after each case.
        EXPECT_EQ(g_UpdatePropList->m_Entries.size(), 0u) << "the node's entries go with it";
    }
}

TEST_F(NodeWireTest, GeneralDifferenceAsksOnTheNextTick)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2));
    node->m_Name.SetValue(wxT("Front"));
    node->m_Id.SetValue(12);
    // Name "Back", lock 0 and backlight 3 each differ from the node, which gives the three entries
    // counted below.
    Answer(GeneralReply("Back", 0x00, 0, 3), *m_Device);  // name, lock and backlight differ
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    // A difference in the general record ends the verify before any port request is sent.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"21"})) << "no port request after a general difference";
    EXPECT_EQ(g_UpdatePropList->CountOf(node), 3u);
    // The question is not opened by the verify itself; only the node's next tick opens it.
    EXPECT_EQ(node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), nullptr);
    node->OnTimer(50);
    wxDialog* question = node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM);
    ASSERT_NE(question, nullptr);
    // The title carries both the name and the ID because the ID row is shown; SwitchTitleHasNoId
    // covers the hidden case.
    EXPECT_EQ(question->GetTitle(), wxT("Inequalities Detected for 'Front' (ID: 12)"));
    // The global flag lets only one node's question be open at a time, as
    // OneQuestionAtATimeAndProgramAll checks.
    EXPECT_TRUE(g_InequalityDialogOpen);
    EXPECT_TRUE(node->m_DialogOpen);
}

// ---------------------------------------------------------------- passwords

TEST_F(NodeWireTest, PasswordStatus)
{
    if (IsSkipped())
        return;
    struct Case
    {
        uint8_t status;
        bool accepted;
    } cases[] = {{0x45, true}, {0x40, true}, {0x85, false}, {0x00, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        m_Device->requests.clear();
        V2* node = Add(MakeNode<V2>(2, 1));
        const uint8_t status = c.status;
        // The script answers the password request with the case's status and every other request
        // as an ordinary device would.
        m_Device->script = [status](const Bytes& r) {
            if (r[7] == 0x90)
            {
                Bytes b = r;
                b[6] = status;  // the password answer
                return std::vector<Bytes>{b};
            }
            return DeviceAnswers(r, GeneralReply("", 0, 1, 1));
        };
        node->StartProgram();
        // Waits for either outcome: idle after an accepted password, or an open dialog after a
        // refused one.
        ASSERT_TRUE(RunUntil([&] { return node->m_Operation == tbNODE_IDLE || node->m_Dialogs.HasDialogs(); }));
        if (c.accepted)
        {
            EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
            // The node has one port and no softpatch, so after the general record only "30 0"
            // follows.
            EXPECT_EQ(Steps(), (std::vector<std::string>{"90", "20", "30 0"}));
        }
        else
        {
            // A refused password parks the operation at its password step until the question is
            // answered.
            EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_PROGRAM) << "the operation waits at the password step";
            EXPECT_EQ(node->m_Step, (uint32_t)tbNODE_STEP_PASSWORD);
            wxDialog* question = node->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD);
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->GetTitle(), wxT("Wrong Password"));
            // Nothing is sent after the refused password.
            EXPECT_EQ(Steps(), (std::vector<std::string>{"90"}));
        }
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(NodeWireTest, TypedPasswordBecomesThePreferenceOnlyOnceAccepted)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    // The device knows "lamp" only.
    m_Device->script = [](const Bytes& r) {
        if (r[7] == 0x90)
        {
            Bytes b = r;
            // Status 0x41 is given only for a length byte of 4 with the text "lamp" at bytes 14 to
            // 17; any other password gets 0x81.
            b[6] = (r[9] == 4 && std::string(&r[14], &r[18]) == "lamp") ? 0x41 : 0x81;
            return std::vector<Bytes>{b};
        }
        return DeviceAnswers(r, GeneralReply("", 0, 1, 1));
    };
    node->StartProgram();
    // The preference "secret" is refused first, which opens the password question.
    ASSERT_TRUE(RunUntil([&] { return node->m_Dialogs.HasDialogs(); }));

    // A wrong typed password: refused, the preference stays.
    auto type = [&](const wxString& text) {
        // The password question is a string dialog; its text control holds what the user types.
        auto* question = dynamic_cast<tbStringDialog*>(node->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD));
        ASSERT_NE(question, nullptr);
        question->m_Text->SetValue(text);
        Press(question, wxID_OK);
        // The press only records the answer in the dialog; the node acts on it at its next tick.
        node->OnTimer(50);
    };
    type(wxT("lump"));
    ASSERT_TRUE(RunUntil([&] { return node->m_Dialogs.HasDialogs(); }));
    // A typed password that the device refuses does not replace the preference.
    EXPECT_EQ(tbPreferences::ms_Password, wxT("secret"));
    // Longer than 8 bytes: refused where typed, nothing is sent.
    const size_t sent = m_Device->requests.size();
    // Nine bytes do not fit the eight-byte password field, so the dialog refuses the text and no
    // request goes out.
    type(wxT("ninechars"));
    PumpEvents(20);
    EXPECT_EQ(m_Device->requests.size(), sent);
    EXPECT_NE(node->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD), nullptr) << "asked again";
    // The right one: accepted, then it becomes the preference.
    type(wxT("lamp"));
    // The accepted password lets the program run to its end, and only then does it become the
    // preference.
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_EQ(tbPreferences::ms_Password, wxT("lamp"));
    EXPECT_EQ(tbSecretStore::Get(tbPreferences::kPasswordSecretKey), wxT("lamp")) << "kept in the secret store";
    // Every password request sent during the whole test carries a length of at most 8.
    for (const Bytes& r : m_Device->requests)
        if (r[7] == 0x90)
            EXPECT_LE(r[9], 8) << "never more than 8 bytes";
    // Cancel of the question ends as a failed verify.
    node->m_Dismissed = false;
    // A wrong preference makes the device refuse again, which brings the question back for the
    // cancel.
    tbPreferences::ms_Password = wxT("wrong");
    node->StartProgram();
    ASSERT_TRUE(RunUntil([&] { return node->m_Dialogs.HasDialogs(); }));
    // Cancelling the question is the same button path as a click on Cancel.
    Press(node->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD), wxID_CANCEL);
    node->OnTimer(50);
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
    EXPECT_NE(node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), nullptr) << "the program-or-read question follows";
}

TEST_F(NodeWireTest, PasswordChange)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    node->m_Modified = true;
    Answer(GeneralReply("", 0, 1, 1), *m_Device);
    node->ChangePassword(wxT("secret"), wxT("newpw"));
    ASSERT_TRUE(RunToIdle(node));
    // Exactly two requests: the old password first, then the new-password request.
    ASSERT_EQ(m_Device->requests.size(), 2u);
    const Bytes newPassword = {
        0x00, 0x36, 0x93, 0x16, 0x00, 0x01,  // header
        0x00, 0xA0,                          // status, new password
        0x00,                                // zero
        0x05,                                // password length
        0x00, 0x00, 0x27, 0x10,              // the value 10000
        'n',  'e',  'w',  'p',  'w',         // password text
        0x00, 0x00, 0x00,                    // zero padding
    };
    // The length byte is 5 and three zero bytes pad "newpw" to the eight-byte field.
    EXPECT_EQ(m_Device->requests[1], newPassword);
    EXPECT_EQ(tbPreferences::ms_Password, wxT("newpw"));
    EXPECT_TRUE(node->m_Modified) << "a password change programs no settings";

    // The old password refused: "Wrong Password", the preference stays.
    m_Device->requests.clear();
    // Every request is answered with status 0x80, a refusal by the PasswordStatus cases.
    m_Device->script = [](const Bytes& r) {
        Bytes b = r;
        b[6] = 0x80;
        return std::vector<Bytes>{b};
    };
    node->ChangePassword(wxT("bad"), wxT("other"));
    ASSERT_TRUE(RunToIdle(node));
    // The refused old password ends the change after "90"; the new-password request is never sent.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"90"}));
    EXPECT_EQ(tbPreferences::ms_Password, wxT("newpw"));
    auto* message = node->m_Dialogs.FindById(tbNODE_DIALOG_WRONG_PASSWORD);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetTitle(), wxT("Message"));
}

TEST_F(NodeWireTest, FirstGenerationHasNoPassword)
{
    if (IsSkipped())
        return;
    V1* node = Add(new V1());
    node->ChangePassword(wxT("a"), wxT("b"));
    PumpEvents(10);
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
    // The request slot holds nothing, so no password request was started.
    EXPECT_EQ(node->GetPendingRequest(), 0u);
}

// ---------------------------------------------------------------- the question

TEST_F(NodeWireTest, AnswersOfTheQuestion)
{
    if (IsSkipped())
        return;
    struct Case
    {
        int button;
        // The code the dialog records for each button; the values are compared as they stand.
        uint32_t answer;
        std::string firstRequest;
        // The expected hold-off after the answer: -1 for unchanged, 5000 after yes to all.
        int holdOff;
        uint32_t state;
    } cases[] = {
        {wxID_YES, 2, "90", -1, tbNETWORK_ITEM_ONLINE},
        {wxID_NO, 8, "21", -1, tbNETWORK_ITEM_ONLINE},
        {wxID_YESTOALL, 240, "90", 5000, tbNETWORK_ITEM_ONLINE},
        {wxID_CANCEL, 16, "", -1, tbNETWORK_ITEM_LOST},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        // Reset for each case so that the yes-to-all case leaves no hold-off for the next.
        g_NodeHoldOff = -1;
        V2* node = Add(MakeNode<V2>(2, 1));
        node->m_State = tbNETWORK_ITEM_ONLINE;
        // Set directly so that the next tick opens the question without a verify first.
        node->m_ReportDifferences = true;
        node->OnTimer(50);
        auto* question = dynamic_cast<tbProgramNodeDialog*>(node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM));
        ASSERT_NE(question, nullptr);
        m_Device->requests.clear();
        // With no script, requests are recorded but unanswered, so only the first request of the
        // chosen answer is seen.
        m_Device->script = nullptr;
        Press(question, c.button);
        EXPECT_EQ(question->GetAnswer(), c.answer);
        // The press hides the dialog at once; the node destroys it on its next tick.
        EXPECT_FALSE(question->IsShown());
        node->OnTimer(50);
        // Cancel sends nothing, so its predicate is true at once and there is nothing to wait for.
        RunUntil([&] { return !c.firstRequest.empty() ? !m_Device->requests.empty() : true; });
        EXPECT_EQ(Steps(), c.firstRequest.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.firstRequest});
        EXPECT_EQ(g_NodeHoldOff, c.holdOff);
        EXPECT_EQ(node->m_State, c.state);
        // Only cancel, answer 16, marks the node dismissed and leaves it lost.
        EXPECT_EQ(node->m_Dismissed, c.answer == 16);
        EXPECT_FALSE(g_InequalityDialogOpen);
        EXPECT_FALSE(node->m_DialogOpen);
        EXPECT_FALSE(node->m_Dialogs.HasDialogs()) << "the answered dialog is destroyed";
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(NodeWireTest, OneQuestionAtATimeAndProgramAll)
{
    if (IsSkipped())
        return;
    V2* first = Add(MakeNode<V2>(2, 1));
    V2* second = Add(MakeNode<V2>(2, 1));
    V2* third = Add(MakeNode<V2>(2, 1));
    first->m_ReportDifferences = second->m_ReportDifferences = true;
    first->OnTimer(50);
    second->OnTimer(50);
    ASSERT_NE(first->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), nullptr);
    // While another question is open the second node does not ask, and its report flag stays set
    // so it asks later.
    EXPECT_EQ(second->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), nullptr) << "waits while another question is open";
    EXPECT_TRUE(second->m_ReportDifferences);
    Press(first->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), wxID_YESTOALL);
    first->OnTimer(50);
    // Yes to all opens a hold-off of 5000 during which differing nodes are programmed without a
    // question.
    EXPECT_EQ(g_NodeHoldOff, 5000);
    // Within the 5 s every other node that differs is programmed unasked.
    second->OnTimer(50);
    EXPECT_EQ(second->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), nullptr);
    // Inside the hold-off, the second node starts programming straight away instead of asking.
    EXPECT_EQ(second->m_Operation, (uint32_t)tbNODE_PROGRAM);
    // After them, a node asks again.
    g_NodeHoldOff = 0;
    third->m_ReportDifferences = true;
    third->OnTimer(50);
    EXPECT_NE(third->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM), nullptr);
    // A node leaving the show with its question open frees the flag.
    EXPECT_TRUE(g_InequalityDialogOpen);
    // Removing a node whose question is open clears the global flag, so the other nodes can ask
    // again.
    g_Pool->Remove(third, true, false, true);
    EXPECT_FALSE(g_InequalityDialogOpen);
}

TEST_F(NodeWireTest, SwitchTitleHasNoId)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    node->m_Name.SetValue(wxT("Core"));
    node->m_Id.SetValue(7);
    // With the ID row hidden, the title drops its "(ID: n)" part.
    node->m_Id.SetFlags(pqPROPERTY_HIDDEN);
    node->m_ReportDifferences = true;
    node->OnTimer(50);
    wxDialog* question = node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTitle(), wxT("Inequalities Detected for 'Core'"));
}

// ---------------------------------------------------------------- resend and time-out

TEST_F(NodeWireTest, UnansweredRequestIsResentThenTheOperationEnds)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char* name;
        uint32_t operation;
        const char* log;
    } cases[] = {
        {"verify", tbNODE_VERIFY, "No answer from node 'Quiet' (verify, port 1 configuration); gave up after 5 resends"},
        {"read", tbNODE_READ, "No answer from node 'Quiet' (read, general configuration); gave up after 5 resends"},
        {"program", tbNODE_PROGRAM, "No answer from node 'Quiet' (program, password); gave up after 5 resends"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Device->requests.clear();
        V2* node = Add(MakeNode<V2>(2));
        node->m_Name.SetValue(wxT("Quiet"));
        node->m_Modified = true;
        // The verify's device answers the general record only.
        if (c.operation == tbNODE_VERIFY)
            m_Device->script = [](const Bytes& r) {
                return r[7] == 0x21 ? std::vector<Bytes>{GeneralReply("Quiet", 0, 1, 1)} : std::vector<Bytes>{};
            };
        else
            m_Device->script = nullptr;
        if (c.operation == tbNODE_VERIFY)
            node->StartVerify();
        else if (c.operation == tbNODE_READ)
            node->StartRead();
        else
            node->StartProgram();
        // m_AwaitingReply confirms the node is waiting on its first request before the clock is
        // driven.
        ASSERT_TRUE(RunUntil([&] { return !m_Device->requests.empty() && node->m_AwaitingReply; }));
        // The verify's stalled request is its second one, the port record, so that is the one to
        // be resent.
        RunUntil([&] { return m_Device->requests.size() >= (c.operation == tbNODE_VERIFY ? 2u : 1u); });
        const size_t before = m_Device->requests.size();
        const Bytes last = m_Device->requests.back();
        // 450 ms is short of 500, so no resend may go out yet.
        node->OnTimer(450);
        PumpEvents(5);
        // A predicate that is already true gives the loopback one pass to deliver anything
        // pending.
        RunUntil([] { return true; });
        EXPECT_EQ(m_Device->requests.size(), before) << "not before 500 ms";
        for (int i = 1; i <= tbNODE_RESEND_COUNT; ++i)
        {
            // The first 50 ms brings the total to 500 with the earlier 450; each later 500 ms tick
            // resends once, tbNODE_RESEND_COUNT times in all.
            node->OnTimer(i == 1 ? 50 : 500);
            ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == before + (size_t)i; })) << i;
            EXPECT_EQ(m_Device->requests.back(), last) << "resent unchanged";
            EXPECT_EQ(node->m_Operation, c.operation);
        }
        // The tick after the last resend gives up, ends the operation and logs the line checked
        // below.
        node->OnTimer(500);
        EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
        const std::vector<std::string> log = Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.log);
        EXPECT_TRUE(node->m_Modified) << "a node not programmed stays modified";
        if (c.operation == tbNODE_VERIFY)
        {
            node->OnTimer(50);
            wxDialog* question = node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM);
            ASSERT_NE(question, nullptr);
            // "staticText" is the name of the question's message label.
            const wxString message = question->FindWindow(wxT("staticText"))->GetLabel();
            EXPECT_TRUE(message.EndsWith(wxT("\nCause could be a difference in firmware. Please update if necessary")))
                << message;
            Press(question, wxID_NO);
            node->OnTimer(50);
        }
        // Nothing more is sent once it ended.
        const size_t after = m_Device->requests.size();
        node->OnTimer(500);
        node->OnTimer(500);
        PumpEvents(5);
        RunUntil([] { return true; });
        // Answering No to the verify's question starts a read, which sends requests, so the count
        // is checked only for read and program.
        if (c.operation != tbNODE_VERIFY)
            EXPECT_EQ(m_Device->requests.size(), after);
        g_Pool->Remove(node, true, false, true);
    }
}

TEST_F(NodeWireTest, AnAnswerStopsTheResend)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    m_Device->script = nullptr;
    node->StartRead();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    node->OnTimer(500);
    // The second request is the resend of the unanswered general request.
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 2; }));
    // The device wakes up: the late answer to the first and the resend
    // both arrive; the second is a stale general record and moves nothing.
    Answer(GeneralReply("Late", 0, 1, 1), *m_Device);
    // Send pushes the late answer to the first request unasked, while the new script answers the
    // resend as well.
    m_Device->Send(GeneralReply("Late", 0, 1, 1));
    ASSERT_TRUE(RunToIdle(node));
    // Two general requests went out, the original and its resend, yet the port record is asked
    // only once: the duplicate answer does not move the read a second time.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"21", "21", "31 0"}));
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Late"));
}

// ---------------------------------------------------------------- the guarded slot

TEST_F(NodeWireTest, KeepAliveAndRdmNeverReplaceAnOperationsRequest)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    m_Device->script = nullptr;
    node->StartRead();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    // Only the keep-alive opcode is set; the rest of the eight bytes stay zero.
    uint8_t keepAlive[8] = {0, 0, 0, 0, 0, 0, 0x00, 0x1F};
    // Refused while the read's request occupies the slot.
    EXPECT_FALSE(node->SendRequest(keepAlive, sizeof(keepAlive)));
    uint8_t rdm[266] = {};
    rdm[7] = 0xB2;
    EXPECT_FALSE(node->SendRdmRequest(rdm));
    // The device-list request returns nothing; the slot check below shows it did not replace the
    // read's request.
    node->RequestRdmDeviceList(0);
    uint8_t pending[8] = {};
    // Copying into the buffer returns the pending request's length, 8 for the general read.
    EXPECT_EQ(node->GetPendingRequest(pending, sizeof(pending)), 8u);
    EXPECT_EQ(pending[7], 0x21) << "the read's request stays pending";
    PumpEvents(10);
    RunUntil([] { return true; });
    EXPECT_EQ(Steps(), (std::vector<std::string>{"21"})) << "nothing else went out";
    // The read goes on with the device's answer.
    Answer(GeneralReply("N", 0, 1, 1), *m_Device);
    m_Device->Send(GeneralReply("N", 0, 1, 1));
    ASSERT_TRUE(RunToIdle(node));
    // Idle again: keep-alive and RDM go through.
    EXPECT_TRUE(node->SendRequest(keepAlive, sizeof(keepAlive)));
    // With the operation over, the slot is free and both requests are taken.
    EXPECT_TRUE(node->SendRdmRequest(rdm));
}

TEST_F(NodeWireTest, RepliesFromElsewhereOrTooShortAreDropped)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    m_Device->script = nullptr;
    node->StartRead();
    ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
    const Bytes record = GeneralReply("Other", 0, 1, 1);
    // The right bytes from another address must not count as this node's reply.
    node->HandlePacket(record.data(), (uint32_t)record.size(), 0x7F000009);  // another address
    // 35 bytes are too short to read the record, and 7 bytes stop before the opcode byte.
    node->HandlePacket(record.data(), 35, kDevice);                           // too short to read
    node->HandlePacket(record.data(), 7, kDevice);                            // no opcode
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_READ);
    EXPECT_EQ(node->m_Step, (uint32_t)tbNODE_STEP_GENERAL);
    node->HandlePacket(record.data(), (uint32_t)record.size(), kDevice);
    // The full record from the device's address moves the read on to the port records.
    EXPECT_EQ(node->m_Step, (uint32_t)tbNODE_STEP_PORTS);
    // A record of another port is not this step's.
    Bytes port = Header(0, 0x31);
    port.resize(14, 0);
    // A port record for index 1 arrives while index 0 was asked, so it is ignored.
    port[8] = 1;  // port 2, but port 1 was asked
    node->HandlePacket(port.data(), (uint32_t)port.size(), kDevice);
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_READ);
    // Port 0's fake got no call, so the foreign record was not applied.
    EXPECT_TRUE(node->m_Fake[0].calls.empty());
    // A verify counts a short record as a difference.
    node->StartVerify();
    const Bytes same = GeneralReply("", 0, 1, 1);
    // A 30-byte general record during the verify is short, ends the verify and counts as a
    // difference.
    node->HandlePacket(same.data(), 30, kDevice);
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
    EXPECT_TRUE(node->m_ReportDifferences);
}

TEST_F(NodeWireTest, UnsolicitedPackets)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    V2* other = Add(MakeNode<V2>(2, 1));
    // The other node is shown in the property grid with a name typed into
    // its row and not entered: the node's Select Me applies nothing of it
    // (a peer never puts the grid's question on the desktop).
    pqPropertyGrid grid(m_Frame);
    other->m_Name.SetValue(wxT("Other"));
    other->SetOwner(&grid);
    other->SetSelected(true, false);
    // An empty string means the text was typed into the row without being entered.
    ASSERT_EQ(tbtest::TypeIntoGridRow(&grid, wxT("Name"), wxT("Typed")), "");
    m_Device->script = nullptr;
    // Opcode 0x03 is the device's Select Me packet, as the comment above the grid names it.
    const Bytes selectMe = Header(0, 0x03);
    {
        tbtest::ModalRecorder modal;
        // The recorder counts modal dialogs shown while the packet is handled; none may appear.
        node->HandlePacket(selectMe.data(), (uint32_t)selectMe.size(), kDevice);
        EXPECT_EQ(modal.Count(), 0u);
    }
    EXPECT_TRUE(node->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_FALSE(grid.IsShowing(other));
    // The text typed into the other node's row was dropped, not applied, when its selection was
    // taken away.
    EXPECT_EQ(other->m_Name.GetValue().utf8_string(), "Other");
    other->SetOwner(nullptr);
    const Bytes verifyMe = Header(0, 0x02);
    // Opcode 0x02 asks the node to verify itself, and a verify starts.
    node->HandlePacket(verifyMe.data(), (uint32_t)verifyMe.size(), kDevice);
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_VERIFY);
    // Unreachable: only marked pending.
    other->m_Reachable = false;
    // An unreachable node does not start its read; it only marks it pending and stays idle.
    other->StartRead();
    EXPECT_TRUE(other->m_ReadPending);
    EXPECT_EQ(other->m_Operation, (uint32_t)tbNODE_IDLE);
}

// ---------------------------------------------------------------- real ports

namespace
{
// A port of the port base that builds an output record and, when asked,
// keeps softpatch tables.
class RecordPort : public TestPort
{
public:
    RecordPort(pqObjectWithProperties* owner, uint32_t index) : TestPort(owner, index) {}
    // Fills only the opcode, the port index and a record-kind byte of 2, and reports a 14-byte
    // record; the rest of the packet stays as the caller gave it.
    uint32_t BuildDeviceConfig(int32_t portIndex, uint8_t* packet) override
    {
        packet[7] = 0x30;
        packet[8] = (uint8_t)portIndex;
        packet[9] = 2;  // output record
        return 14;
    }
};

// Two record ports on a second-generation node; the first keeps no tables, so only the second port
// programs and reads pages.
class PortNode : public tbRVTNodeV2
{
public:
    PortNode() : m_P1(this, 0), m_P2(this, 1)
    {
        // Without tables the first port builds no softpatch pages.
        m_P1.m_Tables = false;
        AddProperty(&m_P1);
        AddProperty(&m_P2);
        BuildPortArray();
        SetIpAddress(kDevice);
    }
    // The properties are removed in the reverse order of adding.
    ~PortNode() override
    {
        RemoveProperty(&m_P2);
        RemoveProperty(&m_P1);
    }
    // Always reachable, so reads and verifies are never deferred as pending.
    bool IsReachable() const override { return true; }
    RecordPort m_P1, m_P2;
};

// A device that keeps the pages programmed into it and returns them.
std::vector<Bytes> PageStore(std::map<int, Bytes>& pages, const Bytes& r)
{
    // A programmed general record is kept under key -1, apart from every page key.
    if (r[7] == 0x20)
        pages[-1] = r;  // the general record
    // A read of the general record is answered from the stored one only once it has been
    // programmed; before that it falls through to DeviceAnswers.
    if (r[7] == 0x21 && pages.count(-1))
    {
        Bytes b = pages[-1];
        // The stored program request is returned as the reply, with only its opcode changed to the
        // read's.
        b[7] = 0x21;
        return {b};
    }
    // Pages are keyed as port times 256 plus page, so port 1 page 12 is key 268.
    if (r[7] == 0x32)
        pages[r[8] * 256 + r[9]] = r;
    if (r[7] == 0x33)
    {
        // A page never programmed comes back as 522 zero bytes with the header set below.
        Bytes b = pages.count(r[8] * 256 + r[9]) ? pages[r[8] * 256 + r[9]] : Bytes(522, 0);
        b[6] = 0;
        b[7] = 0x33;
        b[8] = r[8];  // port index
        b[9] = r[9];  // page
        return {b};
    }
    // Everything else, password and port records included, is answered as the default device
    // would.
    return DeviceAnswers(r, GeneralReply("", 0x00, 1, 1));
}
}  // namespace

TEST_F(NodeWireTest, SoftpatchTablesThroughTheDeviceAndBack)
{
    if (IsSkipped())
        return;
    for (int generation : {2, 3})
    {
        SCOPED_TRACE(generation);
        m_Device->requests.clear();
        std::map<int, Bytes> pages;
        m_Device->script = [&pages](const Bytes& r) { return PageStore(pages, r); };
        const int saved = tbPreferences::ms_SoftpatchGeneration;
        // The generation is set only around the construction, as MakeNode does.
        tbPreferences::ms_SoftpatchGeneration = generation;
        // One node at a time on the device's address.
        PortNode* source = Add(new PortNode());
        tbPreferences::ms_SoftpatchGeneration = saved;
        // Tables are cleared before they are filled, so no leftover entry reaches a page.
        source->m_P2.ClearTables();
        for (uint32_t c = 0; c < 512; ++c)
        {
            // Primary maps channel c to (c*7)%512; channel 300, for instance, gets 2100%512 = 52.
            source->m_P2.m_Primary[c] = (c * 7) % 512;
            // Two channels in three get 512 and every third channel gets (c*11)%512, so channel 3
            // gets 33.
            source->m_P2.m_Secondary[c] = c % 3 ? 512 : (c * 11) % 512;
            if (generation == 3)
            {
                // Generation 3 adds a tertiary table on every fifth channel and a cleared merge
                // table.
                source->m_P2.m_Tertiary[c] = c % 5 ? 512 : (c * 13) % 512;
                source->m_P2.m_Merge[c] = 0;
            }
        }
        source->StartProgram();
        ASSERT_TRUE(RunToIdle(source));
        // The general record plus the pages sent: 3 pages for generation 2 (0 to 2) and 4 for
        // generation 3 (11 to 14).
        EXPECT_EQ(pages.size(), generation == 3 ? 5u : 4u);

        // The device holds what was sent: a verify finds no difference.
        source->StartVerify();
        ASSERT_TRUE(RunToIdle(source));
        EXPECT_FALSE(source->m_ReportDifferences);
        EXPECT_EQ(g_UpdatePropList->CountOf(source), 0u);

        // One channel changed in the show: the verify stops at its page.
        const uint32_t kept = source->m_P2.m_Primary[300];
        // Channel 300 changed from 52 to 1; only the page holding it differs, so the verify ends
        // on a page request of port index 1.
        source->m_P2.m_Primary[300] = 1;
        m_Device->requests.clear();
        source->StartVerify();
        ASSERT_TRUE(RunToIdle(source));
        EXPECT_TRUE(source->m_ReportDifferences);
        EXPECT_EQ(g_UpdatePropList->CountOf(source), 1u);
        EXPECT_EQ(Steps().back().substr(0, 5), "33 1 ");
        // Restored so the tables the device holds and the node's match again.
        source->m_P2.m_Primary[300] = kept;
        g_Pool->Remove(source, true, false, true);

        // Read into another node.
        tbPreferences::ms_SoftpatchGeneration = generation;
        PortNode* target = Add(new PortNode());
        tbPreferences::ms_SoftpatchGeneration = saved;
        target->m_P2.ClearTables();
        target->StartRead();
        ASSERT_TRUE(RunToIdle(target));
        // It now builds the very pages the device holds.
        for (const auto& stored : pages)
        {
            // Key -1 is the general record, not a page.
            if (stored.first < 0)
                continue;
            Bytes page(522, 0);
            // The page number comes from byte 9 of the stored request; the data from byte 10 on
            // must be equal, so only the headers may differ.
            target->m_P2.BuildSoftpatchPage(stored.second[9], page.data(), (uint32_t)generation);
            EXPECT_TRUE(std::equal(page.begin() + 10, page.end(), stored.second.begin() + 10)) << "page " << stored.first % 256;
        }
        g_Pool->Remove(target, true, false, true);
    }
}

// Pages are sent only as built: a node left with a generation that has no
// softpatch pages programs its ports' records and no page of zeros.
TEST_F(NodeWireTest, NoSoftpatchPageIsSentThatWasNotBuilt)
{
    if (IsSkipped())
        return;
    struct Case
    {
        // 7 and 0 are neither 2 nor 3, so no page is built and none is sent after the port
        // records.
        uint32_t generation;
        std::vector<std::string> steps;
    } cases[] = {
        {2, {"90", "20", "30 0", "30 1", "32 1 0", "32 1 1", "32 1 2"}},
        {3, {"90", "20", "30 0", "30 1", "32 1 11", "32 1 12", "32 1 13", "32 1 14"}},
        {7, {"90", "20", "30 0", "30 1"}},
        {0, {"90", "20", "30 0", "30 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.generation);
        m_Device->requests.clear();
        std::map<int, Bytes> pages;
        m_Device->script = [&pages](const Bytes& r) { return PageStore(pages, r); };
        PortNode* node = Add(new PortNode());
        // Here the generation is set on the node's own property after construction, and
        // programming follows that value.
        node->m_NodeGeneration.SetValue(c.generation);
        node->StartProgram();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_EQ(Steps(), c.steps);
        g_Pool->Remove(node, true, false, true);
    }
}

// ---------------------------------------------------------------- threads

// The take-over thread sends RDM requests through the node's one slot while
// the GUI thread reads and verifies: no RDM request ever replaces an
// operation's, every sequence completes, and both sides find the slot whole.
// (Run under ThreadSanitizer as well.)
TEST_F(NodeWireTest, GuiRequestsAgainstRdmSendsFromAnotherThread)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2));
    node->m_Name.SetValue(wxT("Busy"));
    node->m_Fake[1].softpatch = true;
    Answer(GeneralReply("Busy", 0x00, 1, 1), *m_Device);
    std::atomic<bool> stop{false};
    // sent counts RDM requests taken, refused those turned away while the slot was busy, torn
    // copies that show the RDM opcode with a length other than 266.
    std::atomic<int> sent{0}, refused{0}, torn{0};
    std::thread takeOver([&] {
        while (!stop.load())
        {
            uint8_t rdm[266] = {};
            rdm[7] = 0xB2;
            rdm[8] = 1;
            if (node->SendRdmRequest(rdm))
                ++sent;
            else
                ++refused;
            uint8_t copy[10] = {};
            // Copies the first 10 bytes of the request the slot holds and returns its full length.
            const uint32_t length = node->GetPendingRequest(copy, sizeof(copy));
            // The slot holds one whole request: an RDM request is 266 bytes.
            if (copy[7] == 0xB2 && length != 266)
                ++torn;
            // About the pace of the take-over thread's visits (and no flood
            // that the fake device's receive queue would drop).
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // Stopped and joined however the test ends.
    struct Join
    {
        // Join's destructor stops the loop and joins on every way out of the test, assert returns
        // included, so the std::thread is never destroyed while joinable, which would call
        // std::terminate.
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } join{stop, takeOver};
    // Twenty rounds alternating read and verify, each racing the RDM sends.
    for (int round = 0; round < 20; ++round)
    {
        const size_t from = m_Device->requests.size();
        if (round % 2)
            node->StartVerify();
        else
            node->StartRead();
        ASSERT_TRUE(RunToIdle(node)) << round;
        std::vector<std::string> steps;
        // RDM requests, step "B2", are filtered out; the rest must be the full sequence, unbroken.
        for (const std::string& s : Steps(from))
            if (s != "B2")
                steps.push_back(s);
        EXPECT_EQ(steps, (std::vector<std::string>{"21", "31 0", "31 1", "33 1 0", "33 1 1", "33 1 2"})) << round;
        EXPECT_FALSE(node->m_ReportDifferences);
        // A tick after idle lets the node finish what follows the operation.
        node->OnTimer(50);
        // Idle a moment: the RDM requests go through now.
        const int before = sent.load();
        // Waits up to about 500 ms for at least one RDM request to be taken while the node is
        // idle.
        for (int i = 0; i < 500 && sent.load() == before; ++i)
            wxMilliSleep(1);
    }
    stop = true;
    takeOver.join();
    EXPECT_GT(sent.load(), 0);
    // A refusal proves the RDM requests really met a busy slot during the operations.
    EXPECT_GT(refused.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(NodeWireTest, NodeWithoutPortsEndsAfterTheGeneralRecord)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 0));
    node->m_Name.SetValue(wxT("Bare"));
    node->m_Modified = true;
    Answer(GeneralReply("Bare", 0x00, 1, 1), *m_Device);
    node->StartRead();
    ASSERT_TRUE(RunToIdle(node));
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_FALSE(node->m_ReportDifferences);
    node->StartProgram();
    ASSERT_TRUE(RunToIdle(node));
    EXPECT_FALSE(node->m_Modified) << "programmed, though it has no port";
    // The read and the verify each stop after "21", and the program sends only the password and
    // the general record.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"21", "21", "90", "20"}));
}

TEST_F(NodeWireTest, LongPasswordPreferenceIsNeverCut)
{
    if (IsSkipped())
        return;
    V2* node = Add(MakeNode<V2>(2, 1));
    // The a with umlaut takes two bytes in UTF-8, so these 8 characters are 9 bytes, over the
    // eight-byte field.
    tbPreferences::ms_Password = wxString::FromUTF8("p\xC3\xA4sswort");  // 9 bytes
    m_Device->script = nullptr;
    node->StartProgram();
    PumpEvents(10);
    RunUntil([] { return true; });
    // The long preference is not cut down to 8 bytes and sent; the node asks for another password.
    EXPECT_TRUE(m_Device->requests.empty()) << "nothing sent";
    EXPECT_NE(node->m_Dialogs.FindById(tbNODE_DIALOG_PASSWORD), nullptr) << "asked for another";
    // A password change with a new password too long starts nothing.
    node->ChangePassword(wxT("old"), wxT("123456789"));
    // Nine digits are one byte too many, so the change does not start.
    EXPECT_TRUE(m_Device->requests.empty());
}

namespace
{
// Two real output port properties on a generation-2 node on the device's address, always
// reachable.
class OutputNode : public tbRVTNodeV2
{
public:
    OutputNode()
    {
        m_P1.Create(this, wxT("Port 1"), wxPG_LABEL_STRING, 2, 512, 1, 0);
        AddProperty(&m_P1);
        m_P2.Create(this, wxT("Port 2"), wxPG_LABEL_STRING, 2, 512, 1, 1);
        AddProperty(&m_P2);
        BuildPortArray();
        SetIpAddress(kDevice);
        // Generation 2, so a softpatch port programs pages 0 to 2.
        m_NodeGeneration.SetValue(2);
    }
    bool IsReachable() const override { return true; }
    tbOutputPortProperty m_P1, m_P2;
};

// A device that keeps every record and page programmed into it.
std::vector<Bytes> RecordStore(std::map<int, Bytes>& store, const Bytes& r)
{
    // Returns the stored program request as the reply, with the status cleared and the read's
    // opcode, or no reply when nothing was programmed under that key.
    auto answer = [&](int key, uint8_t opcode) -> std::vector<Bytes> {
        if (!store.count(key))
            return {};
        Bytes b = store[key];
        b[6] = 0;
        b[7] = opcode;
        return {b};
    };
    // Program requests are stored and read requests answered from the store; port records go under
    // 1000 plus the port index, pages under port times 256 plus page (port 1 page 2 is 258).
    switch (r[7])
    {
    case 0x20: store[-1] = r; break;
    case 0x30: store[1000 + r[8]] = r; break;
    case 0x32: store[r[8] * 256 + r[9]] = r; break;
    case 0x21: return answer(-1, 0x21);
    case 0x31: return answer(1000 + r[8], 0x31);
    case 0x33: return answer(r[8] * 256 + r[9], 0x33);
    default: break;
    }
    // The acknowledgement copies the request with status 0x40, one of the statuses PasswordStatus
    // shows as accepted.
    Bytes ack = r;
    ack[6] = 0x40;
    // Only password, general, port record and page programming are acknowledged; any other request
    // gets no answer.
    return r[7] == 0x90 || r[7] == 0x20 || r[7] == 0x30 || r[7] == 0x32 ? std::vector<Bytes>{ack} : std::vector<Bytes>{};
}
}  // namespace

// Output ports of the port base: their records and pages go into the fake
// device, a verify finds them equal, a changed universe is named by the
// port's mismatch text, and a read brings the device's settings back.
TEST_F(NodeWireTest, OutputPortsProgramVerifyAndRead)
{
    if (IsSkipped())
        return;
    // The universe and network item lists are created for the ports, registered on the pool, and
    // unregistered and deleted at the end.
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
    g_Pool->AddReference(g_NetworkItemList);
    std::map<int, Bytes> store;
    m_Device->script = [&store](const Bytes& r) { return RecordStore(store, r); };
    {
        OutputNode* node = Add(new OutputNode());
        node->m_P1.FromPortString(wxT("s,s11"));
        node->m_P2.FromPortString(wxT("s,s12"));
        // Softpatch output on the second port makes it send pages after the records.
        node->m_P2.m_OutputMode = tbOUTPUT_SOFTPATCH;
        ASSERT_TRUE(node->m_P2.UsesSoftpatch());
        node->StartProgram();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_EQ(Steps(), (std::vector<std::string>{"90", "20", "30 0", "30 1", "32 1 0", "32 1 1", "32 1 2"}));

        node->StartVerify();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_FALSE(node->m_ReportDifferences);

        // Port 1 moves to another universe, so its stored record no longer matches and the verify
        // reports it.
        node->m_P1.FromPortString(wxT("s,s13"));
        node->StartVerify();
        ASSERT_TRUE(RunToIdle(node));
        EXPECT_TRUE(node->m_ReportDifferences);
        ASSERT_EQ(g_UpdatePropList->CountOf(node), 1u);
        EXPECT_FALSE(node->m_P1.m_MismatchText.empty());
        // The difference entry is named by the port's own mismatch text.
        EXPECT_EQ(g_UpdatePropList->m_Entries.back().property, node->m_P1.m_MismatchText);

        // A read takes the device's universe back.
        node->StartRead();
        ASSERT_TRUE(RunToIdle(node));
        // The read replaces 13 with 11, the universe the device holds from the program.
        EXPECT_EQ(node->m_P1.m_UniverseNumber[0], 11);
        EXPECT_EQ(node->m_P1.m_UniverseKind[0], 0);
        EXPECT_EQ(g_UpdatePropList->CountOf(node), 0u);
    }
    // The node's block has ended; the pool is cleared and events pumped before the lists are
    // unregistered and deleted.
    g_Pool->Clear(true, true);
    PumpEvents();
    g_Pool->RemoveReference(g_UniverseList);
    g_Pool->RemoveReference(g_NetworkItemList);
    delete g_UniverseList;
    g_UniverseList = nullptr;
    delete g_NetworkItemList;
    g_NetworkItemList = nullptr;
}

// A node that is offline, heard from nobody and has nothing running leaves the
// main timer's walk; each thing that gives it work brings it back until that
// work is done, and the work happens as it did when every node was ticked.
TEST_F(NodeWireTest, TheTimerWalksANodeOnlyWhileItHasSomethingToDo)
{
    if (IsSkipped())
        return;
    pqTickWalk walk;
    auto inWalk = [&](const tbRVTNode* node) {
        // The nodes the walk would tick for the pool at this moment.
        const std::vector<pqObjectWithProperties*>& objects = walk.Objects(*g_Pool);
        return std::find(objects.begin(), objects.end(), node) != objects.end();
    };
    // The main timer: ticks of the walk as it is made at each tick.
    auto tick = [&](int ms) {
        // The list is copied before ticking, so the loop runs over a fixed list while OnTimer
        // changes which nodes the walk holds.
        const std::vector<pqObjectWithProperties*> objects(walk.Objects(*g_Pool));
        for (pqObjectWithProperties* o : objects)
            o->OnTimer(ms);
    };
    struct Case
    {
        const char* what;
        std::function<void(tbRVTNode*)> wake;
        // wake puts the node into the walk; work ticks until the node has nothing left to do.
        std::function<void(tbRVTNode*)> work;  // ticks until the work is done, checking it
    };
    const Case cases[] = {
        {"an unanswered read resends, then ends",
         [this](tbRVTNode* node) {
             m_Device->script = nullptr;
             node->StartRead();
         },
         [&](tbRVTNode* node) {
             ASSERT_TRUE(RunUntil([&] { return m_Device->requests.size() == 1; }));
             // Up to eight ticks of 500 ms: each resends once until the count is reached, then the
             // read gives up.
             for (int i = 0; i < 8 && node->m_Operation != tbNODE_IDLE; ++i)
             {
                 tick(500);
                 // After tick i, i+2 requests are expected, capped at the original plus the
                 // resends.
                 RunUntil([&] { return m_Device->requests.size() >= (size_t)std::min(i + 2, 1 + tbNODE_RESEND_COUNT); });
             }
             EXPECT_EQ(m_Device->requests.size(), 1u + tbNODE_RESEND_COUNT);
             EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
             ASSERT_FALSE(Log().empty());
             EXPECT_EQ(Log().back(), "No answer from node 'Quiet' (read, general configuration); gave up after 5 resends");
         }},
        {"a dialog waits until it is closed",
         [this](tbRVTNode* node) {
             // While shown, the message dialog keeps the node in the walk.
             node->AddDialog(new pqMessageDialog(m_Frame, tbNODE_DIALOG_MESSAGE, wxT("Message"), wxT("x"), wxOK, nullptr),
                             true);
         },
         [&](tbRVTNode* node) {
             tick(50);
             EXPECT_TRUE(inWalk(node)) << "open";
             // Hiding the dialog counts as closing it; the next tick removes it.
             node->m_Dialogs.FindById(tbNODE_DIALOG_MESSAGE)->Hide();
             tick(50);
             EXPECT_FALSE(node->m_Dialogs.HasDialogs());
         }},
        {"a node heard comes online, then is lost",
         [](tbRVTNode* node) { node->AddSender(0x7F000001, wxString(), 0); },
         [&](tbRVTNode* node) {
             // One tick after being heard, the node is online.
             tick(1000);
             EXPECT_EQ(node->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
             // A sender entry lives 7 steps after its last reply.
             for (int i = 0; i < 5; ++i)
                 tick(1000);
             // The node stays in the walk while online.
             EXPECT_TRUE(inWalk(node)) << "online";
             EXPECT_EQ(node->m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
             // The seventh tick expires the sender entry, and the node is lost.
             tick(1000);
             EXPECT_EQ(node->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
         }},
        {"a state set online is checked",
         [](tbRVTNode* node) { node->m_State = tbNETWORK_ITEM_ONLINE; },
         [&](tbRVTNode* node) {
             // Set online with no sender behind it, the first tick finds none and marks the node
             // lost.
             tick(1000);
             EXPECT_EQ(node->m_State, (uint32_t)tbNETWORK_ITEM_LOST);
         }},
    };
    // An idle node that must never enter the walk.
    V2* idle = Add(MakeNode<V2>(2));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Device->requests.clear();
        V2* node = Add(MakeNode<V2>(2));
        node->m_Name.SetValue(wxT("Quiet"));
        // A new node has nothing to do, so it is not walked.
        EXPECT_FALSE(inWalk(node));
        c.wake(node);
        EXPECT_TRUE(inWalk(node));
        EXPECT_FALSE(inWalk(idle)) << "only the node woken";
        c.work(node);
        // One more tick lets the finished node leave the walk.
        tick(50);
        EXPECT_FALSE(inWalk(node)) << "done";
        g_Pool->Remove(node, true, false, true);
    }
}
