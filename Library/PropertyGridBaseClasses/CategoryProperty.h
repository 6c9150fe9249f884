#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

// The heading under which an object groups its properties: a category row in
// the grid and a child element of the object's XML element. It has no value.
class pqCategoryProperty : public pqProperty
{
public:
    pqCategoryProperty();
    pqCategoryProperty(pqObjectWithProperties* owner, const wxString& label);
    ~pqCategoryProperty() override = default;

    void Init(pqObjectWithProperties* owner, const wxString& label);

    bool IsExpanded() const { return m_Expanded; }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    bool IsCategory() const override;
    int Compare(const pqProperty* other) const override;
    wxVariant GetValueAsVariant() const override;
    // The grid calls it when the user expands or collapses the row.
    void SetExpanded(bool expanded) override;

protected:
    bool m_Expanded = true;

private:
    wxDECLARE_DYNAMIC_CLASS(pqCategoryProperty);
};
