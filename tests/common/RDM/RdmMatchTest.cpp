// Matching RDM devices to fixtures: the one-pair match with its address and
// mode questions, the automatic match of the wizard, and links that never
// outlive what they name (run under AddressSanitizer).
#include "RdmMatchShow.h"

#include "common/RDM/RDMManualMatch.h"
#include "common/RDM/RDMMatchWizard.h"
#include "common/RDM/RdmPids.h"

#include <wx/msgdlg.h>

using tbtest::ModalRecorder;
using tbtest::PumpEvents;
using tbtest::PatchPart;
using tbtest::RdmMatchShow;

namespace
{
// The match must show these exact texts. Messages compares them with what was asked, so any change
// to the wording in the match fails this test.
const char* const kAddressQuestion =
    "The DMX address of this RDM device does not match the DMX Address of the selected Fixture. Do you want to change "
    "the DMX Address of this RDM device?";
const char* const kModeQuestion =
    "The Mode of this RDM device does not match the Mode of the selected Fixture. Do you want to change the Mode of "
    "this RDM device?";
// This message follows a Yes to the mode question when no personality of the device has the
// fixture's channel count. It is the third message of the "no personality" case.
const char* const kNoMode = "Could not find a matching mode. Please check the fixture";

// Turns the recorder's requests into plain strings in the order they were asked, so a case can
// compare the whole sequence of questions in one EXPECT_EQ.
std::vector<std::string> Messages(const ModalRecorder& r)
{
    std::vector<std::string> out;
    for (const pqModalRequest& q : r.Requests())
        out.push_back(q.message.ToStdString());
    return out;
}
}  // namespace

class RdmMatch : public RdmMatchShow
{
};

TEST_F(RdmMatch, MatchFixtureAsksAboutAddressAndMode)
{
    // Each row holds one match scenario. It gives the fixture's patch parts, the device's address,
    // footprint, personality footprints and online state, and the answers to give. It also gives
    // the questions, the final address and the request queue expected.
    struct Case
    {
        const char* name;
        std::vector<PatchPart> parts;  // universe filled in below
        int deviceAddress;
        uint16_t footprint;
        std::vector<int> personalities;
        bool online;
        std::vector<int> answers;
        std::vector<std::string> questions;
        // The device's address row after the match. It takes the fixture's address only when the
        // address question was answered Yes.
        int addressAfter;
        // Requests left on the device, as Queue renders them, in order.
        std::vector<std::string> queue;
    };
    const std::string A = kAddressQuestion, M = kModeQuestion, N = kNoMode;
    // Case "Yes and Yes, personality found" puts the fixture at 300 with 8 channels and the device
    // at 5 with footprint 16. Yes to both moves the address to 300 and picks the personality with
    // footprint 8, the second of {4, 8, 16}. That queues SET DMX_START_ADDRESS, SET
    // DMX_PERSONALITY and a pause. With {4, 16} no footprint is 8, so only the address is sent and
    // the no-mode message follows. The two-part case sums 6 + 2 = 8 and takes the first part's
    // address 40, so nothing is asked.
    const std::vector<Case> cases = {
        {"equal address and count", {{nullptr, 17, 8}}, 17, 8, {}, true, {}, {}, 17, {}},
        {"No to the address, then the mode", {{nullptr, 17, 8}}, 5, 16, {4, 8, 16}, true, {wxNO, wxNO}, {A, M}, 5, {}},
        {"Yes and Yes, personality found",
         {{nullptr, 300, 8}},
         5,
         16,
         {4, 8, 16},
         true,
         {wxYES, wxYES},
         {A, M},
         300,
         {"SET 00F0", "SET 00E0", "PAUSE"}},
        {"Yes and Yes, no personality", {{nullptr, 300, 8}}, 5, 16, {4, 16}, true, {wxYES, wxYES}, {A, M, N}, 300,
         {"SET 00F0"}},
        {"not online: address set, only the pause",
         {{nullptr, 300, 8}},
         5,
         16,
         {4, 8},
         false,
         {wxYES, wxYES},
         {A, M},
         300,
         {"PAUSE"}},
        {"two parts: first address, summed count", {{nullptr, 40, 6}, {nullptr, 100, 2}}, 40, 8, {}, true, {}, {}, 40, {}},
        {"no address (-1) asks only about the mode", {{nullptr, -1, 8}}, 5, 4, {8}, true, {wxYES}, {M}, 5,
         {"SET 00E0", "PAUSE"}},
        {"no part (-2)", {}, 5, 0, {}, true, {}, {}, 5, {}},
    };
    // One universe serves every case. Each case gets its own fixture and device under a fresh
    // serial.
    tbUniverse* u = AddUniverse(1);
    uint32_t serial = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is const and the universe exists only at run time, so the parts are copied and
        // the universe is filled in here.
        std::vector<PatchPart> parts = c.parts;
        for (PatchPart& p : parts)
            p.universe = u;
        tbFixture* f = AddFixture(serial, parts);
        // A model of its own: the record (and its personalities) is shared by model.
        tbRdmDevice* d = AddDevice(serial, u, c.deviceAddress, c.footprint, c.personalities, 0x0101, (uint16_t)serial);
        ++serial;
        // An offline device still takes the new address on Yes. Only the pause is queued, as the
        // fifth case expects.
        if (!c.online)
            d->m_State = tbRDM_STATE_OFFLINE;
        ModalRecorder r;
        // Queued answers go to the questions in the order asked: the address question first, then
        // the mode question.
        for (int a : c.answers)
            r.QueueAnswer(a);
        // The match prints while it picks a mode (the next test checks that output), so stdout is
        // captured and dropped.
        testing::internal::CaptureStdout();
        d->MatchFixture(f, false);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Messages(r), c.questions);
        EXPECT_EQ((int)d->m_AddressRow.GetValue(), c.addressAfter);
        EXPECT_EQ(Queue(d), c.queue);
        // Whatever was answered, the link is made both ways. The fixture shows the device's UID
        // text, not hidden, with the same number, and the device shows the fixture's id.
        EXPECT_EQ(f->m_RdmDevice, d);
        EXPECT_EQ(d->m_MatchedFixture, f);
        EXPECT_EQ(f->m_RdmUidText.GetValue(), d->m_UidText.GetValue());
        EXPECT_FALSE(f->m_RdmUidText.HasFlag(pqPROPERTY_HIDDEN));
        EXPECT_EQ(f->m_RdmUid, d->m_UidNumber);
        EXPECT_EQ(d->m_FixtureIdRow.GetValue(), f->m_Id.GetValue());
        // Every question and message in these cases carries the Warning caption.
        for (const pqModalRequest& q : r.Requests())
            EXPECT_EQ(q.caption, wxT("Warning"));
    }
}

