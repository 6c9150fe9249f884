/*
 * Builds the "Create new tab" wizard and, from its answers, the window for a new tab. The wizard
 * calls CreatePage with a page id each time it advances, and every page writes its answer into
 * m_TabType, m_ListType, m_ViewType, m_DefaultFilter, m_UniverseText or m_TabName through a
 * pointer. Later pages read what earlier ones stored, so the type and kind pages must come before
 * the filter, universe and name pages. CreateTab then reads the same members and makes a list,
 * plan, universe or fixture page as a child of m_Parent; the caller inserts it.
 */
#include "common/TabPanel/TabPanelWizard.h"

#include "Library/Canvas/DrawObject.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/NetworkItems/VLAN.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/Universe.h"

#include <wx/intl.h>

// The index of an entry is m_ListType. choice is the radio text, condition is appended to the
// user's filter, caption is the proposed tab name and templateClass selects the state icons.
// MakeTemplate's cases follow this order.
const tbTabPanelWizard::ListKind tbTabPanelWizard::ms_ListKinds[LIST_KINDS] = {
    {"Fixture List", wxT("GenericDescription==Fixture"), "Fixtures", wxT("tbFixture")},
    {"Universe List", wxT("GenericDescription==Universe"), "Universes", wxT("tbUniverse")},
    {"Network Item List", wxT("GenericDescription==Network Item"), "Network Items", wxT("tbNetworkItem")},
    {"Group List", wxT("GenericDescription==Group"), "Groups", wxT("tbGroup")},
    {"Layout List", wxT("GenericDescription==Layout"), "Layout", wxT("tbLayout")},
    {"RDM Device List", wxT("GenericDescription==RDM Device"), "RDM Devices", wxT("tbRdmDevice")},
    {"Scene List", wxT("GenericDescription==Scene"), "Scenes", wxT("tbScene")},
    {"Draw Object List", wxT("GenericDescription==Draw Object"), "Draw Objects", wxT("pqDrawObject")},
    {"VLAN List", wxT("GenericDescription==VLAN"), "VLANs", wxT("tbVLAN")},
    {"Shitlist", wxT("GenericDescription==Fixture, GenericNote!="), "Shitlist", wxT("tbFixture")},
    {"Controlled Fixtures", wxT("GenericDescription==Fixture, GenericStatus!=Idle"), "Controlled", wxT("tbFixture")},
};

namespace
{
// The radio page stores the chosen index in m_ViewType, which CreateTab compares with VIEW_PLAN,
// VIEW_UNIVERSE and VIEW_FIXTURE, so this order must follow theirs.
const char* const kViewChoices[] = {"Plan View", "Universe View", "Fixture View"};

const char* const kListNote =
    "This field should be left empty to show\nall the items in the list.\n\nIf you fill in a filter string, this filter is\n"
    "always applied in the background and\nsome items might be hidden.";

// An empty heading gives the label alone; otherwise the heading, a blank line, then the label.
wxString Prompt(const wxString& heading, const wxString& label)
{
    return heading.empty() ? label : heading + wxT("\n\n") + label;
}
}  // namespace

tbTabPanelWizard::tbTabPanelWizard(wxWindow* parent)
    : pqWizard(parent, _("Create new tab"), wxBitmap(GetLogoLarge())), m_Parent(parent)
{
    SetTitle(_("Create new tab"));
    // A placeholder; DefaultCaption replaces it once the tab's kind is known.
    m_TabName.SetValue(_("New tab"));
    m_DefaultFilter.SetValue(wxString());
    SetPageSize(wxSize(400, 250));
}

tbTabPanelWizard::~tbTabPanelWizard() = default;

// Kinds outside the table leave the name as it was.
void tbTabPanelWizard::DefaultCaption(int tabType, int kind)
{
    if (tabType == TAB_LIST && kind >= 0 && kind < LIST_KINDS)
        m_TabName.SetValue(wxString::FromUTF8(ms_ListKinds[kind].caption));
    else if (tabType == TAB_VIEW && kind >= 0 && kind < 3)
        m_TabName.SetValue(wxString::FromUTF8(kViewChoices[kind]));
}

