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
    // Time that passed while the timer rested and that the per-tick duties
    // were not given, for those that count time whether or not they tick.
    virtual void Rested(uint32_t /*elapsedMs*/) {}
};

class tbMainTimerSchedule
{
public:
    static const int ms_Interval = 50;

    // The timer was (re)started at nowMs.
    void Start(uint32_t nowMs) { m_LastTickTime = nowMs; }
    // rested: the timer rested since the previous tick, so the per-tick
    // duties get at most one interval (what woke since starts afresh, as after
    // a normal tick) and the rest of the time goes to Rested.
    void Tick(uint32_t nowMs, tbMainTimerDuties& duties, bool rested = false);
    // The resting timer is woken at nowMs. It goes on as if it had ticked
    // every ms_Interval since the last tick: the time to the last tick of that
    // grid counts for the one- and five-second duties and goes to Rested, the
    // next tick's elapsed time starts there, and the time to the grid's next
    // tick (1 to ms_Interval) is returned.
    int Wake(uint32_t nowMs, tbMainTimerDuties& duties);
    // The interval after a tick: ms_Interval while busy, otherwise the time
    // to the next one- or five-second duty.
    int NextInterval(bool busy) const;

    bool m_FirstTick = true;
    uint32_t m_LastTickTime = 0;
    int m_OneSecondElapsed = 0;
    int m_FiveSecondElapsed = 0;
};
