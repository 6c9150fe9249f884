// Frames stored per second into universes, beside a plain 512-byte memcpy
// loop into a ring of the same shape (the floor), and the memory a universe
// costs: made and never received, received once, and with a full log.
// Needs a display (run under xvfb-run): universes carry a font.
#include "common/App/SettingsDialog.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<uint64_t> g_News{0};

long RssKiB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t Ip(uint32_t n)
{
    return (10u << 24) | n;
}

// The floor: what storing a frame must at least do, a 512-byte copy into the
// next slot of a ring of 516-byte frames.
double MemcpyFloor(size_t rings, size_t framesPerRing, uint64_t n, const uint8_t* data)
{
    std::vector<std::vector<uint8_t>> ring(rings, std::vector<uint8_t>(framesPerRing * 516));
    std::vector<size_t> write(rings, 0);
    const double t0 = Now();
    for (uint64_t i = 0; i < n; ++i)
    {
        const size_t r = i % rings;
        uint8_t* f = ring[r].data() + write[r] * 516;
        const uint32_t stamp = (uint32_t)i;
        std::memcpy(f, &stamp, 4);
        std::memcpy(f + 4, data, 512);
        write[r] = write[r] + 1 == framesPerRing ? 0 : write[r] + 1;
    }
    const double ns = (Now() - t0) * 1e9 / (double)n;
    // Keep the copies observable.
    volatile uint8_t sink = ring[n % rings][4];
    (void)sink;
    return ns;
}

double StoreFrames(std::vector<tbUniverse*>& universes, uint64_t n, const uint8_t* data, uint64_t& newsDuring)
{
    const uint64_t before = g_News.load();
    const double t0 = Now();
    const size_t count = universes.size();
    for (uint64_t i = 0; i < n; ++i)
    {
        tbUniverse* u = universes[i % count];
        u->OnSacnFrame(Ip((uint32_t)(i % count) + 1), 100, data, 512);
    }
    const double ns = (Now() - t0) * 1e9 / (double)n;
    newsDuring = g_News.load() - before;
    return ns;
}
}  // namespace

void* operator new(size_t size)
{
    g_News.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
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
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    tbSettingsDialog::ms_LogEnable = true;
    tbSettingsDialog::ms_LogTime = 300;

    uint8_t data[512];
    for (int i = 0; i < 512; ++i)
        data[i] = (uint8_t)(i * 7);

    // ---- memory: universes made, received once, logs filled
    const int kMany = 1000;
    const long rss0 = RssKiB();
    std::vector<tbUniverse*> many;
    for (int i = 0; i < kMany; ++i)
    {
        tbUniverse* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)i + 1);
        u->m_UniverseType.SetValue(tbUNIVERSE_SACN);
        many.push_back(u);
    }
    const long rssMade = RssKiB();
    for (int i = 0; i < kMany; ++i)
    {
        many[i]->SelectSender(Ip((uint32_t)i + 1), nullptr);
        many[i]->OnSacnFrame(Ip((uint32_t)i + 1), 100, data, 512);
    }
    const long rssReceived = RssKiB();

    // A few universes with their 300 s logs written through once.
    const int kFull = 10;
    const long rssBeforeFull = RssKiB();
    std::vector<tbUniverse*> full(many.begin(), many.begin() + kFull);
    uint64_t ignored = 0;
    StoreFrames(full, (uint64_t)kFull * 13200, data, ignored);
    const long rssFull = RssKiB();

    // ---- speed, with 1 s logs (44 frames) so that 1,000 rings stay small
    // on a shared machine; the floor copies into rings of the same shape.
    for (tbUniverse* u : many)
    {
        u->m_MinimumLogTime.SetValue(1);
        u->OnPropertyChanged(wxT("Universe_LoggingMinimum Log Time"));
    }
    const uint64_t n = 5000000;
    std::vector<tbUniverse*> one(1, many[0]);
    uint64_t newsOne = 0, newsMany = 0;
    StoreFrames(one, 200000, data, newsOne);  // warm-up
    const double floorOne = MemcpyFloor(1, 44, n, data);
    const double nsOne = StoreFrames(one, n, data, newsOne);
    const double floorMany = MemcpyFloor(kMany, 44, n, data);
    const double nsMany = StoreFrames(many, n, data, newsMany);

    std::printf("frames stored (512 channels, sACN, logging on, 44-frame rings)\n");
    std::printf("  floor: memcpy into one 516-byte-frame ring       %7.1f ns/frame\n", floorOne);
    std::printf("  one universe                                     %7.1f ns/frame  %6.2f x floor  %5.1f M frames/s\n", nsOne,
                nsOne / floorOne, 1e3 / nsOne);
    std::printf("  floor: memcpy spread over %d rings             %7.1f ns/frame\n", kMany, floorMany);
    std::printf("  %d universes, round robin                     %7.1f ns/frame  %6.2f x floor  %5.1f M frames/s\n", kMany, nsMany,
                nsMany / floorMany, 1e3 / nsMany);
    std::printf("  operator new calls while storing: %llu (one universe), %llu (%d universes)\n", (unsigned long long)newsOne,
                (unsigned long long)newsMany, kMany);
    std::printf("memory\n");
    std::printf("  per universe made, never received                %7.1f KiB\n", (double)(rssMade - rss0) / kMany);
    std::printf("  per universe received once (log made)            %7.1f KiB more\n", (double)(rssReceived - rssMade) / kMany);
    std::printf("  per universe with its 13200-frame log written    %7.1f KiB more\n", (double)(rssFull - rssBeforeFull) / kFull);

    for (tbUniverse* u : many)
        delete u;
    wxEntryCleanup();
    return 0;
}
