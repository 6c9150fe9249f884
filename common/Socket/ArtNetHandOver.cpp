#include "common/Socket/ArtNetHandOver.h"

#include "Library/Object/DebugPrint.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
// One lock for every hand-over: a turn takes what waits in its whole group at
// one instant, and the arrivals are numbered in the order they were put.
std::mutex g_Lock;
uint64_t g_Arrivals = 0;  // under g_Lock; 0 is none
}  // namespace

// One turn of the GUI thread: the batches taken from a group, delivered in
// the order of arrival. It lives on the stack of Drain() and owns what it
// delivers, so a delivery that destroys a hand-over of the group (the one
// whose turn it is included) leaves nothing of the turn dangling: the
// destructor marks its member gone and the rest of its batch is dropped.
struct tbArtNetHandOver::Turn
{
    struct Member
    {
        tbArtNetHandOver* m_HandOver = nullptr;  // null once destroyed
        Deliver m_Deliver;
        std::vector<Slot> m_Batch;  // the hand-over's slots, lent for the turn
        size_t m_Count = 0;
        size_t m_Next = 0;
    };
    std::vector<Member> m_Members;  // never grows once the deliveries start
};

void tbArtNetHandOver::Sender::Arrived(uint16_t opCode, uint64_t arrival)
{
    if (m_Latest != 0 && opCode != m_LatestOpCode)
        m_LatestOfOthers = m_Latest;
    m_LatestOpCode = opCode;
    m_Latest = arrival;
}

tbArtNetHandOver::tbArtNetHandOver(Deliver deliver) : m_Deliver(std::move(deliver)), m_Waiting(ms_Slots)
{
    m_Index.reserve(ms_Slots);
}

tbArtNetHandOver::~tbArtNetHandOver()
{
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        for (tbArtNetHandOver* other : m_Linked)
            other->m_Linked.erase(std::remove(other->m_Linked.begin(), other->m_Linked.end(), this),
                                  other->m_Linked.end());
    }
    if (!m_Turn)
        return;
    // Destroyed by a delivery of a running turn.
    for (Turn::Member& member : m_Turn->m_Members)
        if (member.m_HandOver == this)
            member.m_HandOver = nullptr;
    // A call refused because of this one's turn is queued now, unless the
    // group is still busy (then the turn queues it when it ends).
    for (tbArtNetHandOver* other : m_Linked)
        if (other->m_Refused && !other->Busy())
        {
            other->m_Refused = false;
            other->CallAfter(&tbArtNetHandOver::Drain);
        }
}

void tbArtNetHandOver::Link(tbArtNetHandOver& a, tbArtNetHandOver& b)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (&a == &b || std::find(a.m_Linked.begin(), a.m_Linked.end(), &b) != a.m_Linked.end())
        return;
    a.m_Linked.push_back(&b);
    b.m_Linked.push_back(&a);
}

bool tbArtNetHandOver::LaterOfAnotherKind(uint32_t sender, uint16_t opCode, uint64_t arrival) const
{
    auto own = m_PerSender.find(sender);
    if (own != m_PerSender.end() &&
        (own->second.m_LatestOpCode == opCode ? own->second.m_LatestOfOthers : own->second.m_Latest) > arrival)
        return true;
    for (const tbArtNetHandOver* other : m_Linked)
    {
        auto found = other->m_PerSender.find(sender);
        if (found != other->m_PerSender.end() && found->second.m_Latest > arrival)
            return true;
    }
    return false;
}

bool tbArtNetHandOver::Put(uint16_t opCode, const uint8_t* data, uint32_t length, uint32_t sender,
                           const std::string& key)
{
    if (!data || length == 0)
        return false;
    if (length > ms_MaxLength)
        length = (uint32_t)ms_MaxLength;
    std::string fullKey(6 + key.size(), '\0');
    std::memcpy(&fullKey[0], &opCode, 2);
    std::memcpy(&fullKey[2], &sender, 4);
    std::memcpy(&fullKey[6], key.data(), key.size());

    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        Slot* slot = nullptr;
        auto found = m_Index.find(fullKey);
        // The newer datagram takes the place of the like one and is delivered
        // where it arrived; the older one stays when a datagram of another
        // kind from the same sender came between (a table after a reply).
        if (found != m_Index.end() && !LaterOfAnotherKind(sender, opCode, m_Waiting[found->second].m_Arrival))
        {
            slot = &m_Waiting[found->second];
            m_Replaced.fetch_add(1, std::memory_order_relaxed);
        }
        else
        {
            Sender& ofSender = m_PerSender[sender];
            if (m_Count >= ms_Slots || ofSender.m_Count >= ms_SlotsPerSender)
            {
                if (ofSender.m_Count == 0)
                    m_PerSender.erase(sender);
                m_Dropped.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            ++ofSender.m_Count;
            if (found != m_Index.end())
                found->second = m_Count;
            else
                m_Index.emplace(std::move(fullKey), m_Count);
            slot = &m_Waiting[m_Count++];
            slot->m_OpCode = opCode;
            slot->m_Sender = sender;
        }
        slot->m_Arrival = ++g_Arrivals;
        m_PerSender[sender].Arrived(opCode, slot->m_Arrival);
        slot->m_Data.assign(data, data + length);
        wake = !m_WakePending;
        m_WakePending = true;
    }
    if (wake)
        CallAfter(&tbArtNetHandOver::Drain);
    return true;
}

