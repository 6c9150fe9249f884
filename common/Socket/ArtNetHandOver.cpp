#include "common/Socket/ArtNetHandOver.h"

#include "Library/Object/DebugPrint.h"

#include <algorithm>
#include <cstring>

namespace
{
// One count over all hand-overs: the order in which datagrams arrived.
std::atomic<uint64_t> g_Arrivals{0};
}  // namespace

tbArtNetHandOver::tbArtNetHandOver(Deliver deliver) : m_Deliver(std::move(deliver)), m_Waiting(ms_Slots)
{
    m_Index.reserve(ms_Slots);
}

tbArtNetHandOver::~tbArtNetHandOver()
{
    for (tbArtNetHandOver* other : m_Linked)
        other->m_Linked.erase(std::remove(other->m_Linked.begin(), other->m_Linked.end(), this), other->m_Linked.end());
}

void tbArtNetHandOver::Link(tbArtNetHandOver& a, tbArtNetHandOver& b)
{
    if (&a == &b || std::find(a.m_Linked.begin(), a.m_Linked.end(), &b) != a.m_Linked.end())
        return;
    a.m_Linked.push_back(&b);
    b.m_Linked.push_back(&a);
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
        wxMutexLocker lock(m_Lock);
        Slot* slot = nullptr;
        auto found = m_Index.find(fullKey);
        if (found != m_Index.end())
        {
            slot = &m_Waiting[found->second];
            m_Replaced.fetch_add(1, std::memory_order_relaxed);
        }
        else
        {
            size_t& ofSender = m_PerSender[sender];
            if (m_Count >= ms_Slots || ofSender >= ms_SlotsPerSender)
            {
                if (ofSender == 0)
                    m_PerSender.erase(sender);
                m_Dropped.fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            ++ofSender;
            m_Index.emplace(std::move(fullKey), m_Count);
            slot = &m_Waiting[m_Count++];
            slot->m_Arrival = g_Arrivals.fetch_add(1, std::memory_order_relaxed);
            slot->m_OpCode = opCode;
            slot->m_Sender = sender;
        }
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
    if (m_Draining)
        return true;
    for (const tbArtNetHandOver* other : m_Linked)
        if (other->m_Draining)
            return true;
    return false;
}

size_t tbArtNetHandOver::Take()
{
    size_t count = 0;
    {
        wxMutexLocker lock(m_Lock);
        // The slots change hands; their buffers stay allocated on both sides.
        if (m_Count > 0)
        {
            if (m_Taken.size() != ms_Slots)
                m_Taken.resize(ms_Slots);
            m_Waiting.swap(m_Taken);
            count = m_Count;
            m_Count = 0;
            m_Index.clear();
            m_PerSender.clear();
        }
    }
    const uint64_t dropped = m_Dropped.load();
    if (dropped != m_DroppedReported)
    {
        DebugPrint(wxString::Format(wxT("Art-Net: %llu datagrams dropped, the GUI thread was behind\n"),
                                    (unsigned long long)(dropped - m_DroppedReported)));
        m_DroppedReported = dropped;
    }
    m_TakenCount = count;
    m_Next = 0;
    return count;
}

void tbArtNetHandOver::Drain()
{
    // A delivery that runs the event loop again finds the batch in hand: the
    // rest waits for the next turn.
    if (Busy())
    {
        CallAfter(&tbArtNetHandOver::Drain);
        return;
    }
    {
        wxMutexLocker lock(m_Lock);
        m_WakePending = false;
    }
    // A linked hand-over's own turn, if one is queued, finds nothing left.
    size_t total = Take();
    for (tbArtNetHandOver* other : m_Linked)
        total += other->Take();
    if (total == 0)
        return;
    // A copy (its storage kept from turn to turn): a delivery may link or
    // unlink.
    std::vector<tbArtNetHandOver*>& linked = m_Group;
    linked.assign(m_Linked.begin(), m_Linked.end());
    m_Draining = true;
    for (tbArtNetHandOver* other : linked)
        other->m_Draining = true;
    for (;;)
    {
        tbArtNetHandOver* first = m_Next < m_TakenCount ? this : nullptr;
        for (tbArtNetHandOver* other : linked)
            if (other->m_Next < other->m_TakenCount &&
                (!first || other->m_Taken[other->m_Next].m_Arrival < first->m_Taken[first->m_Next].m_Arrival))
                first = other;
        if (!first)
            break;
        const Slot& slot = first->m_Taken[first->m_Next++];
        if (first->m_Deliver)
            first->m_Deliver(slot.m_OpCode, slot.m_Data.data(), (uint32_t)slot.m_Data.size(), slot.m_Sender);
    }
    m_Draining = false;
    for (tbArtNetHandOver* other : linked)
        other->m_Draining = false;
}

size_t tbArtNetHandOver::Waiting() const
{
    wxMutexLocker lock(m_Lock);
    return m_Count;
}
