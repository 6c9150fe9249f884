#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

// One single-precision number: written to files with six decimals ("%f"),
// shown, copied and compared as text with two ("%.2f").
class pqFloatProperty : public pqProperty
{
public:
    pqFloatProperty();
    pqFloatProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                    wxUint32 flags = 0, float value = 0.0f);
    ~pqFloatProperty() override;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, float value = 0.0f);

    // Copies value, label, name and flags.
    pqFloatProperty& operator=(const pqFloatProperty& other);

    float GetValue() const { return m_Value; }
    void SetValue(float value);
    // The text written to files.
    wxString GetFileString() const;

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
    float m_Value = 0.0f;
    unsigned m_Precision = 6;

private:
    wxDECLARE_DYNAMIC_CLASS(pqFloatProperty);
};
