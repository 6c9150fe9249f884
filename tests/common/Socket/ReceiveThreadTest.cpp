// The Art-Net, sACN and Orbalis receive threads on real loopback sockets.
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ArtNetHandOver.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/OrbalisSocket.h"
#include "common/Socket/TakeOverThread.h"
#include "common/TembraObjects/UniverseTimer.h"
#include "tests/common/Socket/SocketFixture.h"

#include <wx/app.h>
#include <wx/filefn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace tbtest;

namespace
{
class ArtNetReceiveTest : public ReceiveTest
{
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(socket.Open());
        StartThread(new tbArtNetReceiveThread(&gui, &socket));
    }
    tbArtNetSocket socket{nullptr, 6001};
};
}  // namespace

TEST_F(ArtNetReceiveTest, DmxReachesTheUniverseOfItsPortAddress)
{
    tbUniverse* u261 = gui.Add(1, 261);
    tbUniverse* u32768 = gui.Add(1, 32768);
    Bytes levels(24);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = (uint8_t)(i + 1);

    // The first packet of each universe only asks the GUI thread for it.
    ASSERT_TRUE(sender->Send(6454, ArtDmx(0x05, 0x01, 0x11, levels)));
    ASSERT_TRUE(sender->Send(6454, ArtDmx(0x00, 0x80, 0x12, Bytes(512, 0xAB))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 2; }));
    EXPECT_EQ(gui.requests[0].number, 261u);
    EXPECT_EQ(gui.requests[0].kind, 1u);
    EXPECT_TRUE(gui.requests[0].onGuiThread);
    EXPECT_EQ(gui.requests[1].number, 32768u);
    EXPECT_EQ(Frames(u261), 0u);

    ASSERT_TRUE(sender->Send(6454, ArtDmx(0x05, 0x01, 0x13, levels)));
    ASSERT_TRUE(sender->Send(6454, ArtDmx(0x00, 0x80, 0x14, Bytes(512, 0xAB))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u261) == 1 && Frames(u32768) == 1; }));
    const Seen f = Received(u261);
    EXPECT_EQ(f.sender, kLoopback);
    EXPECT_EQ(LastLength(u261), 24);
    EXPECT_EQ(Bytes(f.levels.begin(), f.levels.begin() + 25), [&] { Bytes b = levels; b.push_back(0); return b; }());
    EXPECT_EQ(LastLength(u32768), 512);
    EXPECT_EQ(Received(u32768).levels[511], 0xAB);
}

TEST_F(ArtNetReceiveTest, RefusedDatagramsTouchNoUniverse)
{
    tbUniverse* u = gui.Add(1, 0);
    ASSERT_TRUE(sender->Send(6454, ArtDmx(0, 0, 1, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 1; }));

    const Bytes refused[] = {
        Cut(ArtDmx(0, 0, 2, Bytes(512, 9)), 300),    // Length runs past the datagram
        Cut(ArtDmx(0, 0, 3, Bytes(2, 9)), 17),       // header cut
        Patch(ArtDmx(0, 0, 4, Bytes(2, 9)), 0, 'a'),  // not Art-Net
        ArtDmx(0xFF, 0xFF, 5, Bytes(2, 9)),          // Port-Address 65535
        Patch(ArtDmx(0, 0, 6, Bytes(2, 9)), 9, 0x51),  // unknown OpCode
    };
    for (const Bytes& b : refused)
        ASSERT_TRUE(sender->Send(6454, b));
    // Datagrams are handled in arrival order: once this one is in, the
    // refused ones were looked at.
    ASSERT_TRUE(sender->Send(6454, ArtDmx(0, 0, 7, Bytes(3, 0x77))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 1; }));
    EXPECT_EQ(LastLength(u), 3);
    EXPECT_EQ(Received(u).levels[0], 0x77);
    EXPECT_EQ(gui.requests.size(), 1u) << "Port-Address 65535 asked for a universe";
}

TEST_F(ArtNetReceiveTest, UnknownUniverseIsAskedForOnceWhileTheAnswerIsPending)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(sender->Send(6454, ArtDmx(3, 0, (uint8_t)i, Bytes(2, 1))));
    // No events are handled until all five are read: an answer to the first
    // request while the others wait would rightly let the next one ask again.
    for (int i = 0; i < 2500 && Queued(socket.m_Descriptor) != 0; ++i)
        wxMilliSleep(2);
    ASSERT_EQ(Queued(socket.m_Descriptor), 0);
    wxMilliSleep(50);
    PumpEvents();
    ASSERT_EQ(gui.requests.size(), 1u);
    EXPECT_EQ(gui.requests[0].number, 3u);

    // The GUI thread answered without a universe (a show was loading): the
    // next packet asks again.
    ASSERT_TRUE(sender->Send(6454, ArtDmx(3, 0, 9, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 2; }));

    // Once the GUI thread made the universe, packets reach it.
    gui.createOnRequest = true;
    ASSERT_TRUE(sender->Send(6454, ArtDmx(3, 0, 10, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 3; }));
    ASSERT_TRUE(sender->Send(6454, ArtDmx(3, 0, 11, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return gui.show.count(3) && Frames(gui.show[3]) == 1; }));
    EXPECT_EQ(gui.requests.size(), 3u);
}

