// The third-generation switch's configuration protocol: the 1354-byte
// switch block, then the units' port records addressed by port address; the
// five-second poll of the block that keeps the units up to date.
#include "common/NetworkItems/SwitchBases.h"

#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/SwitchBlock.h"
#include "common/UpdatePropList.h"

#include <cstring>

using namespace tbSwitchBlock;

namespace
{
// Opcodes sit in byte 7 of every packet. The same values name requests and recognise their
// replies.
enum : uint8_t
{
    OpUnitVersion = 0x18,
    OpProgramPort = 0x30,
    OpReadPort = 0x31,
    OpProgramBlock = 0x40,
    OpReadBlock = 0x41,
};

// A port reply shorter than this is not read as a port record. Byte 8 carries the record's port
// address.
constexpr uint32_t kPortRecordMin = 10;
// Byte of a unit-version request and reply that holds the unit number. In OnUnitVersion, unit 0 is
// the switch itself and 1 and up are its units.
constexpr uint32_t kUnitNumberOffset = 18;
// The version text of a unit-version reply starts here and spans up to kUnitVersionField bytes.
constexpr uint32_t kUnitVersionOffset = 24;
constexpr uint32_t kUnitVersionField = 32;

// A block reply must be at least a full block long, carry 0x80 in byte 6 and echo OpReadBlock in
// byte 7. Anything else is ignored by OnReadReply.
bool IsBlockReply(const uint8_t* packet, uint32_t length)
{
    return length >= tbSWITCH_V3_BLOCK_LENGTH && packet[6] == 0x80 && packet[7] == OpReadBlock;
}

// The high nibble is the unit plus one and the low nibble is the record, the inverse of
// UnitPortOf. For example, unit 1, record 3 gives 16*2+3 = 35 (0x23).
int Address(int unit, int record)
{
    return 16 * (unit + 1) + record;
}
}  // namespace

// ------------------------------------------------------------ the block

void tbRVTSwitchV3::ApplySwitchConfig(const uint8_t* block, uint32_t length)
{
    // A short block is ignored as a whole, so nothing is ever applied partially.
    if (!block || length < tbSWITCH_V3_BLOCK_LENGTH)
        return;
    m_Name.SetValue(ReadText(block, length, NameOffset, NameField));
    m_ControlVlan.SetValue(ReadWord(block, ControlVlanOffset));
    m_SoftwareVersion.SetValue(ReadText(block, length, VersionOffset, VersionField));
    // The lock travels as 1 (unlocked) or 2 (locked), as PackSwitchConfig writes it. Any other
    // byte reads as unlocked.
    m_Lock.SetValue(block[LockOffset] == 2);
    m_Backlight.SetValue(ReadWord(block, BacklightOffset));
    m_BacklightIntensity.SetValue(block[BacklightIntensityOffset]);
    m_LedsIntensity.SetValue(block[LedsIntensityOffset]);
    // The port count comes from the block, not from m_PortArray. Ports GetSwitchPort does not
    // return are skipped.
    for (int p = 0; p < block[PortCountOffset]; ++p)
        if (tbSwitchGBPortProperty* port = GetSwitchPort(p))
            port->ApplySwitchConfigV3(block, p, tbSWITCH_V3_BLOCK_LENGTH);
    UpdateSlave(block);
}

// True means the switch matches. On the first difference, the differing property's name goes to
// g_UpdatePropList. A match also stores each unit's port count and asks for every unit record.
bool tbRVTSwitchV3::CompareSwitchConfig(const uint8_t* block, uint32_t length)
{
    // A block too short for what is compared counts as a difference.
    if (!block || length < tbSWITCH_V3_BLOCK_LENGTH)
        return false;
    if (ReadText(block, length, NameOffset, NameField) != SentName(m_Name.GetValue()))
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericName"));
        return false;
    }
    // A hidden control VLAN is never compared.
    if (!m_ControlVlan.HasFlag(pqPROPERTY_HIDDEN) && ReadWord(block, ControlVlanOffset) != m_ControlVlan.GetValue())
        return false;
    // The version is adopted, not compared, so a different version never fails a verify.
    m_SoftwareVersion.SetValue(ReadText(block, length, VersionOffset, VersionField));
    // A lock byte of 0 hides the lock and skips the check. Otherwise the wire values 1 and 2 are
    // compared with 0 and 1.
    if (block[LockOffset] == 0)
        m_Lock.SetFlags(pqPROPERTY_HIDDEN);
    else if ((int)block[LockOffset] - 1 != (m_Lock.GetValue() ? 1 : 0))
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericUILock"));
        return false;
    }
    // Only the backlight word is compared. The two intensities are not checked.
    if (ReadWord(block, BacklightOffset) != (uint32_t)m_Backlight.GetValue())
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericBacklight"));
        return false;
    }
    for (int p = 0; p < block[PortCountOffset]; ++p)
    {
        tbSwitchGBPortProperty* port = GetSwitchPort(p);
        if (port && !port->CompareSwitchConfigV3(block, p, tbSWITCH_V3_BLOCK_LENGTH))
        {
            if (g_UpdatePropList)
                g_UpdatePropList->Add(this, port->GetName());
            return false;
        }
    }
    // The slave is updated only once every compared field has matched.
    UpdateSlave(block);
    // Every unit port's record is asked at once; the replies name their
    // ports.
    for (int u = 0; u < tbSWITCH_MAX_UNITS; ++u)
    {
        // These counts are the bound AdvanceRecord walks by. They are also the baseline
        // HandleUnsolicitedPacket compares each polled block against.
        m_PortCounts[u] = UnitNibble(block, u);
        for (int p = 0; p < m_PortCounts[u]; ++p)
            RequestPortConfig(Address(u, p));
    }
    return true;
}

