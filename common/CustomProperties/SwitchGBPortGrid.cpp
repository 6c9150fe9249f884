// The gigabit switch port in the property grid: one row with six children
// (Mode, VLAN, Loop Partner, Port Type, Art-Net Filter, Alias), their
// colours, the edits taken from them and the short commands typed into the
// port's own row.
#include "common/CustomProperties/SwitchGBPortProperty.h"

#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "common/CustomProperties/ButtonProperty.h"
#include "common/CustomProperties/PortRowHelpers.h"
#include "common/NetworkItems/VLAN.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include <cmath>
#include <cstdlib>

using namespace tbPortRows;

namespace
{
wxString PortLabel(const wxString& label, const wxString& alias)
{
    // Label "Port 3" with alias "Stage" shows as "Port 3 (Stage)"; an empty alias leaves the label
    // alone.
    return alias.empty() ? label : label + wxT(" (") + alias + wxT(")");
}

bool Is(const wxString& part, wxChar letter)
{
    // True only for a one-character part equal to the letter or its upper case, so "n" and "N"
    // match but "no" does not.
    return part.length() == 1 && (part[0] == letter || part[0] == wxToupper(letter));
}

// A part that reads whole as a decimal floating-point number.
bool ReadNumber(const wxString& part, double& value)
{
    if (part.empty())
        return false;
    const wxScopedCharBuffer utf8 = part.utf8_str();
    char* end = nullptr;
    value = std::strtod(utf8.data(), &end);
    // The whole text must be consumed and the value finite: "3" and "2.5" read, "3x", "inf" and
    // "nan" do not.
    return end && end != utf8.data() && *end == '\0' && std::isfinite(value);
}

// The child row with that fixed position, or null.
wxPGProperty* Child(wxPGProperty* top, unsigned position)
{
    // A missing top row or a position past the children gives null, which Show and SetEnumValue
    // ignore.
    return top && position < top->GetChildCount() ? top->Item(position) : nullptr;
}

void Colour(wxPGProperty* top, const wxColour& background, const wxColour& text)
{
    top->SetBackgroundColour(background, wxPG_RECURSE);
    top->SetTextColour(text, wxPG_RECURSE);
}
}  // namespace

void tbSwitchGBPortProperty::CollectVlanChoices()
{
    m_VlanChoices.Clear();
    if (!g_Pool)
        return;
    pqObjectWithPropertiesPool found;
    g_Pool->GetFiltered(&found, wxT("GenericDescription==VLAN"));
    // The filter string narrows the pool and the cast keeps only tbVLAN objects, which the static
    // casts in the callers rely on.
    for (pqObjectWithProperties* o : found)
        if (dynamic_cast<tbVLAN*>(o))
            m_VlanChoices.Append(o);
}

int tbSwitchGBPortProperty::ColourDistance(const wxColour& a, const wxColour& b)
{
    // Sum of channel differences, 0 to 765: (200,30,10) against black is 240.
    return std::abs((int)a.Red() - (int)b.Red()) + std::abs((int)a.Green() - (int)b.Green()) +
           std::abs((int)a.Blue() - (int)b.Blue());
}

