/*
 * Builds, for one universe, a text per source channel naming the fixture parameters patched to it.
 * It walks the universe's users and keeps the fixtures that have a library fixture. For each of
 * their patch parts on that universe, it writes the cell's parameter labels onto the channels from
 * the part's address on.
 */
#include "common/CustomProperties/PatchLabels.h"

#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

bool tbFillPatchLabels(const tbUniverse* universe, wxArrayString& labels)
{
    if (!universe)
        return false;
    // Shorter arrays are padded to 512 empty entries; a longer one keeps its extra entries.
    while (labels.GetCount() < 512)
        labels.Add(wxEmptyString);
    const pqPool* users = universe->GetUsers();
    if (!users)
        return true;
    const int id = universe->GetId();
    const int type = universe->GetType();
    for (pqObjectWithProperties* object : const_cast<pqPool*>(users)->GetList())
    {
        if (!object || object->GetValueText(wxT("GenericDescription")) != wxT("Fixture"))
            continue;
        if (!object->IsKindOf(wxCLASSINFO(tbFixture)))
            continue;
        auto* fixture = static_cast<tbFixture*>(object);
        if (!fixture->GetLibraryFixture())
            continue;
        // Fixture ID 12 gives the prefix "#12 ".
        const wxString prefix = wxString::Format(wxT("#%u "), fixture->m_Id.GetValue());
        const tbMultiPatchProperty& patch = fixture->m_Patch;
        for (size_t p = 0; p < patch.GetPartCount(); ++p)
        {
            const tbPatchProperty* part = patch.GetPart(p);
            if (!part->IsOnUniverse(id, type))
                continue;
            const wxArrayString names = fixture->GetLibraryFixture()->GetCellParameterLabels(part->m_PatchPart);
            // Only source channels 1..512, and only as many as the cell has labels.
            for (int i = 0; i < part->m_DefaultAlign && (size_t)i < names.GetCount(); ++i)
            {
                // A part at address 510 with align 6 and six labels writes channels 510-512 and
                // skips 513-515.
                const int64_t channel = (int64_t)part->m_Address + i;
                if (channel < 1 || channel > 512)
                    continue;
                wxString& label = labels[(size_t)(channel - 1)];
                if (!label.empty())
                    label += wxT("/");
                label += prefix + names[i];
            }
        }
    }
    return true;
}
