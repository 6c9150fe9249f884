// Frames per second that one receive thread takes into a universe with zero
// loss, for Art-Net and sACN full 512-slot frames sent over loopback by a
// sender thread of this program, beside a plain receive loop that only
// counts the datagrams (the kernel's floor) in the same run. Also the
// receive thread's CPU time per frame. Runs in a network namespace of its
// own with only loopback up.
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/App/TembraApp.h"
#include "common/TembraObjects/Universe.h"

#include <wx/init.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

bool EnterLoopbackOnlyNetwork()
{
    if (unshare(CLONE_NEWNET) != 0)
        return false;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq ifr;
    std::memset(&ifr, 0, sizeof(ifr));
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags |= IFF_UP;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    close(fd);
    return ok;
}

Bytes ArtDmx(uint16_t portAddress)
{
    Bytes b = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 1, 0, (uint8_t)portAddress, (uint8_t)(portAddress >> 8), 0x02, 0x00};
    for (int i = 0; i < 512; ++i)
        b.push_back((uint8_t)i);
    return b;
}

Bytes SacnData(uint16_t universe)
{
    const uint16_t total = 126 + 512;
    Bytes b(total, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        b[at] = (uint8_t)(v >> 8);
        b[at + 1] = (uint8_t)v;
    };
    put16(0, 0x0010);
    std::memcpy(&b[4], "ASC-E1.17", 9);
    put16(16, (uint16_t)(0x7000 | (total - 16)));
    b[21] = 4;
    put16(38, (uint16_t)(0x7000 | (total - 38)));
    b[43] = 2;
    b[108] = 100;
    put16(113, universe);
    put16(115, (uint16_t)(0x7000 | (total - 115)));
    b[117] = 0x02;
    b[118] = 0xA1;
    put16(121, 1);
    put16(123, 513);
    for (int i = 0; i < 512; ++i)
        b[126 + i] = (uint8_t)i;
    return b;
}

// Sends count copies of the packet to 127.0.0.1:port, paced to rate per second.
void Send(uint16_t port, const Bytes& packet, double rate, uint32_t count)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int big = 8 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int batch = 16;
    iovec iov[batch];
    mmsghdr msgs[batch];
    for (int i = 0; i < batch; ++i)
    {
        iov[i].iov_base = const_cast<uint8_t*>(packet.data());
        iov[i].iov_len = packet.size();
        std::memset(&msgs[i], 0, sizeof(msgs[i]));
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
        msgs[i].msg_hdr.msg_name = &to;
        msgs[i].msg_hdr.msg_namelen = sizeof(to);
    }
    const Clock::time_point start = Clock::now();
    uint32_t sent = 0;
    while (sent < count)
    {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        uint64_t due = (uint64_t)(elapsed * rate) + 1;
        if (due > count)
            due = count;
        while (sent < due)
        {
            const int n = (int)std::min<uint64_t>(batch, due - sent);
            const int r = sendmmsg(fd, msgs, (unsigned)n, 0);
            if (r > 0)
                sent += (uint32_t)r;
        }
    }
    close(fd);
}

double ThreadCpuSeconds(pthread_t thread)
{
    clockid_t id;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &ts) != 0)
        return 0;
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// The kernel's receive queue and drop count of the UDP socket on a port.
struct SocketCounters
{
    uint64_t queued = 0;
    uint64_t drops = 0;
};

SocketCounters CountersOf(uint16_t port)
{
    SocketCounters out;
    FILE* f = std::fopen("/proc/self/net/udp", "r");
    if (!f)
        return out;
    char line[512];
    char wanted[8];
    std::snprintf(wanted, sizeof(wanted), ":%04X", port);
    while (std::fgets(line, sizeof(line), f))
    {
        char local[64], remote[64], queues[64];
        unsigned slot, state;
        if (std::sscanf(line, " %u: %63s %63s %x %63s", &slot, local, remote, &state, queues) != 5)
            continue;
        if (std::strstr(local, wanted) != local + std::strlen(local) - 5)
            continue;
        const char* colon = std::strchr(queues, ':');
        out.queued += colon ? std::strtoull(colon + 1, nullptr, 16) : 0;
        // The drop count is the last field of the line.
        const char* last = std::strrchr(line, ' ');
        out.drops += last ? std::strtoull(last + 1, nullptr, 10) : 0;
    }
    std::fclose(f);
    return out;
}

