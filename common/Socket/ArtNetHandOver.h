#pragma once
// The datagrams the Art-Net receive thread hands to the GUI thread (poll
// replies, RDM tables and answers), held in a fixed number of slots until the
// GUI thread takes them all in one turn. Whatever a host sends, the waiting
// datagrams never exceed the slots: a datagram like one already waiting
// replaces it (the last state wins), one sender fills at most a quarter of the
// slots, and a datagram that finds no slot is dropped and counted. The GUI
// thread is woken once per batch, not once per datagram.
//
// Poll replies and RDM datagrams wait in hand-overs of their own (each with
// its own slots), linked so that either's turn takes what waits in both and
// delivers it in the order of arrival: a node's table never overtakes its own
// earlier poll reply, which makes the item the table is for. Per sender the
// order holds at every interleaving and every replacement: all hand-overs put
// and take under one lock, a replacement is delivered where the newer
// datagram arrived, and a like datagram is not replaced while one of another
// kind from the same sender arrived after it (that one may need it first).
#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class tbArtNetHandOver : public wxEvtHandler
{
public:
    // Runs on the GUI thread for every datagram taken over.
    using Deliver = std::function<void(uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender)>;

    static constexpr size_t ms_Slots = 256;
    static constexpr size_t ms_SlotsPerSender = ms_Slots / 4;
    static constexpr size_t ms_MaxLength = 1536;

    explicit tbArtNetHandOver(Deliver deliver);
    ~tbArtNetHandOver() override;

    // Any thread: keeps a copy of the datagram (at most ms_MaxLength bytes)
    // for the GUI thread; false when it was dropped for want of a slot.
    // key: the bytes that tell one datagram of the sender from another; a
    // waiting datagram of the same opcode, sender and key is replaced.
    bool Put(uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender, const std::string& key);
    // GUI thread: delivers what waits here and in the linked hand-overs, in
    // the order of arrival. A call made while a delivery of this group is
    // running (a delivery that runs the event loop) does nothing at once: the
    // running turn queues a new one when it ends. A delivery may destroy any
    // hand-over of the group, the one whose turn it is included.
    void Drain();
    // GUI thread: links the two until either is destroyed.
    static void Link(tbArtNetHandOver& a, tbArtNetHandOver& b);

    // Datagrams waiting now, and counts since the start.
    size_t Waiting() const;
    uint64_t Dropped() const { return m_Dropped.load(); }
    uint64_t Replaced() const { return m_Replaced.load(); }

private:
    struct Slot
    {
        uint64_t m_Arrival = 0;  // of the datagram it holds
        uint16_t m_OpCode = 0;
        uint32_t m_Sender = 0;
        std::vector<uint8_t> m_Data;
    };
    // What waits of one sender.
    struct Sender
    {
        size_t m_Count = 0;
        // The latest arrival of any opcode, and the latest of any opcode
        // other than that one.
        uint16_t m_LatestOpCode = 0;
        uint64_t m_Latest = 0;
        uint64_t m_LatestOfOthers = 0;
        void Arrived(uint16_t opCode, uint64_t arrival);
    };
    struct Turn;

    // Under the lock: whether a datagram of this sender that is not like
    // one of opCode in this hand-over arrived after the given arrival.
    bool LaterOfAnotherKind(uint32_t sender, uint16_t opCode, uint64_t arrival) const;
    bool Busy() const;
    // After a turn: queues one for each refused call of the group.
    void RequeueRefused();

    Deliver m_Deliver;
    // Under the lock shared by all hand-overs.
    std::vector<Slot> m_Waiting;  // the first m_Count are used
    size_t m_Count = 0;
    std::unordered_map<std::string, size_t> m_Index;  // key -> slot
    std::unordered_map<uint32_t, Sender> m_PerSender;
    bool m_WakePending = false;
    std::vector<tbArtNetHandOver*> m_Linked;  // written by the GUI thread
    // GUI thread.
    std::vector<Slot> m_Taken;  // slots lent to the turn that delivers them
    Turn* m_Turn = nullptr;     // the turn delivering this one's batch
    bool m_Refused = false;     // a call of Drain() found the group busy
    std::atomic<uint64_t> m_Dropped{0};
    std::atomic<uint64_t> m_Replaced{0};
    uint64_t m_DroppedReported = 0;
};
