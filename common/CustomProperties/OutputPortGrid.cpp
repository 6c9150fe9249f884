// The output port in the property grid: a top row with eleven child rows,
// shown by mode and generation; edits, the multi-selection merge and the
// one-line value texts.
#include "common/CustomProperties/OutputPortProperty.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/ButtonProperty.h"
#include "common/TembraObjects/Universe.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

namespace
{
const char* const kModeLabels[8] = {"Disabled", "Out Zero", "Single", "Priority", "HTP", "LTP", "Dual Custom", "Softpatch"};

wxPGChoices RateChoices()
{
    wxPGChoices c;
    c.Add(_("Sync"), 0);
    c.Add(_("40 Fps"), 25);
    c.Add(_("33 Fps"), 30);
    c.Add(_("25 Fps"), 40);
    c.Add(_("Safe"), -1);
    c.Add(_("Safe Sync"), -2);
    return c;
}

wxPGChoices HoldChoices()
{
    wxPGChoices c;
    c.Add(_("Always"), 0);
    c.Add(_("10 Sec"), 10);
    c.Add(_("30 Sec"), 30);
    c.Add(_("1 Min"), 60);
    c.Add(_("10 Min"), 600);
    c.Add(_("30 Min"), 1800);
    c.Add(_("1 Hour"), 3600);
    return c;
}

wxPGChoices RdmChoices()
{
    wxPGChoices c;
    c.Add(_("Disabled"), 0);
    c.Add(_("Get On Refresh"), 1);
    c.Add(_("Get Automatically"), 2);
    return c;
}

wxString UniverseHelp()
{
    return _("Select the Universe") + wxT("\n") + _("Type a 's' before the universe to indicate it is a sACN universe") +
           wxT("\n") + _("Type an 'a' before the universe to indicate it is an Art-Net universe") + wxT("\n") +
           _("Type an 'n' before the universe to indicate it is a Orbalis universe");
}

long RowLong(wxPGProperty* row)
{
    if (!row || row->IsValueUnspecified())
        return 0;
    const wxVariant v = row->GetValue();
    if (v.GetType() == wxT("long"))
        return v.GetLong();
    long n = 0;
    v.GetString().ToLong(&n);
    return n;
}

// A choice row shows a value only when one of its choices has it.
void SetEnumValue(wxPGProperty* row, long value)
{
    if (row->GetChoices().Index((int)value) != wxNOT_FOUND)
        row->SetValue(wxVariant(value));
    else
        row->SetValueToUnspecified();
}

wxPGProperty* Enum(const wxString& name, const wxPGChoices& choices, long value)
{
    wxPGChoices copy = choices;
    wxPGProperty* row = new wxEnumProperty(name, name, copy);
    SetEnumValue(row, value);
    return row;
}

void Show(wxPGProperty* row, bool show)
{
    if (row)
        row->Hide(!show, wxPG_DONT_RECURSE);
}
}  // namespace

wxString tbOutputPortProperty::ModeName(int32_t mode)
{
    if (mode < 0 || mode > 7)
        return wxString();
    return wxGetTranslation(wxString::FromAscii(kModeLabels[mode]));
}

wxPGChoices tbOutputPortProperty::ModeChoices(int generation)
{
    wxPGChoices c;
    for (int mode = tbOUTPUT_DISABLED; mode <= tbOUTPUT_HTP; ++mode)
        c.Add(ModeName(mode), mode);
    if (generation <= 2)
    {
        c.Add(ModeName(tbOUTPUT_LTP), tbOUTPUT_LTP);
        if (generation == 1)
            c.Add(ModeName(tbOUTPUT_DUAL_CUSTOM), tbOUTPUT_DUAL_CUSTOM);
    }
    c.Add(ModeName(tbOUTPUT_SOFTPATCH), tbOUTPUT_SOFTPATCH);
    return c;
}

// ------------------------------------------------------------ value texts

