// The native node's short commands: identify, password change, the
// 500-packet connection test, the keep-alive of third-generation devices and
// RDM control of the node's ports with its cascade and device-list cycle.
// Each is one request through the node's request slot.
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/time.h>

#include <cstring>

namespace
{
// Opcodes these commands put into byte 7 of their requests; SendRequest writes the rest of the
// header.
enum : uint8_t
{
    OpConnectionTest = 0x01,
    OpIdentify = 0x04,
    OpKeepAlive = 0x1F,
    OpRdmControl = 0xB0,
};

// The identify request is the header plus a 4-byte big-endian duration at bytes 8-11: 10000 ms
// goes out as 00 00 27 10.
constexpr uint32_t kIdentifyLength = 12;
constexpr uint32_t kIdentifyMs = 10000;
constexpr uint32_t kKeepAliveLength = 8;
constexpr uint32_t kRdmControlLength = 14;
// How long the connection test waits after its last send before it finishes with the replies it
// has.
constexpr int kTestFinishMs = 1000;

// The default for ms_Clock: local wall time in milliseconds.
int64_t LocalMilliseconds()
{
    return wxGetLocalTimeMillis().GetValue();
}
}  // namespace

int64_t (*tbRVTNode::ms_Clock)() = LocalMilliseconds;

// ---------------------------------------------------------------- identify

void tbRVTNode::Identify()
{
    uint8_t request[kIdentifyLength] = {};
    request[7] = OpIdentify;
    request[8] = (uint8_t)(kIdentifyMs >> 24);
    request[9] = (uint8_t)(kIdentifyMs >> 16);
    request[10] = (uint8_t)(kIdentifyMs >> 8);
    request[11] = (uint8_t)kIdentifyMs;
    // The send's result is ignored, and Identify leaves m_Operation as it was.
    SendRequest(request, sizeof(request));
}

// ---------------------------------------------------------------- password

void tbRVTNode::ChangePassword(const wxString& oldPassword, const wxString& newPassword)
{
    // The new password becomes the preference only once the node accepts
    // the old one (the reply handling), and nothing goes to address 0.
    if (m_IPv4 == 0 || newPassword.utf8_str().length() > tbPASSWORD_MAX_BYTES)
        return;
    // Reached only with a new password of at most 8 UTF-8 bytes: "pässwort" is 9 bytes and starts
    // nothing, so the password is never cut.
    m_NewPassword = newPassword;
    // The operation is set before the send, so the reply is dispatched to the password handling at
    // step 11.
    SetOperation(tbNODE_PASSWORD, tbNODE_STEP_PASSWORD);
    SendPassword(oldPassword);
}

// ---------------------------------------------------------------- connection test

void tbRVTNode::StartConnectionTest()
{
    // The test holds the one request slot and the operation for its whole run, so it needs an
    // online, idle node.
    if (m_State != tbNETWORK_ITEM_ONLINE || m_Operation != tbNODE_IDLE)
    {
        AddDialog(new pqMessageDialog(g_MainFrame, tbNODE_DIALOG_MESSAGE, wxT("Message"),
                                          _("Test not available right now"), wxOK, GetLogoMedium()),
                      true);
        return;
    }
    SetOperation(tbNODE_CONNECTION_TEST, 0);
    m_TestSent = 0;
    m_TestReceived = 0;
    m_TestCountdown = 0;
    m_TestTimeSum = 0;
    // The start time bounds the window in which echoed send times count.
    m_TestStart = ms_Clock();
    // The first packet goes out at once; the tick's calls send the rest, one each.
    StepConnectionTest(0);
}

