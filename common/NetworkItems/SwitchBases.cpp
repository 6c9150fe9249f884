// The second-generation switch: its 450-byte switch block, the read, verify
// and program sequences over the block and the four merge outputs, the
// announcements' link states and the VLAN links of its ports.
#include "common/NetworkItems/SwitchBases.h"

#include "common/NetworkItems/ModelPorts.h"
#include "common/NetworkItems/SwitchBlock.h"
#include "common/App/TembraLog.h"
#include "common/UpdatePropList.h"

#include <cstring>

// Registers runtime type information with tbRVTNodeV2 as the base, so wxDynamicCast can recognise
// a switch among the network items.
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTSwitchV2, tbRVTNodeV2);

using namespace tbSwitchBlock;

namespace
{
// Opcodes travel in byte 7 of requests and replies. Block, port record and softpatch page each
// have a program code and a read code one above it; BuildPortPagePacket writes the program page
// code itself.
enum : uint8_t
{
    OpProgramBlock = 0x40,
    OpReadBlock = 0x41,
    OpProgramPort = 0x30,
    OpReadPort = 0x31,
    OpProgramPage = 0x32,
    OpReadPage = 0x33,
};

// A port or page reply must reach byte 9, because byte 8 carries the output index and byte 9 the
// page number checked against the pending request.
constexpr uint32_t kPortRecordMin = 10;
// Softpatch pages are asked for one at a time, from 11 up to and including 14, so four pages per
// output.
constexpr uint32_t kFirstPage = 11;
constexpr uint32_t kLastPage = 14;
// Merge outputs exist from this firmware on.
constexpr long kMergeFirmware = 211;

// The length test comes first so that bytes 6 and 7 are readable; byte 6 0x80 marks a reply.
bool IsBlockReply(const uint8_t* packet, uint32_t length)
{
    return length >= 8 && packet[6] == 0x80 && packet[7] == OpReadBlock;
}
}  // namespace

// InitMergeAndControl reads m_NodeGeneration when it creates the merge outputs, so the generation
// has to be set here before that call.
tbRVTSwitchV2::tbRVTSwitchV2()
{
    // A switch offers no port presets.
    m_NodeGeneration.SetValue(3);
    m_PresetMask = 0;
    // The switch is built without RDM; merge outputs are also taken out of the RDM port search.
    m_RdmCapable = false;
}

// The member properties are detached from the object before their storage goes. m_PortList and
// m_PortArray hold pointers into m_MergePorts, so they are emptied too.
tbRVTSwitchV2::~tbRVTSwitchV2()
{
    tbRemoveMemberProperty(this, &m_ControlVlan);
    tbRemoveMemberProperty(this, &m_ControlCategory);
    tbRemoveMemberProperties(this, m_MergePorts, 4);
    tbRemoveMemberProperty(this, &m_MergeCategory);
    tbRemoveMemberProperties(this, m_SwitchPorts, 8);
    m_PortList.clear();
    m_PortArray.clear();
}

// Creates the four merge outputs under the Merge category, followed by the Control category and
// its VLAN row. Link states start at zero, so the first announcement that reports any nonzero
// state differs from them and gets logged.
void tbRVTSwitchV2::InitMergeAndControl(wxUint32 controlCategoryFlags, wxUint32 controlVlanFlags)
{
    m_MergeCategory.Init(this, _("Merge"));
    AddProperty(&m_MergeCategory);
    const uint32_t generation = m_NodeGeneration.GetValue();
    for (uint32_t i = 0; i < 4; ++i)
    {
        m_MergePorts[i].Create(this, wxString::Format(wxT("Merge %u"), i + 1), wxPG_LABEL_STRING, (int32_t)generation,
                               pqPROPERTY_TELL_OWNER, 1, i);
        AddProperty(&m_MergePorts[i]);
        // The node's search for RDM ports passes over them.
        m_MergePorts[i].m_RdmMode = -1;
    }
    m_ControlCategory.Init(this, _("Control"));
    m_ControlCategory.SetFlags(controlCategoryFlags);
    AddProperty(&m_ControlCategory);
    m_ControlVlan.Init(this, _("Control VLAN"), wxPG_LABEL_STRING, controlVlanFlags, 1);
    AddProperty(&m_ControlVlan);
    for (uint8_t& state : m_LinkStates)
        state = 0;
}

