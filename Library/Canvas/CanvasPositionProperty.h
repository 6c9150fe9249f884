#pragma once
#include "Library/PropertyGridBaseClasses/MultiProperty.h"

#include <vector>

// The position of a canvas object as a property: coordinates "x", "y" (and
// optionally "z") as floats, one summary row with a row per coordinate in the
// grid, one child element in the object's XML element, one undo snapshot.
// Typing into the grid with several objects selected can place them one after
// the other: edge to edge, or at a fixed step ("start/step").
class pqCanvasPositionProperty : public pqMultiProperty
{
public:
    pqCanvasPositionProperty();
    ~pqCanvasPositionProperty() override;

    // Called once on a default-constructed property; until then it has no
    // coordinates. name is the label and the name of the XML element.
    void Init(pqObjectWithProperties* owner, const wxString& name, bool withZ, wxUint32 flags);

    // No listener is told and no undo step recorded. An index beyond the
    // coordinates is reported and changes nothing.
    void SetValue(int index, float value);
    // 0 for an index beyond the coordinates, after the report.
    float GetValue(int index) const;
    bool HasZ() const { return m_HasZ; }
    const wxString& GetElementName() const { return m_ElementName; }

    // A text typed into the grid for one coordinate; previous is the same
    // property of the object edited just before (null for the first).
    void SetCoordinateFromText(int index, const wxString& text, pqProperty* previous);

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* element) override;
    bool LoadValueFromXml(wxXmlNode* element) override;
    bool SetValueFromGrid(wxPGProperty* row, pqProperty* previous) override;
    void* CreateUndoState() override;
    void RestoreUndoState(void* saved) override;
    void DeleteUndoState(void* saved) override;
    void SetValueFromVariant(const wxVariant& value, int index = 0) override;
    void MergeGridValue(wxPGProperty* row) override;
    // "x=120.00, y=45.50"
    wxString GetValueAsString() const override;
    // "x: 120.00 y: 45.50 " (the text of the summary row)
    wxString GetSummaryString() const override;
    int Compare(const pqProperty* other) const override;
    // Null: the position has no single-value form.
    wxVariant GetValueAsVariant() const override;

    // "%.2f" in the C locale.
    static wxString FormatCoordinate(float value);

protected:
    bool IndexValid(int index) const { return index >= 0 && static_cast<size_t>(index) < m_Values.size(); }

    std::vector<float> m_Values;
    wxString m_ElementName;
    bool m_HasZ = false;

private:
    wxDECLARE_DYNAMIC_CLASS(pqCanvasPositionProperty);
};
