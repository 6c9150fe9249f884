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
const uint16_t OpTodRequest = 0x8000;

const size_t PollLength = 14;
// Bytes of a poll reply handed to the GUI thread: up to and including the MAC.
const size_t PollReplyCopyLength = 207;
// ArtDmx header: ID, OpCode, version, sequence, physical, port address, length.
const size_t DmxHeaderLength = 18;
const size_t TodRequestLength = 56;
// ArtTodData: the UID count at 27, the UIDs from 28, six bytes each.
const size_t TodDataUidCount = 27;
const size_t TodDataUids = 28;
// ArtRdm: the E1.20 message (no start code) from 24.
const size_t RdmHeaderLength = 24;
// Source UID of our requests: manufacturer 0x7FF0, the prototyping range.
const uint16_t RdmSourceManufacturer = 0x7FF0;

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
// Writes an ArtTodRequest (TodFull) for one port address into out, which
// has room for TodRequestLength.
void BuildTodRequest(uint8_t* out, uint8_t net, uint8_t address);

// Writes an ArtRdm (Command 0, ArRdmProcess) around the E1.20 message
// record (no start code, no checksum; its length byte counts the start
// code) into out, which has room for RdmHeaderLength + 257; the message's
// source UID, transaction number and port ID 1 are set and the checksum is
// appended. Returns the datagram's length, 0 for a record whose length byte
// is not a message length.
size_t BuildRdm(uint8_t* out, const uint8_t* record, uint8_t net, uint8_t address, const uint8_t source[6],
                uint8_t transaction);

// The message of an RDM answer (no start code) carries a length field of at
// least 24 that the received bytes hold with its checksum, and the checksum
// (start code included) is right.
bool IsRdmChecksumGood(const uint8_t* message, size_t length);
}  // namespace tbArtNet
