// The output side's grid rows and show-file children, as the output and
// bidirectional ports both have them.
#include "common/CustomProperties/OutputSidePortProperty.h"

#include "Library/Object/DebugPrint.h"
#include "common/CustomProperties/ChannelSettingsText.h"
#include "common/CustomProperties/PortRowHelpers.h"

#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

using namespace tbPortRows;

namespace
{
// Indexed by the output mode constants, so entry i is the show-file name of mode i;
// ModeFromXmlName and ModeXmlName both read it.
const char* const kModeXmlNames[8] = {"Disabled", "OutZero", "Single", "Priority", "HTP", "LTP", "DualCustom", "Softpatch"};
}  // namespace

// ------------------------------------------------------------- the rows

wxPGProperty* tbOutputSidePortProperty::NewPortRow(wxPropertyGrid* grid, const wxString& help)
{
    // The row takes the port's name as its property name, so child rows are named "<port
    // name>.<child>", which PortRowLevel splits apart again.
    wxPGProperty* top = new wxStringProperty(GetLabel(), GetName());
    top->SetHelpString(help);
    ShowPortRow(top);
    // Without a grid the row is only returned, for the caller to place it itself.
    if (grid)
        grid->Append(top);
    return top;
}

wxPGProperty* tbOutputSidePortProperty::AddChildRow(wxPGProperty* top, wxPGProperty* row, const wxString& help)
{
    // An empty help text leaves whatever help the row already had.
    if (!help.empty())
        row->SetHelpString(help);
    top->AppendChild(row);
    return row;
}

void tbOutputSidePortProperty::HideChildRows(wxPGProperty* top)
{
    // Only direct children are hidden; each stays hidden until UpdateRowStates shows it again.
    for (unsigned i = 0; i < top->GetChildCount(); ++i)
        top->Item(i)->Hide(true);
}

void tbOutputSidePortProperty::ShowPortRow(wxPGProperty* top)
{
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    // With an alias the label becomes the port's label followed by the alias in brackets; without
    // one it is the plain label.
    top->SetLabel(m_Alias.empty() ? GetLabel() : GetLabel() + wxT(" (") + m_Alias + wxT(")"));
}

int tbOutputSidePortProperty::PortRowLevel(wxPGProperty* row, wxString& child) const
{
    if (!row)
        return 0;
    // A child row named "<port>.Rate" splits into two parts and gives level 2 with child "Rate";
    // the port's row itself gives one part and level 1, leaving child untouched.
    const wxArrayString parts = SplitString(row->GetName(), wxT('.'));
    // A deeper name, or one whose first part is another port's name, belongs to none of this
    // port's rows.
    if (parts.IsEmpty() || parts.GetCount() > 2 || parts[0] != GetName())
        return 0;
    if (parts.GetCount() == 2)
        child = parts[1];
    return (int)parts.GetCount();
}

void tbOutputSidePortProperty::TakePortRowText(wxPGProperty* top)
{
    // The text is taken first, then the rows the new settings use are shown, then the row's value
    // is written back from the port, so a text the port read only in part shows as it now stands.
    FromPortString(top->GetValueAsString());
    UpdateRowStates(top);
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
}

wxPGProperty* tbOutputSidePortProperty::PortRowOf(wxPGProperty* row)
{
    if (!row)
        return nullptr;
    // A leaf row with a parent resolves to that parent; any other row is taken as the port's own
    // row, and one without children gives null.
    wxPGProperty* top = row->GetChildCount() == 0 && row->GetParent() ? row->GetParent() : row;
    return top->GetChildCount() == 0 ? nullptr : top;
}

bool tbOutputSidePortProperty::SetOutputRow(const wxString& child, wxPGProperty* row)
{
    if (child == wxT("Primary") || child == wxT("Secondary") || child == wxT("Tertiary"))
    {
        // The three source rows map to indexes 0, 1 and 2 of the universe arrays.
        const int i = child == wxT("Primary") ? 0 : (child == wxT("Secondary") ? 1 : 2);
        ReadUniverseFromGrid(row, m_UniverseNumber[i], m_UniverseKind[i]);
        // The value is written back from the fields, so the row shows what the port holds after
        // the read.
        SetUniverseChoiceValue(row, m_UniverseNumber[i], m_UniverseKind[i]);
    }
    else if (child == wxT("Resend"))
    {
        ReadUniverseFromGrid(row, m_ResendNumber, m_ResendKind);
        SetUniverseChoiceValue(row, m_ResendNumber, m_ResendKind);
    }
    else if (child == wxT("Dual Custom"))
    {
    }
    else if (child == wxT("Softpatch"))
    {
        DebugPrint(wxT("Softpatch Button!\n"));
        m_SoftpatchName = row->GetValueAsString();
    }
    else if (child == wxT("Rate"))
        m_Rate = (int32_t)RowLong(row);
    else if (child == wxT("Hold"))
        m_Hold = (int32_t)RowLong(row);
    else if (child == wxT("RDM Mode"))
        m_RdmMode = (int32_t)RowLong(row);
    else if (child == wxT("Alias"))
        m_Alias = row->GetValueAsString();
    else
        return false;
    // Every row named above counts as taken, the "Dual Custom" row included though it changes no
    // field.
    return true;
}