wxPGProperty* tbSwitchGBPortProperty::AddPropertyToPropertyGrid(wxPropertyGrid* grid)
{
    // Children are appended in a fixed order, and UpdateRowStates finds them by position through
    // the tbGBPORT_ROW_ constants. Adding or moving a row here shifts what each constant reaches.
    wxPGProperty* top = new wxStringProperty(PortLabel(GetLabel(), m_Alias), GetName());
    top->SetHelpString(_("Here you can configure this Switch port"));
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    if (grid)
        grid->Append(top);

    wxPGChoices modes;
    modes.Add(_("Disabled"), tbGBPORT_DISABLED);
    modes.Add(_("Normal"), tbGBPORT_NORMAL);
    modes.Add(_("Trunk/Loop"), tbGBPORT_TRUNK);
    if (m_FilterAllowed)
        modes.Add(_("Filter"), tbGBPORT_FILTER_MODE);
    modes.Add(_("Monitor"), tbGBPORT_MONITOR);
    wxPGProperty* mode = Enum(wxT("Mode"), modes, m_Mode);
    mode->SetLabel(_("Mode"));
    mode->SetHelpString(_("Set the port mode"));
    top->AppendChild(mode);

    // The show's VLANs, in pool order.
    wxPGChoices vlans;
    CollectVlanChoices();
    for (pqObjectWithProperties* o : m_VlanChoices)
    {
        auto* vlan = static_cast<tbVLAN*>(o);
        vlans.Add(vlan->GetVlanName(), vlan->GetVlanId());
    }
    m_VlanChoices.Clear();
    // An editable choice: a VLAN can be picked by name or a number typed, and SetValueFromGrid
    // reads both back.
    wxPGProperty* vlan = new wxEditEnumProperty(_("VLAN"), wxT("VLAN"), vlans, wxT("1"));
    vlan->SetHelpString(_("Setup the VLAN"));
    top->AppendChild(vlan);

    wxPGChoices partners;
    partners.Add(_("None"), -1);
    const int self = GetPosition();
    // Choice values are 0-based positions and labels 1-based, without the port itself: 4 ports at
    // position 1 give None, Port 1, Port 3, Port 4.
    for (int n = 1; n <= m_PortCount; ++n)
        if (n - 1 != self)
            partners.Add(wxString::Format(wxT("Port %d"), n), n - 1);
    wxPGProperty* partner = Enum(wxT("Loop Partner"), partners, m_LoopPartner);
    partner->SetLabel(_("Loop Partner"));
    partner->SetHelpString(_("Set the Loop Partner"));
    top->AppendChild(partner);

    wxPGChoices types;
    types.Add(_("Auto"), 0);
    types.Add(_("100 MBit"), 1);
    types.Add(_("10 MBit"), 2);
    if (m_FibrePort)
        types.Add(_("Fiber"), 3);
    wxPGProperty* type = Enum(wxT("Port Type"), types, m_PortType);
    type->SetLabel(_("Port Type"));
    type->SetHelpString(_("Set the Port Type"));
    top->AppendChild(type);

    wxPGProperty* filter = new tbButtonProperty(this, _("Art-Net Filter"), wxT("Art-Net Filter"));
    filter->SetHelpString(_("Setup an Art-Net filter"));
    top->AppendChild(filter);

    top->AppendChild(new wxStringProperty(_("Alias"), wxT("Alias"), m_Alias));

    UpdateRowStates(top);
    top->SetExpanded(false);
    return top;
}

