#pragma once
// UDP socket bases: tbBaseSocket delivers input as toolkit events on the GUI
// thread; tbStandardBaseSocket is read by a worker thread.
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/socket.h>
#include <wx/thread.h>

#include <cstdint>
#include <vector>

struct mmsghdr;
struct iovec;
struct sockaddr_in;

// Room for several datagrams that one system call reads, allocated once by
// the reading thread. Each slot holds at most ms_SlotSize - 1 bytes, as a
// single Receive into a buffer of that size would.
class tbDatagramBatch
{
public:
    static const uint32_t ms_SlotSize = 1536;

    explicit tbDatagramBatch(uint32_t slots = 32);
    ~tbDatagramBatch();
    tbDatagramBatch(const tbDatagramBatch&) = delete;
    tbDatagramBatch& operator=(const tbDatagramBatch&) = delete;

    uint32_t Slots() const { return m_Slots; }
    // Datagram i of the last receive, its length and its sender (first
    // octet in the most significant byte).
    const uint8_t* Data(uint32_t i) const { return &m_Buffer[(size_t)i * ms_SlotSize]; }
    uint32_t Length(uint32_t i) const;
    uint32_t Sender(uint32_t i) const;

private:
    friend class tbStandardBaseSocket;
    uint32_t m_Slots;
    std::vector<uint8_t> m_Buffer;
    mmsghdr* m_Headers;
    iovec* m_Vectors;
    sockaddr_in* m_Senders;
};

class tbBaseSocket : public wxEvtHandler
{
public:
    tbBaseSocket(wxEvtHandler* owner, int id);
    ~tbBaseSocket() override;

    bool Open(uint16_t localPort, uint16_t remotePort, bool reuse);
    virtual bool SendTo(const void* data, uint32_t length, const wxString& address);
    // Sends to an address held as a number (first octet most significant)
    // without resolving or allocating; false when nothing went out.
    virtual bool SendToIPv4(const void* data, uint32_t length, uint32_t ipv4);
    virtual bool SendToList(const void* data, uint32_t length, const wxArrayString& addresses);
    virtual bool Broadcast(const void* data, uint32_t length);
    uint32_t ReceiveFrom(void* buffer, uint32_t size, uint32_t& sender);

    uint16_t m_LocalPort = 0;
    uint16_t m_RemotePort = 0;
    wxEvtHandler* m_Owner;
    int m_Id;
    wxDatagramSocket* m_Socket = nullptr;
    wxMutex m_Mutex;
};

class tbStandardBaseSocket : public wxEvtHandler
{
public:
    tbStandardBaseSocket(wxEvtHandler* owner, int id);
    ~tbStandardBaseSocket() override;

    bool Open(uint16_t localPort, uint16_t remotePort, bool reuse);
    // Closes the descriptor, so the port is free again; nothing is sent or
    // read after.
    void Close();
    bool SendTo(const void* data, uint32_t length, const wxString& address);
    bool SendToList(const void* data, uint32_t length, const wxArrayString& addresses);
    // Waits at most timeoutMs for a datagram (so a reading thread can be
    // stopped); 0 when none arrived or on an error.
    uint32_t Receive(void* buffer, uint32_t size, uint32_t& sender, int timeoutMs = 200);
    // Waits at most timeoutMs (-1: without end) for the first datagram, then
    // takes every one that is already queued, up to the batch's size, in
    // arrival order. Returns how many were read (0 on time-out or error).
    // The wait also ends when wakeDescriptor (if not -1) turns readable;
    // the caller drains it. woken, when given, tells whether it was
    // readable, also when datagrams came with it.
    uint32_t ReceiveBatch(tbDatagramBatch& batch, int timeoutMs = 200, int wakeDescriptor = -1, bool* woken = nullptr);
    // Asks for a receive buffer of this many bytes (the system may give
    // less); a reading thread that is not scheduled for a few milliseconds
    // then loses nothing of a busy link.
    bool SetReceiveBufferSize(int bytes);
    static const int ms_ReceiveBufferSize = 4 << 20;
    // Sets a socket option; a null value sets an int 1.
    bool SetOption(int level, int name, const void* value, uint32_t length);

    uint16_t m_LocalPort = 0;
    uint16_t m_RemotePort = 0;
    wxEvtHandler* m_Owner;
    int m_Id;
    int m_Descriptor = -1;
    bool m_HasDescriptor = false;
    bool m_Open = false;  // the last Open succeeded
};
