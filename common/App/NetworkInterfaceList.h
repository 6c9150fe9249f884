#pragma once
// The computer's IPv4 interfaces as the Preferences window offers them, and
// the process-wide list of broadcast addresses built from the user's choice.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <mutex>
#include <vector>

// Six parallel lists, one entry per kept interface in the system's order, at
// most kMaxInterfaces. Numbers hold the first octet in the most significant byte.
class tbNetworkInterfaceList
{
public:
    static constexpr unsigned kMaxInterfaces = 10;

    // Re-reads the interfaces; true when an address, netmask or broadcast
    // address changed (a change of names alone is not reported).
    bool Scan();

    // Position of the interface with this name (exact), or -1.
    int FindByName(const wxString& name) const;
    size_t GetCount() const { return m_InterfaceNames.size(); }

    // The broadcast addresses for a choice: "All" gives every interface's
    // address once, then "2.255.255.255" and "255.255.255.255" unless already
    // there; the name of a present interface gives its address alone; the name
    // of an interface that has gone gives the two fixed addresses.
    wxArrayString BroadcastsFor(const wxString& choice) const;

    wxArrayString m_InterfaceBroadcastTexts;
    std::vector<uint32_t> m_InterfaceBroadcasts;
    std::vector<uint32_t> m_InterfaceAddresses;
    std::vector<uint32_t> m_InterfaceNetmasks;
    wxArrayString m_InterfaceNames;
    wxArrayString m_InterfaceLabels;
};

// The addresses broadcasts go to. The GUI thread replaces the list as a whole
// once a second; receive and send threads read it, and always see either the
// old or the new list entire.
class tbBroadcastAddressList
{
public:
    // Replaces the list; true when it differs from the old one.
    bool Replace(const wxArrayString& addresses);
    // A copy of the list.
    wxArrayString Get() const;
    bool Contains(const wxString& address) const;
    size_t GetCount() const;
    void Clear();

private:
    mutable std::mutex m_Lock;
    std::vector<wxString> m_Addresses;
};