void tbRVTNode::StepConnectionTest(int elapsedMs)
{
    // Idle after FinishConnectionTest, or any other operation, stops the stepping.
    if (m_Operation != tbNODE_CONNECTION_TEST)
        return;
    if (m_TestSent < tbCONNECTION_TEST_PACKETS)
    {
        uint8_t request[tbCONNECTION_TEST_LENGTH] = {};
        request[7] = OpConnectionTest;
        // Sequence numbers run 1 to 500, big-endian at bytes 26-27.
        const uint32_t sequence = (uint32_t)m_TestSent + 1;
        request[26] = (uint8_t)(sequence >> 8);
        request[27] = (uint8_t)sequence;
        // The send time little-endian, as the node echoes it.
        const uint64_t now = (uint64_t)ms_Clock();
        for (int i = 0; i < 8; ++i)
            request[28 + i] = (uint8_t)(now >> (8 * i));
        ++m_TestSent;
        SendRequest(request, sizeof(request));
        // Each send rearms the 1000 ms wait; once all 500 are out, later ticks count it down, so
        // 100 ms ticks finish the test on the tenth.
        m_TestCountdown = kTestFinishMs;
        return;
    }
    m_TestCountdown -= elapsedMs;
    if (m_TestCountdown <= 0)
        FinishConnectionTest();
}

void tbRVTNode::OnConnectionTestReply(const uint8_t* packet, uint32_t length)
{
    // A reply needs 32 bytes to hold the echoed time at 28-31.
    if (m_Operation != tbNODE_CONNECTION_TEST || !packet || length < 32 || packet[6] != 0x80 ||
        packet[7] != OpConnectionTest)
        return;
    // Only an echo of a send time of this test counts: from its start up to
    // now, on the low 32 bits. A stray or forged reply changes nothing.
    const uint32_t echoed = (uint32_t)packet[28] | (uint32_t)packet[29] << 8 | (uint32_t)packet[30] << 16 |
                            (uint32_t)packet[31] << 24;
    const uint32_t now = (uint32_t)ms_Clock();
    const uint32_t start = (uint32_t)m_TestStart;
    // Unsigned differences keep the window valid across a wrap of the low 32 bits: with start 1000
    // and now 1500, an echo of 1200 gives 200 and counts, one of 900 gives 4294967196 and is
    // dropped. Replies can never outnumber packets sent.
    if ((uint32_t)(echoed - start) > (uint32_t)(now - start) || m_TestReceived >= m_TestSent)
        return;
    ++m_TestReceived;
    // This packet's round-trip time in ms, summed for the average.
    m_TestTimeSum += now - echoed;
    // All 500 answered: the test ends without waiting out the countdown.
    if (m_TestReceived >= tbCONNECTION_TEST_PACKETS)
        FinishConnectionTest();
}

void tbRVTNode::FinishConnectionTest()
{
    // Ended first, so later replies and steps are ignored.
    EndOperation();
    wxString text;
    // The average is an integer division: a sum of 1234 ms over 500 replies shows 2 ms. No reply
    // at all shows the not-supported text instead.
    if (m_TestReceived > 0)
        text = wxString::Format(_("%d Packets Sent\n%d Packets Received\nAverage RTT: %d ms"), (int)m_TestSent,
                                (int)m_TestReceived, (int)(m_TestTimeSum / (uint32_t)m_TestReceived));
    else
        text = _("This function is not supported right now");
    m_TestResult = text;
    AddDialog(new pqMessageDialog(g_MainFrame, tbNODE_DIALOG_MESSAGE, _("Connection Test results"), text, wxOK,
                                      GetLogoMedium()),
                  true);
}

// ---------------------------------------------------------------- keep-alive

void PollAllNodes(pqObjectWithPropertiesPool& items)
{
    // Sends a header-only keep-alive to every third-generation native node that has an address.
    for (auto node = items.GetFirst(); node; node = node->GetNext())
    {
        tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData());
        if (!item || !item->m_IsNativeNode || item->m_IPv4 == 0)
            continue;
        // The cast relies on m_IsNativeNode marking a tbRVTNode.
        tbRVTNode* rvt = static_cast<tbRVTNode*>(item);
        if (!rvt->IsGeneration3())
            continue;
        uint8_t request[kKeepAliveLength] = {};
        request[7] = OpKeepAlive;
        // SendRequest refuses a keep-alive while the node runs an operation; that node is skipped
        // this round.
        rvt->SendRequest(request, sizeof(request));
    }
}

// ---------------------------------------------------------------- RDM control

