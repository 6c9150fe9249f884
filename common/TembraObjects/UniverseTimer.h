#pragma once
// The millisecond clock: a thread that stores the time since its start.
#include <wx/thread.h>

#include <atomic>
#include <cstdint>

class tbUniverseTimer;
extern tbUniverseTimer* g_UniverseTimer;

class tbUniverseTimer : public wxThread
{
public:
    tbUniverseTimer();
    uint32_t GetTime() const { return m_Time; }

    std::atomic<bool> m_Paused{false};

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    std::atomic<uint32_t> m_Time{0};
    wxLongLong m_StartTime;
};
