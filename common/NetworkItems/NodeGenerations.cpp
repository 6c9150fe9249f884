/*
 * Sets up the three node generations. Generation 1 hides lock and backlight and programs by
 * sending its general record at once. Generation 2 takes its softpatch generation from the
 * preference when it is made. Generation 3 adds two intensity settings written into its longer
 * general record.
 */
#include "common/NetworkItems/NodeGenerations.h"

#include "common/App/Preferences.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNodeV1, tbRVTNode);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNodeV2, tbRVTNode);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTNodeV3, tbRVTNodeV2);

namespace
{
// "Min", "Normal", "Full"; free values 1 to 5.
void InitIntensity(tbRVTNodeV3* node, pqEditEnumProperty& property, const wxString& label)
{
    wxPGChoices choices;
    // The named choices are 1, 3 and 5, but the range admits every value from 1 to 5, and the
    // default is 1.
    choices.Add(_("Min"), 1);
    choices.Add(_("Normal"), 3);
    choices.Add(_("Full"), 5);
    property.Init(node, label, choices, wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER, 1);
    property.SetRange(1, 5);
    node->AddPropertyToCategory(&property, wxT("Node Information"));
}

uint8_t IntensityByte(const pqEditEnumProperty& property)
{
    const int v = property.GetValue();
    // Values are clamped into the record byte: 0 sends 1 and 9 sends 5.
    return (uint8_t)(v < 1 ? 1 : v > 5 ? 5 : v);
}
}  // namespace

tbRVTNodeV1::tbRVTNodeV1()
{
    m_NodeGeneration.SetValue(1);
    m_Lock.SetFlags(pqPROPERTY_HIDDEN);
    m_Backlight.SetFlags(pqPROPERTY_HIDDEN);
    // Backlight 0, a value no backlight choice has, marks a node without one; XML loading and
    // template reading keep it.
    m_Backlight.SetValue(0);
}

void tbRVTNodeV1::StartProgram()
{
    m_Dismissed = false;
    SetOperation(tbNODE_PROGRAM, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    uint8_t record[tbGENERAL_RECORD_LENGTH] = {};
    BuildGeneralConfigPacket(record);
    SendRequest(record, sizeof(record));
}

void tbRVTNodeV1::ChangePassword(const wxString& oldPassword, const wxString& newPassword)
{
    (void)oldPassword;
    (void)newPassword;
}

tbRVTNodeV2::tbRVTNodeV2()
{
    m_NodeGeneration.SetValue(tbPreferences::ms_SoftpatchGeneration == 3 ? 3 : 2);
}

tbRVTNodeV3::tbRVTNodeV3()
{
    m_NodeGeneration.SetFlags(pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED);
    // 0x3F sets the six low bits, offering all six port presets.
    m_PresetMask = 0x3F;
    m_IsGeneration3 = true;
    InitIntensity(this, m_BacklightIntensity, wxT("Backlight Intensity"));
    InitIntensity(this, m_LedsIntensity, wxT("LEDs Intensity"));
}

tbRVTNodeV3::~tbRVTNodeV3()
{
    // The intensities were added to the property list in the constructor, so they are taken out
    // before the members are destroyed.
    RemoveProperty(&m_LedsIntensity);
    RemoveProperty(&m_BacklightIntensity);
}

void tbRVTNodeV3::ProgramGeneralConfig()
{
    uint8_t record[tbGENERAL_RECORD_V3_LENGTH] = {};
    BuildGeneralConfigPacket(record);
    // The two intensity bytes follow the fields BuildGeneralConfigPacket fills.
    record[94] = IntensityByte(m_BacklightIntensity);
    record[95] = IntensityByte(m_LedsIntensity);
    SendPacket(record, sizeof(record));
}
