/*
 * Keeps track of each device heard on the network. Every reply source becomes a sender entry whose
 * time to live the once-a-second timer step counts down. UpdateStatus then turns the number of
 * live entries into a detection state (online, lost, back, duplicate) and logs each change. The
 * file also pairs an item with a fixture on both sides, converts between dotted text and the
 * 32-bit address, tests whether an address lies in a local subnet, and finds items by address and
 * MAC under the list's lock. Loading a show either adds the saved items or, when merging, copies
 * the saved settings onto the matching nodes and programs them.
 */
#include "common/NetworkItems/NetworkItem.h"

#include "Library/Object/Pool.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/PropertyGridWithPool.h"
#include "common/App/SettingsDialog.h"
#include "common/SingleTypeList.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Universe.h"

#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

extern pqUndoController* g_UndoController;

wxIMPLEMENT_DYNAMIC_CLASS(tbNetworkItem, pqCanvasObjectWithProperties);

// Every property is registered with AddProperty right after its Init. The RDM send queue gets room
// for 1024 entries, the same as ms_MaxRdmDevices.
tbNetworkItem::tbNetworkItem()
{
    SetXmlName(wxT("NetworkItem"));
    SetOwner(g_PropertyGrid);
    SetUndoController(g_UndoController);
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    const wxUint32 hiddenKey = pqPROPERTY_KEY | pqPROPERTY_NOT_SAVED | pqPROPERTY_HIDDEN;
    m_Id.Init(this, wxT("ID"), wxPG_LABEL_STRING, hiddenKey, 0);
    AddProperty(&m_Id);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, wxT("New Network Item"));
    AddProperty(&m_Name);
    m_IpAddress.Init(this, wxT("IP Address"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, wxT("-"));
    AddProperty(&m_IpAddress);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Network Item"));
    AddProperty(&m_Description);
    m_ItemType.Init(this, wxT("Item Type"), wxPG_LABEL_STRING, pqPROPERTY_KEY | pqPROPERTY_READONLY, wxT("Unknown"));
    AddProperty(&m_ItemType);
    m_Note.Init(this, wxT("Note"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Note);
    m_PartnerText.Init(this, wxT("Partner"), wxPG_LABEL_STRING,
                       pqPROPERTY_READONLY | pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED);
    AddProperty(&m_PartnerText);
    m_PlanView.Init(this, wxT("Plan view"));
    AddProperty(&m_PlanView);
    m_Colour.Init(this, wxT("Color"), wxPG_LABEL_STRING, 0, wxColour(150, 150, 150, 255));
    AddProperty(&m_Colour);
    m_Position.Init(this, wxT("Position"), false, 0);
    AddProperty(&m_Position);
    m_RdmSendQueue = std::make_unique<pqObjectFifo>(1024);
}

tbNetworkItem::~tbNetworkItem()
{
    m_Senders.clear();
    // Ends any fixture pairing before teardown goes on, so the fixture's m_PartnerItem is not left
    // pointing at this item.
    UnlinkPartner();
    // Devices it still lists forget it, so their teardown never reaches it.
    for (const tbRdmDeviceList* list : {&m_RdmDevices, &m_RdmSubDevices})
        for (tbRdmDevice* device : *list)
            if (device->m_NetworkItem == this)
                device->m_NetworkItem = nullptr;
    ClearRdmDevices();
    // Universes that name this item as a sender forget that record, and
    // every record that names the item at another address lets go of it.
    // Only universes still in the pool are asked (during a clear the others
    // may be gone already), and only those holding a record: closing a
    // large show would otherwise cost its items times its universes.
    if (g_Pool)
        for (tbUniverse* universe : tbUniverse::WithSendersInPool(g_Pool))
        {
            // An item with address 0 was never filed as a sender, so only a nonzero address is
            // removed.
            if (m_IPv4 != 0)
                universe->RemoveSender(m_IPv4);
            universe->ForgetNetworkItem(this);
        }
}

// Unlinking first keeps at most one partner per item; an object that is not a fixture leaves the
// item with none. The partner text reads like "ID: 12, Stage Left", with ID 0 when the fixture has
// no GenericID, and the new flags drop pqPROPERTY_HIDDEN so the text shows.
void tbNetworkItem::LinkPartner(pqObjectWithProperties* object)
{
    UnlinkPartner();
    tbFixture* fixture = dynamic_cast<tbFixture*>(object);
    if (!fixture)
        return;
    m_Partner = fixture;
    fixture->m_PartnerItem = this;
    const pqProperty* id = fixture->FindProperty(wxT("GenericID"));
    m_PartnerText.SetValue(wxString::Format(wxT("ID: %d, "), id ? id->GetValueAsInt() : 0) +
                           fixture->m_Name.GetValue());
    m_PartnerText.SetFlags(pqPROPERTY_READONLY | pqPROPERTY_NOT_SAVED);
}

void tbNetworkItem::UnlinkPartner()
{
    if (!m_Partner)
        return;
    // m_Partner is cleared before fixture->UnlinkPartner runs, so if that call comes back into
    // this method it returns at the null test and does not loop.
    tbFixture* fixture = m_Partner;
    m_Partner = nullptr;
    fixture->UnlinkPartner();
    m_PartnerText.SetValue(wxString());
    m_PartnerText.SetFlags(pqPROPERTY_READONLY | pqPROPERTY_HIDDEN | pqPROPERTY_NOT_SAVED);
}

void tbNetworkItem::Log(const wxString& text, bool alert)
{
    if (g_Log)
        g_Log->AddLog(text, this, alert);
}

// Looks for an entry with the same address and MAC, searching from the newest. A known source has
// its time to live reset. A new source becomes an entry unless the item already holds
// tbMAX_SENDERS_PER_ITEM, and in that case the reply is ignored completely. The item's address and
// MAC then follow the latest accepted reply.
void tbNetworkItem::AddSender(uint32_t ipv4, const wxString& name, uint64_t mac)
{
    tbNetworkItemSender* found = nullptr;
    for (auto it = m_Senders.rbegin(); it != m_Senders.rend(); ++it)
        if ((*it)->m_IPv4 == ipv4 && (*it)->m_MacAddress == mac)
        {
            found = it->get();
            break;
        }
    if (found)
        found->m_TimeToLive = tbSENDER_TIME_TO_LIVE;
    else if (m_Senders.size() >= tbMAX_SENDERS_PER_ITEM)
        return;
    else
    {
        auto entry = std::make_unique<tbNetworkItemSender>();
        entry->m_IPv4 = ipv4;
        entry->m_Name = name;
        entry->m_MacAddress = mac;
        // This runs before push_back, so the new entry cannot find itself. It becomes true when
        // some entry of any item, this one included, already uses the address, and that older
        // entry is marked as well.
        entry->m_SeenElsewhere = MarkSenderSeen(ipv4);
        m_Senders.push_back(std::move(entry));
        // A new entry gives the item something to count down, so it has to rejoin the timer walk.
        WakeTick();
    }
    m_IPv4 = ipv4;
    m_MacAddress = mac;
    m_IpAddress.SetValue(FormatIpAddress(ipv4));
}

void tbNetworkItem::RefreshSenderView()
{
    if (m_Senders.empty())
        return;
    wxString joined;
    for (const auto& s : m_Senders)
        joined << s->m_Name << wxT(" | ");
    // "A | B | " loses everything from its last '|', which gives "A | B ", and the trim then gives
    // "A | B".
    joined = joined.BeforeLast(wxT('|'));
    joined.Trim(true).Trim(false);
    m_Name.SetValue(joined);
}

// RDM is served on every tick, but senders age only once 1000 ms have gathered. The timer then
// goes back to 0, so a step at 1250 ms drops the extra 250 ms.
void tbNetworkItem::OnTimer(int elapsedMs)
{
    ServeRdm(elapsedMs);
    m_SenderTimer += elapsedMs;
    if (m_SenderTimer < 1000)
        return;
    bool removed = false;
    for (auto it = m_Senders.begin(); it != m_Senders.end();)
    {
        // An entry starts at tbSENDER_TIME_TO_LIVE (7), so it is removed on the seventh step with
        // no reply that refreshes it.
        if (--(*it)->m_TimeToLive == 0)
        {
            it = m_Senders.erase(it);
            removed = true;
        }
        else
            ++it;
    }
    if (removed)
        RefreshSenderView();
    UpdateStatus();
    m_SenderTimer = 0;
    // Idle now: the main timer's walk leaves it out from the next tick.
    if (m_InTickWalk && !NeedsTick())
        TickNeedsChanged();
}

// With no live sender, an item in any state from online upward is lost. With one sender, the
// entry's seen-elsewhere mark decides between duplicate and online. With several senders, the item
// is a duplicate.
void tbNetworkItem::UpdateStatus()
{
    // The state is read before the handlers change it, so the final test can tell whether
    // listeners need to hear of a change.
    const uint32_t s = m_State;
    const size_t n = m_Senders.size();
    if (n == 0)
    {
        if (s >= tbNETWORK_ITEM_ONLINE)
            OnLost();
    }
    else if (n == 1)
    {
        if (m_Senders.front()->m_SeenElsewhere)
        {
            if (s != tbNETWORK_ITEM_DUPLICATE)
                WarnDoubleIp();
        }
        else if (s == tbNETWORK_ITEM_LOADED)
            OnDetectedLoaded();
        else if (s == tbNETWORK_ITEM_NEW)
            OnDetected();
        else if (s == tbNETWORK_ITEM_LOST || s == tbNETWORK_ITEM_DUPLICATE)
            OnBack();
    }
    else if (s != tbNETWORK_ITEM_DUPLICATE)
        SetDouble();
    if (m_State != s)
        NotifyListeners(pqEVT_OBJECT_CHANGED);
}

void tbNetworkItem::OnDetected()
{
    m_State = tbNETWORK_ITEM_ONLINE;
    // The log text depends on whether the address lies in the subnet of a local interface.
    Log(IsAddressReachable(m_IPv4) ? wxT("Detected") : wxT("Detected, but unreachable"), false);
}

// Loaded items are detected the same way as new ones here; models can override this.
void tbNetworkItem::OnDetectedLoaded()
{
    OnDetected();
}

void tbNetworkItem::OnBack()
{
    m_State = tbNETWORK_ITEM_ONLINE;
    Log(IsAddressReachable(m_IPv4) ? wxT("Back") : wxT("Back, but unreachable"), false);
}

void tbNetworkItem::OnLost()
{
    m_State = tbNETWORK_ITEM_LOST;
    // With a partner, the alert names the fixture's GenericID (0 when it has none) instead of the
    // plain "Lost".
    if (m_Partner)
    {
        const pqProperty* id = m_Partner->FindProperty(wxT("GenericID"));
        Log(wxString::Format(wxT("Lost Fixture %d"), id ? id->GetValueAsInt() : 0), true);
    }
    else
        Log(wxT("Lost"), true);
    NotifyListeners(pqEVT_OBJECT_CHANGED);
}

void tbNetworkItem::WarnDoubleIp()
{
    m_State = tbNETWORK_ITEM_DUPLICATE;
    Log(wxT("Warning! Double IP addresses detected on the network!"), false);
}

void tbNetworkItem::SetDouble()
{
    m_State = tbNETWORK_ITEM_DUPLICATE;
    // Several entries that all share the first entry's address differ only by MAC, which is
    // reported as double IP addresses; entries at different addresses are reported as double IDs.
    bool oneAddress = true;
    for (const auto& s : m_Senders)
        oneAddress = oneAddress && s->m_IPv4 == m_Senders.front()->m_IPv4;
    Log(oneAddress ? wxT("Warning! Double IP addresses detected on the network!")
                   : wxT("Warning! Double ID's detected on the network!"),
        false);
}

wxString FormatIpAddress(uint32_t ipv4)
{
    return wxString::Format(wxT("%d.%d.%d.%d"), (int)(ipv4 >> 24), (int)((ipv4 >> 16) & 0xFF),
                            (int)((ipv4 >> 8) & 0xFF), (int)(ipv4 & 0xFF));
}

uint32_t ParseIpAddress(const wxString& text)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    uint32_t result = 0;
    int parts = 0;
    size_t i = 0;
    while (parts < 4)
    {
        uint32_t octet = 0;
        size_t digits = 0;
        while (i < t.length() && t[i] >= wxT('0') && t[i] <= wxT('9') && digits < 4)
        {
            octet = octet * 10 + (uint32_t)(t[i] - wxT('0'));
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || octet > 255)
            return 0;
        result = (result << 8) | octet;
        ++parts;
        if (parts < 4)
        {
            if (i >= t.length() || t[i] != wxT('.'))
                return 0;
            ++i;
        }
    }
    return i == t.length() ? result : 0;
}

