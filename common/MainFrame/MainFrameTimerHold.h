#pragma once
// Holds the main timer while a command's modal dialog is open and starts it
// again with its previous interval when it goes out of scope.
#include <wx/timer.h>

class tbTimerHold
{
public:
    explicit tbTimerHold(wxTimer& timer) : m_Timer(timer), m_Interval(timer.GetInterval()), m_Running(timer.IsRunning())
    {
        m_Timer.Stop();
    }
    ~tbTimerHold()
    {
        if (m_Running)
            m_Timer.Start(m_Interval, wxTIMER_CONTINUOUS);
    }
    tbTimerHold(const tbTimerHold&) = delete;
    tbTimerHold& operator=(const tbTimerHold&) = delete;

private:
    wxTimer& m_Timer;
    int m_Interval;
    bool m_Running;
};
