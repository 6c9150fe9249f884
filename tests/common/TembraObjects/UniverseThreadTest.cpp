// The receive side and the GUI side on one universe at the same time. Run
// under the sanitizers (and once under ThreadSanitizer) these find frees of
// records or logs that the other side still uses.
#include "UniverseFixture.h"

#include "common/TembraApp.h"

#include <wx/stopwatch.h>

#include <atomic>
#include <cstring>
#include <thread>

using tbtest::Ip;
using tbtest::UniverseShow;

namespace
{
class UniverseThreads : public UniverseShow
{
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
