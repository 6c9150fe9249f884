// The output side's grid rows and show-file children, as the output and
// bidirectional ports both have them.
#include "common/CustomProperties/OutputSidePortProperty.h"

#include "Library/Object/DebugPrint.h"
#include "common/CustomProperties/PortRowHelpers.h"

#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

using namespace tbPortRows;

namespace
{
const char* const kModeXmlNames[8] = {"Disabled", "OutZero", "Single", "Priority", "HTP", "LTP", "DualCustom", "Softpatch"};
const char* const kMergeNames3[7] = {"Primary", "Secondary", "Tertiary", "HTP", "HTP_Max", "Control", "Fade"};
const char* const kMergeNames[4] = {"Primary", "Secondary", "HTP", "LTP_Flex"};

// "F" and the low nine bits when bit 9 is set, else the source channel from 1.
wxString SourceText(uint32_t entry)
{
    if (entry & 512)
        return wxString::Format(wxT("F%u"), entry & 511);
    return wxString::Format(wxT("%u"), (entry & 511) + 1);
}

uint32_t ReadSource(const wxString& text)
{
    const int f = text.Find(wxT('F'));
    if (f != wxNOT_FOUND)
        return (uint32_t)ReadInt(text.Mid((size_t)f + 1)) | 512u;
    return (uint32_t)(ReadInt(text) - 1);
}
}  // namespace

// ------------------------------------------------------------- the rows

wxPGProperty* tbOutputSidePortProperty::NewPortRow(wxPropertyGrid* grid, const wxString& help)
{
    wxPGProperty* top = new wxStringProperty(GetLabel(), GetName());
    top->SetHelpString(help);
    ShowPortRow(top);
    if (grid)
        grid->Append(top);
    return top;
}

wxPGProperty* tbOutputSidePortProperty::AddChildRow(wxPGProperty* top, wxPGProperty* row, const wxString& help)
{
    if (!help.empty())
        row->SetHelpString(help);
    top->AppendChild(row);
    return row;
}

void tbOutputSidePortProperty::HideChildRows(wxPGProperty* top)
{
    for (unsigned i = 0; i < top->GetChildCount(); ++i)
        top->Item(i)->Hide(true);
}

void tbOutputSidePortProperty::ShowPortRow(wxPGProperty* top)
{
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    top->SetLabel(m_Alias.empty() ? GetLabel() : GetLabel() + wxT(" (") + m_Alias + wxT(")"));
}

int tbOutputSidePortProperty::PortRowLevel(wxPGProperty* row, wxString& child) const
{
    if (!row)
        return 0;
    const wxArrayString parts = SplitString(row->GetName(), wxT('.'));
    if (parts.IsEmpty() || parts.GetCount() > 2 || parts[0] != GetName())
        return 0;
    if (parts.GetCount() == 2)
        child = parts[1];
    return (int)parts.GetCount();
}

void tbOutputSidePortProperty::TakePortRowText(wxPGProperty* top)
{
    FromPortString(top->GetValueAsString());
    UpdateRowStates(top);
    top->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
}

wxPGProperty* tbOutputSidePortProperty::PortRowOf(wxPGProperty* row)
{
    if (!row)
        return nullptr;
    wxPGProperty* top = row->GetChildCount() == 0 && row->GetParent() ? row->GetParent() : row;
    return top->GetChildCount() == 0 ? nullptr : top;
}

