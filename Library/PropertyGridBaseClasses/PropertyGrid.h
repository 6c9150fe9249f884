#pragma once
#include <wx/propgrid/propgrid.h>

class pqObjectWithProperties;

// The property grid that shows the selected objects. Objects reach it through
// their selection (pqObjectWithProperties::SetSelected).
class pqPropertyGrid : public wxPropertyGrid
{
public:
    pqPropertyGrid();
    pqPropertyGrid(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxPG_DEFAULT_STYLE,
                   const wxString& name = wxASCII_STR(wxPropertyGridNameStr));
    ~pqPropertyGrid() override;

    virtual void ObjectSelected(pqObjectWithProperties* object);
    virtual bool ObjectDeselected(pqObjectWithProperties* object, bool removeReference);

private:
    wxDECLARE_DYNAMIC_CLASS(pqPropertyGrid);
};
