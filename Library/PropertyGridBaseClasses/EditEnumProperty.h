#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

#include <wx/propgrid/property.h>

#include <climits>

// A choice out of a list of labelled integers, or a free integer inside a
// range typed into an editable choice row. Saved as the chosen integer or the
// free integer's text. A value out of range is refused: with a message box
// when it was typed into the grid, silently (with a false result) otherwise.
class pqEditEnumProperty : public pqProperty
{
public:
    pqEditEnumProperty();
    pqEditEnumProperty(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
                       const wxString& name = wxPG_LABEL_STRING, wxUint32 flags = 0, int index = 0);
    ~pqEditEnumProperty() override;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxPGChoices& choices,
              const wxString& name = wxPG_LABEL_STRING, wxUint32 flags = 0, int index = 0);

    void SetRange(int min, int max);
    int GetMin() const { return m_Min; }
    int GetMax() const { return m_Max; }
    // False (and nothing changes) when the value is outside the range.
    bool SetValue(int value);
    // The text's leading integer (0 when none), as SetValue.
    bool SetValue(const wxString& text);
    int GetValue() const { return m_Value; }
    int GetIndex() const { return m_Index; }  // -1: a free integer
    const wxString& GetText() const { return m_Text; }
    wxPGChoices& GetChoices() { return m_Choices; }

    // As SetValueFromVariant; false when a free integer outside the range
    // was refused.
    bool SetValueChecked(const wxVariant& value);

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    int Compare(const pqProperty* other) const override;
    int GetValueAsInt() const override;
    wxVariant GetValueAsVariant() const override;

protected:
    // Reports an index that names no entry and falls back to a free integer.
    void CheckIndex(const char* condition);

    int m_Value = 0;
    int m_Index = 0;
    wxString m_Text;
    wxPGChoices m_Choices;
    int m_Min = INT_MIN;
    int m_Max = INT_MAX;

private:
    wxDECLARE_DYNAMIC_CLASS(pqEditEnumProperty);
};