bool IsIpTextValid(tbNetworkItem* item)
{
    if (!item)
        return false;
    wxString rest = item->m_IpAddress.GetValue();
    int parts = 0;
    while (!rest.empty())
    {
        ++parts;
        if (rest.Find(wxT('.')) == wxNOT_FOUND)
            break;
        rest = rest.AfterFirst(wxT('.'));
    }
    return parts == 4;
}

bool IsAddressReachable(uint32_t ipv4, const std::vector<uint32_t>& addresses, const std::vector<uint32_t>& netmasks)
{
    if (ipv4 == 0)
        return true;
    if (addresses.empty() || addresses.size() != netmasks.size())
        return false;
    for (size_t i = 0; i < addresses.size(); ++i)
        if ((ipv4 & netmasks[i]) != 0 && (ipv4 & netmasks[i]) == (addresses[i] & netmasks[i]))
            return true;
    return false;
}

// Without the main frame or its settings dialog, the empty lists leave only address 0 reachable.
bool IsAddressReachable(uint32_t ipv4)
{
    static const std::vector<uint32_t> none;
    if (g_MainFrame && g_MainFrame->m_SettingsDialog)
        return IsAddressReachable(ipv4, g_MainFrame->m_SettingsDialog->m_InterfaceAddresses,
                                  g_MainFrame->m_SettingsDialog->m_InterfaceNetmasks);
    return IsAddressReachable(ipv4, none, none);
}

