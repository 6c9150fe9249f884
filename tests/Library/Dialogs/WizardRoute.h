#pragma once
// The chain of a wizard's pages as its tests walk it, and a choice made
// on a page of options as a click makes it.
#include "Library/Dialogs/WizardPages.h"

#include <gtest/gtest.h>
#include <wx/radiobox.h>

#include <vector>

namespace dlgtest
{
inline pqWizardPage* Next(pqWizardPage* p)
{
    return p ? static_cast<pqWizardPage*>(p->GetNext()) : nullptr;
}

// The page ids of the chain from the first page on; the program's wizards
// number their pages from 6000.
inline std::vector<int> Route(pqWizardPage* first, int firstId = 6000)
{
    std::vector<int> ids;
    int id = firstId;
    for (pqWizardPage* p = first; p; p = Next(p))
    {
        ids.push_back(id);
        id = p->GetNextPageId();
    }
    return ids;
}

// The option at index chosen on a page of options, with the event a click
// sends.
inline void Pick(pqWizardPage* page, int index)
{
    auto* r = dynamic_cast<pqWizardPageRadio*>(page);
    ASSERT_NE(r, nullptr);
    r->m_RadioBox->SetSelection(index);
    wxCommandEvent e(wxEVT_RADIOBOX, r->m_RadioBox->GetId());
    e.SetEventObject(r->m_RadioBox);
    e.SetInt(index);
    r->m_RadioBox->GetEventHandler()->ProcessEvent(e);
}
}  // namespace dlgtest
