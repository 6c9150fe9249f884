#pragma once
// A periodic timer that rests while its owner has nothing to do. Woken, it
// ticks again on the grid it would have kept had it run on: the first tick
// comes where the next periodic tick would have come, so what it drives
// keeps the timing it had when the timer never stopped. GUI thread.
#include <wx/timer.h>

#include <chrono>

class pqPhasedTimer : public wxTimer
{
public:
    pqPhasedTimer() = default;
    pqPhasedTimer(wxEvtHandler* owner, int id, int intervalMs) : wxTimer(owner, id), m_Period(intervalMs) {}

    // Runs from now at its period.
    void StartPeriodic()
    {
        wxTimer::Start(m_Period, wxTIMER_CONTINUOUS);
        m_LastTick = Now();
        m_Started = true;
        m_Rejoin = false;
    }
    // Stopped by its owner: no wake starts it again (StartPeriodic does).
    void Stop() override
    {
        m_Started = false;
        m_Rejoin = false;
        wxTimer::Stop();
    }
    // Nothing to do: no ticks until Wake.
    void Rest() { wxTimer::Stop(); }
    // Work came: a resting timer ticks at its next grid point.
    void Wake()
    {
        if (!m_Started || IsRunning())
            return;
        wxTimer::Start(DelayToGrid(Now() - m_LastTick, m_Period), wxTIMER_ONE_SHOT);
        m_Rejoin = true;
    }
    void Notify() override
    {
        m_LastTick = Now();
        if (m_Rejoin)
        {
            wxTimer::Start(m_Period, wxTIMER_CONTINUOUS);
            m_Rejoin = false;
        }
        wxTimer::Notify();
    }
    // The time from now to the next tick of a grid whose last tick lay
    // sinceLastMs ago: 1 to period.
    static int DelayToGrid(long long sinceLastMs, int period)
    {
        if (period <= 0)
            return 1;
        if (sinceLastMs < 0)
            sinceLastMs = 0;
        return period - (int)(sinceLastMs % period);
    }

private:
    static long long Now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int m_Period = 0;
    long long m_LastTick = 0;
    bool m_Started = false;
    bool m_Rejoin = false;
};
