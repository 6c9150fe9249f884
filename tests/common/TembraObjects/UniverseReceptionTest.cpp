#include "UniverseFixture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

using tbtest::Ip;
using tbtest::UniverseShow;

namespace
{
class UniverseReception : public UniverseShow
{
protected:
    // What a receive thread does for one frame.
    static void Receive(tbUniverse* u, uint32_t address, int priority, const uint8_t* data = nullptr, uint32_t length = 24)
    {
        static const uint8_t zeros[512] = {};
        u->SelectSender(address, nullptr);
        if (u->GetType() == tbUNIVERSE_SACN)
            u->OnSacnFrame(address, priority, data ? data : zeros, length);
        else
            u->OnOrbalisFrame(address, data ? data : zeros, length);
    }
    static void Step(tbUniverse* u) { u->OnTimer(1000); }
};

// One line of a monitoring scenario: a frame from host .n (n > 0) with a
// priority, or n = 0: one monitoring step, after which the state is checked.
struct Act
{
    int host;
    int priority;
    uint32_t state;
};

struct Scenario
{
    const char* name;
    int type;
    uint32_t expected;  // "Expected Senders"
    std::vector<Act> acts;
    std::vector<std::string> log;
};
}  // namespace

TEST_F(UniverseReception, MonitoringStatesAndLogTexts)
{
    const uint32_t S = 0;  // placeholder priority of a step
    const Scenario scenarios[] = {
        {"art-net: detected, second sender, back to one, lost, back",
         tbUNIVERSE_ARTNET,
         1,
         {{1, -1, 0}, {0, S, 2}, {2, -1, 2}, {1, -1, 2}, {0, S, 3},
          // host 2 falls silent: counted down from 7, it goes at the 7th step after its frame
          {1, -1, 3}, {0, S, 3}, {1, -1, 3}, {0, S, 3}, {1, -1, 3}, {0, S, 3}, {1, -1, 3}, {0, S, 3},
          {1, -1, 3}, {0, S, 3}, {1, -1, 3}, {0, S, 2},
          // host 1 falls silent too
          {0, S, 2}, {0, S, 2}, {0, S, 2}, {0, S, 2}, {0, S, 2}, {0, S, 1}, {0, S, 1},
          {1, -1, 1}, {0, S, 2}},
         {"Detected", "WARNING! Multiple Senders: 10.0.0.2 | 10.0.0.1", "Universe back normal", "Lost", "Back"}},
        {"sacn: fewer senders than expected, then the expected count",
         tbUNIVERSE_SACN,
         2,
         {{1, 100, 0}, {0, S, 4}, {1, 100, 4}, {2, 50, 4}, {0, S, 2}},
         {"WARNING! sACN Number of Senders does not match: 10.0.0.1, Priority: 100", "Universe back normal"}},
        {"sacn: equal priorities are multiple senders",
         tbUNIVERSE_SACN,
         2,
         {{1, 100, 0}, {2, 100, 0}, {0, S, 3}},
         {"WARNING! Multiple Senders: 10.0.0.2, Priority: 100 | 10.0.0.1, Priority: 100"}},
        {"sacn: a sender lives 5 steps",
         tbUNIVERSE_SACN,
         1,
         {{1, 0, 0}, {0, S, 2}, {0, S, 2}, {0, S, 2}, {0, S, 2}, {0, S, 1}},
         {"Detected", "Lost"}},
        {"sacn: distinct priorities, more senders than expected",
         tbUNIVERSE_SACN,
         1,
         {{1, 10, 0}, {2, 20, 0}, {0, S, 4}},
         {"WARNING! sACN Number of Senders does not match: 10.0.0.2, Priority: 20 | 10.0.0.1, Priority: 10"}},
        {"nothing heard: no state, no row", tbUNIVERSE_ORBALIS, 1, {{0, S, 0}, {0, S, 0}}, {}},
    };
    int id = 1;
    for (const Scenario& sc : scenarios)
    {
        SCOPED_TRACE(sc.name);
        g_Log->Clear();
        tbUniverse* u = Add(sc.type, id++);
        u->m_ExpectedSenders.SetValue(sc.expected);
        int line = 0;
        for (const Act& a : sc.acts)
        {
            ++line;
            if (a.host > 0)
            {
                Receive(u, Ip(10, 0, 0, a.host), a.priority);
                continue;
            }
            Step(u);
            EXPECT_EQ(u->GetState(), a.state) << "after line " << line;
        }
        EXPECT_EQ(LogTexts(), sc.log);
    }
}

