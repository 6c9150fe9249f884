// The gigabit switch port in the show file: one element named after the
// port (Port_3) inside the switch's "Port" element.
#include "common/CustomProperties/SwitchGBPortProperty.h"

#include "common/CustomProperties/PortRowHelpers.h"
#include "common/TembraObjects/Universe.h"

#include <wx/xml/xml.h>

using tbPortRows::Dec;
using tbPortRows::ReadInt;

void tbSwitchGBPortProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    // Made with a parent, the element goes before the parent's children.
    auto* element = new wxXmlNode(parent, wxXML_ELEMENT_NODE, MakeXmlName(m_PortName));
    if (!m_Alias.empty())
        element->AddAttribute(wxT("Alias"), m_Alias);
    switch (m_Mode)
    {
    case tbGBPORT_DISABLED: element->AddAttribute(wxT("Mode"), wxT("Disabled")); break;
    case tbGBPORT_NORMAL:
        element->AddAttribute(wxT("Mode"), wxT("Normal"));
        if (!m_NoVlan)
            element->AddAttribute(wxT("VLAN"), Dec(m_Vlan));
        element->AddAttribute(wxT("Type"), Dec(m_PortType));
        break;
    case tbGBPORT_TRUNK:
        element->AddAttribute(wxT("Mode"), wxT("Loop"));
        element->AddAttribute(wxT("Partner"), Dec(m_LoopPartner));
        element->AddAttribute(wxT("Type"), Dec(m_PortType));
        break;
    case tbGBPORT_FILTER_MODE:
    {
        element->AddAttribute(wxT("Mode"), wxT("Filter"));
        element->AddAttribute(wxT("Type"), Dec(m_PortType));
        auto* filter = new wxXmlNode(element, wxXML_ELEMENT_NODE, wxT("Art-NetFilter"));
        // Each entry goes first: the file holds them in reverse order.
        for (tbUniverse* u : m_ArtNetFilter)
        {
            auto* entry = new wxXmlNode(filter, wxXML_ELEMENT_NODE, wxT("Universe"));
            entry->AddAttribute(wxT("ID"), Dec(u->GetId()));
            if (u->GetType() == tbUNIVERSE_ARTNET)
                entry->AddAttribute(wxT("UniverseType"), wxT("Art-Net"));
            else if (u->GetType() == tbUNIVERSE_SACN)
                entry->AddAttribute(wxT("UniverseType"), wxT("sACN"));
        }
        break;
    }
    case tbGBPORT_MONITOR:
        element->AddAttribute(wxT("Mode"), wxT("Monitor"));
        element->AddAttribute(wxT("Type"), Dec(m_PortType));
        break;
    default: break;
    }
}

bool tbSwitchGBPortProperty::LoadValueFromXml(wxXmlNode* parent)
{
    if (!parent)
        return true;
    wxXmlNode* element = FindPortElement(parent, m_PortName);
    if (!element)
        return true;

    m_Alias = element->GetAttribute(wxT("Alias"), wxEmptyString);
    // A port type the switches do not know is refused; the port keeps its own.
    const int32_t type = ReadInt(element->GetAttribute(wxT("Type"), wxT("0")));
    if (type >= 0 && type <= 3)
        m_PortType = type;
    // The element holds the whole filter list: one read again replaces it.
    ClearFilter();

    const wxString mode = element->GetAttribute(wxT("Mode"), wxEmptyString);
    if (mode == wxT("Disabled"))
        m_Mode = tbGBPORT_DISABLED;
    else if (mode == wxT("Normal"))
    {
        m_Mode = tbGBPORT_NORMAL;
        if (!m_NoVlan)
        {
            const int32_t vlan = ReadInt(element->GetAttribute(wxT("VLAN"), wxT("1")));
            if (IsValidVlan(vlan))
                m_Vlan = vlan;
        }
    }
    else if (mode == wxT("Loop"))
    {
        int32_t partner = ReadInt(element->GetAttribute(wxT("Partner"), wxT("1")));
        // A partner no port of the switch can have is none.
        if (partner < -1 || partner >= m_PortCount)
            partner = -1;
        m_Mode = tbGBPORT_TRUNK;
        m_LoopPartner = partner;
        // Only drops a partner that is the port itself, and tells the switch.
        ChangeLoopPartner(tbGBPORT_TRUNK, partner, false);
    }
    else if (mode == wxT("Filter"))
    {
        m_Mode = tbGBPORT_FILTER_MODE;
        for (wxXmlNode* list = element->GetChildren(); list; list = list->GetNext())
        {
            if (list->GetType() != wxXML_ELEMENT_NODE || list->GetName() != wxT("Art-NetFilter"))
                continue;
            for (wxXmlNode* entry = list->GetChildren(); entry; entry = entry->GetNext())
            {
                if (entry->GetType() != wxXML_ELEMENT_NODE)
                    continue;
                const wxString kind = entry->GetAttribute(wxT("UniverseType"), wxEmptyString);
                int universeType = -1;
                if (kind == wxT("sACN"))
                    universeType = tbUNIVERSE_SACN;
                else if (kind == wxT("Art-Net"))
                    universeType = tbUNIVERSE_ARTNET;
                else
                    continue;
                const int32_t id = ReadInt(entry->GetAttribute(wxT("ID"), wxT("0")));
                if (tbUniverse* u = tbUniverse::FindOrCreate(id, universeType))
                    AddFilterUniverse(u);
            }
        }
    }
    else if (mode == wxT("Monitor"))
        m_Mode = tbGBPORT_MONITOR;
    SetModified(true);
    return true;
}
