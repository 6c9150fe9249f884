#pragma once
#include "Library/PropertyGridBaseClasses/StringProperty.h"

// A text property holding a file path, edited through the grid's file chooser
// row. It keeps the full path (the text value) and the same path relative to
// a base folder; with the relative form on, files, the grid and the text use
// the relative path, so a show can move together with what it refers to.
class pqFileProperty : public pqStringProperty
{
public:
    pqFileProperty();
    pqFileProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                   wxUint32 flags = 0, const wxString& path = wxEmptyString);
    ~pqFileProperty() override = default;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, const wxString& path = wxEmptyString);

    // The relative path with the relative form on, else the full path.
    wxString GetPath() const;
    const wxString& GetFullPath() const { return m_Value; }
    const wxString& GetRelativePath() const { return m_RelativePath; }
    // Recomputes the relative path from the full path.
    void MakeRelative();

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int childIndex = 0) override;
    wxString GetValueAsString() const override;
    wxVariant GetValueAsVariant() const override;

    // The owner writes these directly.
    wxString m_BaseFolder;
    bool m_UseRelative = false;

protected:
    wxString m_RelativePath;

private:
    wxDECLARE_DYNAMIC_CLASS(pqFileProperty);
};