namespace
{
// A MAC of 0 accepts any item at the address; with acceptNoMac, an item whose MAC is still 0 also
// matches a given MAC. Address 0 never matches.
tbNetworkItem* FindItem(uint32_t ipv4, uint64_t mac, bool acceptNoMac)
{
    if (!g_NetworkItemList || ipv4 == 0)
        return nullptr;
    wxMutexLocker lock(g_NetworkItemList->GetLock());
    for (auto node = g_NetworkItemList->GetList().GetFirst(); node; node = node->GetNext())
    {
        tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData());
        if (!item || item->m_IPv4 != ipv4)
            continue;
        if (mac == 0 || item->m_MacAddress == mac || (acceptNoMac && item->m_MacAddress == 0))
            return item;
    }
    return nullptr;
}
}  // namespace

tbNetworkItem* FindNetworkItemByIpAndMac(uint32_t ipv4, uint64_t mac)
{
    return FindItem(ipv4, mac, false);
}

tbNetworkItem* FindNetworkItemByAddress(uint32_t ipv4, uint64_t mac)
{
    return FindItem(ipv4, mac, true);
}

// Appends without clearing result and skips objects that are not network items.
void CollectNetworkItems(pqObjectWithPropertiesPool& objects, std::vector<tbNetworkItem*>& result)
{
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
        if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData()))
            result.push_back(item);
}