wxString tbOutputPortProperty::ValueText(bool summary) const
{
    auto text = [summary](int number, int kind) {
        if (summary)
            return GetUniverseName(number, kind);
        const wxString t = GetUniverseText(number, kind);
        return t.empty() ? wxString(wxT("-")) : t;
    };
    wxString s = ModeName(m_OutputMode);
    if (m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
        return s;
    s += wxT(" | ") + text(m_UniverseNumber[0], m_UniverseKind[0]);
    if (m_OutputMode >= tbOUTPUT_PRIORITY || m_OutputMode < 0)
    {
        s += wxT(" | ") + text(m_UniverseNumber[1], m_UniverseKind[1]);
        if (m_SoftpatchGeneration == 3)
            s += wxT(" | ") + text(m_UniverseNumber[2], m_UniverseKind[2]);
    }
    if (m_SoftpatchGeneration == 3 && m_ResendNumber != -1 && m_ResendKind != -1)
        s += wxT(" | Resend as ") + text(m_ResendNumber, m_ResendKind);
    return s;
}

wxString tbOutputPortProperty::GetValueAsString() const
{
    return ValueText(false);
}

wxString tbOutputPortProperty::GetSummaryString() const
{
    return ValueText(true);
}

// --------------------------------------------------------------- the rows

wxPGProperty* tbOutputPortProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    wxString label = GetLabel();
    if (!m_Alias.empty())
        label += wxT(" (") + m_Alias + wxT(")");
    wxPGProperty* top = new wxStringProperty(label, GetName());
    top->SetHelpString(_("Here you can configure this output port"));
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    if (grid)
        grid->Append(top);

    wxPGChoices universes;
    BuildUniverseChoices(universes);
    const wxString help = UniverseHelp();
    auto add = [top](wxPGProperty* row, const wxString& helpText) {
        if (!helpText.empty())
            row->SetHelpString(helpText);
        top->AppendChild(row);
        return row;
    };
    const wxArrayString& names = m_ChildNames;
    add(Enum(names[0], ModeChoices(m_SoftpatchGeneration), m_OutputMode),
        _("Set the output mode"));
    for (int i = 0; i < 3; ++i)
        SetUniverseChoiceValue(add(new wxEditEnumProperty(names[1 + i], names[1 + i], universes), help),
                               m_UniverseNumber[i], m_UniverseKind[i]);
    wxPGProperty* dual = add(new tbButtonProperty(this, names[4], names[4]),
                             _("Click on the button to configure the dual custom settings"));
    (void)dual;
    wxPGProperty* softpatch =
        add(new tbButtonProperty(this, names[5], names[5]), _("Click on the button to configure the softpatch"));
    softpatch->SetValueFromString(m_SoftpatchName, wxPG_PROGRAMMATIC_VALUE);
    add(Enum(names[6], RateChoices(), m_Rate), _("Set the frame rate"));
    SetUniverseChoiceValue(add(new wxEditEnumProperty(names[7], names[7], universes), help), m_ResendNumber,
                           m_ResendKind);
    add(Enum(names[8], HoldChoices(), m_Hold), _("Set hold behaviour"));
    add(Enum(names[9], RdmChoices(), m_RdmMode == -1 ? 0 : m_RdmMode), _("Set RDM Mode"));
    wxPGProperty* alias = add(new wxStringProperty(names[10], names[10]), wxString());
    alias->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);

    UpdateRowStates(top);
    top->SetExpanded(false);
    return top;
}

