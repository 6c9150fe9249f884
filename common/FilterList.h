#pragma once
// The application's list tab over the pool.
#include <wx/listctrl.h>
#include <wx/panel.h>

class pqPool;

class tbFilterList : public wxPanel
{
public:
    tbFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter);

private:
    wxListCtrl* m_List;
    pqPool* m_Pool;
    wxString m_Filter;
};
