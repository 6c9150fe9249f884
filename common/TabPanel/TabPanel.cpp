#include "common/TabPanel/TabPanel.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/ObjectFilter.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/FilterList.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/TembraObjects/Universe.h"

#include <wx/aui/framemanager.h>
#include <wx/imaglist.h>


#include <wx/settings.h>

#include <memory>
#include <set>

tbTabDragState g_TabDragState;
tbTabInfo g_SharedTabInfo;


wxBEGIN_EVENT_TABLE(tbTabPanel, wxNotebook)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_TEXT_CHANGED, tbTabPanel::OnAddTabRequest)
wxEND_EVENT_TABLE()

tbTabPanel::tbTabPanel(wxWindow* parent, wxWindowID id, const wxString& name, tbTabInfo* description)
    : wxNotebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, name)
{
    // The tabs keep the desktop theme's face while the window around them is
    // dark, so the grey the pages inherit would be unreadable on them. The
    // labels get the look's dark text on a light face, white on a dark one;
    // only the labels: the pages keep their own colours.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const bool lightFace = (face.Red() * 299 + face.Green() * 587 + face.Blue() * 114) / 1000 >= 128;
    SetOwnForegroundColour(lightFace ? GetDarkColour() : *wxWHITE);
    if (description)
        AddTab(description, -1);
}

namespace
{
// The kind of object a list filter names, as its class name.
wxString TemplateClassFor(const wxString& filter)
{
    static const struct
    {
        const wxChar* filter;
        const wxChar* className;
    } kinds[] = {
        {wxT("GenericDescription==Fixture"), wxT("tbFixture")},
        {wxT("GenericDescription==Network Item"), wxT("tbNetworkItem")},
        {wxT("GenericDescription==Universe"), wxT("tbUniverse")},
        {wxT("GenericDescription==Group"), wxT("tbGroup")},
        {wxT("GenericDescription==Layout"), wxT("tbLayout")},
        {wxT("GenericDescription==RDM Device"), wxT("tbRdmDevice")},
        {wxT("GenericDescription==Scene"), wxT("tbScene")},
        {wxT("GenericDescription==Draw Object"), wxT("tbDrawObject")},
        {wxT("GenericDescription==VLAN"), wxT("tbVLAN")},
    };
    for (const auto& kind : kinds)
        if (filter.Find(kind.filter) != wxNOT_FOUND)
            return kind.className;
    return wxString();
}
}  // namespace

bool tbTabPanel::AddTab(tbTabInfo* description, int index)
{
    if (!description)
        return false;
    wxWindow* page = MakePage(*description);
    if (!page)
        return false;
    InsertTab(page, wxEmptyString, index);
    return true;
}

wxWindow* tbTabPanel::MakePage(const tbTabInfo& description)
{
    if (description.Type == wxT("tbFilterCanvas"))
    {
        auto* canvas = new tbFilterCanvas(this, -1, g_Pool, description.Name, description.Filter);
        canvas->RestoreTabInfo(description);
        return canvas;
    }
    if (description.Type == wxT("tbUniverseCanvas"))
    {
        tbUniverse* universe = tbUniverse::FindOrCreate((int)description.UniverseID, description.UniverseType);
        if (!universe)
            return nullptr;
        auto* view = new tbUniverseCanvas(this, wxID_ANY, description.Name, universe);
        view->RestoreTabInfo(description);
        return view;
    }
    if (description.Type != wxT("tbFilterList"))
        return nullptr;
    const wxString className = TemplateClassFor(description.Filter);
    wxObject* made = className.empty() ? nullptr : wxCreateDynamicObject(className);
    auto* templateObject = wxDynamicCast(made, pqObjectWithProperties);
    if (!templateObject)
    {
        delete made;
        return nullptr;
    }
    auto* list = new tbFilterList(this, -1, g_Pool, description.Name, description.Filter);
    // Its deletion must tell no window.
    templateObject->SetOwner(nullptr);
    list->SetColumnsFromObject(templateObject);
    delete templateObject;
    AddListStateIcons(list, className);
    if (!description.ColumnLabels.empty())
        list->SetColumns(description.ColumnLabels, description.ColumnWidths);
    list->Refresh();
    list->GetList()->SortByColumn(0, true);
    return list;
}

void AddListStateIcons(pqFilterList* list, const wxString& className)
{
    if (!list)
        return;
    if (className == wxT("tbUniverse"))
        tbUniverse::AddStateIcons(*list->GetImageList());
    else if (className == wxT("tbNetworkItem"))
        LoadNetworkStatusIcons(*list->GetImageList());
}

