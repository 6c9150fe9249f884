#include "common/NetworkItems/SwitchBases.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTSwitchV2, tbRVTNodeV2);
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTSwitchV3, tbRVTNodeV3);

tbRVTSwitchV2::tbRVTSwitchV2()
{
    // A switch offers no port presets.
    m_NodeGeneration.SetValue(3);
    m_PresetMask = 0;
    m_RdmCapable = false;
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

void tbRVTSwitchV3::ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length)
{
    (void)item;
    (void)packet;
    (void)length;
}
