// The native node's request protocol: the one request slot, the dispatch of
// replies, the read, verify, program and password sequences, the resend of
// unanswered requests and the node's modeless questions.
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/PropertyGrid.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/NetworkItems/ProgramNodeDialog.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/Socket/RvtnetPacket.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/UpdatePropList.h"

#include <wx/fileconf.h>
#include <wx/textctrl.h>

#include <cstring>

// When no socket is set here, requests go out through the main frame's socket.
tbBaseSocket* tbRVTNode::ms_RequestSocket = nullptr;

namespace
{
// The opcode sits at byte 7 of every request and reply.
enum : uint8_t
{
    OpKeepAlive = 0x1F,
    OpProgramGeneral = 0x20,
    OpReadGeneral = 0x21,
    OpProgramPort = 0x30,
    OpReadPort = 0x31,
    OpProgramPage = 0x32,
    OpReadPage = 0x33,
    OpVerifyMe = 0x02,
    OpSelectMe = 0x03,
    OpStatus = 0x11,
    OpPortStatus = 0x80,
    OpPassword = 0x90,
    OpNewPassword = 0xA0,
    OpRdmControl = 0xB0,
    OpRdmDeviceList = 0xB1,
    OpRdmRequest = 0xB2,
};

// The smallest general record a sequence reads (name, flags, lock, backlight).
constexpr uint32_t kGeneralReplyMin = 36;
// A port record reply names its port at byte 8 and its type at byte 9.
constexpr uint32_t kPortRecordMin = 10;
constexpr uint32_t kRdmDeviceListLength = 1450;

// Background requests are refused while an operation runs and never arm the resend.
bool IsBackground(uint8_t opcode)
{
    return opcode == OpKeepAlive || (opcode >= OpRdmControl && opcode <= OpRdmRequest);
}

bool IsRdm(uint8_t opcode)
{
    return opcode >= OpRdmControl && opcode <= OpRdmRequest;
}

// The password request (0x90) or the new-password request (0xA0): byte 8 0,
// byte 9 the length, bytes 10-13 the value 10000, bytes 14-21 the text.
bool BuildPasswordPacket(uint8_t (&packet)[tbPASSWORD_REQUEST_LENGTH], uint8_t opcode, const wxString& password)
{
    std::memset(packet, 0, sizeof(packet));
    const wxScopedCharBuffer utf8 = password.utf8_str();
    if (utf8.length() > tbPASSWORD_MAX_BYTES)
        return false;
    packet[7] = opcode;
    packet[9] = (uint8_t)utf8.length();
    packet[10] = 0x00;
    packet[11] = 0x00;
    packet[12] = 0x27;
    packet[13] = 0x10;
    std::memcpy(packet + 14, utf8.data(), utf8.length());
    return true;
}

// The node accepted a password: it becomes the preference (kept in the
// secret store, never in a file or a log).
void AdoptPassword(const wxString& password)
{
    // The store is written only when the accepted password differs from the current preference.
    if (password == tbPreferences::ms_Password)
        return;
    tbPreferences::SetPassword(g_MainFrame ? g_MainFrame->m_Config : nullptr, password);
}

wxWindow* DialogParent()
{
    return g_MainFrame;
}
}  // namespace

// ---------------------------------------------------------------- request slot

bool tbRVTNode::SendOpcodeRequest(uint8_t opcode)
{
    // A bare request carries only the header and its opcode at byte 7.
    uint8_t request[8] = {};
    request[7] = opcode;
    return SendRequest(request, sizeof(request));
}

// The pending slot keeps a copy of the last request, for reply matching and resends. It returns
// true even when no socket exists to send on.
bool tbRVTNode::SendRequest(uint8_t* packet, uint32_t length)
{
    if (!packet || length < 8 || length > tbNODE_REQUEST_SIZE)
        return false;
    tbRvtnet::WriteHeader(packet, packet[7]);
    packet[6] = 0;
    std::lock_guard<std::mutex> lock(m_RequestLock);
    const bool background = IsBackground(packet[7]);
    // A refused background request leaves the slot holding the operation's request, so that
    // request's replies still match.
    if (background && m_Operation != tbNODE_IDLE)
        return false;
    std::memcpy(m_PendingRequest, packet, length);
    m_PendingLength = length;
    // Only requests inside a read, verify, program or password operation wait for an answer. A
    // connection test and idle sends are never resent.
    if (!background && m_Operation != tbNODE_IDLE && m_Operation != tbNODE_CONNECTION_TEST)
    {
        m_AwaitingReply = true;
        m_ResendTimer = 0;
        m_ResendCount = 0;
    }
    tbBaseSocket* socket = ms_RequestSocket;
    if (!socket && g_MainFrame)
        socket = g_MainFrame->m_RvtnetSocket;
    // Sent under the slot's lock, so the wire sees the requests in the
    // order in which they became pending.
    if (socket)
        socket->SendTo(packet, length, FormatIpAddress(m_IPv4));
    return true;
}

