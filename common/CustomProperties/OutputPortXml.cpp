// The output port's element in the show file and in node templates, with its
// "Channel_Settings" child. New children go in front of the existing ones, so
// the writer makes them in the reverse of their file order.
#include "common/CustomProperties/OutputPortProperty.h"

#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "common/CustomProperties/ChannelSettingsText.h"
#include "common/NetworkItems/RVTNode.h"

#include <wx/xml/xml.h>

namespace
{
const char* const kModeNames[8] = {"Disabled", "OutZero", "Single", "Priority", "HTP", "LTP", "DualCustom", "Softpatch"};

int32_t ReadInt(const wxString& text)
{
    std::int64_t v = 0;
    pqReadLeadingInteger(text, v);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (int32_t)v;
}

wxString Dec(long v)
{
    return wxString::Format(wxT("%ld"), v);
}

wxXmlNode* UniverseChild(wxXmlNode* parent, const wxString& name, int number, int kind)
{
    wxXmlNode* e = new wxXmlNode(parent, wxXML_ELEMENT_NODE, name);
    e->AddAttribute(wxT("UniverseID"), Dec(number));
    static const char* const kKinds[3] = {"sACN", "Art-Net", "Orbalis"};
    if (kind >= 0 && kind <= 2)
        e->AddAttribute(wxT("UniverseType"), wxString::FromAscii(kKinds[kind]));
    return e;
}
}  // namespace

void tbOutputPortProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    wxXmlNode* e = new wxXmlNode(parent, wxXML_ELEMENT_NODE, MakeXmlName(GetLabel()));
    if (!m_Alias.empty())
        e->AddAttribute(wxT("Alias"), m_Alias);
    e->AddAttribute(wxT("Type"), wxT("Output"));
    const int32_t mode = m_OutputMode;
    e->AddAttribute(wxT("Mode"), mode >= 0 && mode <= 7 ? wxString::FromAscii(kModeNames[mode]) : wxString());
    if (mode == tbOUTPUT_DISABLED)
        return;
    if (mode == tbOUTPUT_DUAL_CUSTOM || mode == tbOUTPUT_SOFTPATCH)
        SaveChannelSettings(e);
    // What the grid shows is saved: the rate in every generation, hold and
    // RDM mode from the second.
    if (m_Rate != 0)
        e->AddAttribute(wxT("Rate"), Dec(m_Rate));
    if (m_SoftpatchGeneration >= 2)
    {
        if (m_Hold != 0)
            e->AddAttribute(wxT("Hold"), Dec(m_Hold));
        if (m_RdmMode != -1)
            e->AddAttribute(wxT("RDM"), Dec(m_RdmMode));
    }
    if (m_ResendNumber != -1 && m_ResendKind != -1)
        UniverseChild(e, wxT("Resend"), m_ResendNumber, m_ResendKind);
    if (mode == tbOUTPUT_OUT_ZERO)
        return;
    wxXmlNode* primary = UniverseChild(e, wxT("Primary"), m_UniverseNumber[0], m_UniverseKind[0]);
    if (mode == tbOUTPUT_DUAL_CUSTOM)
        primary->AddAttribute(wxT("Offset"), Dec(m_PrimaryOffset));
    if (mode == tbOUTPUT_SINGLE)
        return;
    wxXmlNode* secondary = UniverseChild(e, wxT("Secondary"), m_UniverseNumber[1], m_UniverseKind[1]);
    if (mode == tbOUTPUT_DUAL_CUSTOM)
        secondary->AddAttribute(wxT("Offset"), Dec(m_SecondaryOffset));
    if (mode == tbOUTPUT_SOFTPATCH && m_FlexMode >= 2 && m_SoftpatchGeneration == 2)
    {
        wxXmlNode* flex = new wxXmlNode(e, wxXML_ELEMENT_NODE, wxT("FlexSettings"));
        if (m_FlexNumber != -1 && m_FlexKind != -1)
        {
            static const char* const kKinds[3] = {"sACN", "Art-Net", "Orbalis"};
            flex->AddAttribute(wxT("UniverseID"), Dec(m_FlexNumber));
            if (m_FlexKind >= 0 && m_FlexKind <= 2)
                flex->AddAttribute(wxT("UniverseType"), wxString::FromAscii(kKinds[m_FlexKind]));
        }
        flex->AddAttribute(wxT("Channel"), Dec(m_FlexChannel));
        flex->AddAttribute(wxT("Mode"), Dec(m_FlexMode));
    }
    if (m_SoftpatchGeneration == 3)
        UniverseChild(e, wxT("Tertiary"), m_UniverseNumber[2], m_UniverseKind[2]);
}