void tbOutputPortProperty::UpdateRowStates(wxPGProperty* top)
{
    if (!top || top->GetChildCount() < tbOUTPUT_ROW_COUNT)
        return;
    auto child = [top](unsigned i) { return top->Item(i); };
    for (unsigned i = 0; i < top->GetChildCount(); ++i)
        child(i)->Hide(true);
    Show(child(tbOUTPUT_ROW_MODE), true);
    Show(child(tbOUTPUT_ROW_ALIAS), true);
    SetEnumValue(child(tbOUTPUT_ROW_MODE), m_OutputMode);
    if (m_OutputMode == tbOUTPUT_DISABLED)
        return;
    Show(child(tbOUTPUT_ROW_RATE), true);
    if (m_SoftpatchGeneration >= 2)
    {
        Show(child(tbOUTPUT_ROW_RESEND), true);
        Show(child(tbOUTPUT_ROW_HOLD), true);
        if (m_RdmMode != -1)
            Show(child(tbOUTPUT_ROW_RDM), true);
    }
    if (m_OutputMode >= tbOUTPUT_SINGLE || m_OutputMode < 0)
        Show(child(tbOUTPUT_ROW_PRIMARY), true);
    if (m_OutputMode >= tbOUTPUT_PRIORITY || m_OutputMode < 0)
    {
        Show(child(tbOUTPUT_ROW_SECONDARY), true);
        if (m_SoftpatchGeneration == 3)
            Show(child(tbOUTPUT_ROW_TERTIARY), true);
        if (m_OutputMode == tbOUTPUT_DUAL_CUSTOM)
            Show(child(tbOUTPUT_ROW_DUAL_CUSTOM), true);
        if (m_OutputMode == tbOUTPUT_SOFTPATCH)
            Show(child(tbOUTPUT_ROW_SOFTPATCH), true);
    }
    for (int i = 0; i < 3; ++i)
        SetUniverseChoiceValue(child(tbOUTPUT_ROW_PRIMARY + i), m_UniverseNumber[i], m_UniverseKind[i]);
    SetEnumValue(child(tbOUTPUT_ROW_RATE), m_Rate);
    SetUniverseChoiceValue(child(tbOUTPUT_ROW_RESEND), m_ResendNumber, m_ResendKind);
    SetEnumValue(child(tbOUTPUT_ROW_HOLD), m_Hold);
    SetEnumValue(child(tbOUTPUT_ROW_RDM), m_RdmMode == -1 ? 0 : m_RdmMode);
    child(tbOUTPUT_ROW_ALIAS)->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    wxString label = GetLabel();
    if (!m_Alias.empty())
        label += wxT(" (") + m_Alias + wxT(")");
    top->SetLabel(label);
}

bool tbOutputPortProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    RoutingSettingsChanged();
    if (!row)
        return false;
    const wxArrayString parts = wxSplit(row->GetName(), wxT('.'), wxT('\0'));
    if (parts.IsEmpty() || parts[0] != GetName())
        return false;
    if (parts.GetCount() == 2)
    {
        const wxString& child = parts[1];
        if (child == m_ChildNames[tbOUTPUT_ROW_MODE])
            m_OutputMode = (int32_t)RowLong(row);
        else if (child == m_ChildNames[tbOUTPUT_ROW_PRIMARY] || child == m_ChildNames[tbOUTPUT_ROW_SECONDARY] ||
                 child == m_ChildNames[tbOUTPUT_ROW_TERTIARY])
        {
            const int i = child == m_ChildNames[tbOUTPUT_ROW_PRIMARY] ? 0
                                                                       : (child == m_ChildNames[tbOUTPUT_ROW_SECONDARY] ? 1 : 2);
            ReadUniverseFromGrid(row, m_UniverseNumber[i], m_UniverseKind[i]);
            SetUniverseChoiceValue(row, m_UniverseNumber[i], m_UniverseKind[i]);
        }
        else if (child == m_ChildNames[tbOUTPUT_ROW_RESEND])
        {
            ReadUniverseFromGrid(row, m_ResendNumber, m_ResendKind);
            SetUniverseChoiceValue(row, m_ResendNumber, m_ResendKind);
        }
        else if (child == m_ChildNames[tbOUTPUT_ROW_DUAL_CUSTOM])
        {
        }
        else if (child == m_ChildNames[tbOUTPUT_ROW_SOFTPATCH])
        {
            DebugPrint(wxT("Softpatch Button!\n"));
            m_SoftpatchName = row->GetValueAsString();
        }
        else if (child == m_ChildNames[tbOUTPUT_ROW_RATE])
            m_Rate = (int32_t)RowLong(row);
        else if (child == m_ChildNames[tbOUTPUT_ROW_HOLD])
            m_Hold = (int32_t)RowLong(row);
        else if (child == m_ChildNames[tbOUTPUT_ROW_RDM])
            m_RdmMode = (int32_t)RowLong(row);
        else if (child == m_ChildNames[tbOUTPUT_ROW_ALIAS])
            m_Alias = row->GetValueAsString();
        else
            return false;
        UpdateRowStates(row->GetParent());
        return false;
    }
    if (parts.GetCount() == 1)
    {
        FromPortString(row->GetValueAsString());
        UpdateRowStates(row);
        row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    }
    return false;
}

