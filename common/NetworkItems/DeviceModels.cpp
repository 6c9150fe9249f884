#include "common/NetworkItems/DeviceModels.h"

// Type name and device type code of each model.
#define TB_DEVICE_MODEL(Class, Base, typeName, code) \
    wxIMPLEMENT_DYNAMIC_CLASS(Class, Base);           \
    Class::Class()                                    \
    {                                                 \
        m_ItemType.SetValue(wxT(typeName));           \
        m_OemCode = code;                             \
    }

TB_DEVICE_MODEL(tbRVTFinch, tbRVTNodeV1, "RVT Tembra Finch", 0x92)
TB_DEVICE_MODEL(tbRVTLinnet, tbRVTNodeV2, "RVT Tembra Finch/Linnet", 0x92)
TB_DEVICE_MODEL(tbRVTRobin, tbRVTNodeV1, "RVT Tembra Robin", 0x90)
TB_DEVICE_MODEL(tbRVTThrush, tbRVTNodeV2, "RVT Tembra Thrush", 0x9C)
TB_DEVICE_MODEL(tbRVTSparrow, tbRVTNodeV2, "RVT Tembra Sparrow", 0x9D)
TB_DEVICE_MODEL(tbRVTHeron, tbRVTNodeV2, "RVT Tembra Heron", 0x95)
TB_DEVICE_MODEL(tbRVTEgret, tbRVTNodeV1, "RVT Tembra Egret", 0x91)
TB_DEVICE_MODEL(tbRVTOsprey, tbRVTNodeV2, "RVT Tembra Osprey", 0x99)
TB_DEVICE_MODEL(tbRVTKestrel, tbRVTNodeV2, "RVT Tembra Kestrel", 0x94)
TB_DEVICE_MODEL(tbRVTMerlin, tbRVTNodeV2, "RVT Tembra Merlin/gb", 0x9B)
TB_DEVICE_MODEL(tbRVTPlover, tbRVTNodeV2, "RVT Tembra Plover", 0x93)
TB_DEVICE_MODEL(tbRVTFalcon, tbRVTNodeV2, "RVT Tembra Falcon", 8)
TB_DEVICE_MODEL(tbRVTGannet, tbRVTSwitchV2, "RVT Tembra Gannet", 0xF1)
TB_DEVICE_MODEL(tbRVTCondor, tbRVTSwitchV2, "RVT Tembra Condor", 0xF1)
TB_DEVICE_MODEL(tbTPWStarling, tbRVTLinnet, "TPW Valta Starling", 0xB10)
TB_DEVICE_MODEL(tbTPWCurlew, tbRVTNodeV2, "TPW Valta Curlew", 0xB12)
TB_DEVICE_MODEL(tbQuensaIbis, tbRVTNodeV2, "Aldeven Quensa Ibis", 0xFFF2)
TB_DEVICE_MODEL(tbQuensaCrane, tbRVTNodeV2, "Aldeven Quensa Crane", 0xFFF2)
TB_DEVICE_MODEL(tbQuensaStork, tbRVTNodeV2, "Aldeven Quensa Stork", 0x12E1)
TB_DEVICE_MODEL(tbQuensaStorkDin, tbRVTNodeV2, "Aldeven Quensa Stork DIN", 0x12E1)
TB_DEVICE_MODEL(tbQuensaStorkEmb, tbRVTNodeV2, "Aldeven Quensa Stork embedded", 0x12E1)
TB_DEVICE_MODEL(tbQuensaPelican, tbRVTNodeV2, "Aldeven Quensa Pelican", 0x12E4)

#undef TB_DEVICE_MODEL

wxIMPLEMENT_DYNAMIC_CLASS(tbRVTHarrier, tbRVTNodeV3);

tbRVTHarrier::tbRVTHarrier()
{
    m_ItemType.SetValue(wxT("RVT Tembra Harrier"));
    m_OemCode = 0x9E;
    const uint32_t generation = m_NodeGeneration.GetValue();
    for (uint32_t i = 0; i < 8; ++i)
    {
        m_Ports[i].Create(this, wxString::Format(wxT("Port %u"), i + 1), wxPG_LABEL_STRING, generation, 512, 1, i);
        AddPropertyToCategory(&m_Ports[i], wxT("Port"));
    }
    BuildPortArray();
    SetFlagOnAllPorts(1);
}

tbRVTHarrier::~tbRVTHarrier()
{
    for (tbBidirectionalPortProperty& port : m_Ports)
        RemoveProperty(&port);
}

void tbRVTFalcon::ProcessStatusReply(tbNetworkItem* item, const uint8_t* packet, uint32_t length)
{
    (void)item;
    (void)packet;
    (void)length;
}

// 243 is the code the RVT-Net socket pairs with the "SkuaSerie" model text.
tbRVTPetrel::tbRVTPetrel()
{
    m_ItemType.SetValue(wxT("RVT Tembra Petrel"));
    m_OemCode = 0xF3;
}

tbRVTAlbatross::tbRVTAlbatross()
{
    m_ItemType.SetValue(wxT("RVT Tembra Albatross"));
    m_OemCode = 0xF3;
}