bool tbRVTNode::SendRdmRequest(uint8_t* packet)
{
    return SendRequest(packet, 266);
}

// Keeps the current operation but restarts its step and port index before sending.
void tbRVTNode::SendPacket(uint8_t* packet, uint32_t length)
{
    m_Dismissed = false;
    SetOperation(m_Operation, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    SendRequest(packet, length);
}

// Copies at most size bytes but returns the full pending length. Bytes of copy past the pending
// length keep what the caller put there, which is why callers zero their buffer.
uint32_t tbRVTNode::GetPendingRequest(uint8_t* copy, uint32_t size) const
{
    std::lock_guard<std::mutex> lock(m_RequestLock);
    if (copy)
        std::memcpy(copy, m_PendingRequest, std::min(size, m_PendingLength));
    return m_PendingLength;
}

// Only the two fields are written under the lock. WakeTick runs after it is released.
void tbRVTNode::SetOperation(uint32_t operation, uint32_t step)
{
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        m_Operation = operation;
        m_Step = step;
    }
    WakeTick();
}

// The pending slot is not cleared, so HandlePacket still sees a pending request after the
// operation ends.
void tbRVTNode::EndOperation()
{
    std::lock_guard<std::mutex> lock(m_RequestLock);
    m_Operation = tbNODE_IDLE;
    m_Step = 0;
    m_AwaitingReply = false;
}

// ---------------------------------------------------------------- dispatch

void tbRVTNode::HandlePacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    // Packets without the header, or from any address other than this node's, are ignored.
    if (!packet || !tbRvtnet::HasHeader(packet, length) || sender != m_IPv4)
        return;
    const uint8_t opcode = packet[7];
    uint8_t pending = 0;
    uint32_t pendingLength = 0;
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        pendingLength = m_PendingLength;
        pending = m_PendingRequest[7];
    }
    // While a request is pending, an RDM reply matching it goes to OnRdmReply whatever the
    // operation. During an operation, a reply whose opcode differs from the pending one is
    // dropped, keep-alive replies included. When idle, any opcode gets through.
    if (pendingLength > 0)
    {
        if (pending == opcode && IsRdm(opcode))
        {
            OnRdmReply(packet, length);
            return;
        }
        if (pending != opcode && m_Operation != tbNODE_IDLE)
            return;
    }
    if (opcode == OpKeepAlive)
    {
        OnKeepAliveReply(packet, length);
        return;
    }
    switch (m_Operation)
    {
    case tbNODE_IDLE: HandleUnsolicitedPacket(packet, length, sender); break;
    case tbNODE_READ: OnReadReply(packet, length); break;
    case tbNODE_VERIFY: OnVerifyReply(packet, length); break;
    case tbNODE_PROGRAM: OnProgramReply(packet, length); break;
    case tbNODE_PASSWORD: OnPasswordReply(packet, length); break;
    case tbNODE_CONNECTION_TEST: OnConnectionTestReply(packet, length); break;
    default: break;
    }
}

void tbRVTNode::HandleUnsolicitedPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    switch (packet[7])
    {
    case OpVerifyMe: StartVerify(); break;
    case OpSelectMe:
    {
        pqPropertyGrid::PeerSelection peer;
        if (g_Pool)
            for (pqObjectWithProperties* o : g_Pool->GetList())
                o->SetSelected(false, true);
        SetSelected(true, true);
        break;
    }
    case OpStatus: OnStatusPacket(packet, length); break;
    case OpPortStatus: ForwardToPort(packet, length, sender); break;
    default: OnOtherPacket(packet, length); break;
    }
}

// ---------------------------------------------------------------- starting

