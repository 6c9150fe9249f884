// The general configuration record: the node's device-wide settings as the
// device sends and takes them (name, lock, backlight, generation, RDM).
#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/Socket/RvtnetPacket.h"
#include "common/UpdatePropList.h"

#include <cstring>

namespace
{
enum : uint32_t
{
    NameOffset = 8,
    NameField = 17,  // bytes 8-24: 16 bytes of text and the zero that ends it
    NameBytes = 16,
    FlagsOffset = 25,
    LockOffset = 34,
    BacklightOffset = 35,
    VersionOffset = 36,
    RecordEnd = 90,
};

enum : uint8_t
{
    FlagGeneration3 = 0x01,
    FlagRdm = 0x02,
    FlagsKorvalink = 0x07,
};

bool Hidden(const pqProperty& p)
{
    return p.HasFlag(pqPROPERTY_HIDDEN);
}
}  // namespace

// Returns the text that starts at offset and ends at its first zero byte or after field bytes,
// whichever comes first, but never past length. For example, length 20, offset 8 and field 17
// leave room for 12 bytes. A null packet, an offset at or past length, or an empty text gives an
// empty string.
wxString tbRVTNode::ReadRecordText(const uint8_t* packet, uint32_t length, uint32_t offset, uint32_t field)
{
    if (!packet || length <= offset)
        return wxString();
    const uint32_t room = std::min(field, length - offset);
    const char* text = reinterpret_cast<const char*>(packet + offset);
    const size_t n = strnlen(text, room);
    if (n == 0)
        return wxString();
    const wxString utf8 = wxString::FromUTF8(text, n);
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so such bytes are read as
    // ISO-8859-1 instead and are never dropped.
    return utf8.empty() ? wxString(text, wxConvISO8859_1, n) : utf8;
}

// Passes the name through the same Utf8Field conversion the outgoing record uses, so a comparison
// sees the name as it was sent and not the longer local text.
wxString tbRVTNode::GetSentName(const wxString& name)
{
    return wxString::FromUTF8(tbRvtnet::Utf8Field(name, NameBytes, NameBytes).c_str());
}

void tbRVTNode::BuildGeneralConfigPacket(uint8_t* buffer)
{
    buffer[6] = 0x00;
    buffer[7] = 0x20;
    // Zeroing all 17 bytes first ends a name of up to 16 bytes with a zero and clears whatever the
    // buffer held before.
    std::memset(buffer + NameOffset, 0, NameField);
    const std::string name = tbRvtnet::Utf8Field(m_Name.GetValue(), NameBytes, NameBytes);
    std::memcpy(buffer + NameOffset, name.data(), name.size());
    uint8_t flags = 0;
    if (m_NodeGeneration.GetValue() == 3)
        flags |= FlagGeneration3;
    if (m_RdmCapable)
        flags |= FlagRdm;
    buffer[FlagsOffset] = flags;
    // Clears bytes 26-33, which lie between the flags byte and the lock byte.
    std::memset(buffer + 26, 0, 8);
    // The lock goes out as 0 while its property is hidden, 2 when locked and 1 when unlocked.
    buffer[LockOffset] = Hidden(m_Lock) ? 0 : (m_Lock.GetValue() ? 2 : 1);
    buffer[BacklightOffset] = (uint8_t)m_Backlight.GetValue();
    // Clears bytes 36-89, the version text area, so no stale bytes are sent.
    std::memset(buffer + VersionOffset, 0, RecordEnd - VersionOffset);
}

void tbRVTNode::ProgramGeneralConfig()
{
    // The record starts all zero, so bytes that BuildGeneralConfigPacket leaves alone are sent as
    // 0.
    uint8_t record[tbGENERAL_RECORD_LENGTH] = {};
    BuildGeneralConfigPacket(record);
    SendPacket(record, sizeof(record));
}

