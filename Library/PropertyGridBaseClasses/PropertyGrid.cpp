#include "Library/PropertyGridBaseClasses/PropertyGrid.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

wxIMPLEMENT_DYNAMIC_CLASS(pqPropertyGrid, wxPropertyGrid);

pqPropertyGrid::pqPropertyGrid() = default;

pqPropertyGrid::pqPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxPropertyGrid(parent, id, pos, size, style, name)
{
}

pqPropertyGrid::~pqPropertyGrid() = default;

void pqPropertyGrid::ObjectSelected(pqObjectWithProperties*)
{
}

bool pqPropertyGrid::ObjectDeselected(pqObjectWithProperties* object, bool removeReference)
{
    if (removeReference && object)
        object->RemoveReference(this);
    return false;
}