void tbRVTNode::StartRead()
{
    // An unreachable node only remembers the read; UpdateStatus starts it later.
    if (!IsReachable())
    {
        m_ReadPending = true;
        return;
    }
    SetOperation(tbNODE_READ, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    SendOpcodeRequest(OpReadGeneral);
}

void tbRVTNode::StartVerify()
{
    if (!IsReachable())
    {
        m_VerifyPending = true;
        return;
    }
    // The hint is cleared at each start, so it shows only when this verify runs out of answers.
    m_FirmwareHint = false;
    SetOperation(tbNODE_VERIFY, tbNODE_STEP_GENERAL);
    m_PortIndex = 0;
    SendOpcodeRequest(OpReadGeneral);
}

void tbRVTNode::StartProgram()
{
    // Programming always begins with the password step, which SendPassword sets.
    SetOperation(tbNODE_PROGRAM, m_Step);
    SendPassword(m_TypedPassword);
}

void tbRVTNode::SendPassword(const wxString& password)
{
    // An empty typed password falls back to the stored preference.
    const wxString text = password.empty() ? tbPreferences::ms_Password : password;
    m_Dismissed = false;
    SetOperation(m_Operation, tbNODE_STEP_PASSWORD);
    m_PortIndex = 0;
    uint8_t request[tbPASSWORD_REQUEST_LENGTH];
    if (!BuildPasswordPacket(request, OpPassword, text))
    {
        // Never cut: a password the request cannot hold counts as refused.
        DebugPrint(wxT("Password too long for the node's request\n"));
        // This locally built reply has a zero byte 6, so it fails the acceptance test in
        // OnPasswordReply.
        uint8_t refused[8] = {0x00, 0x36, 0x93, 0x16, 0x00, 0x01, 0x00, OpPassword};
        {
            std::lock_guard<std::mutex> lock(m_RequestLock);
            m_AwaitingReply = false;
        }
        // A password change takes the refusal path of OnPasswordReply; any other operation asks
        // for the password again.
        if (m_Operation == tbNODE_PASSWORD)
            OnPasswordReply(refused, sizeof(refused));
        else
            AskPasswordAgain();
        return;
    }
    // The exact text sent is kept, so an acceptance stores what the node accepted.
    m_PasswordSent = text;
    SendRequest(request, sizeof(request));
}

bool tbRVTNode::IsReachable() const
{
    return IsAddressReachable(m_IPv4);
}

// ---------------------------------------------------------------- ports of the sequences

size_t tbRVTNode::GetSequencePortCount()
{
    // Sequence ports are the properties GetPropertyNames returns for "Port", in that order. This
    // indexing is separate from GetPort and the port list.
    return GetPropertyNames(wxT("Port")).GetCount();
}

pqProperty* tbRVTNode::GetSequencePort(int index)
{
    const wxArrayString names = GetPropertyNames(wxT("Port"));
    if (index < 0 || (size_t)index >= names.GetCount())
        return nullptr;
    return FindProperty(names[(size_t)index]);
}

void tbRVTNode::RequestPortConfig(int portIndex)
{
    // The port number goes at byte 8, where the reply must echo it.
    uint8_t request[10] = {};
    request[7] = OpReadPort;
    request[8] = (uint8_t)portIndex;
    SendRequest(request, sizeof(request));
}

void tbRVTNode::RequestPortPage(int portIndex, uint32_t page)
{
    // The page number goes at byte 9, next to the port at byte 8; replies are matched on both.
    uint8_t request[tbPORT_PAGE_LENGTH] = {};
    request[7] = OpReadPage;
    request[8] = (uint8_t)portIndex;
    request[9] = (uint8_t)page;
    SendRequest(request, sizeof(request));
}

void tbRVTNode::RequestRdmDeviceList(int portIndex)
{
    uint8_t request[kRdmDeviceListLength] = {};
    request[7] = OpRdmDeviceList;
    request[8] = (uint8_t)portIndex;
    if (SendRequest(request, sizeof(request)))
        DebugPrint(wxString::Format(wxT("RDM Get Device List for Port: %X\n"), portIndex));
}

// The record for m_PortIndex is built into a zeroed buffer of the maximum request size. A length
// outside 1..tbNODE_REQUEST_SIZE skips the port.
void tbRVTNode::SendPortConfig()
{
    uint8_t buffer[tbNODE_REQUEST_SIZE] = {};
    pqProperty* port = GetSequencePort(m_PortIndex);
    const uint32_t length = port ? BuildPortPacket(port, m_PortIndex, buffer) : 0;
    if (length == 0 || length > tbNODE_REQUEST_SIZE)
    {
        // A port that builds no record is passed over.
        NextPort(false);
        return;
    }
    SendRequest(buffer, length);
}

void tbRVTNode::SendPortPage()
{
    uint8_t buffer[tbPORT_PAGE_LENGTH] = {};
    // The page number is set before BuildPortPagePacket fills the rest.
    buffer[9] = (uint8_t)m_Page;
    pqProperty* port = GetSequencePort(m_PortIndex);
    const uint32_t length = port ? BuildPortPagePacket(port, m_PortIndex, buffer) : 0;
    if (length == 0)
    {
        NextPort(false);
        return;
    }
    SendRequest(buffer, length);
}

// ---------------------------------------------------------------- read and verify

void tbRVTNode::NextPort(bool verify)
{
    // While programming, this sends the next port's configuration or finishes. While reading or
    // verifying, it asks for the next port's record or ends the sequence once the last port is
    // done.
    ++m_PortIndex;
    if (m_Operation == tbNODE_PROGRAM)
    {
        if ((size_t)m_PortIndex < GetSequencePortCount())
            SendPortConfig();
        else
            FinishProgramming();
        return;
    }
    if ((size_t)m_PortIndex >= GetSequencePortCount())
    {
        if (verify)
            VerifyDone(true);
        else
            ReadDone();
        return;
    }
    RequestPortConfig(m_PortIndex);
}

// Pages run up to 14 or 2, then the sequence moves to the next port. Generation 3 starts at page
// 11, giving 11 to 14; others start at 0, giving 0 to 2. For example, page 12 asks for 13, while
// page 2 ends the port.
void tbRVTNode::NextPortOrPage(bool verify, const uint8_t* page)
{
    const uint8_t number = page[9];
    if (number != 14 && number != 2)
        RequestPortPage(m_PortIndex, number + 1u);
    else
        NextPort(verify);
}

void tbRVTNode::OnReadReply(const uint8_t* packet, uint32_t length)
{
    uint8_t sent[10] = {};
    // A zeroed copy of the pending request gives the port (byte 8) and page (byte 9) a reply must
    // echo.
    GetPendingRequest(sent, sizeof(sent));
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        if (length < kGeneralReplyMin)
            return;  // waits for a whole record (the resend asks again)
        ApplyGeneralReply(packet, length);
        // The step changes before the first port request, with m_PortIndex still 0 from StartRead.
        SetOperation(tbNODE_READ, tbNODE_STEP_PORTS);
        if (GetSequencePortCount() == 0)
        {
            ReadDone();
            return;
        }
        RequestPortConfig(m_PortIndex);
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS)
        return;
    pqProperty* port = GetSequencePort(m_PortIndex);
    if (packet[7] == OpReadPage)
    {
        // A page reply must be full length and echo both the port and the page sent; anything else
        // is ignored until a resend brings the right one.
        if (length < tbPORT_PAGE_LENGTH || packet[8] != sent[8] || packet[9] != sent[9])
            return;
        if (port)
            ApplyPortPage(port, packet);
        NextPortOrPage(false, packet);
        return;
    }
    if (length < kPortRecordMin || packet[8] != sent[8])
        return;
    if (port)
        ApplyPortRecord(port, packet, length);
    // A softpatch port reads its pages after its record, starting at 11 for generation 3 and 0
    // otherwise.
    if (port && PortUsesSoftpatch(port))
        RequestPortPage(m_PortIndex, m_NodeGeneration.GetValue() == 3 ? 11 : 0);
    else
        NextPort(false);
}

