/*
 * Fill writes a request into a zeroed 256-byte block with multi-byte fields most significant byte
 * first. It leaves source UID, transaction and message count zero. FillPause stores a pause entry
 * whose time sits in the PID bytes least significant byte first. tbRdmIsAnswerTo decides whether a
 * received message answers a queued request.
 */
#include "common/RDM/RdmPacket.h"

#include "common/RDM/RdmPids.h"

#include <cstring>

bool tbRdmPacket::Fill(const uint8_t uid[6], uint16_t subDevice, uint8_t commandClass, uint16_t pid,
                       const uint8_t* data, uint32_t length)
{
    // Any data over 231 bytes, or a non-zero length with null data, fails before anything is
    // written.
    if (length > tbRDM_MAX_PDL || (length > 0 && !data))
        return false;
    std::memset(m_Bytes, 0, sizeof(m_Bytes));
    m_Bytes[tbRDM_OFFSET_SUB_START] = 0x01;
    // E1.20 counts the start code, which the record leaves out.
    m_Bytes[tbRDM_OFFSET_LENGTH] = (uint8_t)(24 + length);
    std::memcpy(m_Bytes + tbRDM_OFFSET_DEST_UID, uid, 6);
    m_Bytes[tbRDM_OFFSET_SUB_DEVICE] = (uint8_t)(subDevice >> 8);
    m_Bytes[tbRDM_OFFSET_SUB_DEVICE + 1] = (uint8_t)subDevice;
    m_Bytes[tbRDM_OFFSET_COMMAND_CLASS] = commandClass;
    m_Bytes[tbRDM_OFFSET_PID] = (uint8_t)(pid >> 8);
    m_Bytes[tbRDM_OFFSET_PID + 1] = (uint8_t)pid;
    m_Bytes[tbRDM_OFFSET_PDL] = (uint8_t)length;
    if (length > 0)
        std::memcpy(m_Bytes + tbRDM_OFFSET_DATA, data, length);
    return true;
}

void tbRdmPacket::FillPause(uint16_t ms)
{
    std::memset(m_Bytes, 0, sizeof(m_Bytes));
    m_Bytes[tbRDM_OFFSET_COMMAND_CLASS] = tbRDM_PAUSE_ENTRY;
    SetPauseMs(ms);
}

void tbRdmPacket::SetPauseMs(uint16_t ms)
{
    // Little-endian: 300 ms is stored as 0x2C then 0x01.
    m_Bytes[tbRDM_OFFSET_PID] = (uint8_t)ms;
    m_Bytes[tbRDM_OFFSET_PID + 1] = (uint8_t)(ms >> 8);
}

bool tbRdmIsAnswerTo(const uint8_t* request, const uint8_t* message, uint32_t length)
{
    // Too short to hold the PID field: no answer.
    if (!request || !message || length < tbRDM_OFFSET_PID + 2)
        return false;
    // The answer's source must be the request's destination, with the same sub-device.
    if (std::memcmp(message + tbRDM_OFFSET_SOURCE_UID, request + tbRDM_OFFSET_DEST_UID, 6) != 0 ||
        tbRdmRead16(message + tbRDM_OFFSET_SUB_DEVICE) != tbRdmRead16(request + tbRDM_OFFSET_SUB_DEVICE))
        return false;
    const uint8_t asked = request[tbRDM_OFFSET_COMMAND_CLASS];
    const uint8_t answered = message[tbRDM_OFFSET_COMMAND_CLASS];
    if (asked == tbRDM_GET_COMMAND && tbRdmRead16(request + tbRDM_OFFSET_PID) == tbRDM_PID_QUEUED_MESSAGE)
        return answered == tbRDM_GET_COMMAND_RESPONSE || answered == tbRDM_SET_COMMAND_RESPONSE;
    // A GET_COMMAND is answered by GET_COMMAND_RESPONSE, one above it, with the same PID.
    return answered == asked + 1 &&
           tbRdmRead16(message + tbRDM_OFFSET_PID) == tbRdmRead16(request + tbRDM_OFFSET_PID);
}
