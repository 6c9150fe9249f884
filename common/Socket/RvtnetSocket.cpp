/*
 * Receives RVT-Net datagrams and hands each one to the network item it belongs to, and sends
 * polls, VLAN and universe lists, and chat. OnReceive drains the socket into HandleDatagram. That
 * method drops blocked and own-address traffic and answers list requests and chat itself. It then
 * searches m_Items by sender address or announced device ID, through MatchSwitchV2 and
 * FindFalconByIp, and passes the match to Dispatch. An unmatched switch announcement makes a new
 * item through MakeSwitch. OnPoolEvent keeps m_Items in step with the pool. The universe-list
 * datagrams are kept and re-sent while the live list's revision and write count stay unchanged.
 */
#include "common/Socket/RvtnetSocket.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/Socket/ChatPanel.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstring>

using namespace tbRvtnet;

// Pool change commands arrive at OnPoolEvent, which keeps m_Items matching the pool.
wxBEGIN_EVENT_TABLE(tbRvtnetSocket, tbBaseSocket)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, tbRvtnetSocket::OnPoolEvent)
wxEND_EVENT_TABLE()

namespace
{
// An item found by "ID" fits the announced model only by its device type code.
bool FitsModel(const tbNetworkItem* item, const std::string& model)
{
    // Only these two models can match an item by device ID. Items of any other model are found
    // only by sender address.
    return (model == "CondorMk1" && item->m_OemCode == 241) || (model == "SkuaSerie" && item->m_OemCode == 243);
}

// The type name of the switch an announcement makes; empty when it makes none.
wxString AnnouncedTypeName(const tbRvtnet::AnnouncementFields& fields)
{
    // Gives the same model and port-count choice that MakeSwitch uses. A SkuaSerie with a port
    // count other than 18 or 10 gives an empty name, so no switch is made.
    const std::string& model = fields.m_Model;
    if (model == "FalconMk1")
        return wxT("RVT Tembra Falcon");
    if (model == "CondorMk1")
        return wxT("RVT Tembra Condor");
    if (model == "GannetMk02")
        return wxT("RVT Tembra Gannet");
    if (model == "SkuaSerie" && fields.m_PortCount == 18)
        return wxT("RVT Tembra Albatross");
    if (model == "SkuaSerie" && fields.m_PortCount == 10)
        return wxT("RVT Tembra Petrel");
    return wxString();
}

// The colour of a colour property, white when the object has none.
wxColour ColourOf(pqProperty* property)
{
    // dynamic_cast gives null both for a null property and for one that is not a colour property,
    // so both cases read as white.
    if (pqColorProperty* c = dynamic_cast<pqColorProperty*>(property))
        return c->GetColour();
    return wxColour(255, 255, 255);
}
}  // namespace

tbRvtnetSocket::tbRvtnetSocket(wxEvtHandler* owner, int id) : tbBaseSocket(owner, id) {}

tbRvtnetSocket::~tbRvtnetSocket()
{
    // Undoes Open: the pool reference is dropped, and the socket layer is shut down only if
    // Initialize succeeded.
    if (g_Pool)
        g_Pool->RemoveReference(this);
    if (m_SocketLayerReady)
        wxSocketBase::Shutdown();
}

bool tbRvtnetSocket::Open()
{
    // The item list is filled before the port opens, so the first datagram already finds the
    // show's items. If opening fails, the pool reference stays until destruction.
    if (g_Pool)
        g_Pool->AddReference(this);
    FillItems();
    if (!tbBaseSocket::Open(ms_Port, 0, true))
        return false;
    m_SocketLayerReady = wxSocketBase::Initialize();
    return true;
}

void tbRvtnetSocket::SetBlocked(bool blocked)
{
    m_Blocked = blocked;
    DebugPrint(blocked ? wxT("Socket Block On!\n") : wxT("Socket Block Off!\n"));
}

void tbRvtnetSocket::FillItems()
{
    m_Items.clear();
    if (!g_Pool)
        return;
    pqObjectWithPropertiesPool found;
    // From the live list when it is up to date: the end of a bulk change
    // (an RDM table's new devices) then costs no walk of the whole show.
    tbGetObjectsOfType(g_NetworkItemList, g_Pool, wxT("Network Item"), found);
    // m_Items is rebuilt from scratch, so repeated calls leave no duplicates.
    CollectNetworkItems(found, m_Items);
}