void tbTabPanel::InsertTab(wxWindow* page, const wxString& caption, int index)
{
    const wxString text = caption.empty() ? page->GetName() : caption;
    if (index < 0 || static_cast<size_t>(index) >= GetPageCount())
        AddPage(page, text, true);
    else
        InsertPage(static_cast<size_t>(index), page, text, true);
}

void tbTabPanel::OnAddTabRequest(wxCommandEvent& event)
{
    std::unique_ptr<tbTabInfo> description(static_cast<tbTabInfo*>(event.GetClientData()));
    event.SetClientData(nullptr);
    if (!description)
        return;
    tbStringDialog dialog(this, wxID_ANY, _("New Tab Name"), _("Name"), event.GetString() + wxT(" ") + description->Name);
    if (pqShowModal(&dialog) != wxID_OK)
        return;
    description->Name = dialog.m_Text->GetValue();
    description->Filter += wxT(",") + event.GetString();
    AddTab(description.get(), -1);
}

void tbTabPanel::StoreTabInfo(wxWindow* page, tbTabInfo* description)
{
    if (auto* list = dynamic_cast<tbFilterList*>(page))
        list->StoreTabInfo(description);
}

void tbTabPanel::StoreTabInfo(int index, tbTabInfo* description)
{
    if (!description || index < 0 || (size_t)index >= GetPageCount())
        return;
    wxWindow* page = GetPage((size_t)index);
    description->Type = page->GetClassInfo()->GetClassName();
    if (auto* list = dynamic_cast<tbFilterList*>(page))
        list->StoreTabInfo(description);
    else if (auto* canvas = dynamic_cast<tbFilterCanvas*>(page))
        canvas->StoreTabInfo(description);
    else if (auto* universe = dynamic_cast<tbUniverseCanvas*>(page))
        universe->StoreTabInfo(description);
}

void tbTabPanel::StoreTabInfos(tbTabInfoList& list)
{
    for (size_t i = 0; i < GetPageCount(); ++i)
    {
        auto description = std::make_unique<tbTabInfo>();
        StoreTabInfo((int)i, description.get());
        list.push_back(std::move(description));
    }
}

bool tbTabPanel::HasListWithFilter(const wxString& filter) const
{
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (auto* list = dynamic_cast<tbFilterList*>(GetPage(i)))
            if (list->GetFilterCombo() && list->GetFilterCombo()->GetBaseFilter() == filter)
                return true;
    return false;
}

void tbTabPanel::RunNewTabWizard()
{
    tbTabPanelWizard wizard(this);
    wizard.Run();
    if (wizard.GetReturnCode() == wxID_OK)
        if (wxWindow* page = wizard.CreateTab())
            InsertTab(page, wxEmptyString, -1);
}

void tbTabPanel::ClearTabContents()
{
    for (size_t i = 0; i < GetPageCount(); ++i)
        if (auto* list = dynamic_cast<pqFilterList*>(GetPage(i)))
        {
            list->ResetPool();
            list->SetPool(nullptr);
        }
}

wxString tbTabPanel::NewPanelName(const wxWindowList& windows)
{
    std::set<long> used;
    auto take = [&used](wxWindow* w) {
        long n;
        if (dynamic_cast<tbTabPanel*>(w) && w->GetName().ToLong(&n))
            used.insert(n);
    };
    for (wxWindow* w : windows)
    {
        take(w);
        if (w->GetName() == wxT("frame"))
            for (wxWindow* c : w->GetChildren())
                take(c);
    }
    long n = 0;
    while (used.count(n))
        ++n;
    return wxString::Format(wxT("%d"), (int)n);
}

std::vector<tbTabPanel*> FindTabPanels(wxAuiManager* manager)
{
    std::vector<tbTabPanel*> panels;
    wxWindow* window = manager ? manager->GetManagedWindow() : nullptr;
    if (!window)
        return panels;
    auto take = [&panels](wxWindow* w) {
        if (auto* panel = dynamic_cast<tbTabPanel*>(w))
            if (!w->IsBeingDeleted() && w->GetName() != wxT("~delete~"))
                panels.push_back(panel);
    };
    for (wxWindow* child : window->GetChildren())
    {
        if (child->GetName() == wxT("frame"))
            for (wxWindow* inner : child->GetChildren())
                take(inner);
        take(child);
    }
    return panels;
}

bool FindRdmDeviceList(wxAuiManager* manager)
{
    for (tbTabPanel* panel : FindTabPanels(manager))
        if (panel->HasListWithFilter(wxT("GenericDescription==RDM Device")))
            return true;
    return false;
}

void AddRdmDeviceListTab(wxAuiManager* manager, const tbTabInfo& tab)
{
    const std::vector<tbTabPanel*> panels = FindTabPanels(manager);
    if (panels.empty())
        return;
    tbTabInfo copy = tab;
    panels.front()->AddTab(&copy, -1);
}
