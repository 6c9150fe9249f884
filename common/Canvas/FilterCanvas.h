#pragma once
// The filtered plan view page.
#include <wx/panel.h>

class pqPool;

class tbFilterCanvas : public wxPanel
{
public:
    tbFilterCanvas(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name, const wxString& filter);

private:
    pqPool* m_Pool;
    wxString m_Filter;
};
