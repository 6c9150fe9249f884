#pragma once
// The three layers of an sACN data packet, checked within the datagram.
#include <cstddef>
#include <cstdint>

namespace tbAcn
{
// Offset of the first level (after the START code).
const size_t LevelsOffset = 126;
const uint32_t UniverseLimit = 64000;

// Root layer: preamble and post-amble sizes, the packet identifier, flags and
// a PDU length that does not exceed the datagram, vector 4 or 3.
bool CheckRoot(const uint8_t* data, size_t length);

struct DataView
{
    uint16_t universe;
    uint8_t priority;
    const uint8_t* levels;
    uint16_t count;  // levels, without the START code: 1 to 512
    uint8_t options; // framing options: OptionPreview, OptionTerminated
};

// Framing layer options.
const uint8_t OptionPreview = 0x80;     // for visualisers, not live levels
const uint8_t OptionTerminated = 0x40;  // the source ends this stream

// Framing and DMP layers of a data packet: vectors, address and data type,
// first address 0, increment 1, 2 to 513 property values, START code 0 and
// every announced level inside the datagram.
bool ParseData(const uint8_t* data, size_t length, DataView& out);

// Multicast group of a universe, first octet in the most significant byte.
inline uint32_t GroupOf(int universe)
{
    return (239u << 24) | (255u << 16) | ((uint32_t)(universe / 256) << 8) | (uint32_t)(universe % 256);
}
}  // namespace tbAcn
