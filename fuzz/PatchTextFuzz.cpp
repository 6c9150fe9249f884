// Arbitrary bytes as a typed patch text, given to each part of a fixture
// alone and after a previous fixture, under each address preference. A
// refused text must leave the part and its fixture's universe users as they
// were; an accepted one must leave an address inside the universe, and a
// patch whose display text types back to the same patch.
// (Universe names are matched first, so a universe patch comes back as one
// that displays the same.)
#include "FuzzText.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <wx/init.h>
#include <wx/log.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    __builtin_trap();  // a toolkit assertion is a failure
}

using Snapshot = std::array<int, 7>;

Snapshot Take(const tbPatchProperty& p)
{
    return {p.m_PatchMode, p.m_Universe, p.m_UniverseType, p.m_NodeId, p.m_Port, p.m_Address, p.m_DefaultAlign};
}

std::set<const void*> UniversesOf(pqObjectWithProperties* object)
{
    std::set<const void*> universes;
    for (pqObjectWithProperties* o : g_UniverseList->GetList())
        if (auto* u = wxDynamicCast(o, tbUniverse))
            if (u->GetUsers()->Contains(object))
                universes.insert(u);
    return universes;
}

tbFixture* MakeFixture(const std::vector<int>& aligns, const wxString& patch)
{
    auto* f = new tbFixture();
    wxArrayString names;
    wxArrayInt counts;
    for (size_t i = 0; i < aligns.size(); ++i)
    {
        names.Add(wxString::Format(wxT("Cell %d"), (int)i));
        counts.Add(aligns[i]);
    }
    f->m_Patch.Create(f, names, counts, pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
    if (!g_Pool->Add(f, false, false) || !f->m_Patch.SetFromText(patch, nullptr))
        __builtin_trap();
    return f;
}

// A patch whose display text can be typed: every field it shows is set.
bool Typeable(const tbPatchProperty& p)
{
    if (p.m_Address == -1)
        return false;
    if (p.m_PatchMode == tbPATCH_UNIVERSE)
        return p.m_Universe != -1 && p.m_UniverseType >= 0 && p.m_UniverseType <= 2;
    if (p.m_PatchMode == tbPATCH_NODE_PORT)
        return p.m_NodeId != -1 && p.m_Port >= 0 && p.m_Port <= 7;
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer toolkit;
    wxSetAssertHandler(&TrapAssert);
    // Universes made by patches keep no frame log.
    tbPreferences::ms_LogEnable = false;
    g_Pool = new pqPool(2147483647);
    g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
    g_Pool->AddReference(g_UniverseList);
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return toolkit.IsOk() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const wxString text = FuzzText(data, size);
    // Universes that patches made pile up: start a fresh show now and then.
    if (g_Pool->GetCount() > 300)
        g_Pool->Clear(true, true);

    for (int mode = 0; mode < 4; ++mode)
    {
        tbPreferences::ms_ArtNetHex = (mode & 1) != 0;
        tbPreferences::ms_OnlyAllowValidPatch = (mode & 2) != 0;
        tbFixture* previous = MakeFixture({16, 4}, wxT("s5.100,n3.7"));
        tbFixture* fixture = MakeFixture({16, 4, 1}, wxT("s3.20,12.B.7,-"));
        for (size_t p = 0; p < 3; ++p)
        {
            for (tbMultiPatchProperty* before : {(tbMultiPatchProperty*)nullptr, &previous->m_Patch})
            {
                tbPatchProperty* part = fixture->m_Patch.GetPart(p);
                const Snapshot was = Take(*part);
                const std::set<const void*> users = UniversesOf(fixture);
                if (!part->SetFromText(text, before, nullptr))
                {
                    if (Take(*part) != was || UniversesOf(fixture) != users)
                        __builtin_trap();  // a refused text changed the part
                    continue;
                }
                const int patchMode = part->m_PatchMode;
                if (patchMode < -1 || patchMode > 1)
                    __builtin_trap();
                const int64_t address = part->m_Address;
                if (address != -1 && patchMode != tbPATCH_UNPATCHED && address != was[5])
                {
                    const int64_t last = tbPreferences::ms_OnlyAllowValidPatch ? address + part->m_DefaultAlign - 1 : address;
                    if (address < 0 || last > 512)
                        __builtin_trap();
                }
                if (!Typeable(*part))
                    continue;
                // Names need not be unique (two universes may share one), so a
                // universe patch comes back as one that reads the same.
                tbPatchProperty again(nullptr, wxT("Again"), part->m_DefaultAlign, 0);
                if (!again.SetFromText(part->GetDisplayString(), nullptr, nullptr))
                    __builtin_trap();
                if (patchMode == tbPATCH_NODE_PORT ? again.Compare(part) != 0
                                                   : again.GetDisplayString() != part->GetDisplayString())
                    __builtin_trap();
            }
        }
        // The whole text as pieces for the parts.
        fixture->m_Patch.SetFromText(text, &previous->m_Patch);
        fixture->m_Patch.GetValueAsString();
        g_Pool->Remove(fixture, false, false, true);
        g_Pool->Remove(previous, false, false, true);
    }
    return 0;
}