void tbRVTNode::ApplyGeneralReply(const uint8_t* packet, uint32_t length)
{
    // The reply must reach the backlight byte (at least 36 bytes) before any field is read.
    if (!packet || length <= BacklightOffset)
        return;
    m_Name.SetValue(ReadRecordText(packet, length, NameOffset, NameField).Strip(wxString::both));
    // The lock counts as set only for a byte of 2; a hidden lock is always cleared.
    m_Lock.SetValue(!Hidden(m_Lock) && packet[LockOffset] == 2);
    if (!Hidden(m_Backlight))
        m_Backlight.SetValue(packet[BacklightOffset]);
    const uint8_t flags = packet[FlagsOffset];
    const size_t ports = GetSequencePortCount();
    // The generation and each port's generation change only when the reply's flag disagrees with
    // the local value, so repeated replies do not touch the ports.
    if (flags & FlagGeneration3)
    {
        if (m_NodeGeneration.GetValue() != 3)
        {
            m_NodeGeneration.SetValue(3);
            for (size_t i = 0; i < ports; ++i)
                if (pqProperty* port = GetSequencePort((int)i))
                    SetPortGeneration(port, 3);
        }
        // ReadRecordText bounds the version text by length, so a reply shorter than 90 bytes gives
        // a shorter or empty version.
        m_SoftwareVersion.SetValue(ReadRecordText(packet, length, VersionOffset, RecordEnd - VersionOffset));
    }
    else
    {
        // A reply without the generation-3 flag moves only a generation-3 node down to 2; any
        // other generation stays as it is.
        if (m_NodeGeneration.GetValue() == 3)
        {
            m_NodeGeneration.SetValue(2);
            for (size_t i = 0; i < ports; ++i)
                if (pqProperty* port = GetSequencePort((int)i))
                    SetPortGeneration(port, 2);
        }
        m_SoftwareVersion.SetValue(wxString());
    }
    m_RdmCapable = (flags & FlagRdm) != 0;
    for (pqProperty* port : m_PortList)
        SetPortRdmAvailable(port, m_RdmCapable);
    const bool korvalink = (flags & FlagsKorvalink) != 0;
    SetPortFlag(korvalink);
}

// Besides returning whether the name, lock, backlight and generation match, this also takes the
// version, RDM flag and port flag from the reply, just as ApplyGeneralReply does.
bool tbRVTNode::CompareGeneralReply(const uint8_t* packet, uint32_t length)
{
    // A record too short to hold what is compared differs.
    if (!packet || length <= BacklightOffset)
        return false;
    bool result = true;
    const wxString name = ReadRecordText(packet, length, NameOffset, NameField).Strip(wxString::both);
    if (name != GetSentName(m_Name.GetValue()).Strip(wxString::both))
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericName"));
        result = false;
    }
    const int lockValue = m_Lock.GetValue() ? 1 : 0;
    // The device sends 2 for locked and 1 for unlocked, so subtracting 1 lines the byte up with
    // lockValue: a byte of 2 matches a local 1.
    if (!Hidden(m_Lock) && (int)packet[LockOffset] - 1 != lockValue)
    {
        DebugPrint(wxString::Format(wxT("UI Lock not ok! Packet: %d, Local: %d\n"), (int)packet[LockOffset], lockValue));
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericUILock"));
        result = false;
    }
    if (!Hidden(m_Backlight) && (int)packet[BacklightOffset] != m_Backlight.GetValue())
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericBacklight"));
        result = false;
    }
    const uint8_t flags = packet[FlagsOffset];
    const bool generation3 = (flags & FlagGeneration3) != 0;
    // A generation mismatch makes the result false but queues no property, since the generation is
    // not something the record programs.
    if (generation3 != (m_NodeGeneration.GetValue() == 3))
        result = false;
    m_SoftwareVersion.SetValue(generation3 ? ReadRecordText(packet, length, VersionOffset, RecordEnd - VersionOffset)
                                           : wxString());
    m_RdmCapable = (flags & FlagRdm) != 0;
    for (pqProperty* port : m_PortList)
        SetPortRdmAvailable(port, m_RdmCapable);
    SetPortFlag((flags & FlagsKorvalink) != 0);
    return result;
}