// The fixture is at 0x123 with 8 channels, and the device has personalities of 16 and 8 channels.
// Yes to everything gives an address packet, a personality packet choosing number 2 (counted from
// 1), and a pause.
TEST_F(RdmMatch, MatchFixtureSendsTheAddressAndPersonalityBytes)
{
    tbUniverse* u = AddUniverse(1);
    tbFixture* f = AddFixture(1, {{u, 0x123, 8}});
    tbRdmDevice* d = AddDevice(1, u, 1, 16, {16, 8});
    ModalRecorder r(wxYES);
    testing::internal::CaptureStdout();
    d->MatchFixture(f, true);
    // Only the chosen personality number is printed, so this exact output pins the choice.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mode Value: 2\n");
    const std::vector<tbRdmPacket> q = Requests(d);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].GetPdl(), 2);
    EXPECT_EQ(q[0].GetData()[0], 0x01);  // address 0x123, most significant first
    EXPECT_EQ(q[0].GetData()[1], 0x23);
    EXPECT_EQ(q[1].GetPid(), tbRDM_PID_DMX_PERSONALITY);
    EXPECT_EQ(q[1].GetPdl(), 1);
    EXPECT_EQ(q[1].GetData()[0], 2);  // personality 2 has 8 channels
    EXPECT_TRUE(q[2].IsPause());
    // The pause length is stored least significant byte first: 2000 is 0x07D0, so byte 20 holds
    // 0xD0 and byte 21 holds 0x07.
    EXPECT_EQ(q[2].m_Bytes[20] | q[2].m_Bytes[21] << 8, 2000);
}

