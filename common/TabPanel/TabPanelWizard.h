#pragma once
// The new-tab wizard. Stand-in: one page that offers the plan view and the
// object lists whose kinds exist so far; it builds the chosen page.
#include "Library/Dialogs/Wizard.h"

class tbTabPanel;

class tbTabPanelWizard : public pqWizard
{
public:
    explicit tbTabPanelWizard(tbTabPanel* panel);

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;
    // After OK: the new page, a child of the panel (not inserted yet).
    wxWindow* CreateTab();

    // The offered kinds, by their tab names.
    static wxArrayString Kinds();

    wxString m_Kind;

private:
    tbTabPanel* m_Panel;
};
