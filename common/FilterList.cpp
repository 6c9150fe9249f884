/*
 * Builds a dark-themed panel holding a report list with Name and Description columns that fills
 * the whole panel; the pool and the filter text are only stored here, and no rows are added.
 */
#include "common/FilterList.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/sizer.h>

tbFilterList::tbFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), m_Pool(pool), m_Filter(filter)
{
    SetDarkBackground(this);
    m_List = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE);
    SetDarkBackground(m_List);
    SetGreyForeground(m_List);
    m_List->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, 160);
    m_List->AppendColumn(_("Description"), wxLIST_FORMAT_LEFT, 160);
    wxBoxSizer* s = new wxBoxSizer(wxVERTICAL);
    s->Add(m_List, 1, wxEXPAND);
    SetSizer(s);
}
