#include "common/TembraObjects/UniverseTimer.h"

#include "common/App/TembraApp.h"

#include <wx/stopwatch.h>
#include <wx/time.h>

tbUniverseTimer* g_UniverseTimer = nullptr;
std::atomic<uint32_t> tbUniverseTimer::ms_Clock{0};
std::atomic<int> tbUniverseTimer::ms_RestAfterMs{1000};
std::atomic<long long> tbUniverseTimer::ms_StartTime{0};
std::atomic<bool> tbUniverseTimer::ms_Resting{false};
std::atomic<bool> tbUniverseTimer::ms_Read{false};
std::mutex tbUniverseTimer::ms_RestLock;
std::condition_variable tbUniverseTimer::ms_RestEnded;

tbUniverseTimer::tbUniverseTimer() : wxThread(wxTHREAD_JOINABLE)
{
    ms_StartTime.store(wxGetUTCTimeMillis().GetValue());
    ms_Clock.store(0);
}

uint32_t tbUniverseTimer::Elapsed()
{
    return (uint32_t)(wxGetUTCTimeMillis().GetValue() - ms_StartTime.load());
}

uint32_t tbUniverseTimer::WakeFromRest()
{
    {
        std::lock_guard<std::mutex> lock(ms_RestLock);
        if (ms_Resting.load())
        {
            // The reading is as fresh as the running thread's would be; the
            // thread writes the clock again only once it has seen this.
            ms_Clock.store(Elapsed(), std::memory_order_relaxed);
            ms_Read.store(true, std::memory_order_relaxed);
            ms_Resting.store(false, std::memory_order_release);
        }
    }
    ms_RestEnded.notify_all();
    return ms_Clock.load(std::memory_order_relaxed);
}

void tbUniverseTimer::Rest()
{
    std::unique_lock<std::mutex> lock(ms_RestLock);
    // A reading between the thread's check and here only saw a clock
    // refreshed 5 ms ago at most.
    ms_Resting.store(true, std::memory_order_release);
    ms_RestEnded.wait(lock, [this] { return !ms_Resting.load() || m_Paused.load() || m_StopAsked.load(); });
    ms_Resting.store(false, std::memory_order_release);
    ms_Clock.store(Elapsed(), std::memory_order_relaxed);
}

wxThread::ExitCode tbUniverseTimer::Entry()
{
    int unread = 0;
    while (!TestDestroy() && !m_StopAsked.load())
    {
        if (m_Paused.load())
        {
            // The clock stands still; a short sleep keeps a stop request
            // answered at once without spinning a core.
            m_PauseSeen.store(true);
            Sleep(1);
            continue;
        }
        m_PauseSeen.store(false);
        Sleep(5);
        ms_Clock.store(Elapsed(), std::memory_order_relaxed);
        if (ms_Read.exchange(false, std::memory_order_relaxed))
        {
            unread = 0;
            continue;
        }
        unread += 5;
        if (unread >= ms_RestAfterMs.load())
        {
            unread = 0;
            Rest();
        }
    }
    return nullptr;
}

void tbUniverseTimer::Pause(bool pause)
{
    if (pause)
        m_PauseSeen.store(false);
    {
        // Under the rest's lock, so a resting thread cannot miss it.
        std::lock_guard<std::mutex> lock(ms_RestLock);
        m_Paused.store(pause);
    }
    ms_RestEnded.notify_all();
}

bool tbUniverseTimer::WaitPaused(int timeoutMs)
{
    wxStopWatch sw;
    while (!m_PauseSeen.load())
    {
        if (sw.Time() >= timeoutMs)
            return false;
        wxMilliSleep(1);
    }
    return true;
}

void tbUniverseTimer::WakeToStop()
{
    {
        std::lock_guard<std::mutex> lock(ms_RestLock);
        m_StopAsked.store(true);
    }
    ms_RestEnded.notify_all();
}

// The clock leaves the application's thread list when it ends, like the
// other workers, so shutdown can tell that it is gone.
void tbUniverseTimer::OnExit()
{
    tbTembrav4App::UnregisterThread(this);
}
