#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

// One truth value with three spellings: "True"/"False" in files, "yes"/"no"
// as text between objects, "Yes"/"No" on screen. Reading takes "True" and
// "yes" as true, anything else as false.
class pqBoolProperty : public pqProperty
{
public:
    pqBoolProperty();
    pqBoolProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                   wxUint32 flags = 0, bool value = false);
    ~pqBoolProperty() override;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, bool value = false);

    // Copies value, label, name and flags.
    pqBoolProperty& operator=(const pqBoolProperty& other);

    bool GetValue() const { return m_Value; }
    void SetValue(bool value);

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
    bool m_Value = false;

private:
    wxDECLARE_DYNAMIC_CLASS(pqBoolProperty);
};