void tbRVTSwitchV3::PackSwitchConfig(uint8_t* block)
{
    // The block is zeroed first. Then the fill range, whose bounds are inclusive, is set to 0xFF
    // before any field is written over it.
    std::memset(block, 0, tbSWITCH_V3_BLOCK_LENGTH);
    std::memset(block + tbSWITCH_V3_FILL_FIRST, 0xFF, tbSWITCH_V3_FILL_LAST - tbSWITCH_V3_FILL_FIRST + 1);
    block[7] = OpProgramBlock;
    WriteName(block, m_Name.GetValue());
    block[LockOffset] = (uint8_t)((m_Lock.GetValue() ? 1 : 0) + 1);
    // The count is the size of m_PortArray cut to one byte, whether or not every entry packs
    // itself below.
    block[PortCountOffset] = (uint8_t)m_PortArray.size();
    WriteWord(block, BacklightOffset, (uint32_t)m_Backlight.GetValue());
    WriteWord(block, ControlVlanOffset, m_ControlVlan.GetValue());
    block[BacklightIntensityOffset] = (uint8_t)m_BacklightIntensity.GetValue();
    block[LedsIntensityOffset] = (uint8_t)m_LedsIntensity.GetValue();
    // Entries that are not gigabit ports are skipped, so their bytes keep the zero or 0xFF fill.
    for (size_t p = 0; p < m_PortArray.size(); ++p)
        if (tbSwitchGBPortProperty* port = dynamic_cast<tbSwitchGBPortProperty*>(m_PortArray[p]))
            port->PackSwitchConfigV3(block, (int)p);
}

// ------------------------------------------------------------ read and verify

