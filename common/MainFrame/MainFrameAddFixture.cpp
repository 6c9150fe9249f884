// The Add Fixture command: the fixture wizard, then the fixtures it asked for.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/App/Preferences.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"

#include <wx/intl.h>

#include <algorithm>
#include <memory>
#include <vector>

void tbMainFrame::OnAddFixture(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    // With no fixture library at the configured location, the global library (when there is one)
    // is asked to check that location, and the path is tested again before giving up with a
    // message.
    if (!tbFixtureLibrary::PathExists(tbPreferences::ms_FixtureLibraryLocation))
    {
        if (g_FixtureLibrary)
            g_FixtureLibrary->CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
        if (!tbFixtureLibrary::PathExists(tbPreferences::ms_FixtureLibraryLocation))
        {
            pqMessageBox(_("You need to have a Fixture Library to add Fixtures."), wxT("Message"), wxOK, this);
            return;
        }
    }

    std::vector<int> ids;  // the new fixtures, for the group
    // Deletes the wizard through Destroy rather than delete, on every return path.
    struct WizardDeleter
    {
        void operator()(tbFixtureWizard* w) const { w->Destroy(); }
    };
    std::unique_ptr<tbFixtureWizard, WizardDeleter> wizard(new tbFixtureWizard(this, false));
    if (!wizard->Run() || wizard->GetReturnCode() != wxID_OK)
        return;

    // Clears the selection so that only the fixtures added below end up selected.
    g_Pool->DeselectAll(true);
    tbFixture* t = wizard->GetResult();
    bool bulk = false;
    // A single fixture is the wizard's own result, added as it is. If the pool refuses it, it is
    // deleted.
    if (wizard->m_Count == 1)
    {
        ids.push_back(int(t->m_Id.GetValue()));
        t->m_Patch.SetFromText(wizard->m_PatchText.GetValue(), nullptr);
        t->RefreshPatch();
        t->AttachToShow();
        PlaceNewObject(t);
        t->SetSelected(true, true);
        if (!g_Pool->Add(t, true, false))
            delete t;
    }
    else
    {
        // BeginUpdate is paired with the EndUpdate at the end, guarded by bulk.
        g_Pool->BeginUpdate();
        bulk = true;
        // IDs past the range of a fixture would wrap round to 1.
        const int count = std::min(std::max(wizard->m_Count, 0), int(tbFixture::kMaxId) - int(t->m_Id.GetValue()) + 1);
        bool patchFailed = false;
        tbFixture* previous = nullptr;
        for (int i = 0; i < count; ++i)
        {
            tbFixture* f = new tbFixture();
            f->CopyFrom(t, i, int(t->m_Id.GetValue()));
            // Copies are numbered from 1, as in "Name 1", "Name 2".
            f->m_Name.SetValue(t->m_Name.GetValue() + wxString::Format(wxT(" %d"), i + 1));
            // Each copy is patched after the previous added copy. After the first failure the
            // warning is not repeated, and the remaining copies get no patch from the text.
            if (!patchFailed && !wizard->m_PatchText.GetValue().empty() &&
                !f->m_Patch.SetFromText(wizard->m_PatchText.GetValue(), previous ? &previous->m_Patch : nullptr))
            {
                patchFailed = true;
                pqMessageBox(_("Could not patch all fixtures.\nThe last fixture is patched even though there is not enough space for "
                               "the complete fixture."),
                             wxT("Warning"), wxOK, this);
            }
            f->RefreshPatch();
            f->AttachToShow();
            PlaceNewObject(f);
            f->SetSelected(true, true);
            ids.push_back(int(f->m_Id.GetValue()));
            if (!g_Pool->Add(f, false, false))
            {
                delete f;
                break;
            }
            // Updated only after a successful Add, so the next copy is patched after a fixture in
            // the pool.
            previous = f;
        }
        // In the bulk path the template only served as the source of the copies, so it is deleted.
        delete t;
    }
    if (!wizard->m_GroupName.GetValue().empty())
    {
        wxArrayInt members;
        for (int id : ids)
            members.push_back(id);
        auto* group = new tbGroup(wizard->m_GroupName.GetValue(), members);
        group->AttachToShow();
        group->m_Id.SetPool(g_Pool);
        // The lowest group ID that no other group has.
        group->m_Id.SetValue(1);
        if (!g_Pool->Add(group, !bulk, false))
            delete group;
    }
    wizard.reset();
    // Closes the BeginUpdate of the bulk path only.
    if (bulk)
        g_Pool->EndUpdate();
}