// A fixture names one device, but a device may be named by several fixtures. Removing either side
// must clear every pointer to it.
TEST_F(RdmMatch, EarlierLinksStayAndNoneOutlivesItsObject)
{
    tbUniverse* u = AddUniverse(1);
    tbFixture* first = AddFixture(1, {{u, 1, 8}});
    tbFixture* second = AddFixture(2, {{u, 1, 8}});
    tbRdmDevice* d = AddDevice(1, u, 1);
    tbRdmDevice* other = AddDevice(2, u, 1);
    d->MatchFixture(first, false);
    d->MatchFixture(second, false);
    // Both fixtures name the device; the device names the last.
    EXPECT_EQ(first->m_RdmDevice, d);
    EXPECT_EQ(second->m_RdmDevice, d);
    EXPECT_EQ(d->m_MatchedFixture, second);
    // When other takes second, second names other while d still names second, so two devices point
    // at one fixture.
    other->MatchFixture(second, false);
    EXPECT_EQ(second->m_RdmDevice, other);
    EXPECT_EQ(d->m_MatchedFixture, second) << "the device still names the fixture another took";
    // Deleting the fixture clears both devices that name it.
    g_Pool->Remove(second, true, false, true);
    EXPECT_EQ(d->m_MatchedFixture, nullptr);
    // The fixture id row goes back to 0 along with the pointer.
    EXPECT_EQ(d->m_FixtureIdRow.GetValue(), 0u);
    EXPECT_EQ(other->m_MatchedFixture, nullptr);
    // Deleting the device clears every fixture that names it.
    tbFixture* third = AddFixture(3, {{u, 1, 8}});
    // third is matched by d and then by other, so it ends up naming other. d's last match, first,
    // names d.
    d->MatchFixture(third, false);
    other->MatchFixture(third, false);
    d->MatchFixture(first, false);
    // Removing d must clear first, which names d, and leave third alone, since third names other.
    g_Pool->Remove(d, true, false, true);
    EXPECT_EQ(first->m_RdmDevice, nullptr);
    EXPECT_TRUE(first->m_RdmUidText.GetValue().empty());
    EXPECT_EQ(third->m_RdmDevice, other);
    g_Pool->Remove(other, true, false, true);
    EXPECT_EQ(third->m_RdmDevice, nullptr);
    // A show clear after matches.
    tbRdmDevice* last = AddDevice(3, u, 1);
    last->MatchFixture(first, false);
    last->MatchFixture(third, false);
    // The static unlink runs before the pool clear. The test holds only if neither step touches an
    // object already freed.
    tbRdmDevice::UnlinkAllFixtures();
    g_Pool->Clear(true, true);
}

// The question handler deletes the device or the fixture while the match waits on the first
// answer. The match must notice this and stop.
TEST_F(RdmMatch, DeletedDuringTheQuestionsNothingIsTouched)
{
    tbUniverse* u = AddUniverse(1);
    for (int victim = 0; victim < 2; ++victim)
    {
        SCOPED_TRACE(victim == 0 ? "device" : "fixture");
        tbFixture* f = AddFixture(1, {{u, 50, 8}});
        tbRdmDevice* d = AddDevice(1, u, 1, 4, {8});
        int asked = 0;
        // The handler in place before is kept and put back after the match.
        const pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest&) {
            ++asked;
            if (victim == 0)
                g_Pool->Remove(d, true, false, true);
            else
                g_Pool->Remove(f, true, false, true);
            return wxYES;
        });
        d->MatchFixture(f, true);
        pqSetModalHandler(previous);
        // The device's footprint of 4 differs from the fixture's 8. If both objects survived, a
        // mode question would follow the address question.
        EXPECT_EQ(asked, 1) << "no mode question for what is gone";
        if (victim == 1)
        {
            EXPECT_EQ(d->m_MatchedFixture, nullptr);
            // Yes was answered, yet the address stays 1, because the fixture whose address it
            // would take is gone.
            EXPECT_EQ((int)d->m_AddressRow.GetValue(), 1);
        }
        // Events queued by the removal are handled before the pool is cleared.
        PumpEvents();
        g_Pool->Clear(true, true);
        // The clear also removed the universe, so each round makes a new one.
        u = AddUniverse(1);
    }
}

// ---------------------------------------------------------------- wizard

