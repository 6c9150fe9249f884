#pragma once
#include "Library/PropertyGridBaseClasses/Property.h"

#include <wx/colour.h>

// One colour with alpha. Its one text, "(r,g,b)" with "Alpha: a" appended when
// alpha is below 255, serves files, lists and copies. Reading is tolerant:
// anything without exactly three components leaves the colour as it was. The
// kind never sets the modified flag.
class pqColorProperty : public pqProperty
{
public:
    pqColorProperty();
    pqColorProperty(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
                    wxUint32 flags = 0, const wxColour& colour = wxColour(255, 255, 255, 255));
    ~pqColorProperty() override;

    void Init(pqObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL_STRING,
              wxUint32 flags = 0, const wxColour& colour = wxColour(255, 255, 255, 255));

    // Copies colour, label, name and flags.
    pqColorProperty& operator=(const pqColorProperty& other);

    void SetColour(const wxColour& colour) { m_Colour = colour; }
    wxColour GetColour() const { return m_Colour; }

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

    static wxString FormatColour(const wxColour& colour);

protected:
    wxColour m_Colour{255, 255, 255, 255};

private:
    wxDECLARE_DYNAMIC_CLASS(pqColorProperty);
};
