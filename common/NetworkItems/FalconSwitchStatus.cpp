// The Falcon switch's status announcements (link and loop changes to the
// log), its cable test, its information lines, universe role and drawing.
#include "common/NetworkItems/FalconSwitch.h"

#include "Library/Canvas/CanvasFont.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/App/TembraLog.h"

#include <wx/app.h>
#include <wx/graphics.h>

#include <cstring>

namespace
{
// OpCableTest is byte 7 of both the cable-test request and its reply, and it is also how
// HandleUnsolicitedPacket spots that reply. The Loop flags are bits of a loop word's high byte,
// and PairStatus masks the two status bits read by PairInOrder and PairText.
enum : uint8_t
{
    OpCableTest = 0x42,
    LoopFirstLost = 0x01,
    LoopSecondLost = 0x02,
    LoopBack = 0x10,
    PairStatus = 0x60,
};

// Reads loop word k (0-3) big-endian from the status packet. For example, the bytes 0x10 0x00 give
// 0x1000, whose high byte 0x10 is LoopBack.
uint16_t LoopWord(const uint8_t* packet, int k)
{
    return (uint16_t)((packet[tbFALCON_LOOPS + 2 * k] << 8) | packet[tbFALCON_LOOPS + 2 * k + 1]);
}

// One pair of a cable-test reply: its distance count and status byte.
bool PairInOrder(uint8_t count, uint8_t status)
{
    // A pair counts as in order only when its count is 0xFF and both PairStatus bits are clear.
    // Any other pair gets a line from PairText.
    return count == 0xFF && (status & PairStatus) == 0;
}

wxString PairText(uint8_t count, uint8_t status)
{
    // Turns the distance count into metres. For example, a count of 100 gives 100 × 0.7861 −
    // 18.862 = 59.748, shown as "59.7m". A count of 20 gives −3.14, which is clamped to 0.
    float metres = (float)count * 0.7861f - 18.862f;
    // A count below the cable's start measures no place on it.
    if (metres < 0.0f)
        metres = 0.0f;
    // Only the masked bits pick the text. The value 0x60, with both bits set, falls to "Unable to
    // Test".
    switch (status & PairStatus)
    {
    case 0x00: return wxString::Format(_("Impedance mismatch at %1.1fm"), (double)metres);
    case 0x20: return wxString::Format(_("Short circuit at %1.1fm"), (double)metres);
    case 0x40: return wxString::Format(_("Open cable at %1.1fm"), (double)metres);
    default: return _("Unable to Test");
    }
}
}  // namespace

// ------------------------------------------------------------ announcements

int tbRVTFalcon::FindLoopPort(int n)
{
    // Finds the property index, in the port category's name order, of the n-th port whose mode is
    // loop. It returns -1 when there are n or fewer such ports.
    const wxArrayString names = GetPropertyNames(m_PortCategory.GetName());
    int count = 0;
    for (size_t i = 0; i < names.GetCount(); ++i)
    {
        const tbSwitchPortProperty* port = dynamic_cast<tbSwitchPortProperty*>(FindProperty(names[i]));
        if (!port || port->m_Mode != tbSWITCH_PORT_LOOP)
            continue;
        if (count++ == n)
            return (int)i;
    }
    return -1;
}

