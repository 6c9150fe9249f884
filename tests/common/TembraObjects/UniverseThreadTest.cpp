// The receive side and the GUI side on one universe at the same time. Run
// under the sanitizers (and once under ThreadSanitizer) these find frees of
// records or logs that the other side still uses.
#include "UniverseFixture.h"

#include "Library/Object/TickWalk.h"
#include "common/App/TembraApp.h"

#include <wx/stopwatch.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstring>
#include <thread>

using tbtest::Ip;
using tbtest::UniverseShow;

namespace
{
class UniverseThreads : public UniverseShow
{
protected:
    // The main timer for the given time, in ticks of 50 ms: the universes a
    // receive thread heard are woken, then the walk is ticked.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 50)
        {
            tbUniverse::WakeHeardUniverses();
            const std::vector<pqObjectWithProperties*> walk(m_Walk.Objects(*g_Pool));
            for (pqObjectWithProperties* o : walk)
                o->OnTimer(50);
        }
    }
    bool InWalk(const pqObjectWithProperties* o)
    {
        const std::vector<pqObjectWithProperties*>& walk = m_Walk.Objects(*g_Pool);
        return std::find(walk.begin(), walk.end(), o) != walk.end();
    }
    // A frame from another thread, as the receive threads give it.
    static void HearFromAnotherThread(tbUniverse* u, uint32_t address)
    {
        std::thread receiver([u, address] {
            static const uint8_t levels[512] = {7};
            u->SelectSender(address, nullptr);
            u->OnOrbalisFrame(address, levels, 512);
        });
        receiver.join();
    }
    pqTickWalk m_Walk;
};

// A native node that records what the universes hand it, ticked or not.
class QuietRecordingNode : public tbtest::RecordingNode
{
public:
    bool NeedsTick() const override { return false; }
};
}  // namespace

TEST_F(UniverseThreads, SendersExpireWhileAReceiveThreadStoresFrames)
{
    tbSettingsDialog::ms_LogTime = 10;
    tbUniverse* u = Add(tbUNIVERSE_SACN, 1);
    u->SetActivityEnabled(true);
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> cacheWord{0};
    std::atomic<uint64_t> frames{0};

    // The receive thread: four senders in turn, each frame selecting its
    // sender when the cache word differs, as the receive paths do.
    std::thread receiver([&] {
        uint8_t data[512];
        uint32_t n = 0;
        while (!stop.load())
        {
            const uint32_t from = Ip(10, 0, 0, 1 + (n / 64) % 4);
            std::memset(data, (int)(n & 255), sizeof(data));
            if (cacheWord.load() != from)
            {
                u->SelectSender(from, &cacheWord);
                cacheWord.store(from);
            }
            u->OnSacnFrame(from, 100 + (int)(n % 3), data, 1 + n % 512);
            ++n;
            frames.store(n);
        }
    });

    // The GUI side: monitoring steps that expire records, removals, the log
    // made again at other sizes, and every reader.
    wxStopWatch sw;
    int round = 0;
    while (sw.Time() < 400 || frames.load() < 2000)
    {
        ++round;
        u->OnTimer(1000);
        if (round % 3 == 0)
            u->RemoveSender(Ip(10, 0, 0, 1 + round % 4));
        if (round % 5 == 0)
        {
            u->m_MinimumLogTime.SetValue(round % 2 ? 1 : 2);
            u->OnPropertyChanged(wxT("Universe_LoggingMinimum Log Time"));
        }
        (void)u->GetSenderText();
        (void)u->GetSenderLevel(1 + round % 512);
        (void)u->GetReceivedLevel(1 + round % 512);
        {
            std::lock_guard<std::mutex> lock(u->GetLock());
            const uint8_t* f = u->GetLogFrame(0, u->GetLogWriteIndex());
            if (f)
                (void)f[515];
            ASSERT_LE(u->GetLogFillCount(), u->GetLogFrameCount());
            ASSERT_LE(u->GetSenders().size(), 4u);
        }
        if (round % 7 == 0)
            u->ResetActivity();
        if (sw.Time() > 10000)
            break;
    }
    stop.store(true);
    receiver.join();
    EXPECT_GE(frames.load(), 2000u);

    // With the receiver gone, a few steps expire every record and zero the
    // word, so the next frame selects again.
    for (int i = 0; i < 6; ++i)
        u->OnTimer(1000);
    EXPECT_EQ(u->GetSenderCount(), 0u);
    EXPECT_EQ(cacheWord.load(), 0u);
    EXPECT_EQ(u->GetState(), (uint32_t)tbUNIVERSE_STATE_LOST);
}

