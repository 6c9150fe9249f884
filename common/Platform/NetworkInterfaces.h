#pragma once
// The computer's IPv4 interface addresses as the system lists them, with a
// seam through which tests inject a list of their own.

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

struct tbSystemInterface
{
    wxString name;
    bool up = false;
    // As the system reports them: network byte order, first octet in the
    // lowest-addressed byte.
    uint32_t address = 0;
    uint32_t netmask = 0;
};

// Fills the list with one entry per IPv4 address of every interface, in the
// system's order; false (and an empty list) when the system cannot list them.
using tbInterfaceSource = std::function<bool(std::vector<tbSystemInterface>&)>;

// Lists the interfaces through the installed source (getifaddrs by default).
bool tbListSystemInterfaces(std::vector<tbSystemInterface>& out);

// Installs another source (tests); an empty function restores getifaddrs.
// Returns the source installed before.
tbInterfaceSource tbSetInterfaceSource(tbInterfaceSource source);