void tbRVTFalcon::ProcessStatusReply(const uint8_t* packet, uint32_t length)
{
    // Short packets and announcements that arrive while the switch is not online are dropped
    // without touching the stored states.
    if (!packet || length < tbFALCON_STATUS_MIN)
        return;
    if (m_State != tbNETWORK_ITEM_ONLINE)
        return;
    const uint8_t* links = packet + tbFALCON_LINKS;
    // The first announcement only records the link states and loop words as a baseline, so it
    // never logs anything.
    if (m_FirstStatus)
    {
        std::memcpy(m_LinkStates, links, sizeof(m_LinkStates));
        for (int k = 0; k < 4; ++k)
            m_LoopWords[k] = LoopWord(packet, k);
        m_FirstStatus = false;
        return;
    }
    bool loopsChanged = false;
    // Any of the four loop words differing from the stored ones turns this announcement into a
    // loop report.
    for (int k = 0; k < 4; ++k)
        loopsChanged = loopsChanged || LoopWord(packet, k) != m_LoopWords[k];
    if (loopsChanged)
    {
        // Link changes in the same announcement are taken without a line.
        for (int k = 0; k < 4; ++k)
        {
            const uint16_t word = LoopWord(packet, k);
            if (word == m_LoopWords[k])
                continue;
            m_LoopWords[k] = word;
            if (GetPropertyNames(m_PortCategory.GetName()).IsEmpty())
                return;
            // Loop pair k maps to the 2k-th and (2k+1)-th loop-mode ports. For example, k = 1 uses
            // the third and fourth.
            const int first = FindLoopPort(2 * k);
            const int second = FindLoopPort(2 * k + 1);
            const uint8_t flags = (uint8_t)(word >> 8);
            // LoopBack takes precedence: when it is set, the lost bits are not reported.
            if (flags & LoopBack)
                Log(wxString::Format(_("Loop is Back (Port %d & %d)"), first + 1, second + 1));
            else
            {
                if (flags & LoopFirstLost)
                    Log(wxString::Format(_("Loop Failed (Port %d)"), first + 1));
                if (flags & LoopSecondLost)
                    Log(wxString::Format(_("Loop Failed (Port %d)"), second + 1));
            }
        }
        // Stored here so the link changes in this announcement are not reported by the next one.
        std::memcpy(m_LinkStates, links, sizeof(m_LinkStates));
        return;
    }
    // Logs each of the eight links whose state changed, using the port's alias or "Port n" when
    // there is no alias.
    for (int i = 0; i < 8; ++i)
    {
        if (links[i] == m_LinkStates[i])
            continue;
        tbBasePortProperty* port = GetPort(i);
        wxString name = port ? port->GetAlias() : wxString();
        if (name.empty())
            name = wxString::Format(_("Port %d"), i + 1);
        Log(name + (links[i] ? _(" is connected") : _(" is disconnected")));
    }
    std::memcpy(m_LinkStates, links, sizeof(m_LinkStates));
}

// ------------------------------------------------------------ cable test

bool tbRVTFalcon::SendCableTest(uint8_t portIndex)
{
    // Port indices 0-7 are the switch's eight ports.
    if (portIndex > 7)
        return false;
    if (m_Operation != tbNODE_IDLE)
    {
        Log(wxString::Format(_("Cable test of port %d not sent: '%s' is busy"), portIndex + 1, GetName()));
        return false;
    }
    // The request is zeroed apart from the opcode at byte 7 and the port at byte 8.
    // ReportCableTest matches both against the pending request.
    uint8_t request[tbFALCON_CABLE_TEST_SIZE] = {};
    request[7] = OpCableTest;
    request[8] = portIndex;
    if (!SendRequest(request, sizeof(request)))
        return false;
    // The test is recorded as outstanding only after the send succeeded. A failed send leaves any
    // earlier value in place.
    m_CableTestPort = portIndex;
    return true;
}

wxString tbRVTFalcon::FormatCableTest(const uint8_t* packet)
{
    // The reply names the port from 0 at byte 8. Bytes 10-13 hold the TX count, TX status, RX
    // count and RX status.
    const int port = packet[8] + 1;
    const uint8_t txCount = packet[10], txStatus = packet[11], rxCount = packet[12], rxStatus = packet[13];
    // This exact pattern in both pairs is reported as a fiber port rather than a cable fault.
    if (txCount == 0x00 && txStatus == 0x27 && rxCount == 0x00 && rxStatus == 0x27)
        return wxString::Format(_("Cannot Test Fiber Optic Port %d"), port);
    const bool tx = PairInOrder(txCount, txStatus), rx = PairInOrder(rxCount, rxStatus);
    if (tx && rx)
        return wxString::Format(_("UTP Cable on port %d is OK"), port);
    wxString text = wxString::Format(_("UTP cable has a problem on port %d"), port);
    if (!tx)
        text += _("\n  TX Pair: ") + PairText(txCount, txStatus);
    if (!rx)
        text += _("\n  RX Pair: ") + PairText(rxCount, rxStatus);
    return text;
}

