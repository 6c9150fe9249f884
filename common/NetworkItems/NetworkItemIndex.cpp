// The network items filed by IPv4 address, so that a poll reply finds its
// item without walking the pool. Every item stands under its current
// address from the moment the address is written until the item goes; an
// item counts as found only while it is in g_Pool, so the index needs no
// word from the pool. GUI thread only, like the addresses' writers.
#include "common/NetworkItems/NetworkItem.h"

#include "Library/Object/Pool.h"
#include "common/App/TembraLog.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/SingleTypeList.h"
#include "common/TembraObjects/Universe.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
using Bucket = std::vector<tbNetworkItem*>;

std::unordered_map<uint32_t, Bucket>& Index()
{
    static std::unordered_map<uint32_t, Bucket> index;
    return index;
}

void File(uint32_t address, tbNetworkItem* item)
{
    if (address != 0)
        Index()[address].push_back(item);
}

void Unfile(uint32_t address, tbNetworkItem* item)
{
    if (address == 0)
        return;
    auto it = Index().find(address);
    if (it == Index().end())
        return;
    Bucket& bucket = it->second;
    bucket.erase(std::remove(bucket.begin(), bucket.end(), item), bucket.end());
    if (bucket.empty())
        Index().erase(it);
}
}  // namespace

tbNetworkItemAddress::~tbNetworkItemAddress()
{
    Unfile(m_Value.load(), m_Owner);
}

tbNetworkItemAddress& tbNetworkItemAddress::operator=(uint32_t value)
{
    const uint32_t old = m_Value.load(std::memory_order_relaxed);
    if (value != old)
    {
        // A sender record of the old address no longer names the moved item.
        if (old != 0)
            tbUniverse::ForgetNetworkItemEverywhere(m_Owner, value);
        Unfile(old, m_Owner);
        m_Value.store(value, std::memory_order_relaxed);
        File(value, m_Owner);
    }
    return *this;
}

size_t CountIndexedNetworkItems(uint32_t ipv4)
{
    auto it = Index().find(ipv4);
    return it == Index().end() ? 0 : it->second.size();
}

tbNetworkItem* FindNetworkItemInPoolImpl(uint32_t ipv4, bool (*test)(tbNetworkItem*, const void*), const void* arg)
{
    if (!g_Pool)
        return nullptr;
    auto walk = [&]() -> tbNetworkItem* {
        for (auto node = g_Pool->GetList().GetFirst(); node; node = node->GetNext())
            if (tbNetworkItem* item = dynamic_cast<tbNetworkItem*>(node->GetData()))
                if (item->m_IPv4 == ipv4 && test(item, arg))
                    return item;
        return nullptr;
    };
    if (ipv4 == 0)
        return walk();
    auto it = Index().find(ipv4);
    if (it == Index().end())
        return nullptr;
    tbNetworkItem* found = nullptr;
    for (tbNetworkItem* item : it->second)
    {
        if (!g_Pool->Contains(item) || !test(item, arg))
            continue;
        if (found)
            return walk();  // several match: the pool's order decides
        found = item;
    }
    return found;
}

bool RefuseAnnouncedItem(uint32_t ipv4)
{
    // Nodes heard while the last show is offered are heard again after the
    // answer: made now they would go with that show's open, and would make
    // its Yes ask "Save Changes?" about objects nobody made.
    if (g_MainFrame && g_MainFrame->OffersLastShow())
        return true;
    static bool logged = false;
    size_t here = 0;
    auto it = Index().find(ipv4);
    if (it != Index().end() && g_Pool)
        for (tbNetworkItem* item : it->second)
            if (g_Pool->Contains(item))
                ++here;
    const size_t total = g_NetworkItemList ? g_NetworkItemList->GetList().size() : 0;
    if (here < tbMAX_ITEMS_PER_ADDRESS && total < tbMAX_ANNOUNCED_ITEMS)
    {
        logged = false;
        return false;
    }
    if (!logged && g_Log)
        g_Log->AddLog(wxString::Format(_("No network item made for %s: the show holds %u items, %u at that address"),
                                       FormatIpAddress(ipv4), (unsigned)total, (unsigned)here),
                      nullptr, false);
    logged = true;
    return true;
}
