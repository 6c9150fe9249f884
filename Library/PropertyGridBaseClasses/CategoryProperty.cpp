/*
 * Builds the category heading row: a collapsible category row in the grid, named and labelled with
 * its label, while every value operation does nothing and reports nothing to save, compare or
 * read. The grid reports expand and collapse through SetExpanded, and the next
 * AddPropertyToPropertyGrid opens the row collapsed if that was the last state reported.
 */
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"

#include <wx/propgrid/propgrid.h>

wxIMPLEMENT_DYNAMIC_CLASS(pqCategoryProperty, pqObject);

pqCategoryProperty::pqCategoryProperty() = default;

pqCategoryProperty::pqCategoryProperty(pqObjectWithProperties* owner, const wxString& label)
{
    Init(owner, label);
}

void pqCategoryProperty::Init(pqObjectWithProperties* owner, const wxString& label)
{
    pqProperty::Init(owner, label, wxPG_LABEL_STRING, 0);
}

wxPGProperty* pqCategoryProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxPGProperty* row = new wxPropertyCategory(GetLabel(), GetLabel());
    if (grid)
        grid->Append(row);
    // The flag is applied whether or not a grid was given, so a row the caller appends later also
    // carries the collapsed state.
    row->ChangeFlag(wxPG_PROP_COLLAPSED, !m_Expanded);
    return row;
}

void pqCategoryProperty::SaveToXml(wxXmlNode*)
{
}

bool pqCategoryProperty::SetValueFromGrid(wxPGProperty*, pqProperty*)
{
    return false;
}

void pqCategoryProperty::SetValueFromVariant(const wxVariant&, int)
{
}

void pqCategoryProperty::MergeGridValue(wxPGProperty*)
{
}

wxString pqCategoryProperty::GetValueAsString() const
{
    return wxString();
}

bool pqCategoryProperty::IsCategory() const
{
    return true;
}

int pqCategoryProperty::Compare(const pqProperty*) const
{
    return 0;
}

wxVariant pqCategoryProperty::GetValueAsVariant() const
{
    return wxVariant();
}

void pqCategoryProperty::SetExpanded(bool expanded)
{
    m_Expanded = expanded;
}