TEST_F(ArtNetReceiveTest, PollRepliesReachTheGuiThread)
{
    Bytes shortReply = Cut(ArtPollReply(5, "short"), 206);
    const Bytes reply = ArtPollReply(9, "Node nine");
    ASSERT_TRUE(sender->Send(6454, shortReply));
    ASSERT_TRUE(sender->Send(6454, reply));
    ASSERT_TRUE(WaitFor([&] { return !gui.replies.empty(); }));
    PumpEvents(20);
    ASSERT_EQ(gui.replies.size(), 1u) << "a reply too short for the MAC was passed on";
    EXPECT_TRUE(gui.repliesOnGuiThread[0]);
    EXPECT_EQ(gui.replies[0].m_Sender, kLoopback);
    EXPECT_EQ(Bytes(gui.replies[0].m_Data, gui.replies[0].m_Data + 207), Bytes(reply.begin(), reply.begin() + 207));
}

// A host that sends faster than the GUI thread takes the datagrams in does
// not make the hand-over grow: while the GUI thread does not run, one
// device's replies wait once (the newest, where it arrived), and
// many devices of one host fill a bounded number of places.
TEST_F(ArtNetReceiveTest, HandOverStaysBoundedWhileTheGuiThreadDoesNotRun)
{
    const size_t kBound = 256;  // what may wait, whatever is sent
    tbUniverse* marker = gui.Add(1, 7);
    m_Thread->OnRequestHandled(7, marker);
    // Waits without running the GUI thread's events.
    auto settle = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 2500 && !done(); ++i)
            wxMilliSleep(2);
        return done();
    };
    const int kRounds = 20, kSame = 20, kOthers = 40;
    int sent = 0;
    for (int r = 0; r < kRounds; ++r)
    {
        for (int i = 0; i < kSame; ++i)
        {
            // Status1 counts the replies of the one device.
            ASSERT_TRUE(sender->Send(6454, Patch(ArtPollReply(9, "steady"), 23, (uint8_t)(r * kSame + i))));
            ++sent;
        }
        for (int i = 0; i < kOthers; ++i)
        {
            ASSERT_TRUE(sender->Send(6454, ArtPollReply(9, ("n" + std::to_string(r * kOthers + i)).c_str())));
            ++sent;
        }
        ASSERT_TRUE(settle([&] { return Queued(socket.m_Descriptor) == 0; }));
    }
    // The thread handles datagrams in order: once the marker's frame is in,
    // every reply before it has been handed over.
    ASSERT_TRUE(sender->Send(6454, ArtDmx(7, 0, 1, Bytes(2, 1))));
    ASSERT_TRUE(settle([&] { return Frames(marker) == 1; }));
    EXPECT_TRUE(gui.replies.empty());

    PumpEvents(20);
    ASSERT_FALSE(gui.replies.empty());
    EXPECT_LE(gui.replies.size(), kBound) << sent << " replies sent";
    size_t steady = 0;
    for (const tbArtPollReplyEvent& e : gui.replies)
        if (std::string(reinterpret_cast<const char*>(e.m_Data + 26)) == "steady")
        {
            ++steady;
            EXPECT_EQ(e.m_Data[23], (uint8_t)(kRounds * kSame - 1)) << "not the newest reply of the device";
        }
    EXPECT_EQ(steady, 1u);
    // The newest reply of the device came after every other of the host.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gui.replies.back().m_Data + 26)), "steady");

    // Taken over, the places are free again: a new reply gets through.
    gui.replies.clear();
    ASSERT_TRUE(sender->Send(6454, ArtPollReply(9, "later")));
    ASSERT_TRUE(WaitFor([&] { return !gui.replies.empty(); }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gui.replies[0].m_Data + 26)), "later");
}