void tbRvtnetSocket::OnPoolEvent(wxCommandEvent& event)
{
    // While an update is frozen, single adds and removes are ignored because END_UPDATE rebuilds
    // the whole list. An object that is no network item casts to null and is looked up as such.
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case pqPOOL_OBJECT_ADDED:
        if (!m_Frozen)
            if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(object))
                m_Items.push_back(item);
        break;
    case pqPOOL_OBJECT_REMOVED:
        if (!m_Frozen)
        {
            auto it = std::find(m_Items.begin(), m_Items.end(), dynamic_cast<tbNetworkItem*>(object));
            if (it != m_Items.end())
                m_Items.erase(it);
        }
        break;
    case pqPOOL_CLEARED: m_Items.clear(); break;
    case pqPOOL_BEGIN_UPDATE: m_Frozen = true; break;
    case pqPOOL_END_UPDATE:
        m_Frozen = false;
        FillItems();
        break;
    default: break;
    }
}

void tbRvtnetSocket::OnReceive(wxSocketEvent& event)
{
    // One input event can stand for several queued datagrams, so the loop reads until ReceiveFrom
    // returns 0.
    if (event.GetSocketEvent() != wxSOCKET_INPUT)
        return;
    uint8_t buffer[1536];
    uint32_t sender = 0;
    for (;;)
    {
        const uint32_t n = ReceiveFrom(buffer, sizeof(buffer), sender);
        if (n == 0)
            return;
        HandleDatagram(buffer, n, sender);
    }
}

bool tbRvtnetSocket::IsOwnAddress(uint32_t sender) const
{
    // A list set by tests takes precedence over the preference addresses. With neither available,
    // no address counts as the program's own.
    const std::vector<uint32_t>* own = m_OwnAddresses;
    if (!own && g_MainFrame && g_MainFrame->m_SettingsDialog)
        own = &g_MainFrame->m_SettingsDialog->m_InterfaceAddresses;
    return own && std::find(own->begin(), own->end(), sender) != own->end();
}

void tbRvtnetSocket::HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender)
{
    // Datagrams arriving from one of the program's own addresses are dropped, as is everything
    // while the socket is blocked.
    if (!data || length == 0 || m_Blocked || IsOwnAddress(sender))
        return;
    // Only list requests, chat and calls are handled here. Every other opcode, and datagrams
    // without the header (opcode 0), go on to the item search.
    const bool header = HasHeader(data, length);
    const uint16_t opcode = GetOpcode(data, length);
    if (header)
    {
        switch (opcode)
        {
        case OpUniverseListRequest: OnUniverseListRequest(); return;
        case OpChat:
            if (g_ChatPanel)
                g_ChatPanel->OnChatPacket(data, length, sender);
            return;
        case OpCall:
            if (g_ChatPanel)
                g_ChatPanel->OnCall();
            return;
        default: break;
        }
    }

    // The fields are read from every datagram, with or without an announcement opcode, because the
    // ID match below uses them.
    AnnouncementFields fields;
    ReadAnnouncementFields(data, length, fields);
    // Kept between datagrams: the receive path allocates nothing once the
    // vector has grown to the largest candidate count.
    std::vector<tbNetworkItem*>& candidates = m_Candidates;
    candidates.clear();
    // An item qualifies by sender address, or by announced device ID together with a fitting
    // model. For example, an item with ID 1234 and OEM code 241 matches a CondorMk1 announcement
    // carrying bytes 0x34, 0x12 even from a new address.
    for (tbNetworkItem* item : m_Items)
        if (item->m_IPv4 == sender || (item->m_Id.GetValue() == fields.m_DeviceId && FitsModel(item, fields.m_Model)))
            candidates.push_back(item);

    // A single candidate is used directly unless it is a V2 switch. In that case MatchSwitchV2 may
    // pick another item or none, and a null result falls through to the searches below.
    if (candidates.size() == 1)
    {
        tbNetworkItem* item = candidates.front();
        if (IsSwitchV2(item))
            item = MatchSwitchV2(item, sender, data, length, &candidates);
        if (item)
        {
            Dispatch(item, data, length, sender, fields);
            return;
        }
    }
    else
        for (tbNetworkItem* item : candidates)
        {
            // With zero candidates this loop does nothing. With several, it takes the first V2
            // switch that MatchSwitchV2 resolves, or else the first item that is online or typed
            // as a Falcon.
            if (IsSwitchV2(item))
            {
                if (tbNetworkItem* match = MatchSwitchV2(item, sender, data, length, &candidates))
                {
                    Dispatch(match, data, length, sender, fields);
                    return;
                }
            }
            else if (item->m_State == tbNETWORK_ITEM_ONLINE ||
                     item->m_ItemType.GetValue().Contains(wxT("RVT Tembra Falcon")))
            {
                Dispatch(item, data, length, sender, fields);
                return;
            }
        }

    // A poll from a sender that is no known item.
    if (length >= 8 && data[6] == 0x00 && data[7] == 0x10)
        return;
    // FindFalconByIp walks the whole pool, not m_Items, so it also finds items the list lacks, for
    // example ones added while frozen.
    if (tbNetworkItem* item = FindFalconByIp(sender, data, length))
    {
        Dispatch(item, data, length, sender, fields);
        return;
    }
    // Only a headed switch announcement may create a new item. Any other unmatched datagram is
    // ignored here.
    if (!header || opcode != OpSwitchAnnouncement)
        return;
    // A switch made from an earlier announcement is not online before its
    // first second; while other items share its address the search above
    // passes it by, and it must not be made again.
    const wxString type = AnnouncedTypeName(fields);
    if (type.empty())
        return;
    // An item at this address with the type the announcement would make gets the packet, so a
    // second switch is not created.
    for (tbNetworkItem* item : m_Items)
        if (item->m_IPv4 == sender && item->m_ItemType.GetValue() == type)
        {
            Dispatch(item, data, length, sender, fields);
            return;
        }
    MakeSwitch(data, length, sender, fields);
}

