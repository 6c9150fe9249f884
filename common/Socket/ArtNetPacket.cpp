/*
 * Builds and reads Art-Net datagrams in caller-supplied buffers: the poll, the ArtTodRequest and
 * the ArtRdm wrapping of an E1.20 message go out, while ArtDmx headers and RDM answers are checked
 * on the way in. OpCodeOf is the gate that ParseDmx passes first. WriteHeader lays down the shared
 * start of each built packet: the identifier, the little-endian OpCode and protocol version 14.
 * Each builder zeroes its fixed length first, so unset fields stay 0.
 */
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
    // Yields 0 for a null pointer, fewer than 10 bytes or a wrong eight-byte identifier, so 0
    // never matches a real OpCode.
    if (!data || length < 10 || std::memcmp(data, kId, sizeof(kId)) != 0)
        return 0;
    // Bytes 0x00, 0x50 at 8 and 9 give 0x5000, OpDmx.
    return (uint16_t)(data[8] | (data[9] << 8));
}

bool ParseDmx(const uint8_t* data, size_t length, DmxView& out)
{
    if (OpCodeOf(data, length) != OpDmx || length < DmxHeaderLength)
        return false;
    // The port address is low byte first: SubUni 0x01 at 14 and Net 0x02 at 15 give 513.
    out.portAddress = (uint16_t)(data[14] + 256 * data[15]);
    // The data length is high byte first: 0x02, 0x00 give 512.
    out.dataLength = (uint16_t)((data[16] << 8) | data[17]);
    // out is filled even when this is false; 512 data bytes need a datagram of at least 18 + 512 =
    // 530.
    return DmxHeaderLength + out.dataLength <= length;
}
}  // namespace tbArtNet

namespace tbArtNet
{
namespace
{
void WriteHeader(uint8_t* out, uint16_t opCode)
{
    std::memcpy(out, kId, sizeof(kId));
    out[8] = opCode & 0xFF;
    out[9] = opCode >> 8;
    out[10] = 0;
    out[11] = 14;
}
}  // namespace

void BuildTodRequest(uint8_t* out, uint8_t net, uint8_t address)
{
    std::memset(out, 0, TodRequestLength);
    WriteHeader(out, OpTodRequest);
    out[21] = net;
    out[22] = 0x00;  // TodFull
    out[23] = 1;     // one address follows
    out[24] = address;
}

size_t BuildRdm(uint8_t* out, const uint8_t* record, uint8_t net, uint8_t address, const uint8_t source[6],
                uint8_t transaction)
{
    // The length byte counts the start code the record leaves out.
    const size_t messageLength = record[1];
    if (messageLength < 24)
        return 0;
    std::memset(out, 0, RdmHeaderLength);
    WriteHeader(out, OpRdm);
    out[12] = 1;  // RdmVer: E1.20
    out[21] = net;
    out[22] = 0;  // ArProcess
    out[23] = address;
    uint8_t* m = out + RdmHeaderLength;
    // The record starts at the sub-start code, so the message without its start code is
    // messageLength - 1 bytes.
    std::memcpy(m, record, messageLength - 1);
    std::memcpy(m + 8, source, 6);
    m[14] = transaction;
    m[15] = 1;  // port ID
    // The sum starts at 0xCC to count the start code that the bytes leave out.
    unsigned sum = 0xCC;
    for (size_t i = 0; i + 1 < messageLength; ++i)
        sum += m[i];
    // For a length byte of 24, bytes 0 to 22 are summed and the checksum goes high byte first into
    // 23 and 24; the return is 24 + 25 = 49.
    m[messageLength - 1] = (uint8_t)(sum >> 8);
    m[messageLength] = (uint8_t)sum;
    return RdmHeaderLength + messageLength + 1;
}

bool IsRdmChecksumGood(const uint8_t* message, size_t length)
{
    if (!message || length < 2)
        return false;
    const size_t messageLength = message[1];
    // The two checksum bytes lie at messageLength - 1 and messageLength, so length must reach
    // messageLength + 1.
    if (messageLength < 24 || length < messageLength + 1)
        return false;
    unsigned sum = 0xCC;
    for (size_t i = 0; i + 1 < messageLength; ++i)
        sum += message[i];
    return (uint16_t)(message[messageLength - 1] << 8 | message[messageLength]) == (uint16_t)sum;
}
}  // namespace tbArtNet
