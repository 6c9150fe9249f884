/*
 * Counts a show's objects for its summary and checks its fixtures' patch. tbShowInfo::Count sorts
 * objects by their "GenericDescription" text, and Text lays the counts out as lines.
 * tbPatchCheck::Run makes a lookup of universes by type and number. It then walks the fixtures and
 * then the kept fixtures, marking each channel with the first ID that took it and adding a line
 * for each new clash.
 */
#include "common/ShowFile/ShowChecks.h"

#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/KeptElements.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

tbShowInfo tbShowInfo::Count(const std::vector<pqObjectWithProperties*>& objects)
{
    tbShowInfo info;
    for (pqObjectWithProperties* o : objects)
    {
        const wxString kind = o->GetValueText(wxT("GenericDescription"));
        // Only these three description texts count; channels are added only when the object really
        // is a tbFixture.
        if (kind == wxT("Fixture"))
        {
            ++info.m_Fixtures;
            if (auto* f = dynamic_cast<tbFixture*>(o))
                for (size_t i = 0; i < f->m_Patch.GetPartCount(); ++i)
                    info.m_Parameters += f->m_Patch.GetPart(i)->m_DefaultAlign;
        }
        else if (kind == wxT("Network Item"))
        {
            ++info.m_Items;
            // Any item type text other than "Unknown" counts as known.
            if (o->GetValueText(wxT("GenericItem Type")) != wxT("Unknown"))
                ++info.m_KnownItems;
        }
        else if (kind == wxT("Universe"))
        {
            ++info.m_Universes;
            if (auto* u = dynamic_cast<tbUniverse*>(o))
            {
                // A universe of any other type counts toward m_Universes only.
                if (u->GetType() == tbUNIVERSE_ARTNET)
                    ++info.m_ArtNet;
                else if (u->GetType() == tbUNIVERSE_SACN)
                    ++info.m_Sacn;
                else if (u->GetType() == tbUNIVERSE_ORBALIS)
                    ++info.m_Orbalis;
            }
        }
    }
    return info;
}

wxString tbShowInfo::Text() const
{
    wxString text;
    text << wxString::Format(wxT("%d Universe(s):\n"), m_Universes) << wxString::Format(wxT(" - %d Art-Net Universe(s)\n"), m_ArtNet)
         << wxString::Format(wxT(" - %d sACN Universe(s)\n"), m_Sacn) << wxString::Format(wxT(" - %d Orbalis Universe(s)\n\n"), m_Orbalis)
         << wxString::Format(wxT("%d Network item(s)\n"), m_Items) << wxString::Format(wxT(" - RVT lighting items: %d\n\n"), m_KnownItems)
         << wxString::Format(wxT("%d Fixture(s)\n"), m_Fixtures) << wxString::Format(wxT("\t(%d Parameters)"), m_Parameters);
    return text;
}

std::vector<wxString> tbPatchCheck::Run(const std::vector<pqObjectWithProperties*>& objects, const std::vector<tbUniverse*>& universes,
                                        const tbKeptElements* kept)
{
    // The universes by type and number, the first of each as the list has it.
    std::unordered_map<uint64_t, tbUniverse*> byKey;
    // Type in the high 32 bits, number in the low 32 bits: type 1 and universe 5 give 0x100000005.
    auto key = [](int type, int id) { return ((uint64_t)(uint32_t)type << 32) | (uint32_t)id; };
    for (tbUniverse* u : universes)
        byKey.emplace(key(u->GetType(), u->GetId()), u);
    // Per universe and channel: the first fixture patched there (-1: none).
    using Channels = std::array<int64_t, 513>;
    // A universe's channel table is made only when a part first lands on it.
    std::unordered_map<tbUniverse*, std::unique_ptr<Channels>> first;

    std::vector<wxString> lines;
    // Holds each message once, so two fixtures sharing several channels give one line, naming the
    // first holder and then the newcomer.
    std::unordered_set<wxString> doubles;
    std::unordered_set<uint32_t> seen;
    auto countId = [&](uint32_t id) {
        // The first use of an ID adds nothing and each later use adds a line, so three fixtures
        // with ID 7 give two lines.
        if (!seen.insert(id).second)
            lines.push_back(wxString::Format(wxT("Warning: Fixture ID %u is used multiple times!"), id));
    };
    // Takes the channels first..last of the part's universe for the fixture.
    auto take = [&](int universeType, int universe, long long firstChannel, long long lastChannel, uint32_t id) {
        const auto found = byKey.find(key(universeType, universe));
        // A part on a universe the show does not have is not checked for sharing.
        if (found == byKey.end())
            return;
        std::unique_ptr<Channels>& channels = first[found->second];
        if (!channels)
        {
            channels = std::make_unique<Channels>();
            channels->fill(-1);
        }
        for (long long c = firstChannel; c <= lastChannel; ++c)
        {
            int64_t& taken = (*channels)[(size_t)c];
            if (taken < 0)
            {
                // int64_t with -1 for empty can hold any uint32_t ID.
                taken = id;
                continue;
            }
            const wxString line = wxString::Format(wxT("Fixture %u is double patched with Fixture %u"), (uint32_t)taken, id);
            if (doubles.insert(line).second)
                lines.push_back(line);
        }
    };
    for (pqObjectWithProperties* o : objects)
    {
        // Only objects whose class is exactly tbFixture are checked; a subclass has different
        // class info.
        if (!o || o->GetClassInfo() != wxCLASSINFO(tbFixture))
            continue;
        auto* f = static_cast<tbFixture*>(o);
        const uint32_t id = f->m_Id.GetValue();
        countId(id);
        for (size_t i = 0; i < f->m_Patch.GetPartCount(); ++i)
        {
            const tbPatchProperty* part = f->m_Patch.GetPart(i);
            const long long address = part->m_Address;
            const long long footprint = part->m_DefaultAlign;
            // The range comes first: address 510 with footprint 4 ends at 513 and is reported, and
            // the part takes no channels.
            if (address + footprint - 1 > 512)
            {
                lines.push_back(wxString::Format(wxT("Fixture %u exceeds channel 512."), id));
                continue;
            }
            // An address of 0 or less is unpatched; like a part out of range, it marks no
            // channels.
            if (address < 1)
            {
                lines.push_back(wxString::Format(wxT("Fixture %u is unpatched."), id));
                continue;
            }
            // A part on a node port passes the range checks but takes no universe channels.
            if (part->m_PatchMode == tbPATCH_NODE_PORT)
                continue;
            take(part->m_UniverseType, part->m_Universe, address, address + footprint - 1, id);
        }
    }
    // Kept fixtures come after the objects, so their lines come last, and an ID they share with an
    // object's fixture is reported on the kept one.
    if (kept)
        for (const tbKeptElements::Fixture& k : kept->GetFixtures())
        {
            countId(k.m_Id);
            for (const tbKeptElements::Start& s : k.m_Starts)
                take(s.m_UniverseType, s.m_Universe, s.m_Address, s.m_Address, k.m_Id);
        }
    return lines;
}
