/*
 * Lists the machine's IPv4 interfaces through the platform layer and picks the local address that
 * routes to a destination. GetLocalInterfaces and GetLocalIPv4Addresses apply the same filter:
 * interfaces that are up, excluding the loopback address. The first returns names plus parallel
 * address and netmask arrays capped at max. The second counts every match but stores at most max.
 */
#include "common/Socket/LocalInterfaces.h"

#include "common/Platform/NetworkInterfaces.h"

#include <arpa/inet.h>

#include <vector>

wxString FormatIPv4(uint32_t address)
{
    return wxString::Format(wxT("%d.%d.%d.%d"), int((address >> 24) & 0xFF), int((address >> 16) & 0xFF), int((address >> 8) & 0xFF),
                            int(address & 0xFF));
}

wxArrayString GetLocalInterfaces(uint32_t* addresses, uint32_t max, uint32_t* netmasks)
{
    // All max slots are zeroed, so slots past the last matching interface read 0.
    for (uint32_t i = 0; i < max; ++i)
    {
        if (addresses)
            addresses[i] = 0;
        if (netmasks)
            netmasks[i] = 0;
    }
    wxArrayString names;
    std::vector<tbSystemInterface> list;
    if (!tbListSystemInterfaces(list))
        return names;
    // Loopback is compared in network byte order, which is how entries carry their address.
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    for (const tbSystemInterface& entry : list)
    {
        // With max 0 the result is empty and nothing is written.
        if (names.size() >= max)
            break;
        if (!entry.up || entry.address == loopback)
            continue;
        // names.size() is the next free index, which keeps the arrays parallel to the returned
        // names.
        if (addresses)
            addresses[names.size()] = entry.address;
        if (netmasks)
            netmasks[names.size()] = entry.netmask;
        names.Add(entry.name);
    }
    return names;
}

uint32_t GetLocalIPv4Addresses(uint32_t* addresses, uint32_t max)
{
    if (addresses)
        for (uint32_t i = 0; i < max; ++i)
            addresses[i] = 0;
    std::vector<tbSystemInterface> list;
    if (!tbListSystemInterfaces(list))
        return 0;
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    uint32_t count = 0;
    for (const tbSystemInterface& entry : list)
    {
        if (!entry.up || entry.address == loopback)
            continue;
        // count keeps growing past max, so the caller learns the true total.
        if (addresses && count < max)
            addresses[count] = entry.address;
        ++count;
    }
    return count;
}

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

uint32_t GetSourceAddressFor(uint32_t destination)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(6454);
    // destination is taken in host byte order, and the result below is returned in the same order.
    to.sin_addr.s_addr = htonl(destination);
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    uint32_t result = 0;
    // A datagram socket's connect only picks the route.
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0)
        result = ntohl(local.sin_addr.s_addr);
    close(fd);
    return result;
}
