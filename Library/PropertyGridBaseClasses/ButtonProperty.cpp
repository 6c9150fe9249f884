#include "Library/PropertyGridBaseClasses/ButtonProperty.h"

#include "Library/PropertyGridBaseClasses/Property.h"

#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqButtonProperty, wxStringProperty);
wxIMPLEMENT_DYNAMIC_CLASS(pqButtonEnumProperty, wxEnumProperty);

namespace
{
// Hands a button click to the owning property, with the grid as the parent
// for any dialog it opens.
void ForwardClick(pqProperty* owner, wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    if (owner && event.GetEventType() == wxEVT_BUTTON)
        owner->OnGridButton(grid, primary, event);
}
}  // namespace

pqButtonProperty::pqButtonProperty() : wxStringProperty(wxEmptyString, wxEmptyString, wxEmptyString)
{
}

pqButtonProperty::pqButtonProperty(pqProperty* owner, const wxString& label, const wxString& name)
    : wxStringProperty(label, name, wxEmptyString), m_Owner(owner), m_WithButton(true)
{
}

bool pqButtonProperty::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    ForwardClick(m_Owner, grid, primary, event);
    return true;
}

// The editor is chosen when the row is first edited: the toolkit's editors
// exist only once a grid does, which may be after the row was made.
const wxPGEditor* pqButtonProperty::DoGetEditorClass() const
{
    return m_WithButton ? wxPGEditor_TextCtrlAndButton : wxStringProperty::DoGetEditorClass();
}

pqButtonEnumProperty::pqButtonEnumProperty() : wxEnumProperty(wxEmptyString, wxEmptyString)
{
}

pqButtonEnumProperty::pqButtonEnumProperty(pqProperty* owner, const wxString& label, const wxString& name)
    : wxEnumProperty(label, name), m_Owner(owner), m_WithButton(true)
{
    // The toolkit leaves a choice row without choices valueless.
    SetValue(wxVariant(0L));
}

bool pqButtonEnumProperty::OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event)
{
    ForwardClick(m_Owner, grid, primary, event);
    return true;
}

const wxPGEditor* pqButtonEnumProperty::DoGetEditorClass() const
{
    return m_WithButton ? wxPGEditor_TextCtrlAndButton : wxEnumProperty::DoGetEditorClass();
}
