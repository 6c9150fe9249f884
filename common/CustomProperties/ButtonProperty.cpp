/*
 * Registers the two button row classes with the wxWidgets dynamic class system and passes their
 * events unchanged to the library button rows.
 */
#include "common/CustomProperties/ButtonProperty.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbButtonProperty, pqButtonProperty);
wxIMPLEMENT_DYNAMIC_CLASS(tbButtonEnumProperty, pqButtonEnumProperty);

bool tbButtonProperty::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    return pqButtonProperty::OnEvent(grid, primary, event);
}

bool tbButtonEnumProperty::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    return pqButtonEnumProperty::OnEvent(grid, primary, event);
}
