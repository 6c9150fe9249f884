#include "common/TabPanel/TabPanelWizard.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/TabPanel/TabPanel.h"

namespace
{
struct Kind
{
    const char* name;
    const wxChar* type;
    const wxChar* filter;
};
const Kind kKinds[] = {
    {"Plan View", wxT("tbFilterCanvas"), wxT("")},
    {"Fixture View", wxT("tbFilterFixtureCanvas"), wxT("GenericDescription==Fixture")},
    {"Fixtures", wxT("tbFilterList"), wxT("GenericDescription==Fixture")},
    {"Universes", wxT("tbFilterList"), wxT("GenericDescription==Universe")},
    {"Network Items", wxT("tbFilterList"), wxT("GenericDescription==Network Item")},
    {"Layouts", wxT("tbFilterList"), wxT("GenericDescription==Layout")},
    {"RDM Device List", wxT("tbFilterList"), wxT("GenericDescription==RDM Device")},
};
}  // namespace

tbTabPanelWizard::tbTabPanelWizard(tbTabPanel* panel) : pqWizard(panel, _("Add new Tab"), wxBitmap(GetLogoMedium())), m_Panel(panel)
{
    m_Kind = Kinds()[0];
}

wxArrayString tbTabPanelWizard::Kinds()
{
    wxArrayString names;
    for (const Kind& k : kKinds)
        names.Add(wxGetTranslation(wxString::FromUTF8(k.name)));
    return names;
}

pqWizardPage* tbTabPanelWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    if (pageId != 6000)
        return nullptr;
    return new pqWizardPageChoice(this, -1, previous, &m_Kind, _("What should the new tab show?"), Kinds(), wxString());
}

wxWindow* tbTabPanelWizard::CreateTab()
{
    const wxArrayString names = Kinds();
    const int i = names.Index(m_Kind);
    if (i == wxNOT_FOUND || !m_Panel)
        return nullptr;
    tbTabInfo tab;
    tab.Name = names[(size_t)i];
    tab.Type = kKinds[i].type;
    tab.Filter = kKinds[i].filter;
    // A new fixture view starts with its own value format (range names).
    if (tab.Type == wxT("tbFilterFixtureCanvas"))
        tab.Options = 3;
    return m_Panel->MakePage(tab);
}