void tbRvtnetSocket::Dispatch(tbNetworkItem* item, const uint8_t* packet, uint32_t length, uint32_t sender,
                              const AnnouncementFields& fields)
{
    // Datagrams without the header, and items that are not RVT nodes, are dropped.
    const uint16_t opcode = GetOpcode(packet, length);
    tbRVTNode* node = dynamic_cast<tbRVTNode*>(item);
    if (opcode == 0 || !item->IsRVTNode() || !node)
        return;
    if (item->m_IPv4 != sender)
    {
        // A node's packets come from its own address; only a switch's
        // announcement may move the item to another.
        if (opcode != OpSwitchAnnouncement)
        {
            DebugPrint(wxString::Format(wxT("RVT-Net: packet from %s dropped, %s is at %s\n"), FormatIpAddress(sender),
                                        item->GetName(), FormatIpAddress(item->m_IPv4)));
            return;
        }
        // Both the numeric address and the text property are updated, so the search by address and
        // the displayed value agree.
        if (g_Log)
            g_Log->AddLog(wxString::Format(_("IP address changed from %s to %s"), FormatIpAddress(item->m_IPv4),
                                           FormatIpAddress(sender)),
                          item, false);
        item->SetIpAddress(sender);
        item->m_IpAddress.SetValue(FormatIpAddress(sender));
    }
    if (opcode == OpSwitchAnnouncement)
    {
        const std::string& model = fields.m_Model;
        // Each model family parses the announcement its own way and records the sender. Other
        // models still reach HandlePacket below.
        if (model == "FalconMk1")
        {
            item->AddSender(sender, wxString(), 0);
            if (tbRVTFalcon* falcon = dynamic_cast<tbRVTFalcon*>(item))
                falcon->ProcessStatusReply(packet, length);
        }
        else if (model == "CondorMk1" || model == "GannetMk02")
        {
            tbRVTSwitchV2::ParseAnnouncement(item, packet, length);
            item->AddSender(sender, wxString(), 0);
            item->UpdateStatus();
        }
        else if (model == "SkuaSerie")
        {
            tbRVTSwitchV3::ParseAnnouncement(item, packet, length);
            item->AddSender(sender, wxString(), 0);
            item->UpdateStatus();
        }
    }
    // Every accepted packet ends here, announcements included, after the model-specific parsing
    // above.
    node->HandlePacket(packet, length, sender);
}