TEST_F(UniverseReception, InfoAndNotifications)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    int notified = 0;
    wxEvtHandler listener;
    listener.Bind(pqEVT_OBJECT_STATE_CHANGED, [&](wxCommandEvent&) { ++notified; });
    u->AddReference(&listener);

    Step(u);  // nothing heard, nothing changed
    EXPECT_EQ(notified, 0);
    u->OnTimer(600);  // the step waits for a full second
    Receive(u, Ip(10, 0, 0, 1), -1);
    u->OnTimer(300);
    EXPECT_EQ(notified, 0);
    u->OnTimer(100);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(u->m_Info.GetValue().BeforeFirst(wxT(',')), wxT("24 Channels"));
    EXPECT_EQ(u->GetDisplayText(wxT("GenericSender")), wxT("10.0.0.1"));
    EXPECT_EQ(u->GetValueText(wxT("GenericSender")), wxT("-"));
    for (int i = 0; i < 7; ++i)
        Step(u);
    EXPECT_EQ(u->m_Info.GetValue(), wxT("-"));
    EXPECT_EQ(u->GetDisplayText(wxT("GenericSender")), wxT("-"));
    const int afterLost = notified;
    Step(u);
    EXPECT_EQ(notified, afterLost);
    u->RemoveReference(&listener);
}

TEST_F(UniverseReception, SenderNamesComeFromNetworkItems)
{
    tbNetworkItem* named = new tbNetworkItem();
    named->m_Name.SetValue(wxT("Dimmer Rack"));
    named->m_IPv4 = Ip(10, 0, 0, 1);
    g_Pool->Add(named, true, false);
    tbNetworkItem* unnamed = new tbNetworkItem();
    unnamed->m_Name.SetValue(wxString());  // a new item is "New Network Item"
    unnamed->m_IPv4 = Ip(10, 0, 0, 2);
    g_Pool->Add(unnamed, true, false);
    tbUniverse* u = Add(tbUNIVERSE_SACN, 3);
    Receive(u, Ip(10, 0, 0, 1), 100);
    Receive(u, Ip(10, 0, 0, 2), 90);
    // The receive side makes records without items; the step finds them.
    EXPECT_EQ(u->GetSenderText(), wxT("10.0.0.2, Priority: 90 | 10.0.0.1, Priority: 100"));
    Step(u);
    EXPECT_EQ(u->GetSenderText(), wxT("10.0.0.2, Priority: 90 | Dimmer Rack, Priority: 100"));

    // An item that appears later is found by the monitoring step.
    tbUniverse* v = Add(tbUNIVERSE_ARTNET, 3);
    Receive(v, Ip(10, 0, 0, 3), -1);
    EXPECT_EQ(v->GetSenderText(), wxT("10.0.0.3"));
    tbNetworkItem* late = new tbNetworkItem();
    late->m_Name.SetValue(wxT("Late"));
    late->m_IPv4 = Ip(10, 0, 0, 3);
    g_Pool->Add(late, true, false);
    Step(v);
    EXPECT_EQ(v->GetSenderText(), wxT("Late"));
    // A deleted item takes its records along.
    v->RemoveSender(Ip(10, 0, 0, 3));
    EXPECT_EQ(v->GetSenderText(), wxT("-"));
}

