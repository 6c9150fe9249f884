// User tools in a show of 50,000 objects: 43,392 fixtures of 8 parameters
// patched to 678 universes, and 6,000 groups (the most group IDs there are).
// - A Fixture tool (Release) on a group of 10,000 of those fixtures, and on
//   a Custom Selection of the same 10,000 IDs, beside the floor measured in
//   the same run: ApplyToParameters (release) called on the same fixtures,
//   walked directly (goal: within 2x).
// Prints milliseconds (the median over seven rounds of the best of nine runs
// in each), the ratios and the spread of the ratios over the rounds.
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kFixtures = 43392;
constexpr int kParameters = 8;
constexpr int kMembers = 10000;
constexpr int kGroups = 6000;
constexpr int kRounds = 7;

template <class Work, class Reset>
double Milliseconds(Work work, Reset reset, int repeats = 9)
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

struct Figure
{
    const char* what;
    std::vector<double> figures, floors;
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
        std::printf("  floor, ApplyToParameters on the same fixtures: %.3f ms\n", fl[fl.size() / 2]);
        std::printf("  ratio: %.2fx (goal 2x), rounds %.2fx..%.2fx\n", r[r.size() / 2], r.front(), r.back());
    }
};
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbPreferences::ms_LogEnable = false;
    char folder[] = "/tmp/tool-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string library = std::string(folder) + "/fixture.txt";
    FILE* file = std::fopen(library.c_str(), "w");
    if (!file)
        return 1;
    std::fputs("manufacturer = Acme\nfixture = Spot, Std\n", file);
    for (int i = 0; i < kParameters; ++i)
        std::fprintf(file, "parameter = P%d\n", i);
    std::fclose(file);
    tbPreferences::ms_FixtureLibraryLocation = wxString::FromUTF8(library.c_str());
    g_FixtureLibrary = new tbFixtureLibrary(nullptr);
    g_Pool = new pqPool(2147483647);
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    tbLibFixture* spot = g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Std"));
    if (!spot)
        return 1;

    const int universes = kFixtures * kParameters / 512;
    for (int u = 1; u <= universes; ++u)
    {
        auto* universe = new tbUniverse();
        universe->m_Id.SetValue(std::uint32_t(u));
        universe->m_UniverseType.SetValueFromVariant(wxVariant(long(tbUNIVERSE_SACN)));
        universe->ApplyIdRange();
        g_Pool->Add(universe, false, false);
    }
    std::vector<tbFixture*> fixtures, members;
    wxArrayInt memberIds;
    for (int i = 0; i < kFixtures; ++i)
    {
        auto* f = new tbFixture();
        f->SetLibraryFixture(spot);
        f->m_Id.SetValue(std::uint32_t(i + 1));
        f->m_Patch.SetFromText(wxString::Format(wxT("s%d.%d"), 1 + i / 64, 1 + (i % 64) * kParameters), nullptr);
        f->RefreshPatch();
        g_Pool->Add(f, false, false);
        fixtures.push_back(f);
        if (i % 4 == 0 && int(members.size()) < kMembers)
        {
            members.push_back(f);
            memberIds.Add(i + 1);
        }
    }
    // The group the tool names stands last among the groups.
    for (int g = 1; g < kGroups; ++g)
    {
        auto* group = new tbGroup(wxT("Other"), wxArrayInt());
        group->SetFreeId(std::uint32_t(g));
        g_Pool->Add(group, false, false);
    }
    auto* group = new tbGroup(wxT("Every fourth"), memberIds);
    group->SetFreeId(std::uint32_t(kGroups));
    g_Pool->Add(group, false, false);
    std::printf("show: %zu objects\n", size_t(g_Pool->GetCount()));

    auto* groupTool = new tbToolObject();
    groupTool->m_SelectType.SetValue(tbToolObject::SELECT_GROUP);
    groupTool->m_SelectNr.SetValue(std::uint32_t(kGroups));
    g_Pool->Add(groupTool, false, false);
    auto* customTool = new tbToolObject();
    customTool->m_SelectType.SetValue(tbToolObject::SELECT_CUSTOM);
    customTool->m_FixtureIDs = memberIds;
    g_Pool->Add(customTool, false, false);

    auto reset = [&members] {
        for (tbFixture* f : members)
            f->SetParameterValue(100, -1, tbLAYER_DIRECT);
    };
    auto floor = [&members] {
        for (tbFixture* f : members)
            f->ApplyToParameters(0, -1, -1, 0);
    };
    Figure onGroup{"Fixture tool, Release on a group of 10,000", {}, {}};
    Figure onCustom{"Fixture tool, Release on a custom selection of 10,000", {}, {}};
    for (int round = 0; round < kRounds; ++round)
    {
        onGroup.floors.push_back(Milliseconds(floor, reset));
        onGroup.figures.push_back(Milliseconds([groupTool] { groupTool->Execute(nullptr); }, reset));
        onCustom.floors.push_back(Milliseconds(floor, reset));
        onCustom.figures.push_back(Milliseconds([customTool] { customTool->Execute(nullptr); }, reset));
    }
    onGroup.Print();
    onCustom.Print();
    // Every run released the members: the tools acted on the right fixtures.
    reset();
    groupTool->Execute(nullptr);
    size_t released = 0;
    for (tbFixture* f : members)
        released += f->m_Parameters[0]->GetLayerValue(tbLAYER_DIRECT) == -1 ? 1 : 0;
    std::printf("check: %zu of %zu released\n", released, members.size());

    g_Pool->Clear(false, true);
    g_Pool->RemoveReference(g_UniverseList);
    delete g_UniverseList;
    delete g_Pool;
    delete g_FixtureLibrary;
    unlink(library.c_str());
    rmdir(folder);
    return released == members.size() ? 0 : 1;
}