void tbRVTSwitchV3::StartRead()
{
    // Each operation starts at the general step with the unit and record cursors at zero. The
    // block reply then drives the port step.
    m_Dismissed = false;
    SetOperation(tbNODE_READ, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    m_UnitIndex = 0;
    m_RecordIndex = 0;
    SendOpcodeRequest(OpReadBlock);
}

void tbRVTSwitchV3::StartVerify()
{
    // Verify clears m_FirmwareHint where read and program clear m_Dismissed.
    m_FirmwareHint = false;
    SetOperation(tbNODE_VERIFY, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    m_UnitIndex = 0;
    m_RecordIndex = 0;
    SendOpcodeRequest(OpReadBlock);
}

void tbRVTSwitchV3::RequestUnitRecord()
{
    RequestPortConfig(Address(m_UnitIndex, m_RecordIndex));
}

// Steps the (unit, record) cursor and says whether a record remains. With port counts {3,2} and
// two units, (0,2) moves to (1,0) and returns true; (1,1) moves to (2,0) and returns false. The
// unit index is checked against 16 before m_PortCounts is read.
bool tbRVTSwitchV3::AdvanceRecord()
{
    ++m_RecordIndex;
    if (m_UnitIndex < 16 && m_RecordIndex < m_PortCounts[m_UnitIndex])
        return true;
    m_RecordIndex = 0;
    ++m_UnitIndex;
    return m_UnitIndex < m_UnitCount;
}

tbBasePortProperty* tbRVTSwitchV3::UnitPortOf(const uint8_t* packet, uint32_t length) const
{
    if (length < kPortRecordMin || packet[7] != OpReadPort)
        return nullptr;
    // The address byte 0x23 names unit 2, that is m_Units[1], port 3. Unit 0 and units beyond
    // m_UnitCount give null.
    const int unit = packet[8] >> 4;
    if (unit < 1 || unit > m_UnitCount || !m_Units[unit - 1].m_Node)
        return nullptr;
    return m_Units[unit - 1].m_Node->GetPort(packet[8] & 0x0F);
}

void tbRVTSwitchV3::OnReadReply(const uint8_t* packet, uint32_t length)
{
    // In the general step, only a full block reply moves the read on. Other packets are dropped
    // while it waits.
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        if (!IsBlockReply(packet, length))
            return;
        ApplySwitchConfig(packet, length);
        SetOperation(tbNODE_READ, tbNODE_STEP_PORTS);
        m_UnitIndex = 0;
        m_RecordIndex = 0;
        // With no units, the read ends right after the block.
        if (m_UnitCount > 0)
            RequestUnitRecord();
        else
            ReadDone();
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS)
        return;
    tbBasePortProperty* port = UnitPortOf(packet, length);
    if (!port)
        return;
    // The reply's own address picks the port. The cursor moves by one for each accepted reply,
    // whichever port it named.
    ApplyPortRecord(port, packet, length);
    if (AdvanceRecord())
        RequestUnitRecord();
    else
        ReadDone();
}

void tbRVTSwitchV3::OnVerifyReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        // Unlike the read, any reply shorter than a block fails the verify here, because
        // CompareSwitchConfig treats it as a difference.
        if (!CompareSwitchConfig(packet, length))
        {
            VerifyDone(false);
            return;
        }
        SetOperation(tbNODE_VERIFY, tbNODE_STEP_PORTS);
        m_UnitIndex = 0;
        m_RecordIndex = 0;
        if (m_UnitCount > 0)
            RequestUnitRecord();
        else
            VerifyDone(true);
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS)
        return;
    if (packet[7] != OpReadPort)
        return;
    // A record too short to name its port differs; a record of a port the
    // switch lacks is ignored rather than ending the verify as successful.
    tbBasePortProperty* port = UnitPortOf(packet, length);
    if (!port && length >= kPortRecordMin)
        return;
    if (!port)
    {
        VerifyDone(false);
        return;
    }
    if (!ComparePortRecord(port, packet, length))
    {
        if (g_UpdatePropList)
        {
            // The mismatch text from GetPortMismatchText is preferred. The port's name is used
            // only when that text is empty.
            const wxString key = GetPortMismatchText(port);
            g_UpdatePropList->Add(this, key.empty() ? port->GetName() : key);
        }
        VerifyDone(false);
        return;
    }
    // The unit's records were all asked with the block; only a new unit's
    // first record is asked again.
    const int unit = m_UnitIndex;
    if (!AdvanceRecord())
        VerifyDone(true);
    else if (m_UnitIndex != unit)
        RequestUnitRecord();
}

void tbRVTSwitchV3::ReadDone()
{
    // After the base read finishes, one version request goes out per unit, numbered 1 to
    // m_UnitCount. Their replies come back through OnUnitVersion.
    tbRVTNodeV3::ReadDone();
    for (int unit = 1; unit <= m_UnitCount; ++unit)
    {
        // Only the opcode and the unit number are set. Every other byte stays zero.
        uint8_t request[tbUNIT_VERSION_LENGTH] = {};
        request[7] = OpUnitVersion;
        request[kUnitNumberOffset] = (uint8_t)unit;
        SendRequest(request, sizeof(request));
    }
}

void tbRVTSwitchV3::VerifyDone(bool ok)
{
    tbRVTNodeV3::VerifyDone(ok);
    // Unit states are refreshed after every verify, whether it passed or failed.
    UpdateUnitStates();
}

// ------------------------------------------------------------ program

