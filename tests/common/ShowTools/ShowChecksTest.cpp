// The show summary and the patch check without a window.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/ShowChecks.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Universe.h"
#include "support/KeptFixture.h"
#include "support/PatchParts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a universe the caller owns (the tests hold it in a unique_ptr or in the owned vector);
// ApplyIdRange is called only after both the type and the ID are set.
tbUniverse* MakeUniverse(int type, int id)
{
    auto* u = new tbUniverse();
    u->m_UniverseType.SetValue(type);
    u->m_Id.SetValue((uint32_t)id);
    u->ApplyIdRange();
    return u;
}

// A part as the check reads it: where it stands and how many channels it takes.
struct Part
{
    // A part {U, 1, 5, 4} stands on Art-Net universe 1 at address 5 and, with align 4, covers
    // channels 5 to 8; address 0 or -1 counts as unpatched in the cases below.
    int mode;  // tbPatchMode
    int universe;
    int address;
    int align;
};

// Builds a heap fixture whose parts the check reads; the caller owns it.
tbFixture* MakeFixture(uint32_t id, const std::vector<Part>& parts)
{
    auto* f = new tbFixture();
    f->m_Id.SetValue(id);
    // Only the widths go through SetPatchParts, which creates the parts; the loop below reads them
    // back with GetPart, so it must run after this call.
    std::vector<tbtest::PatchPart> cells(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        cells[i].align = parts[i].align;
    tbtest::SetPatchParts(f, cells);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        tbPatchProperty* p = f->m_Patch.GetPart(i);
        p->m_PatchMode = parts[i].mode;
        // Every part here names Art-Net, so the sACN universe numbered 1 in the first test must
        // never take one.
        p->m_UniverseType = tbUNIVERSE_ARTNET;
        p->m_Universe = parts[i].universe;
        p->m_Address = parts[i].address;
        // Node-port parts get node 1, port 0; the cases expect only their range to be checked,
        // never a shared channel with a universe part.
        if (parts[i].mode == tbPATCH_NODE_PORT)
        {
            p->m_NodeId = 1;
            p->m_Port = 0;
        }
    }
    return f;
}

// UTF-8 strings let EXPECT_EQ compare with the case tables and print readable differences.
std::vector<std::string> Texts(const std::vector<wxString>& lines)
{
    std::vector<std::string> texts;
    for (const wxString& l : lines)
        texts.push_back(l.utf8_string());
    return texts;
}
}  // namespace