// Any difference ends the verify at once with a failure. A general reply that does not compare
// equal fails it before any port is read.
void tbRVTNode::OnVerifyReply(const uint8_t* packet, uint32_t length)
{
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        if (!CompareGeneralReply(packet, length))
        {
            VerifyDone(false);
            return;
        }
        SetOperation(tbNODE_VERIFY, tbNODE_STEP_PORTS);
        if (GetSequencePortCount() == 0)
        {
            VerifyDone(true);
            return;
        }
        RequestPortConfig(m_PortIndex);
        return;
    }
    if (m_Step != tbNODE_STEP_PORTS)
        return;
    pqProperty* port = GetSequencePort(m_PortIndex);
    const bool page = packet[7] == OpReadPage;
    // Only the reply for the port (and page) asked; another is not ours.
    if (length >= kPortRecordMin && (packet[8] != sent[8] || (page && packet[9] != sent[9])))
        return;
    bool equal = false;
    // A port index with no property counts as equal, so the sequence moves on.
    if (!port)
        equal = true;
    else if (page)
        equal = length >= tbPORT_PAGE_LENGTH && ComparePortPage(port, packet);
    else
        equal = length >= kPortRecordMin && ComparePortRecord(port, packet, length);
    if (!equal)
    {
        // The differing port is recorded under its mismatch text, or else under its name, before
        // the failure ends the verify.
        if (g_UpdatePropList)
        {
            wxString key = port ? GetPortMismatchText(port) : wxString();
            if (key.empty() && port)
                key = port->GetName();
            g_UpdatePropList->Add(this, key);
        }
        VerifyDone(false);
        return;
    }
    if (page)
        NextPortOrPage(true, packet);
    else if (port && PortUsesSoftpatch(port))
        RequestPortPage(m_PortIndex, m_NodeGeneration.GetValue() == 3 ? 11 : 0);
    else
        NextPort(true);
}