// Only ports in the Merge category are gathered, so the switch ports under Port never enter
// m_PortArray. Its order, which is property order, is the index that m_PortIndex and MergeOutput
// use. An empty category name yields no outputs.
void tbRVTSwitchV2::BuildPortArray()
{
    m_PortList.clear();
    const wxString category = m_MergeCategory.GetName();
    for (size_t i = 0; i < GetPropertyCount(); ++i)
    {
        pqProperty* p = GetProperty(i);
        if (p->IsCategory() || category.empty() || p->GetCategory() != category)
            continue;
        if (tbBasePortProperty* port = dynamic_cast<tbBasePortProperty*>(p))
            m_PortList.push_back(port);
    }
    m_PortArray.assign(m_PortList.begin(), m_PortList.end());
    m_PortCount = (int32_t)m_PortArray.size();
}

// Any index outside 0 to 7 gives null.
tbSwitchGBPortProperty* tbRVTSwitchV2::GetSwitchPort(int index)
{
    return index >= 0 && index < 8 ? &m_SwitchPorts[index] : nullptr;
}

// The switch ports come in the order of the Port category's names. Apply, Compare and Pack use
// that position as the port's slot in the block.
std::vector<tbSwitchGBPortProperty*> tbRVTSwitchV2::CategoryPorts()
{
    std::vector<tbSwitchGBPortProperty*> ports;
    for (const wxString& name : GetPropertyNames(wxT("Port")))
        if (tbSwitchGBPortProperty* port = dynamic_cast<tbSwitchGBPortProperty*>(FindProperty(name)))
            ports.push_back(port);
    return ports;
}

// Out of range gives null. The sequences treat null as an output with nothing to send or compare.
tbBasePortProperty* tbRVTSwitchV2::MergeOutput(int index) const
{
    return index >= 0 && (size_t)index < m_PortArray.size() ? m_PortArray[(size_t)index] : nullptr;
}

// Switch ports are listed before merge outputs, one "label: value" line each.
wxArrayString tbRVTSwitchV2::Describe()
{
    wxArrayString lines;
    for (const wxString& category : {wxString(wxT("Port")), wxString(wxT("Merge"))})
        for (const wxString& name : GetPropertyNames(category))
            if (pqProperty* p = FindProperty(name))
                lines.Add(p->GetLabel() + wxT(": ") + p->GetValueAsString());
    return lines;
}

// Merge outputs are asked in array order and the first nonzero role wins. No output naming the
// universe gives 0.
uint32_t tbRVTSwitchV2::GetUniverseRole(uint32_t number, uint32_t kind)
{
    for (tbBasePortProperty* port : m_PortArray)
        if (const uint32_t role = port->GetUniverseRole(number, kind))
            return role;
    return 0;
}

// ------------------------------------------------------------ the block

void tbRVTSwitchV2::ApplySwitchConfig(const uint8_t* packet, uint32_t length)
{
    // A short block is ignored as a whole and nothing is partly taken.
    if (!packet || length < tbSWITCH_V2_BLOCK_MIN)
        return;
    m_Name.SetValue(ReadText(packet, length, NameOffset, NameField));
    m_ControlVlan.SetValue(ReadWord(packet, ControlVlanOffset));
    m_SoftwareVersion.SetValue(ReadText(packet, length, VersionOffset, VersionField));
    // The device marks a lock with 2, following the 1 or 2 that PackSwitchConfig writes. A hidden
    // lock always reads as unlocked.
    m_Lock.SetValue(!m_Lock.HasFlag(pqPROPERTY_HIDDEN) && packet[LockOffset] == 2);
    if (!m_Backlight.HasFlag(pqPROPERTY_HIDDEN))
        m_Backlight.SetValue(ReadWord(packet, BacklightOffset));
    const std::vector<tbSwitchGBPortProperty*> ports = CategoryPorts();
    // At most eight ports are filled, each from the slot matching its position.
    for (size_t n = 0; n < ports.size() && n < 8; ++n)
        ports[n]->ApplySwitchConfigV2(packet, (int)n, length);
}

