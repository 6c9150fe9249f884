#pragma once
// The schedule of the main timer: elapsed time per tick, the start-up action of
// the first tick and the once-a-second and five-second duties. The clock is
// passed in, so the schedule runs the same under a test's clock.
#include <cstdint>

// What a tick drives; the main frame implements it.
class tbMainTimerDuties
{
public:
    virtual ~tbMainTimerDuties() = default;
    // The first tick's start-up action (offer the last show or load the
    // default layout).
    virtual void OnFirstTick() = 0;
    // Every tick: node hold-off, control panel, the pool's objects, the sACN
    // detection, with the milliseconds since the previous tick.
    virtual void TickAll(uint32_t elapsedMs) = 0;
    virtual void OnceASecond() = 0;
    virtual void EveryFiveSeconds() = 0;
};

class tbMainTimerSchedule
{
public:
    static const int ms_Interval = 50;

    // The timer was (re)started at nowMs.
    void Start(uint32_t nowMs) { m_LastTickTime = nowMs; }
    void Tick(uint32_t nowMs, tbMainTimerDuties& duties);

    bool m_FirstTick = true;
    uint32_t m_LastTickTime = 0;
    int m_OneSecondElapsed = 0;
    int m_FiveSecondElapsed = 0;
};