// The hand-over itself: a fixed number of places, a share per sender, the
// same datagram waiting once, drops counted, delivery in order of arrival
// (a replacement where the newer datagram arrived).
TEST(ArtNetHandOver, BoundedPerSenderAndInAllAndReplacesInPlace)
{
    std::vector<std::pair<uint32_t, uint8_t>> delivered;
    tbArtNetHandOver handOver([&](uint16_t, const uint8_t* data, uint32_t, uint32_t sender) {
        delivered.emplace_back(sender, data[0]);
    });
    const size_t perSender = tbArtNetHandOver::ms_SlotsPerSender;
    uint8_t byte = 0;
    auto put = [&](uint32_t sender, int key) {
        ++byte;
        return handOver.Put(0x8100, &byte, 1, sender, std::to_string(key));
    };
    // One sender: its share, then drops; the same key replaces.
    for (size_t i = 0; i < perSender + 10; ++i)
        EXPECT_EQ(put(1, (int)i), i < perSender) << i;
    EXPECT_TRUE(put(1, 0));
    EXPECT_EQ(handOver.Waiting(), perSender);
    EXPECT_EQ(handOver.Dropped(), 10u);
    EXPECT_EQ(handOver.Replaced(), 1u);
    // Many senders: all places, then drops.
    for (uint32_t sender = 2; sender < 200; ++sender)
        put(sender, 0);
    EXPECT_EQ(handOver.Waiting(), tbArtNetHandOver::ms_Slots);
    EXPECT_EQ(handOver.Dropped(), 10u + 198u - (tbArtNetHandOver::ms_Slots - perSender));

    handOver.Drain();
    ASSERT_EQ(delivered.size(), tbArtNetHandOver::ms_Slots);
    EXPECT_EQ(delivered[0], std::make_pair(1u, (uint8_t)2));
    EXPECT_EQ(delivered[perSender - 1], std::make_pair(1u, (uint8_t)(perSender + 11))) << "the newest where it arrived";
    EXPECT_EQ(delivered[perSender], std::make_pair(2u, (uint8_t)(perSender + 12)));
    EXPECT_EQ(handOver.Waiting(), 0u);
    delivered.clear();
    EXPECT_TRUE(put(1, 0));
    handOver.Drain();
    EXPECT_EQ(delivered.size(), 1u);
}

// Linked hand-overs (poll replies, RDM) deliver what waits in both in the
// order of arrival, whichever turn comes first; each keeps its own places.
TEST(ArtNetHandOver, LinkedHandOversDeliverInTheOrderOfArrival)
{
    std::string delivered;
    auto recorder = [&](char kind) {
        return [&delivered, kind](uint16_t, const uint8_t* data, uint32_t, uint32_t) {
            delivered += kind;
            delivered += char('0' + data[0]);
        };
    };
    tbArtNetHandOver replies(recorder('P'));
    auto rdm = std::make_unique<tbArtNetHandOver>(recorder('T'));
    tbArtNetHandOver::Link(replies, *rdm);
    tbArtNetHandOver::Link(*rdm, replies);  // once is enough
    auto put = [](tbArtNetHandOver& to, uint8_t byte, uint32_t sender, const char* key) {
        EXPECT_TRUE(to.Put(0x2100, &byte, 1, sender, key));
    };
    put(*rdm, 1, 6, "a");      // another host's table
    put(replies, 2, 5, "n");   // a new node's reply
    put(*rdm, 3, 5, "b");      // and its table
    put(replies, 4, 5, "n");   // a newer reply: the table needs the first
    rdm->Drain();
    EXPECT_EQ(delivered, "T1P2T3P4");
    delivered.clear();
    replies.Drain();
    EXPECT_EQ(delivered, "");
    // The other turn takes both as well.
    put(*rdm, 5, 6, "a");
    put(replies, 6, 5, "n");
    replies.Drain();
    EXPECT_EQ(delivered, "T5P6");
    // A hand-over that goes unlinks itself.
    rdm.reset();
    delivered.clear();
    put(replies, 7, 5, "n");
    replies.Drain();
    EXPECT_EQ(delivered, "P7");
}

namespace
{
// The letter of a delivered datagram: P a poll reply, T a table, R an RDM
// answer; then its first byte.
tbArtNetHandOver::Deliver Recorder(std::string& delivered)
{
    return [&delivered](uint16_t opCode, const uint8_t* data, uint32_t, uint32_t) {
        delivered += opCode == 0x2100 ? 'P' : opCode == 0x8100 ? 'T' : 'R';
        delivered += std::to_string(data[0]);
    };
}
}  // namespace

// A receive thread puts a new node's reply, then its table, while the GUI
// thread takes turns of both hand-overs: whenever the two are put, a table
// never reaches the GUI thread before its node's reply.
TEST(ArtNetHandOver, ATableNeverOvertakesItsNodesReplyWhileAThreadPuts)
{
    const uint32_t kNodes = 20000;
    std::vector<char> replied(kNodes + 1, 0);
    std::atomic<uint32_t> early{0}, tables{0};
    tbArtNetHandOver replies([&](uint16_t, const uint8_t*, uint32_t, uint32_t sender) { replied[sender] = 1; });
    tbArtNetHandOver rdm([&](uint16_t, const uint8_t*, uint32_t, uint32_t sender) {
        ++tables;
        if (!replied[sender])
            ++early;
    });
    tbArtNetHandOver::Link(replies, rdm);
    std::atomic<bool> done{false};
    std::thread receive([&] {
        const uint8_t byte = 1;
        for (uint32_t node = 1; node <= kNodes; ++node)
            // A table whose reply found no slot is not sent: it could only
            // come first.
            if (replies.Put(0x2100, &byte, 1, node, "r"))
                rdm.Put(0x8100, &byte, 1, node, "t");
        done = true;
    });
    for (bool repliesFirst = true; !done; repliesFirst = !repliesFirst)
        (repliesFirst ? replies : rdm).Drain();
    receive.join();
    replies.Drain();
    EXPECT_EQ(early.load(), 0u) << "of " << tables.load() << " tables";
    EXPECT_GT(tables.load(), 0u);
}

