#pragma once
// RVT-Net socket-level messages: builders of what the socket sends and a
// reader of the fields it takes from any datagram. No window, no socket.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tbRvtnet
{
// Opcodes (bytes 6-7, big-endian).
constexpr uint16_t OpPoll = 0x0010;
constexpr uint16_t OpSwitchAnnouncement = 0x0011;
constexpr uint16_t OpVlanList = 0x0043;
constexpr uint16_t OpUniverseList = 0x0044;
constexpr uint16_t OpUniverseListRequest = 0x0045;
constexpr uint16_t OpTakeOver = 0x0050;
constexpr uint16_t OpPortStatus = 0x0080;
constexpr uint16_t OpChat = 0x0201;
constexpr uint16_t OpCall = 0x0202;

constexpr size_t HeaderLength = 8;
constexpr size_t PollLength = 10;
constexpr size_t ListLength = 972;
constexpr size_t ListEntries = 40;
constexpr size_t ListEntryLength = 24;
constexpr size_t ListNameLength = 16;
constexpr size_t ChatLength = 292;
constexpr size_t ChatTextLength = 256;
constexpr size_t ChatNameLength = 20;
constexpr size_t CallLength = 8;

// Fields of a switch announcement as the socket reads them from any datagram.
constexpr size_t DeviceNameOffset = 8;
constexpr size_t ModelOffset = 26;
constexpr size_t DeviceIdOffset = 41;  // low byte; the high byte follows
constexpr size_t PortCountOffset = 43;

// Bytes 0-5 and the opcode.
void WriteHeader(uint8_t* packet, uint16_t opcode);
// The datagram holds the whole header (00 36 93 16 00 01 and an opcode).
bool HasHeader(const uint8_t* packet, size_t length);
// Bytes 6-7; 0 for a datagram without the header.
uint16_t GetOpcode(const uint8_t* packet, size_t length);

void BuildPoll(uint8_t (&packet)[PollLength]);
// Writes entry `index` (0-39) of a VLAN or universe list: the name (at most
// 16 bytes, zero-padded), byte 16 zero, red, green, blue, the number
// big-endian, two zero bytes.
void WriteListEntry(uint8_t* packet, size_t index, const std::string& name, uint8_t red, uint8_t green, uint8_t blue,
                    uint16_t number);

// UTF-8 of the text's first maxChars characters, cut further to maxBytes
// bytes without splitting a character.
std::string Utf8Field(const wxString& text, size_t maxChars, size_t maxBytes);
// A chat message (typing 0) or typing notice (typing 1 started, 2 stopped;
// no text, sequence 0), 292 bytes.
void BuildChat(uint8_t (&packet)[ChatLength], const wxString& text, uint8_t sequence, uint8_t typing,
               const wxString& userName);
void BuildCall(uint8_t (&packet)[CallLength]);

// The device ID of an announcement: the four decimal digits packed two to a
// byte, read as "%04X" text and then as a decimal number (the leading digits
// only; 0 when the text starts with a letter).
uint32_t DecodeDeviceId(uint8_t low, uint8_t high);

// What the socket reads from every datagram that reaches the item search.
// A field that lies beyond the datagram reads as absent (empty text, 0);
// each text ends at its first zero byte or at the end of its field.
struct AnnouncementFields
{
    std::string m_Model;  // bytes 26-40
    uint32_t m_DeviceId = 0;
    int m_PortCount = -1;  // byte 43; -1 when the datagram is shorter
};
void ReadAnnouncementFields(const uint8_t* packet, size_t length, AnnouncementFields& fields);
// The device name of bytes 8-25, read only when a switch is made from the
// announcement: UTF-8, or Latin-1 when it is not UTF-8.
wxString ReadDeviceName(const uint8_t* packet, size_t length);
}  // namespace tbRvtnet
