#include "common/NetworkItems/DeviceModels.h"

// Type name and device type code of each model (0: the model sets none).
#define TB_DEVICE_MODEL(Class, typeName, code)    \
    wxIMPLEMENT_DYNAMIC_CLASS(Class, tbRVTNode);  \
    Class::Class()                                \
    {                                             \
        m_ItemType.SetValue(wxT(typeName));       \
        m_OemCode = code;                         \
    }

TB_DEVICE_MODEL(tbRVTFinch, "RVT Tembra Finch", 0x92)
TB_DEVICE_MODEL(tbRVTLinnet, "RVT Tembra Finch/Linnet", 0x92)
TB_DEVICE_MODEL(tbRVTRobin, "RVT Tembra Robin", 0x90)
TB_DEVICE_MODEL(tbRVTThrush, "RVT Tembra Thrush", 0x9C)
TB_DEVICE_MODEL(tbRVTSparrow, "RVT Tembra Sparrow", 0x9D)
TB_DEVICE_MODEL(tbRVTHeron, "RVT Tembra Heron", 0x95)
TB_DEVICE_MODEL(tbRVTEgret, "RVT Tembra Egret", 0x91)
TB_DEVICE_MODEL(tbRVTOsprey, "RVT Tembra Osprey", 0x99)
TB_DEVICE_MODEL(tbRVTKestrel, "RVT Tembra Kestrel", 0x94)
TB_DEVICE_MODEL(tbRVTMerlin, "RVT Tembra Merlin/gb", 0x9B)
TB_DEVICE_MODEL(tbRVTHarrier, "RVT Tembra Harrier", 0x9E)
TB_DEVICE_MODEL(tbRVTPlover, "RVT Tembra Plover", 0x93)
TB_DEVICE_MODEL(tbRVTFalcon, "RVT Tembra Falcon", 8)
TB_DEVICE_MODEL(tbRVTGannet, "RVT Tembra Gannet", 0xF1)
TB_DEVICE_MODEL(tbRVTCondor, "RVT Tembra Condor", 0xF1)
TB_DEVICE_MODEL(tbRVTPetrel, "RVT Tembra Petrel", 0)
TB_DEVICE_MODEL(tbRVTAlbatross, "RVT Tembra Albatross", 0)
TB_DEVICE_MODEL(tbTPWStarling, "TPW Valta Starling", 0xB10)
TB_DEVICE_MODEL(tbTPWCurlew, "TPW Valta Curlew", 0xB12)
TB_DEVICE_MODEL(tbQuensaIbis, "Aldeven Quensa Ibis", 0xFFF2)
TB_DEVICE_MODEL(tbQuensaCrane, "Aldeven Quensa Crane", 0xFFF2)
TB_DEVICE_MODEL(tbQuensaStork, "Aldeven Quensa Stork", 0x12E1)
TB_DEVICE_MODEL(tbQuensaStorkDin, "Aldeven Quensa Stork DIN", 0x12E1)
TB_DEVICE_MODEL(tbQuensaStorkEmb, "Aldeven Quensa Stork embedded", 0x12E1)
TB_DEVICE_MODEL(tbQuensaPelican, "Aldeven Quensa Pelican", 0x12E4)