void tbSwitchGBPortProperty::UpdateRowStates(wxPGProperty* top)
{
    // The VLAN and Alias rows below are used without a null check, so this child count test must
    // come first.
    if (!top || top->GetChildCount() < tbGBPORT_ROW_COUNT)
        return;
    wxPGProperty* vlanRow = Child(top, tbGBPORT_ROW_VLAN);

    // The name and colour of the VLAN the number names (none: no name). The
    // show's VLANs are looked up afresh: one may have gone since the rows
    // were built.
    const tbVLAN* named = nullptr;
    CollectVlanChoices();
    for (pqObjectWithProperties* o : m_VlanChoices)
    {
        auto* v = static_cast<tbVLAN*>(o);
        if (v->GetVlanId() == m_Vlan)
        {
            named = v;
            break;
        }
    }
    m_VlanChoices.Clear();
    // Empty when no VLAN has the number or the port has no VLAN.
    m_VlanName = named && !m_NoVlan ? named->GetVlanName() : wxString();

    // Colours, for ports in VLANs: Trunk/Loop yellow, then the VLAN's colour.
    // Rows made for a refresh outside a grid take no colours.
    wxPropertyGrid* grid = top->GetGrid();
    if (!m_NoVlan && grid)
    {
        const wxColour defaultText = grid->GetCellTextColour();
        const wxColour defaultBackground = grid->GetCellBackgroundColour();
        wxColour background = defaultBackground, text = defaultText;
        // Trunk ports turn yellow with black text; a named VLAN's colour then replaces that
        // background.
        if (m_Mode == tbGBPORT_TRUNK)
            background = *wxYELLOW, text = *wxBLACK;
        if (named)
        {
            background = named->GetColour();
            // With black default text, a background of (200,30,10) at distance 240 gets black
            // text; (200,100,10) at 310 keeps the default.
            if (ColourDistance(background, defaultText) <= 249)
                text = *wxBLACK;
        }
        Colour(top, background, text);
    }

    // Visibility by mode.
    const bool trunk = m_Mode == tbGBPORT_TRUNK;
    const bool filter = m_Mode == tbGBPORT_FILTER_MODE;
    Show(Child(top, tbGBPORT_ROW_MODE), true);
    // The VLAN row hides in Trunk/Loop and Filter modes and for ports without VLANs; the partner
    // row shows only in Trunk/Loop, the filter button only in Filter.
    Show(vlanRow, !trunk && !filter && !m_NoVlan);
    Show(Child(top, tbGBPORT_ROW_PARTNER), trunk);
    Show(Child(top, tbGBPORT_ROW_TYPE), true);
    Show(Child(top, tbGBPORT_ROW_FILTER), filter);
    Show(Child(top, tbGBPORT_ROW_ALIAS), true);

    // Values.
    SetEnumValue(Child(top, tbGBPORT_ROW_MODE), m_Mode);
    // The VLAN's name, or the number when no VLAN carries it.
    vlanRow->SetValue(wxVariant(named ? named->GetVlanName() : wxString::Format(wxT("%d"), (int)m_Vlan)));
    SetEnumValue(Child(top, tbGBPORT_ROW_PARTNER), m_LoopPartner);
    SetEnumValue(Child(top, tbGBPORT_ROW_TYPE), m_PortType);
    Child(top, tbGBPORT_ROW_ALIAS)->SetValue(wxVariant(m_Alias));
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    top->SetLabel(PortLabel(GetLabel(), m_Alias));
    if (grid)
        grid->RefreshProperty(top);
}

bool tbSwitchGBPortProperty::SetValueFromGrid(wxPGProperty* row, pqProperty*)
{
    if (!row)
        return false;
    // Two parts name a child row such as "<port>.Mode"; one part is the port's own row.
    const wxArrayString parts = SplitString(row->GetName(), wxT('.'));
    if (parts.GetCount() == 2)
    {
        const wxString& child = parts[1];
        if (child == wxT("Mode"))
        {
            // Every mode change goes through the partner change, so no port
            // keeps naming a partner that left it; Cancel changes nothing.
            const int mode = (int)RowLong(row);
            // Out-of-range modes are dropped; Trunk/Loop keeps the current partner, and any other
            // mode clears it.
            if (mode >= tbGBPORT_DISABLED && mode <= tbGBPORT_MONITOR)
                ChangeLoopPartner(mode, mode == tbGBPORT_TRUNK ? m_LoopPartner : -1, true);
        }
        else if (child == wxT("Loop Partner"))
        {
            const long partner = RowLong(row);
            // Picking a partner, None (-1) included, also sets Trunk/Loop mode.
            if (partner >= -1 && partner < m_PortCount)
                ChangeLoopPartner(tbGBPORT_TRUNK, (int)partner, true);
        }
        else if (child == wxT("VLAN"))
        {
            // A picked choice carries the VLAN's name; a typed text its number.
            const wxString text = row->GetValueAsString();
            long vlan = -1;
            const wxPGChoices& choices = row->GetChoices();
            // Labels are matched first, so a VLAN named "5" with number 9 makes a typed "5" mean
            // 9.
            for (unsigned i = 0; i < choices.GetCount() && vlan < 0; ++i)
                if (choices.GetLabel(i) == text)
                    vlan = choices.GetValue(i);
            if (vlan < 0)
            {
                std::int64_t n = 0;
                pqReadLeadingInteger(text, n);
                // Otherwise the leading number counts, "12abc" giving 12; a negative or oversized
                // number becomes 0 and is left to IsValidVlan.
                vlan = n < 0 || n > 0x7FFFFFFF ? 0 : (long)n;
            }
            if (IsValidVlan(vlan))
            {
                m_Vlan = (int32_t)vlan;
                LinkVlan(nullptr);
                NotifyOwner();
            }
        }
        else if (child == wxT("Port Type"))
        {
            const long type = RowLong(row);
            if (type >= 0 && type <= (m_FibrePort ? 3 : 2))
                m_PortType = (int32_t)type;
        }
        else if (child == wxT("Alias"))
            m_Alias = row->GetValueAsString();
        // Marked modified and redrawn even when the value was refused, so the row shows the stored
        // field again.
        SetModified(true);
        UpdateRowStates(row->GetParent());
        return false;
    }
    if (parts.GetCount() == 1)
    {
        // A command typed into the port's own row; afterwards its text is reset to the summary,
        // even when UpdateRowStates returned early.
        ApplyTypedCommand(row->GetValueAsString());
        UpdateRowStates(row);
        row->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    }
    return false;
}

