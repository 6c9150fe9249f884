/*
 * Turns the system's interface table into parallel lists of names, labels, addresses, netmasks and
 * broadcast addresses, and maps the user's interface choice to the broadcast texts to use.
 * tbBroadcastAddressList keeps the chosen list behind a mutex for other threads. Scan clears and
 * refills every list, and until it has run they are empty, so any choice but "All" gives the two
 * fixed addresses. Scan's result tells the caller whether the numbers changed.
 */
#include "common/App/NetworkInterfaceList.h"

#include "common/Socket/LocalInterfaces.h"

#include <arpa/inet.h>

#include <algorithm>

namespace
{
const wxChar* const kFixedBroadcasts[] = {wxT("2.255.255.255"), wxT("255.255.255.255")};

void AddOnce(wxArrayString& list, const wxString& text)
{
    if (list.Index(text) == wxNOT_FOUND)
        list.Add(text);
}
} // namespace

bool tbNetworkInterfaceList::Scan()
{
    // Copies are taken before the lists are cleared. Only the three number lists are compared, so
    // a change of names or labels alone is not reported.
    const std::vector<uint32_t> oldAddresses = m_InterfaceAddresses;
    const std::vector<uint32_t> oldNetmasks = m_InterfaceNetmasks;
    const std::vector<uint32_t> oldBroadcasts = m_InterfaceBroadcasts;

    uint32_t addresses[kMaxInterfaces];
    uint32_t netmasks[kMaxInterfaces];
    const wxArrayString names = GetLocalInterfaces(addresses, kMaxInterfaces, netmasks);

    m_InterfaceBroadcastTexts.clear();
    m_InterfaceBroadcasts.clear();
    m_InterfaceAddresses.clear();
    m_InterfaceNetmasks.clear();
    m_InterfaceNames.clear();
    m_InterfaceLabels.clear();

    // Bounded by kMaxInterfaces as well, so no read goes past the two arrays whatever the count of
    // names.
    for (size_t i = 0; i < names.size() && i < kMaxInterfaces; ++i)
    {
        const uint32_t address = ntohl(addresses[i]);
        const uint32_t netmask = ntohl(netmasks[i]);
        const uint32_t first = address >> 24;
        // Loopback aliases and multicast or reserved addresses carry no broadcasts.
        if (first == 127 || first > 223)
            continue;
        const uint32_t broadcast = address | ~netmask;
        const wxString broadcastText = FormatIPv4(broadcast);
        m_InterfaceNames.Add(names[i]);
        m_InterfaceLabels.Add(names[i] + wxT(" (IP: ") + FormatIPv4(address) + wxT(", Broadcast Addr.: ") + broadcastText + wxT(")"));
        m_InterfaceAddresses.push_back(address);
        m_InterfaceNetmasks.push_back(netmask);
        m_InterfaceBroadcasts.push_back(broadcast);
        m_InterfaceBroadcastTexts.Add(broadcastText);
    }

    // Vector comparison counts order too, so the same interfaces in a new order also report a
    // change.
    return oldAddresses != m_InterfaceAddresses || oldNetmasks != m_InterfaceNetmasks || oldBroadcasts != m_InterfaceBroadcasts;
}

int tbNetworkInterfaceList::FindByName(const wxString& name) const
{
    for (size_t i = 0; i < m_InterfaceNames.size(); ++i)
        if (m_InterfaceNames[i] == name)
            return int(i);
    return -1;
}

wxArrayString tbNetworkInterfaceList::BroadcastsFor(const wxString& choice) const
{
    wxArrayString list;
    if (choice == wxT("All"))
    {
        for (const wxString& text : m_InterfaceBroadcastTexts)
            AddOnce(list, text);
        for (const wxChar* text : kFixedBroadcasts)
            AddOnce(list, text);
        return list;
    }
    const int pos = FindByName(choice);
    if (pos >= 0)
    {
        list.Add(m_InterfaceBroadcastTexts[pos]);
        return list;
    }
    // Any other choice, the empty text included, gets both fixed addresses.
    for (const wxChar* text : kFixedBroadcasts)
        list.Add(text);
    return list;
}

bool tbBroadcastAddressList::Replace(const wxArrayString& addresses)
{
    // Deep copies are made before the lock: readers on other threads never
    // share a string buffer with the GUI thread.
    std::vector<wxString> fresh;
    fresh.reserve(addresses.size());
    for (const wxString& a : addresses)
        fresh.emplace_back(a.wc_str());
    // Compared under the lock, and on equality the stored list stays as it was. The guard is
    // declared after fresh, so the lock is released before fresh, which holds the old strings
    // after the swap, is destroyed.
    std::lock_guard<std::mutex> guard(m_Lock);
    if (fresh == m_Addresses)
        return false;
    m_Addresses.swap(fresh);
    return true;
}

wxArrayString tbBroadcastAddressList::Get() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    wxArrayString copy;
    copy.reserve(m_Addresses.size());
    // Each string is rebuilt from its characters, as in Replace, before the lock is released.
    for (const wxString& a : m_Addresses)
        copy.Add(wxString(a.wc_str()));
    return copy;
}

bool tbBroadcastAddressList::Contains(const wxString& address) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return std::find(m_Addresses.begin(), m_Addresses.end(), address) != m_Addresses.end();
}

size_t tbBroadcastAddressList::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Addresses.size();
}

void tbBroadcastAddressList::Clear()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Addresses.clear();
}
