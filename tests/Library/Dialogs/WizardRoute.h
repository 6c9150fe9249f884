#pragma once
// The chain of a wizard's pages as its tests walk it.
#include "Library/Dialogs/WizardPages.h"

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
}  // namespace dlgtest
