// Scenes and auto-group in a show of 50,000 objects: 40,000 fixtures of 8
// parameters (500 types of 50 makers at 50 locations, patched to 625
// universes) and 9,375 groups.
// - Play and Release of a scene of 10,000 of those fixtures, beside the
//   floor measured in the same run: SetDirectValue called on the same
//   parameters of the same fixtures, walked directly (goal: within 2x).
// - Auto-group of all three kinds over the 40,000 fixtures (1,050 groups
//   made), beside one walk of the pool reading the three texts it compares
//   (goal: within 3x): with the fixtures of a type together in the show, as
//   they are added, and interleaved, each fixture of another type than the
//   one before it.
// Prints milliseconds (the median over seven rounds of the best of nine runs
// in each), the ratios and the spread of the ratios over the rounds.
#include "FixtureBenchShow.h"
#include "common/TembraObjects/AutoGroupWizard.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>
#include <vector>

using tbbench::BestMilliseconds;
using Figure = tbbench::RoundFigure;

namespace
{
constexpr int kFixtures = 40000;
constexpr int kParameters = 8;
constexpr int kSceneEvery = 4;  // 10,000 fixtures in the scene
constexpr int kTypes = 500;
constexpr int kLocations = 50;
constexpr int kObjects = 50000;
constexpr int kRounds = 7;
}  // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    tbbench::FixtureBenchShow show("/tmp/scene-bench-XXXXXX", "Spot", kParameters);
    if (!show.Mode())
        return 1;

    // The show.
    show.AddSacnUniverses(kFixtures * kParameters / 512);
    std::vector<tbFixture*> fixtures;
    auto* scene = new tbScene(wxT("Look"));
    for (int i = 0; i < kFixtures; ++i)
    {
        tbFixture* f = show.AddFixture(std::uint32_t(i + 1), 1 + i / 64, 1 + (i % 64) * kParameters);
        fixtures.push_back(f);
        if (i % kSceneEvery == 0)
        {
            auto entry = std::make_unique<tbSceneFixture>(f);
            for (int p = 0; p < kParameters; ++p)
                entry->m_Values[size_t(p)] = p == 3 ? -1 : (i * 7 + p * 31) % 256;
            scene->AppendEntry(std::move(entry));
        }
    }
    // Each type hangs at one location, ten types to a location. In batches
    // the fixtures of a type stand together in the show, as the Add Fixture
    // wizard adds them; interleaved, no fixture shares its texts with the
    // one before it.
    auto label = [&fixtures](bool batches) {
        for (int i = 0; i < kFixtures; ++i)
        {
            const int type = batches ? (i / (kFixtures / kTypes)) : i % kTypes;
            tbFixture* f = fixtures[size_t(i)];
            f->m_Manufacturer.SetValue(wxString::Format(wxT("Maker %d"), type / 10));
            f->m_Type.SetValue(wxString::Format(wxT("Type %d"), type));
            f->m_Location.SetValue(wxString::Format(wxT("Truss %d"), type % kLocations));
        }
    };
    const int groups = kObjects - int(g_Pool->GetCount()) - 1;
    for (int i = 0; i < groups; ++i)
    {
        auto* g = new tbGroup(wxString::Format(wxT("Hand made %d"), i), wxArrayInt());
        g->SetFreeId(std::uint32_t(1 + i % 6000));
        g_Pool->Add(g, false, false);
    }
    g_Pool->Add(scene, false, false);
    std::printf("show: %zu objects, %d fixtures of %d parameters, a scene of %zu fixtures\n", g_Pool->GetCount(), kFixtures,
                kParameters, scene->GetSceneFixtures().size());

    // What the floor sets: the same parameters of the same fixtures, each
    // fixture with its levels at hand.
    std::vector<std::pair<tbFixture*, const std::vector<std::int32_t>*>> sets;
    for (const auto& entry : scene->GetSceneFixtures())
        sets.emplace_back(fixtures[size_t(entry->m_FixtureID - 1)], &entry->m_Values);
    auto setDirectly = [&sets](int fadeMs) {
        for (const auto& s : sets)
            for (size_t p = 0; p < s.second->size(); ++p)
                if ((*s.second)[p] != -1)
                    s.first->m_Parameters[p]->SetDirectValue((*s.second)[p], fadeMs);
    };
    auto releaseDirectly = [&sets] {
        for (const auto& s : sets)
            for (tbFixtureParameter* p : s.first->m_Parameters)
                p->SetDirectValue(-1, 0);
    };
    auto nothing = [] {};

    // Auto-group: the groups of one run go again before the next.
    const size_t before = g_Pool->GetCount();
    auto removeMadeGroups = [&] {
        std::vector<pqObjectWithProperties*> made(g_Pool->GetSnapshot().begin() + long(before), g_Pool->GetSnapshot().end());
        g_Pool->BeginUpdate();
        for (pqObjectWithProperties* o : made)
            g_Pool->Remove(o, false, true, true);
        g_Pool->EndUpdate();
    };
    size_t made = 0;
    auto autoGroup = [&] {
        tbAutoGroupWizard::MakeGroups(7, tbAutoGroupWizard::KEEP_ALL);
        made = g_Pool->GetCount() - before;
    };
    size_t sum = 0;
    auto readTexts = [&sum] {
        for (auto node = g_Pool->GetList().GetFirst(); node; node = node->GetNext())
            if (tbFixture* f = tbFixture::FromObject(node->GetData()))
            {
                const wxString& m = f->m_Manufacturer.GetValue();
                const wxString& t = f->m_Type.GetValue();
                const wxString& l = f->m_Location.GetValue();
                sum += m.length() + t.length() + l.length() + size_t(m[0].GetValue() + t[0].GetValue() + l[0].GetValue());
            }
    };

    Figure play{"Play, at once", "SetDirectValue at once", 2, {}, {}};
    Figure fade{"Play, 3 s fade", "SetDirectValue with the fade", 2, {}, {}};
    Figure release{"Release, at once", "SetDirectValue(-1) at once", 2, {}, {}};
    Figure group{"Auto-group, three kinds, fixtures in batches", "one walk reading Manufacturer, Type and Location", 3, {}, {}};
    Figure interleaved{"Auto-group, three kinds, fixtures interleaved", "the same walk", 3, {}, {}};
    // The figure, then its floor.
    auto measure = [](Figure& figure, auto work, auto floorWork, auto reset, auto floorReset) {
        const double measured = BestMilliseconds(work, reset);
        figure.Add(measured, BestMilliseconds(floorWork, floorReset));
    };
    for (int round = 0; round < kRounds; ++round)
    {
        measure(play, [&] { scene->Play(0); }, [&] { setDirectly(0); }, nothing, nothing);
        measure(fade, [&] { scene->Play(3000); }, [&] { setDirectly(3000); }, [&] { scene->Release(0); }, [&] { scene->Release(0); });
        measure(release, [&] { scene->Release(0); }, releaseDirectly, [&] { scene->Play(0); }, [&] { scene->Play(0); });
        // Both start from the show as a run and the removal of its groups
        // leave it.
        for (bool batches : {true, false})
        {
            label(batches);
            measure(batches ? group : interleaved, autoGroup, readTexts, removeMadeGroups, [&] {
                autoGroup();
                removeMadeGroups();
            });
        }
    }
    removeMadeGroups();
    std::printf("auto-group made %zu groups (read %zu)\n", made, sum % 10);
    for (const Figure* f : {&play, &fade, &release, &group, &interleaved})
        f->Print();
    return 0;
}