void tbOutputSidePortProperty::ShowOutputValues(wxPGProperty* top, const OutputRows& rows)
{
    // The source rows lie next to each other: the primary at rows.primary, the secondary at +1 and
    // the tertiary at +2.
    for (unsigned i = 0; i < 3; ++i)
        SetUniverseChoiceValue(top->Item(rows.primary + i), m_UniverseNumber[i], m_UniverseKind[i]);
    SetEnumValue(top->Item(rows.rate), m_Rate);
    SetUniverseChoiceValue(top->Item(rows.resend), m_ResendNumber, m_ResendKind);
    SetEnumValue(top->Item(rows.hold), m_Hold);
}

void tbOutputSidePortProperty::MergeOutputRows(wxPGProperty* top, const OutputRows& rows)
{
    auto mark = [top](unsigned i) {
        // The port's own row is marked too, so it shows as mixed whenever any child differs.
        top->Item(i)->SetValueToUnspecified();
        top->SetValueToUnspecified();
    };
    auto differs = [top](unsigned i, int32_t value) {
        // A row already unspecified stays so; otherwise a row whose number differs from this
        // port's is marked.
        return top->Item(i)->IsValueUnspecified() || RowLong(top->Item(i)) != value;
    };
    if (differs(rows.rate, m_Rate))
        mark(rows.rate);
    MergeUniverseGridValue(top, rows.resend, m_ResendKind, m_ResendNumber);
    if (differs(rows.hold, m_Hold))
        mark(rows.hold);
    // Modes are compared by their numbers: Single and every mode above it use the primary source,
    // Priority and above (Dual Custom and Softpatch included) the secondary, and only generation 3
    // ports the tertiary.
    if (m_OutputMode >= tbOUTPUT_SINGLE)
        MergeUniverseGridValue(top, rows.primary, m_UniverseKind[0], m_UniverseNumber[0]);
    if (m_OutputMode >= tbOUTPUT_PRIORITY)
    {
        MergeUniverseGridValue(top, rows.primary + 1, m_UniverseKind[1], m_UniverseNumber[1]);
        if (m_SoftpatchGeneration == 3)
            MergeUniverseGridValue(top, rows.primary + 2, m_UniverseKind[2], m_UniverseNumber[2]);
    }
}

// ------------------------------------------------------------- show file

int32_t tbOutputSidePortProperty::ModeFromXmlName(const wxString& name)
{
    for (int32_t i = 0; i < 8; ++i)
        if (name == wxString::FromAscii(kModeXmlNames[i]))
            return i;
    return -1;
}

wxString tbOutputSidePortProperty::ModeXmlName(int32_t mode)
{
    // Codes outside 0-7 give an empty name.
    return mode >= 0 && mode <= 7 ? wxString::FromAscii(kModeXmlNames[mode]) : wxString();
}

void tbOutputSidePortProperty::ReadUniverseChild(wxXmlNode* child, int32_t& number, int32_t& kind)
{
    // A missing UniverseID reads as -1.
    const int32_t n = ReadInt(child->GetAttribute(wxT("UniverseID"), wxT("-1")));
    int32_t k = kind;
    const wxString type = child->GetAttribute(wxT("UniverseType"), wxEmptyString);
    // Only these three type names change the kind, to 0, 1 and 2; any other text, or none, keeps
    // the port's kind.
    if (type == wxT("sACN"))
        k = 0;
    else if (type == wxT("Art-Net"))
        k = 1;
    else if (type == wxT("Orbalis"))
        k = 2;
    // A refused pair returns before SetUniverse, so neither the fields nor the registration
    // change.
    if (!IsPortUniverse(n, k))
        return;
    SetUniverse(number, kind, n, k);
    // A universe the port keeps as set though one half is -1 is still read
    // as written, so it is written back the same.
    number = n;
    kind = k;
}

void tbOutputSidePortProperty::ReadOutputChildren(wxXmlNode* portElement, bool flex)
{
    for (wxXmlNode* child = portElement->GetChildren(); child; child = child->GetNext())
    {
        // Text and comment nodes between the children are passed over; unknown element names are
        // ignored.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& n = child->GetName();
        if (n == wxT("Primary"))
        {
            ReadUniverseChild(child, m_UniverseNumber[0], m_UniverseKind[0]);
            // The offset is read even when the universe child was refused; a missing Offset gives
            // 0.
            m_PrimaryOffset = ReadInt(child->GetAttribute(wxT("Offset"), wxT("0")));
        }
        else if (n == wxT("Secondary"))
        {
            ReadUniverseChild(child, m_UniverseNumber[1], m_UniverseKind[1]);
            m_SecondaryOffset = ReadInt(child->GetAttribute(wxT("Offset"), wxT("0")));
        }
        else if (n == wxT("Tertiary"))
            ReadUniverseChild(child, m_UniverseNumber[2], m_UniverseKind[2]);
        else if (n == wxT("Resend"))
            ReadUniverseChild(child, m_ResendNumber, m_ResendKind);
        else if (n == wxT("FlexSettings") && flex)
        {
            // Flex settings are read only when the caller asks; missing Channel or Mode attributes
            // give -1.
            ReadUniverseChild(child, m_FlexNumber, m_FlexKind);
            m_FlexChannel = ReadInt(child->GetAttribute(wxT("Channel"), wxT("-1")));
            m_FlexMode = ReadInt(child->GetAttribute(wxT("Mode"), wxT("-1")));
        }
        else if (n == wxT("Channel_Settings"))
            LoadChannelSettings(child);
    }
}

