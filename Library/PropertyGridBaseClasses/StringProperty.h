#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

// A free text with an optional maximum length (-1: none). Every way of setting
// the value keeps it within the maximum.
class pqStringProperty : public pqProperty
{
public:
    pqStringProperty();
    pqStringProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                     wxUint32 flags = 0, const wxString& value = wxEmptyString);
    ~pqStringProperty() override;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, const wxString& value = wxEmptyString);

    // Copies value, label, name and flags.
    pqStringProperty& operator=(const pqStringProperty& other);

    void SetValue(const wxString& value);
    const wxString& GetValue() const { return m_Value; }
    void SetMaxLength(int maxLength);
    int GetMaxLength() const { return m_MaxLength; }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    bool LoadValueFromXml(wxXmlNode* element) override;
    void MergeGridValue(wxPGProperty* row) override;
    wxString GetValueAsString() const override;
    // Numbers before texts, numbers ascending, texts in reversed natural order.
    int Compare(const pqProperty* other) const override;
    wxVariant GetValueAsVariant() const override;

    // The comparison of two value texts, as Compare does it.
    static int CompareTexts(const wxString& a, const wxString& b);

protected:
    wxString m_Value;
    int m_MaxLength = -1;

private:
    void CutToMaxLength();

    wxDECLARE_DYNAMIC_CLASS(pqStringProperty);
};