// ---------------------------------------------------------------- program and password

void tbRVTNode::OnProgramReply(const uint8_t* packet, uint32_t length)
{
    uint8_t sent[10] = {};
    GetPendingRequest(sent, sizeof(sent));
    switch (m_Step)
    {
    case tbNODE_STEP_PASSWORD:
        // The node accepts when the high nibble of byte 6 is 4. Only then does the sent password
        // become the preference and the typed one get cleared.
        if ((packet[6] & 0xF0) == 0x40)
        {
            AdoptPassword(m_PasswordSent);
            m_TypedPassword.clear();
            ProgramGeneralConfig();
        }
        else
            AskPasswordAgain();
        return;
    case tbNODE_STEP_GENERAL:
        // The general acknowledgement switches to the port step and restarts at port 0. With no
        // sequence ports, programming ends here.
        SetOperation(tbNODE_PROGRAM, tbNODE_STEP_PORTS);
        m_PortIndex = 0;
        if (GetSequencePortCount() == 0)
        {
            FinishProgramming();
            return;
        }
        SendPortConfig();
        return;
    case tbNODE_STEP_PORTS: break;
    default: return;
    }
    // An acknowledgement long enough to name its port and page must name
    // the ones sent, so a late answer to a resent request moves nothing on.
    if (length >= kPortRecordMin && packet[8] != sent[8])
        return;
    pqProperty* port = GetSequencePort(m_PortIndex);
    const bool generation3 = m_NodeGeneration.GetValue() == 3;
    if (packet[7] == OpProgramPort)
    {
        if (port && PortUsesSoftpatch(port))
        {
            // Page programming starts at 11 for generation 3 and at 0 otherwise, the same range
            // the read uses.
            m_Page = generation3 ? 11 : 0;
            SendPortPage();
        }
        else
            NextPort(false);
    }
    else if (packet[7] == OpProgramPage)
    {
        if (length >= kPortRecordMin && packet[9] != sent[9])
            return;
        // For example, in generation 3, acknowledgements for pages 11, 12 and 13 each send the
        // next page; the one for page 14 moves to the next port.
        if (m_Page < (generation3 ? 14u : 2u))
        {
            ++m_Page;
            SendPortPage();
        }
        else
            NextPort(false);
    }
}

void tbRVTNode::OnPasswordAccepted()
{
    AdoptPassword(m_PasswordSent);
    m_TypedPassword.clear();
}

// In the password step, acceptance sends the new password and switches to the general step.
// Refusal shows a message and ends the change. In the general step, the reply to the new password
// makes it the stored preference.
void tbRVTNode::OnPasswordReply(const uint8_t* packet, uint32_t length)
{
    (void)length;
    if (m_Step == tbNODE_STEP_PASSWORD)
    {
        if ((packet[6] & 0xF0) == 0x40)
        {
            m_Dismissed = false;
            SetOperation(tbNODE_PASSWORD, tbNODE_STEP_GENERAL);
            m_PortIndex = 0;
            uint8_t request[tbPASSWORD_REQUEST_LENGTH];
            if (BuildPasswordPacket(request, OpNewPassword, m_NewPassword))
                SendRequest(request, sizeof(request));
            else
                FinishPasswordChange();
            return;
        }
        ShowWrongPassword();
        m_NewPassword.clear();
        FinishPasswordChange();
        return;
    }
    if (m_Step == tbNODE_STEP_GENERAL)
    {
        AdoptPassword(m_NewPassword);
        m_NewPassword.clear();
        DebugPrint(wxT("Password programmed for: ") + GetName() + wxT("\n"));
        FinishPasswordChange();
    }
}

