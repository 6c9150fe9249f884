#pragma once
// Gives a fixture patch parts directly (a universe, an address, a channel
// count each), for tests that need a patch without typing patch texts.
#include "common/CustomProperties/MultiPatchProperty.h"
#include "common/CustomProperties/PatchProperty.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <vector>

namespace tbtest
{
struct PatchPart
{
    tbUniverse* universe = nullptr;  // null: the part stays unpatched
    int address = -1;                // 1-based
    int align = 1;                   // the cell's channel count
};

inline void SetPatchParts(tbFixture* fixture, const std::vector<PatchPart>& parts)
{
    wxArrayString names;
    wxArrayInt aligns;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        names.Add(parts.size() == 1 ? wxString(wxT("All")) : wxString::Format(wxT("Cell %d"), (int)i + 1));
        aligns.Add(parts[i].align);
    }
    fixture->m_Patch.Create(fixture, names, aligns, pqPROPERTY_KEY | pqPROPERTY_TELL_OWNER);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        tbPatchProperty* part = fixture->m_Patch.GetPart(i);
        if (!part || !parts[i].universe)
            continue;
        part->m_PatchMode = tbPATCH_UNIVERSE;
        part->SetUniverse(parts[i].universe->GetId(), parts[i].universe->GetType());
        part->m_Address = parts[i].address;
    }
    fixture->RefreshPatch();
}
}  // namespace tbtest