TEST_F(UniverseReception, RefusedAddressesAndFrames)
{
    tbSettingsDialog::ms_BroadcastAddresses.Replace(wxArrayString(1, wxT("10.255.255.255")));
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    const uint8_t data[4] = {1, 2, 3, 4};
    Receive(u, 0, -1, data, 4);
    Receive(u, Ip(10, 255, 255, 255), -1, data, 4);
    EXPECT_EQ(u->GetSenderCount(), 0u);
    EXPECT_EQ(u->GetReceivedLevel(1), 0);
    tbSettingsDialog::ms_BroadcastAddresses.Clear();

    // A frame from another address than the selected sender is dropped.
    u->SelectSender(Ip(10, 0, 0, 1), nullptr);
    u->OnOrbalisFrame(Ip(10, 0, 0, 2), data, 4);
    EXPECT_EQ(u->GetReceivedLevel(1), 0);
    // Empty and overlong frames count but are not stored.
    u->OnOrbalisFrame(Ip(10, 0, 0, 1), data, 0);
    u->OnOrbalisFrame(Ip(10, 0, 0, 1), data, 513);
    EXPECT_EQ(u->GetReceivedLevel(1), 0);
    u->OnOrbalisFrame(Ip(10, 0, 0, 1), data, 4);
    EXPECT_EQ(u->GetReceivedLevel(4), 4);
}

// ArtDmx: the data length is the big-endian field at 16, bounded by what the
// datagram holds.
TEST_F(UniverseReception, ArtDmxLengthIsBoundedByThePacket)
{
    uint8_t packet[18 + 6] = {
        'A', 'r', 't', '-', 'N', 'e', 't', 0,  // id
        0x00, 0x50,                            // OpDmx
        0x00, 0x0E,                            // protocol version 14
        0x01,                                  // sequence
        0x00,                                  // physical
        0x01, 0x00,                            // port-address
        0x02, 0x00,                            // length 512, more than the 6 bytes sent
        11, 12, 13, 14, 15, 16,
    };
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    const uint32_t from = Ip(10, 0, 0, 9);
    u->SelectSender(from, nullptr);
    u->OnArtDmx(packet, sizeof(packet), from);
    EXPECT_EQ(u->GetReceivedLevel(6), 16);
    EXPECT_EQ(u->GetReceivedLevel(7), 0);
    Step(u);
    EXPECT_EQ(u->m_Info.GetValue().BeforeFirst(wxT(',')), wxT("6 Channels"));
    packet[16] = 0x00;
    packet[17] = 0x02;  // two channels declared
    packet[18] = 99;
    u->OnArtDmx(packet, sizeof(packet), from);
    EXPECT_EQ(u->GetReceivedLevel(1), 99);
    EXPECT_EQ(u->GetReceivedLevel(3), 0);
    u->OnArtDmx(packet, 17, from);  // shorter than the header: dropped
    EXPECT_EQ(u->GetReceivedLevel(1), 99);
}

TEST_F(UniverseReception, RingLogWrapsAndLooksFramesUp)
{
    tbSettingsDialog::ms_LogTime = 1;  // 44 frames
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    {
        std::lock_guard<std::mutex> lock(u->GetLock());
        EXPECT_FALSE(u->HasLog());  // made on first reception, not with the universe
        EXPECT_EQ(u->GetLogFrame(0, 0), nullptr);
    }
    const uint32_t from = Ip(10, 0, 0, 1);
    u->SelectSender(from, nullptr);
    uint8_t frame[24] = {};
    for (int i = 0; i < 50; ++i)
    {
        frame[0] = (uint8_t)i;
        u->OnOrbalisFrame(from, frame, 24);
    }
    std::lock_guard<std::mutex> lock(u->GetLock());
    ASSERT_TRUE(u->HasLog());
    EXPECT_EQ(u->GetLogFrameCount(), 44u);
    EXPECT_EQ(u->GetLogFillCount(), 44u);
    EXPECT_EQ(u->GetLogWriteIndex(), 6u);  // 50 frames wrapped once
    const uint32_t write = u->GetLogWriteIndex();
    struct Case
    {
        uint32_t steps;
        int first;  // level of channel 1 in that frame, -1 none
    } cases[] = {{0, 49}, {5, 44}, {6, 43}, {43, 6}, {44, -1}, {1000, -1}};
    for (const Case& c : cases)
    {
        const uint8_t* f = u->GetLogFrame(c.steps, write);
        if (c.first < 0)
            EXPECT_EQ(f, nullptr) << c.steps;
        else
        {
            ASSERT_NE(f, nullptr) << c.steps;
            EXPECT_EQ(f[4], c.first) << c.steps;
            EXPECT_EQ(f[4 + 24], 0);  // the rest of the frame is zero
        }
    }
    // With the write index just wrapped to 0 the newest frame is the last slot.
    EXPECT_EQ(u->GetLogFrame(0, 0), u->GetLogFrame(0, 44));
    EXPECT_EQ(u->GetLogFrame(0, 45), nullptr);  // a base past the ring
}

