// The Falcon switch: construction and the read, verify and program
// sequences. Announcements, the cable test and the drawing are in
// FalconSwitchStatus.cpp.
#include "common/NetworkItems/FalconSwitch.h"

#include "common/NetworkItems/ModelPorts.h"
#include "common/Socket/RvtnetPacket.h"
#include "common/App/TembraLog.h"

#include <cstring>

// Registers class information with tbRVTNodeV2 as the base, so class-name tests and creation by
// class name both see tbRVTFalcon.
wxIMPLEMENT_DYNAMIC_CLASS(tbRVTFalcon, tbRVTNodeV2);

namespace
{
// Operation codes carried in byte 7 of every request and reply. The reply handlers compare
// packet[7] against them to tell a block, port record, page or password answer apart.
enum : uint8_t
{
    OpProgramBlock = 0x40,
    OpReadBlock = 0x41,
    OpProgramPort = 0x30,
    OpProgramPage = 0x32,
    OpReadPage = 0x33,
    OpPassword = 0x90,
};

// A port record reply names its port at byte 8.
constexpr uint32_t kPortRecordMin = 10;

// The name of a block: bytes 8 up to the first zero, inside bytes 8-24;
// UTF-8, or Latin-1 when the bytes are not UTF-8.
wxString BlockName(const uint8_t* block)
{
    // strnlen stops at the field's end, so a name that fills the whole field with no zero byte is
    // still bounded. A field whose first byte is zero gives an empty name.
    const char* text = reinterpret_cast<const char*>(block + tbSWITCH_BLOCK_NAME);
    const size_t n = strnlen(text, tbSWITCH_BLOCK_NAME_FIELD);
    if (n == 0)
        return wxString();
    // wxString::FromUTF8 yields an empty string for bytes that are not valid UTF-8. Latin-1 then
    // accepts any byte, so a lone 0xE9 becomes "é" rather than losing the name.
    const wxString utf8 = wxString::FromUTF8(text, n);
    return utf8.empty() ? wxString(text, wxConvISO8859_1, n) : utf8;
}

// The name as the block carries it: cut at 16 bytes on a character boundary.
std::string SentName(const wxString& name)
{
    return tbRvtnet::Utf8Field(name, tbSWITCH_BLOCK_NAME_BYTES, tbSWITCH_BLOCK_NAME_BYTES);
}

// Softpatch pages per merge output: generation 3 walks pages 11 to 14 (four pages), any other
// generation walks pages 0 to 2 (three pages). The read and program loops both stop after
// LastPage.
uint32_t LastPage(uint32_t generation)
{
    return generation == 3 ? 14 : 2;
}

uint32_t FirstPage(uint32_t generation)
{
    return generation == 3 ? 11 : 0;
}
}  // namespace

// ---------------------------------------------------------- construction

tbRVTFalcon::tbRVTFalcon()
{
    m_FirstStatus = true;
    m_Lock.SetFlags(pqPROPERTY_HIDDEN);
    m_Backlight.SetFlags(pqPROPERTY_HIDDEN);
    // The generation is set here because the merge-port loop below reads it and passes it to each
    // output's Create.
    m_ItemType.SetValue(wxT("RVT Tembra Falcon"));
    // The switch has no node ID: hidden, not saved, still a list column.
    m_Id.SetFlags(pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED | pqPROPERTY_KEY);
    m_NodeGeneration.SetValue(2);
    m_OemCode = 8;
    for (unsigned n = 1; n <= 8; ++n)
    {
        m_SwitchPorts[n - 1].Create(this, wxString::Format(_("Port %u"), n), wxPG_LABEL_STRING, pqPROPERTY_TELL_OWNER);
        AddProperty(&m_SwitchPorts[n - 1]);
    }
    // The merge outputs are added after their category. GetMergeOutput later finds them only by
    // listing this category's property names.
    m_MergeCategory.Init(this, _("Merge"));
    AddProperty(&m_MergeCategory);
    const int32_t generation = (int32_t)m_NodeGeneration.GetValue();
    for (unsigned n = 1; n <= 4; ++n)
    {
        m_MergePorts[n - 1].Create(this, wxString::Format(wxT("Merge %u"), n), wxPG_LABEL_STRING, generation,
                                   pqPROPERTY_TELL_OWNER, 1, n - 1);
        AddProperty(&m_MergePorts[n - 1]);
    }
    for (tbOutputPortProperty& merge : m_MergePorts)
        merge.m_RdmMode = -1;
    m_IpAddress.SetFlags(pqPROPERTY_TELL_OWNER | pqPROPERTY_KEY);
    // The port array holds the switch ports: the status messages name a
    // port by its alias through it. The merge outputs stay out of the list
    // the take-over thread walks.
    BuildPortArray();
}

