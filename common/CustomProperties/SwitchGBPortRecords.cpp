// The gigabit port's record in the switch configuration blocks: mode code
// (mode + 1), port type and a little-endian word holding the VLAN number or
// the loop partner's port number; the second generation adds the
// per-universe pass table of the Filter ports.
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/TembraObjects/Universe.h"

#include <set>

namespace
{
enum
{
    kCodeLoop = 2,
    kCodeNormal = 1,
    kCodeFilter = 3,
};

uint16_t Word(const uint8_t* record)
{
    return (uint16_t)(record[2] | (record[3] << 8));
}

void PutWord(uint8_t* record, int32_t value)
{
    record[2] = (uint8_t)(value & 0xFF);
    record[3] = (uint8_t)((value >> 8) & 0xFF);
}

// The universes whose pass-table byte has the port's bit set, ascending.
std::set<int> PassedUniverses(const uint8_t* block, int index)
{
    std::set<int> passed;
    if (index < 0 || index > 7)
        return passed;
    for (int u = 0; u < 256; ++u)
        if (block[tbSWITCH_V2_PASS_TABLE + (uint32_t)u] & (1u << index))
            passed.insert(u);
    return passed;
}
}  // namespace

// ------------------------------------------------------------ common part

namespace
{
// Record bytes 0-3 of a port; both generations share them.
void PackRecord(const tbSwitchGBPortProperty& port, uint8_t* record)
{
    record[0] = (uint8_t)(port.m_Mode + 1);
    record[1] = (uint8_t)port.m_PortType;
    if (port.m_Mode == 0)
        PutWord(record, port.m_Vlan);
    else if (port.m_Mode == 1 && port.m_LoopPartner != -1)
        PutWord(record, port.m_LoopPartner + 1);
}

// The partner a Trunk/Loop record names for the port at that position: a
// word that names no other port of the switch (past its ports, or the port
// itself) is no partner, as the show file reads it.
int32_t RecordPartner(const tbSwitchGBPortProperty& port, const uint8_t* record, int position)
{
    const int32_t partner = (int32_t)Word(record) - 1;
    return partner < 0 || partner >= port.m_PortCount || partner == position ? -1 : partner;
}

// What a switch reports that no port can hold (a mode code above 4, a port
// type above 3, a VLAN outside 1-4094) is refused: the port keeps its value.
void ApplyRecord(tbSwitchGBPortProperty& port, const uint8_t* record, int position)
{
    if (record[1] <= 3)
        port.m_PortType = record[1];
    if (record[0] > 4)
        return;
    port.m_Mode = (int32_t)record[0] - 1;
    if (record[0] == kCodeLoop)
        port.m_LoopPartner = RecordPartner(port, record, position);
    else if (record[0] == kCodeNormal && tbSwitchGBPortProperty::IsValidVlan(Word(record)))
        port.m_Vlan = Word(record);
}

// The Art-Net universes 0-255 of a filter list, once each: what the pass
// table can hold of it.
std::set<int> TableUniverses(const tbUniverseRefList& filter)
{
    std::set<int> ids;
    for (const tbUniverse* universe : filter)
        if (universe->GetType() == tbUNIVERSE_ARTNET && universe->GetId() >= 0 && universe->GetId() <= 255)
            ids.insert(universe->GetId());
    return ids;
}

// Mode and type agree and, for Trunk/Loop and VLAN ports in Normal mode,
// the word; other modes are equal on mode and type alone. A switch that
// reports no partner (or none the port can have) agrees with any.
bool CompareRecord(const tbSwitchGBPortProperty& port, const uint8_t* record, int position)
{
    if (record[0] != (uint8_t)(port.m_Mode + 1) || record[1] != (uint8_t)port.m_PortType)
        return false;
    if (port.m_Mode == 1)
    {
        const int32_t partner = RecordPartner(port, record, position);
        return partner == -1 || port.m_LoopPartner == partner;
    }
    if (port.m_Mode == 0 && !port.m_NoVlan)
        return port.m_Vlan == (int32_t)Word(record);
    return true;
}

bool FitsRecord(int index, uint32_t recordSize, uint32_t length)
{
    return index >= 0 && tbSWITCH_RECORDS_OFFSET + recordSize * (uint32_t)(index + 1) <= length;
}
}  // namespace

