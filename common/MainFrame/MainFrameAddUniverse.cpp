// The Add Universe command: the universe wizard, then the universe or the
// batch of universes it asked for.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/App/Preferences.h"
#include "common/Socket/SacnDetection.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseWizard.h"

#include <memory>
#include <vector>

void tbMainFrame::OnAddUniverse(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    struct WizardDeleter
    {
        void operator()(tbUniverseWizard* w) const { w->Destroy(); }
    };
    std::unique_ptr<tbUniverseWizard, WizardDeleter> wizard(new tbUniverseWizard(this));
    if (!wizard->Run() || wizard->GetReturnCode() != wxID_OK)
        return;
    AddUniversesFromWizard(*wizard, this);
}

void tbMainFrame::AddUniversesFromWizard(tbUniverseWizard& wizard, wxWindow* parent)
{
    if (!g_Pool)
        return;
    wxString problem;
    if (!wizard.CheckAnswers(problem))
    {
        // The ID page refuses these itself; an answer that got past it
        // still makes nothing.
        pqMessageBox(problem, wxT("Message"), wxOK, parent);
        return;
    }
    tbUniverse* t = wizard.MakeUniverse();
    if (!t)
        return;
    if (wizard.m_Count <= 1)
    {
        PlaceNewObject(t);
        t->SetSelected(true, true);
        if (!g_Pool->Add(t, true, false))
            delete t;
        return;
    }

    g_Pool->BeginUpdate();
    std::vector<tbUniverse*> copies = tbUniverse::MakeCopies(t, wizard.m_Count, tbPreferences::ms_UniverseEnumerateStyle.load());
    int firstSacn = -1;
    for (size_t i = 0; i < copies.size(); ++i)
    {
        tbUniverse* u = copies[i];
        PlaceNewObject(u);
        u->SetSelected(true, true);
        if (!g_Pool->Add(u, true, false))
        {
            // A full pool: this copy and those after it are not made.
            for (size_t j = i; j < copies.size(); ++j)
                delete copies[j];
            break;
        }
        if (i == 0 && u->GetType() == tbUNIVERSE_SACN)
            firstSacn = u->GetId();
    }
    delete t;
    g_Pool->EndUpdate();
    // The template's delete left the group of the first copy's ID; the first
    // copy keeps exactly one membership.
    if (firstSacn >= 0 && m_SacnDetection)
        m_SacnDetection->JoinUniverses(std::vector<int>(1, firstSacn), false);
}