// One receiver under test: a count of what it handled (modulo `modulus`)
// and its thread's CPU time.
struct Receiver
{
    uint16_t port;
    uint64_t modulus;
    std::function<uint64_t()> handled;
    std::function<double()> cpu;
};

struct Trial
{
    bool lossless;
    double cpuPerFrameNs;
    double achievedRate;  // frames per second the senders really put out
};

const int kSenders = 2;

Trial RunTrial(const Receiver& r, const Bytes& packet, double rate, double seconds)
{
    const uint32_t count = (uint32_t)(rate * seconds);
    const uint64_t before = r.handled();
    const uint64_t dropsBefore = CountersOf(r.port).drops;
    const double cpuBefore = r.cpu();
    // Two sender threads, so the offered load is not bounded by one core.
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i)
        senders.emplace_back([&] { Send(r.port, packet, rate / kSenders, count / kSenders); });
    for (std::thread& t : senders)
        t.join();
    const double sendSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const uint32_t sent = count / kSenders * kSenders;
    // The receiver has caught up once the queue stays empty for a while.
    int empty = 0;
    for (int i = 0; i < 400 && empty < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        empty = CountersOf(r.port).queued == 0 ? empty + 1 : 0;
    }
    const uint64_t handled = (r.handled() + r.modulus - before % r.modulus) % r.modulus;
    const bool lossless = CountersOf(r.port).drops == dropsBefore && handled == sent % r.modulus;
    return {lossless, (r.cpu() - cpuBefore) * 1e9 / (double)sent, sent / sendSeconds};
}

// The highest rate at which a trial (best of two) lost nothing, with the CPU
// time per frame at that rate. A trial counts at the rate the senders really
// reached; once they cannot reach the asked rate the search stops there
// (senderBound is then set).
double ZeroLossRate(const Receiver& r, const Bytes& packet, double& cpuPerFrameNs, bool& senderBound)
{
    double lastCpu = 0, lastAchieved = 0;
    senderBound = false;
    auto lossless = [&](double rate) {
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const Trial t = RunTrial(r, packet, rate, 0.4);
            lastAchieved = t.achievedRate;
            if (t.lossless)
            {
                lastCpu = t.cpuPerFrameNs;
                return true;
            }
        }
        return false;
    };
    double good = 0, bad = 0, goodCpu = 0;
    for (double rate = 50000; rate <= 12.8e6; rate *= 2)
    {
        if (!lossless(rate))
        {
            bad = rate;
            break;
        }
        good = std::min(rate, lastAchieved);
        goodCpu = lastCpu;
        if (lastAchieved < 0.95 * rate)
        {
            senderBound = true;
            break;
        }
    }
    for (int i = 0; bad > 0 && i < 5; ++i)
    {
        const double mid = (good + bad) / 2;
        if (lossless(mid))
        {
            good = std::min(mid, lastAchieved);
            goodCpu = lastCpu;
        }
        else
            bad = mid;
    }
    cpuPerFrameNs = goodCpu;
    return good;
}

// The floor: a thread that reads the datagrams of a port the same way (batch
// receive) and only counts them.
class PlainLoop
{
public:
    explicit PlainLoop(uint16_t port) : m_Socket(nullptr, 0)
    {
        m_Socket.Open(port, 0, true);
        m_Socket.SetReceiveBufferSize(tbStandardBaseSocket::ms_ReceiveBufferSize);
        m_Thread = std::thread([this] {
            tbDatagramBatch batch(tbReceiveThreadBase::ms_BatchSize);
            while (!m_Stop)
                m_Count += m_Socket.ReceiveBatch(batch, 50);
        });
    }
    ~PlainLoop()
    {
        m_Stop = true;
        m_Thread.join();
    }
    Receiver AsReceiver(uint16_t port)
    {
        return {port, 1ull << 62, [this] { return m_Count.load(); }, [this] { return ThreadCpuSeconds(m_Thread.native_handle()); }};
    }

private:
    tbStandardBaseSocket m_Socket;
    std::atomic<bool> m_Stop{false};
    std::atomic<uint64_t> m_Count{0};
    std::thread m_Thread;
};

