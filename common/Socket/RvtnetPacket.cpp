/*
 * Builds the fixed-size RVT-Net datagrams the socket sends and reads announcement fields from the
 * datagrams it receives. Every datagram starts with the six constant bytes of kHeader and a
 * big-endian opcode: WriteHeader writes them, HasHeader checks them, and GetOpcode returns 0 when
 * they are missing. Builders zero their buffer first and fill text fields through Utf8Field, which
 * never splits a UTF-8 character at a field's end. Readers bound every field by the datagram's
 * length, so a short datagram gives empty or default fields instead of reads past its end.
 */
#include "common/Socket/RvtnetPacket.h"

#include <cstring>

namespace tbRvtnet
{
namespace
{
const uint8_t kHeader[6] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01};

// Bytes of a text field: up to its first zero, its end or the datagram's end.
size_t FieldLength(const uint8_t* packet, size_t length, size_t offset, size_t fieldLength)
{
    // An offset at or beyond the datagram's end means the field is absent, so its length is 0.
    if (offset >= length)
        return 0;
    // The field is cut to what the datagram holds. For example, with length 30, offset 26 and a
    // 15-byte field, only 4 bytes are scanned.
    const size_t available = length - offset < fieldLength ? length - offset : fieldLength;
    size_t n = 0;
    while (n < available && packet[offset + n])
        ++n;
    return n;
}
}  // namespace

void WriteHeader(uint8_t* packet, uint16_t opcode)
{
    std::memcpy(packet, kHeader, sizeof(kHeader));
    packet[6] = (uint8_t)(opcode >> 8);
    packet[7] = (uint8_t)(opcode & 0xFF);
}

bool HasHeader(const uint8_t* packet, size_t length)
{
    return packet && length >= HeaderLength && std::memcmp(packet, kHeader, sizeof(kHeader)) == 0;
}

uint16_t GetOpcode(const uint8_t* packet, size_t length)
{
    return HasHeader(packet, length) ? (uint16_t)((packet[6] << 8) | packet[7]) : 0;
}

void BuildPoll(uint8_t (&packet)[PollLength])
{
    std::memset(packet, 0, sizeof(packet));
    WriteHeader(packet, OpPoll);
}

void WriteListEntry(uint8_t* packet, size_t index, const std::string& name, uint8_t red, uint8_t green, uint8_t blue,
                    uint16_t number)
{
    // Entries start at byte 12 and take 24 bytes each, so entry 39 ends at 12 + 24 * 40 = 972,
    // which is ListLength. The entry count at byte 8 is left to the caller.
    uint8_t* e = packet + 12 + ListEntryLength * index;
    std::memset(e, 0, ListEntryLength);
    std::memcpy(e, name.data(), name.size() < ListNameLength ? name.size() : ListNameLength);
    e[17] = red;
    e[18] = green;
    e[19] = blue;
    e[20] = (uint8_t)(number >> 8);
    e[21] = (uint8_t)(number & 0xFF);
}

std::string Utf8Field(const wxString& text, size_t maxChars, size_t maxBytes)
{
    const wxString cut = text.Left(maxChars);
    const wxScopedCharBuffer utf8 = cut.utf8_str();
    std::string s(utf8.data(), utf8.length());
    if (s.size() <= maxBytes)
        return s;
    // For example, with maxBytes 16 and a three-byte character at bytes 15-17, s[16] is a
    // continuation byte, so end steps back to 15 and the whole character is dropped.
    size_t end = maxBytes;
    // Back up over continuation bytes to the start of the cut character.
    while (end > 0 && ((uint8_t)s[end] & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

void BuildChat(uint8_t (&packet)[ChatLength], const wxString& text, uint8_t sequence, uint8_t typing,
               const wxString& userName)
{
    std::memset(packet, 0, sizeof(packet));
    WriteHeader(packet, OpChat);
    if (typing == 0)
    {
        // Only a message (typing 0) carries text and a sequence. Typing notices leave bytes 8-267
        // zero. The text fills bytes 8-263, the sequence is byte 267, the typing flag byte 268 and
        // the name bytes 272-291.
        const std::string t = Utf8Field(text, ChatTextLength, ChatTextLength);
        std::memcpy(packet + 8, t.data(), t.size());
        packet[267] = sequence;
    }
    packet[268] = typing;
    const std::string n = Utf8Field(userName, ChatNameLength, ChatNameLength);
    std::memcpy(packet + 272, n.data(), n.size());
}

void BuildCall(uint8_t (&packet)[CallLength])
{
    // No memset is needed: CallLength equals HeaderLength, so WriteHeader fills all eight bytes.
    WriteHeader(packet, OpCall);
}

uint32_t DecodeDeviceId(uint8_t low, uint8_t high)
{
    // For example, low 0x34 and high 0x12 give code 0x1234, whose digits 1, 2, 3, 4 make 1234.
    // High 0x1A stops at the A and gives 1.
    const unsigned code = (unsigned)high * 256u + low;
    uint32_t value = 0;
    // The "%04X" digits from the most significant; a letter ends the number.
    for (int shift = 12; shift >= 0; shift -= 4)
    {
        const unsigned digit = (code >> shift) & 0xF;
        if (digit > 9)
            break;
        value = value * 10 + digit;
    }
    return value;
}

void ReadAnnouncementFields(const uint8_t* packet, size_t length, AnnouncementFields& fields)
{
    fields = AnnouncementFields();
    if (!packet)
        return;
    const size_t modelLength = FieldLength(packet, length, ModelOffset, DeviceIdOffset - ModelOffset);
    fields.m_Model.assign(reinterpret_cast<const char*>(packet + ModelOffset), modelLength);
    // Both ID bytes, 41 and 42, must lie inside the datagram, so it needs at least 43 bytes. The
    // port count needs at least 44.
    if (length > DeviceIdOffset + 1)
        fields.m_DeviceId = DecodeDeviceId(packet[DeviceIdOffset], packet[DeviceIdOffset + 1]);
    if (length > PortCountOffset)
        fields.m_PortCount = packet[PortCountOffset];
}
}  // namespace tbRvtnet

namespace tbRvtnet
{
wxString ReadDeviceName(const uint8_t* packet, size_t length)
{
    if (!packet)
        return wxString();
    const size_t n = FieldLength(packet, length, DeviceNameOffset, ModelOffset - DeviceNameOffset);
    if (n == 0)
        return wxString();
    const char* name = reinterpret_cast<const char*>(packet + DeviceNameOffset);
    const wxString utf8 = wxString::FromUTF8(name, n);
    // FromUTF8 returns an empty string for bytes that are not valid UTF-8. The same n bytes are
    // then read as Latin-1, which accepts any byte.
    return utf8.empty() ? wxString(name, wxConvISO8859_1, n) : utf8;
}
}  // namespace tbRvtnet
