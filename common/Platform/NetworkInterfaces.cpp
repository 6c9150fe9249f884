/*
 * Lists the system's IPv4 interfaces with name, up flag, address and netmask. By default the list
 * comes from getifaddrs; a source set with tbSetInterfaceSource replaces it, under g_SourceLock.
 */
#include "common/Platform/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>

namespace
{
std::mutex g_SourceLock;
tbInterfaceSource g_Source;

// Entries whose address is missing or not IPv4 are skipped.
bool ListWithGetifaddrs(std::vector<tbSystemInterface>& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (ifaddrs* it = list; it; it = it->ifa_next)
    {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        tbSystemInterface entry;
        entry.name = wxString::FromUTF8(it->ifa_name ? it->ifa_name : "");
        entry.up = (it->ifa_flags & IFF_UP) != 0;
        // s_addr is kept as it stands, in network byte order.
        entry.address = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr;
        if (it->ifa_netmask && it->ifa_netmask->sa_family == AF_INET)
            entry.netmask = reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr;
        out.push_back(entry);
    }
    freeifaddrs(list);
    return true;
}
} // namespace

bool tbListSystemInterfaces(std::vector<tbSystemInterface>& out)
{
    // The source is copied under the lock and called outside it, so a slow source does not block
    // tbSetInterfaceSource.
    tbInterfaceSource source;
    {
        std::lock_guard<std::mutex> lock(g_SourceLock);
        source = g_Source;
    }
    out.clear();
    const bool ok = source ? source(out) : ListWithGetifaddrs(out);
    if (!ok)
        out.clear();
    return ok;
}

tbInterfaceSource tbSetInterfaceSource(tbInterfaceSource source)
{
    std::lock_guard<std::mutex> lock(g_SourceLock);
    // The previous source is returned so a caller can put it back later.
    tbInterfaceSource previous = std::move(g_Source);
    g_Source = std::move(source);
    return previous;
}