// ------------------------------------------------------------ second generation

void tbSwitchGBPortProperty::PackSwitchConfigV2(uint8_t* block, int index) const
{
    if (index < 0 || index > 7)
        return;
    PackRecord(*this, block + tbSWITCH_RECORDS_OFFSET + tbSWITCH_V2_RECORD_SIZE * (uint32_t)index);
    if (m_Mode != 2)
        return;
    const uint8_t bit = (uint8_t)(1u << index);
    for (uint32_t u = 0; u < 256; ++u)
        block[tbSWITCH_V2_PASS_TABLE + u] &= (uint8_t)~bit;
    // Only Art-Net universes 0-255 have a place in the table.
    for (int id : TableUniverses(m_ArtNetFilter))
        block[tbSWITCH_V2_PASS_TABLE + (uint32_t)id] |= bit;
}

void tbSwitchGBPortProperty::ApplySwitchConfigV2(const uint8_t* block, int index, uint32_t length)
{
    if (index < 0 || index > 7 || !FitsRecord(index, tbSWITCH_V2_RECORD_SIZE, length))
        return;
    const uint8_t* record = block + tbSWITCH_RECORDS_OFFSET + tbSWITCH_V2_RECORD_SIZE * (uint32_t)index;
    ApplyRecord(*this, record, index);
    if (record[0] != kCodeFilter || length != tbSWITCH_V2_BLOCK_LENGTH)
        return;
    m_ArtNetFilter.Clear();
    for (int u : PassedUniverses(block, index))
        if (tbUniverse* universe = tbUniverse::FindOrCreate(u, tbUNIVERSE_ARTNET))
            m_ArtNetFilter.Append(universe);
}

bool tbSwitchGBPortProperty::CompareSwitchConfigV2(const uint8_t* block, int index, uint32_t length) const
{
    if (index < 0 || index > 7 || !FitsRecord(index, tbSWITCH_V2_RECORD_SIZE, length))
        return false;
    const uint8_t* record = block + tbSWITCH_RECORDS_OFFSET + tbSWITCH_V2_RECORD_SIZE * (uint32_t)index;
    if (!CompareRecord(*this, record, index))
        return false;
    if (m_Mode != 2)
        return true;
    // The table is only whole in a block of full length.
    if (length != tbSWITCH_V2_BLOCK_LENGTH)
        return false;
    // Only what the table can hold counts, so a switch programmed from this
    // port verifies equal.
    return PassedUniverses(block, index) == TableUniverses(m_ArtNetFilter);
}

// ------------------------------------------------------------ third generation

void tbSwitchGBPortProperty::PackSwitchConfigV3(uint8_t* block, int index) const
{
    if (index < 0)
        return;
    PackRecord(*this, block + tbSWITCH_RECORDS_OFFSET + tbSWITCH_V3_RECORD_SIZE * (uint32_t)index);
}

void tbSwitchGBPortProperty::ApplySwitchConfigV3(const uint8_t* block, int index, uint32_t length)
{
    if (!FitsRecord(index, tbSWITCH_V3_RECORD_SIZE, length))
        return;
    ApplyRecord(*this, block + tbSWITCH_RECORDS_OFFSET + tbSWITCH_V3_RECORD_SIZE * (uint32_t)index, index);
}

bool tbSwitchGBPortProperty::CompareSwitchConfigV3(const uint8_t* block, int index, uint32_t length) const
{
    if (!FitsRecord(index, tbSWITCH_V3_RECORD_SIZE, length))
        return false;
    return CompareRecord(*this, block + tbSWITCH_RECORDS_OFFSET + tbSWITCH_V3_RECORD_SIZE * (uint32_t)index, index);
}