// Stops at the first difference and adds the differing property's name to g_UpdatePropList where a
// name is known. A VLAN difference adds no name.
bool tbRVTSwitchV2::CompareSwitchConfig(const uint8_t* packet, uint32_t length)
{
    // A block too short for what is compared counts as a difference.
    if (!packet || length < tbSWITCH_V2_BLOCK_MIN)
        return false;
    if (ReadText(packet, length, NameOffset, NameField) != SentName(m_Name.GetValue()))
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericName"));
        return false;
    }
    if (!m_ControlVlan.HasFlag(pqPROPERTY_HIDDEN) && ReadWord(packet, ControlVlanOffset) != m_ControlVlan.GetValue())
        return false;
    m_SoftwareVersion.SetValue(ReadText(packet, length, VersionOffset, VersionField));
    // A lock byte of 0 means the device has no lock: the row is hidden and counts as equal.
    // Otherwise the byte minus one must match, for example locked gives 2 and 2 - 1 = 1.
    if (packet[LockOffset] == 0)
        m_Lock.SetFlags(pqPROPERTY_HIDDEN);
    else if ((int)packet[LockOffset] - 1 != (m_Lock.GetValue() ? 1 : 0))
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericUILock"));
        return false;
    }
    if (ReadWord(packet, BacklightOffset) != (uint32_t)m_Backlight.GetValue())
    {
        if (g_UpdatePropList)
            g_UpdatePropList->Add(this, wxT("GenericBacklight"));
        return false;
    }
    const std::vector<tbSwitchGBPortProperty*> ports = CategoryPorts();
    for (size_t n = 0; n < ports.size() && n < 8; ++n)
        if (!ports[n]->CompareSwitchConfigV2(packet, (int)n, length))
        {
            if (g_UpdatePropList)
                g_UpdatePropList->Add(this, ports[n]->GetName());
            return false;
        }
    return true;
}

// Bytes before the pass table are zeroed and the rest up to tbSWITCH_V2_BLOCK_LENGTH are set to
// 0xFF. The block must therefore hold that many bytes. Fields and port slots are then written over
// this.
void tbRVTSwitchV2::PackSwitchConfig(uint8_t* block)
{
    std::memset(block, 0, tbSWITCH_V2_PASS_TABLE);
    std::memset(block + tbSWITCH_V2_PASS_TABLE, 0xFF, tbSWITCH_V2_BLOCK_LENGTH - tbSWITCH_V2_PASS_TABLE);
    block[7] = OpProgramBlock;
    WriteName(block, m_Name.GetValue());
    // Unlocked is sent as 1 and locked as 2, never 0.
    block[LockOffset] = (uint8_t)((m_Lock.GetValue() ? 1 : 0) + 1);
    block[PortCountOffset] = 8;
    WriteWord(block, BacklightOffset, (uint32_t)m_Backlight.GetValue());
    WriteWord(block, ControlVlanOffset, m_ControlVlan.GetValue());
    const std::vector<tbSwitchGBPortProperty*> ports = CategoryPorts();
    for (size_t n = 0; n < ports.size() && n < 8; ++n)
        ports[n]->PackSwitchConfigV2(block, (int)n);
}

// ------------------------------------------------------------ sequences