tbRVTFalcon::~tbRVTFalcon()
{
    // Removes in the reverse order of the constructor's additions, then builds the port array
    // again as the constructor did after adding.
    tbRemoveMemberProperties(this, m_MergePorts, 4);
    tbRemoveMemberProperty(this, &m_MergeCategory);
    tbRemoveMemberProperties(this, m_SwitchPorts, 8);
    BuildPortArray();
}

pqProperty* tbRVTFalcon::GetMergeOutput(int index)
{
    // The index is a place in the category's name list, not a slot of m_MergePorts. A negative or
    // too-large index gives nullptr, and every caller tests for it.
    const wxArrayString names = GetPropertyNames(m_MergeCategory.GetName());
    if (index < 0 || (size_t)index >= names.GetCount())
        return nullptr;
    return FindProperty(names[(size_t)index]);
}

size_t tbRVTFalcon::GetMergeOutputCount()
{
    // Counted anew on each call from the properties currently in the category, so the sequences
    // follow what is present rather than the array size of four.
    return GetPropertyNames(m_MergeCategory.GetName()).GetCount();
}

void tbRVTFalcon::Log(const wxString& text)
{
    if (g_Log)
        g_Log->AddLog(text, this, false);
}

// ---------------------------------------------------------- the block

bool tbRVTFalcon::ReadPortConfig(const uint8_t* block, uint32_t length)
{
    // The length test comes before any change, so a short block leaves the name and ports as they
    // were.
    if (!block || length < tbSWITCH_BLOCK_USED)
        return false;
    m_Name.SetValue(BlockName(block));
    // The i-th property of the port category is packed from and into block slot i; at most eight
    // are used. A property that is not a switch port is skipped but still uses up its slot.
    const wxArrayString names = GetPropertyNames(m_PortCategory.GetName());
    for (size_t i = 0; i < names.GetCount() && i < 8; ++i)
        if (tbSwitchPortProperty* port = dynamic_cast<tbSwitchPortProperty*>(FindProperty(names[i])))
            port->ApplySwitchConfig(block, (int)i);
    return true;
}

bool tbRVTFalcon::ComparePortConfig(const uint8_t* block, uint32_t length)
{
    if (!block || length < tbSWITCH_BLOCK_USED)
        return false;
    // Compares against the name as BuildProgramBlock would send it, so a name longer than 16 bytes
    // that the switch holds cut short still verifies.
    if (BlockName(block) != wxString::FromUTF8(SentName(m_Name.GetValue()).c_str()))
        return false;
    const wxArrayString names = GetPropertyNames(m_PortCategory.GetName());
    for (size_t i = 0; i < names.GetCount() && i < 8; ++i)
        if (tbSwitchPortProperty* port = dynamic_cast<tbSwitchPortProperty*>(FindProperty(names[i])))
            if (!port->CompareSwitchConfig(block, (int)i))
                return false;
    return true;
}

void tbRVTFalcon::BuildProgramBlock(uint8_t* block)
{
    block[6] = 0x00;
    block[7] = OpProgramBlock;
    // The whole name field is zeroed first so a short name is followed by zero bytes, which is
    // where BlockName's strnlen stops.
    std::memset(block + tbSWITCH_BLOCK_NAME, 0, tbSWITCH_BLOCK_NAME_FIELD);
    const std::string name = SentName(m_Name.GetValue());
    std::memcpy(block + tbSWITCH_BLOCK_NAME, name.data(), name.size());
    const wxArrayString names = GetPropertyNames(m_PortCategory.GetName());
    for (size_t i = 0; i < names.GetCount() && i < 8; ++i)
        if (tbSwitchPortProperty* port = dynamic_cast<tbSwitchPortProperty*>(FindProperty(names[i])))
            port->PackSwitchConfig(block, (int)i);
}

// ---------------------------------------------------------- read and verify

