/*
 * Decodes one Orbalis datagram into a 512-slot frame. The 16-bit slot address in the header
 * selects a universe and a start slot within the flat slot space. Run-length coded levels are then
 * expanded from CodedOffset onward, clipped at the end of the universe.
 */
#include "common/Socket/OrbalisPacket.h"

#include <cstring>

namespace tbOrbalis
{
namespace
{
// Little-endian 16-bit read.
uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
}  // namespace

int Decode(const uint8_t* data, size_t length, uint8_t* frame)
{
    if (!data || length < CodedOffset || U16(data) != 0x8F80)
        return 0;
    const uint16_t address = U16(data + 6);
    if (address == 0)
        return 0;
    // Address 600 gives index 1 (universe 2) and start slot 87. The largest address, 65535, gives
    // index 127.
    const int index = (address - 1) / 512;
    const int start = (address - 1) % 512;
    const int slots = U16(data + 14);
    // The coded length is the difference of two header fields; a negative value decodes no levels
    // but still returns the universe.
    int coded = (int)U16(data + 24) - (int)U16(data + 22);
    if (coded > 0 && CodedOffset + (size_t)coded > length)
        return 0;

    // Every packet starts from silence, so nothing of an earlier packet (of
    // this or another universe) survives in slots this one does not write.
    std::memset(frame, 0, 512);
    const uint8_t* p = data + CodedOffset;
    int slot = start;
    // Writing never passes slot 512. With start 87 at most 425 slots are filled, whatever slots
    // says.
    int left = slots < 512 - start ? slots : 512 - start;
    while (coded > 0 && left > 0)
    {
        const uint8_t c = p[0];
        const int runLength = c & 0x7F;
        const int n = runLength < left ? runLength : left;
        // High bit set: the next byte repeats for runLength slots and costs 2 coded bytes. Clear:
        // runLength literal bytes follow the count byte.
        if (c & 0x80)
        {
            if (coded < 2)
                break;
            std::memset(frame + slot, p[1], (size_t)n);
            coded -= 2;
            p += 2;
        }
        else
        {
            // A literal needs 1 + runLength bytes; a truncated one stops decoding and leaves the
            // remaining slots at 0.
            if (coded <= runLength)
                break;
            std::memcpy(frame + slot, p + 1, (size_t)n);
            coded -= 1 + runLength;
            p += 1 + runLength;
        }
        slot += n;
        left -= n;
    }
    return index + 1;
}
}  // namespace tbOrbalis
