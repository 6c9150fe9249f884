#pragma once
// Keeps a test from hanging on a FIFO that the code under test opens and
// waits on: if the test has not called Stop() after a generous time, the
// rescue opens both ends of the FIFO again and again (each open lets a
// waiting open through, each close ends a waiting read) until Stop(), which
// then says that a rescue was needed. Code that never waits never sees it.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tbtest
{
class FifoRescue
{
public:
    explicit FifoRescue(std::string path) : m_Path(std::move(path)), m_Thread([this] { Run(); }) {}
    ~FifoRescue() { Stop(); }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

    // Ends the rescue; true when the code under test had to be rescued.
    bool Stop()
    {
        {
            std::lock_guard<std::mutex> hold(m_Lock);
            m_Done = true;
            m_Changed.notify_all();
        }
        if (m_Thread.joinable())
            m_Thread.join();
        return m_Rescued;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> hold(m_Lock);
        if (m_Changed.wait_for(hold, std::chrono::seconds(10), [this] { return m_Done; }))
            return;
        m_Rescued = true;
        while (!m_Done)
        {
            hold.unlock();
            const int fd = open(m_Path.c_str(), O_RDWR | O_NONBLOCK);
            char buffer[4096];
            for (int i = 0; i < 10; ++i)
            {
                while (fd >= 0 && read(fd, buffer, sizeof buffer) > 0)
                {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (fd >= 0)
                close(fd);
            hold.lock();
        }
    }

    std::string m_Path;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Done = false;
    bool m_Rescued = false;
    std::thread m_Thread;
};
}  // namespace tbtest