void tbRvtnetSocket::MakeSwitch(const uint8_t* packet, uint32_t length, uint32_t sender,
                                const AnnouncementFields& fields)
{
    const std::string& model = fields.m_Model;
    tbRVTNode* item = nullptr;
    // Nothing is made for a sender that RefuseAnnouncedItem refuses.
    if (RefuseAnnouncedItem(sender))
        return;
    if (model == "FalconMk1")
    {
        // A Falcon takes its data from the status reply. Unlike the switches, its m_Id is not set
        // from the announcement.
        tbRVTFalcon* falcon = new tbRVTFalcon();
        falcon->ProcessStatusReply(packet, length);
        item = falcon;
        item->AddSender(sender, wxString(), 0);
    }
    else if (model == "CondorMk1" || model == "GannetMk02")
    {
        if (model == "CondorMk1")
            item = new tbRVTCondor();
        else
            item = new tbRVTGannet();
        item->m_Id.SetValue(fields.m_DeviceId);
        item->AddSender(sender, wxString(), 0);
        // Reading takes the switch's settings into the show; nothing is
        // programmed into it.
        item->StartRead();
    }
    else if (model == "SkuaSerie")
    {
        // As in AnnouncedTypeName, the port count chooses the class, and any other count makes
        // nothing.
        if (fields.m_PortCount == 18)
            item = new tbRVTAlbatross();
        else if (fields.m_PortCount == 10)
            item = new tbRVTPetrel();
        else
            return;
        item->m_Id.SetValue(fields.m_DeviceId);
        item->AddSender(sender, wxString(), 0);
    }
    else
        return;
    item->m_Name.SetValue(ReadDeviceName(packet, length));
    item->m_IpAddress.SetValue(FormatIpAddress(sender));
    item->SetIpAddress(sender);
    // The new item is placed in the view before the pool takes it.
    item->m_State = tbNETWORK_ITEM_NEW;
    if (g_MainFrame)
        g_MainFrame->PlaceNewObject(item);
    // The pool's notification brings it into m_Items and the views.
    if (!g_Pool || !g_Pool->Add(item, true))
        delete item;
}

bool tbRvtnetSocket::IsSwitchV2(tbNetworkItem* item)
{
    if (!item)
        return false;
    // Only classes whose direct base is tbRVTSwitchV2 count. tbRVTSwitchV2 itself and deeper
    // subclasses do not.
    const wxClassInfo* info = item->GetClassInfo();
    const wxClassInfo* v2 = wxCLASSINFO(tbRVTSwitchV2);
    return info && (info->GetBaseClass1() == v2 || info->GetBaseClass2() == v2);
}

tbNetworkItem* tbRvtnetSocket::MatchSwitchV2(tbNetworkItem* item, uint32_t sender, const uint8_t* packet,
                                             uint32_t length, const std::vector<tbNetworkItem*>* candidates)
{
    // Without the header there is nothing to match, so the result is null.
    if (!HasHeader(packet, length))
        return nullptr;
    if (GetOpcode(packet, length) != OpSwitchAnnouncement)
    {
        if (!candidates)
            return nullptr;
        // The switch heard most recently.
        tbNetworkItem* best = nullptr;
        // The candidate with the greatest first-sender time-to-live wins, and ties keep the
        // earlier one. A TTL of 0 is never chosen. Without candidates, as when called from
        // FindFalconByIp, only announcements can match.
        uint32_t bestTtl = 0;
        for (tbNetworkItem* c : *candidates)
        {
            if (!IsSwitchV2(c))
                continue;
            const tbNetworkItemSender* first = c->GetFirstSender();
            if (first && first->m_TimeToLive > bestTtl)
            {
                best = c;
                bestTtl = first->m_TimeToLive;
            }
        }
        return best;
    }
    AnnouncementFields fields;
    ReadAnnouncementFields(packet, length, fields);
    // A nonzero announced ID matches the given item first, then any V2 switch in m_Items with that
    // ID.
    if (fields.m_DeviceId != 0)
    {
        if (item->m_Id.GetValue() == fields.m_DeviceId)
            return item;
        for (tbNetworkItem* i : m_Items)
            if (IsSwitchV2(i) && i->m_Id.GetValue() == fields.m_DeviceId)
                return i;
        return nullptr;
    }
    // With ID 0, the first V2 switch at the sender that also has ID 0 decides: it is returned only
    // if its type equals the given item's type, and otherwise the search ends with null.
    for (tbNetworkItem* i : m_Items)
        if (IsSwitchV2(i) && i->m_Id.GetValue() == 0 && i->m_IPv4 == sender)
            return i->m_ItemType.GetValue() == item->m_ItemType.GetValue() ? i : nullptr;
    return nullptr;
}