// A replacement is delivered where the newer datagram arrived, and never
// before a datagram of the same sender that came before it; a like datagram
// stays when one of another kind from its sender came between (that one may
// need it). Sender 5 is the node, 6 another host.
TEST(ArtNetHandOver, AReplacementKeepsEachSendersOrderOfArrival)
{
    struct Put
    {
        char to;  // P poll replies, T tables and R answers (the RDM hand-over)
        uint32_t sender;
        const char* key;
    };
    const struct
    {
        const char* name;
        std::vector<Put> puts;  // their first bytes are 1, 2, ...
        const char* delivered;
    } cases[] = {
        {"table, reply, the same table", {{'T', 5, "t"}, {'P', 5, "n"}, {'T', 5, "t"}}, "T1P2T3"},
        {"reply, table, the same reply", {{'P', 5, "n"}, {'T', 5, "t"}, {'P', 5, "n"}}, "P1T2P3"},
        {"table, answer, the same table", {{'T', 5, "t"}, {'R', 5, "a"}, {'T', 5, "t"}}, "T1R2T3"},
        {"a reply, another one, the first again", {{'P', 5, "n"}, {'P', 5, "m"}, {'P', 5, "n"}}, "P2P3"},
        {"the same reply twice", {{'P', 5, "n"}, {'P', 5, "n"}}, "P2"},
        {"another host between", {{'P', 5, "n"}, {'T', 6, "t"}, {'P', 5, "n"}}, "T2P3"},
        {"then the same again", {{'T', 5, "t"}, {'P', 5, "n"}, {'T', 5, "t"}, {'T', 5, "t"}}, "T1P2T4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string delivered;
        tbArtNetHandOver replies(Recorder(delivered));
        tbArtNetHandOver rdm(Recorder(delivered));
        tbArtNetHandOver::Link(replies, rdm);
        uint8_t byte = 0;
        for (const Put& put : c.puts)
        {
            ++byte;
            const uint16_t opCode = put.to == 'P' ? 0x2100 : put.to == 'T' ? 0x8100 : 0x8300;
            EXPECT_TRUE((put.to == 'P' ? replies : rdm).Put(opCode, &byte, 1, put.sender, put.key));
        }
        rdm.Drain();
        EXPECT_EQ(delivered, c.delivered);
    }
}

// A delivery may destroy a hand-over of the group, the one whose turn it is
// included: the rest of that one's batch is dropped, the other's delivered.
TEST(ArtNetHandOver, ADeliveryMayDestroyAHandOverOfTheTurn)
{
    for (const bool destroyDraining : {false, true})
    {
        SCOPED_TRACE(destroyDraining ? "the one whose turn it is" : "the linked one");
        std::string delivered;
        std::unique_ptr<tbArtNetHandOver> replies, rdm;
        auto record = Recorder(delivered);
        auto destroy = [&](uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender) {
            record(opCode, data, length, sender);
            if (data[0] == 2)
                (destroyDraining ? replies : rdm).reset();
        };
        replies = std::make_unique<tbArtNetHandOver>(destroy);
        rdm = std::make_unique<tbArtNetHandOver>(destroy);
        tbArtNetHandOver::Link(*replies, *rdm);
        const uint8_t bytes[] = {1, 2, 3, 4};
        EXPECT_TRUE(replies->Put(0x2100, &bytes[0], 1, 5, "n"));
        EXPECT_TRUE(rdm->Put(0x8100, &bytes[1], 1, 6, "t"));
        EXPECT_TRUE(replies->Put(0x2100, &bytes[2], 1, 7, "n"));
        EXPECT_TRUE(rdm->Put(0x8100, &bytes[3], 1, 8, "t"));
        tbArtNetHandOver* draining = replies.get();
        draining->Drain();
        EXPECT_EQ(delivered, destroyDraining ? "P1T2T4" : "P1T2P3");
        // The one left goes on alone.
        tbArtNetHandOver& left = destroyDraining ? *rdm : *replies;
        delivered.clear();
        const uint8_t next = 9;
        EXPECT_TRUE(left.Put(0x8300, &next, 1, 5, "a"));
        left.Drain();
        EXPECT_EQ(delivered, "R9");
    }
}

// A delivery that runs the event loop while a poll reply arrives: the turn
// the reply queues finds the group busy and waits for the running turn to
// end instead of queuing itself again at once (which kept the loop busy for
// ever); the reply is delivered by the next turn.
TEST(ArtNetHandOver, ADeliveryThatRunsTheEventLoopReturns)
{
    // Counts the turns the loop runs of the two; past a bound it swallows
    // them, so that a loop that would never end does here.
    struct Turns : wxEventFilter
    {
        std::vector<wxObject*> of;
        int count = 0;
        int FilterEvent(wxEvent& event) override
        {
            if (event.GetEventType() != wxEVT_ASYNC_METHOD_CALL ||
                std::find(of.begin(), of.end(), event.GetEventObject()) == of.end())
                return Event_Skip;
            return ++count > 100 ? Event_Ignore : Event_Skip;
        }
    } turns;
    std::string delivered;
    tbArtNetHandOver* replies = nullptr;
    tbArtNetHandOver* rdm = nullptr;
    int nestedTurns = 0;
    auto record = Recorder(delivered);
    auto nested = [&](uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender) {
        record(opCode, data, length, sender);
        if (data[0] != 1)
            return;
        const uint8_t reply = 2, table = 3;
        EXPECT_TRUE(replies->Put(0x2100, &reply, 1, 5, "n"));
        EXPECT_TRUE(rdm->Put(0x8100, &table, 1, 5, "t"));
        // As a modal loop does: every pending event until none is left.
        const int before = turns.count;
        wxTheApp->ProcessPendingEvents();
        nestedTurns = turns.count - before;
        delivered += '|';
    };
    tbArtNetHandOver a(nested), b(nested);
    replies = &a;
    rdm = &b;
    tbArtNetHandOver::Link(a, b);
    turns.of = {&a, &b};
    wxEvtHandler::AddFilter(&turns);
    const uint8_t first = 1;
    EXPECT_TRUE(b.Put(0x8100, &first, 1, 6, "t"));
    b.Drain();
    EXPECT_LE(nestedTurns, 3) << "the nested loop never ran out of events";
    EXPECT_EQ(delivered, "T1|");
    wxTheApp->ProcessPendingEvents();
    wxEvtHandler::RemoveFilter(&turns);
    EXPECT_EQ(delivered, "T1|P2T3");
    EXPECT_EQ(a.Waiting() + b.Waiting(), 0u);
}

TEST_F(ArtNetReceiveTest, PauseDrainsTheSocketAndDropsEverything)
{
    tbUniverse* u = gui.Add(1, 1);
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 1, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 1; }));
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 2, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 1; }));

    // As the main frame pauses: the flag, then the table.
    m_Thread->m_Paused = true;
    static_cast<tbArtNetReceiveThread*>(m_Thread)->ClearUniverseTable();
    EXPECT_EQ(m_Thread->TableUniverse(1), nullptr);
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 3, Bytes(2, 1))));
        ASSERT_TRUE(sender->Send(6454, ArtPollReply(9, "paused")));
    }
    ASSERT_TRUE(WaitFor([&] { return Queued(socket.m_Descriptor) == 0; })) << "a paused thread must keep reading";
    wxMilliSleep(50);
    PumpEvents();
    EXPECT_EQ(Frames(u), 1u);
    EXPECT_TRUE(gui.replies.empty());
    EXPECT_EQ(gui.requests.size(), 1u);

    // Resuming clears the flag only: the universe is asked for again.
    m_Thread->m_Paused = false;
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 4, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 2; }));
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 5, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 2; }));
}

