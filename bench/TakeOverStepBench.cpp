// The take-over thread's Step with 64 to 1,024 online 8-port nodes, with no
// served port changed and with every served port changed: time per step
// (the whole step holds the item list's lock, so it is also the lock hold)
// and allocations, beside two floors from the same run: a walk that only
// compares each served port's 576 merged bytes with the sent ones, and a
// loop sending as many 588-byte datagrams. Run in a private network
// namespace under xvfb-run (a port's monitor universe carries a font):
//   unshare -n bash -c 'ip link set lo up; xvfb-run -a build/bench/bench_TakeOverStepBench'
#include "common/CustomProperties/BasePortProperty.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/Socket/BaseSocket.h"
#include "common/Socket/TakeOverThread.h"

#include <wx/app.h>
#include <wx/init.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<uint64_t> g_News{0};

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class BenchPort : public tbBasePortProperty
{
public:
    BenchPort(pqObjectWithProperties* owner, uint32_t index) : tbBasePortProperty(owner, 1, index)
    {
        Init(owner, wxString::Format(wxT("Port %u"), index + 1));
    }
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }
    void FillTakeOverFrame(uint8_t* frame) override { WriteTakeOverFrame(frame); }
};

class BenchNode : public tbRVTNode
{
public:
    explicit BenchNode(uint32_t ipv4)
    {
        for (uint32_t i = 0; i < 8; ++i)
        {
            m_Ports.emplace_back(new BenchPort(this, i));
            AddProperty(m_Ports.back().get());
        }
        BuildPortArray();
        SetIpAddress(ipv4);
        m_State = tbNETWORK_ITEM_ONLINE;
    }
    ~BenchNode() override
    {
        for (auto& p : m_Ports)
            RemoveProperty(p.get());
    }
    std::vector<std::unique_ptr<BenchPort>> m_Ports;
};

// Sends as the RVT-Net socket does (a lock, one sendto per datagram) on a
// plain UDP socket, to addresses on loopback where nobody listens.
class BenchSocket : public tbBaseSocket
{
public:
    BenchSocket() : tbBaseSocket(nullptr, 0)
    {
        m_Fd = socket(AF_INET, SOCK_DGRAM, 0);
        m_RemotePort = 6517;
    }
    ~BenchSocket() override { close(m_Fd); }
    bool SendToIPv4(const void* data, uint32_t length, uint32_t ipv4) override
    {
        wxMutexLocker lock(m_Mutex);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_RemotePort);
        to.sin_addr.s_addr = htonl(ipv4);
        ++m_Sent;
        return sendto(m_Fd, data, length, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) ==
               (ssize_t)length;
    }
    int m_Fd;
    uint64_t m_Sent = 0;
};

const int kCycles = 50;  // of 8 steps each
}  // namespace

void* operator new(size_t n)
{
    g_News.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp());
    wxInitializer init(argc, argv);
    int failures = 0;
    std::printf("%6s %8s | %12s %12s %9s | %12s %12s %9s | %6s\n", "nodes", "changed", "step us", "floor us", "ratio",
                "", "", "", "allocs");
    for (int count : {64, 256, 500, 1024})
    {
        BenchSocket socket;
        tbSingleTypeList list(wxT("Network Item"), nullptr);
        std::vector<std::unique_ptr<BenchNode>> nodes;
        for (int i = 0; i < count; ++i)
        {
            nodes.emplace_back(new BenchNode(0x7F000100u + (uint32_t)i));
            list.Append(nodes.back().get());
        }
        tbRVTNetTakeOverThread thread(nullptr, &socket, &list);
        for (bool changed : {false, true})
        {
            // Settle: every port sent once, the resend cycle past.
            for (auto& n : nodes)
                for (auto& p : n->m_Ports)
                    p->SetTakeOverChannel(1, 1, 3);
            for (int s = 0; s < 16; ++s)
                thread.Step();
            thread.m_Milliseconds = 0;
            double stepTime = 0;
            uint64_t allocations = 0, sentBefore = socket.m_Sent;
            for (int s = 0; s < kCycles * 8; ++s)
            {
                if (changed)
                    for (auto& n : nodes)
                        n->m_Ports[thread.m_PortIndex]->SetTakeOverChannel((uint32_t)s % 512, (uint32_t)s & 0xFF, 3);
                thread.m_Milliseconds = 0;  // no resend cycle inside the measurement
                const uint64_t before = g_News.load();
                const double t0 = Now();
                thread.Step();
                stepTime += Now() - t0;
                allocations += g_News.load() - before;
            }
            const uint64_t sent = socket.m_Sent - sentBefore;

            // Floor: each served port's 576-byte compare, and as many sends.
            std::vector<std::vector<uint8_t>> merged((size_t)count * 8, std::vector<uint8_t>(576, 0)),
                last((size_t)count * 8, std::vector<uint8_t>(576, 0));
            std::vector<uint8_t> frame(588, 0);
            int differ = 0;
            double floorTime = 0;
            uint64_t floorSent = 0;
            const uint64_t perStep = sent / (kCycles * 8);
            for (int s = 0; s < kCycles * 8; ++s)
            {
                const double t0 = Now();
                for (int i = 0; i < count; ++i)
                    differ += std::memcmp(merged[(size_t)i * 8 + (size_t)(s % 8)].data(),
                                          last[(size_t)i * 8 + (size_t)(s % 8)].data(), 576) != 0;
                for (uint64_t k = 0; k < perStep; ++k, ++floorSent)
                    socket.SendToIPv4(frame.data(), 588, 0x7F000100u + (uint32_t)(k % (uint64_t)count));
                floorTime += Now() - t0;
            }
            if (differ < 0)
                std::printf("?\n");  // keeps the compares
            const double stepUs = stepTime * 1e6 / (kCycles * 8), floorUs = floorTime * 1e6 / (kCycles * 8);
            const double ratio = stepUs / floorUs;
            std::printf("%6d %8s | %12.1f %12.1f %8.2fx | frames/step %5.1f (floor %5.1f) | %6llu\n", count,
                        changed ? "all" : "none", stepUs, floorUs, ratio, (double)sent / (kCycles * 8),
                        (double)floorSent / (kCycles * 8), (unsigned long long)allocations);
            if (allocations != 0)
                ++failures;
            if (count == 500 && !changed)
                std::printf("       500 nodes unchanged: %.3f ms per step (goal: under 0.5 ms)\n", stepUs / 1000.0);
        }
        list.Empty();
    }
    std::printf("goal: each step within 2x its floor; no allocation in a step\n");
    return failures == 0 ? 0 : 1;
}