tbNetworkItem* tbRvtnetSocket::FindFalconByIp(uint32_t sender, const uint8_t* packet, uint32_t length)
{
    if (!g_Pool)
        return nullptr;
    for (pqObjectWithProperties* object : g_Pool->GetList())
    {
        tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(object);
        if (!item)
            continue;
        // The exact class name is compared, so only tbRVTFalcon objects count. A Falcon found at
        // the sender is added to m_Items if it is missing, so later datagrams find it directly.
        if (wxString(item->GetClassInfo()->GetClassName()) == wxT("tbRVTFalcon"))
        {
            if (item->m_IPv4 != sender)
                continue;
            if (std::find(m_Items.begin(), m_Items.end(), item) == m_Items.end())
                m_Items.push_back(item);
            return item;
        }
        if (IsSwitchV2(item))
            if (tbNetworkItem* match = MatchSwitchV2(item, sender, packet, length, nullptr))
                return match;
    }
    return nullptr;
}

void tbRvtnetSocket::SendPoll()
{
    uint8_t poll[PollLength];
    // The ten-byte poll is the header followed by two zero bytes.
    BuildPoll(poll);
    Broadcast(poll, sizeof(poll));
}

template <class WriteEntry>
void tbRvtnetSocket::SendList(uint16_t opcode, const pqObjectWithPropertiesPool& objects, WriteEntry write,
                              std::vector<uint8_t>* record)
{
    uint8_t message[ListLength] = {};
    WriteHeader(message, opcode);
    size_t count = 0;
    for (pqObjectWithProperties* object : objects)
    {
        // A writer returning false skips the object without using an entry slot.
        if (!write(message, count, object))
            continue;
        if (++count == ListEntries)
        {
            // The first 40 entries fill a message, which is sent at once. For example, 85 objects
            // send 40, 40 and 5 entries, and exactly 40 objects send a second message with count
            // 0.
            message[8] = (uint8_t)ListEntries;
            if (record)
                record->insert(record->end(), message, message + sizeof(message));
            Broadcast(message, sizeof(message));
            count = 0;
        }
    }
    message[8] = (uint8_t)count;
    if (record)
        record->insert(record->end(), message, message + sizeof(message));
    Broadcast(message, sizeof(message));
}

void tbRvtnetSocket::SendVlanList(const pqObjectWithPropertiesPool& vlans)
{
    SendList(OpVlanList, vlans, [](uint8_t* message, size_t index, pqObjectWithProperties* vlan) {
        const wxColour c = ColourOf(vlan->FindPropertyByLabel(wxT("Color")));
        pqProperty* id = vlan->FindPropertyByLabel(wxT("VLAN"));
        // The name is cut to 16 bytes. A VLAN without a "VLAN" property is sent as number 0.
        WriteListEntry(message, index, Utf8Field(vlan->GetValueByLabel(wxT("Name")), ListNameLength, ListNameLength),
                       c.Red(), c.Green(), c.Blue(), (uint16_t)(id ? id->GetValueAsInt() : 0));
        return true;
    });
}

void tbRvtnetSocket::SendUniverseList(const pqObjectWithPropertiesPool& universes)
{
    MakeUniverseList(universes, nullptr);
}

void tbRvtnetSocket::MakeUniverseList(const pqObjectWithPropertiesPool& universes, std::vector<uint8_t>* datagrams)
{
    bool all = true;
    SendList(
        OpUniverseList, universes,
        [&](uint8_t* message, size_t index, pqObjectWithProperties* object) {
            tbUniverse* u = dynamic_cast<tbUniverse*>(object);
            if (!u)
            {
                // Any skipped object clears the record afterwards, so a list missing objects is
                // never kept for re-sending.
                all = false;
                return false;
            }
            const wxColour c = u->m_UniverseColour.GetColour();
            WriteListEntry(message, index, Utf8Field(u->m_Name.GetValue(), ListNameLength, ListNameLength), c.Red(),
                           c.Green(), c.Blue(), (uint16_t)u->GetDeviceUniverseCode());
            return true;
        },
        datagrams);
    if (datagrams && !all)
        datagrams->clear();
}