bool tbOutputSidePortProperty::SetOutputRow(const wxString& child, wxPGProperty* row)
{
    if (child == wxT("Primary") || child == wxT("Secondary") || child == wxT("Tertiary"))
    {
        const int i = child == wxT("Primary") ? 0 : (child == wxT("Secondary") ? 1 : 2);
        ReadUniverseFromGrid(row, m_UniverseNumber[i], m_UniverseKind[i]);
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
    return true;
}

void tbOutputSidePortProperty::ShowOutputValues(wxPGProperty* top, const OutputRows& rows)
{
    for (unsigned i = 0; i < 3; ++i)
        SetUniverseChoiceValue(top->Item(rows.primary + i), m_UniverseNumber[i], m_UniverseKind[i]);
    SetEnumValue(top->Item(rows.rate), m_Rate);
    SetUniverseChoiceValue(top->Item(rows.resend), m_ResendNumber, m_ResendKind);
    SetEnumValue(top->Item(rows.hold), m_Hold);
}

void tbOutputSidePortProperty::MergeOutputRows(wxPGProperty* top, const OutputRows& rows)
{
    auto mark = [top](unsigned i) {
        top->Item(i)->SetValueToUnspecified();
        top->SetValueToUnspecified();
    };
    auto differs = [top](unsigned i, int32_t value) {
        return top->Item(i)->IsValueUnspecified() || RowLong(top->Item(i)) != value;
    };
    if (differs(rows.rate, m_Rate))
        mark(rows.rate);
    MergeUniverseGridValue(top, rows.resend, m_ResendKind, m_ResendNumber);
    if (differs(rows.hold, m_Hold))
        mark(rows.hold);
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
    return mode >= 0 && mode <= 7 ? wxString::FromAscii(kModeXmlNames[mode]) : wxString();
}

void tbOutputSidePortProperty::ReadUniverseChild(wxXmlNode* child, int32_t& number, int32_t& kind)
{
    const int32_t n = ReadInt(child->GetAttribute(wxT("UniverseID"), wxT("-1")));
    int32_t k = kind;
    const wxString type = child->GetAttribute(wxT("UniverseType"), wxEmptyString);
    if (type == wxT("sACN"))
        k = 0;
    else if (type == wxT("Art-Net"))
        k = 1;
    else if (type == wxT("Orbalis"))
        k = 2;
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
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& n = child->GetName();
        if (n == wxT("Primary"))
        {
            ReadUniverseChild(child, m_UniverseNumber[0], m_UniverseKind[0]);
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
    const bool sources = !IsDualCustomOutput();
    for (int c = 511; c >= 0; --c)
    {
        wxXmlNode* out = new wxXmlNode(settings, wxXML_ELEMENT_NODE, wxT("Output"));
        out->AddAttribute(wxT("Channel"), Dec(c + 1));
        if (sources)
        {
            out->AddAttribute(wxT("Primary"), SourceText(m_Primary[c]));
            out->AddAttribute(wxT("Secondary"), SourceText(m_Secondary[c]));
            if (gen3)
                out->AddAttribute(wxT("Tertiary"), SourceText(m_Tertiary[c]));
        }
        const uint32_t m = m_Merge[c];
        const char* name = "Primary";
        if (gen3 && m < 7)
            name = kMergeNames3[m];
        else if (!gen3 && m < 4)
            name = kMergeNames[m];
        out->AddAttribute(wxT("Merge"), wxString::FromAscii(name));
    }
}

void tbOutputSidePortProperty::LoadChannelSettings(wxXmlNode* settings)
{
    m_SoftpatchName = settings->GetAttribute(wxT("Name"), wxEmptyString);
    // In Dual Custom the channels carry no sources: a missing one is kept.
    const bool keepMissing = IsDualCustomOutput();
    for (wxXmlNode* out = settings->GetChildren(); out; out = out->GetNext())
    {
        if (out->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const int32_t channel = ReadInt(out->GetAttribute(wxT("Channel"), wxT("-1")));
        if (channel < 1 || channel > 512)
            continue;
        const size_t c = (size_t)channel - 1;
        wxString text;
        if (out->GetAttribute(wxT("Primary"), &text) || !keepMissing)
            m_Primary[c] = ReadSource(out->HasAttribute(wxT("Primary")) ? text : wxString(wxT("-1")));
        if (out->GetAttribute(wxT("Secondary"), &text) || !keepMissing)
            m_Secondary[c] = ReadSource(out->HasAttribute(wxT("Secondary")) ? text : wxString(wxT("-1")));
        // The "Tertiary" attribute picks the list of merge names; the port's
        // generation stays its node's.
        const wxString tertiary = out->GetAttribute(wxT("Tertiary"), wxT("-1"));
        const bool gen3 = tertiary != wxT("-1");
        if (gen3)
            m_Tertiary[c] = ReadSource(tertiary);
        const wxString merge = out->GetAttribute(wxT("Merge"), wxEmptyString);
        const char* const* names = gen3 ? kMergeNames3 : kMergeNames;
        const uint32_t count = gen3 ? 7 : 4;
        for (uint32_t m = 0; m < count; ++m)
            if (merge == wxString::FromAscii(names[m]))
                m_Merge[c] = m;
    }
}
