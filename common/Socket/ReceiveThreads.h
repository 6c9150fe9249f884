#pragma once
// The worker threads that read the Art-Net, sACN and Orbalis sockets and put
// what they hear into the universes of the show.
//
// A thread never looks a universe up in the pool or makes one: on the first
// packet of a universe it has no entry for, it queues one request to the GUI
// thread (further packets of that universe wait for the answer), and the GUI
// thread answers with OnRequestHandled, handing over the universe it found or
// made. Every datagram is handled under the table lock, which the GUI thread
// takes to clear an entry (a universe that goes away) or the whole table
// (pause): once it holds the lock no packet is half-way into a universe.
//
// Without traffic a thread sleeps in poll() until a datagram comes, its pause
// flag changes or it is asked to stop: it has nothing to do by time.
#include "common/Socket/ArtNetHandOver.h"
#include "common/Socket/PauseFlag.h"
#include "common/Socket/WakeSignal.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class tbStandardBaseSocket;
class tbArtNetSocket;
class tbAcnSocket;
class tbOrbalisSocket;
class tbUniverse;

struct tbReceiveTableEntry
{
    // The source address last seen for this universe (0 none); the universe
    // clears it when that sender expires, so it is shared with the GUI thread.
    std::atomic<uint32_t> m_Sender{0};
    tbUniverse* m_Universe = nullptr;
};

class tbReceiveThreadBase : public wxThread, public tbRestingThread
{
public:
    // kind: the universe type of the requests (0 sACN, 1 Art-Net, 2 Orbalis);
    // numberOffset: universe number minus table index.
    tbReceiveThreadBase(wxEvtHandler* owner, tbStandardBaseSocket* socket, uint32_t tableSize, int kind, uint32_t numberOffset);
    ~tbReceiveThreadBase() override;

    // Set and cleared by the GUI thread; while set every datagram is read and
    // dropped.
    tbPauseFlag m_Paused;

    // One datagram as the receive loop hands it on (tests and fuzzing call it
    // directly): dropped while paused or when empty.
    void Receive(const uint8_t* data, uint32_t length, uint32_t sender);

    // GUI thread: the answer to a request for a universe number; universe is
    // null when none was found or made. Lets the number be asked for again.
    void OnRequestHandled(uint32_t number, tbUniverse* universe);
    // GUI thread: every entry to sender 0 and no universe.
    void ClearTable();
    // GUI thread: the entries that hold this universe are cleared and its
    // sender records let go of this table's words.
    void DetachUniverse(tbUniverse* universe);
    // The universe held for a number (null none); for tests.
    tbUniverse* TableUniverse(uint32_t number);

    void WakeToStop() override;
    // Turns of the receive loop so far (each wait that ended); for tests.
    uint64_t Turns() const { return m_Turns.load(); }

    // Datagrams read per system call.
    static const uint32_t ms_BatchSize = 32;
    // Longest wait for a datagram when no wake descriptor could be made.
    static const int ms_WaitMs = 200;

protected:
    ExitCode Entry() override;
    void OnExit() override;

    // Called with the table lock held.
    virtual void HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender) = 0;
    // The universe for a table index, after the sender selection; null when
    // the packet is to be dropped (no universe yet: one request queued
    // unless request is false).
    tbUniverse* Route(uint32_t index, uint32_t sender, bool request = true);
    void PostRequestUniverse(uint32_t number);

    wxEvtHandler* m_Owner;
    tbStandardBaseSocket* m_Socket;

private:
    // Takes the sender words back from every universe that still points at
    // them, before the table goes.
    void ReleaseSenderWords();
    void ReleaseWordsOf(tbUniverse* universe);  // table lock held

    tbWakeDescriptor m_Wake;
    std::atomic<bool> m_StopAsked{false};
    std::atomic<uint64_t> m_Turns{0};
    std::mutex m_TableLock;
    std::vector<tbReceiveTableEntry> m_UniverseTable;
    std::vector<uint8_t> m_Requested;  // a request for the index is pending
    std::unordered_multimap<tbUniverse*, uint32_t> m_Attached;
    // Universes whose sender records may point at sender words of this
    // table; a universe leaves it when it is destroyed (DetachUniverse).
    std::unordered_set<tbUniverse*> m_Selected;
    const int m_Kind;
    const uint32_t m_NumberOffset;
};

class tbArtNetReceiveThread : public tbReceiveThreadBase
{
public:
    tbArtNetReceiveThread(wxEvtHandler* owner, tbArtNetSocket* socket);
    ~tbArtNetReceiveThread() override;

    void ClearUniverseTable() { ClearTable(); }
    void RemoveUniverse(tbUniverse* universe);

    // The poll replies on their way to the owner.
    tbArtNetHandOver& PollReplies() { return m_PollReplies; }

protected:
    void HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender) override;
    void HandleArtDmx(const uint8_t* packet, uint32_t length, uint32_t sender);
    void HandleArtPollReply(const uint8_t* packet, uint32_t length, uint32_t sender);
    // The RDM code's entry points, on this thread.
    virtual void HandleArtTodData(const uint8_t* packet, uint32_t length, uint32_t sender);
    virtual void HandleArtRdm(const uint8_t* packet, uint32_t length, uint32_t sender);

private:
    tbArtNetHandOver m_PollReplies;
};

class tbACNReceiveThread : public tbReceiveThreadBase
{
public:
    tbACNReceiveThread(wxEvtHandler* owner, tbAcnSocket* socket);
    ~tbACNReceiveThread() override;

    void ClearUniverseCache() { ClearTable(); }
    void ForgetUniverse(tbUniverse* universe) { DetachUniverse(universe); }

protected:
    void HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender) override;
    void HandleDataPacket(const uint8_t* packet, uint32_t length, uint32_t sender);
};

class tbOrbalisReceiveThread : public tbReceiveThreadBase
{
public:
    tbOrbalisReceiveThread(wxEvtHandler* owner, tbOrbalisSocket* socket);
    ~tbOrbalisReceiveThread() override;

    void ClearUniverseTable() { ClearTable(); }
    void RemoveUniverse(tbUniverse* universe) { DetachUniverse(universe); }

protected:
    void HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender) override { HandlePacket(data, length, sender); }
    void HandlePacket(const uint8_t* packet, uint32_t length, uint32_t sender);

private:
    uint8_t m_Frame[512];
};