void tbRVTFalcon::StartBlockRequest(uint32_t operation)
{
    // Unlike a node, no test whether the address is reachable first.
    m_FirmwareHint = false;
    SetOperation(operation, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    // An 8-byte request, all zero except byte 7 = 0x41.
    uint8_t request[tbFALCON_BLOCK_REQUEST_SIZE] = {};
    request[7] = OpReadBlock;
    SendRequest(request, sizeof(request));
}

void tbRVTFalcon::StartRead()
{
    StartBlockRequest(tbNODE_READ);
}

void tbRVTFalcon::StartVerify()
{
    StartBlockRequest(tbNODE_VERIFY);
}

void tbRVTFalcon::OnReadReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        // In the block step, a reply with any other operation code (such as a late port answer) is
        // ignored.
        if (packet[7] != OpReadBlock)
            return;
        if (!ReadPortConfig(packet, length))
        {
            Log(wxString::Format(_("Switch configuration of '%s' too short (%u bytes); nothing was read"), GetName(),
                                 (unsigned)length));
            EndOperation();
            return;
        }
        SetOperation(tbNODE_READ, tbNODE_STEP_PORTS);
        m_PortIndex = 0;
        // With no merge outputs the read ends right after the block, and no port request is sent.
        if (GetMergeOutputCount() == 0)
        {
            ReadDone();
            return;
        }
        RequestPortConfig(m_PortIndex);
        return;
    }
    if (m_Step == tbNODE_STEP_PORTS)
        OnMergeReply(packet, length, false);
}

void tbRVTFalcon::OnVerifyReply(const uint8_t* packet, uint32_t length)
{
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        if (packet[7] != OpReadBlock)
            return;
        // A block mismatch ends the verify at once; no merge output is asked.
        if (!ComparePortConfig(packet, length))
        {
            VerifyDone(false);
            return;
        }
        SetOperation(tbNODE_VERIFY, tbNODE_STEP_PORTS);
        m_PortIndex = 0;
        if (GetMergeOutputCount() == 0)
        {
            VerifyDone(true);
            return;
        }
        RequestPortConfig(m_PortIndex);
        return;
    }
    if (m_Step == tbNODE_STEP_PORTS)
        OnMergeReply(packet, length, true);
}

void tbRVTFalcon::OnMergeReply(const uint8_t* packet, uint32_t length, bool verify)
{
    // The first ten bytes of the outstanding request, so the reply's port (byte 8) and page (byte
    // 9) can be matched against what was sent.
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    pqProperty* output = GetMergeOutput(m_PortIndex);
    const uint32_t generation = m_NodeGeneration.GetValue();
    if (packet[7] == OpReadPage)
    {
        // Only the page asked, whole.
        if (length < tbPORT_PAGE_LENGTH || packet[8] != sent[8] || packet[9] != sent[9])
            return;
        if (output)
        {
            if (!verify)
                ApplyPortPage(output, packet);
            else if (!ComparePortPage(output, packet))
            {
                VerifyDone(false);
                return;
            }
        }
        // The next page is the reply's page + 1. Generation 2 asks 0, 1, 2, then moves to the next
        // output; generation 3 asks 11 to 14.
        if (packet[9] < LastPage(generation))
            RequestPortPage(m_PortIndex, packet[9] + 1u);
        else
            NextMergeOutput(verify);
        return;
    }
    // A port record shorter than 10 bytes, or one naming a different port, is dropped.
    if (length < kPortRecordMin || packet[8] != sent[8])
        return;
    if (output)
    {
        if (!verify)
            ApplyPortRecord(output, packet, length);
        else if (!ComparePortRecord(output, packet, length))
        {
            // The output keeps its mismatch text; the switch lists nothing.
            VerifyDone(false);
            return;
        }
    }
    // Only a softpatch output goes on to its pages, starting at FirstPage. A missing output skips
    // straight to the next.
    if (output && PortUsesSoftpatch(output))
        RequestPortPage(m_PortIndex, FirstPage(generation));
    else
        NextMergeOutput(verify);
}

void tbRVTFalcon::NextMergeOutput(bool verify)
{
    // Advances the cursor. Once it passes the last output, the read or verify ends as done and
    // successful.
    ++m_PortIndex;
    if ((size_t)m_PortIndex < GetMergeOutputCount())
    {
        RequestPortConfig(m_PortIndex);
        return;
    }
    if (verify)
        VerifyDone(true);
    else
        ReadDone();
}

bool tbRVTFalcon::ShouldResend()
{
    const bool readOrVerify = m_Operation == tbNODE_READ || m_Operation == tbNODE_VERIFY;
    // False only in a read or verify, in the ports step, at output 0. Programming and every later
    // output still resend.
    return !(readOrVerify && m_Step == tbNODE_STEP_PORTS && m_PortIndex == 0);
}

