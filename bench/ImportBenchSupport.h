#pragma once
// What the patch import benchmarks share: the program around them (the app,
// the answered questions, a library of spots in a temporary folder), the
// rows of a patch, a show of universes, and the floor of creating: the same
// fixtures added through the Add Fixture command's batch loop.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

extern pqPool* g_Pool;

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

// A show of universes 1 to n as an import finds it: the pool and its
// universe list are the program's while the object lives.
class BenchShow
{
public:
    explicit BenchShow(int universes) : m_Universes(universes)
    {
        g_Pool = &m_Pool;
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        m_Pool.AddReference(g_UniverseList);
        AddUniverses(m_Pool, universes);
    }
    ~BenchShow()
    {
        m_Pool.Clear(true, true);
        m_Pool.RemoveReference(g_UniverseList);
        delete g_UniverseList;
        g_UniverseList = nullptr;
        g_Pool = nullptr;
        wxTheApp->ProcessIdle();
    }
    BenchShow(const BenchShow&) = delete;
    BenchShow& operator=(const BenchShow&) = delete;

    pqPool& Pool() { return m_Pool; }
    size_t Fixtures() const { return m_Pool.GetCount() - size_t(m_Universes); }
    // Back to the universes alone.
    void Empty()
    {
        m_Pool.Clear(true, true);
        AddUniverses(m_Pool, m_Universes);
    }

private:
    pqPool m_Pool;
    int m_Universes;
};

// The program: starts the app (a display is needed), answers every question
// at once, turns the log off and writes the library into a new folder under
// /tmp; runs the body with the folder and the library; then removes the
// folder with what the body wrote into it. main's exit code.
inline int RunImportBench(int argc, char** argv, const std::string& name,
                          const std::function<void(const std::string& folder, tbFixtureLibrary& library)>& body)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    pqSetModalHandler([](const pqModalRequest& r) { return r.kind == pqModalRequest::Dialog ? int(wxID_OK) : int(wxOK); });
    tbPreferences::ms_LogEnable = false;

    std::string folder = "/tmp/tembra-bench-" + name + "-XXXXXX";
    if (!mkdtemp(&folder[0]))
        return 1;
    WriteFile(folder + "/fixture.txt", MakeLibrary());
    tbPreferences::ms_FixtureLibraryLocation = wxString::FromUTF8(folder + "/fixture.txt");
    tbPreferences::ms_CustomFixtureLibraryLocation = wxString();
    {
        tbFixtureLibrary library(nullptr);
        g_FixtureLibrary = &library;
        body(folder, library);
        g_FixtureLibrary = nullptr;
    }
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                unlink((folder + "/" + entry->d_name).c_str());
        closedir(dir);
    }
    rmdir(folder.c_str());
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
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
