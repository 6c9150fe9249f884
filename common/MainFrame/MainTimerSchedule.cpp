#include "common/MainFrame/MainTimerSchedule.h"

#include <algorithm>
#include <climits>

namespace
{
// Adds without overflowing: a clock that jumped by weeks must not wrap the sums.
int AddSaturated(int sum, uint32_t add)
{
    const long long r = (long long)sum + (long long)add;
    return r > INT_MAX ? INT_MAX : (int)r;
}
}  // namespace

void tbMainTimerSchedule::Tick(uint32_t nowMs, tbMainTimerDuties& duties, bool rested)
{
    uint32_t elapsed = nowMs - m_LastTickTime;  // modulo 2^32
    m_LastTickTime = nowMs;
    if (m_FirstTick)
    {
        m_FirstTick = false;
        duties.OnFirstTick();
    }
    m_OneSecondElapsed = AddSaturated(m_OneSecondElapsed, elapsed);
    m_FiveSecondElapsed = AddSaturated(m_FiveSecondElapsed, elapsed);
    if (rested && elapsed > (uint32_t)ms_Interval)
    {
        duties.Rested(elapsed - (uint32_t)ms_Interval);
        elapsed = (uint32_t)ms_Interval;
    }
    duties.TickAll(elapsed);
    if (m_OneSecondElapsed >= 1000)
    {
        // What exceeded the second is dropped: the duties come every 20 or 21 ticks.
        m_OneSecondElapsed = 0;
        duties.OnceASecond();
    }
    if (m_FiveSecondElapsed >= 5000)
    {
        m_FiveSecondElapsed = 0;
        duties.EveryFiveSeconds();
    }
}

int tbMainTimerSchedule::Wake(uint32_t nowMs, tbMainTimerDuties& duties)
{
    const uint32_t since = nowMs - m_LastTickTime;
    const uint32_t into = since % (uint32_t)ms_Interval;
    const uint32_t rested = since - into;
    m_LastTickTime += rested;
    m_OneSecondElapsed = AddSaturated(m_OneSecondElapsed, rested);
    m_FiveSecondElapsed = AddSaturated(m_FiveSecondElapsed, rested);
    if (rested > 0)
        duties.Rested(rested);
    return ms_Interval - (int)into;
}

int tbMainTimerSchedule::NextInterval(bool busy) const
{
    if (busy)
        return ms_Interval;
    // The sums stand below their thresholds after a tick; a timer that fires
    // a millisecond early only ticks again at once.
    const int toNext = std::min(1000 - m_OneSecondElapsed, 5000 - m_FiveSecondElapsed);
    return std::max(toNext, 1);
}
