// The Sparrow's general configuration: the node base's record with the LED
// address in bytes 90-93 of a 222-byte packet. Its read and verify take
// only name, software version, RDM flag and LED address.
#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/App/TembraLog.h"

namespace
{
enum : uint32_t
{
    NameOffset = 8,
    NameField = 17,  // bytes 8-24
    FlagsOffset = 25,
    VersionOffset = 36,
    VersionField = 54,  // bytes 36-89
    LedOffset = 90,
    LedEnd = 94,
    RecordLength = 222,
    LedMax = 510,
};

constexpr uint8_t kFlagRdm = 0x02;

uint32_t ReadBe32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

// A record too short to hold the LED address is not a Sparrow's.
bool IsWhole(const uint8_t* packet, uint32_t length)
{
    if (packet && length >= LedEnd)
        return true;
    DebugPrint(wxString::Format(wxT("Sparrow: general record of %u bytes refused\n"), length));
    return false;
}

// An address the LED cannot have changes nothing; logged, never asked
// about (it comes from a packet).
bool IsLedAddress(tbRVTNode* node, uint32_t address)
{
    if (address <= LedMax)
        return true;
    const wxString text =
        wxString::Format(_("Node '%s' reported LED address %u, outside 0 to %d"), node->GetName(), address, (int)LedMax);
    if (g_Log)
        g_Log->AddLog(text, node, false);
    DebugPrint(text + wxT("\n"));
    return false;
}
}  // namespace

void tbRVTSparrow::ProgramGeneralConfig()
{
    uint8_t record[RecordLength] = {};
    BuildGeneralConfigPacket(record);
    const uint32_t led = (uint32_t)m_LedAddress.GetValue();
    record[LedOffset] = (uint8_t)(led >> 24);
    record[LedOffset + 1] = (uint8_t)(led >> 16);
    record[LedOffset + 2] = (uint8_t)(led >> 8);
    record[LedOffset + 3] = (uint8_t)led;
    SendPacket(record, sizeof(record));
}

void tbRVTSparrow::ApplyGeneralReply(const uint8_t* packet, uint32_t length)
{
    if (!IsWhole(packet, length))
        return;
    m_Name.SetValue(ReadRecordText(packet, length, NameOffset, NameField).Strip(wxString::both));
    m_SoftwareVersion.SetValue(ReadRecordText(packet, length, VersionOffset, VersionField));
    m_RdmCapable = (packet[FlagsOffset] & kFlagRdm) != 0;
    for (pqProperty* port : m_PortList)
        SetPortRdmAvailable(port, m_RdmCapable);
    const uint32_t led = ReadBe32(packet + LedOffset);
    if (IsLedAddress(this, led))
        m_LedAddress.SetValue((int)led);
}

bool tbRVTSparrow::CompareGeneralReply(const uint8_t* packet, uint32_t length)
{
    if (!IsWhole(packet, length))
        return false;
    // Compared as it travels, so a device holding what was sent is equal.
    const wxString name = ReadRecordText(packet, length, NameOffset, NameField).Strip(wxString::both);
    const bool nameEqual = name == GetSentName(m_Name.GetValue()).Strip(wxString::both);
    m_SoftwareVersion.SetValue(ReadRecordText(packet, length, VersionOffset, VersionField));
    m_RdmCapable = (packet[FlagsOffset] & kFlagRdm) != 0;
    for (pqProperty* port : m_PortList)
        SetPortRdmAvailable(port, m_RdmCapable);
    const uint32_t led = ReadBe32(packet + LedOffset);
    const bool ledEqual = IsLedAddress(this, led) && (int)led == m_LedAddress.GetValue();
    return nameEqual && ledEqual;
}