// Only universes whose GenericDescription is "Universe" are offered. Each entry reads "name
// (default name)", and both PAGE_UNIVERSE_NAME and CreateTab split it at the last '('.
wxArrayString tbTabPanelWizard::UniverseEntries(pqObjectWithPropertiesPool& list)
{
    wxArrayString entries;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
        if (auto* universe = dynamic_cast<tbUniverse*>(node->GetData()))
            if (universe->GetValueText(wxT("GenericDescription")) == wxT("Universe"))
                entries.Add(universe->GetUniverseName() + wxT(" (") +
                            tbUniverse::MakeDefaultName(universe->GetType(), universe->GetId()) + wxT(")"));
    return entries;
}

// The caller deletes the result. Kinds 9 and 10 are fixture lists with extra conditions, so they
// take a fixture as well; unknown kinds give null.
pqObjectWithProperties* tbTabPanelWizard::MakeTemplate(int listKind)
{
    switch (listKind)
    {
    case 0:
    case 9:
    case 10:
        return new tbFixture();
    case 1:
        return new tbUniverse();
    case 2:
        return new tbNetworkItem();
    case 3:
        return new tbGroup();
    case 4:
        return new tbLayout();
    case 5:
        return new tbRdmDevice();
    case 6:
        return new tbScene();
    case 7:
        return new pqDrawObject();
    case 8:
        return new tbVLAN();
    default:
        return nullptr;
    }
}

pqWizardPage* tbTabPanelWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_TAB_TYPE:
    {
        // Set before the radio page is shown, so "List" is preselected.
        m_TabType = TAB_LIST;
        wxArrayString choices;
        choices.Add(_("List"));
        choices.Add(_("View"));
        return new pqWizardPageRadio(this, PAGE_KIND, previous, &m_TabType,
                                     Prompt(_("Select the type of tab you want to add"), _("Tab type")), choices, wxString());
    }
    case PAGE_KIND:
    {
        wxArrayString choices;
        if (m_TabType == TAB_LIST)
        {
            // This is reset whenever the page is made, so going back and forward again starts at
            // the first list kind.
            m_ListType = 0;
            for (const ListKind& kind : ms_ListKinds)
                choices.Add(wxGetTranslation(wxString::FromUTF8(kind.choice)));
            return new pqWizardPageRadio(this, PAGE_LIST_FILTER, previous, &m_ListType,
                                         Prompt(_("Select the type of list you want to add"), _("List type")), choices,
                                         wxString());
        }
        m_ViewType = VIEW_PLAN;
        for (const char* view : kViewChoices)
            choices.Add(wxGetTranslation(wxString::FromUTF8(view)));
        return new pqWizardPageRadio(this, PAGE_VIEW_FILTER, previous, &m_ViewType,
                                     Prompt(_("Select the type of view you want to add"), _("View type")), choices, wxString());
    }
    case PAGE_LIST_FILTER:
        // The caption is proposed here, before the name page is built, so that page shows the
        // kind's caption.
        DefaultCaption(TAB_LIST, m_ListType);
        if (m_ListType >= 0 && m_ListType < LIST_KINDS)
            return new pqWizardPageTextCtrl(this, PAGE_NAME, previous,
                                            Prompt(wxGetTranslation(wxString::FromUTF8(kListNote)), _("Default filter")),
                                            m_DefaultFilter.GetValue(), &m_DefaultFilter, wxString());
        // An out-of-range list type gets the view filter page instead.
        [[fallthrough]];
    case PAGE_VIEW_FILTER:
    case PAGE_VIEW_FILTER_ALT:
        if (pageId != PAGE_LIST_FILTER)
            DefaultCaption(TAB_VIEW, m_ViewType);
        // Only a universe view asks for a universe instead of a filter.
        if (pageId == PAGE_VIEW_FILTER && m_TabType == TAB_VIEW && m_ViewType == VIEW_UNIVERSE)
        {
            const wxArrayString entries = g_Pool ? UniverseEntries(g_Pool->GetList()) : wxArrayString();
            // The first universe is preselected; with none, m_UniverseText keeps its earlier
            // value.
            if (!entries.empty())
                m_UniverseText = entries[0];
            return new pqWizardPageComboBox(this, PAGE_UNIVERSE_NAME, previous, &m_UniverseText, _("Choose Universe"),
                                            entries, wxString(), true);
        }
        return new pqWizardPageTextCtrl(this, PAGE_NAME, previous,
                                        Prompt(_("This filter is always applied"), _("Default filter")),
                                        m_DefaultFilter.GetValue(), &m_DefaultFilter, wxString());
    case PAGE_UNIVERSE_NAME:
    {
        // For "Stage A (X)": BeforeLast('(') gives "Stage A ", BeforeLast(' ') gives "Stage A",
        // and the name becomes "View Stage A". Without a '(' the result is empty, leaving "View ".
        wxString name = m_UniverseText.BeforeLast(wxT('('));
        name = name.BeforeLast(wxT(' '));
        m_TabName.SetValue(wxT("View ") + name);
        return new pqWizardPageTextCtrl(this, PAGE_NAME + 1, previous, Prompt(_("Caption of the tab"), _("Tab Name")),
                                        m_TabName.GetValue(), &m_TabName, wxString());
    }
    case PAGE_NAME:
        // A non-empty default filter replaces the proposed caption.
        if (!m_DefaultFilter.GetValue().empty())
            m_TabName.SetValue(m_DefaultFilter.GetValue());
        return new pqWizardPageTextCtrl(this, PAGE_NAME + 1, previous, Prompt(_("Caption of the tab"), _("Tab Name")),
                                        m_TabName.GetValue(), &m_TabName, wxString());
    default:
        return nullptr;
    }
}

