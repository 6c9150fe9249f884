#pragma once
// Queries of the local IPv4 interfaces and the dotted form of an address.

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

// "%d.%d.%d.%d" of an address held with the first octet in the most
// significant byte.
wxString FormatIPv4(uint32_t address);

// Names of the interfaces that are up and carry an IPv4 address other than
// 127.0.0.1, in the system's order, at most max of them. addresses and
// netmasks (each with room for max values, either may be null) are zeroed,
// then receive the address and netmask of the same interfaces as the system
// reports them (network byte order). Empty when the system cannot list them.
// Zeroes the first max entries of addresses (may be null), then stores the
// addresses of the first max interfaces that are up and carry an IPv4 address
// other than 127.0.0.1, as the system reports them. Returns how many such
// interfaces there are (may exceed max); 0 when they cannot be listed.
uint32_t GetLocalIPv4Addresses(uint32_t* addresses, uint32_t max);

wxArrayString GetLocalInterfaces(uint32_t* addresses, uint32_t max, uint32_t* netmasks);

// The address of the interface the system would send to the destination
// from (no datagram leaves); 0 when there is no route.
uint32_t GetSourceAddressFor(uint32_t destination);