void tbOutputPortProperty::MergeGridValue(wxPGProperty* row)
{
    if (!row)
        return;
    wxPGProperty* top = row->GetChildCount() == 0 && row->GetParent() ? row->GetParent() : row;
    if (top->GetChildCount() == 0)
        return;
    wxPGProperty* mode = top->Item(0);
    if (mode->IsValueUnspecified())
        return;
    auto differ = [top](unsigned from) {
        top->Item(0)->SetValueToUnspecified();
        top->SetValueToUnspecified();
        for (unsigned i = from; i < top->GetChildCount(); ++i)
            top->Item(i)->Hide(true);
    };
    if (top->GetChildCount() != tbOUTPUT_ROW_COUNT || RowLong(mode) != m_OutputMode)
    {
        differ(1);
        return;
    }
    auto mark = [top](unsigned i) {
        top->Item(i)->SetValueToUnspecified();
        top->SetValueToUnspecified();
    };
    if (top->Item(tbOUTPUT_ROW_RATE)->IsValueUnspecified() || RowLong(top->Item(tbOUTPUT_ROW_RATE)) != m_Rate)
        mark(tbOUTPUT_ROW_RATE);
    MergeUniverseGridValue(top, tbOUTPUT_ROW_RESEND, m_ResendKind, m_ResendNumber);
    if (top->Item(tbOUTPUT_ROW_HOLD)->IsValueUnspecified() || RowLong(top->Item(tbOUTPUT_ROW_HOLD)) != m_Hold)
        mark(tbOUTPUT_ROW_HOLD);
    if (m_OutputMode >= tbOUTPUT_SINGLE)
        MergeUniverseGridValue(top, tbOUTPUT_ROW_PRIMARY, m_UniverseKind[0], m_UniverseNumber[0]);
    if (m_OutputMode >= tbOUTPUT_PRIORITY)
    {
        MergeUniverseGridValue(top, tbOUTPUT_ROW_SECONDARY, m_UniverseKind[1], m_UniverseNumber[1]);
        if (m_SoftpatchGeneration == 3)
            MergeUniverseGridValue(top, tbOUTPUT_ROW_TERTIARY, m_UniverseKind[2], m_UniverseNumber[2]);
    }
}

bool tbOutputPortProperty::OnGridButton(wxPropertyGrid* grid, wxWindow*, wxEvent&)
{
    CloseSoftpatchEditor();
    tbSoftpatchEditorFields fields;
    for (int i = 0; i < 3; ++i)
    {
        fields.sourceNumber[i] = m_UniverseNumber[i];
        fields.sourceKind[i] = m_UniverseKind[i];
    }
    tbSoftpatchEditorKind kind;
    wxString title;
    if (m_OutputMode == tbOUTPUT_DUAL_CUSTOM)
    {
        kind = tbSOFTPATCH_EDITOR_DUAL_CUSTOM;
        title = _("Dual Custom Settings");
        fields.primaryOffset = &m_PrimaryOffset;
        fields.secondaryOffset = &m_SecondaryOffset;
        fields.merge = m_Merge;
    }
    else if (m_OutputMode == tbOUTPUT_SOFTPATCH && m_SoftpatchGeneration >= 1 && m_SoftpatchGeneration <= 3)
    {
        title = _("Softpatch");
        fields.primary = m_Primary;
        fields.secondary = m_Secondary;
        fields.merge = m_Merge;
        if (m_SoftpatchGeneration == 1)
            kind = tbSOFTPATCH_EDITOR_DUAL;
        else if (m_SoftpatchGeneration == 2)
        {
            kind = tbSOFTPATCH_EDITOR_FLEX;
            fields.flexMode = &m_FlexMode;
            fields.flexNumber = &m_FlexNumber;
            fields.flexKind = &m_FlexKind;
            fields.flexChannel = &m_FlexChannel;
        }
        else
        {
            kind = tbSOFTPATCH_EDITOR_TRIPLE;
            fields.tertiary = m_Tertiary;
        }
    }
    else
        return false;
    return OpenSoftpatchEditor(grid, kind, title, fields);
}