// Without traffic the thread waits in one poll() and does not turn at all;
// a pause, a resume, a datagram and a stop each wake it at once.
TEST_F(ArtNetReceiveTest, RestsWithoutTrafficAndWakesForPauseDataAndStop)
{
    tbUniverse* u = gui.Add(1, 1);
    m_Thread->OnRequestHandled(1, u);
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 1, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 1; }));

    // Several of the old 200 ms time-outs long.
    const uint64_t resting = m_Thread->Turns();
    wxMilliSleep(700);
    EXPECT_EQ(m_Thread->Turns(), resting) << "the thread turned without traffic";

    m_Thread->m_Paused = true;
    EXPECT_TRUE(m_Thread->m_Paused.WaitAcknowledged(1000)) << "a resting thread missed the pause";
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 2, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return Queued(socket.m_Descriptor) == 0; })) << "a paused thread must keep reading";
    EXPECT_EQ(Frames(u), 1u);

    // The table was not cleared: the resumed thread routes straight away.
    m_Thread->m_Paused = false;
    ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 3, Bytes(2, 1))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 2; }));

    const uint64_t before = m_Thread->Turns();
    wxMilliSleep(300);
    EXPECT_EQ(m_Thread->Turns(), before) << "the thread turned after the resume without traffic";
    EXPECT_LT(StopThread(), 1000);
}

// A wake that is already readable when datagrams arrive is taken in the
// same turn: the thread then rests at once, without a turn of its own for
// the wake. (It once took one more turn, which a test that counts turns saw
// as a wake from nowhere.)
TEST_F(ArtNetReceiveTest, AWakeThatComesWithDatagramsCostsNoTurn)
{
    tbUniverse* u = gui.Add(1, 1);
    m_Thread->OnRequestHandled(1, u);
    uint64_t turns = 0;
    {
        // The thread stops inside its turn, at the universe's lock, while
        // the wake and a second datagram arrive.
        std::unique_lock<std::mutex> hold(u->GetLock());
        const uint64_t resting = m_Thread->Turns();
        ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 1, Bytes(2, 1))));
        ASSERT_TRUE(WaitFor([&] { return m_Thread->Turns() == resting + 1 && Queued(socket.m_Descriptor) == 0; }));
        m_Thread->m_Paused = false;
        ASSERT_TRUE(sender->Send(6454, ArtDmx(1, 0, 2, Bytes(2, 1))));
        ASSERT_TRUE(WaitFor([&] { return Queued(socket.m_Descriptor) > 0; }));
        turns = m_Thread->Turns();
    }
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 2; }));
    wxMilliSleep(300);
    EXPECT_EQ(m_Thread->Turns(), turns + 1);
}

