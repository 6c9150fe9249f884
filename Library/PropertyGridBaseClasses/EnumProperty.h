#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

#include <wx/propgrid/property.h>

// A choice out of a list of labelled integers. Saved and copied as the chosen
// integer, shown as its label; the owner may refill the choices before they
// are used (pqObjectWithProperties::UpdateChoices).
class pqEnumProperty : public pqProperty
{
public:
    pqEnumProperty();
    pqEnumProperty(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                   const wxString& name = wxPG_LABEL_STRING, wxUint32 flags = 0, int value = 0);
    ~pqEnumProperty() override;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL_STRING, wxUint32 flags = 0, int value = 0);
    // As Init, the choices shared with the caller's rather than copied: the
    // side that adds, inserts or removes one later gets its own copy then
    // (wxPGChoices does so), but an entry changed in place (Item) is changed
    // for both. For choices that every object of a kind shows unchanged.
    void InitShared(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                    const wxString& name = wxPG_LABEL_STRING, wxUint32 flags = 0, int value = 0);

    // Label text "?" when no entry has the value; the index is left alone.
    void SetValue(int value);
    int GetValue() const { return m_Value; }
    int GetIndex() const { return m_Index; }
    const wxString& GetChoiceLabel() const { return m_ChoiceLabel; }
    wxPGChoices& GetChoices() { return m_Choices; }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override;
    int Compare(const pqProperty* other) const override;
    int GetValueAsInt() const override;
    wxVariant GetValueAsVariant() const override;

protected:
    int m_Value = 0;
    int m_Index = 0;
    wxString m_ChoiceLabel;
    wxPGChoices m_Choices;

private:
    wxDECLARE_DYNAMIC_CLASS(pqEnumProperty);
};
