#pragma once
// What both switch generations share in their blocks and announcements:
// texts, little-endian words, the firmware number and the link-state lines.
#include "common/CustomProperties/SwitchGBPortProperty.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace tbSwitchBlock
{
constexpr uint32_t NameOffset = 8;
constexpr uint32_t NameField = 18;
constexpr uint32_t NameBytes = 16;
constexpr uint32_t LockOffset = 26;
constexpr uint32_t PortCountOffset = 27;
constexpr uint32_t BacklightOffset = 28;
constexpr uint32_t ControlVlanOffset = 30;
constexpr uint32_t VersionOffset = 32;
constexpr uint32_t VersionField = 32;
constexpr uint32_t BacklightIntensityOffset = 64;
constexpr uint32_t LedsIntensityOffset = 65;

// A zero-terminated text inside its field and the datagram: UTF-8, or
// Latin-1 when the bytes are not UTF-8.
wxString ReadText(const uint8_t* packet, uint32_t length, uint32_t offset, uint32_t field);
// The name as it travels: cut at 16 bytes on a character boundary.
wxString SentName(const wxString& name);
void WriteName(uint8_t* block, const wxString& name);
inline uint16_t ReadWord(const uint8_t* packet, uint32_t offset)
{
    return (uint16_t)(packet[offset] | (packet[offset + 1] << 8));
}
inline void WriteWord(uint8_t* packet, uint32_t offset, uint32_t value)
{
    packet[offset] = (uint8_t)(value & 0xFF);
    packet[offset + 1] = (uint8_t)((value >> 8) & 0xFF);
}
// The version as a number: cut before the first blank, without its dots,
// cut back to its last digit ("2.10 x" -> 210); -1 without any digit.
long FirmwareNumber(const wxString& version);
// One log line per port below count whose announced state differs from the
// stored one: connections, or a loop port's failure and return.
std::vector<wxString> LinkStateLines(const std::function<tbSwitchGBPortProperty*(int)>& port,
                                     const uint8_t* stored, const uint8_t* announced, int count);
}  // namespace tbSwitchBlock
