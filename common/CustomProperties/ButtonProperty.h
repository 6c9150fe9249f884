/*
 * Declares a plain button row and an enum row with a button, each a thin subclass that passes
 * owner, label and name to the library base and forwards OnEvent to it. The default constructors
 * and dynamic class declarations let wxWidgets create them by class name.
 */
#pragma once
#include "Library/PropertyGridBaseClasses/ButtonProperty.h"

// The application's button rows, made by the port properties of the devices;
// they behave as the library's.
class tbButtonProperty : public pqButtonProperty
{
public:
    tbButtonProperty() = default;
    tbButtonProperty(pqProperty* owner, const wxString& label, const wxString& name)
        : pqButtonProperty(owner, label, name)
    {
    }
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;

private:
    wxDECLARE_DYNAMIC_CLASS(tbButtonProperty);
};

class tbButtonEnumProperty : public pqButtonEnumProperty
{
public:
    tbButtonEnumProperty() = default;
    tbButtonEnumProperty(pqProperty* owner, const wxString& label, const wxString& name)
        : pqButtonEnumProperty(owner, label, name)
    {
    }
    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;

private:
    wxDECLARE_DYNAMIC_CLASS(tbButtonEnumProperty);
};
