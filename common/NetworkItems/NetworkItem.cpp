#include "common/NetworkItems/NetworkItem.h"

#include "common/SingleTypeList.h"

wxIMPLEMENT_DYNAMIC_CLASS(tbNetworkItem, pqCanvasObjectWithProperties);

tbNetworkItem::tbNetworkItem()
{
    SetXmlName(wxT("NetworkItem"));
    m_Position.Init(this, wxT("Position"), false, 0);
    m_Generic.Init(this, wxT("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, wxT("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY);
    AddProperty(&m_Name);
    m_Description.Init(this, wxT("Description"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Network Item"));
    AddProperty(&m_Description);
    m_ItemType.Init(this, wxT("Item Type"), wxPG_LABEL_STRING, pqPROPERTY_KEY, wxT("Unknown"));
    AddProperty(&m_ItemType);
}

void ProcessArtPollReply(const uint8_t* reply, uint32_t sender)
{
    (void)reply;
    (void)sender;
}

void PollAllNodes(pqObjectWithPropertiesPool& items)
{
    (void)items;
}

namespace
{
tbNetworkItem* FindItem(uint32_t ipv4, uint64_t mac, bool acceptNoMac)
{
    if (!g_NetworkItemList || ipv4 == 0)
        return nullptr;
    wxMutexLocker lock(g_NetworkItemList->GetLock());
    for (auto node = g_NetworkItemList->GetList().GetFirst(); node; node = node->GetNext())
    {
        tbNetworkItem* item = wxDynamicCast(node->GetData(), tbNetworkItem);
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