TEST(UniverseClock, RunsPausesAndStopsWithinASecond)
{
    tbUniverseTimer* clock = new tbUniverseTimer();
    ASSERT_EQ(clock->Create(), wxTHREAD_NO_ERROR);
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        tbTembrav4App::m_Threads.push_back(clock);
    }
    EXPECT_EQ(tbUniverseTimer::Now(), 0u);
    ASSERT_EQ(clock->Run(), wxTHREAD_NO_ERROR);

    wxStopWatch sw;
    while (tbUniverseTimer::Now() < 20 && sw.Time() < 5000)
        wxMilliSleep(1);
    EXPECT_GE(tbUniverseTimer::Now(), 20u);

    clock->Pause(true);
    EXPECT_TRUE(clock->WaitPaused(1000));
    const uint32_t still = tbUniverseTimer::Now();
    wxMilliSleep(40);
    EXPECT_EQ(tbUniverseTimer::Now(), still);

    // After resuming, the clock counts the paused time too.
    clock->Pause(false);
    sw.Start();
    while (tbUniverseTimer::Now() == still && sw.Time() < 5000)
        wxMilliSleep(1);
    EXPECT_GE(tbUniverseTimer::Now(), still + 40);

    // A stop request is honoured while paused.
    clock->Pause(true);
    EXPECT_TRUE(clock->WaitPaused(1000));
    sw.Start();
    tbTembrav4App::StopWorkerThread(clock);
    EXPECT_FALSE(tbTembrav4App::IsThreadRegistered(clock));
    EXPECT_LT(sw.Time(), 1000);
}

// Unread for a while the clock's thread rests; the next reading is as fresh
// as a running clock's and wakes it, and a rest answers a pause and a stop.
TEST(UniverseClock, RestsUnreadAndAReadingWakesIt)
{
    struct RestAfter
    {
        int saved = tbUniverseTimer::ms_RestAfterMs.exchange(20);
        ~RestAfter() { tbUniverseTimer::ms_RestAfterMs = saved; }
    } restAfter;
    tbUniverseTimer* clock = new tbUniverseTimer();
    ASSERT_EQ(clock->Create(), wxTHREAD_NO_ERROR);
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        tbTembrav4App::m_Threads.push_back(clock);
    }
    ASSERT_EQ(clock->Run(), wxTHREAD_NO_ERROR);
    // Waits without reading the clock (a reading would wake it).
    auto waitResting = [] {
        wxStopWatch sw;
        while (!tbUniverseTimer::IsResting() && sw.Time() < 5000)
            wxMilliSleep(1);
        return tbUniverseTimer::IsResting();
    };
    ASSERT_TRUE(waitResting());
    const uint32_t atRest = tbUniverseTimer::ms_Clock.load();
    wxMilliSleep(60);
    EXPECT_EQ(tbUniverseTimer::ms_Clock.load(), atRest);
    const uint32_t read = tbUniverseTimer::Now();
    EXPECT_GE(read - atRest, 50u);
    // Awake again: it counts on by itself.
    wxStopWatch sw;
    while (tbUniverseTimer::ms_Clock.load() == read && sw.Time() < 5000)
        wxMilliSleep(1);
    EXPECT_NE(tbUniverseTimer::ms_Clock.load(), read);

    ASSERT_TRUE(waitResting());
    clock->Pause(true);
    EXPECT_TRUE(clock->WaitPaused(1000));
    clock->Pause(false);
    ASSERT_TRUE(waitResting());
    sw.Start();
    tbTembrav4App::StopWorkerThread(clock);
    EXPECT_FALSE(tbTembrav4App::IsThreadRegistered(clock));
    EXPECT_LT(sw.Time(), 1000);
    EXPECT_FALSE(tbUniverseTimer::IsResting());
}