TEST_F(UniverseReception, LogFollowsTheLoggingProperties)
{
    tbSettingsDialog::ms_LogTime = 300;
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    u->EnsureLog();
    auto frames = [&] {
        std::lock_guard<std::mutex> lock(u->GetLock());
        return u->GetLogFrameCount();
    };
    EXPECT_EQ(frames(), 13200u);
    u->m_MinimumLogTime.SetValue(10);
    u->OnPropertyChanged(wxT("Universe_LoggingMinimum Log Time"));
    EXPECT_EQ(frames(), 440u);
    u->m_MinimumLogTime.SetValue(4000000000u);  // as a file might say
    u->OnPropertyChanged(wxT("Universe_LoggingMinimum Log Time"));
    EXPECT_EQ(frames(), 44000u);  // the preference's longest log
    u->m_EnableLogging.SetValue(false);
    u->OnPropertyChanged(wxT("Universe_LoggingEnable Logging"));
    EXPECT_EQ(frames(), 1u);

    // With logging off each frame overwrites the one slot.
    const uint32_t from = Ip(10, 0, 0, 1);
    const uint8_t a[2] = {5, 6}, b[1] = {7};
    u->SelectSender(from, nullptr);
    u->OnOrbalisFrame(from, a, 2);
    u->OnOrbalisFrame(from, b, 1);
    EXPECT_EQ(u->GetReceivedLevel(1), 7);
    EXPECT_EQ(u->GetReceivedLevel(2), 0);
    std::lock_guard<std::mutex> lock(u->GetLock());
    EXPECT_EQ(u->GetLogFillCount(), 1u);
    EXPECT_EQ(u->GetSenderLevels(u->GetCurrentSender())[0], 7);
    EXPECT_EQ(u->GetSenderLevels(u->GetCurrentSender())[1], 0);
}

TEST_F(UniverseReception, ActivityClimbsAndSettles)
{
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 1);
    u->SetActivityEnabled(true);
    const uint32_t from = Ip(10, 0, 0, 1);
    u->SelectSender(from, nullptr);
    uint8_t f[2] = {0, 0};
    for (int i = 1; i <= 14; ++i)
    {
        f[0] = (uint8_t)i;  // channel 1 moves on every frame
        u->OnOrbalisFrame(from, f, 2);
    }
    auto activity = [&](int c) {
        std::lock_guard<std::mutex> lock(u->GetLock());
        return (int)u->GetActivity()[c];
    };
    EXPECT_EQ(activity(0), 255);
    EXPECT_EQ(activity(1), 0);
    for (int i = 0; i < 20; ++i)
        u->OnOrbalisFrame(from, f, 2);
    EXPECT_EQ(activity(0), 1);  // a channel that moved never drops to 0 by itself
    u->ResetActivity();
    EXPECT_EQ(activity(0), 0);
    u->OnOrbalisFrame(from, f, 2);
    EXPECT_EQ(activity(0), 0);  // the reset took the last levels as the previous ones
}

