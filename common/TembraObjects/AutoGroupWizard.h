#pragma once
// The "Auto Generate Groups" wizard: one group per manufacturer and type, one
// per location, and one per location, manufacturer and type, as ticked, each
// named with its fixture count; existing groups are kept, replaced by name or
// all removed first.
#include "Library/Dialogs/Wizard.h"

class tbAutoGroupWizard : public pqWizard
{
public:
    enum
    {
        PAGE_KINDS = 6000,
        PAGE_REPLACE = 6001,
        PAGE_END = 6002,  // no page: the replace page finishes
    };
    // The bits of m_GroupKinds.
    enum
    {
        KIND_TYPE = 1,
        KIND_LOCATION = 2,
        KIND_LOCATION_AND_TYPE = 4,
    };
    enum
    {
        KEEP_ALL = 0,
        REPLACE_SAME_NAME = 1,
        REMOVE_ALL = 2,
    };

    explicit tbAutoGroupWizard(wxWindow* parent);

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;

    // Makes, replaces or removes the groups of g_Pool as the answers say;
    // once, after Finish.
    void Apply() { MakeGroups(m_GroupKinds, m_ReplaceMode); }
    // The same for these answers, without a window.
    static void MakeGroups(unsigned kinds, int replaceMode);

    int m_ReplaceMode = KEEP_ALL;
    unsigned m_GroupKinds = KIND_TYPE | KIND_LOCATION_AND_TYPE;
};
