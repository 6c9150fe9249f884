/*
 * Checks an sACN datagram in place, layer by layer: CheckRoot tests the root layer, and ParseData
 * tests the framing and DMP layers at fixed offsets, then fills a DataView whose levels point into
 * the caller's buffer, so the view is good only while that buffer lives.
 */
#include "common/Socket/AcnPacket.h"

#include <cstring>

namespace tbAcn
{
namespace
{
const uint8_t kIdentifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};

// Fields are big-endian: bytes 0x12, 0x34 read as 0x1234.
uint16_t U16(const uint8_t* p) { return (uint16_t)((p[0] << 8) | p[1]); }
uint32_t U32(const uint8_t* p) { return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3]; }
}  // namespace

bool CheckRoot(const uint8_t* data, size_t length)
{
    if (!data || length < 22)
        return false;
    if (U16(data) != 0x0010 || U16(data + 2) != 0 || std::memcmp(data + 4, kIdentifier, sizeof(kIdentifier)) != 0)
        return false;
    // The top nibble of byte 16 holds the flags, and the low 12 bits of bytes 16-17 hold the PDU
    // length, which may not exceed the datagram.
    if ((data[16] >> 4) != 0x7 || (size_t)(U16(data + 16) & 0x0FFF) > length)
        return false;
    const uint32_t vector = U32(data + 18);
    return vector == 4 || vector == 3;
}

bool ParseData(const uint8_t* data, size_t length, DataView& out)
{
    if (!data || length < LevelsOffset)
        return false;
    if (U32(data + 40) != 2 || data[117] != 0x02 || data[118] != 0xA1 || U16(data + 119) != 0 || U16(data + 121) != 1)
        return false;
    const uint16_t values = U16(data + 123);
    if (values < 2 || values > 513 || data[125] != 0)
        return false;
    // Each level must lie inside the datagram: with 513 values, the 512 levels take bytes 126 to
    // 637, so length must be at least 638.
    if (LevelsOffset + (size_t)(values - 1) > length)
        return false;
    out.universe = U16(data + 113);
    out.priority = data[108];
    out.options = data[112];
    out.levels = data + LevelsOffset;
    out.count = (uint16_t)(values - 1);
    return true;
}
}  // namespace tbAcn