void tbRVTSwitchV2::StartRead()
{
    // The block reply arrives in OnReadReply at the general step. The merge outputs are then read
    // from index 0.
    m_Dismissed = false;
    SetOperation(tbNODE_READ, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    SendOpcodeRequest(OpReadBlock);
}

void tbRVTSwitchV2::StartVerify()
{
    m_FirmwareHint = false;
    SetOperation(tbNODE_VERIFY, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    SendOpcodeRequest(OpReadBlock);
}

// A firmware number of 211 or above goes on to read or verify the merge outputs from m_PortIndex.
// 210, for example, hides them and ends the sequence, and a negative number ends it without
// hiding.
void tbRVTSwitchV2::FirmwareGate(bool verify)
{
    const long number = FirmwareNumber(m_SoftwareVersion.GetValue());
    if (number >= kMergeFirmware)
    {
        RequestPortConfig(m_PortIndex);
        return;
    }
    // Older firmware has no merge outputs; a version without digits hides
    // nothing. Either way the sequence ends after the block.
    if (number >= 0)
        for (tbOutputPortProperty& port : m_MergePorts)
            port.SetFlags(pqPROPERTY_HIDDEN);
    if (verify)
        VerifyDone(true);
    else
        ReadDone();
}

// Moves to the next merge output. Programming sends its record, while read and verify request it.
// Past the last output, programming finishes and verify selects VerifyDone over ReadDone.
void tbRVTSwitchV2::NextOutput(bool verify)
{
    ++m_PortIndex;
    if ((size_t)m_PortIndex < m_PortArray.size())
    {
        if (m_Operation == tbNODE_PROGRAM)
            SendOutputRecord();
        else
            RequestPortConfig(m_PortIndex);
        return;
    }
    if (m_Operation == tbNODE_PROGRAM)
        FinishProgramming();
    else if (verify)
        VerifyDone(true);
    else
        ReadDone();
}

// An output whose record builds empty or too long is skipped, so the sequence goes on to the next
// output instead of waiting for a reply.
void tbRVTSwitchV2::SendOutputRecord()
{
    uint8_t buffer[tbNODE_REQUEST_SIZE] = {};
    tbBasePortProperty* port = MergeOutput(m_PortIndex);
    const uint32_t length = port ? BuildPortPacket(port, m_PortIndex, buffer) : 0;
    if (length == 0 || length > tbNODE_REQUEST_SIZE)
    {
        NextOutput(false);
        return;
    }
    SendRequest(buffer, length);
}

// Byte 9 is set first because BuildPortPagePacket reads the page number from it. A page that fails
// to build skips this output's remaining pages.
void tbRVTSwitchV2::SendOutputPage()
{
    uint8_t buffer[tbPORT_PAGE_LENGTH] = {};
    buffer[9] = (uint8_t)m_Page;
    tbBasePortProperty* port = MergeOutput(m_PortIndex);
    const uint32_t length = port ? BuildPortPagePacket(port, m_PortIndex, buffer) : 0;
    if (length == 0)
    {
        NextOutput(false);
        return;
    }
    SendRequest(buffer, length);
}

// In the port step a reply counts only if its byte 8 matches the pending request's. A record reply
// leads to pages 11 to 14 when the output uses softpatch, and a page reply must also match byte 9.
// For example, page 11 is followed by 12, and page 14 moves to the next output.
void tbRVTSwitchV2::OnReadReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        // A block too short to hold the records is not taken.
        if (!IsBlockReply(packet, length) || length < tbSWITCH_V2_BLOCK_MIN)
            return;
        ApplySwitchConfig(packet, length);
        SetOperation(tbNODE_READ, tbNODE_STEP_PORTS);
        m_PortIndex = 0;
        FirmwareGate(false);
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS || length < kPortRecordMin)
        return;
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    if (packet[8] != sent[8])
        return;  // a late answer for another output
    tbBasePortProperty* port = MergeOutput(m_PortIndex);
    if (packet[7] == OpReadPort)
    {
        if (port)
            ApplyPortRecord(port, packet, length);
        if (port && PortUsesSoftpatch(port))
            RequestPortPage(m_PortIndex, kFirstPage);
        else
            NextOutput(false);
    }
    else if (packet[7] == OpReadPage)
    {
        if (length < tbPORT_PAGE_LENGTH || packet[9] != sent[9])
            return;
        if (port)
            ApplyPortPage(port, packet);
        if (packet[9] != kLastPage)
            RequestPortPage(m_PortIndex, packet[9] + 1u);
        else
            NextOutput(false);
    }
}

// A differing block ends the verify at once. After that each output's record, and its pages when
// softpatch is used, is compared in the same order as a read.
void tbRVTSwitchV2::OnVerifyReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        if (!CompareSwitchConfig(packet, length))
        {
            VerifyDone(false);
            return;
        }
        SetOperation(tbNODE_VERIFY, tbNODE_STEP_PORTS);
        m_PortIndex = 0;
        FirmwareGate(true);
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS)
        return;
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    const bool page = packet[7] == OpReadPage;
    // The index and page checks apply only to replies long enough to hold bytes 8 and 9. A shorter
    // reply against a real output compares as unequal below.
    if (length >= kPortRecordMin && (packet[8] != sent[8] || (page && packet[9] != sent[9])))
        return;
    tbBasePortProperty* port = MergeOutput(m_PortIndex);
    bool equal = true;
    if (port && page)
        equal = length >= tbPORT_PAGE_LENGTH && ComparePortPage(port, packet);
    else if (port)
        equal = length >= kPortRecordMin && ComparePortRecord(port, packet, length);
    if (!equal)
    {
        if (g_UpdatePropList)
        {
            // The port's own mismatch text is preferred over its name as the key to mark.
            wxString key = GetPortMismatchText(port);
            g_UpdatePropList->Add(this, key.empty() ? port->GetName() : key);
        }
        VerifyDone(false);
        return;
    }
    if (page)
    {
        if (packet[9] != kLastPage && packet[9] != 2)
            RequestPortPage(m_PortIndex, packet[9] + 1u);
        else
            NextOutput(true);
    }
    else if (port && PortUsesSoftpatch(port))
        RequestPortPage(m_PortIndex, kFirstPage);
    else
        NextOutput(true);
}

