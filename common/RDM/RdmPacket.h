#pragma once
// One RDM request as a device queues it: an E1.20 message without the start
// code and without the checksum, in a fixed 256-byte block (multi-byte fields
// most significant byte first). The node adds start code, source UID,
// transaction number and checksum when it puts the message on the line.
#include <cstdint>
#include <deque>
#include <memory>

enum
{
    tbRDM_PACKET_SIZE = 256,
    tbRDM_MAX_PDL = 231,  // E1.20's limit for the parameter data
    // Offsets of the fields.
    tbRDM_OFFSET_SUB_START = 0,
    tbRDM_OFFSET_LENGTH = 1,
    tbRDM_OFFSET_DEST_UID = 2,
    tbRDM_OFFSET_SOURCE_UID = 8,
    tbRDM_OFFSET_TRANSACTION = 14,
    tbRDM_OFFSET_PORT_ID = 15,
    tbRDM_OFFSET_MESSAGE_COUNT = 16,
    tbRDM_OFFSET_SUB_DEVICE = 17,
    tbRDM_OFFSET_COMMAND_CLASS = 19,
    tbRDM_OFFSET_PID = 20,
    tbRDM_OFFSET_PDL = 22,
    tbRDM_OFFSET_DATA = 23,
};

// Multi-byte fields of RDM messages, most significant byte first.
inline uint16_t tbRdmRead16(const uint8_t* p)
{
    return (uint16_t)(p[0] << 8 | p[1]);
}
inline uint32_t tbRdmRead32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct tbRdmPacket
{
    uint8_t m_Bytes[tbRDM_PACKET_SIZE] = {};

    // A request to the UID's sub-device; false (and nothing written) for
    // more than tbRDM_MAX_PDL data bytes.
    bool Fill(const uint8_t uid[6], uint16_t subDevice, uint8_t commandClass, uint16_t pid, const uint8_t* data,
              uint32_t length);
    // A pause entry: every byte 0 but the command class 0xFF and the time in
    // bytes 20-21, least significant byte first.
    void FillPause(uint16_t ms);

    uint8_t GetCommandClass() const { return m_Bytes[tbRDM_OFFSET_COMMAND_CLASS]; }
    bool IsPause() const { return GetCommandClass() == 0xFF; }
    uint16_t GetPid() const { return (uint16_t)(m_Bytes[tbRDM_OFFSET_PID] << 8 | m_Bytes[tbRDM_OFFSET_PID + 1]); }
    uint8_t GetPdl() const { return m_Bytes[tbRDM_OFFSET_PDL]; }
    const uint8_t* GetData() const { return m_Bytes + tbRDM_OFFSET_DATA; }
    uint16_t GetPauseMs() const { return (uint16_t)(m_Bytes[tbRDM_OFFSET_PID] | m_Bytes[tbRDM_OFFSET_PID + 1] << 8); }
    void SetPauseMs(uint16_t ms);
};

// Whether a received message (no start code, length bytes of it) answers the
// request: from the UID and sub-device asked, with the response class of the
// request's class and for its PID. A queued message answers a GET of
// QUEUED_MESSAGE under its own PID and class.
bool tbRdmIsAnswerTo(const uint8_t* request, const uint8_t* message, uint32_t length);

// A device's request queue, oldest first; it owns its records.
typedef std::deque<std::unique_ptr<tbRdmPacket>> tbRdmPacketList;
