#pragma once
#include <wx/object.h>
#include <wx/list.h>

// Root of the base library's classes, so library objects can be created by
// class name through the toolkit's run-time class information.
class pqObject : public wxObject
{
public:
    pqObject() = default;
    ~pqObject() override = default;

private:
    wxDECLARE_DYNAMIC_CLASS(pqObject);
};

// Typed list of library objects; it never owns its entries.
WX_DECLARE_LIST(pqObject, pqObjectList);