TEST_F(RdmMatch, WizardLinksDevicesOnTheirFixturesAddresses)
{
    // There are two universes, so a device matches only on the same universe and address. c and
    // dimmer meet at 40 on u2.
    tbUniverse* u1 = AddUniverse(1);
    tbUniverse* u2 = AddUniverse(2);
    tbFixture* a = AddFixture(10, {{u1, 1, 8}});
    tbFixture* b = AddFixture(11, {{u1, 1, 8}});   // same address: the first user wins
    tbFixture* saved = AddFixture(12, {{u1, 20, 8}});
    saved->m_RdmUidText.SetValue(wxT("*4142-00000099"));  // a match saved with the show
    tbFixture* c = AddFixture(13, {{u2, 40, 8}});
    tbFixture* spare = AddFixture(14, {{u2, 60, 8}});
    tbRdmDevice* onA = AddDevice(1, u1, 1);
    tbRdmDevice* onSaved = AddDevice(2, u1, 20);
    tbRdmDevice* dimmer = AddDevice(3, u2, 40, 8, {}, 0x0500, 0x0003);
    tbRdmDevice* power = AddDevice(4, u2, 40, 8, {}, 0x0600, 0x0002);  // power: no part
    // noPort has neither universe nor port, and noUniverse has a port but no universe. Neither may
    // be matched, and neither may count as unmatched.
    tbRdmDevice* noPort = AddDevice(5, nullptr, 40);
    tbRdmDevice* noUniverse = AddDevice(6, nullptr, 40);
    m_Ports.push_back(std::make_unique<tbtest::UniversePort>());
    noUniverse->m_Port = m_Ports.back().get();
    // Already matched to c (No to the address), and on the spare's address.
    tbRdmDevice* again = AddDevice(7, u2, 60);
    {
        // The recorder is scoped so that No answers only this match's address question. again
        // stays at 60 while linked to c at 40.
        ModalRecorder no(wxNO);
        again->MatchFixture(c, false);
    }
    ASSERT_EQ(c->m_RdmDevice, again);

    // Answers No to the closing manual-match question.
    ModalRecorder r(wxNO);
    tbRDMMatchWizard::Apply(0, nullptr);
    EXPECT_EQ(a->m_RdmDevice, onA);
    EXPECT_EQ(onA->m_MatchedFixture, a);
    EXPECT_EQ(onA->m_FixtureIdRow.GetValue(), 10u);
    // b shares a's address. a comes first and takes onA, so b stays free.
    EXPECT_EQ(b->m_RdmDevice, nullptr);
    EXPECT_EQ(saved->m_RdmDevice, nullptr) << "a saved RDM UID is never taken";
    EXPECT_EQ(onSaved->m_MatchedFixture, nullptr);
    EXPECT_EQ(dimmer->m_MatchedFixture, nullptr) << "c has an RDM UID already";
    EXPECT_EQ(power->m_MatchedFixture, nullptr);
    EXPECT_EQ(spare->m_RdmDevice, again) << "a matched device takes a second fixture";
    EXPECT_EQ(again->m_MatchedFixture, spare);
    EXPECT_EQ(c->m_RdmDevice, again) << "the first fixture still names it";
    // Wizard links are shown and never saved.
    EXPECT_EQ(a->m_RdmUidText.GetFlags(), (uint32_t)(pqPROPERTY_READONLY | pqPROPERTY_NOT_SAVED));
    // The numeric UID stays 0; only the text shows a wizard link.
    EXPECT_EQ(a->m_RdmUid, 0u);
    // onSaved and dimmer stayed unmatched: one question, answered No.
    ASSERT_EQ(r.Count(), 1u);
    EXPECT_EQ(r.Requests()[0].message, wxT("Some devices could not be matched. Do you want to do a manual match?"));
    (void)noPort;

    // Remove all matches: every link goes, the wizard links again what sits
    // on a free fixture's address.
    ModalRecorder again2(wxNO);
    // With all matches removed, saved loses its stored UID and c loses its link. onSaved and
    // dimmer then find free fixtures on their addresses, again takes spare, and power, which has
    // no part, stays out.
    tbRDMMatchWizard::Apply(tbRDMMatchWizard::REMOVE_ALL_MATCHES, nullptr);
    EXPECT_EQ(a->m_RdmDevice, onA);
    EXPECT_EQ(saved->m_RdmDevice, onSaved) << "its UID went with the matches";
    EXPECT_EQ(c->m_RdmDevice, dimmer);
    EXPECT_EQ(spare->m_RdmDevice, again);
    EXPECT_EQ(power->m_MatchedFixture, nullptr);
    EXPECT_EQ(again2.Count(), 0u) << "no device left unmatched";
    // The UID text is streamed on failure, to tell which device stayed unmatched.
    for (tbRdmDevice* x : {onA, onSaved, dimmer, again})
        EXPECT_NE(x->m_MatchedFixture, nullptr) << x->m_UidText.GetValue();
}

// Devices without a universe, with or without a port, are neither matched nor reported, so no
// question is shown.
TEST_F(RdmMatch, WizardAsksNothingForDevicesWithoutUniverse)
{
    tbUniverse* u = AddUniverse(1);
    AddFixture(1, {{u, 1, 8}});
    AddDevice(1, nullptr, 5);
    tbRdmDevice* loose = AddDevice(2, nullptr, 5);
    m_Ports.push_back(std::make_unique<tbtest::UniversePort>());
    loose->m_Port = m_Ports.back().get();
    ModalRecorder r;
    tbRDMMatchWizard::Apply(0, nullptr);
    EXPECT_EQ(r.Count(), 0u);
}
