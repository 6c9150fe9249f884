#pragma once
// The millisecond clock: a thread that refreshes the time since its start
// every 5 ms. Frames are stamped with it and frame rates computed from it.
#include <wx/thread.h>

#include <atomic>
#include <cstdint>

class tbUniverseTimer;
extern tbUniverseTimer* g_UniverseTimer;

class tbUniverseTimer : public wxThread
{
public:
    tbUniverseTimer();

    // The clock lives outside the thread object, so a receive thread that
    // stamps a frame while the clock thread ends never reads freed memory.
    // Users subtract readings with 32-bit wrap-around.
    static uint32_t Now() { return ms_Clock.load(std::memory_order_relaxed); }
    uint32_t GetTime() const { return Now(); }

    // Sets or clears the paused flag; a pause is acknowledged anew.
    void Pause(bool pause);
    // Waits until the thread has seen the paused flag (true), or the time is
    // up (false). The clock stands still from then on.
    bool WaitPaused(int timeoutMs);

    std::atomic<bool> m_Paused{false};
    std::atomic<bool> m_PauseSeen{false};
    static std::atomic<uint32_t> ms_Clock;

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    wxLongLong m_StartTime;
};
