// Reading speed of the keyword text reader over a 20 MB synthetic library,
// beside a plain line-splitting loop over the same bytes in the same run, and
// the allocations the reader makes per line (none are expected).
#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Dialogs/ModalSeam.h"

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/textfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <unistd.h>

// Incremented by the replacement operator new below, so it counts every allocation the process
// makes in a plain build; main reads it before and after the ReadLine loop and keeps the
// difference.
static std::atomic<size_t> g_Allocations{0};
// The timed loops add their sums here; being volatile, the store cannot be dropped, so the loops
// that feed it cannot be discarded as dead work.
static volatile size_t g_Sink = 0;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Either detection path turns off the counting allocator, since the sanitizer supplies its own
// operator new.
#define TEMBRA_BENCH_NO_COUNT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TEMBRA_BENCH_NO_COUNT 1
#endif

// Allocations are counted in plain builds; the sanitizers keep their own operator new.
#ifndef TEMBRA_BENCH_NO_COUNT
void* operator new(size_t size)
{
    // The count goes up before malloc, so a failed request is counted too; a size of 0 is sent to
    // malloc as 1 so a non-null, distinct pointer comes back.
    ++g_Allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The array form goes through the counting form, so each new[] counts once.
void* operator new[](size_t size) { return operator new(size); }
// Every delete form frees with free to match the malloc above; the sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif

namespace
{
using Clock = std::chrono::steady_clock;

// Appends whole manufacturer blocks (eight fixtures each) until the size reaches target, so the
// result ends at or a little past target.
std::string MakeLibrary(size_t target)
{
    std::string text;
    text.reserve(target + 4096);
    int m = 0;
    while (text.size() < target)
    {
        text += "manufacturer = \"Maker " + std::to_string(m) + "\"\n";
        for (int f = 0; f < 8; ++f)
        {
            text += "// fixture " + std::to_string(f) + " of maker " + std::to_string(m) + "\n";
            text += "fixture = Spot " + std::to_string(f) + ", Mode " + std::to_string(f % 3) + "\n";
            text += "color = 255, 128, 64\n";
            static const char* const params[] = {"Intensity", "Pan", "Tilt", "Cyan", "Magenta", "Yellow", "Colour", "Gobo"};
            for (const char* p : params)
            {
                text += std::string("parameter = ") + p + "\nhighlight = 255\ndefault = 0\n";
                // Of the eight names only "Colour" passes this test ("Cyan" has 'y' second), so
                // each fixture gets eight range lines, each ending in a trailing // comment.
                if (p[0] == 'C' && p[1] == 'o')
                    for (int r = 0; r < 8; ++r)
                        text += "range = " + std::to_string(r * 16) + ", " + std::to_string(r * 16 + 15) + ", \"Slot " +
                                std::to_string(r) + "\", centre   // wheel slot\n";
            }
            text += "parameter = Intensity, fine\nmacro = Lamp On\nstep = set, Intensity, 255, 2.5\nstep = delay, 1.5\n"
                    "step = release, all\n";
        }
        ++m;
    }
    return text;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
}  // namespace

int main()
{
    wxInitializer init;
    pqSetModalHandler([](const pqModalRequest&) { return static_cast<int>(wxOK); });

    // 20u << 20 is 20,971,520 bytes, but mb divides by 1e6, so the printed size is about 21 MB.
    const std::string bytes = MakeLibrary(20u << 20);
    const double mb = static_cast<double>(bytes.size()) / 1e6;
    char templ[] = "/tmp/tembra-bench-XXXXXX";
    // A failed create or a short write ends the run with 1 before anything is timed.
    const int fd = mkstemp(templ);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return 1;
    close(fd);
    const wxString path = wxString::FromUTF8(templ);

    // Best of five for the floor and the reader; each best starts at 1e9 so the first round always
    // replaces it.
    const int rounds = 5;
    double floorBest = 1e9;
    size_t floorLines = 0;
    for (int r = 0; r < rounds; ++r)
    {
        // The floor: split the same bytes into lines and look at each line once.
        const auto t0 = Clock::now();
        // The bytes must be read again in every round.
        asm volatile("" ::: "memory");
        size_t lines = 0;
        size_t sum = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end)
        {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* e = nl ? nl : end;
            // Touches each line once: its first byte plus its length, e.g. "ab\n" adds 97 + 2 and
            // counts one line.
            sum += static_cast<unsigned char>(*p) + static_cast<size_t>(e - p);
            ++lines;
            // After the final newline p equals end, so no empty last line is counted.
            p = nl ? nl + 1 : end;
        }
        g_Sink = g_Sink + sum;
        const auto t1 = Clock::now();
        floorBest = std::min(floorBest, Seconds(t0, t1));
        floorLines = lines;
    }

    // For reference, the toolkit's own line reader (one string per line).
    double toolkitBest = 1e9;
    // Only two rounds; each times Open, which reads the whole file into one string per line, plus
    // the walk over the lines.
    for (int r = 0; r < 2; ++r)
    {
        const auto t0 = Clock::now();
        wxTextFile file;
        file.Open(path, wxConvUTF8);
        size_t sum = 0;
        for (size_t i = 0; i < file.GetLineCount(); ++i)
            sum += file.GetLine(i).length();
        g_Sink = g_Sink + sum;
        const auto t1 = Clock::now();
        toolkitBest = std::min(toolkitBest, Seconds(t0, t1));
    }

    double readerBest = 1e9;
    double loopBest = 1e9;
    size_t returned = 0;
    size_t items = 0;
    size_t loopAllocations = 0;
    for (int r = 0; r < rounds; ++r)
    {
        const auto t0 = Clock::now();
        // t0 to t1 is the reader's construction on the file; t1 to t2 is the ReadLine loop, so
        // readerBest covers both and loopBest only the loop.
        tbConfigFile reader(path);
        const auto t1 = Clock::now();
        // Read after construction, so allocations made while opening are not charged to the loop.
        const size_t before = g_Allocations.load();
        returned = 0;
        items = 0;
        while (reader.ReadLine())
        {
            ++returned;
            items += static_cast<size_t>(reader.GetItemCount()) + (reader.GetKey() ? 1 : 0);
        }
        const auto t2 = Clock::now();
        // The last round's count is kept, not the smallest.
        loopAllocations = g_Allocations.load() - before;
        readerBest = std::min(readerBest, Seconds(t0, t2));
        loopBest = std::min(loopBest, Seconds(t1, t2));
    }
    // The file is removed only after all reader rounds have used it.
    unlink(templ);

    std::printf("synthetic library: %.1f MB, %zu lines (%zu returned with a key, %zu keys and items)\n", mb, floorLines, returned,
                items);
    std::printf("floor  line-splitting loop over the bytes : %8.1f MB/s\n", mb / floorBest);
    std::printf("tbConfigFile open + read every line      : %8.1f MB/s  (%.2fx the floor's time)\n", mb / readerBest,
                readerBest / floorBest);
    std::printf("tbConfigFile ReadLine loop only           : %8.1f MB/s\n", mb / loopBest);
    std::printf("reference: wxTextFile open, every line    : %8.1f MB/s\n", mb / toolkitBest);
#ifndef TEMBRA_BENCH_NO_COUNT
    std::printf("allocations during the ReadLine loop      : %zu for %zu lines\n", loopAllocations, floorLines);
#else
    (void)loopAllocations;
    std::printf("allocations during the ReadLine loop      : not counted under the sanitizers\n");
#endif
    return 0;
}
