#pragma once
// A Falcon set up port by port and the first 410 bytes of the program block
// it must send for that setup, written out field by field.
#include "common/NetworkItems/FalconSwitch.h"
#include "common/TembraObjects/Universe.h"

#include <cstdint>
#include <vector>

namespace tbtest
{
// Port 1 Normal; Port 2 Disabled, MA-Net blocked; Port 3 Loop; Port 4
// Filter with its filter on over Art-Net 1, 2, sACN 7, Art-Net 300 and
// Art-Net 2 again, MA-Net blocked; Port 5 Monitor; Port 6 Filter with its
// filter on and no universe; Port 7 Filter with its filter off; Port 8
// Normal with its filter flag on over Art-Net 0. Needs a show (g_Pool).
inline void SetUpGoldenFalcon(tbRVTFalcon& f)
{
    f.m_Name.SetValue(wxT("Stage Left"));
    tbSwitchPortProperty* p = f.m_SwitchPorts;
    p[0].m_Mode = tbSWITCH_PORT_NORMAL;
    p[1].m_Mode = tbSWITCH_PORT_DISABLED;
    p[1].m_MANetBlocked = 1;
    p[2].m_Mode = tbSWITCH_PORT_LOOP;
    p[3].m_Mode = tbSWITCH_PORT_FILTER;
    p[3].m_ArtNetFilterEnabled = 1;
    p[3].m_MANetBlocked = 1;
    p[3].m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(1, tbUNIVERSE_ARTNET));
    p[3].m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(2, tbUNIVERSE_ARTNET));
    p[3].m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(7, tbUNIVERSE_SACN));
    p[3].m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(300, tbUNIVERSE_ARTNET));
    p[3].m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(2, tbUNIVERSE_ARTNET));
    p[4].m_Mode = tbSWITCH_PORT_MONITOR;
    p[5].m_Mode = tbSWITCH_PORT_FILTER;
    p[5].m_ArtNetFilterEnabled = 1;
    p[6].m_Mode = tbSWITCH_PORT_FILTER;
    p[7].m_Mode = tbSWITCH_PORT_NORMAL;
    p[7].m_ArtNetFilterEnabled = 1;
    p[7].m_ArtNetFilterList.Append(tbUniverse::FindOrCreate(0, tbUNIVERSE_ARTNET));
}

inline std::vector<uint8_t> GoldenBlock()
{
    // clang-format off
    std::vector<uint8_t> b = {
        0x00, 0x36, 0x93, 0x16,                   // RVT-Net id
        0x00, 0x01,                               // version
        0x00, 0x40,                               // opcode: program block
        'S', 't', 'a', 'g', 'e', ' ', 'L', 'e',   // name, bytes 8-23
        'f', 't', 0, 0, 0, 0, 0, 0,
        0x00,                                     // 24: ends a 16-byte name
        0x00,                                     // 25: not used
        // port records, 16 bytes each: mode, filter flags, 10 reserved, MA-Net word
        0x01, 0x00, 0,0,0,0,0,0,0,0,0,0, 0x00, 0x00, 0x00, 0x00,  // Port 1: Normal
        0x00, 0x00, 0,0,0,0,0,0,0,0,0,0, 0xFF, 0xFF, 0xFF, 0xFF,  // Port 2: Disabled, MA-Net blocked
        0x02, 0x00, 0,0,0,0,0,0,0,0,0,0, 0x00, 0x00, 0x00, 0x00,  // Port 3: Loop
        0x03, 0x01, 0,0,0,0,0,0,0,0,0,0, 0xFF, 0xFF, 0xFF, 0xFF,  // Port 4: Filter, filter on, blocked
        0x05, 0x00, 0,0,0,0,0,0,0,0,0,0, 0x00, 0x00, 0x00, 0x00,  // Port 5: Monitor is code 5
        0x03, 0x01, 0,0,0,0,0,0,0,0,0,0, 0x00, 0x00, 0x00, 0x00,  // Port 6: Filter, filter on
        0x03, 0x00, 0,0,0,0,0,0,0,0,0,0, 0x00, 0x00, 0x00, 0x00,  // Port 7: Filter, filter off
        0x01, 0x01, 0,0,0,0,0,0,0,0,0,0, 0x00, 0x00, 0x00, 0x00,  // Port 8: Normal, flag on
    };
    // clang-format on
    // Pass table, bytes 154-409: the ports with their filter off (1, 2, 3,
    // 5, 7: 0x01 | 0x02 | 0x04 | 0x10 | 0x40) pass every universe.
    for (int u = 0; u < 256; ++u)
        b.push_back(0x57);
    b[154 + 0] |= 0x80;  // Art-Net 0: Port 8
    b[154 + 1] |= 0x08;  // Art-Net 1: Port 4
    b[154 + 2] |= 0x08;  // Art-Net 2: Port 4 (once; sACN 7 and Art-Net 300 have no byte)
    return b;
}
}  // namespace tbtest
