#pragma once
// A device on the network: the maker's nodes and switches derive from it, any
// other Art-Net node stays a plain item.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Object/ObjectFifo.h"
#include "common/RDM/RdmDeviceList.h"
#include "common/Socket/WakeSignal.h"

#include <wx/dynarray.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class wxFont;
class wxGraphicsContext;

class pqPool;
class tbFixture;
class tbNetworkItem;
class wxImageList;
class wxXmlNode;

// One source of replies heard for an item.
struct tbNetworkItemSender
{
    uint32_t m_TimeToLive = 7;  // seconds left
    uint32_t m_IPv4 = 0;
    wxString m_Name;
    uint64_t m_MacAddress = 0;
    bool m_SeenElsewhere = false;  // another entry used the same address
};
using tbNetworkItemSenderList = std::vector<std::unique_ptr<tbNetworkItemSender>>;

// Detection states of m_State.
enum
{
    tbNETWORK_ITEM_LOADED = 0,
    tbNETWORK_ITEM_NEW = 1,
    tbNETWORK_ITEM_LOST = 2,
    tbNETWORK_ITEM_ONLINE = 3,
    tbNETWORK_ITEM_DUPLICATE = 4,
    tbNETWORK_ITEM_UNIT_MISSING = 6,  // a switch's slave unit is missing
};

// The IPv4 address of an item, read and written like a number. Every write
// files the item under its new address in the address index, so lookups by
// address need not walk the pool.
class tbNetworkItemAddress
{
public:
    explicit tbNetworkItemAddress(tbNetworkItem* owner) : m_Owner(owner) {}
    ~tbNetworkItemAddress();
    tbNetworkItemAddress(const tbNetworkItemAddress&) = delete;
    tbNetworkItemAddress& operator=(const tbNetworkItemAddress& other) { return *this = other.m_Value; }
    tbNetworkItemAddress& operator=(uint32_t value);
    operator uint32_t() const { return m_Value.load(std::memory_order_relaxed); }

private:
    tbNetworkItem* m_Owner;
    // Written on the GUI thread; receive threads and the take-over thread read it.
    std::atomic<uint32_t> m_Value{0};
};

// The detection state: a word written on the GUI thread and read by the
// take-over thread as a whole, without ordering. Every change to online
// counts in ms_OnlineChanges (after the write, with release order), so the
// take-over thread makes its list of online items again only then, and wakes
// the take-over thread if it rests.
class tbDetectionState
{
public:
    tbDetectionState(uint32_t value = 0) : m_Value(value) {}
    tbDetectionState(const tbDetectionState& other) : m_Value(other.load()) {}
    tbDetectionState& operator=(uint32_t value)
    {
        const uint32_t old = m_Value.exchange(value, std::memory_order_relaxed);
        if (old == value)
            return *this;
        if (value == tbNETWORK_ITEM_ONLINE)
        {
            ms_OnlineChanges.fetch_add(1, std::memory_order_release);
            tbTakeOverWake().Notify();
        }
        // The item's need of the main timer may change with its state.
        pqObjectWithProperties::TickNeedsChanged();
        return *this;
    }
    tbDetectionState& operator=(const tbDetectionState& other) { return *this = other.load(); }
    operator uint32_t() const { return load(); }
    uint32_t load() const { return m_Value.load(std::memory_order_relaxed); }

    static inline std::atomic<uint32_t> ms_OnlineChanges{0};

private:
    std::atomic<uint32_t> m_Value;
};

// A sender entry lives this many once-a-second steps after its last reply.
constexpr uint32_t tbSENDER_TIME_TO_LIVE = 7;

// What hosts' replies and announcements may make: network items in the
// show, items at one address (as many as Art-Net bind indexes), and sender
// entries of one item. Past them nothing new is made.
constexpr size_t tbMAX_ANNOUNCED_ITEMS = 4096;
constexpr size_t tbMAX_ITEMS_PER_ADDRESS = 255;
constexpr size_t tbMAX_SENDERS_PER_ITEM = 255;

class tbNetworkItem : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbNetworkItem);

