#pragma once
// Art-Net packets as the receive thread reads them and the poll it sends.
// Every reader takes the datagram's length and reads nothing outside it.
#include <cstddef>
#include <cstdint>

namespace tbArtNet
{
const uint16_t OpPoll = 0x2000;
const uint16_t OpPollReply = 0x2100;
const uint16_t OpDmx = 0x5000;
const uint16_t OpTodData = 0x8100;
const uint16_t OpRdm = 0x8300;

const size_t PollLength = 14;
// Bytes of a poll reply handed to the GUI thread: up to and including the MAC.
const size_t PollReplyCopyLength = 207;
// ArtDmx header: ID, OpCode, version, sequence, physical, port address, length.
const size_t DmxHeaderLength = 18;

// Writes the poll (TalkToMe 0x03) into out, which has room for PollLength.
void BuildPoll(uint8_t* out);

// The OpCode of an Art-Net datagram, or 0 when it is too short or lacks the
// "Art-Net" identifier.
uint16_t OpCodeOf(const uint8_t* data, size_t length);

struct DmxView
{
    uint16_t portAddress;  // SubUni + 256 x Net
    uint16_t dataLength;   // the packet's Length field
};

// True when the datagram is an ArtDmx whose header and announced data lie
// inside it; the port address and length are then filled in.
bool ParseDmx(const uint8_t* data, size_t length, DmxView& out);
}  // namespace tbArtNet
