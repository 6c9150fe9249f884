#pragma once
// The new-tab wizard: asks which tab to add to a tab panel (one of eleven
// object lists, the plan view, a universe view or the fixture view), its
// default filter and its caption, and builds the tab's page.
#include "Library/Dialogs/Wizard.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

class pqObjectWithProperties;
class pqObjectWithPropertiesPool;

class tbTabPanelWizard : public pqWizard
{
public:
    enum
    {
        TAB_LIST = 0,
        TAB_VIEW = 1,
        VIEW_PLAN = 0,
        VIEW_UNIVERSE = 1,
        VIEW_FIXTURE = 2,
        LIST_KINDS = 11,
        PAGE_TAB_TYPE = 6000,
        PAGE_KIND = 6001,
        PAGE_LIST_FILTER = 6002,
        PAGE_VIEW_FILTER = 6003,
        PAGE_VIEW_FILTER_ALT = 6004,
        PAGE_UNIVERSE_NAME = 6005,
        PAGE_NAME = 6006,
    };
    // One list kind: its choice, filter condition, default caption and the
    // class whose rows give the list's columns.
    struct ListKind
    {
        const char* choice;
        const wxChar* condition;
        const char* caption;
        const wxChar* templateClass;
    };
    static const ListKind ms_ListKinds[LIST_KINDS];

    explicit tbTabPanelWizard(wxWindow* parent);
    ~tbTabPanelWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;
    // After OK: the new page, a child of the wizard's parent (not inserted
    // yet); null for an unknown tab or view type.
    wxWindow* CreateTab();
    void DefaultCaption(int tabType, int kind);

    // The universe entries of the pool: "name (default name)", in pool order.
    static wxArrayString UniverseEntries(pqObjectWithPropertiesPool& list);
    // A new object of a list kind's column template (the caller owns it).
    static pqObjectWithProperties* MakeTemplate(int listKind);

    pqStringProperty m_TabName;
    pqStringProperty m_DefaultFilter;
    int m_TabType = TAB_LIST;
    int m_ListType = 0;
    int m_ViewType = VIEW_PLAN;
    wxString m_UniverseText;

private:
    wxWindow* m_Parent;
};