// A universe that heard nobody and has no levels to hand on leaves the main
// timer's walk; each thing that gives it work again brings it back until the
// work is done, and what the walk did still happens.
TEST_F(UniverseThreads, TheTimerWalksAUniverseOnlyWhileItHasSomethingToDo)
{
    tbUniverse* other = Add(tbUNIVERSE_ORBALIS, 2);
    QuietRecordingNode* node = new QuietRecordingNode();
    g_Pool->Add(node, true, false);
    struct Case
    {
        const char* what;
        std::function<void(tbUniverse*)> wake;
        std::function<void(tbUniverse*, QuietRecordingNode*)> done;  // checked once idle again
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"a level written",
         [](tbUniverse* u) { u->SetChannel(3, 99); },
         [](tbUniverse* u, QuietRecordingNode* n) {
             ASSERT_EQ(n->m_Received.size(), 1u);
             EXPECT_EQ(n->m_Received[0].m_UniverseId, (uint32_t)u->GetId());
             EXPECT_EQ(n->m_Received[0].m_Levels[3], 99);
         },
         {}},
        {"a sender heard on a receive thread",
         [](tbUniverse* u) { HearFromAnotherThread(u, Ip(10, 0, 0, 9)); },
         [](tbUniverse* u, QuietRecordingNode*) {
             EXPECT_EQ(u->GetSenderCount(), 0u);
             EXPECT_EQ(u->GetState(), (uint32_t)tbUNIVERSE_STATE_LOST);
             EXPECT_EQ(u->m_Info.GetValue(), wxT("-"));
         },
         {"Detected", "Lost"}},
        {"a state set",
         [](tbUniverse* u) { u->SetState(tbUNIVERSE_STATE_RECEIVING); },
         [](tbUniverse* u, QuietRecordingNode*) { EXPECT_EQ(u->GetState(), (uint32_t)tbUNIVERSE_STATE_LOST); },
         {"Lost"}},
    };
    int id = 10;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbUniverse* u = Add(tbUNIVERSE_ORBALIS, id++);
        node->m_Received.clear();
        EXPECT_TRUE(InWalk(u)) << "a new universe monitors once";
        Run(1000);
        EXPECT_FALSE(InWalk(u));
        EXPECT_FALSE(InWalk(other));
        g_Log->Clear();

        c.wake(u);
        tbUniverse::WakeHeardUniverses();  // as the main timer does first
        EXPECT_TRUE(InWalk(u));
        EXPECT_FALSE(InWalk(other)) << "only the universe woken";
        // A sender lives 7 steps after its last frame; one more step finds nothing.
        Run(9000);
        EXPECT_FALSE(InWalk(u));
        c.done(u, node);
        EXPECT_EQ(LogTexts(), c.log);
        g_Pool->Remove(u, true, false, true);
    }
}

// A universe that a receive thread heard is deleted before the main timer
// wakes it: the wake goes with it, and the others heard still wake.
TEST_F(UniverseThreads, AHeardUniverseDeletedBeforeItsWake)
{
    tbUniverse* gone = Add(tbUNIVERSE_ORBALIS, 1);
    tbUniverse* kept = Add(tbUNIVERSE_ORBALIS, 2);
    Run(1000);
    ASSERT_FALSE(InWalk(gone));
    ASSERT_FALSE(InWalk(kept));
    HearFromAnotherThread(gone, Ip(10, 0, 0, 1));
    HearFromAnotherThread(kept, Ip(10, 0, 0, 2));
    HearFromAnotherThread(kept, Ip(10, 0, 0, 3));  // asked twice, woken once
    g_Pool->Remove(gone, true, false, true);
    Run(1000);
    EXPECT_TRUE(InWalk(kept));
    EXPECT_EQ(kept->GetState(), (uint32_t)tbUNIVERSE_STATE_MULTIPLE);
}