bool tbArtNetHandOver::Busy() const
{
    if (m_Turn)
        return true;
    for (const tbArtNetHandOver* other : m_Linked)
        if (other->m_Turn)
            return true;
    return false;
}

void tbArtNetHandOver::RequeueRefused()
{
    if (m_Refused)
    {
        m_Refused = false;
        CallAfter(&tbArtNetHandOver::Drain);
    }
    for (tbArtNetHandOver* other : m_Linked)
        if (other->m_Refused)
        {
            other->m_Refused = false;
            other->CallAfter(&tbArtNetHandOver::Drain);
        }
}

void tbArtNetHandOver::Drain()
{
    // A delivery that runs the event loop again finds the group's batch in
    // hand. Queuing this call again at once would keep that loop busy for
    // ever; the running turn queues it when it ends, and meanwhile the puts
    // find the wake pending and queue nothing.
    if (Busy())
    {
        m_Refused = true;
        return;
    }
    m_Refused = false;
    Turn turn;
    {
        // What waits in the whole group, at one instant: whatever is put
        // after it arrived after all of it.
        std::lock_guard<std::mutex> lock(g_Lock);
        turn.m_Members.resize(1 + m_Linked.size());
        for (size_t i = 0; i < turn.m_Members.size(); ++i)
        {
            tbArtNetHandOver* handOver = i == 0 ? this : m_Linked[i - 1];
            Turn::Member& member = turn.m_Members[i];
            member.m_HandOver = handOver;
            member.m_Deliver = handOver->m_Deliver;
            handOver->m_WakePending = false;
            if (handOver->m_Count > 0)
            {
                // The slots change hands; their buffers stay allocated.
                if (handOver->m_Taken.size() != ms_Slots)
                    handOver->m_Taken.resize(ms_Slots);
                handOver->m_Waiting.swap(handOver->m_Taken);
                member.m_Count = handOver->m_Count;
                handOver->m_Count = 0;
                handOver->m_Index.clear();
                handOver->m_PerSender.clear();
            }
            member.m_Batch.swap(handOver->m_Taken);
            handOver->m_Turn = &turn;
        }
    }
    for (Turn::Member& member : turn.m_Members)
    {
        tbArtNetHandOver* handOver = member.m_HandOver;
        const uint64_t dropped = handOver->m_Dropped.load();
        if (dropped != handOver->m_DroppedReported)
        {
            DebugPrint(wxString::Format(wxT("Art-Net: %llu datagrams dropped, the GUI thread was behind\n"),
                                        (unsigned long long)(dropped - handOver->m_DroppedReported)));
            handOver->m_DroppedReported = dropped;
        }
        // A replacement moved its slot's arrival on.
        std::sort(member.m_Batch.begin(), member.m_Batch.begin() + (std::ptrdiff_t)member.m_Count,
                  [](const Slot& a, const Slot& b) { return a.m_Arrival < b.m_Arrival; });
    }
    for (;;)
    {
        Turn::Member* first = nullptr;
        for (Turn::Member& member : turn.m_Members)
            if (member.m_HandOver && member.m_Next < member.m_Count &&
                (!first || member.m_Batch[member.m_Next].m_Arrival < first->m_Batch[first->m_Next].m_Arrival))
                first = &member;
        if (!first)
            break;
        const Slot& slot = first->m_Batch[first->m_Next++];
        // The turn's own copies: the delivery may destroy the hand-over.
        if (first->m_Deliver)
            first->m_Deliver(slot.m_OpCode, slot.m_Data.data(), (uint32_t)slot.m_Data.size(), slot.m_Sender);
    }
    for (Turn::Member& member : turn.m_Members)
        if (member.m_HandOver)
        {
            member.m_HandOver->m_Turn = nullptr;
            member.m_Batch.swap(member.m_HandOver->m_Taken);
        }
    for (Turn::Member& member : turn.m_Members)
        if (member.m_HandOver)
            member.m_HandOver->RequeueRefused();
}

size_t tbArtNetHandOver::Waiting() const
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return m_Count;
}