TEST_F(UniverseReception, SacnShowsTheLastSenderWithAPriority)
{
    tbUniverse* u = Add(tbUNIVERSE_SACN, 1);
    const uint8_t a[1] = {10}, b[1] = {20};
    Receive(u, Ip(10, 0, 0, 1), 100, a, 1);
    Receive(u, Ip(10, 0, 0, 2), 50, b, 1);
    // List order: .2 then .1; the highest priority, .1, is shown and makes
    // the received levels.
    EXPECT_EQ(u->GetSenderLevel(1), 10);
    EXPECT_EQ(u->GetReceivedLevel(1), 10);
    EXPECT_FALSE(u->HasEqualPriorities());
    // A new log keeps what each sender sent last.
    u->m_MinimumLogTime.SetValue(2);
    u->OnPropertyChanged(wxT("Universe_LoggingMinimum Log Time"));
    EXPECT_EQ(u->GetSenderLevel(1), 10);
    tbUniverse* single = Add(tbUNIVERSE_SACN, 2);
    Receive(single, Ip(10, 0, 0, 1), 100, a, 1);
    single->m_MinimumLogTime.SetValue(2);
    single->OnPropertyChanged(wxT("Universe_LoggingMinimum Log Time"));
    EXPECT_EQ(single->GetSenderLevel(1), 10);
    Receive(u, Ip(10, 0, 0, 2), 100, b, 1);
    EXPECT_TRUE(u->HasEqualPriorities());
}

TEST_F(UniverseReception, SacnLevelsComeFromTheHighestPrioritySending)
{
    tbUniverse* u = Add(tbUNIVERSE_SACN, 4);
    u->m_ExpectedSenders.SetValue(2);
    const uint32_t main = Ip(10, 0, 0, 1), backup = Ip(10, 0, 0, 2);
    const uint8_t mainLevels[1] = {200}, backupLevels[1] = {50};
    // Both sources send all the time; the levels never flip to the backup.
    for (int i = 0; i < 4; ++i)
    {
        Receive(u, main, 100, mainLevels, 1);
        EXPECT_EQ(u->GetReceivedLevel(1), 200) << i;
        Receive(u, backup, 50, backupLevels, 1);
        EXPECT_EQ(u->GetReceivedLevel(1), 200) << i << ": the backup's frame became the received levels";
        EXPECT_EQ(u->GetSenderLevel(1), 200) << i;
    }
    {
        std::lock_guard<std::mutex> lock(u->GetLock());
        ASSERT_EQ(u->GetSenders().size(), 2u);
        EXPECT_EQ(u->GetSenders().front()->m_IPv4, backup);
        EXPECT_EQ(u->GetSenderLevels(u->GetSenders().front().get())[0], 50) << "the backup keeps its own frame";
    }
    // States and sender list stay as before: two senders, distinct priorities.
    Step(u);
    EXPECT_EQ(u->GetState(), (uint32_t)tbUNIVERSE_STATE_RECEIVING);
    EXPECT_EQ(u->GetSenderText(), wxT("10.0.0.2, Priority: 50 | 10.0.0.1, Priority: 100"));

    // The main source ends its stream: the backup takes over at once.
    u->OnSacnTerminated(main);
    Receive(u, backup, 50, backupLevels, 1);
    EXPECT_EQ(u->GetReceivedLevel(1), 50);
    EXPECT_EQ(u->GetSenderLevel(1), 50);
    Step(u);
    EXPECT_EQ(u->GetSenderCount(), 1u) << "the ended source is gone at the next step";
}