public:
    tbNetworkItem();
    ~tbNetworkItem() override;

    void OnTimer(int elapsedMs) override;
    // A sender entry to count down, a state that their absence ends, or an
    // RDM request out or queued: an item with none of them is left out of
    // the main timer's walk (a new sender, state or queued request brings it
    // back).
    bool NeedsTick() const override
    {
        return !m_Senders.empty() || m_State >= tbNETWORK_ITEM_ONLINE || m_RdmOutstandingDevice ||
               (m_RdmSendQueue && m_RdmSendQueue->GetCount() > 0);
    }

    // On the plan, in lists, menus and print.
    void DrawObject(wxGraphicsContext* gc, float zoom) override;
    void DrawObjectDetails(wxGraphicsContext* gc, int option, float zoom) override;
    void GetCellInfo(const wxString& name, wxListItem& cell) override;
    void AppendContextMenu(wxMenu* menu) override;
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;
    wxArrayString GetSortKeys() override;
    wxString GetHtmlHeader() override;
    wxString GetHtmlRow() override;
    wxString GetHtmlFooter() override;
    // The text inside the detailed drawing's information box.
    virtual void DrawInformation(wxGraphicsContext* gc, float zoom);

    virtual void UpdateStatus();
    virtual void OnDetected();
    virtual void OnDetectedLoaded();
    virtual void OnLost();
    virtual void OnBack();
    // The item speaks RVT-Net (a native node or switch).
    virtual bool IsRVTNode() const { return false; }

    // Records a reply from that source (refreshes or appends its entry).
    void AddSender(uint32_t ipv4, const wxString& name, uint64_t mac);
    tbNetworkItemSender* GetFirstSender() { return m_Senders.empty() ? nullptr : m_Senders.front().get(); }
    // "Name" becomes the sender names joined by " | ".
    void RefreshSenderView();
    void SetIpAddress(uint32_t ipv4) { m_IPv4 = ipv4; }
    wxString GetName() const { return m_Name.GetValue(); }
    void WarnDoubleIp();
    void SetDouble();
    // A fixture that is also this device; any other object only unlinks.
    void LinkPartner(pqObjectWithProperties* object);
    void UnlinkPartner();

    pqCategoryProperty m_Generic;
    pqUIntProperty m_Id;
    pqStringProperty m_Name;
    pqStringProperty m_IpAddress;
    pqStringProperty m_Description;
    pqStringProperty m_ItemType;
    pqStringProperty m_Note;
    pqStringProperty m_PartnerText;
    pqCategoryProperty m_PlanView;
    pqColorProperty m_Colour;

    tbDetectionState m_State{tbNETWORK_ITEM_NEW};
    tbNetworkItemAddress m_IPv4{this};  // first octet in the high byte; 0 none
    // Low 48 bits, first octet in bits 40-47; 0 none. Atomic like the
    // address: a receive thread's lookup may read it.
    std::atomic<uint64_t> m_MacAddress{0};
    uint32_t m_OemCode = 0;     // device type code; set by the models
    tbFixture* m_Partner = nullptr;  // not owned
    uint32_t m_OutputPortAddress[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t m_InputPortAddress[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    bool m_IsNativeNode = false;
    tbNetworkItemSenderList m_Senders;
    int32_t m_SenderTimer = 0;  // ms gathered since the last once-a-second step

    // What the RDM code keeps per item: the devices found behind it (not
    // owned), the manufacturer and device IDs heard through ArtTodData (same
    // index), the devices with a request ready, and its counters.
    tbRdmDeviceList m_RdmDevices;
    wxArrayInt m_RdmManufacturerIds;
    wxArrayInt m_RdmDeviceIds;
    std::unique_ptr<pqObjectFifo> m_RdmSendQueue;
    int m_RdmRequestCount = 0;
    int m_RdmTimer = 0;

    // Sub-devices of the devices above, made by their roots (not owned).
    tbRdmDeviceList m_RdmSubDevices;
    // The devices an item keeps at most, roots and sub-devices together (the
    // send queue can hold each once).
    static constexpr size_t ms_MaxRdmDevices = 1024;
    // ArtRdm requests: one out at a time, retried twice after
    // ms_RdmRetryWaitMs each (GUI thread only, as are the lists above).
    static constexpr int ms_RdmRetryWaitMs = 200;
    tbRdmDevice* m_RdmOutstandingDevice = nullptr;  // not owned
    uint8_t m_RdmOutstandingPacket[24 + 257] = {};
    uint32_t m_RdmOutstandingLength = 0;
    int m_RdmRetryCount = 0;
    uint8_t m_RdmTransaction = 0;

    // A device reported over Art-Net that goes: out of the list (with its
    // IDs), every place in the send queue and the outstanding request.
    void RemoveRdmDevice(tbRdmDevice* device);
    // A root's sub-device joins the item; false when the item is full.
    bool AddRdmSubDevice(tbRdmDevice* device);
    // Drops the listed devices (and sub-devices) whose presence ran out;
    // they stay in the send queue until their teardown.
    void RemoveAbsentRdmDevices();
    // Forgets every device, the queue and the outstanding request.
    void ClearRdmDevices();
    // The same, and the devices listed forget the item (before they go in
    // bulk, so that each teardown need not search the lists).
    void ReleaseRdmDevices();
    // Main timer: the wait of the request out, its retries, and the next
    // queued device's request as an ArtRdm.
    void ServeRdm(int elapsedMs);
    // An ArtRdm's message (no start code) from the item's address.
    void ReceiveRdmAnswer(const uint8_t* message, uint32_t length);

private:
    void Log(const wxString& text, bool alert);
    // Entry i of the device list and both ID arrays.
    void EraseRdmEntry(size_t i);
};

// Dotted decimal, most significant octet first.
wxString FormatIpAddress(uint32_t ipv4);
// Four decimal octets of 0..255 separated by "." (blanks around the text
// allowed); anything else is refused as 0, "no address", so a mistyped text
// never becomes some other device's address.
uint32_t ParseIpAddress(const wxString& text);
// The item's "IP Address" text has four parts separated by ".".
bool IsIpTextValid(tbNetworkItem* item);
// 0, or inside the subnet of a local interface (the settings dialog's lists).
bool IsAddressReachable(uint32_t ipv4);
bool IsAddressReachable(uint32_t ipv4, const std::vector<uint32_t>& addresses, const std::vector<uint32_t>& netmasks);

// The first network item with that address; a MAC other than 0 must match too
// (FindNetworkItemByAddress also takes an item whose MAC is still 0). Safe on
// any thread: they walk g_NetworkItemList under its lock.
tbNetworkItem* FindNetworkItemByIpAndMac(uint32_t ipv4, uint64_t mac);
tbNetworkItem* FindNetworkItemByAddress(uint32_t ipv4, uint64_t mac);
// Marks the first sender entry of any item that uses the address.
bool MarkSenderSeen(uint32_t ipv4);
// Appends the network items of objects to result, in list order.
void CollectNetworkItems(pqObjectWithPropertiesPool& objects, std::vector<tbNetworkItem*>& result);
// Reads the "NetworkItem" children of a show's section into the pool (null:
// g_Pool); a merge reprograms a matching native node in place of adding.
void LoadNetworkItemsFromXml(wxXmlNode* parent, bool merge, pqPool* pool = nullptr);
// m_IPv4 of every item follows its "IP Address" text again.
void RefreshNetworkItemAddresses(pqPool* pool = nullptr);

// The model named by a saved item's "Item_Type" (first child element).
wxString GetItemTypeAttribute(wxXmlNode* element);
// A new item of the model with that type name; null for an unknown name.
tbNetworkItem* CreateNetworkItemByTypeName(const wxString& typeName);
// The type names CreateNetworkItemByTypeName knows, in its order.
wxArrayString GetNetworkItemTypeNames();
// Length of the ArtPollReply as the poll-reply event carries it.
constexpr size_t tbARTPOLL_REPLY_SIZE = 207;
// Identifies the device of an ArtPollReply and creates or refreshes its item.
void ProcessArtPollReply(uint32_t sender, const uint8_t* reply);
// The five list icons (grey, green, amber, red light, warning triangle):
// empties the list first.
void LoadNetworkStatusIcons(wxImageList& images);
// The list icon of an item in that detection state (-1: none).
int GetNetworkStatusIcon(uint32_t state, uint32_t ipv4);
// The detailed drawing's text of a detection state.
wxString GetNetworkStatusText(uint32_t state);
// Deletes the items of the pool that are lost (state 2).
void RemoveLostNetworkItems();
// How many characters of a text drawn width wide fit into room, the ".."
// that follows not counted (at least 1).
size_t FitCharacters(size_t length, double width, double room);
// The text, cut with ".." when it is drawn wider than limit; room is what
// the cut keeps.
wxString CutToFit(wxGraphicsContext* gc, const wxString& text, double limit, double room);
// The same, measured in the painter's current font.
class tbTextPainter;
wxString CutToFit(tbTextPainter& painter, const wxString& text, double limit, double room);

// Items of the pool (g_Pool) filed under their address: the first item of
// the pool, in list order, with that address that the test accepts. Address
// 0 walks the pool.
template <class Test>
tbNetworkItem* FindNetworkItemInPool(uint32_t ipv4, Test test);
tbNetworkItem* FindNetworkItemInPoolImpl(uint32_t ipv4, bool (*test)(tbNetworkItem*, const void*), const void* arg);
template <class Test>
tbNetworkItem* FindNetworkItemInPool(uint32_t ipv4, Test test)
{
    return FindNetworkItemInPoolImpl(
        ipv4, [](tbNetworkItem* item, const void* t) { return (*static_cast<const Test*>(t))(item); }, &test);
}
// How many items stand under the address in the index (for tests).
size_t CountIndexedNetworkItems(uint32_t ipv4);
// True when a reply from the address may not make a new item: the show or
// the address holds its most (the first refusal after an item was made is
// logged), or the last show is still offered at start.
bool RefuseAnnouncedItem(uint32_t ipv4);

// Keep-alive to every third-generation native node of the list.
void PollAllNodes(pqObjectWithPropertiesPool& items);
