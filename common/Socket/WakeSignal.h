#pragma once
// A worker thread that has nothing to do rests on a wake signal instead of
// polling; whatever may give it work notifies the signal.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class tbWakeSignal
{
public:
    void Notify()
    {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            ++m_Count;
        }
        m_Changed.notify_all();
    }
    // The count of notifications so far: read before looking for work, so a
    // notification that comes while the thread looks is not lost.
    uint64_t Count()
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Count;
    }
    // Waits until a notification after the count was seen.
    void WaitPast(uint64_t seen)
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Count != seen; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    uint64_t m_Count = 0;
};

// The signal the take-over thread rests on: a network item gone online, a
// change of the network item list, a pause or stop of the thread.
tbWakeSignal& tbTakeOverWake();

// A worker thread that may rest: asked to end before it is deleted, so the
// stop does not wait for the end of its rest.
class tbRestingThread
{
public:
    virtual ~tbRestingThread() = default;
    virtual void WakeToStop() = 0;
};