TEST_F(UniverseReception, SenderRecordsLetGoOfMovedAndDeletedItems)
{
    const struct
    {
        const char* name;
        bool deleteItem;
    } cases[] = {{"moved", false}, {"deleted", true}};
    for (const auto& c : cases)
    {
        tbNetworkItem* item = new tbNetworkItem();
        item->m_Name.SetValue(wxT("Rack"));
        item->AddSender(Ip(10, 0, 0, 1), wxT("Rack"), 0x0A0B0C0D0E0FULL);
        g_Pool->Add(item, true, false);
        tbUniverse* u = Add(tbUNIVERSE_ARTNET, 5);
        Receive(u, Ip(10, 0, 0, 1), -1);
        Step(u);
        ASSERT_EQ(u->GetSenderText(), wxT("Rack")) << c.name;
        // Found again by its ID at another address.
        item->AddSender(Ip(10, 0, 0, 9), wxT("Rack"), 0x0A0B0C0D0E0FULL);
        Receive(u, Ip(10, 0, 0, 9), -1);
        Step(u);
        EXPECT_EQ(u->GetSenderText(), wxT("Rack | 10.0.0.1")) << c.name << ": the old address still names the item";
        if (c.deleteItem)
        {
            g_Pool->Remove(item, true, false, true);
            // Under AddressSanitizer a record naming the freed item fails here.
            EXPECT_EQ(u->GetSenderText(), wxT("10.0.0.1")) << c.name;
        }
        else
            g_Pool->Remove(item, true, false, true);
        g_Pool->Remove(u, true, false, true);
    }
}

// An item that goes asks only the universes of the show: those in the pool,
// whatever was made, moved out, deleted or kept in another pool meanwhile.
TEST_F(UniverseReception, ItemsThatGoAskTheUniversesOfTheShowOnly)
{
    tbUniverse* kept = Add(tbUNIVERSE_ARTNET, 1);
    tbUniverse* removed = Add(tbUNIVERSE_ARTNET, 2);
    tbUniverse* deleted = Add(tbUNIVERSE_ARTNET, 3);
    tbUniverse* late = Add(tbUNIVERSE_SACN, 4);
    g_Pool->Remove(removed, true, false, false);
    g_Pool->Remove(deleted, true, false, true);
    pqPool elsewhere;
    tbUniverse* other = new tbUniverse();
    elsewhere.Add(other, false, false);
    auto sorted = [](std::vector<tbUniverse*> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(tbUniverse::AllInPool(g_Pool)), sorted({kept, late}));
    EXPECT_EQ(tbUniverse::AllInPool(&elsewhere), std::vector<tbUniverse*>{other});
    EXPECT_TRUE(tbUniverse::AllInPool(nullptr).empty());

    // A record of an item's address: the show's universe drops it when the
    // item is deleted (under AddressSanitizer a dangling record fails here).
    tbNetworkItem* item = new tbNetworkItem();
    item->m_Name.SetValue(wxT("Rack"));
    item->AddSender(Ip(10, 0, 0, 1), wxT("Rack"), 0x0A0B0C0D0E0FULL);
    g_Pool->Add(item, true, false);
    Receive(kept, Ip(10, 0, 0, 1), -1);
    Step(kept);
    ASSERT_EQ(kept->GetSenderText(), wxT("Rack"));
    g_Pool->Remove(item, true, false, true);
    EXPECT_EQ(kept->GetSenderCount(), 0u);
    EXPECT_EQ(kept->GetSenderText(), wxT("-"));

    delete removed;
    elsewhere.Clear(false, true, false);
    EXPECT_EQ(sorted(tbUniverse::AllInPool(g_Pool)), sorted({kept, late}));
}

