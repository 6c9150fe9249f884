#pragma once
// A worker thread's pause flag with an acknowledgement: the thread passes a
// checkpoint at the top of its loop, outside any packet and any walk of the
// show's objects, so once it has acknowledged a pause the GUI thread may
// delete objects the thread could otherwise still be using.
#include "common/Socket/WakeSignal.h"

#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <atomic>

class tbPauseFlag
{
public:
    tbPauseFlag& operator=(bool pause)
    {
        m_Paused.store(pause);
        if (pause)
            m_Requested.fetch_add(1);
        if (m_Wake)
            m_Wake->Notify();
        return *this;
    }
    // A thread that rests while it has nothing to do is woken by every
    // change of the flag, to acknowledge a pause or to go on.
    void SetWake(tbWaker* wake) { m_Wake = wake; }
    operator bool() const { return m_Paused.load(); }
    bool load(std::memory_order order = std::memory_order_seq_cst) const { return m_Paused.load(order); }

    // The thread's side: called once per turn of its loop.
    void Checkpoint() { m_Acknowledged.store(m_Requested.load()); }

    // The GUI thread's side: true once the thread has passed its checkpoint
    // since the last pause request.
    bool IsAcknowledged() const { return m_Acknowledged.load() == m_Requested.load(); }
    bool WaitAcknowledged(long timeoutMs) const
    {
        wxStopWatch sw;
        while (!IsAcknowledged())
        {
            if (sw.Time() >= timeoutMs)
                return false;
            wxMilliSleep(1);
        }
        return true;
    }

private:
    std::atomic<bool> m_Paused{false};
    std::atomic<unsigned> m_Requested{0};
    std::atomic<unsigned> m_Acknowledged{0};
    tbWaker* m_Wake = nullptr;
};
