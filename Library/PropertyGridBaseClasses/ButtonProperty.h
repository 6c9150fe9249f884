#pragma once
#include <wx/propgrid/props.h>

class pqProperty;

// Grid rows with a button beside their text field. A row remembers the
// property that made it; a click on the button goes to that property's
// OnGridButton, which opens whatever dialog it needs. Typing is not passed on.
class pqButtonProperty : public wxStringProperty
{
public:
    pqButtonProperty();
    pqButtonProperty(pqProperty* owner, const wxString& label, const wxString& name);

    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    const wxPGEditor* DoGetEditorClass() const override;
    pqProperty* GetOwner() const { return m_Owner; }

protected:
    pqProperty* m_Owner = nullptr;
    bool m_WithButton = false;

private:
    wxDECLARE_DYNAMIC_CLASS(pqButtonProperty);
};

// The choice row with a button: a choice list without choices of its own,
// value 0, edited in a text field with a button.
class pqButtonEnumProperty : public wxEnumProperty
{
public:
    pqButtonEnumProperty();
    pqButtonEnumProperty(pqProperty* owner, const wxString& label, const wxString& name);

    bool OnEvent(wxPropertyGrid* grid, wxWindow* primary, wxEvent& event) override;
    const wxPGEditor* DoGetEditorClass() const override;
    pqProperty* GetOwner() const { return m_Owner; }

protected:
    pqProperty* m_Owner = nullptr;
    bool m_WithButton = false;

private:
    wxDECLARE_DYNAMIC_CLASS(pqButtonEnumProperty);
};
