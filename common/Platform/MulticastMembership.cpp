/*
 * Keeps a count per group and interface pair under m_Lock, and goes to the system only when a
 * count rises from zero or falls back to zero. For example, two Joins of one pair make one
 * IP_ADD_MEMBERSHIP and a count of 2. The first Leave only lowers the count to 1, and the second
 * erases it and asks for IP_DROP_MEMBERSHIP.
 */
#include "common/Platform/MulticastMembership.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

void tbMulticastMemberships::SetDescriptor(int descriptor)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Descriptor = descriptor;
    // A new descriptor starts with no counts, and no drops are asked on the old one.
    m_Counts.clear();
}

// Callers hold m_Lock; without a descriptor the request fails.
bool tbMulticastMemberships::Ask(int option, uint32_t group, uint32_t interfaceAddress)
{
    if (m_Descriptor < 0)
        return false;
    ip_mreq request;
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_interface.s_addr = htonl(interfaceAddress);
    return setsockopt(m_Descriptor, IPPROTO_IP, option, &request, sizeof(request)) == 0;
}

bool tbMulticastMemberships::Join(uint32_t group, uint32_t interfaceAddress)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // operator[] inserts a zero count for a pair not seen before.
    int& count = m_Counts[std::make_pair(group, interfaceAddress)];
    if (count == 0 && !Ask(IP_ADD_MEMBERSHIP, group, interfaceAddress))
    {
        // Removes the zero entry inserted above, so a refused first join leaves no trace.
        m_Counts.erase(std::make_pair(group, interfaceAddress));
        return false;
    }
    ++count;
    return true;
}

bool tbMulticastMemberships::Leave(uint32_t group, uint32_t interfaceAddress)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Counts.find(std::make_pair(group, interfaceAddress));
    if (it == m_Counts.end())
        return false;
    if (--it->second > 0)
        return true;
    m_Counts.erase(it);
    return Ask(IP_DROP_MEMBERSHIP, group, interfaceAddress);
}

int tbMulticastMemberships::Count(uint32_t group, uint32_t interfaceAddress) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Counts.find(std::make_pair(group, interfaceAddress));
    return it == m_Counts.end() ? 0 : it->second;
}

// Applies to any descriptor and touches no counts.
bool tbMulticastMemberships::DisableMulticastAll(int descriptor)
{
    int off = 0;
    return setsockopt(descriptor, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof(off)) == 0;
}