// Programming starts with the whole block. Its acknowledgement at the general step then leads to
// the merge outputs.
void tbRVTSwitchV2::ProgramGeneralConfig()
{
    m_Dismissed = false;
    SetOperation(tbNODE_PROGRAM, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    uint8_t block[tbSWITCH_V2_BLOCK_LENGTH];
    PackSwitchConfig(block);
    SendRequest(block, sizeof(block));
}

void tbRVTSwitchV2::OnProgramReply(const uint8_t* packet, uint32_t length)
{
    switch (m_Step)
    {
    case tbNODE_STEP_PASSWORD:
        // Accepted: the password is adopted and the block goes out
        // (ProgramGeneralConfig); refused: the password question.
        tbRVTNodeV2::OnProgramReply(packet, length);
        return;
    // Only the block acknowledgement moves on. With no merge outputs, programming finishes right
    // away.
    case tbNODE_STEP_GENERAL:
        if (packet[7] != OpProgramBlock)
            return;
        SetOperation(tbNODE_PROGRAM, tbNODE_STEP_PORTS);
        m_PortIndex = 0;
        if (m_PortArray.empty())
            FinishProgramming();
        else
            SendOutputRecord();
        return;
    case tbNODE_STEP_PORTS: break;
    default: return;
    }
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    // As in reading, an acknowledgement for another output is ignored.
    if (length >= kPortRecordMin && packet[8] != sent[8])
        return;
    if (packet[7] == OpProgramPort)
    {
        tbBasePortProperty* port = MergeOutput(m_PortIndex);
        if (port && PortUsesSoftpatch(port))
        {
            m_Page = kFirstPage;
            SendOutputPage();
        }
        else
            NextOutput(false);
    }
    else if (packet[7] == OpProgramPage)
    {
        if (length >= kPortRecordMin && packet[9] != sent[9])
            return;
        // m_Page steps through 11 to 14, one acknowledged page at a time, before the next output.
        if (m_Page < kLastPage)
        {
            ++m_Page;
            SendOutputPage();
        }
        else
            NextOutput(false);
    }
}

// ------------------------------------------------------------ announcements

void tbRVTSwitchV2::ParseAnnouncement(tbNetworkItem* item, const uint8_t* packet, uint32_t length)
{
    // Items that are not this switch type are passed over.
    if (tbRVTSwitchV2* sw = dynamic_cast<tbRVTSwitchV2*>(item))
        sw->ParseAnnouncement(packet, length);
}

void tbRVTSwitchV2::ParseAnnouncement(const uint8_t* packet, uint32_t length)
{
    // A switch not online is verified first, and its announcement's link states are dropped.
    if (m_State != tbNETWORK_ITEM_ONLINE)
    {
        StartVerify();
        return;
    }
    if (!packet || length <= tbSWITCH_ANNOUNCEMENT_LINKS)
        return;
    // The store's eight ports, as far as the datagram holds them.
    const int held = (int)std::min<uint32_t>(8, length - tbSWITCH_ANNOUNCEMENT_LINKS);
    const uint8_t* announced = packet + tbSWITCH_ANNOUNCEMENT_LINKS;
    if (std::memcmp(announced, m_LinkStates, (size_t)held) == 0)
        return;
    // The announced port count, clipped to the bytes held, limits the logged lines. A port
    // position without a switch port is passed as null.
    const int count = std::min<int>(packet[tbSWITCH_ANNOUNCEMENT_PORTS], held);
    if (count > 0 && g_Log)
    {
        const std::vector<tbSwitchGBPortProperty*> ports = CategoryPorts();
        auto port = [&ports](int i) { return i >= 0 && (size_t)i < ports.size() ? ports[(size_t)i] : nullptr; };
        for (const wxString& line : LinkStateLines(port, m_LinkStates, announced, count))
            g_Log->AddLog(line, this, false);
    }
    // The stored states are updated even when nothing was logged.
    std::memcpy(m_LinkStates, announced, (size_t)held);
}

// ------------------------------------------------------------ VLANs

void tbRVTSwitchV2::AssignVlan(pqObjectWithPropertiesPool* vlans)
{
    // Only ports that have a VLAN are linked to the pool.
    for (tbSwitchGBPortProperty& port : m_SwitchPorts)
        if (port.HasVlan())
            port.LinkVlan(vlans);
}

void tbRVTSwitchV2::ForgetVlan(tbVLAN* vlan)
{
    // Only the links to that VLAN go: another VLAN's ports keep their colour.
    for (tbSwitchGBPortProperty& port : m_SwitchPorts)
        port.ForgetVlan(vlan);
}
