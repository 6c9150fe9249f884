#pragma once
// The device models: each constructor writes its type name and device type
// code. Their ports, presets and protocol generations come with the models'
// own work; the factories rely on nothing else.
#include "common/NetworkItems/RVTNode.h"

#define TB_DECLARE_DEVICE_MODEL(Class)         \
    class Class : public tbRVTNode             \
    {                                          \
        wxDECLARE_DYNAMIC_CLASS(Class);        \
                                               \
    public:                                    \
        Class();                               \
    };

TB_DECLARE_DEVICE_MODEL(tbRVTFinch)
TB_DECLARE_DEVICE_MODEL(tbRVTLinnet)
TB_DECLARE_DEVICE_MODEL(tbRVTRobin)
TB_DECLARE_DEVICE_MODEL(tbRVTThrush)
TB_DECLARE_DEVICE_MODEL(tbRVTSparrow)
TB_DECLARE_DEVICE_MODEL(tbRVTHeron)
TB_DECLARE_DEVICE_MODEL(tbRVTEgret)
TB_DECLARE_DEVICE_MODEL(tbRVTOsprey)
TB_DECLARE_DEVICE_MODEL(tbRVTKestrel)
TB_DECLARE_DEVICE_MODEL(tbRVTMerlin)
TB_DECLARE_DEVICE_MODEL(tbRVTHarrier)
TB_DECLARE_DEVICE_MODEL(tbRVTPlover)
TB_DECLARE_DEVICE_MODEL(tbRVTFalcon)
TB_DECLARE_DEVICE_MODEL(tbRVTGannet)
TB_DECLARE_DEVICE_MODEL(tbRVTCondor)
TB_DECLARE_DEVICE_MODEL(tbRVTPetrel)
TB_DECLARE_DEVICE_MODEL(tbRVTAlbatross)
TB_DECLARE_DEVICE_MODEL(tbTPWStarling)
TB_DECLARE_DEVICE_MODEL(tbTPWCurlew)
TB_DECLARE_DEVICE_MODEL(tbQuensaIbis)
TB_DECLARE_DEVICE_MODEL(tbQuensaCrane)
TB_DECLARE_DEVICE_MODEL(tbQuensaStork)
TB_DECLARE_DEVICE_MODEL(tbQuensaStorkDin)
TB_DECLARE_DEVICE_MODEL(tbQuensaStorkEmb)
TB_DECLARE_DEVICE_MODEL(tbQuensaPelican)

#undef TB_DECLARE_DEVICE_MODEL
