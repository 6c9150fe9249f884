// The output port's element in the show file and in node templates, with its
// "Channel_Settings" child. New children go in front of the existing ones, so
// the writer makes them in the reverse of their file order.
#include "common/CustomProperties/OutputPortProperty.h"

#include "common/CustomProperties/PortRowHelpers.h"
#include "common/NetworkItems/RVTNode.h"

#include <wx/xml/xml.h>

using namespace tbPortRows;

namespace
{
// Adds a child named name under parent with the universe number. UniverseType is omitted for kinds
// outside 0 to 2, such as an unassigned -1.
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
    // The element is named from the label, and LoadValueFromXml finds it through the same
    // GetLabel().
    wxXmlNode* e = new wxXmlNode(parent, wxXML_ELEMENT_NODE, MakeXmlName(GetLabel()));
    if (!m_Alias.empty())
        e->AddAttribute(wxT("Alias"), m_Alias);
    e->AddAttribute(wxT("Type"), wxT("Output"));
    const int32_t mode = m_OutputMode;
    e->AddAttribute(wxT("Mode"), ModeXmlName(mode));
    // A disabled port saves only its alias, type and mode.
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
    // The resend universe is written only when both its number and its kind are set.
    if (m_ResendNumber != -1 && m_ResendKind != -1)
        UniverseChild(e, wxT("Resend"), m_ResendNumber, m_ResendKind);
    // Out zero stops here, since it has no source universes.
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
    // Flex settings are written only for a generation 2 softpatch with flex mode 2 or above. Their
    // universe attributes are left out while the flex universe is unassigned.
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
    // The tertiary is written for every mode above single on generation 3.
    if (m_SoftpatchGeneration == 3)
        UniverseChild(e, wxT("Tertiary"), m_UniverseNumber[2], m_UniverseKind[2]);
}

bool tbOutputPortProperty::LoadValueFromXml(wxXmlNode* element)
{
    RoutingSettingsChanged();
    // The port's generation is its node's, read before the ports.
    if (tbRVTNode* node = dynamic_cast<tbRVTNode*>(GetOwner()))
    {
        // A generation outside 1 to 3 leaves the current one in place.
        const uint32_t generation = node->m_NodeGeneration.GetValue();
        if (generation >= 1 && generation <= 3)
            m_SoftpatchGeneration = (int32_t)generation;
    }
    // A missing element, or no entry for this port, returns true with every field unchanged except
    // the generation.
    if (!element)
        return true;
    wxXmlNode* e = FindPortElement(element, GetLabel());
    if (!e)
        return true;
    m_Alias = e->GetAttribute(wxT("Alias"), wxEmptyString);
    const int32_t mode = ModeFromXmlName(e->GetAttribute(wxT("Mode"), wxEmptyString));
    // An unknown mode, or dual custom outside generation 1, keeps the old settings apart from the
    // alias, which has already been replaced.
    if (mode < 0 || (mode == tbOUTPUT_DUAL_CUSTOM && m_SoftpatchGeneration != 1))
        return true;
    m_OutputMode = mode;
    m_Rate = ReadInt(e->GetAttribute(wxT("Rate"), wxEmptyString));
    m_Hold = ReadInt(e->GetAttribute(wxT("Hold"), wxEmptyString));
    m_RdmMode = ReadInt(e->GetAttribute(wxT("RDM"), wxEmptyString));

    ReadOutputChildren(e, true);
    return true;
}
