#pragma once
// Multicast group membership of one socket, counted per group and interface.
// The system refuses a second join of the same pair and drops the membership
// at the first leave; callers that join the same group for different reasons
// (a universe of the show, a detection batch) each hold one reference here,
// and the system sees one join and one leave.
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

class tbMulticastMemberships
{
public:
    explicit tbMulticastMemberships(int descriptor = -1) : m_Descriptor(descriptor) {}

    void SetDescriptor(int descriptor);

    // Addresses with the first octet in the most significant byte. Join asks
    // the system only for the first reference, Leave only for the last; false
    // when the system refused or (Leave) the pair was not joined.
    bool Join(uint32_t group, uint32_t interfaceAddress);
    bool Leave(uint32_t group, uint32_t interfaceAddress);
    int Count(uint32_t group, uint32_t interfaceAddress) const;

    // Turns off delivery of groups that other sockets of the process joined,
    // so only this socket's own groups arrive.
    static bool DisableMulticastAll(int descriptor);

private:
    bool Ask(int option, uint32_t group, uint32_t interfaceAddress);

    int m_Descriptor;
    mutable std::mutex m_Lock;
    std::map<std::pair<uint32_t, uint32_t>, int> m_Counts;
};
