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
    const uint32_t loopback = htonl(INADDR_LOOPBACK);
    for (const tbSystemInterface& entry : list)
    {
        if (names.size() >= max)
            break;
        if (!entry.up || entry.address == loopback)
            continue;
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
        if (addresses && count < max)
            addresses[count] = entry.address;
        ++count;
    }
    return count;
}
