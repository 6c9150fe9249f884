#include "common/Dialogs/FilterList.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/TabPanel/TabInfo.h"

#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(tbFilterList, pqFilterList);

wxBEGIN_EVENT_TABLE(tbFilterList, pqFilterList)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_TEXT_CHANGED, tbFilterList::OnFilterTextChanged)
wxEND_EVENT_TABLE()

namespace
{
void ApplyDarkLook(wxWindow* panel, wxWindow* list)
{
    SetDarkBackground(panel);
    SetGreyForeground(panel);
    if (list)
    {
        SetDarkBackground(list);
        // The generic report list draws its rows in its own foreground
        // colour; black rows on the dark background cannot be read.
        SetGreyForeground(list);
    }
}
}  // namespace

tbFilterList::tbFilterList() = default;

tbFilterList::tbFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name,
                           const wxString& baseFilter)
    : pqFilterList(parent, id, pool, name, baseFilter)
{
    ApplyDarkLook(this, m_List);
}

tbFilterList::~tbFilterList() = default;

void tbFilterList::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    description->Type = GetClassInfo()->GetClassName();
    description->Name = GetName();
    description->Filter = m_FilterCombo ? m_FilterCombo->GetBaseFilter() : wxString();
    description->History = m_FilterCombo ? m_FilterCombo->GetHistory() : wxArrayString();
    description->ColumnLabels = m_ColumnLabels;
    description->ColumnWidths = GetColumnWidths();
}

void tbFilterList::OnFilterTextChanged(wxCommandEvent& event)
{
    auto description = std::make_unique<tbTabInfo>();
    StoreTabInfo(description.get());
    event.SetClientData(description.get());
    wxWindow* parent = GetParent();
    // The tab panel takes the description; a parent that does not handle the
    // request leaves it here, to be freed.
    if (parent && parent->GetEventHandler()->ProcessEvent(event))
        description.release();
    event.SetClientData(nullptr);
}