wxWindow* tbTabPanelWizard::CreateTab()
{
    const wxString name = m_TabName.GetValue();
    wxString filter = m_DefaultFilter.GetValue();
    // Trims both ends, so a filter of only spaces counts as empty below.
    filter.Trim(true).Trim(false);
    if (m_TabType == TAB_VIEW)
    {
        switch (m_ViewType)
        {
        case VIEW_PLAN:
        {
            auto* view = new tbFilterCanvas(m_Parent, wxID_ANY, g_Pool, name, filter);
            view->SetFilter(filter);
            return view;
        }
        case VIEW_UNIVERSE:
        {
            tbUniverse* universe = nullptr;
            if (g_Pool)
            {
                // For "Stage A (X)": AfterLast('(') gives "X)", then BeforeLast(')') gives "X".
                // The Find check is needed because AfterLast returns the whole text when there is
                // no '('. A failed lookup leaves the canvas without a universe.
                const wxString key = m_UniverseText.AfterLast(wxT('(')).BeforeLast(wxT(')'));
                if (m_UniverseText.Find(wxT('(')) != wxNOT_FOUND)
                    universe = tbUniverse::FindByText(g_Pool->GetList(), key);
            }
            return new tbUniverseCanvas(m_Parent, wxID_ANY, name, universe);
        }
        case VIEW_FIXTURE:
            return new tbFilterFixtureCanvas(m_Parent, wxID_ANY, g_Pool, name, filter);
        default:
            return nullptr;
        }
    }
    if (m_TabType != TAB_LIST)
        return nullptr;
    // Starts with an empty filter; the combined filter is set once the columns and icons are in
    // place.
    auto* list = new tbFilterList(m_Parent, wxID_ANY, g_Pool, name, wxString());
    if (m_ListType >= 0 && m_ListType < LIST_KINDS)
    {
        const ListKind& kind = ms_ListKinds[m_ListType];
        // For example, the user's "GenericName==A" becomes "GenericName==A,
        // GenericDescription==Fixture"; an empty user filter leaves just the condition.
        if (!filter.empty())
            filter += wxT(", ");
        filter += kind.condition;
        if (pqObjectWithProperties* templateObject = MakeTemplate(m_ListType))
        {
            // The columns come from a temporary object of the list's kind, which is deleted right
            // after.
            list->SetColumnsFromObject(templateObject);
            // Its deletion must tell no window.
            templateObject->SetOwner(nullptr);
            delete templateObject;
        }
        AddListStateIcons(list, kind.templateClass);
    }
    list->SetFilter(filter);
    list->Refresh();
    // The list starts sorted ascending by its first column.
    list->GetList()->SortByColumn(0, true);
    return list;
}