bool tbRvtnetSocket::UniverseListStands() const
{
    const tbSingleTypeList* live = g_UniverseList;
    // The kept datagrams stand only while every condition holds. A change to the live list (pool,
    // suspension, clearing, revision) or to any universe's fields (write count) forces a rebuild.
    return !m_UniverseListDatagrams.empty() && live && live == m_UniverseListSource && live->GetPool() == g_Pool &&
           !live->IsSuspended() && !live->IsClearingHere() && live->GetRevision() == m_UniverseListRevision &&
           tbUniverseListFields::Writes() == m_UniverseListWrites;
}

void tbRvtnetSocket::SendVlans()
{
    if (!g_Pool)
        return;
    // The pool is filtered again only when the pool or its revision has changed since the last
    // filter.
    if (m_VlansPool != g_Pool || m_VlansRevision != g_Pool->GetRevision())
    {
        m_Vlans.Clear();
        g_Pool->GetFiltered(&m_Vlans, wxT("GenericDescription==VLAN"));
        m_VlansPool = g_Pool;
        m_VlansRevision = g_Pool->GetRevision();
    }
    if (!m_Vlans.IsEmpty())
        SendVlanList(m_Vlans);
}

void tbRvtnetSocket::OnUniverseListRequest()
{
    if (!g_Pool)
        return;
    if (UniverseListStands())
    {
        // The kept record is re-sent in 972-byte steps, one datagram each.
        for (size_t at = 0; at + ListLength <= m_UniverseListDatagrams.size(); at += ListLength)
            Broadcast(m_UniverseListDatagrams.data() + at, ListLength);
        return;
    }
    m_UniverseListDatagrams.clear();
    m_UniverseListSource = nullptr;
    // Taken before the list is made: a write while it is made (none on this
    // thread) would make it again next time rather than be missed.
    const unsigned long writes = tbUniverseListFields::Writes();
    pqObjectWithPropertiesPool universes;
    tbGetObjectsOfType(g_UniverseList, g_Pool, wxT("Universe"), universes);
    if (universes.IsEmpty())
        return;
    // Kept only when the universes came from the live list, whose revision
    // tells when they change.
    const tbSingleTypeList* live = g_UniverseList;
    const bool fromLive = live && live->GetPool() == g_Pool && live->GetTypeName() == wxT("Universe") &&
                          !live->IsSuspended() && !live->IsClearingHere();
    // The datagrams are recorded only for the live list. When an object was skipped, the record is
    // left empty and nothing is kept.
    MakeUniverseList(universes, fromLive ? &m_UniverseListDatagrams : nullptr);
    if (fromLive && !m_UniverseListDatagrams.empty())
    {
        m_UniverseListSource = live;
        m_UniverseListRevision = live->GetRevision();
        m_UniverseListWrites = writes;
    }
}

wxString tbRvtnetSocket::GetChatUserName()
{
    const wxString name = wxGetUserName();
    // An empty full name falls back to the login ID.
    return name.empty() ? wxGetUserId() : name;
}

void tbRvtnetSocket::SendChatMessage(const wxString& text, uint8_t sequence)
{
    uint8_t packet[ChatLength];
    BuildChat(packet, text, sequence, 0, GetChatUserName());
    Broadcast(packet, sizeof(packet));
}

void tbRvtnetSocket::SendChatTyping(bool typing)
{
    uint8_t packet[ChatLength];
    // A true flag sends 1 (started) and a false flag sends 2 (stopped), with no text and sequence
    // 0.
    BuildChat(packet, wxString(), 0, typing ? 1 : 2, GetChatUserName());
    Broadcast(packet, sizeof(packet));
}

void tbRvtnetSocket::SendChatCall()
{
    uint8_t packet[CallLength];
    BuildCall(packet);
    Broadcast(packet, sizeof(packet));
}
