// The output port in the property grid: a top row with eleven child rows,
// shown by mode and generation; edits, the multi-selection merge and the
// one-line value texts.
#include "common/CustomProperties/OutputPortProperty.h"

#include "common/CustomProperties/ButtonProperty.h"
#include "common/CustomProperties/PortRowHelpers.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

using namespace tbPortRows;

namespace
{
// The primary, rate, resend and hold row indices, handed both to ShowOutputValues when the rows
// are shown and to MergeOutputRows when a selection is merged, so both touch the same rows.
const tbOutputPortProperty::OutputRows kOutputRows = {tbOUTPUT_ROW_PRIMARY, tbOUTPUT_ROW_RATE, tbOUTPUT_ROW_RESEND,
                                                      tbOUTPUT_ROW_HOLD};
}  // namespace

// ------------------------------------------------------------ value texts

wxString tbOutputPortProperty::ValueText(bool summary) const
{
    // The summary uses universe names; the full text uses universe texts, with "-" for an empty
    // one so every " | " field keeps its place.
    auto text = [summary](int number, int kind) {
        if (summary)
            return GetUniverseName(number, kind);
        const wxString t = GetUniverseText(number, kind);
        return t.empty() ? wxString(wxT("-")) : t;
    };
    wxString s = ModeName(m_OutputMode);
    // A disabled or zero-output port has no universe to show, so its text is the mode name alone.
    if (m_OutputMode == tbOUTPUT_DISABLED || m_OutputMode == tbOUTPUT_OUT_ZERO)
        return s;
    s += wxT(" | ") + text(m_UniverseNumber[0], m_UniverseKind[0]);
    // Modes at or above tbOUTPUT_PRIORITY, and negative modes, add the secondary universe;
    // generation 3 adds the tertiary as well. For example, such a mode under generation 2 gives
    // "mode | primary | secondary".
    if (m_OutputMode >= tbOUTPUT_PRIORITY || m_OutputMode < 0)
    {
        s += wxT(" | ") + text(m_UniverseNumber[1], m_UniverseKind[1]);
        if (m_SoftpatchGeneration == 3)
            s += wxT(" | ") + text(m_UniverseNumber[2], m_UniverseKind[2]);
    }
    // Resend is shown only under generation 3, and only when both its number and its kind are set,
    // neither being -1.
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
    wxPGProperty* top = NewPortRow(grid, _("Here you can configure this output port"));
    wxPGChoices universes;
    BuildUniverseChoices(universes);
    const wxString help = UniverseHelp();
    auto add = [top](wxPGProperty* row, const wxString& helpText) { return AddChildRow(top, row, helpText); };
    // The rows are appended in the order of m_ChildNames; UpdateRowStates and MergeGridValue find
    // them by position, so the order here must follow the tbOUTPUT_ROW_ indices.
    const wxArrayString& names = m_ChildNames;
    add(Enum(names[0], ModeChoices(m_SoftpatchGeneration), m_OutputMode),
        _("Set the output mode"));
    // The three universe rows share one list of choices, built once above.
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
    // An RDM mode of -1 is shown as the first choice.
    add(Enum(names[9], RdmChoices(), m_RdmMode == -1 ? 0 : m_RdmMode), _("Set RDM Mode"));
    wxPGProperty* alias = add(new wxStringProperty(names[10], names[10]), wxString());
    alias->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);

    // Every row is built whatever the mode; this call then hides the rows that the mode and
    // generation do not use.
    UpdateRowStates(top);
    top->SetExpanded(false);
    return top;
}

void tbOutputPortProperty::UpdateRowStates(wxPGProperty* top)
{
    // With fewer child rows than tbOUTPUT_ROW_COUNT, the indices below would not match, so nothing
    // is done.
    if (!top || top->GetChildCount() < tbOUTPUT_ROW_COUNT)
        return;
    auto child = [top](unsigned i) { return top->Item(i); };
    // Everything is hidden first, so rows used only by the previous mode disappear after a mode
    // change.
    HideChildRows(top);
    Show(child(tbOUTPUT_ROW_MODE), true);
    Show(child(tbOUTPUT_ROW_ALIAS), true);
    SetEnumValue(child(tbOUTPUT_ROW_MODE), m_OutputMode);
    // A disabled port shows only its mode and alias rows.
    if (m_OutputMode == tbOUTPUT_DISABLED)
        return;
    Show(child(tbOUTPUT_ROW_RATE), true);
    // Generation 2 and up adds the resend and hold rows, and the RDM row unless the RDM mode is
    // -1.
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
    ShowOutputValues(top, kOutputRows);
    SetEnumValue(child(tbOUTPUT_ROW_RDM), m_RdmMode == -1 ? 0 : m_RdmMode);
    child(tbOUTPUT_ROW_ALIAS)->SetValueFromString(m_Alias, wxPG_PROGRAMMATIC_VALUE);
    ShowPortRow(top);
}

bool tbOutputPortProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    // Called for every edit, including edits to rows that are ignored below.
    RoutingSettingsChanged();
    wxString child;
    // Level 1 is the top row's typed text and level 2 a child row; any other level changes nothing
    // more.
    const int level = PortRowLevel(row, child);
    if (level == 1)
        TakePortRowText(row);
    if (level != 2)
        return false;
    if (child == m_ChildNames[tbOUTPUT_ROW_MODE])
        m_OutputMode = (int32_t)RowLong(row);
    else if (!SetOutputRow(child, row))
        return false;
    // A new mode or value can change which rows are used, so visibility is worked out again on the
    // top row.
    UpdateRowStates(row->GetParent());
    return false;
}

void tbOutputPortProperty::MergeGridValue(wxPGProperty* row)
{
    wxPGProperty* top = PortRowOf(row);
    if (!top)
        return;
    wxPGProperty* mode = top->Item(0);
    // An unspecified mode row means an earlier fixture of the selection already differed, so there
    // is nothing left to merge.
    if (mode->IsValueUnspecified())
        return;
    auto differ = [top](unsigned from) {
        top->Item(0)->SetValueToUnspecified();
        top->SetValueToUnspecified();
        for (unsigned i = from; i < top->GetChildCount(); ++i)
            top->Item(i)->Hide(true);
    };
    // A different mode or row count blanks the mode and top rows and hides every row after the
    // mode, since the selected fixtures share no layout.
    if (top->GetChildCount() != tbOUTPUT_ROW_COUNT || RowLong(mode) != m_OutputMode)
    {
        differ(1);
        return;
    }
    MergeOutputRows(top, kOutputRows);
}
