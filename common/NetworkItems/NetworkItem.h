#pragma once
// A device on the network: the maker's nodes and switches derive from it, any
// other Art-Net node stays a plain item.
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/ColorProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "Library/PropertyGridBaseClasses/UIntProperty.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"

#include <cstdint>
#include <memory>
#include <vector>

class pqPool;
class tbFixture;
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

// A sender entry lives this many once-a-second steps after its last reply.
constexpr uint32_t tbSENDER_TIME_TO_LIVE = 7;

class tbNetworkItem : public pqCanvasObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbNetworkItem);

public:
    tbNetworkItem();
    ~tbNetworkItem() override;

    void OnTimer(int elapsedMs) override;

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

    uint32_t m_State = tbNETWORK_ITEM_NEW;
    uint32_t m_IPv4 = 0;        // first octet in the high byte; 0 none
    uint64_t m_MacAddress = 0;  // low 48 bits, first octet in bits 40-47; 0 none
    uint32_t m_OemCode = 0;     // device type code; set by the models
    tbFixture* m_Partner = nullptr;  // not owned
    uint32_t m_OutputPortAddress[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t m_InputPortAddress[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    bool m_IsNativeNode = false;
    tbNetworkItemSenderList m_Senders;
    int32_t m_SenderTimer = 0;  // ms gathered since the last once-a-second step

private:
    void Log(const wxString& text, bool alert);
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
// Length of the ArtPollReply as the poll-reply event carries it.
constexpr size_t tbARTPOLL_REPLY_SIZE = 207;
// Identifies the device of an ArtPollReply and creates or refreshes its item.
void ProcessArtPollReply(uint32_t sender, const uint8_t* reply);
// Keep-alive to every third-generation native node of the list.
void PollAllNodes(pqObjectWithPropertiesPool& items);
