#include "common/TembraObjects/UniverseTimer.h"

#include "common/TembraApp.h"

#include <wx/time.h>

tbUniverseTimer* g_UniverseTimer = nullptr;

tbUniverseTimer::tbUniverseTimer() : wxThread(wxTHREAD_DETACHED), m_StartTime(wxGetUTCTimeMillis()) {}

wxThread::ExitCode tbUniverseTimer::Entry()
{
    while (!TestDestroy())
    {
        if (!m_Paused)
            m_Time = (uint32_t)(wxGetUTCTimeMillis() - m_StartTime).GetValue();
        Sleep(5);
    }
    return nullptr;
}

void tbUniverseTimer::OnExit()
{
    tbTembrav4App::UnregisterThread(this);
}