void tbOutputSidePortProperty::SaveChannelSettings(wxXmlNode* portElement)
{
    wxXmlNode* settings = new wxXmlNode(portElement, wxXML_ELEMENT_NODE, wxT("Channel_Settings"));
    settings->AddAttribute(wxT("Name"), m_SoftpatchName);
    const bool gen3 = m_SoftpatchGeneration == 3;
    // In Dual Custom the channels carry offsets, so only the channel number and the merge code are
    // written.
    const bool sources = !IsDualCustomOutput();
    const tbOutputTables& t = GetTables();
    // A node made with its parent is put before the parent's earlier children, so writing channels
    // from 512 down to 1 leaves Channel 1 first in the file.
    for (int c = 511; c >= 0; --c)
    {
        wxXmlNode* out = new wxXmlNode(settings, wxXML_ELEMENT_NODE, wxT("Output"));
        // Channels are written 1-based: table index 0 is Channel "1".
        out->AddAttribute(wxT("Channel"), Dec(c + 1));
        if (sources)
        {
            out->AddAttribute(wxT("Primary"), tbChannelSettings::SourceText(t.m_Primary[c]));
            out->AddAttribute(wxT("Secondary"), tbChannelSettings::SourceText(t.m_Secondary[c]));
            // Tertiary sources are written only for generation 3 ports.
            if (gen3)
                out->AddAttribute(wxT("Tertiary"), tbChannelSettings::SourceText(t.m_Tertiary[c]));
        }
        out->AddAttribute(wxT("Merge"), tbChannelSettings::MergeName(t.m_Merge[c], m_SoftpatchGeneration));
    }
}

void tbOutputSidePortProperty::LoadChannelSettings(wxXmlNode* settings)
{
    // A missing Name clears the softpatch name.
    m_SoftpatchName = settings->GetAttribute(wxT("Name"), wxEmptyString);
    // In Dual Custom the channels carry no sources: a missing one is kept;
    // otherwise a missing source is none.
    const bool keepMissing = IsDualCustomOutput();
    const bool gen3 = m_SoftpatchGeneration == 3;
    for (wxXmlNode* out = settings->GetChildren(); out; out = out->GetNext())
    {
        if (out->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const int32_t channel = ReadInt(out->GetAttribute(wxT("Channel"), wxT("-1")));
        // A missing Channel reads as -1 and, like any number outside 1-512, skips the element.
        if (channel < 1 || channel > 512)
            continue;
        const size_t c = (size_t)channel - 1;
        // Read again for each channel, since an earlier channel may have made the port's own
        // tables.
        const tbOutputTables& now = GetTables();
        uint32_t primary = now.m_Primary[c], secondary = now.m_Secondary[c], tertiary = now.m_Tertiary[c],
                 merge = now.m_Merge[c];
        wxString text;
        // GetAttribute gives true only when the attribute is present; when it is absent and
        // missing sources are not kept, text stays empty and ReadSource gets an empty text.
        if (out->GetAttribute(wxT("Primary"), &text) || !keepMissing)
            primary = tbChannelSettings::ReadSource(text);
        text.clear();
        if (out->GetAttribute(wxT("Secondary"), &text) || !keepMissing)
            secondary = tbChannelSettings::ReadSource(text);
        text.clear();
        // An absent tertiary source is reset only on generation 3 ports outside Dual Custom; other
        // ports keep the current entry.
        if (out->GetAttribute(wxT("Tertiary"), &text) || (gen3 && !keepMissing))
            tertiary = tbChannelSettings::ReadSource(text);
        // Merge names are those of the port's generation (its node's),
        // whichever generation wrote the element.
        tbChannelSettings::ReadMerge(out->GetAttribute(wxT("Merge"), wxEmptyString), m_SoftpatchGeneration, merge);
        // A channel that keeps its entries makes no tables.
        if (primary == now.m_Primary[c] && secondary == now.m_Secondary[c] && tertiary == now.m_Tertiary[c] &&
            merge == now.m_Merge[c])
            continue;
        // The first changed channel copies the defaults into the port's own tables; channels that
        // match keep whatever they held.
        tbOutputTables& t = EditTables();
        t.m_Primary[c] = primary;
        t.m_Secondary[c] = secondary;
        t.m_Tertiary[c] = tertiary;
        t.m_Merge[c] = merge;
    }
}