void tbRVTSwitchV3::ProgramGeneralConfig()
{
    m_Dismissed = false;
    SetOperation(tbNODE_PROGRAM, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    m_UnitIndex = 0;
    m_RecordIndex = 0;
    // The block goes out first. Its acknowledgement, in the general step of OnProgramReply, starts
    // the unit records.
    uint8_t block[tbSWITCH_V3_BLOCK_LENGTH];
    PackSwitchConfig(block);
    SendRequest(block, sizeof(block));
}

bool tbRVTSwitchV3::SendUnitPortRecord(int unit, int record, uint8_t* buffer)
{
    // A unit outside 0 to m_UnitCount-1, or a missing port, is logged and nothing is sent. Callers
    // ignore the false.
    tbRVTNode* node = unit >= 0 && unit < m_UnitCount ? m_Units[unit].m_Node : nullptr;
    tbBasePortProperty* port = node ? node->GetPort(record) : nullptr;
    if (!port)
    {
        DebugPrint(wxT("ERROR, I should not get here..\n"));
        return false;
    }
    // The record is built under its port address. An empty or oversized record is not sent.
    const uint32_t length = port->BuildDeviceConfig(Address(unit, record), buffer);
    if (length == 0 || length > tbNODE_REQUEST_SIZE)
    {
        DebugPrint(wxT("ERROR, I should not get here..\n"));
        return false;
    }
    SendRequest(buffer, length);
    return true;
}

void tbRVTSwitchV3::OnProgramReply(const uint8_t* packet, uint32_t length)
{
    // A fresh zeroed buffer is used for each reply that sends a record.
    uint8_t buffer[tbNODE_REQUEST_SIZE] = {};
    switch (m_Step)
    {
    case tbNODE_STEP_PASSWORD:
        // Accepted: the password is adopted and the block goes out
        // (ProgramGeneralConfig); refused: the password question.
        tbRVTNodeV3::OnProgramReply(packet, length);
        return;
    case tbNODE_STEP_GENERAL:
        if (packet[7] != OpProgramBlock)
            return;
        SetOperation(tbNODE_PROGRAM, tbNODE_STEP_PORTS);
        if (m_UnitCount == 0)
            FinishProgramming();
        else
            SendUnitPortRecord(m_UnitIndex, m_RecordIndex, buffer);
        return;
    case tbNODE_STEP_PORTS: break;
    default: return;
    }
    if (packet[7] != OpProgramPort)
        return;
    // The first 10 bytes of the pending request give the address it carried in byte 8. A reply
    // shorter than 10 bytes is accepted without this check.
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    if (length >= kPortRecordMin && packet[8] != sent[8])
        return;  // a late acknowledgement of another record
    // Programming bounds each unit by m_Units[].m_PortCount, while read and verify use the counts
    // from the block.
    ++m_RecordIndex;
    if (m_RecordIndex >= m_Units[m_UnitIndex].m_PortCount)
    {
        m_RecordIndex = 0;
        ++m_UnitIndex;
    }
    if (m_UnitIndex >= m_UnitCount)
        FinishProgramming();
    else
        SendUnitPortRecord(m_UnitIndex, m_RecordIndex, buffer);
}

// ------------------------------------------------------------ poll and unsolicited packets

void tbRVTSwitchV3::OnTimer(int elapsedMs)
{
    tbRVTNodeV3::OnTimer(elapsedMs);
    // Elapsed time builds up across ticks, and a poll is sent once tbSWITCH_POLL_MS is reached.
    m_PollTime += elapsedMs;
    if (m_PollTime < tbSWITCH_POLL_MS)
        return;
    {
        // An operation awaiting its reply keeps its request: the poll waits.
        std::lock_guard<std::mutex> lock(m_RequestLock);
        // m_PollTime is not reset here, so the poll goes out on the first tick after the operation
        // stops waiting.
        if (m_AwaitingReply && m_Operation != tbNODE_IDLE)
            return;
    }
    m_PollTime = 0;
    SendOpcodeRequest(OpReadBlock);
}

void tbRVTSwitchV3::HandleUnsolicitedPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    (void)sender;
    // Eight bytes are needed to read the opcode in byte 7.
    if (!packet || length < 8)
        return;
    if (packet[7] == OpUnitVersion)
    {
        OnUnitVersion(packet, length);
        return;
    }
    if (packet[7] != OpReadBlock || length < tbSWITCH_V3_BLOCK_LENGTH)
        return;
    // Any unit whose port count differs from the stored one triggers a full read for a new switch,
    // and only a slave update otherwise. m_PortCounts is not changed here, so each later poll that
    // still differs repeats this until CompareSwitchConfig stores the new counts.
    for (int i = 0; i < tbSWITCH_MAX_UNITS; ++i)
        if (UnitNibble(packet, i) != m_PortCounts[i])
        {
            if (m_State == tbNETWORK_ITEM_NEW)
                StartRead();
            else
                UpdateSlave(packet);
            return;
        }
}

void tbRVTSwitchV3::OnUnitVersion(const uint8_t* packet, uint32_t length)
{
    // The reply must reach the unit number byte.
    if (!packet || length <= kUnitNumberOffset)
        return;
    const int unit = packet[kUnitNumberOffset];
    const wxString text = ReadText(packet, length, kUnitVersionOffset, kUnitVersionField);
    // Unit 0 sets the switch's own version. Units above both tbSWITCH_MAX_UNITS and m_UnitCount
    // are ignored without notifying.
    if (unit == 0)
        m_SoftwareVersion.SetValue(text);
    else if (unit <= tbSWITCH_MAX_UNITS && unit <= m_UnitCount)
        m_Units[unit - 1].m_SoftwareVersion = text;
    else
        return;
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
}