TEST_F(ArtNetReceiveTest, SecondSenderSelectsOnEveryChange)
{
    tbUniverse* u = gui.Add(1, 2);
    tbArtNetReceiveThread* t = static_cast<tbArtNetReceiveThread*>(m_Thread);
    t->OnRequestHandled(2, u);
    const Bytes dmx = ArtDmx(2, 0, 1, Bytes(2, 1));
    // Straight through the dispatch, as two addresses would send them.
    t->Receive(dmx.data(), (uint32_t)dmx.size(), 0x0A000001);
    t->Receive(dmx.data(), (uint32_t)dmx.size(), 0x0A000001);
    t->Receive(dmx.data(), (uint32_t)dmx.size(), 0x0A000002);
    t->Receive(dmx.data(), (uint32_t)dmx.size(), 0x0A000001);
    // Had the switch back to the first sender not selected it, its frame
    // would have been dropped as one from a sender other than the current.
    const Seen s = Received(u);
    EXPECT_EQ(s.senders, 2u);
    EXPECT_EQ(s.stored, 4u);
}

// Addresses past a universe's most senders are refused and counted: a flood
// of spoofed sources leaves the count at the most, and a sender already
// known is still heard.
TEST_F(ArtNetReceiveTest, SendersOfAUniverseStopAtTheirMost)
{
    tbUniverse* u = gui.Add(1, 2);
    tbArtNetReceiveThread* t = static_cast<tbArtNetReceiveThread*>(m_Thread);
    t->OnRequestHandled(2, u);
    const uint32_t known = 0x0A000001;
    const Bytes dmx = ArtDmx(2, 0, 1, Bytes(2, 1));
    t->Receive(dmx.data(), (uint32_t)dmx.size(), known);
    // Straight through the dispatch, as a thousand addresses would send them.
    for (uint32_t i = 0; i < 1000; ++i)
        t->Receive(dmx.data(), (uint32_t)dmx.size(), 0x0B000001 + i);
    EXPECT_EQ(u->GetSenderCount(), tbMAX_UNIVERSE_SENDERS);
    EXPECT_EQ(u->GetRefusedSenderCount(), (uint32_t)(1001 - tbMAX_UNIVERSE_SENDERS));

    const Bytes seven = ArtDmx(2, 0, 2, Bytes(2, 7));
    t->Receive(seven.data(), (uint32_t)seven.size(), known);
    std::lock_guard<std::mutex> lock(u->GetLock());
    EXPECT_EQ(u->GetSenders().size(), tbMAX_UNIVERSE_SENDERS);
    const tbUniverseSender* record = nullptr;
    for (const auto& r : u->GetSenders())
        if (r->m_IPv4 == known)
            record = r.get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(u->GetSenderLevels(record)[0], 7);
}

TEST_F(ArtNetReceiveTest, RdmPacketsReachTheRdmCode)
{
    struct Recorder : tbArtNetReceiveThread
    {
        using tbArtNetReceiveThread::tbArtNetReceiveThread;
        std::vector<std::pair<char, uint32_t>> seen;
        void HandleArtTodData(const uint8_t*, uint32_t length, uint32_t) override { seen.emplace_back('T', length); }
        void HandleArtRdm(const uint8_t*, uint32_t length, uint32_t) override { seen.emplace_back('R', length); }
    } recorder(&gui, &socket);
    Bytes tod = ArtHeader(0x8100);  // OpTodData: 00 81 at bytes 8-9
    tod.resize(28, 0);
    Bytes rdm = ArtHeader(0x8300);  // OpRdm
    rdm.resize(26, 0);
    recorder.Receive(tod.data(), (uint32_t)tod.size(), kLoopback);
    recorder.Receive(rdm.data(), (uint32_t)rdm.size(), kLoopback);
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0], std::make_pair('T', 28u));
    EXPECT_EQ(recorder.seen[1], std::make_pair('R', 26u));
}

TEST_F(ArtNetReceiveTest, UniverseRemovedWhileItsDataArrives)
{
    // A sender floods the universe while the GUI thread detaches and deletes
    // it; the sanitizers watch for a write into the freed universe.
    tbUniverse* u = gui.Add(1, 4);
    gui.show.erase(4);
    tbArtNetReceiveThread* t = static_cast<tbArtNetReceiveThread*>(m_Thread);
    t->OnRequestHandled(4, u);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        Sender s;
        const Bytes dmx = ArtDmx(4, 0, 1, Bytes(512, 3));
        while (!stop)
            s.Send(6454, dmx);
    });
    ASSERT_TRUE(WaitFor([&] { return Frames(u) > 10; }));
    t->RemoveUniverse(u);
    delete u;
    // A new universe with the same number is found again.
    tbUniverse* again = gui.Add(1, 4);
    ASSERT_TRUE(WaitFor([&] { return Frames(again) > 10; }));
    stop = true;
    flood.join();
}

