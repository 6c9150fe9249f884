// Lookups in a 50,000-mode library: the first lookup of the last mode (a scan
// of the whole file), a cache hit, the list of all fixture keys, and a
// case-insensitive filter of those keys per keystroke. Floors from the same
// run: a bare line split of the file, a std::unordered_map probe, and a
// substring search over std::string copies of the keys.
#include "Library/Dialogs/ModalSeam.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"

#include <wx/init.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;
// Each measured result is added into this volatile so the compiler cannot drop a timed loop as
// having no effect.
volatile size_t g_Sink = 0;

// Elapsed time from a to b in milliseconds, so b must be the later point.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Writes exactly `modes` fixture entries, fifty to a manufacturer (ten fixtures of five modes
// each), each with five parameters and a highlight line; the inner conditions stop
// mid-manufacturer once `modes` is reached. For 50,000 modes the makers run 0 to 999 and the last
// entry is Maker 999, Spot 9, Mode 4.
std::string MakeLibrary(int modes)
{
    std::string text;
    int m = 0;
    for (int i = 0; i < modes; ++m)
    {
        text += "manufacturer = \"Maker " + std::to_string(m) + "\"\n";
        for (int f = 0; f < 10 && i < modes; ++f)
            for (int d = 0; d < 5 && i < modes; ++d, ++i)
            {
                text += "fixture = \"Spot " + std::to_string(f) + "\", \"Mode " + std::to_string(d) + "\"\n";
                for (const char* p : {"Intensity", "Pan", "Tilt", "Colour", "Gobo"})
                    text += std::string("parameter = ") + p + "\nhighlight = 255\n";
            }
    }
    return text;
}

// Takes its copy by value and lowers it in place; each char goes through unsigned char because
// std::tolower is undefined for negative values.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

int main()
{
    wxInitializer init;
    // Any modal request routed through the handler is answered with wxOK at once, so the run never
    // waits on a user.
    pqSetModalHandler([](const pqModalRequest&) { return static_cast<int>(wxOK); });
    const int modes = 50000;
    const std::string bytes = MakeLibrary(modes);
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
    // string literal.
    char folder[] = "/tmp/tembra-bench-lib-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/fixture.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        return 1;
    std::fclose(f);
    tbPreferences::ms_FixtureLibraryLocation = wxString::FromUTF8(path);
    tbPreferences::ms_CustomFixtureLibraryLocation = wxString();

    tbFixtureLibrary library(nullptr);
    // Fifty modes per maker: (50000 - 1) / 50 = 999, the maker of the last mode MakeLibrary
    // writes.
    const int lastMaker = (modes - 1) / 50;
    const wxString maker = wxString::Format(wxT("Maker %d"), lastMaker);

    // Floor: split the bytes into lines.
    auto t0 = Clock::now();
    size_t lines = 0;
    // Each step moves p past the next newline. Because the text ends in a newline, the last step
    // leaves p exactly at the end; a text without that final newline would end the loop with p
    // null instead.
    for (const char* p = bytes.data(); p && p < bytes.data() + bytes.size(); ++lines)
    {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', bytes.data() + bytes.size() - p));
        p = nl ? nl + 1 : nullptr;
    }
    auto t1 = Clock::now();
    g_Sink = g_Sink + lines;
    // Only this call lies between t1 and t2: the first lookup of the last mode.
    tbLibFixture* record = library.GetLibFixture(maker, wxT("Spot 9"), wxT("Mode 4"));
    auto t2 = Clock::now();
    std::printf("first lookup of the last mode: %.2f ms (floor, line split of %.1f MB: %.2f ms)%s\n", Ms(t1, t2),
                double(bytes.size()) / 1e6, Ms(t0, t1), record ? "" : " NOT FOUND");

    const int hits = 100000;
    // For i = 999 the key is "Maker 999~~~Spot 9~~~Mode 4" (999 % 10 = 9, 999 % 5 = 4), so the
    // probe below always hits.
    std::unordered_map<std::wstring, int> floorMap;
    for (int i = 0; i < 1000; ++i)
        floorMap.emplace(wxString::Format(wxT("Maker %d~~~Spot %d~~~Mode %d"), i, i % 10, i % 5).ToStdWstring(), i);
    t0 = Clock::now();
    for (int i = 0; i < hits; ++i)
        g_Sink = g_Sink + size_t(library.GetLibFixture(maker, wxT("Spot 9"), wxT("Mode 4")) != nullptr);
    t1 = Clock::now();
    // The key string is rebuilt and converted inside the loop, so the floor counts key building as
    // well as the probe.
    for (int i = 0; i < hits; ++i)
        g_Sink = g_Sink + floorMap.count((maker + wxT("~~~Spot 9~~~Mode 4")).ToStdWstring());
    t2 = Clock::now();
    std::printf("cache hit: %.3f us (floor, key build + unordered_map probe: %.3f us)\n", Ms(t0, t1) * 1000 / hits,
                Ms(t1, t2) * 1000 / hits);

    t0 = Clock::now();
    const wxArrayString keys = library.GetAllFixtureNames();
    t1 = Clock::now();
    // The second call is timed apart from the first to show what a repeated request costs.
    const wxArrayString again = library.GetAllFixtureNames();
    t2 = Clock::now();
    std::printf("all keys (%zu): first %.2f ms, cached copy %.2f ms (floor, line split: see above)\n", keys.size(), Ms(t0, t1),
                Ms(t1, t2));

    // Per keystroke: case-insensitive filter of every key by the text typed so far.
    const char* typed = "spot 9~~~mode 4";
    // The keys are lowered once, outside any timing, so the floor measures only the substring
    // search.
    std::vector<std::string> plain;
    for (const wxString& k : keys)
        plain.push_back(Lower(std::string(k.utf8_str())));
    double worstWx = 0, worstFloor = 0;
    // Each n is one keystroke: the prefixes of the typed text, from 1 to 15 characters.
    for (size_t n = 1; n <= std::strlen(typed); ++n)
    {
        const wxString text = wxString::FromUTF8(typed, n).Lower();
        t0 = Clock::now();
        size_t found = 0;
        for (const wxString& k : keys)
            found += k.Lower().find(text) != wxString::npos;
        t1 = Clock::now();
        const std::string s(typed, n);
        size_t found2 = 0;
        for (const std::string& k : plain)
            found2 += k.find(s) != std::string::npos;
        t2 = Clock::now();
        g_Sink = g_Sink + found + found2;
        worstWx = std::max(worstWx, Ms(t0, t1));
        worstFloor = std::max(worstFloor, Ms(t1, t2));
    }
    std::printf("search per keystroke, worst of %zu: %.2f ms (floor, std::string find over pre-lowered keys: %.2f ms; goal < 30 ms)\n",
                std::strlen(typed), worstWx, worstFloor);
    // The file goes first, since rmdir only removes an empty folder.
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
