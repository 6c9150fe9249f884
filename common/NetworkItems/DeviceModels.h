#pragma once
// The device models: each constructor writes its type name and device type
// code on the right generation or switch base. Their ports, presets and
// row settings come with the models' own work; the factories and the RVT-Net
// socket rely on nothing else.
#include "common/NetworkItems/NodeGenerations.h"
#include "common/NetworkItems/SwitchBases.h"
#include "common/CustomProperties/BidirectionalPortProperty.h"

#define TB_DECLARE_DEVICE_MODEL(Class, Base)   \
    class Class : public Base                  \
    {                                          \
        wxDECLARE_DYNAMIC_CLASS(Class);        \
                                               \
    public:                                    \
        Class();                               \
    };

TB_DECLARE_DEVICE_MODEL(tbRVTFinch, tbRVTNodeV1)
TB_DECLARE_DEVICE_MODEL(tbRVTLinnet, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTRobin, tbRVTNodeV1)
TB_DECLARE_DEVICE_MODEL(tbRVTThrush, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTSparrow, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTHeron, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTEgret, tbRVTNodeV1)
TB_DECLARE_DEVICE_MODEL(tbRVTOsprey, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTKestrel, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTMerlin, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTPlover, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbRVTGannet, tbRVTSwitchV2)
TB_DECLARE_DEVICE_MODEL(tbRVTCondor, tbRVTSwitchV2)
TB_DECLARE_DEVICE_MODEL(tbTPWStarling, tbRVTLinnet)
TB_DECLARE_DEVICE_MODEL(tbTPWCurlew, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbQuensaIbis, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbQuensaCrane, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbQuensaStork, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbQuensaStorkDin, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbQuensaStorkEmb, tbRVTNodeV2)
TB_DECLARE_DEVICE_MODEL(tbQuensaPelican, tbRVTNodeV2)

#undef TB_DECLARE_DEVICE_MODEL

// The third-generation node with eight bidirectional ports, each of which
// may also be a Serial LED port with a status LED.
class tbRVTHarrier : public tbRVTNodeV3
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTHarrier);

public:
    tbRVTHarrier();
    ~tbRVTHarrier() override;

    tbBidirectionalPortProperty m_Ports[8];
};

// The switch of the "FalconMk1" announcements.
class tbRVTFalcon : public tbRVTNodeV2
{
    wxDECLARE_DYNAMIC_CLASS(tbRVTFalcon);

public:
    tbRVTFalcon();
    // Takes an announcement's port link states into the item (not parsed yet).
    static void ProcessStatusReply(tbNetworkItem* item, const uint8_t* packet, uint32_t length);
};

// The two third-generation switches register no class information of their
// own: every class-name test sees a tbRVTSwitchV3, and neither is made by
// class name.
class tbRVTPetrel : public tbRVTSwitchV3
{
public:
    tbRVTPetrel();
};

class tbRVTAlbatross : public tbRVTSwitchV3
{
public:
    tbRVTAlbatross();
};
