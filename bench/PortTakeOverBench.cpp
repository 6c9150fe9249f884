// One take-over turn of a port (IsTakeOverChanged, then FillTakeOverFrame)
// in ns, beside a plain 576-byte compare and copy of the same state (the
// floor), and the allocations the turns made. 500 ports are served per 5 ms
// step. Needs a display (run under xvfb-run): a port's monitor universe
// carries a font.
#include "common/CustomProperties/BasePortProperty.h"

#include <wx/init.h>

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
    BenchPort(uint32_t index) : tbBasePortProperty(nullptr, 1, index) {}
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxString(); }
    int Compare(const pqProperty*) const override { return 0; }
    void FillTakeOverFrame(uint8_t* frame) override { WriteTakeOverFrame(frame); }
};

const int kPorts = 500;
const int kSteps = 2000;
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
    wxInitializer init(argc, argv);
    std::vector<std::unique_ptr<BenchPort>> ports;
    for (int i = 0; i < kPorts; ++i)
    {
        ports.emplace_back(new BenchPort((uint32_t)i % 8));
        for (uint32_t c = 0; c < 512; c += 3)
            ports.back()->SetTakeOverChannel(c, c & 0xFF, c % 4);
    }
    std::vector<uint8_t> frame(tbTAKEOVER_FRAME_SIZE, 0);

    // The port's turns: each step changes one channel of every port in
    // layer 3 (not timed), then serves every port.
    double portTime = 0;
    uint64_t changed = 0, allocations = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        for (int i = 0; i < kPorts; ++i)
            ports[i]->SetTakeOverChannel((uint32_t)(step * 7 + i) % 512, (uint32_t)(step * 3 + 1 + step / 512) & 0xFF, 3);
        const uint64_t before = g_News.load();
        const double t0 = Now();
        for (int i = 0; i < kPorts; ++i)
            if (ports[i]->IsTakeOverChanged())
            {
                ports[i]->FillTakeOverFrame(frame.data());
                ++changed;
            }
        portTime += Now() - t0;
        allocations += g_News.load() - before;
    }

    // A turn with nothing changed since the last frame: the common case.
    double quietTime = 0;
    for (int step = 0; step < kSteps / 10; ++step)
    {
        const double t0 = Now();
        for (int i = 0; i < kPorts; ++i)
            if (ports[i]->IsTakeOverChanged())
                ports[i]->FillTakeOverFrame(frame.data());
        quietTime += Now() - t0;
    }

    // The floor: the same state as plain bytes, compared and copied.
    std::vector<std::vector<uint8_t>> merged(kPorts, std::vector<uint8_t>(576, 1)), sent(kPorts, std::vector<uint8_t>(576));
    double floorTime = 0;
    uint64_t floorChanged = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        for (int i = 0; i < kPorts; ++i)
            merged[i][(size_t)(step * 7 + i) % 576] = (uint8_t)(step + 1);
        const double t0 = Now();
        for (int i = 0; i < kPorts; ++i)
            if (std::memcmp(merged[i].data(), sent[i].data(), 576) != 0)
            {
                std::memcpy(frame.data() + 12, merged[i].data(), 576);
                std::memcpy(sent[i].data(), merged[i].data(), 576);
                ++floorChanged;
            }
        floorTime += Now() - t0;
    }

    const double turns = (double)kPorts * kSteps;
    const double portNs = portTime * 1e9 / turns, floorNs = floorTime * 1e9 / turns;
    std::printf("take-over turn of one port: %.1f ns (changed %llu of %.0f)\n", portNs, (unsigned long long)changed, turns);
    std::printf("floor, 576-byte compare and copy: %.1f ns (changed %llu)\n", floorNs, (unsigned long long)floorChanged);
    std::printf("ratio: %.2fx (goal: within 3x)\n", portNs / floorNs);
    std::printf("%d ports per 5 ms step: %.1f us\n", kPorts, portNs * kPorts / 1000.0);
    std::printf("turn of a port with nothing changed: %.1f ns\n", quietTime * 1e9 / turns * 10);
    std::printf("allocations during the turns: %llu\n", (unsigned long long)allocations);
    return allocations == 0 ? 0 : 1;
}
