// The switch port's share of the switch configuration block: its 16-byte
// port record at 26 + 16 x index and its bit in the Art-Net pass table.
//
// Port record: mode code (0 Disabled, 1 Normal, 2 Loop, 3 Filter, 4 and 5
// Monitor; the system writes 5), filter flags (bit 0: filter on), ten
// reserved bytes, then the MA-Net word (FF FF FF FF blocked, 0 passing).
// Pass table: byte 154 + u for Art-Net universe u (0-255), bit i for port i.
#include "common/CustomProperties/SwitchPortProperty.h"

#include "common/TembraObjects/Universe.h"

#include <algorithm>
#include <cstring>

namespace
{
enum : uint8_t
{
    CodeDisabled = 0,
    CodeMonitorOld = 4,
    CodeMonitor = 5,
    FilterOn = 0x01,
};

const uint8_t* Record(const uint8_t* block, int index)
{
    return block + tbSWITCH_BLOCK_PORTS + tbSWITCH_BLOCK_PORT_SIZE * index;
}

uint8_t* Record(uint8_t* block, int index)
{
    return block + tbSWITCH_BLOCK_PORTS + tbSWITCH_BLOCK_PORT_SIZE * index;
}

int32_t ModeOfCode(uint8_t code)
{
    return code == CodeMonitor || code == CodeMonitorOld ? tbSWITCH_PORT_MONITOR : (int32_t)code - 1;
}

bool IsWord(const uint8_t* p, uint8_t byte)
{
    return p[0] == byte && p[1] == byte && p[2] == byte && p[3] == byte;
}

bool IsValidIndex(int index)
{
    return index >= 0 && index < 8;
}
}  // namespace

std::vector<int> tbSwitchPortProperty::GetPassTableUniverses() const
{
    // Another type, an ID the table has no byte for and a repeat have no
    // place in the table: packing and comparing both leave them out, so a
    // switch holding what was programmed compares equal.
    std::vector<int> ids;
    for (const tbUniverse* u : m_ArtNetFilterList)
    {
        if (u->GetType() != tbUNIVERSE_ARTNET)
            continue;
        const int id = u->GetId();
        if (id < 0 || id > 255 || std::find(ids.begin(), ids.end(), id) != ids.end())
            continue;
        ids.push_back(id);
    }
    return ids;
}

void tbSwitchPortProperty::PackSwitchConfig(uint8_t* block, int index) const
{
    if (!block || !IsValidIndex(index))
        return;
    uint8_t* r = Record(block, index);
    std::memset(r + 12, m_MANetBlocked ? 0xFF : 0x00, 4);
    r[1] = 0;
    r[0] = m_Mode == tbSWITCH_PORT_MONITOR ? CodeMonitor : (uint8_t)(m_Mode + 1);
    std::memset(r + 2, 0, 10);
    uint8_t* table = block + tbSWITCH_BLOCK_PASS_TABLE;
    const uint8_t bit = (uint8_t)(1u << index);
    if (m_ArtNetFilterEnabled)
    {
        r[1] = FilterOn;
        for (int u = 0; u < 256; ++u)
            table[u] &= (uint8_t)~bit;
        for (int id : GetPassTableUniverses())
            table[id] |= bit;
    }
    else
        for (int u = 0; u < 256; ++u)
            table[u] |= bit;
}

bool tbSwitchPortProperty::ApplySwitchConfig(const uint8_t* block, int index)
{
    if (!block || !IsValidIndex(index))
        return false;
    const uint8_t* r = Record(block, index);
    if (r[0] > CodeMonitor)
        return false;  // no mode of the port's: it keeps its settings
    m_Mode = ModeOfCode(r[0]);
    m_MANetBlocked = IsWord(r + 12, 0xFF) ? 1 : 0;
    const uint8_t* table = block + tbSWITCH_BLOCK_PASS_TABLE;
    const uint8_t bit = (uint8_t)(1u << index);
    m_ArtNetFilterEnabled = (r[1] & FilterOn) && m_Mode == tbSWITCH_PORT_FILTER ? 1 : 0;
    m_ArtNetFilterList.Clear();
    if (m_ArtNetFilterEnabled)
        for (int u = 0; u < 256; ++u)
            if (table[u] & bit)
                if (tbUniverse* universe = tbUniverse::FindOrCreate(u, tbUNIVERSE_ARTNET))
                    m_ArtNetFilterList.Append(universe);
    return true;
}

bool tbSwitchPortProperty::CompareSwitchConfig(const uint8_t* block, int index) const
{
    if (!block || !IsValidIndex(index))
        return false;
    const uint8_t* r = Record(block, index);
    if (r[0] > CodeMonitor)
        return false;
    if (m_Mode != ModeOfCode(r[0]))
        return false;
    if (r[0] == CodeDisabled)
        return true;
    if (!IsWord(r + 12, m_MANetBlocked ? 0xFF : 0x00))
        return false;
    if (m_Mode != tbSWITCH_PORT_FILTER)
        return true;
    if ((uint32_t)(r[1] & FilterOn) != (m_ArtNetFilterEnabled ? 1u : 0u))
        return false;
    if (!m_ArtNetFilterEnabled)
        return true;
    const uint8_t* table = block + tbSWITCH_BLOCK_PASS_TABLE;
    const uint8_t bit = (uint8_t)(1u << index);
    std::vector<int> wanted = GetPassTableUniverses();
    std::sort(wanted.begin(), wanted.end());
    std::vector<int> set;
    for (int u = 0; u < 256; ++u)
        if (table[u] & bit)
            set.push_back(u);
    return set == wanted;
}