void tbRVTNode::SetRdmControl(uint32_t mode, int portIndex)
{
    // Mode 0 (off) is always allowed; any other mode needs RDM on for the program.
    if (mode != 0 && !g_RdmEnabled)
        return;
    tbBasePortProperty* port = GetPort(portIndex);
    // An index outside the port array sends nothing.
    if (!port)
        return;
    port->m_RdmControl = mode;
    // Stored before the send, whether or not SendRequest takes it; the cascade's replies carry
    // this mode on.
    m_RdmControlMode = mode;
    uint8_t request[kRdmControlLength] = {};
    request[7] = OpRdmControl;
    // The port index is one byte, so only indexes 0-255 are carried.
    request[8] = (uint8_t)portIndex;
    request[9] = (uint8_t)mode;
    SendRequest(request, sizeof(request));
    DebugPrint(wxString::Format(wxT("RDM Control: %d, Port: %X\n"), (int)mode, portIndex));
}

int tbRVTNode::FindNextRdmPort(int portIndex)
{
    if (portIndex == -2)
        return -2;
    // -1 searches from the first port, any other index from the one after it: with RDM outputs at
    // 1 and 3, -1 gives 1, 1 gives 3, 3 gives -1.
    const size_t first = portIndex < 0 ? 0 : (size_t)portIndex + 1;
    for (size_t i = first; i < m_PortList.size(); ++i)
    {
        const tbBasePortProperty* port = m_PortList[i];
        if (port && port->m_RdmMode > 0 && port->IsOutput())
            return (int)i;
    }
    return -1;
}

void tbRVTNode::StartRdmCascade(uint32_t mode)
{
    m_RdmPortCursor = FindNextRdmPort(-1);
    // No RDM output port: the cursor stays -1 and nothing is sent.
    if (m_RdmPortCursor < 0)
        return;
    SetRdmControl(mode, m_RdmPortCursor);
}

void tbRVTNode::EnableRdm()
{
    if (m_IPv4 != 0 && IsReachable())
        StartRdmCascade(1);
}

void tbRVTNode::DisableRdm()
{
    if (m_IPv4 != 0 && IsReachable())
        StartRdmCascade(0);
}

void tbRVTNode::StartRdmDiscovery(bool full)
{
    if (!m_RdmCapable || m_State != tbNETWORK_ITEM_ONLINE)
        return;
    // Mode 3 is full discovery, 4 additional discovery.
    StartRdmCascade(full ? 3 : 4);
}

void tbRVTNode::ControlRdmPort(uint32_t mode, int portIndex)
{
    // The reply to a panel command does not cascade.
    m_RdmPortCursor = -2;
    // Set before the send, so FindNextRdmPort returns -2 for the reply and no further port
    // follows.
    SetRdmControl(mode, portIndex);
}

void tbRVTNode::RestartRdmCycle()
{
    // Rearmed first, so even a skipped cycle waits 5000 ms before the next try.
    m_RdmCycleCountdown = 5000;
    if (!g_RdmEnabled || m_State != tbNETWORK_ITEM_ONLINE || tbPreferences::ms_RdmMode == 0 ||
        m_Operation == tbNODE_CONNECTION_TEST)
        return;
    // Asks the first RDM output port whose control mode is not 0 for its device list; the cursor
    // marks that port for the reply.
    for (int port = FindNextRdmPort(-1); port >= 0; port = FindNextRdmPort(port))
    {
        if (GetPortRdmMode(GetPort(port)) != 0)
        {
            m_RdmPortCursor = port;
            RequestRdmDeviceList(port);
            return;
        }
    }
    // No such port: the cycle has nothing to ask this round.
    m_RdmPortCursor = -1;
}

void tbRVTNode::AddRdmDevice(tbRdmDevice* device)
{
    // A null device is ignored, here and on removal.
    if (device)
        m_RdmDevices.Add(device, true, false);
}

void tbRVTNode::RemoveRdmDevice(tbRdmDevice* device)
{
    if (device)
        m_RdmDevices.Remove(device, true, true, false);
}
