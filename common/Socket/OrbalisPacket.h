#pragma once
// Orbalis packets: 128 universes of 512 slots as one flat slot space, the
// levels run-length coded.
#include <cstddef>
#include <cstdint>

namespace tbOrbalis
{
const size_t CodedOffset = 47;
const int Universes = 128;

// Decodes one datagram into frame (512 slots). Slots the packet does not
// carry are 0. The coded data must lie inside the datagram. Returns the
// universe number (1 to 128), or 0 when the packet is dropped (wrong magic,
// slot address 0, short or inconsistent datagram).
int Decode(const uint8_t* data, size_t length, uint8_t* frame);
}  // namespace tbOrbalis