// Each case lists its fixtures in pool order and the lines the check gives, in order. Fixture 1 on
// channels 1-6 and fixture 2 on 3-8 share four channels yet give one line. Three fixtures of ID 5
// give two warnings, one per repeat. On 10-11, fixtures 2 and 3 also share channel 11, but only
// the first fixture of a channel is paired with each later one, so no "2 with 3" line appears.
TEST(PatchCheck, FindsRepeatedIdsRangeFaultsAndSharedChannels)
{
    const int U = tbPATCH_UNIVERSE, N = tbPATCH_NODE_PORT, X = tbPATCH_UNPATCHED;
    struct Fixture
    {
        uint32_t id;
        std::vector<Part> parts;
    };
    // Range traced: 510 with width 4 ends at 513 and is reported, 509 ends at 512 and is not;
    // unpatched fixture 7 of width 515 is reported too. Universe 77 is not in the show, so
    // fixtures 3 and 4 there share nothing.
    const struct Case
    {
        const char* name;
        std::vector<Fixture> fixtures;
        std::vector<std::string> lines;
    } cases[] = {
        {"every line once: a good patch",
         {{1, {{U, 1, 1, 4}}}, {2, {{U, 1, 5, 4}}}, {3, {{U, 2, 1, 4}}}},
         {}},
        {"three fixtures of ID 5: two lines, not merged",
         {{5, {{U, 1, 1, 1}}}, {5, {{U, 1, 2, 1}}}, {5, {{U, 1, 3, 1}}}},
         {"Warning: Fixture ID 5 is used multiple times!", "Warning: Fixture ID 5 is used multiple times!"}},
        {"an overlap over several channels: one line",
         {{1, {{U, 1, 1, 6}}}, {2, {{U, 1, 3, 6}}}},
         {"Fixture 1 is double patched with Fixture 2"}},
        {"the first fixture of a channel with each later one",
         {{1, {{U, 1, 10, 2}}}, {2, {{U, 1, 10, 2}}}, {3, {{U, 1, 11, 1}}}},
         {"Fixture 1 is double patched with Fixture 2", "Fixture 1 is double patched with Fixture 3"}},
        {"address 0 and no address are unpatched",
         {{4, {{U, 1, 0, 2}, {X, -1, -1, 2}}}},
         {"Fixture 4 is unpatched.", "Fixture 4 is unpatched."}},
        {"a footprint past 512, also from no address",
         {{6, {{U, 1, 510, 4}}}, {7, {{X, -1, -1, 515}}}, {8, {{U, 1, 509, 4}}}},
         {"Fixture 6 exceeds channel 512.", "Fixture 7 exceeds channel 512."}},
        {"a fixture overlapping itself",
         {{9, {{U, 1, 1, 3}, {U, 1, 3, 3}}}},
         {"Fixture 9 is double patched with Fixture 9"}},
        {"a node-port part is range-checked only",
         {{1, {{U, 1, 1, 4}}}, {2, {{N, 1, 1, 4}}}, {3, {{N, 1, 511, 4}}}},
         {"Fixture 3 exceeds channel 512."}},
        {"other universes, and one the show lacks, share nothing",
         {{1, {{U, 1, 1, 4}}}, {2, {{U, 2, 1, 4}}}, {3, {{U, 77, 1, 4}}}, {4, {{U, 77, 1, 4}}}},
         {}},
    };
    std::unique_ptr<tbUniverse> one(MakeUniverse(tbUNIVERSE_ARTNET, 1)), two(MakeUniverse(tbUNIVERSE_ARTNET, 2));
    // An sACN universe of the same number must not take Art-Net parts.
    std::unique_ptr<tbUniverse> sacn(MakeUniverse(tbUNIVERSE_SACN, 1));
    // The sACN universe stands first, so a lookup by number alone would meet it before Art-Net
    // universe 1.
    const std::vector<tbUniverse*> universes = {sacn.get(), one.get(), two.get()};
    for (const Case& c : cases)
    {
        // owned keeps every object alive for the case; objects is the plain pointer list that Run
        // takes.
        std::vector<std::unique_ptr<pqObjectWithProperties>> owned;
        std::vector<pqObjectWithProperties*> objects;
        for (const Fixture& f : c.fixtures)
        {
            owned.emplace_back(MakeFixture(f.id, f.parts));
            objects.push_back(owned.back().get());
        }
        // Objects of other kinds are passed over.
        owned.emplace_back(new tbGroup());
        objects.push_back(owned.back().get());
        // A group is added last in every case, so each expected list also shows it gives no line.
        EXPECT_EQ(Texts(tbPatchCheck::Run(objects, universes)), c.lines) << c.name;
    }
}

