#pragma once
// A worker thread that has nothing to do rests on a wake signal instead of
// polling; whatever may give it work notifies the signal.
#include <condition_variable>
#include <cstdint>
#include <mutex>

// What a change notifies (a pause flag, a list).
class tbWaker
{
public:
    virtual ~tbWaker() = default;
    virtual void Notify() = 0;
};

class tbWakeSignal : public tbWaker
{
public:
    void Notify() override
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

// The signal for a thread that rests in poll() on its socket: a descriptor
// that turns readable when notified and stays so until drained, so a
// notification between the thread's look at its flags and its poll is not
// lost. Without a descriptor (none could be made) Descriptor() is -1 and the
// thread must wait with a time-out.
class tbWakeDescriptor : public tbWaker
{
public:
    tbWakeDescriptor();
    ~tbWakeDescriptor() override;
    tbWakeDescriptor(const tbWakeDescriptor&) = delete;
    tbWakeDescriptor& operator=(const tbWakeDescriptor&) = delete;

    void Notify() override;
    // The waiting thread's side, after poll() saw it readable.
    void Drain();
    int Descriptor() const { return m_Descriptor; }

private:
    int m_Descriptor = -1;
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