void tbOutputPortProperty::SaveChannelSettings(wxXmlNode* portElement)
{
    wxXmlNode* settings = new wxXmlNode(portElement, wxXML_ELEMENT_NODE, wxT("Channel_Settings"));
    settings->AddAttribute(wxT("Name"), m_SoftpatchName);
    const bool gen3 = m_SoftpatchGeneration == 3;
    const bool sources = m_OutputMode != tbOUTPUT_DUAL_CUSTOM;
    for (int c = 511; c >= 0; --c)
    {
        wxXmlNode* out = new wxXmlNode(settings, wxXML_ELEMENT_NODE, wxT("Output"));
        out->AddAttribute(wxT("Channel"), Dec(c + 1));
        if (sources)
        {
            out->AddAttribute(wxT("Primary"), tbChannelSettings::SourceText(m_Primary[c]));
            out->AddAttribute(wxT("Secondary"), tbChannelSettings::SourceText(m_Secondary[c]));
            if (gen3)
                out->AddAttribute(wxT("Tertiary"), tbChannelSettings::SourceText(m_Tertiary[c]));
        }
        out->AddAttribute(wxT("Merge"), tbChannelSettings::MergeName(m_Merge[c], m_SoftpatchGeneration));
    }
}

bool tbOutputPortProperty::LoadValueFromXml(wxXmlNode* element)
{
    RoutingSettingsChanged();
    // The port's generation is its node's, read before the ports.
    if (tbRVTNode* node = dynamic_cast<tbRVTNode*>(GetOwner()))
    {
        const uint32_t generation = node->m_NodeGeneration.GetValue();
        if (generation >= 1 && generation <= 3)
            m_SoftpatchGeneration = (int32_t)generation;
    }
    if (!element)
        return true;
    wxXmlNode* e = FindPortElement(element, GetLabel());
    if (!e)
        return true;
    m_Alias = e->GetAttribute(wxT("Alias"), wxEmptyString);
    const wxString modeText = e->GetAttribute(wxT("Mode"), wxEmptyString);
    int32_t mode = -1;
    for (int32_t i = 0; i < 8; ++i)
        if (modeText == wxString::FromAscii(kModeNames[i]))
            mode = i;
    if (mode < 0 || (mode == tbOUTPUT_DUAL_CUSTOM && m_SoftpatchGeneration != 1))
        return true;
    m_OutputMode = mode;
    m_Rate = ReadInt(e->GetAttribute(wxT("Rate"), wxEmptyString));
    m_Hold = ReadInt(e->GetAttribute(wxT("Hold"), wxEmptyString));
    m_RdmMode = ReadInt(e->GetAttribute(wxT("RDM"), wxEmptyString));

    auto readUniverse = [this](wxXmlNode* child, int32_t& number, int32_t& kind) {
        const int32_t n = ReadInt(child->GetAttribute(wxT("UniverseID"), wxT("-1")));
        int32_t k = kind;
        const wxString type = child->GetAttribute(wxT("UniverseType"), wxEmptyString);
        if (type == wxT("sACN"))
            k = 0;
        else if (type == wxT("Orbalis"))
            k = 2;
        else if (type == wxT("Art-Net"))
            k = 1;
        SetUniverse(number, kind, n, k);
        // A universe the port keeps as set though one half is -1 is still
        // read as written.
        number = n;
        kind = k;
    };
    for (wxXmlNode* child = e->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString& n = child->GetName();
        if (n == wxT("Primary"))
        {
            readUniverse(child, m_UniverseNumber[0], m_UniverseKind[0]);
            m_PrimaryOffset = ReadInt(child->GetAttribute(wxT("Offset"), wxT("0")));
        }
        else if (n == wxT("Secondary"))
        {
            readUniverse(child, m_UniverseNumber[1], m_UniverseKind[1]);
            m_SecondaryOffset = ReadInt(child->GetAttribute(wxT("Offset"), wxT("0")));
        }
        else if (n == wxT("Tertiary"))
            readUniverse(child, m_UniverseNumber[2], m_UniverseKind[2]);
        else if (n == wxT("Resend"))
            readUniverse(child, m_ResendNumber, m_ResendKind);
        else if (n == wxT("FlexSettings"))
        {
            readUniverse(child, m_FlexNumber, m_FlexKind);
            m_FlexChannel = ReadInt(child->GetAttribute(wxT("Channel"), wxT("-1")));
            m_FlexMode = ReadInt(child->GetAttribute(wxT("Mode"), wxT("-1")));
        }
        else if (n == wxT("Channel_Settings"))
            LoadChannelSettings(child);
    }
    return true;
}

void tbOutputPortProperty::LoadChannelSettings(wxXmlNode* settings)
{
    m_SoftpatchName = settings->GetAttribute(wxT("Name"), wxEmptyString);
    // In Dual Custom the channels carry no sources: a missing one is kept;
    // otherwise a missing source is none.
    const bool keepMissing = m_OutputMode == tbOUTPUT_DUAL_CUSTOM;
    const bool gen3 = m_SoftpatchGeneration == 3;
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
            m_Primary[c] = tbChannelSettings::ReadSource(text);
        text.clear();
        if (out->GetAttribute(wxT("Secondary"), &text) || !keepMissing)
            m_Secondary[c] = tbChannelSettings::ReadSource(text);
        text.clear();
        if (out->GetAttribute(wxT("Tertiary"), &text) || (gen3 && !keepMissing))
            m_Tertiary[c] = tbChannelSettings::ReadSource(text);
        // Merge names are those of the port's generation (its node's),
        // whichever generation wrote the element.
        tbChannelSettings::ReadMerge(out->GetAttribute(wxT("Merge"), wxEmptyString), m_SoftpatchGeneration, m_Merge[c]);
    }
}
