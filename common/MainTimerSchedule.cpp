#include "common/MainTimerSchedule.h"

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

void tbMainTimerSchedule::Tick(uint32_t nowMs, tbMainTimerDuties& duties)
{
    const uint32_t elapsed = nowMs - m_LastTickTime;  // modulo 2^32
    m_LastTickTime = nowMs;
    if (m_FirstTick)
    {
        m_FirstTick = false;
        duties.OnFirstTick();
    }
    m_OneSecondElapsed = AddSaturated(m_OneSecondElapsed, elapsed);
    m_FiveSecondElapsed = AddSaturated(m_FiveSecondElapsed, elapsed);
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