// ---------------------------------------------------------- program

void tbRVTFalcon::StartProgram()
{
    // Keeps the current step and only switches the operation to programming.
    SetOperation(tbNODE_PROGRAM, m_Step);
    // Empty: the preference; a password typed into "Wrong Password" is
    // tried once it was typed.
    SendPassword(m_TypedPassword);
}

void tbRVTFalcon::OnProgramReply(const uint8_t* packet, uint32_t length)
{
    if (GetMergeOutputCount() == 0)
        return;
    if (m_Step == tbNODE_STEP_PASSWORD)
    {
        if (packet[7] != OpPassword)
            return;
        // Accepted only when the high nibble of byte 6 is 4: 0x41 passes, 0x80 asks for the
        // password again.
        if ((packet[6] & 0xF0) != 0x40)
        {
            AskPasswordAgain();
            return;
        }
        OnPasswordAccepted();
        m_Dismissed = false;
        SetOperation(tbNODE_PROGRAM, tbNODE_STEP_GENERAL);
        m_PortIndex = 0;
        // The block buffer starts zeroed, as BuildProgramBlock requires.
        uint8_t block[tbSWITCH_BLOCK_SIZE] = {};
        BuildProgramBlock(block);
        SendRequest(block, sizeof(block));
        return;
    }
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    // An acknowledgement that names a port or page must name the one sent,
    // so a late answer to a resent request moves nothing on.
    const bool named = length >= kPortRecordMin;
    pqProperty* output = GetMergeOutput(m_PortIndex);
    const uint32_t generation = m_NodeGeneration.GetValue();
    switch (packet[7])
    {
    // A block acknowledgement counts only in the general step. The step then advances and output 0
    // is sent.
    case OpProgramBlock:
        if (m_Step != tbNODE_STEP_GENERAL)
            return;
        SetOperation(tbNODE_PROGRAM, m_Step + 1);
        m_PortIndex = 0;
        SendMergeConfig();
        break;
    case OpProgramPort:
        if (m_Step != tbNODE_STEP_PORTS || (named && packet[8] != sent[8]))
            return;
        if (output && PortUsesSoftpatch(output))
        {
            // Program pages are tracked in m_Page, not taken from the reply as in a read:
            // generation 2 sends pages 0, 1, 2, generation 3 sends 11 to 14.
            m_Page = FirstPage(generation);
            SendMergePage();
        }
        else
            NextMergeProgram();
        break;
    case OpProgramPage:
        if (m_Step != tbNODE_STEP_PORTS || (named && (packet[8] != sent[8] || packet[9] != sent[9])))
            return;
        // After the acknowledgement of the last page (2, or 14 for generation 3), programming
        // moves to the next output.
        if (m_Page < LastPage(generation))
        {
            ++m_Page;
            SendMergePage();
        }
        else
            NextMergeProgram();
        break;
    default: break;
    }
}

void tbRVTFalcon::SendMergeConfig()
{
    uint8_t buffer[tbNODE_REQUEST_SIZE] = {};
    pqProperty* output = GetMergeOutput(m_PortIndex);
    const uint32_t length = output ? BuildPortPacket(output, m_PortIndex, buffer) : 0;
    // An output that is missing, builds nothing or builds more than fits the buffer is skipped
    // unsent. NextMergeProgram then calls back here until one output sends or the list ends.
    if (length == 0 || length > tbNODE_REQUEST_SIZE)
    {
        NextMergeProgram();
        return;
    }
    SendRequest(buffer, length);
}

void tbRVTFalcon::SendMergePage()
{
    uint8_t buffer[tbPORT_PAGE_LENGTH] = {};
    // The page number goes into byte 9 before the packet is built; the page acknowledgement is
    // checked against this byte.
    buffer[9] = (uint8_t)m_Page;
    pqProperty* output = GetMergeOutput(m_PortIndex);
    const uint32_t length = output ? BuildPortPagePacket(output, m_PortIndex, buffer) : 0;
    // A page that builds nothing skips the rest of this output's pages.
    if (length == 0)
    {
        NextMergeProgram();
        return;
    }
    SendRequest(buffer, length);
}

void tbRVTFalcon::NextMergeProgram()
{
    ++m_PortIndex;
    // After the last output, FinishProgramming ends the sequence.
    if ((size_t)m_PortIndex < GetMergeOutputCount())
        SendMergeConfig();
    else
        FinishProgramming();
}