void tbRVTFalcon::ReportCableTest(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < tbFALCON_CABLE_TEST_SIZE)
        return;
    // Only the answer to the test outstanding for that port, once.
    uint8_t pending[9] = {};
    const uint32_t pendingLength = GetPendingRequest(pending, sizeof(pending));
    if (m_CableTestPort < 0 || packet[8] != (uint8_t)m_CableTestPort || pendingLength != tbFALCON_CABLE_TEST_SIZE ||
        pending[7] != OpCableTest || pending[8] != packet[8])
        return;
    // Cleared before the text is built, so a repeated reply for the same port is ignored.
    m_CableTestPort = -1;
    // Shown after the reply's handling, not inside it: a modal box there
    // would run the socket's events (and this switch's) under it. The text
    // is all the call keeps, so the switch may go meanwhile.
    const wxString text = FormatCableTest(packet);
    // Without an application instance, the result is not shown at all.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->CallAfter([text] { pqMessageBox(text, _("Test Result"), wxOK | wxCENTRE, nullptr); });
}

void tbRVTFalcon::HandleUnsolicitedPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    // Cable-test replies arrive unsolicited. Every other opcode goes to the base class.
    if (packet[7] == OpCableTest)
    {
        ReportCableTest(packet, length);
        return;
    }
    tbRVTNodeV2::HandleUnsolicitedPacket(packet, length, sender);
}

// ------------------------------------------------------------ show

wxArrayString tbRVTFalcon::Describe()
{
    wxArrayString lines;
    // Lists the port category's properties first and then the merge category's, one "label: value"
    // line each.
    for (const wxString& category : {m_PortCategory.GetName(), m_MergeCategory.GetName()})
    {
        const wxArrayString names = GetPropertyNames(category);
        for (const wxString& name : names)
            if (pqProperty* p = FindProperty(name))
                lines.Add(p->GetLabel() + wxT(": ") + p->GetValueAsString());
    }
    return lines;
}

uint32_t tbRVTFalcon::GetUniverseRole(uint32_t number, uint32_t kind)
{
    // Returns the first nonzero role any merge port reports for the universe. It returns 0 when no
    // merge port claims it.
    for (tbOutputPortProperty& merge : m_MergePorts)
        if (const uint32_t role = merge.GetUniverseRole(number, kind))
            return role;
    return 0;
}

void tbRVTFalcon::DrawObjectDetails(wxGraphicsContext* gc, int, float zoom)
{
    // Below zoom 5 the body is coloured by network state: red for lost, green for online, yellow
    // for duplicate, and the item's own colour otherwise.
    if (zoom < 5.0f)
    {
        wxColour body;
        switch ((uint32_t)m_State)
        {
        case tbNETWORK_ITEM_LOST: body = wxColour(177, 0, 0); break;
        case tbNETWORK_ITEM_ONLINE: body = wxColour(55, 177, 0); break;
        case tbNETWORK_ITEM_DUPLICATE: body = wxColour(207, 200, 0); break;
        default: body = m_Colour.GetColour(); break;
        }
        gc->SetBrush(wxBrush(body));
        gc->SetPen(wxPen(GetGreyColour(), 1));
        gc->DrawRoundedRectangle(12, 7, 20, 20, 10);
        gc->SetPen(*wxTRANSPARENT_PEN);
        // Draws eight link dots in a row at x = 2, 7, … 37, green for a link that is up and red
        // for one that is down, using the states ProcessStatusReply last stored.
        for (int i = 0; i < 8; ++i)
        {
            gc->SetBrush(wxBrush(m_LinkStates[i] ? wxColour(55, 177, 0) : wxColour(177, 0, 0)));
            gc->DrawRoundedRectangle(2 + 5 * i, 32, 4, 4, 2);
        }
    }
    // The name is drawn only below zoom 0.3, which also lies inside the zoom 5 branch above, so
    // the name appears on top of the body and the dots.
    if (zoom < 0.3f)
    {
        gc->SetFont(CanvasBoldFont(5), *wxWHITE);
        gc->DrawText(CutToFit(gc, m_Name.GetValue(), m_Width - 10, m_Width - 12), 2, 37);
    }
}
