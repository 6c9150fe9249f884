#include "common/Socket/ArtNetPacket.h"

#include <cstring>

namespace tbArtNet
{
namespace
{
const uint8_t kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
}

void BuildPoll(uint8_t* out)
{
    std::memset(out, 0, PollLength);
    std::memcpy(out, kId, sizeof(kId));
    out[8] = OpPoll & 0xFF;  // OpCodes go little-endian
    out[9] = OpPoll >> 8;
    out[10] = 0;  // protocol version 14, high byte first
    out[11] = 14;
    out[12] = 0x03;  // TalkToMe
    out[13] = 0;     // priority
}

uint16_t OpCodeOf(const uint8_t* data, size_t length)
{
    if (!data || length < 10 || std::memcmp(data, kId, sizeof(kId)) != 0)
        return 0;
    return (uint16_t)(data[8] | (data[9] << 8));
}

bool ParseDmx(const uint8_t* data, size_t length, DmxView& out)
{
    if (OpCodeOf(data, length) != OpDmx || length < DmxHeaderLength)
        return false;
    out.portAddress = (uint16_t)(data[14] + 256 * data[15]);
    out.dataLength = (uint16_t)((data[16] << 8) | data[17]);
    return DmxHeaderLength + out.dataLength <= length;
}
}  // namespace tbArtNet