bool MarkSenderSeen(uint32_t ipv4)
{
    if (!g_Pool)
        return false;
    std::vector<tbNetworkItem*> items;
    CollectNetworkItems(g_Pool->GetList(), items);
    for (tbNetworkItem* item : items)
        for (auto& s : item->m_Senders)
            if (s->m_IPv4 == ipv4)
            {
                s->m_SeenElsewhere = true;
                return true;
            }
    return false;
}

// Text that does not parse sets the address to 0.
void RefreshNetworkItemAddresses(pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!pool)
        return;
    pqObjectWithPropertiesPool found;
    tbAppendObjectsOfType(pool, wxT("Network Item"), found);
    for (auto node = found.GetFirst(); node; node = node->GetNext())
        if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData()))
            item->m_IPv4 = ParseIpAddress(item->m_IpAddress.GetValue());
}

void LoadNetworkItemsFromXml(wxXmlNode* parent, bool merge, pqPool* pool)
{
    if (!pool)
        pool = g_Pool;
    if (!parent || !pool)
        return;
    // Only a merge looks for the items the pool has already.
    std::vector<tbNetworkItem*> existing;
    if (merge)
    {
        pqObjectWithPropertiesPool found;
        tbAppendObjectsOfType(pool, wxT("Network Item"), found);
        CollectNetworkItems(found, existing);
    }
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("NetworkItem"))
            continue;
        // An unknown or missing type name still loads, as a plain network item.
        tbNetworkItem* item = CreateNetworkItemByTypeName(GetItemTypeAttribute(child));
        if (!item)
            item = new tbNetworkItem();
        item->LoadFromXml(child);
        // The kind text picks the item's section when the show is saved again.
        item->m_Description.SetValue(wxT("Network Item"));
        item->m_State = tbNETWORK_ITEM_LOADED;
        if (!merge)
        {
            // When the pool refuses the item, the item is deleted here, so nothing leaks.
            if (!pool->Add(item, false))
                delete item;
            continue;
        }
        // A node of the show takes one item's settings at most: the items of
        // one model and ID go, in file order, to the nodes of that model and
        // ID in pool order. Nodes never read share ID 0, so each gets back
        // its own settings and none gets another's.
        tbRVTNode* match = nullptr;
        for (tbNetworkItem*& e : existing)
        {
            tbRVTNode* node = dynamic_cast<tbRVTNode*>(e);
            if (node && node->m_ItemType.GetValue() == item->m_ItemType.GetValue() &&
                node->m_Id.GetValue() == item->m_Id.GetValue())
            {
                match = node;
                // The used slot is set to null, and dynamic_cast of null gives null, so each node
                // is matched at most once.
                e = nullptr;
                break;
            }
        }
        if (!match)
        {
            // A saved item with no matching node is added to the pool as a new item.
            if (!pool->Add(item, true))
                delete item;
            continue;
        }
        // The existing node takes the loaded settings (its name included,
        // not its ID, address or plan position) through a full template and
        // is programmed with them.
        if (tbRVTNode* loaded = dynamic_cast<tbRVTNode*>(item))
        {
            wxXmlDocument document;
            loaded->WriteTemplate(document, true);
            match->ReadTemplate(document, true);
        }
        match->m_State = tbNETWORK_ITEM_LOADED;
        match->StartProgram();
        // The loaded copy served only as the source of the settings and is deleted after its
        // settings are copied.
        delete item;
    }
    // LoadFromXml fills only the address text, so every item's numeric address is derived again
    // afterwards.
    RefreshNetworkItemAddresses(pool);
}
