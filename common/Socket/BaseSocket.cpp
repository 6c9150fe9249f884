/*
 * Implements two UDP socket bases. tbBaseSocket wraps a toolkit datagram socket whose input
 * arrives as events at m_Owner under m_Id, and a mutex covers all of its sends and receives.
 * tbStandardBaseSocket owns a plain descriptor that a worker thread reads with poll and recvfrom,
 * or with recvmmsg into a tbDatagramBatch. Open must come before any send; a remote port of 0
 * means the local port. The batch allocates its headers, vectors and sender addresses once, all
 * pointing into one buffer, and ReceiveBatch refills them in place.
 */
#include "common/Socket/BaseSocket.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/App/SettingsDialog.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

// A count of 0 becomes 1, so every array has at least one slot.
tbDatagramBatch::tbDatagramBatch(uint32_t slots)
    : m_Slots(slots ? slots : 1),
      m_Buffer((size_t)m_Slots * ms_SlotSize, 0),
      m_Headers(new mmsghdr[m_Slots]),
      m_Vectors(new iovec[m_Slots]),
      m_Senders(new sockaddr_in[m_Slots])
{
    std::memset(m_Headers, 0, sizeof(mmsghdr) * m_Slots);
    std::memset(m_Senders, 0, sizeof(sockaddr_in) * m_Slots);
    for (uint32_t i = 0; i < m_Slots; ++i)
    {
        m_Vectors[i].iov_base = &m_Buffer[(size_t)i * ms_SlotSize];
        // One byte of each slot stays unused, matching Receive's size - 1: a 1536-byte datagram
        // arrives as 1535 bytes.
        m_Vectors[i].iov_len = ms_SlotSize - 1;
        m_Headers[i].msg_hdr.msg_iov = &m_Vectors[i];
        m_Headers[i].msg_hdr.msg_iovlen = 1;
        m_Headers[i].msg_hdr.msg_name = &m_Senders[i];
        m_Headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
}

tbDatagramBatch::~tbDatagramBatch()
{
    delete[] m_Headers;
    delete[] m_Vectors;
    delete[] m_Senders;
}

uint32_t tbDatagramBatch::Length(uint32_t i) const
{
    const uint32_t n = m_Headers[i].msg_len;
    // Clamped so Data(i) plus Length(i) never runs past the slot's readable bytes.
    return n < ms_SlotSize - 1 ? n : ms_SlotSize - 1;
}

uint32_t tbDatagramBatch::Sender(uint32_t i) const
{
    return ntohl(m_Senders[i].sin_addr.s_addr);
}

tbBaseSocket::tbBaseSocket(wxEvtHandler* owner, int id) : m_Owner(owner), m_Id(id) {}

tbBaseSocket::~tbBaseSocket()
{
    if (m_Socket)
        m_Socket->Destroy();
}

bool tbBaseSocket::Open(uint16_t localPort, uint16_t remotePort, bool reuse)
{
    m_LocalPort = localPort;
    m_RemotePort = remotePort ? remotePort : localPort;
    wxIPV4address addr;
    addr.AnyAddress();
    addr.Service(m_LocalPort);
    m_Socket = new wxDatagramSocket(addr, wxSOCKET_NOWAIT | (reuse ? wxSOCKET_REUSEADDR : 0));
    if (!m_Socket->IsOk() || m_Socket->Error())
        return false;
    int one = 1;
    // A failed broadcast option only shows a message; Open still succeeds.
    if (!m_Socket->SetOption(SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)))
        pqMessageBox(wxT("Ip broadcast failed"), wxT("Message"), wxOK);
    m_Socket->SetEventHandler(*m_Owner, m_Id);
    m_Socket->SetNotify(wxSOCKET_INPUT_FLAG);
    m_Socket->Notify(true);
    return true;
}

