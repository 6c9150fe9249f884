// User tools in a show of 50,000 objects: 43,392 fixtures of 8 parameters
// patched to 678 universes, and 6,000 groups (the most group IDs there are).
// - A Fixture tool (Release) on a group of 10,000 of those fixtures, and on
//   a Custom Selection of the same 10,000 IDs, beside the floor measured in
//   the same run: ApplyToParameters (release) called on the same fixtures,
//   walked directly (goal: within 2x).
// Prints milliseconds (the median over seven rounds of the best of nine runs
// in each), the ratios and the spread of the ratios over the rounds.
#include "FixtureBenchShow.h"
#include "common/TembraObjects/Group.h"
#include "common/ToolBar/ToolObject.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <vector>

using tbbench::BestMilliseconds;

namespace
{
constexpr int kFixtures = 43392;
constexpr int kParameters = 8;
constexpr int kMembers = 10000;
constexpr int kGroups = 6000;
constexpr int kRounds = 7;
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbbench::FixtureBenchShow show("/tmp/tool-bench-XXXXXX", "Spot", kParameters);
    if (!show.Mode())
        return 1;

    show.AddSacnUniverses(kFixtures * kParameters / 512);
    std::vector<tbFixture*> fixtures, members;
    wxArrayInt memberIds;
    for (int i = 0; i < kFixtures; ++i)
    {
        tbFixture* f = show.AddFixture(std::uint32_t(i + 1), 1 + i / 64, 1 + (i % 64) * kParameters);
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
    const char* floorWhat = "ApplyToParameters on the same fixtures";
    tbbench::RoundFigure onGroup{"Fixture tool, Release on a group of 10,000", floorWhat, 2, {}, {}};
    tbbench::RoundFigure onCustom{"Fixture tool, Release on a custom selection of 10,000", floorWhat, 2, {}, {}};
    for (int round = 0; round < kRounds; ++round)
    {
        const double groupFloor = BestMilliseconds(floor, reset);
        onGroup.Add(BestMilliseconds([groupTool] { groupTool->Execute(nullptr); }, reset), groupFloor);
        const double customFloor = BestMilliseconds(floor, reset);
        onCustom.Add(BestMilliseconds([customTool] { customTool->Execute(nullptr); }, reset), customFloor);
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
    return released == members.size() ? 0 : 1;
}