void tbRVTNode::OnRdmReply(const uint8_t* packet, uint32_t length)
{
    if (length < 9)
        return;
    // The reply names its port at byte 8. An unknown port drops the reply, without advancing any
    // RDM walk.
    pqProperty* port = GetPort(packet[8]);
    if (!port)
        return;
    const uint8_t status = packet[6];
    switch (packet[7])
    {
    case OpRdmRequest: OnPortRdmReply(port, packet, length); break;
    case OpRdmDeviceList:
        OnPortRdmReply(port, packet, length);
        // When bit 0x40 of byte 6 is set, the walk stays on this port. Otherwise it moves to the
        // next RDM port, asking for its list only when that port's RDM mode is not 0.
        if (status & 0x40)
            break;
        m_RdmPortCursor = FindNextRdmPort(m_RdmPortCursor);
        if (m_RdmPortCursor >= 0)
        {
            if (GetPort(m_RdmPortCursor) && GetPortRdmMode(GetPort(m_RdmPortCursor)) != 0)
                RequestRdmDeviceList(m_RdmPortCursor);
        }
        else
            m_RdmPortCursor = -1;
        break;
    case OpRdmControl:
        // OnTimer subtracts the elapsed milliseconds from this countdown, and RestartRdmCycle runs
        // once it drops below 1.
        m_RdmCycleCountdown = 500;
        OnPortRdmReply(port, packet, length);
        m_RdmPortCursor = FindNextRdmPort(m_RdmPortCursor);
        DebugPrint(wxString::Format(wxT("GetNextRDMPort = %X\n"), m_RdmPortCursor));
        if (m_RdmPortCursor < 0)
            m_RdmPortCursor = -1;
        else
            SetRdmControl(m_RdmControlMode, m_RdmPortCursor);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- ends

void tbRVTNode::VerifyDone(bool ok)
{
    // A failed verify raises the inequality question on a later tick, unless the user dismissed it
    // or the question is already open. RDM control then starts at the first RDM port, whatever the
    // RDM preference.
    EndOperation();
    if (!ok && !m_Dismissed && !m_DialogOpen)
        m_ReportDifferences = true;
    WakeTick();
    if (m_RdmCapable)
    {
        m_PortIndex = 0;
        const int port = FindNextRdmPort(-1);
        if (port >= 0)
            SetRdmControl(1, port);
    }
}

void tbRVTNode::ReadDone()
{
    // Listeners are told of the new values before the operation ends. Unlike after a verify, RDM
    // starts here only when the RDM preference is not 0.
    NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
    EndOperation();
    if (m_RdmCapable && tbPreferences::ms_RdmMode != 0)
    {
        m_RdmPortCursor = 0;
        const int port = FindNextRdmPort(-1);
        if (port >= 0)
        {
            SetRdmControl(1, port);
            m_RdmPortCursor = port;
        }
    }
    ClearInequalities();
}

void tbRVTNode::FinishProgramming()
{
    EndOperation();
    // A completed program clears the modified mark; ClearInequalities then drops this node from
    // the update list.
    m_Modified = false;
    if (m_RdmCapable && tbPreferences::ms_RdmMode != 0)
    {
        m_RdmPortCursor = 0;
        const int port = FindNextRdmPort(-1);
        if (port >= 0)
            SetRdmControl(1, port);
    }
    ClearInequalities();
}

void tbRVTNode::FinishPasswordChange()
{
    DebugPrint(wxT("Program Password Done\n"));
    // A password change writes no settings: the node stays as modified as
    // it was.
    const bool modified = m_Modified;
    FinishProgramming();
    m_Modified = modified;
}

void tbRVTNode::ClearInequalities()
{
    if (g_UpdatePropList)
        g_UpdatePropList->RemoveObject(this);
}

// ---------------------------------------------------------------- resend and time-out

void tbRVTNode::TickResend(int elapsedMs)
{
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        if (!m_AwaitingReply || m_PendingLength == 0)
            return;
        m_ResendTimer += elapsedMs;
        if (m_ResendTimer < tbNODE_RESEND_MS)
            return;
        m_ResendTimer = 0;
    }
    // Asked outside the slot's lock: a model answers from its own state.
    if (!ShouldResend())
    {
        {
            std::lock_guard<std::mutex> lock(m_RequestLock);
            m_AwaitingReply = false;
        }
        OnNoResend();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        // A reply may have ended the wait while the lock was released, so the state is checked
        // again.
        if (!m_AwaitingReply || m_PendingLength == 0)
            return;
        if (m_ResendCount < tbNODE_RESEND_COUNT)
        {
            ++m_ResendCount;
            tbBaseSocket* socket = ms_RequestSocket;
            if (!socket && g_MainFrame)
                socket = g_MainFrame->m_RvtnetSocket;
            if (socket)
                socket->SendTo(m_PendingRequest, m_PendingLength, FormatIpAddress(m_IPv4));
            return;
        }
        m_AwaitingReply = false;
    }
    OnNoAnswer();
}

// For example, a verify waiting on a page request with byte 8 = 1 and byte 9 = 12 reads "verify,
// port 2 softpatch page 12".
wxString tbRVTNode::DescribeStep() const
{
    uint8_t opcode = 0, port = 0, page = 0;
    {
        std::lock_guard<std::mutex> lock(m_RequestLock);
        opcode = m_PendingRequest[7];
        port = m_PendingRequest[8];
        page = m_PendingRequest[9];
    }
    wxString operation;
    switch (m_Operation)
    {
    case tbNODE_READ: operation = _("read"); break;
    case tbNODE_VERIFY: operation = _("verify"); break;
    case tbNODE_PROGRAM: operation = _("program"); break;
    case tbNODE_PASSWORD: operation = _("password change"); break;
    default: operation = _("request"); break;
    }
    wxString step;
    switch (opcode)
    {
    case OpReadGeneral:
    case OpProgramGeneral: step = _("general configuration"); break;
    case OpReadPort:
    case OpProgramPort: step = wxString::Format(_("port %u configuration"), port + 1u); break;
    case OpReadPage:
    case OpProgramPage: step = wxString::Format(_("port %u softpatch page %u"), port + 1u, (unsigned)page); break;
    case 0x40:
    case 0x41: step = _("switch configuration"); break;
    case OpPassword: step = _("password"); break;
    case OpNewPassword: step = _("new password"); break;
    default: step = wxString::Format(wxT("0x%02X"), opcode); break;
    }
    return operation + wxT(", ") + step;
}

// The failure is logged. Only a verify turns it into the inequality question, with the firmware
// hint added.
void tbRVTNode::OnNoAnswer()
{
    const wxString text = wxString::Format(_("No answer from node '%s' (%s); gave up after %d resends"), GetName(),
                                           DescribeStep(), tbNODE_RESEND_COUNT);
    if (g_Log)
        g_Log->AddLog(text, this, false);
    DebugPrint(text + wxT("\n"));
    switch (m_Operation)
    {
    case tbNODE_VERIFY:
        m_FirmwareHint = true;
        VerifyDone(false);
        break;
    default:
        // A node not programmed keeps its modified mark.
        EndOperation();
        break;
    }
}

// The model chose not to resend. A read keeps what arrived, a verify fails with the firmware hint,
// and anything else just ends.
void tbRVTNode::OnNoResend()
{
    switch (m_Operation)
    {
    case tbNODE_READ:
    {
        // Not a plain success: what was asked last never came.
        const wxString text = wxString::Format(_("No answer from node '%s' (%s); the read ends with what was received"),
                                               GetName(), DescribeStep());
        if (g_Log)
            g_Log->AddLog(text, this, false);
        ReadDone();
        break;
    }
    case tbNODE_VERIFY:
        m_FirmwareHint = true;
        VerifyDone(false);
        break;
    default: EndOperation(); break;
    }
}

// ---------------------------------------------------------------- tick and questions

void tbRVTNode::OnTimer(int elapsedMs)
{
    tbNetworkItem::OnTimer(elapsedMs);
    // While this node is modified and online, the main frame's flag is set again on every tick.
    if (m_Modified && m_State == tbNETWORK_ITEM_ONLINE && g_MainFrame)
        g_MainFrame->m_NodesModified = true;
    if (m_Operation == tbNODE_CONNECTION_TEST)
        StepConnectionTest(elapsedMs);
    TickResend(elapsedMs);
    ProcessClosedDialogs();
    if (m_ReportDifferences)
        ShowInequalities();
    TickPorts(elapsedMs);
    // Below 1, RestartRdmCycle runs on every tick until something sets the countdown again, such
    // as an RDM control reply setting it to 500.
    if (m_RdmCycleCountdown >= 1)
        m_RdmCycleCountdown -= elapsedMs;
    else
        RestartRdmCycle();
    // Idle now: the main timer's walk leaves it out from the next tick.
    if (m_InTickWalk && !NeedsTick())
        TickNeedsChanged();
}

bool tbRVTNode::NeedsTick() const
{
    // Offline, nobody answering: the ports and the RDM cycle wait for it to
    // come online; a running operation, its resends, a question to report
    // and a dialog waiting to be handled still need the tick.
    if (tbNetworkItem::NeedsTick() || m_ReportDifferences || m_Dialogs.HasDialogs())
        return true;
    std::lock_guard<std::mutex> lock(m_RequestLock);
    return m_Operation != tbNODE_IDLE || m_AwaitingReply;
}

void tbRVTNode::ShowInequalities()
{
    // While the global hold-off is positive, set by Program All, the node programs without asking.
    if (g_NodeHoldOff > 0)
    {
        m_ReportDifferences = false;
        StartProgram();
        return;
    }
    // Only one inequality question is open at a time across nodes. m_ReportDifferences stays set,
    // so the question is tried again on the next tick.
    if (g_InequalityDialogOpen)
        return;
    wxString title = _("Inequalities Detected for '") + GetName() + wxT("'");
    // The id appears in the title only when it is visible and not 0.
    if (!m_Id.HasFlag(pqPROPERTY_HIDDEN) && m_Id.GetValue() != 0)
        title += wxString::Format(wxT(" (ID: %u)"), (unsigned)m_Id.GetValue());
    wxString message = _("To (re)program the network node press [Program]\nTo read the current configuration press "
                         "[Read]\nOtherwise press [Dismiss]");
    if (m_FirmwareHint)
        message += _("\nCause could be a difference in firmware. Please update if necessary");
    tbProgramNodeDialog* dialog = new tbProgramNodeDialog(DialogParent(), tbNODE_DIALOG_PROGRAM, title, message);
    g_InequalityDialogOpen = true;
    AddDialog(dialog, true);
    m_DialogOpen = true;
    m_ReportDifferences = false;
}

void tbRVTNode::AskPasswordAgain()
{
    {
        // The resend stops while the question waits. Its answer is handled in
        // ProcessClosedDialogs.
        std::lock_guard<std::mutex> lock(m_RequestLock);
        m_AwaitingReply = false;
    }
    tbStringDialog* dialog = new tbStringDialog(DialogParent(), tbNODE_DIALOG_PASSWORD, _("Wrong Password"),
                                                _("Password"), wxEmptyString, true);
    AddDialog(dialog, true);
}

void tbRVTNode::ShowWrongPassword()
{
    AddDialog(new pqMessageDialog(DialogParent(), tbNODE_DIALOG_WRONG_PASSWORD, wxT("Message"), _("Wrong Password"),
                                      wxOK, nullptr),
                  true);
}

// Each closed question is acted on by its id and then destroyed. Answers arrive here on the timer,
// never from within the dialog.
void tbRVTNode::ProcessClosedDialogs()
{
    while (wxDialog* dialog = m_Dialogs.PopClosed())
    {
        switch (dialog->GetId())
        {
        case tbNODE_DIALOG_PASSWORD:
        {
            tbStringDialog* question = dynamic_cast<tbStringDialog*>(dialog);
            if (question && dialog->GetReturnCode() == wxOK)
            {
                const wxString typed = question->m_Text->GetValue();
                question->m_Text->Clear();
                if (typed.utf8_str().length() > tbPASSWORD_MAX_BYTES)
                    AskPasswordAgain();  // refused where typed, never cut
                else
                {
                    // The preference only once the node accepts it.
                    m_TypedPassword = typed;
                    StartProgram();
                }
            }
            else
            {
                // A cancelled password question goes through the verify failure path, so the
                // inequality question comes back unless the user dismissed it.
                m_TypedPassword.clear();
                VerifyDone(false);
            }
            break;
        }
        case tbNODE_DIALOG_PROGRAM:
        {
            tbProgramNodeDialog* question = dynamic_cast<tbProgramNodeDialog*>(dialog);
            const uint32_t answer = question ? question->GetAnswer() : tbPROGRAM_NODE_DISMISS;
            switch (answer)
            {
            case tbPROGRAM_NODE_PROGRAM: StartProgram(); break;
            case tbPROGRAM_NODE_READ: StartRead(); break;
            case tbPROGRAM_NODE_PROGRAM_ALL:
                StartProgram();
                // The global hold-off lets the next nodes with differences program without asking
                // while it stays positive.
                g_NodeHoldOff = 5000;
                break;
            default:
                m_Dismissed = true;
                OnLost();
                break;
            }
            // Both flags are released whatever the answer, so the next node's question can open.
            g_InequalityDialogOpen = false;
            m_DialogOpen = false;
            break;
        }
        default: break;
        }
        dialog->Destroy();
    }
}

void tbRVTNode::CloseDialogs()
{
    // The global flag is released only when this node's question owned it.
    if (m_DialogOpen)
        g_InequalityDialogOpen = false;
    m_DialogOpen = false;
    while (wxDialog* dialog = m_Dialogs.PopAny())
        dialog->Destroy();
}
