#include "common/TembraObjects/UniverseTimer.h"

#include "common/TembraApp.h"

#include <wx/stopwatch.h>
#include <wx/time.h>

tbUniverseTimer* g_UniverseTimer = nullptr;
std::atomic<uint32_t> tbUniverseTimer::ms_Clock{0};

tbUniverseTimer::tbUniverseTimer() : wxThread(wxTHREAD_JOINABLE), m_StartTime(wxGetUTCTimeMillis())
{
    ms_Clock.store(0);
}

wxThread::ExitCode tbUniverseTimer::Entry()
{
    while (!TestDestroy())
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
        ms_Clock.store((uint32_t)(wxGetUTCTimeMillis() - m_StartTime).GetValue(), std::memory_order_relaxed);
    }
    return nullptr;
}

void tbUniverseTimer::Pause(bool pause)
{
    if (pause)
        m_PauseSeen.store(false);
    m_Paused.store(pause);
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

// The clock leaves the application's thread list when it ends, like the
// other workers, so shutdown can tell that it is gone.
void tbUniverseTimer::OnExit()
{
    tbTembrav4App::UnregisterThread(this);
}
