#include "common/NetworkItems/SwitchBases.h"

#include "common/NetworkItems/ModelPorts.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTSwitchV2, tbRVTNodeV2);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTSwitchV3, tbRVTNodeV3);

tbRVTSwitchV2::tbRVTSwitchV2()
{
    // A switch offers no port presets.
    m_NodeGeneration.SetValue(3);
    m_PresetMask = 0;
    m_RdmCapable = false;
}

tbRVTSwitchV2::~tbRVTSwitchV2()
{
    tbRemoveMemberProperty(this, &m_ControlVlan);
    tbRemoveMemberProperty(this, &m_ControlCategory);
    tbRemoveMemberProperties(this, m_MergePorts, 4);
    tbRemoveMemberProperty(this, &m_MergeCategory);
    tbRemoveMemberProperties(this, m_SwitchPorts, 8);
    m_PortList.clear();
    m_PortArray.clear();
}

void tbRVTSwitchV2::InitMergeAndControl(wxUint32 controlCategoryFlags, wxUint32 controlVlanFlags)
{
    m_MergeCategory.Init(this, _("Merge"));
    AddProperty(&m_MergeCategory);
    const uint32_t generation = m_NodeGeneration.GetValue();
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_MergePorts[i].Create(this, wxString::Format(wxT("Merge %u"), i + 1), wxPG_LABEL_STRING, (int32_t)generation,
                               pqPROPERTY_TELL_OWNER, 1, i);
        AddProperty(&m_MergePorts[i]);
        // The node's search for RDM ports passes over them.
        m_MergePorts[i].m_RdmMode = -1;
    }
    m_ControlCategory.Init(this, _("Control"));
    m_ControlCategory.SetFlags(controlCategoryFlags);
    AddProperty(&m_ControlCategory);
    m_ControlVlan.Init(this, _("Control VLAN"), wxPG_LABEL_STRING, controlVlanFlags, 1);
    AddProperty(&m_ControlVlan);
    for (uint8_t& state : m_LinkStates)
        state = 0;
}

void tbRVTSwitchV2::BuildPortArray()
{
    m_PortList.clear();
    const wxString category = m_MergeCategory.GetName();
    for (size_t i = 0; i < GetPropertyCount(); ++i)
    {
        pqProperty* p = GetProperty(i);
        if (p->IsCategory() || category.empty() || p->GetCategory() != category)
            continue;
        if (tbBasePortProperty* port = dynamic_cast<tbBasePortProperty*>(p))
            m_PortList.push_back(port);
    }
    m_PortArray.assign(m_PortList.begin(), m_PortList.end());
    m_PortCount = (int32_t)m_PortArray.size();
}

tbSwitchGBPortProperty* tbRVTSwitchV2::GetSwitchPort(int index)
{
    return index >= 0 && index < 8 ? &m_SwitchPorts[index] : nullptr;
}

void tbRVTSwitchV2::ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length)
{
    (void)item;
    (void)packet;
    (void)length;
}

tbRVTSwitchV3::tbRVTSwitchV3()
{
    m_Id.SetFlags(pqPROPERTY_KEY);
    m_PresetMask = 0;
    // RDM cycles run over the slave units' ports.
    m_RdmCapable = true;
    m_IsGeneration3 = true;
}

tbRVTSwitchV3::~tbRVTSwitchV3()
{
    tbRemoveMemberProperties(this, m_SwitchPorts, 18);
    m_PortList.clear();
    m_PortArray.clear();
}

void tbRVTSwitchV3::AddSwitchPorts(int first, int count, const wxString& format, uint32_t optionMask,
                                   int32_t partners)
{
    for (int i = 0; i < count && first + i < 18; ++i)
    {
        tbSwitchGBPortProperty& port = m_SwitchPorts[first + i];
        port.Create(this, wxString::Format(format, i + 1), optionMask, pqPROPERTY_TELL_OWNER, partners);
        AddPropertyToCategory(&port, wxT("Port"));
    }
}

tbSwitchGBPortProperty* tbRVTSwitchV3::GetSwitchPort(int index)
{
    if (index < 0 || index >= m_PortCount || (size_t)index >= m_PortArray.size())
        return nullptr;
    return dynamic_cast<tbSwitchGBPortProperty*>(m_PortArray[(size_t)index]);
}

void tbRVTSwitchV3::ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length)
{
    (void)item;
    (void)packet;
    (void)length;
}
