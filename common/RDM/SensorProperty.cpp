/*
 * Keeps one value per sensor of an RDM device and turns the values into text rows of a property
 * grid. Values are stored by sensor number through AddSensor and SetSensorValue. Each sensor's
 * description, prefix, unit and limits are looked up only when shown, from the owner device's
 * model record through GetRecord. FormatSensorValue builds the text of one sensor.
 * GetValueAsString joins all of them, and AddPropertyToPropertyGrid builds a parent row with one
 * child per name given to SetSensorNames.
 */
#include "common/RDM/SensorProperty.h"

#include "common/RDM/RdmLibrary.h"
#include "common/RDM/RdmTextTables.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/datetime.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <unordered_set>

wxIMPLEMENT_DYNAMIC_CLASS(tbSensorProperty, pqMultiProperty);

namespace
{
// The limit texts: neither, only one or both ends defined.
wxString FormatLimits(int minimum, int maximum, const wxChar* maxText, const wxChar* minText, const wxChar* bothText)
{
    // A limit equal to the smallest or largest signed 16-bit value counts as undefined. For
    // example, minimum -32768 with maximum 50 has only a maximum, so maxText gives " Normal Max:
    // 50".
    const bool hasMin = minimum != -32768;
    const bool hasMax = maximum != 32767;
    if (!hasMin && hasMax)
        return wxString::Format(maxText, maximum);
    if (hasMin && !hasMax)
        return wxString::Format(minText, minimum);
    if (hasMin && hasMax)
        return wxString::Format(bothText, minimum, maximum);
    return wxString();
}
}  // namespace

void tbSensorProperty::Init(pqObjectWithProperties* owner, const wxString& label, wxUint32 flags)
{
    // The values are emptied before the base class is set up, so a property that is initialised
    // again starts with no sensors.
    m_Values.clear();
    pqProperty::Init(owner, label, label, flags);
}

void tbSensorProperty::ClearSensors()
{
    m_ChildNames.Clear();
    m_Values.clear();
}

void tbSensorProperty::AddSensor(const wxString&, double value)
{
    // DEVICE_INFO counts at most 255 sensors.
    if (m_Values.size() < 256)
        m_Values.push_back(value);
}

void tbSensorProperty::SetSensorNames(const wxArrayString& names)
{
    m_ChildNames = names;
}

void tbSensorProperty::SetSensorValue(unsigned index, double value)
{
    // An index past the stored values changes neither the value nor the update time, so a value
    // must first be added with AddSensor.
    if (index >= m_Values.size())
        return;
    m_Values[index] = value;
    m_LastUpdate = wxDateTime::Now().Format(wxT("%c"));
}

const tbRdmLibDevice* tbSensorProperty::GetRecord() const
{
    // Only an owner that is an RDM device yields a record. Any other owner, or a device without a
    // model record, gives null, and every formatter then returns empty text.
    const auto* device = dynamic_cast<const tbRdmDevice*>(m_Owner);
    return device ? device->m_LibDevice : nullptr;
}

wxString tbSensorProperty::GetSensorDescription(unsigned index) const
{
    const tbRdmLibDevice* record = GetRecord();
    const tbRdmSensor* sensor = record ? record->GetSensor(index) : nullptr;
    return sensor ? sensor->m_Description : wxString();
}

wxString tbSensorProperty::FormatSensorValue(unsigned index) const
{
    const tbRdmLibDevice* record = GetRecord();
    const tbRdmSensor* sensor = record ? record->GetSensor(index) : nullptr;
    if (index >= m_Values.size() || !sensor)
        return wxString();
    float value = (float)m_Values[index];
    unsigned prefix = sensor->m_Prefix;
    // Large values move to the next prefix up; the limit itself stays.
    static const struct
    {
        unsigned prefix;
        float limit;
        unsigned next;
    } kSteps[] = {{0x01, 10, 0}, {0x02, 100, 0}, {0x03, 1000, 0}, {0x13, 1000, 0x14}};
    for (const auto& step : kSteps)
        if (prefix == step.prefix && value > step.limit)
        {
            value /= step.limit;
            prefix = step.next;
            break;
        }
    wxString text = wxString::Format(wxT("%.2f "), (double)value);
    // Prefix 0 means no prefix name is written, only the unit.
    if (prefix != 0)
        text += g_RdmTextTables.GetPrefixName(prefix);
    text += g_RdmTextTables.GetUnitName(sensor->m_Unit);
    // The max text comes before the min text here, matching the parameter order of FormatLimits.
    text += FormatLimits(sensor->m_NormalMin, sensor->m_NormalMax, wxT(" Normal Max: %d"), wxT(" Normal Min: %d"),
                         wxT(" Normal: %d-%d"));
    text += FormatLimits(sensor->m_RangeMin, sensor->m_RangeMax, wxT(" Max: %d"), wxT(" Min: %d"),
                         wxT(" Min/Max: %d-%d"));
    return text;
}

wxString tbSensorProperty::GetValueAsString() const
{
    wxString text;
    // A sensor without a record entry adds empty text, so the " | " separators still keep each
    // value's position.
    for (unsigned i = 0; i < m_Values.size(); ++i)
    {
        if (i > 0)
            text += wxT(" | ");
        text += FormatSensorValue(i);
    }
    return text;
}

wxPGProperty* tbSensorProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // The top row counts the names, not the stored values.
    wxPGProperty* top = new wxStringProperty(wxGetTranslation(GetLabel()), GetName(),
                                             wxString::Format(wxT("%d Sensor(s)"), (int)m_ChildNames.GetCount()));
    if (grid)
        grid->Append(top);
    // Two sensors may share a description: the rows keep it as their label
    // and get names of their own.
    std::unordered_set<wxString> used;
    for (unsigned i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        // An empty name becomes "Sensor N", counting from 1. A repeated label gets a new row name:
        // the second "Temp" is named "Temp (2)" and the third "Temp (3)", while each row's label
        // stays "Temp".
        const wxString label = m_ChildNames[i].empty() ? wxString::Format(wxT("Sensor %u"), i + 1) : m_ChildNames[i];
        wxString name = label;
        for (int n = 2; !used.insert(name).second; ++n)
            name = wxString::Format(wxT("%s (%d)"), label, n);
        // Names and values are paired by position, so a name past the last stored value shows
        // empty text.
        top->AppendChild(new wxStringProperty(label, name, FormatSensorValue(i)));
    }
    // Without any names, the top row is hidden together with its children.
    if (m_ChildNames.IsEmpty())
        top->Hide(true, wxPG_RECURSE);
    return top;
}