// A universe with a frame log: its write index counts the frames stored,
// modulo the log's length.
tbUniverse* MakeUniverse(int type, uint32_t number)
{
    tbUniverse* u = new tbUniverse();
    u->m_Id.SetValue(number);
    u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
    u->m_EnableLogging.SetValue(true);
    u->m_MinimumLogTime.SetValue(300);
    u->AllocateLog();
    u->EnsureLog();
    return u;
}

uint64_t LogFrames(tbUniverse* u)
{
    std::lock_guard<std::mutex> lock(u->GetLock());
    return u->GetLogFrameCount();
}

uint64_t LogWriteIndex(tbUniverse* u)
{
    std::lock_guard<std::mutex> lock(u->GetLock());
    return u->GetLogWriteIndex();
}

void StartThread(wxThread* t)
{
    t->Create();
    {
        wxCriticalSectionLocker lock(tbTembrav4App::m_CritSect);
        tbTembrav4App::m_Threads.push_back(t);
    }
    t->Run();
}

void StopThread(wxThread* t)
{
    tbTembrav4App::StopWorkerThread(t);
}

void Report(const char* protocol, double floor, double floorCpu, bool floorBound, double ours, double oursCpu, bool oursBound)
{
    if (floorBound || oursBound)
        std::printf("%-8s (the senders reached no more: %s%s)\n", protocol, floorBound ? "floor " : "", oursBound ? "receive thread" : "");
    std::printf("%-8s plain loop (floor): %9.0f frames/s zero loss, %6.0f ns CPU/frame\n", protocol, floor, floorCpu);
    std::printf("%-8s receive thread    : %9.0f frames/s zero loss, %6.0f ns CPU/frame  (%.0f%% of the floor; goal >= 200000 and >= 50%%)\n",
                protocol, ours, oursCpu, floor > 0 ? 100.0 * ours / floor : 0.0);
}
}  // namespace

int main()
{
    if (!EnterLoopbackOnlyNetwork())
    {
        std::printf("ReceiveBench: needs a private network namespace (root or unshare -r); not run\n");
        return 0;
    }
    wxInitializer init;
    const uint16_t floorPort = 40100;

    {
        const Bytes packet = ArtDmx(1);
        double floorCpu = 0, oursCpu = 0;
        bool floorBound = false, oursBound = false;
        double floor;
        {
            PlainLoop plain(floorPort);
            floor = ZeroLossRate(plain.AsReceiver(floorPort), packet, floorCpu, floorBound);
        }
        tbArtNetSocket socket(nullptr, 6001);
        socket.Open();
        tbUniverse* universe = MakeUniverse(1, 1);
        tbArtNetReceiveThread* thread = new tbArtNetReceiveThread(nullptr, &socket);
        thread->OnRequestHandled(1, universe);
        StartThread(thread);
        const pthread_t handle = (pthread_t)thread->GetId();
        Receiver ours{6454, LogFrames(universe), [&] { return LogWriteIndex(universe); }, [&] { return ThreadCpuSeconds(handle); }};
        const double rate = ZeroLossRate(ours, packet, oursCpu, oursBound);
        StopThread(thread);
        delete universe;
        Report("Art-Net", floor, floorCpu, floorBound, rate, oursCpu, oursBound);
    }
    {
        const Bytes packet = SacnData(1);
        double floorCpu = 0, oursCpu = 0;
        bool floorBound = false, oursBound = false;
        double floor;
        {
            PlainLoop plain(floorPort);
            floor = ZeroLossRate(plain.AsReceiver(floorPort), packet, floorCpu, floorBound);
        }
        tbAcnSocket socket(nullptr, 6002);
        tbUniverse* universe = MakeUniverse(0, 1);
        tbACNReceiveThread* thread = new tbACNReceiveThread(nullptr, &socket);
        thread->OnRequestHandled(1, universe);
        StartThread(thread);
        const pthread_t handle = (pthread_t)thread->GetId();
        Receiver ours{5568, LogFrames(universe), [&] { return LogWriteIndex(universe); }, [&] { return ThreadCpuSeconds(handle); }};
        const double rate = ZeroLossRate(ours, packet, oursCpu, oursBound);
        StopThread(thread);
        delete universe;
        Report("sACN", floor, floorCpu, floorBound, rate, oursCpu, oursBound);
    }
    return 0;
}
