#pragma once
// The main timer: it ticks every tbMainTimerSchedule::ms_Interval while
// something needs the ticks and rests until the next once-a-second or
// five-second duty otherwise (the frame paces it after each tick). Whoever
// starts it (the frame, a command that held it across a dialog) starts it at
// the tick interval: the next tick decides again whether it may rest.
#include "common/MainFrame/MainTimerSchedule.h"

#include <wx/timer.h>

class tbMainTimer : public wxTimer
{
public:
    tbMainTimer(wxEvtHandler* owner, int id) : wxTimer(owner, id) {}

    bool Start(int /*milliseconds*/ = -1, bool oneShot = wxTIMER_CONTINUOUS) override
    {
        m_Resting = false;
        return wxTimer::Start(tbMainTimerSchedule::ms_Interval, oneShot);
    }
    // After a tick: the next comes in the given time; resting says that no
    // per-tick duty waits for it, so work that arrives meanwhile must wake
    // the timer. A stopped timer (a duty held it) stays stopped.
    void Pace(int milliseconds, bool resting)
    {
        if (!IsRunning())
            return;
        m_Resting = resting;
        if (milliseconds != GetInterval())
            wxTimer::Start(milliseconds, wxTIMER_CONTINUOUS);
    }
    bool IsResting() const { return m_Resting && IsRunning(); }
    // Woken: the next tick in the given time, then at the tick interval
    // (the tick's pacing sets it).
    void WakeAfter(int milliseconds)
    {
        m_Resting = false;
        wxTimer::Start(milliseconds, wxTIMER_CONTINUOUS);
    }

private:
    bool m_Resting = false;
};