namespace
{
// A worker thread that tells where and when it went.
struct Ending
{
    std::atomic<long> tid{0};
    bool destroyed = false;
    bool destroyedOnMain = false;
};

template <class Thread>
class Watched : public Thread
{
public:
    template <class... Args>
    Watched(Ending* ending, Args... args) : Thread(args...), m_Ending(ending)
    {
    }
    ~Watched() override
    {
        m_Ending->destroyed = true;
        m_Ending->destroyedOnMain = wxThread::IsMain();
    }

protected:
    wxThread::ExitCode Entry() override
    {
        m_Ending->tid = (long)gettid();
        return Thread::Entry();
    }

private:
    Ending* m_Ending;
};
}  // namespace

// Every kind of worker thread, started as the main frame starts it: without
// traffic it stops within a second, and when its stop returns it has been
// joined and deleted, and its task leaves the process.
TEST_F(ReceiveTest, ThreadsStopWithinASecondWithoutTraffic)
{
    tbArtNetSocket art(nullptr, 6001);
    tbAcnSocket acn(nullptr, 6002);
    tbOrbalisSocket orbalis(nullptr, 6003);
    ASSERT_TRUE(art.Open());
    ASSERT_TRUE(orbalis.Open());
    ASSERT_TRUE(acn.m_Socket->m_Open);
    struct Kind
    {
        const char* what;
        std::function<wxThread*(Ending*)> make;
    } kinds[] = {
        {"Art-Net", [&](Ending* e) { return new Watched<tbArtNetReceiveThread>(e, &gui, &art); }},
        {"sACN", [&](Ending* e) { return new Watched<tbACNReceiveThread>(e, &gui, &acn); }},
        {"Orbalis", [&](Ending* e) { return new Watched<tbOrbalisReceiveThread>(e, &gui, &orbalis); }},
        {"take-over", [&](Ending* e) { return new Watched<tbRVTNetTakeOverThread>(e, nullptr, nullptr, nullptr); }},
        {"clock", [&](Ending* e) { return new Watched<tbUniverseTimer>(e); }},
    };
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(k.what);
        Ending ending;
        wxThread* t = k.make(&ending);
        ASSERT_EQ(t->Create(), wxTHREAD_NO_ERROR);
        {
            wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
            tbTembrav4App::m_Threads.push_back(t);
        }
        ASSERT_EQ(t->Run(), wxTHREAD_NO_ERROR);
        ASSERT_TRUE(WaitFor([&] { return ending.tid != 0; }));
        wxMilliSleep(30);
        wxStopWatch sw;
        tbTembrav4App::StopWorkerThread(t);
        EXPECT_LT(sw.Time(), 1000);
        // Deleted by the one that stopped it, once the thread had run out:
        // nothing of it runs on while exit handlers tear the toolkit down.
        EXPECT_TRUE(ending.destroyed);
        EXPECT_TRUE(ending.destroyedOnMain);
        // The join returns when the kernel wakes the joiner, as the thread
        // gives up its memory; the task's entry goes a moment later.
        const wxString task = wxString::Format(wxT("/proc/self/task/%ld"), ending.tid.load());
        EXPECT_TRUE(WaitFor([&] { return !wxDirExists(task); })) << "the thread lives on after its stop";
        EXPECT_FALSE(tbTembrav4App::IsThreadRegistered(t));
    }
}

// ---------------------------------------------------------------- sACN

namespace
{
class AcnReceiveTest : public ReceiveTest
{
protected:
    void SetUp() override
    {
        ReceiveTest::SetUp();
        if (IsSkipped())
            return;
        socket.reset(new tbAcnSocket(nullptr, 6002));
        ASSERT_TRUE(socket->m_Socket->m_Open);
        StartThread(new tbACNReceiveThread(&gui, socket.get()));
    }
    void TearDown() override
    {
        StopThread();
        socket.reset();
    }
    std::unique_ptr<tbAcnSocket> socket;
};
}  // namespace

TEST_F(AcnReceiveTest, UnknownUniverseIsMadeThroughTheGuiThread)
{
    gui.createOnRequest = true;
    ASSERT_TRUE(sender->Send(5568, SacnData(7, 100, Bytes(512, 0x42))));
    ASSERT_TRUE(sender->Send(5568, SacnData(7, 100, Bytes(512, 0x42))));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 1; }));
    PumpEvents(20);
    ASSERT_EQ(gui.requests.size(), 1u) << "identical requests while one is pending";
    EXPECT_EQ(gui.requests[0].number, 7u);
    EXPECT_EQ(gui.requests[0].kind, 0u);
    EXPECT_TRUE(gui.requests[0].onGuiThread);
    tbUniverse* u = gui.show[7];
    ASSERT_TRUE(sender->Send(5568, SacnData(7, 100, Bytes(512, 0x42))));
    ASSERT_TRUE(WaitFor([&] { return Frames(u) == 1; }));
    EXPECT_EQ(LastLength(u), 512);
    EXPECT_EQ(Received(u).priority, 100);
}