// An item that goes asks only the show's universes that hold a record; a
// universe's records come and go with frames, ended sources and other items.
TEST_F(UniverseReception, ItemsThatGoAskOnlyUniversesHoldingRecords)
{
    tbUniverse* quiet = Add(tbUNIVERSE_ARTNET, 1);
    tbUniverse* heard = Add(tbUNIVERSE_ARTNET, 2);
    tbUniverse* other = Add(tbUNIVERSE_ARTNET, 3);
    EXPECT_TRUE(tbUniverse::WithSendersInPool(g_Pool).empty());
    EXPECT_EQ(tbUniverse::AllInPool(g_Pool).size(), 3u);

    auto makeItem = [&](int host) {
        tbNetworkItem* item = new tbNetworkItem();
        item->m_Name.SetValue(wxString::Format(wxT("Rack %d"), host));
        item->AddSender(Ip(10, 0, 0, host), item->m_Name.GetValue(), 0x0A0B0C0D0E00ULL + host);
        g_Pool->Add(item, true, false);
        return item;
    };
    tbNetworkItem* rack = makeItem(1);
    tbNetworkItem* desk = makeItem(2);
    Receive(heard, Ip(10, 0, 0, 1), -1);
    Receive(other, Ip(10, 0, 0, 2), -1);
    Step(heard);
    Step(other);
    ASSERT_EQ(heard->GetSenderText(), wxT("Rack 1"));
    EXPECT_EQ(tbUniverse::WithSendersInPool(g_Pool).size(), 2u);

    // A source that ends leaves its universe without records.
    for (int i = 0; i < 10 && other->GetSenderCount() > 0; ++i)
        Step(other);
    ASSERT_EQ(other->GetSenderCount(), 0u);
    EXPECT_EQ(tbUniverse::WithSendersInPool(g_Pool), std::vector<tbUniverse*>{heard});
    // Heard again, from the rack this time.
    Receive(other, Ip(10, 0, 0, 1), -1);
    Step(other);
    ASSERT_EQ(other->GetSenderText(), wxT("Rack 1"));

    // The desk goes: records of others stay. The rack goes: its records go
    // from both universes (under AddressSanitizer a record naming the freed
    // item would fail the texts).
    g_Pool->Remove(desk, true, false, true);
    EXPECT_EQ(heard->GetSenderText(), wxT("Rack 1"));
    EXPECT_EQ(other->GetSenderText(), wxT("Rack 1"));
    g_Pool->Remove(rack, true, false, true);
    EXPECT_EQ(heard->GetSenderCount(), 0u);
    EXPECT_EQ(other->GetSenderCount(), 0u);
    EXPECT_EQ(quiet->GetSenderCount(), 0u);
    EXPECT_TRUE(tbUniverse::WithSendersInPool(g_Pool).empty());

    // A universe that holds a record and leaves the show is not asked.
    Receive(heard, Ip(10, 0, 0, 7), -1);
    g_Pool->Remove(heard, true, false, false);
    EXPECT_TRUE(tbUniverse::WithSendersInPool(g_Pool).empty());
    delete heard;
}

TEST_F(UniverseReception, ReceiveSideRecordsNameNoItemUntilTheStep)
{
    tbNetworkItem* item = new tbNetworkItem();
    item->m_Name.SetValue(wxT("Rack"));
    item->m_IPv4 = Ip(10, 0, 0, 1);
    g_Pool->Add(item, true, false);
    tbUniverse* u = Add(tbUNIVERSE_ARTNET, 6);
    // A receive thread makes the record; it must keep no item pointer that
    // the GUI thread could free before the record is read.
    std::thread receive([&] { Receive(u, Ip(10, 0, 0, 1), -1); });
    receive.join();
    {
        std::lock_guard<std::mutex> lock(u->GetLock());
        ASSERT_EQ(u->GetSenders().size(), 1u);
        EXPECT_EQ(u->GetSenders().front()->m_NetworkItem, nullptr);
    }
    Step(u);
    EXPECT_EQ(u->GetSenderText(), wxT("Rack"));
}

TEST_F(UniverseReception, ItemLookupOnAnotherThreadWhileAddressesChange)
{
    // A receive thread's lookup reads addresses the GUI thread writes; under
    // ThreadSanitizer an unguarded address or MAC is a report.
    tbNetworkItem* item = new tbNetworkItem();
    g_Pool->Add(item, true, false);
    std::atomic<bool> stop{false};
    std::thread lookup([&] {
        while (!stop)
            FindNetworkItemByIpAndMac(Ip(10, 0, 0, 1), 0x0102030405ULL);
    });
    for (int i = 0; i < 2000; ++i)
        item->AddSender(Ip(10, 0, 0, (i & 1) + 1), wxT("Rack"), 0x0102030405ULL + (uint64_t)(i & 1));
    stop = true;
    lookup.join();
    EXPECT_EQ(FindNetworkItemByIpAndMac(item->m_IPv4, item->m_MacAddress), item);
}
