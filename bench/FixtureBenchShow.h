#pragma once
// What the benchmarks of fixtures at scale (tools, scenes, the tick) share:
// a program with a pool and a library of one fixture of n parameters in a
// temporary folder, sACN universes, fixtures of that mode patched to them,
// the best of a few timed runs, and figures printed as median, floor and
// ratio over the rounds.
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace tbbench
{
// The best of a few timed runs, each after its untimed reset: the machine
// is shared, and the best run is the one least disturbed by others.
template <class Work, class Reset>
double BestMilliseconds(Work work, Reset reset, int repeats = 9)
{
    double best = 1e300;
    for (int r = 0; r < repeats; ++r)
    {
        reset();
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// A figure and its floor, measured once a round; printed as the medians,
// the median ratio and the spread of the ratios over the rounds.
struct RoundFigure
{
    const char* what;
    const char* floorWhat;
    double goal;
    std::vector<double> figures, floors;
    void Add(double figure, double floor)
    {
        figures.push_back(figure);
        floors.push_back(floor);
    }
    void Print() const
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < figures.size(); ++i)
            ratios.push_back(floors[i] > 0 ? figures[i] / floors[i] : 0);
        std::vector<double> f = figures, fl = floors, r = ratios;
        std::sort(f.begin(), f.end());
        std::sort(fl.begin(), fl.end());
        std::sort(r.begin(), r.end());
        std::printf("%s: %.3f ms\n", what, f[f.size() / 2]);
        std::printf("  floor, %s: %.3f ms\n", floorWhat, fl[fl.size() / 2]);
        std::printf("  ratio: %.2fx (goal %.0fx), rounds %.2fx..%.2fx\n", r[r.size() / 2], goal, r.front(), r.back());
    }
};

// The pool, the universe list (and, when asked, the network item list) and
// a library of one fixture "Acme" / fixture / "Std" with the parameters
// P0, P1, ... in a temporary folder; all gone again at the end.
class FixtureBenchShow
{
public:
    FixtureBenchShow(const char* folderPattern, const char* fixture, int parameters, bool networkItems = false)
    {
        tbPreferences::ms_LogEnable = false;
        m_Folder = folderPattern;
        if (!mkdtemp(&m_Folder[0]))
        {
            m_Folder.clear();
            return;
        }
        m_Library = m_Folder + "/fixture.txt";
        FILE* file = std::fopen(m_Library.c_str(), "w");
        if (!file)
            return;
        std::fprintf(file, "manufacturer = Acme\nfixture = %s, Std\n", fixture);
        for (int i = 0; i < parameters; ++i)
            std::fprintf(file, "parameter = P%d\n", i);
        std::fclose(file);
        tbPreferences::ms_FixtureLibraryLocation = wxString::FromUTF8(m_Library.c_str());
        g_FixtureLibrary = new tbFixtureLibrary(nullptr);
        g_Pool = new pqPool(2147483647);
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
        if (networkItems)
        {
            m_NetworkItems = true;
            g_NetworkItemList = new tbSingleTypeList(wxT("Network Item"), g_Pool);
            g_Pool->AddReference(g_NetworkItemList);
        }
        m_Mode = g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxString::FromUTF8(fixture), wxT("Std"));
    }
    ~FixtureBenchShow()
    {
        if (g_Pool)
        {
            g_Pool->Clear(false, true);
            if (m_NetworkItems)
            {
                g_Pool->RemoveReference(g_NetworkItemList);
                delete g_NetworkItemList;
                g_NetworkItemList = nullptr;
            }
            g_Pool->RemoveReference(g_UniverseList);
            delete g_UniverseList;
            g_UniverseList = nullptr;
            delete g_Pool;
            g_Pool = nullptr;
            delete g_FixtureLibrary;
            g_FixtureLibrary = nullptr;
        }
        if (!m_Library.empty())
            unlink(m_Library.c_str());
        if (!m_Folder.empty())
            rmdir(m_Folder.c_str());
    }
    FixtureBenchShow(const FixtureBenchShow&) = delete;
    FixtureBenchShow& operator=(const FixtureBenchShow&) = delete;

    // The library's mode; null when the show could not be made.
    tbLibFixture* Mode() const { return m_Mode; }

    // sACN universes 1 to count.
    static void AddSacnUniverses(int count)
    {
        for (int u = 1; u <= count; ++u)
        {
            auto* universe = new tbUniverse();
            universe->m_Id.SetValue(std::uint32_t(u));
            universe->m_UniverseType.SetValueFromVariant(wxVariant(long(tbUNIVERSE_SACN)));
            universe->ApplyIdRange();
            g_Pool->Add(universe, false, false);
        }
    }

    // A fixture of the library's mode at sACN universe.address (the ID left
    // as it is made when id is 0), added to the pool.
    tbFixture* AddFixture(std::uint32_t id, int universe, int address) const
    {
        auto* f = new tbFixture();
        f->SetLibraryFixture(m_Mode);
        if (id)
            f->m_Id.SetValue(id);
        f->m_Patch.SetFromText(wxString::Format(wxT("s%d.%d"), universe, address), nullptr);
        f->RefreshPatch();
        g_Pool->Add(f, false, false);
        return f;
    }

private:
    std::string m_Folder, m_Library;
    tbLibFixture* m_Mode = nullptr;
    bool m_NetworkItems = false;
};
}  // namespace tbbench