TEST_F(AcnReceiveTest, ValidationOnTheWire)
{
    tbUniverse* u = gui.Add(0, 7);
    tbUniverse* marker = gui.Add(0, 8);
    m_Thread->OnRequestHandled(7, u);
    m_Thread->OnRequestHandled(8, marker);
    const Bytes good = SacnData(7, 150, Bytes(512, 0x42));
    struct Case
    {
        const char* name;
        Bytes packet;
        bool taken;
        uint32_t length;
        int priority;
    } cases[] = {
        {"513 values", good, true, 512, 150},
        {"2 values", SacnData(7, 10, Bytes(1, 0x42)), true, 1, 10},
        {"1 value", SetCount(SacnData(7, 10, Bytes(1, 0x42)), 1), false, 0, 0},
        {"514 values", SetCount(SacnData(7, 10, Bytes(513, 0x42)), 514), false, 0, 0},
        {"root vector 3", Patch(good, 21, 0x03), true, 512, 150},
        {"root vector 2", Patch(good, 21, 0x02), false, 0, 0},
        {"framing vector 1", Patch(good, 43, 0x01), false, 0, 0},
        {"START code 0xCC", Patch(good, 125, 0xCC), false, 0, 0},
        {"wrong packet identifier", Patch(good, 8, 'X'), false, 0, 0},
        {"priority 0", SacnData(7, 0, Bytes(24, 1)), true, 24, 0},
        {"universe 64000", SacnData(64000, 100, Bytes(4, 1)), false, 0, 0},
        {"universe 0", SacnData(0, 100, Bytes(4, 1)), false, 0, 0},
        {"Preview_Data option", Patch(good, 112, 0x80), false, 0, 0},
        {"Stream_Terminated option", Patch(good, 112, 0x40), false, 0, 0},
        {"other option bits", Patch(good, 112, 0x20), true, 512, 150},
    };
    uint32_t expectedFrames = 0;
    uint32_t markers = 0;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(sender->Send(5568, c.packet)) << c.name;
        ASSERT_TRUE(sender->Send(5568, SacnData(8, 100, Bytes(1, 0))));
        ++markers;
        ASSERT_TRUE(WaitFor([&] { return Frames(marker) == markers; })) << c.name;
        if (c.taken)
            ++expectedFrames;
        const Seen f = Received(u);
        ASSERT_EQ(f.stored, expectedFrames) << c.name;
        if (c.taken)
        {
            EXPECT_EQ(LastLength(u), (int)c.length) << c.name;
            EXPECT_EQ(f.priority, c.priority) << c.name;
        }
    }
    EXPECT_TRUE(gui.requests.empty()) << "universe 64000 or 0 was asked for";
}

// ---------------------------------------------------------------- Orbalis

TEST_F(ReceiveTest, OrbalisFramesReachTheirUniverse)
{
    tbOrbalisSocket socket(nullptr, 6003);
    ASSERT_TRUE(socket.Open());
    // The thread stops before the socket goes, also when an assertion ends the test.
    struct StopFirst
    {
        ReceiveTest* test;
        ~StopFirst() { test->StopThread(); }
    } stopFirst{this};
    tbUniverse* u5 = gui.Add(2, 5);
    StartThread(new tbOrbalisReceiveThread(&gui, &socket));
    const Bytes packet = Orbalis(4 * 512 + 1, 5, {0x83, 0xFF, 0x02, 0x10, 0x20});  // universe 5, slot 0
    ASSERT_TRUE(sender->Send(2501, packet));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 1; }));
    EXPECT_EQ(gui.requests[0].number, 5u);
    EXPECT_EQ(gui.requests[0].kind, 2u);
    ASSERT_TRUE(sender->Send(2501, packet));
    ASSERT_TRUE(WaitFor([&] { return Frames(u5) == 1; }));
    const Seen f = Received(u5);
    EXPECT_EQ(LastLength(u5), 512);
    EXPECT_EQ(Bytes(f.levels.begin(), f.levels.begin() + 6), Bytes({0xFF, 0xFF, 0xFF, 0x10, 0x20, 0x00}));

    // Deleting the universe clears its entry: the next packet asks again.
    static_cast<tbOrbalisReceiveThread*>(m_Thread)->RemoveUniverse(u5);
    EXPECT_EQ(m_Thread->TableUniverse(5), nullptr);
    ASSERT_TRUE(sender->Send(2501, packet));
    ASSERT_TRUE(WaitFor([&] { return gui.requests.size() == 2; }));
}