void tbSwitchGBPortProperty::ApplyTypedCommand(const wxString& text)
{
    // Commands are a letter alone or a letter and a number, such as "n,5" for Normal in VLAN 5 or
    // "l,3" for a loop to port 3.
    const wxArrayString parts = SplitString(text, wxT(','));
    const int self = GetPosition();
    SetModified(true);
    if (parts.IsEmpty())
    {
        ChangeLoopPartner(tbGBPORT_DISABLED, -1, true);
        return;
    }
    const wxString& first = parts[0];
    if (parts.GetCount() == 1)
    {
        // Single letters: n Normal, l loop to the next port, t Trunk, f Filter when allowed, m
        // Monitor; anything else, 'f' without Filter included, disables.
        if (Is(first, wxT('n')))
        {
            // Cancel keeps the VLAN too.
            if (ChangeLoopPartner(tbGBPORT_NORMAL, self, true))
            {
                m_Vlan = 1;
                LinkVlan(nullptr);
            }
        }
        else if (Is(first, wxT('l')))
            ChangeLoopPartner(tbGBPORT_TRUNK, m_PortCount > 0 ? (self + 1) % m_PortCount : 0, true);
        else if (Is(first, wxT('t')))
            ChangeLoopPartner(tbGBPORT_TRUNK, -1, true);
        else if (Is(first, wxT('f')) && m_FilterAllowed)
            ChangeLoopPartner(tbGBPORT_FILTER_MODE, -1, true);
        else if (Is(first, wxT('m')))
            ChangeLoopPartner(tbGBPORT_MONITOR, -1, true);
        else
            ChangeLoopPartner(tbGBPORT_DISABLED, -1, true);
        return;
    }
    double number = 0;
    const bool isNumber = ReadNumber(parts[1], number);
    if (Is(first, wxT('n')))
    {
        if (!ChangeLoopPartner(tbGBPORT_NORMAL, -1, true))
            return;
        // The VLAN changes only for 1 to 4094: "n,2.5" stores 2 after truncation, while "n,5000"
        // switches to Normal but keeps the VLAN.
        if (isNumber && number >= 1 && number <= 4094)
        {
            m_Vlan = (int32_t)number;
            LinkVlan(nullptr);
        }
        return;
    }
    if (Is(first, wxT('l')))
    {
        // The number is a 1-based port that must not be the port's own: at position 2 of 4, "l,3"
        // is ignored and "l,4" loops to position 3.
        if (isNumber && number > 0 && number <= m_PortCount && (int)number != self + 1)
            ChangeLoopPartner(tbGBPORT_TRUNK, (int)number - 1, true);
        return;
    }
    // Any other letter with a number, such as "t,2", disables the port.
    ChangeLoopPartner(tbGBPORT_DISABLED, -1, true);
}