bool tbBaseSocket::SendTo(const void* data, uint32_t length, const wxString& address)
{
    // The mutex serialises every send and receive on m_Socket across threads.
    wxMutexLocker lock(m_Mutex);
    if (!lock.IsOk() || !m_Socket)
        return false;
    // A plain dotted address (the broadcast list's) goes straight to the
    // socket: the toolkit's send would add and remove a main-loop watch for
    // every datagram, which costs several times the send itself. Only a text
    // that reads back the same is taken so, so every form the toolkit reads
    // otherwise (short or octal forms, host names) still reads as it did.
    in_addr parsed;
    char canonical[INET_ADDRSTRLEN];
    const wxScopedCharBuffer text = address.utf8_str();
    if (m_Socket->IsOk() && inet_pton(AF_INET, text.data(), &parsed) == 1 &&
        inet_ntop(AF_INET, &parsed, canonical, sizeof(canonical)) && std::strcmp(canonical, text.data()) == 0)
    {
        sockaddr_in to;
        std::memset(&to, 0, sizeof(to));
        to.sin_family = AF_INET;
        to.sin_port = htons(m_RemotePort);
        to.sin_addr = parsed;
        // The socket never waits (wxSOCKET_NOWAIT): neither does this.
        return sendto((int)m_Socket->GetSocket(), data, length, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
                      sizeof(to)) == (ssize_t)length;
    }
    wxIPV4address to;
    // An address that does not parse is a failed send, not a send to a
    // default address.
    if (!to.Hostname(address))
        return false;
    to.Service(m_RemotePort);
    m_Socket->SendTo(to, data, length);
    // Success is judged only by the socket's error flag after the send.
    return !m_Socket->Error();
}

bool tbBaseSocket::SendToIPv4(const void* data, uint32_t length, uint32_t ipv4)
{
    wxMutexLocker lock(m_Mutex);
    if (!lock.IsOk() || !m_Socket || ipv4 == 0 || !m_Socket->IsOk())
        return false;
    sockaddr_in to;
    std::memset(&to, 0, sizeof(to));
    to.sin_family = AF_INET;
    to.sin_port = htons(m_RemotePort);
    to.sin_addr.s_addr = htonl(ipv4);
    // Never waits: a worker thread sending under a list lock must not stall
    // on a full send buffer.
    return sendto((int)m_Socket->GetSocket(), data, length, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
                  sizeof(to)) == (ssize_t)length;
}

bool tbBaseSocket::SendToList(const void* data, uint32_t length, const wxArrayString& addresses)
{
    // Each result is ignored, so this returns true even when every send failed.
    for (const wxString& a : addresses)
        SendTo(data, length, a);
    return true;
}

bool tbBaseSocket::Broadcast(const void* data, uint32_t length)
{
    const wxArrayString copy = tbSettingsDialog::ms_BroadcastAddresses.Get();
    return SendToList(data, length, copy);
}

uint32_t tbBaseSocket::ReceiveFrom(void* buffer, uint32_t size, uint32_t& sender)
{
    wxMutexLocker lock(m_Mutex);
    if (!lock.IsOk() || !m_Socket)
        return 0;
    wxIPV4address from;
    m_Socket->RecvFrom(from, buffer, size);
    if (m_Socket->Error())
        return 0;
    // sender stays 0 when the toolkit's address text does not parse as dotted IPv4.
    sender = 0;
    const wxString ip = from.IPAddress();
    in_addr a;
    if (inet_pton(AF_INET, ip.utf8_str(), &a) == 1)
        sender = ntohl(a.s_addr);
    return m_Socket->LastCount();
}

tbStandardBaseSocket::tbStandardBaseSocket(wxEvtHandler* owner, int id) : m_Owner(owner), m_Id(id) {}

tbStandardBaseSocket::~tbStandardBaseSocket()
{
    if (m_HasDescriptor)
        close(m_Descriptor);
}

