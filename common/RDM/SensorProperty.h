#pragma once
// The "Sensors" row of an RDM device: the number of sensors and one row per
// sensor with its value, prefix, unit and limits. The values come from the
// device's answers; the definitions are read from its model record when
// shown, so every device of a model shows them alike.
#include "Library/PropertyGridBaseClasses/MultiProperty.h"

#include <vector>

class tbRdmDevice;
class tbRdmLibDevice;

class tbSensorProperty : public pqMultiProperty
{
public:
    tbSensorProperty() = default;
    ~tbSensorProperty() override = default;

    void Init(pqObjectWithProperties* owner, const wxString& label, wxUint32 flags);

    // Names and values go.
    void ClearSensors();
    // One more value; the name is not kept (the names come with the record).
    void AddSensor(const wxString& name, double value);
    // One row per name, in order.
    void SetSensorNames(const wxArrayString& names);
    // Stores the value and the local time ("%c") when the index has a
    // value; else nothing.
    void SetSensorValue(unsigned index, double value);

    // "value prefix+unit" and the normal range and range, or an empty text
    // without value, model record or sensor entry.
    wxString FormatSensorValue(unsigned index) const;
    // The description of the owner's model record's sensor there, or "".
    wxString GetSensorDescription(unsigned index) const;
    wxString GetSensorName(unsigned index) const { return GetSensorDescription(index & 0xFF); }

    size_t GetValueCount() const { return m_Values.size(); }
    double GetValue(unsigned index) const { return index < m_Values.size() ? m_Values[index] : 0.0; }
    const wxString& GetLastUpdate() const { return m_LastUpdate; }

    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int = 0) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override;
    wxString GetDisplayString() const override { return GetValueAsString(); }
    int Compare(const pqProperty*) const override { return 0; }
    wxVariant GetValueAsVariant() const override { return wxVariant(); }
    void CopyFrom(pqMultiProperty*) override {}

private:
    const tbRdmLibDevice* GetRecord() const;

    std::vector<double> m_Values;  // by sensor number
    wxString m_LastUpdate;
    wxDECLARE_DYNAMIC_CLASS(tbSensorProperty);
};