// Kept fixtures enter the check only through the third argument. Fixture 2 on channels 1-6 meets
// kept fixture 30 starting at 5, one line naming the show's fixture first. Kept fixture 50 starts
// at 7, just past channel 6, and its other start is on universe 2, so nothing is reported.
TEST(PatchCheck, CountsTheKeptFixturesAfterTheOthers)
{
    // Fixtures the library does not know are kept as their file elements;
    // their IDs and the channels their parts start on are still the show's.
    const int U = tbPATCH_UNIVERSE;
    struct Fixture
    {
        uint32_t id;
        std::vector<Part> parts;
    };
    struct Kept
    {
        uint32_t id;
        std::vector<std::pair<int, int>> starts;  // Art-Net universe, address
    };
    const struct Case
    {
        const char* name;
        std::vector<Fixture> fixtures;
        std::vector<Kept> kept;
        std::vector<std::string> lines;
    } cases[] = {
        {"a kept fixture's ID given again", {{1, {{U, 1, 1, 4}}}}, {{1, {{1, 20}}}}, {"Warning: Fixture ID 1 is used multiple times!"}},
        {"two kept fixtures of one ID", {}, {{3, {}}, {3, {}}}, {"Warning: Fixture ID 3 is used multiple times!"}},
        {"a fixture over a kept fixture's address", {{2, {{U, 1, 1, 6}}}}, {{30, {{1, 5}}}}, {"Fixture 2 is double patched with Fixture 30"}},
        {"the second of a kept fixture's parts", {{4, {{U, 1, 1, 4}}}}, {{40, {{1, 100}, {1, 3}}}},
         {"Fixture 4 is double patched with Fixture 40"}},
        {"clear of its start, on another universe", {{5, {{U, 1, 1, 6}}}}, {{50, {{1, 7}, {2, 1}}}}, {}},
    };
    std::unique_ptr<tbUniverse> one(MakeUniverse(tbUNIVERSE_ARTNET, 1)), two(MakeUniverse(tbUNIVERSE_ARTNET, 2));
    const std::vector<tbUniverse*> universes = {one.get(), two.get()};
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<pqObjectWithProperties>> owned;
        std::vector<pqObjectWithProperties*> objects;
        for (const Fixture& f : c.fixtures)
        {
            owned.emplace_back(MakeFixture(f.id, f.parts));
            objects.push_back(owned.back().get());
        }
        tbKeptElements kept;
        for (const Kept& k : c.kept)
        {
            std::vector<tbtest::PatchPart> parts;
            for (const auto& s : k.starts)
                parts.push_back({s.first == 1 ? one.get() : two.get(), s.second, 1});
            kept.push_back(tbtest::KeptFixtureElement(k.id, parts));
        }
        // The same objects are checked with and without the kept list, so every expected line
        // comes from the kept fixtures.
        EXPECT_EQ(Texts(tbPatchCheck::Run(objects, universes, &kept)), c.lines) << c.name;
        // Without them the show's own fixtures are fine.
        EXPECT_EQ(Texts(tbPatchCheck::Run(objects, universes)), std::vector<std::string>()) << c.name;
    }
}

TEST(ShowInfo, CountsKindsAndNotUnknownItemsAsKnown)
{
    // The empty show still lists every universe kind and the RVT line, all with zeros.
    EXPECT_EQ(tbShowInfo::Count({}).Text(), wxT("0 Universe(s):\n - 0 Art-Net Universe(s)\n - 0 sACN Universe(s)\n"
                                                 " - 0 Orbalis Universe(s)\n\n0 Network item(s)\n - RVT lighting items: 0\n\n"
                                                 "0 Fixture(s)\n\t(0 Parameters)"));

    std::vector<std::unique_ptr<pqObjectWithProperties>> owned;
    owned.emplace_back(MakeUniverse(tbUNIVERSE_ARTNET, 1));
    owned.emplace_back(MakeUniverse(tbUNIVERSE_ARTNET, 2));
    owned.emplace_back(MakeUniverse(tbUNIVERSE_SACN, 1));
    owned.emplace_back(MakeUniverse(tbUNIVERSE_ORBALIS, 3));
    auto* unknown = new tbNetworkItem();
    owned.emplace_back(unknown);
    auto* known = new tbNetworkItem();
    known->m_ItemType.SetValue(wxT("RVT Node 2"));
    owned.emplace_back(known);
    // Parameters are the channels of every part, patched or not: fixture 1 gives 2 + 3 + 4 and
    // fixture 2 gives 1, 10 in all; the group adds nothing.
    owned.emplace_back(MakeFixture(1, {{tbPATCH_UNIVERSE, 1, 1, 2}, {tbPATCH_UNPATCHED, -1, -1, 3}, {tbPATCH_UNIVERSE, 1, 9, 4}}));
    owned.emplace_back(MakeFixture(2, {{tbPATCH_UNIVERSE, 1, 20, 1}}));
    owned.emplace_back(new tbGroup());
    std::vector<pqObjectWithProperties*> objects;
    for (auto& o : owned)
        objects.push_back(o.get());
    // A network item whose type was never set reads "Unknown"; it counts as a network item but not
    // among the RVT lighting items, unlike the one typed "RVT Node 2".
    EXPECT_EQ(unknown->m_ItemType.GetValue(), wxT("Unknown"));
    EXPECT_EQ(tbShowInfo::Count(objects).Text(), wxT("4 Universe(s):\n - 2 Art-Net Universe(s)\n - 1 sACN Universe(s)\n"
                                                      " - 1 Orbalis Universe(s)\n\n2 Network item(s)\n - RVT lighting items: 1\n\n"
                                                      "2 Fixture(s)\n\t(10 Parameters)"));
}