bool tbStandardBaseSocket::Open(uint16_t localPort, uint16_t remotePort, bool reuse)
{
    m_LocalPort = localPort;
    m_RemotePort = remotePort ? remotePort : localPort;
    m_Descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_Descriptor < 0)
    {
        DebugPrint(wxT("Failed Creating Socket\n"));
        return false;
    }
    // Set before the options so that a later failing step still leaves a descriptor for Close or
    // the destructor to close; m_Open stays false then.
    m_HasDescriptor = true;
    int one = 1;
    if (reuse)
    {
        if (setsockopt(m_Descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0)
        {
            DebugPrint(wxT("Failed to ReUse the Address\n"));
            return false;
        }
        // Together with SO_REUSEADDR this lets several sockets bind the same port.
        if (setsockopt(m_Descriptor, SOL_SOCKET, SO_REUSEPORT, &one, sizeof(one)) != 0)
        {
            DebugPrint(wxT("Failed to ReUse the Port\n"));
            return false;
        }
    }
    if (setsockopt(m_Descriptor, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0)
    {
        DebugPrint(wxT("Failed Setting Broadcast\n"));
        return false;
    }
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(m_LocalPort);
    if (bind(m_Descriptor, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0)
    {
        DebugPrint(wxT("Failed to bind Socket\n"));
        return false;
    }
    m_Open = true;
    return true;
}

void tbStandardBaseSocket::Close()
{
    if (m_HasDescriptor)
        close(m_Descriptor);
    // Close can be called again; the second call closes nothing.
    m_HasDescriptor = false;
    m_Open = false;
    m_Descriptor = -1;
}

bool tbStandardBaseSocket::SendTo(const void* data, uint32_t length, const wxString& address)
{
    wxArrayString one;
    one.Add(address);
    return SendToList(data, length, one);
}

bool tbStandardBaseSocket::SendToList(const void* data, uint32_t length, const wxArrayString& addresses)
{
    // Stops at the first address that does not parse or fails to send; the addresses before it
    // have already been sent to, and the rest are skipped.
    for (const wxString& a : addresses)
    {
        sockaddr_in sa;
        std::memset(&sa, 0, sizeof(sa));
        sa.sin_family = AF_INET;
        sa.sin_port = htons(m_RemotePort);
        if (inet_pton(AF_INET, a.utf8_str(), &sa.sin_addr) != 1)
            return false;
        if (sendto(m_Descriptor, data, length, 0, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) < 0)
            return false;
    }
    return true;
}

uint32_t tbStandardBaseSocket::Receive(void* buffer, uint32_t size, uint32_t& sender, int timeoutMs)
{
    // Below 2 there is no room once the spare byte is held back, so 0 is returned.
    if (!m_HasDescriptor || size < 2)
        return 0;
    pollfd p;
    p.fd = m_Descriptor;
    p.events = POLLIN;
    p.revents = 0;
    // A time-out and a poll error both give 0.
    if (poll(&p, 1, timeoutMs) <= 0)
        return 0;
    sockaddr_in from;
    socklen_t len = sizeof(from);
    // Reads at most size - 1 bytes; a longer datagram is cut to that.
    const ssize_t n = recvfrom(m_Descriptor, buffer, size - 1, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0)
        return 0;
    // sender is written only when a datagram was read.
    sender = ntohl(from.sin_addr.s_addr);
    return (uint32_t)n;
}

uint32_t tbStandardBaseSocket::ReceiveBatch(tbDatagramBatch& batch, int timeoutMs, int wakeDescriptor, bool* woken)
{
    if (woken)
        *woken = false;
    if (!m_HasDescriptor)
    {
        // Nothing to read: only the wake (or the time-out) ends the wait.
        if (wakeDescriptor >= 0 || timeoutMs >= 0)
        {
            pollfd w{wakeDescriptor, POLLIN, 0};
            poll(&w, wakeDescriptor >= 0 ? 1 : 0, timeoutMs);
        }
        return 0;
    }
    pollfd p[2];
    p[0].fd = m_Descriptor;
    p[0].events = POLLIN;
    p[0].revents = 0;
    p[1].fd = wakeDescriptor;
    p[1].events = POLLIN;
    p[1].revents = 0;
    // Only the first entry is watched when there is no wake descriptor.
    if (poll(p, wakeDescriptor >= 0 ? 2 : 1, timeoutMs) <= 0)
        return 0;
    if (woken)
        *woken = wakeDescriptor >= 0 && (p[1].revents & POLLIN) != 0;
    // A wake without socket input reads nothing and returns 0.
    if (p[0].revents == 0)
        return 0;
    for (uint32_t i = 0; i < batch.m_Slots; ++i)
    {
        // The system overwrites msg_namelen and msg_len on each call, so both are reset before
        // every read.
        batch.m_Headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        batch.m_Headers[i].msg_len = 0;
    }
    // MSG_DONTWAIT takes only what is already queued, up to m_Slots, and a -1 error becomes 0.
    const int n = recvmmsg(m_Descriptor, batch.m_Headers, batch.m_Slots, MSG_DONTWAIT, nullptr);
    return n > 0 ? (uint32_t)n : 0;
}

bool tbStandardBaseSocket::SetOption(int level, int name, const void* value, uint32_t length)
{
    int one = 1;
    if (!value)
    {
        value = &one;
        length = sizeof(one);
    }
    if (!m_HasDescriptor || setsockopt(m_Descriptor, level, name, value, length) != 0)
    {
        DebugPrint(wxT("Failed to set option\n"));
        return false;
    }
    return true;
}

bool tbStandardBaseSocket::SetReceiveBufferSize(int bytes)
{
    // Fails with no descriptor; the size asked for is only a request to the system.
    return m_HasDescriptor && setsockopt(m_Descriptor, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes)) == 0;
}
