// What a native node does with and for its ports: flags copied onto them,
// fixture levels into take-over layer 3, port-status packets and line states.
#include "common/NetworkItems/RVTNode.h"

#include "common/App/TembraLog.h"
#include "common/UpdatePropList.h"

#include <wx/graphics.h>
#include "common/TembraObjects/Universe.h"

// Each port then decides for itself whether the output concerns it.
void tbRVTNode::MergeUniverseDmx(const tbUniverseOutput& output)
{
    // Every universe a port names is registered with its node: a node none
    // of whose ports names this one has nothing to do.
    if (tbBasePortProperty::CountRegistrations(this, (int)output.m_UniverseId, (int)output.m_UniverseType) == 0)
        return;
    for (tbBasePortProperty* port : m_PortList)
        port->MergeUniverseDmx(output);
}

void tbRVTNode::SetFlagOnAllPorts(uint8_t value)
{
    // The node flag becomes true for any non-zero value, while each port receives the raw byte.
    m_SerialLed = value != 0;
    for (tbBasePortProperty* port : m_PortList)
        port->m_SerialLedFlag = value;
}

void tbRVTNode::SetTakeOverChannel(uint16_t channel, uint32_t value, uint32_t portIndex)
{
    // An index above 0x7FFFFFFF would turn negative as int, so it is rejected before GetPort.
    if (portIndex > 0x7FFFFFFFu)
        return;
    // Levels always go into take-over layer 3.
    if (tbBasePortProperty* port = GetPort((int)portIndex))
        port->SetTakeOverChannel(channel, value, 3);
}

void tbRVTNode::ForwardToPort(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    // Byte 8 names the port, so at least 9 bytes are needed.
    if (!packet || length < 9)
        return;
    if (tbBasePortProperty* port = GetPort(packet[8]))
        port->ReadPortStatus(packet, length, sender);
}

// A 16-byte head is followed by 28-byte records, each naming its port at offset 21. For example,
// with length 100, (100-16)/28 = 3 records fit, so a count of 5 becomes 3, and record 1's port
// byte is at 16+28+21 = 65.
void tbRVTNode::OnKeepAliveReply(const uint8_t* packet, uint32_t length)
{
    if (!packet || length < 16)
        return;
    // The count is clamped to the records the datagram holds.
    uint32_t count = packet[8];
    const uint32_t fit = (length - 16) / 28;
    if (count > fit)
        count = fit;
    for (uint32_t i = 0; i < count; ++i)
    {
        tbBasePortProperty* port = GetPort(packet[16 + 28 * i + 21]);
        if (!port)
            continue;
        // Only a non-empty status text is logged, and only when the log exists.
        const wxString text = port->ReportLineStatus(packet, length, i);
        if (!text.empty() && g_Log)
            g_Log->AddLog(text, this, false);
    }
}

// The first port, in list order, with a non-zero role decides; 0 means no port claims the
// universe.
uint32_t tbRVTNode::GetUniverseRole(uint32_t number, uint32_t kind)
{
    for (tbBasePortProperty* port : m_PortList)
        if (const uint32_t role = port->GetUniverseRole(number, kind))
            return role;
    return 0;
}

void tbRVTNode::ClearPortView(uint32_t portIndex)
{
    // This bound matches SetTakeOverChannel, so a value that would be negative as int is refused.
    if (portIndex > 0x7FFFFFFFu)
        return;
    if (tbBasePortProperty* port = GetPort((int)portIndex))
        port->m_PortViewOpen.store(false);
}

// One line per port in list order, for example "Port 1 (Stage): summary". The alias and its
// parentheses appear only when the alias is not empty.
wxArrayString tbRVTNode::Describe()
{
    wxArrayString lines;
    for (tbBasePortProperty* port : m_PortList)
    {
        wxString line = port->GetLabel();
        const wxString alias = port->GetAlias();
        if (!alias.empty())
            line += wxT(" (") + alias + wxT(")");
        line += wxT(": ") + port->GetSummaryString();
        lines.Add(line);
    }
    return lines;
}

void tbRVTNode::DrawInformation(wxGraphicsContext* gc, float)
{
    // Nothing is drawn while a partner is set.
    if (m_Partner)
        return;
    const wxArrayString lines = Describe();
    // Lines are stacked 4 units apart at x = 1.
    for (size_t i = 0; i < lines.size(); ++i)
        gc->DrawText(lines[i], 1, 4.0 * (double)i);
}

// Every change marks the node modified and queues it in the update list. A new name is also copied
// into the InfoNode of each attached device whose description is "RDM Device", and each such
// device is notified.
void tbRVTNode::OnPropertyChanged(const wxString& name)
{
    m_Modified = true;
    if (g_UpdatePropList)
        g_UpdatePropList->Add(this, name);
    if (name == wxT("GenericName"))
    {
        for (pqObjectWithProperties* device : m_RdmDevices.GetList())
        {
            if (!device || device->GetValueText(wxT("GenericDescription")) != wxT("RDM Device"))
                continue;
            if (pqStringProperty* node = dynamic_cast<pqStringProperty*>(device->FindProperty(wxT("InfoNode"))))
                node->SetValue(GetName());
            device->NotifyListeners(pqEVT_OBJECT_CHANGED, nullptr, -1, wxEmptyString);
        }
    }
    else if (name == wxT("GenericIP Address"))
    {
        // Three parts or a text that does not parse keep the stored address.
        if (IsIpTextValid(this))
            m_IPv4 = ParseIpAddress(m_IpAddress.GetValue());
    }
}

void tbRVTNode::UpdateStatus()
{
    const uint32_t before = m_State;
    // The address flags are reset only when the base update changed the state.
    tbNetworkItem::UpdateStatus();
    if (m_State != before)
    {
        // The address of a node that answers cannot be edited.
        if (m_State == tbNETWORK_ITEM_ONLINE)
            m_IpAddress.SetFlags(pqPROPERTY_READONLY | 0x40);
        else
            m_IpAddress.SetFlags(0x240);
    }
    // At most one deferred sequence starts per call, and a pending read wins over a pending
    // verify. If the node is still unreachable, StartRead sets its pending flag again, so the read
    // is retried on a later call.
    if (m_ReadPending)
    {
        m_ReadPending = false;
        StartRead();
    }
    else if (m_VerifyPending)
    {
        m_VerifyPending = false;
        StartVerify();
    }
}
