#pragma once
// What the patch import benchmarks share: a library of spots, the rows of a
// patch, the show's universes, and the floor of creating: the same fixtures
// added through the Add Fixture command's batch loop.
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace importbench
{
using Clock = std::chrono::steady_clock;
inline double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

const int kModes = 40;

inline std::string MakeLibrary()
{
    std::string text = "manufacturer = Acme\n";
    for (int m = 0; m < kModes; ++m)
    {
        text += "fixture = \"Spot " + std::to_string(m) + "\", \"16ch\"\n";
        for (const char* p : {"Intensity", "Pan", "Tilt", "Colour", "Gobo", "Zoom"})
            text += std::string("parameter = ") + p + "\n";
    }
    return text;
}

struct Row
{
    int id, mode, universe, address;
};

inline std::vector<Row> MakeRows(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({i + 1, i % kModes, i / 85 + 1, (i % 85) * 6 + 1});
    return rows;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb"))
    {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

inline void AddUniverses(pqPool& pool, int count)
{
    for (int u = 1; u <= count; ++u)
    {
        auto* universe = new tbUniverse();
        universe->m_Id.SetValue(uint32_t(u));
        universe->m_Name.SetValue(wxString::Format(wxT("Universe %d"), u));
        universe->ApplyIdRange();
        pool.Add(universe, true, false);
    }
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Add Fixture's batch: a template bound to the library fixture, its copies
// patched by text and added without notice in one update. Milliseconds.
inline double AddFixtureBatch(pqPool& pool, tbFixtureLibrary& library, const std::vector<Row>& rows, const wxChar* nameFormat)
{
    std::vector<std::unique_ptr<tbFixture>> templates;
    for (int m = 0; m < kModes; ++m)
    {
        tbLibFixture* lib = library.GetLibFixture(wxT("Acme"), wxString::Format(wxT("Spot %d"), m), wxT("16ch"));
        templates.emplace_back(new tbFixture());
        templates.back()->SetLibraryFixture(lib);
        templates.back()->SetColour(lib);
    }
    const auto t0 = Clock::now();
    pool.BeginUpdate();
    for (const Row& r : rows)
    {
        auto* f = new tbFixture();
        f->CopyFrom(templates[size_t(r.mode)].get(), 0, r.id);
        f->m_Name.SetValue(wxString::Format(nameFormat, r.id));
        f->m_Patch.SetFromText(wxString::Format(wxT("Universe %d.%d"), r.universe, r.address), nullptr);
        f->RefreshPatch();
        f->AttachToShow();
        f->SetSelected(true, true);
        if (!pool.Add(f, false, false))
            delete f;
    }
    pool.EndUpdate();
    return Ms(t0, Clock::now());
}
}  // namespace importbench
