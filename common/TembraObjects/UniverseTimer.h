#pragma once
// The millisecond clock: a thread that refreshes the time since its start
// every 5 ms. Frames are stamped with it and frame rates computed from it.
// After a while without a reading the thread rests; the next reading takes
// the time itself and wakes the thread.
#include "common/Socket/WakeSignal.h"

#include <wx/thread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class tbUniverseTimer;
extern tbUniverseTimer* g_UniverseTimer;

class tbUniverseTimer : public wxThread, public tbRestingThread
{
public:
    tbUniverseTimer();

    // The clock lives outside the thread object, so a receive thread that
    // stamps a frame while the clock thread ends never reads freed memory.
    // Users subtract readings with 32-bit wrap-around.
    static uint32_t Now()
    {
        if (ms_Resting.load(std::memory_order_acquire))
            return WakeFromRest();
        // Written only when it changes: readers on several threads do not
        // fight over the line at every frame.
        if (!ms_Read.load(std::memory_order_relaxed))
            ms_Read.store(true, std::memory_order_relaxed);
        return ms_Clock.load(std::memory_order_relaxed);
    }
    uint32_t GetTime() const { return Now(); }

    // Sets or clears the paused flag; a pause is acknowledged anew.
    void Pause(bool pause);
    // Waits until the thread has seen the paused flag (true), or the time is
    // up (false). The clock stands still from then on.
    bool WaitPaused(int timeoutMs);

    void WakeToStop() override;
    // True while the thread rests (for the tests).
    static bool IsResting() { return ms_Resting.load(); }

    std::atomic<bool> m_Paused{false};
    std::atomic<bool> m_PauseSeen{false};
    static std::atomic<uint32_t> ms_Clock;
    // How long the clock goes unread before the thread rests.
    static std::atomic<int> ms_RestAfterMs;

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    static uint32_t Elapsed();
    static uint32_t WakeFromRest();
    void Rest();

    std::atomic<bool> m_StopAsked{false};
    static std::atomic<long long> ms_StartTime;
    static std::atomic<bool> ms_Resting;
    static std::atomic<bool> ms_Read;
    static std::mutex ms_RestLock;
    static std::condition_variable ms_RestEnded;
};
