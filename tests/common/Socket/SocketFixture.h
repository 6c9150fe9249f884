#pragma once
// Real UDP sockets on loopback in a private network namespace, receive
// threads started and stopped as the main frame does, and a stand-in of the
// main frame that answers universe requests on the GUI thread.
#include "common/Socket/ReceiveThreads.h"
#include "common/Socket/SocketEvents.h"
#include "common/App/TembraApp.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"
#include "tests/common/Socket/Packets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tbtest
{
const uint32_t kLoopback = 0x7F000001;  // 127.0.0.1, first octet most significant

// Sends datagrams from 127.0.0.1 to ports on 127.0.0.1.
class Sender
{
public:
    Sender()
    {
        m_Fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kLoopback);
        bind(m_Fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    ~Sender() { close(m_Fd); }
    bool Send(uint16_t port, const Bytes& b) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(kLoopback);
        return sendto(m_Fd, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == (ssize_t)b.size();
    }

private:
    int m_Fd;
};

// Bytes waiting in a socket's receive queue.
inline int Queued(int fd)
{
    int n = 0;
    ioctl(fd, FIONREAD, &n);
    return n;
}

// Pumps the GUI thread's events until the condition holds or about 5 s passed.
inline bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2500; ++i)
    {
        PumpEvents();
        if (condition())
            return true;
        wxMilliSleep(2);
    }
    return condition();
}

// What a universe took in: frames stored in its log and its current sender.
struct Seen
{
    uint32_t stored = 0;
    uint32_t sender = 0;
    int32_t priority = -1;
    Bytes levels = Bytes(512, 0);
    size_t senders = 0;
};

inline Seen Received(tbUniverse* u)
{
    Seen s;
    std::lock_guard<std::mutex> lock(u->GetLock());
    s.stored = u->HasLog() ? u->GetLogFillCount() : 0;
    s.senders = u->GetSenders().size();
    if (const tbUniverseSender* current = u->GetCurrentSender())
    {
        s.sender = current->m_IPv4;
        s.priority = current->m_Priority;
        const uint8_t* levels = u->GetSenderLevels(current);
        s.levels.assign(levels, levels + 512);
    }
    return s;
}

inline uint32_t Frames(tbUniverse* u)
{
    return Received(u).stored;
}

// The length of the last frame, as "Info" shows it.
inline int LastLength(tbUniverse* u)
{
    u->UpdateInfo();
    long n = -1;
    u->m_Info.GetValue().BeforeFirst(' ').ToLong(&n);
    return (int)n;
}

// Stands for the main frame: records what the threads queue and answers each
// universe request from its "show" on the GUI thread.
class FakeMainFrame : public wxEvtHandler
{
public:
    FakeMainFrame()
    {
        Bind(tbEVT_REQUEST_UNIVERSE, &FakeMainFrame::OnRequest, this);
        Bind(tbEVT_ARTPOLL_REPLY, &FakeMainFrame::OnReply, this);
    }
    ~FakeMainFrame() override
    {
        for (auto& u : show)
            delete u.second;
    }
    struct Request
    {
        uint32_t number, kind;
        bool onGuiThread;
    };
    std::vector<Request> requests;
    std::vector<tbArtPollReplyEvent> replies;
    std::vector<bool> repliesOnGuiThread;
    std::map<uint32_t, tbUniverse*> show;
    bool createOnRequest = false;
    tbReceiveThreadBase* thread = nullptr;

    // A universe with a log of 440 frames, so the log's fill count tells
    // how many frames were stored.
    tbUniverse* Add(int type, uint32_t number)
    {
        tbUniverse* u = new tbUniverse();
        u->m_Id.SetValue(number);
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_EnableLogging.SetValue(true);
        u->m_MinimumLogTime.SetValue(10);
        u->AllocateLog();
        u->EnsureLog();
        show[number] = u;
        return u;
    }

private:
    void OnRequest(tbRequestUniverseEvent& e)
    {
        requests.push_back({e.m_Universe, e.m_Kind, wxThread::IsMain()});
        auto it = show.find(e.m_Universe);
        tbUniverse* u = it != show.end() ? it->second : nullptr;
        if (!u && createOnRequest)
            u = Add((int)e.m_Kind, e.m_Universe);
        if (thread)
            thread->OnRequestHandled(e.m_Universe, u);
    }
    void OnReply(tbArtPollReplyEvent& e)
    {
        replies.push_back(e);
        repliesOnGuiThread.push_back(wxThread::IsMain());
    }
};

class ReceiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A capture script that already runs in a loopback-only namespace
        // keeps the test in it, to see its packets.
        if (!getenv("TEMBRA_STAY_IN_NAMESPACE") && !EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        // Made after entering the namespace, so it sends inside it.
        sender.reset(new Sender());
    }
    void TearDown() override { StopThread(); }

    // Starts a receive thread the way the main frame does.
    void StartThread(tbReceiveThreadBase* t)
    {
        m_Thread = t;
        gui.thread = t;
        ASSERT_EQ(t->Create(), wxTHREAD_NO_ERROR);
        {
            wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
            tbTembrav4App::m_Threads.push_back(t);
        }
        ASSERT_EQ(t->Run(), wxTHREAD_NO_ERROR);
    }
public:
    // Asks the thread to stop, waits until it has ended and deletes it; the
    // time it took in milliseconds.
    long StopThread()
    {
        if (!m_Thread)
            return 0;
        wxThread* t = m_Thread;
        m_Thread = nullptr;
        gui.thread = nullptr;
        wxStopWatch sw;
        tbTembrav4App::StopWorkerThread(t);
        return sw.Time();
    }

protected:
    FakeMainFrame gui;
    std::unique_ptr<Sender> sender;
    tbReceiveThreadBase* m_Thread = nullptr;
};
}  // namespace tbtest
