/*
 * Runs one joinable thread per protocol that reads datagrams in batches and hands each to the
 * protocol's HandleDatagram under the table lock. Route maps a table index to a universe. For an
 * empty entry it queues one request event to the owner, which answers through OnRequestHandled.
 * When the sender changes, it gives the universe a pointer to the entry's sender word. Because
 * universes may keep those pointers, every universe that got one is remembered.
 * ReleaseSenderWords, DetachUniverse and OnExit take the pointers back before the table or the
 * universe goes.
 */
#include "common/Socket/ReceiveThreads.h"

#include "Library/Object/DebugPrint.h"
#include "common/Socket/AcnPacket.h"
#include "common/Socket/AcnSocket.h"
#include "common/Socket/ArtNetPacket.h"
#include "common/Socket/ArtNetSocket.h"
#include "common/Socket/OrbalisPacket.h"
#include "common/Socket/OrbalisSocket.h"
#include "common/Socket/SocketEvents.h"
#include "common/RDM/ArtNetRdm.h"
#include "common/App/TembraApp.h"
#include "common/TembraObjects/Universe.h"

#include <cstring>

// ---------------------------------------------------------------- base

tbReceiveThreadBase::tbReceiveThreadBase(wxEvtHandler* owner, tbStandardBaseSocket* socket, uint32_t tableSize, int kind,
                                         uint32_t numberOffset)
    : wxThread(wxTHREAD_JOINABLE),
      m_Owner(owner),
      m_Socket(socket),
      m_UniverseTable(tableSize),
      m_Requested(tableSize, 0),
      m_Kind(kind),
      m_NumberOffset(numberOffset)
{
    // Every change of the pause flag notifies this descriptor, so a thread asleep in the receive
    // wait wakes to acknowledge.
    m_Paused.SetWake(&m_Wake);
}

wxThread::ExitCode tbReceiveThreadBase::Entry()
{
    tbDatagramBatch batch(ms_BatchSize);
    // A negative descriptor means none could be made: the wait is then bounded by ms_WaitMs
    // instead of being unbounded (-1).
    const int wake = m_Wake.Descriptor();
    while (!TestDestroy() && !m_StopAsked.load())
    {
        // The checkpoint comes before any datagram is handled, so a pause acknowledged here means
        // no universe is being written.
        m_Paused.Checkpoint();
        bool woken = false;
        const uint32_t n = m_Socket->ReceiveBatch(batch, wake >= 0 ? -1 : ms_WaitMs, wake, &woken);
        m_Turns.fetch_add(1, std::memory_order_relaxed);
        // Woken (or the wait failed): what woke it is looked at from the top,
        // also when datagrams came with it, so that the wake costs no turn of
        // its own; a notification after this drain stays readable.
        if (n == 0 || woken)
            m_Wake.Drain();
        if (n == 0)
            continue;
        // The lock is held for the whole batch, so a GUI-thread clear waits until the batch is
        // done. The pause flag is still read per datagram, so a pause mid-batch drops the rest.
        std::lock_guard<std::mutex> lock(m_TableLock);
        for (uint32_t i = 0; i < n; ++i)
            if (batch.Length(i) > 0 && !m_Paused.load(std::memory_order_acquire))
                HandleDatagram(batch.Data(i), batch.Length(i), batch.Sender(i));
    }
    return nullptr;
}

tbReceiveThreadBase::~tbReceiveThreadBase()
{
    // The thread may already have released the words in OnExit; the set is empty then, and this
    // does nothing.
    ReleaseSenderWords();
}

void tbReceiveThreadBase::WakeToStop()
{
    // The flag is set before the wake, so the loop sees it when it re-tests its condition.
    m_StopAsked.store(true);
    m_Wake.Notify();
}

void tbReceiveThreadBase::OnExit()
{
    // Still registered: the GUI thread waits in shutdown and deletes no
    // universe meanwhile.
    ReleaseSenderWords();
    // Unregistering comes last, because the GUI thread deletes no universe while this thread is
    // registered.
    tbTembrav4App::UnregisterThread(this);
}

void tbReceiveThreadBase::ReleaseSenderWords()
{
    std::lock_guard<std::mutex> lock(m_TableLock);
    for (tbUniverse* universe : m_Selected)
        ReleaseWordsOf(universe);
    m_Selected.clear();
}

void tbReceiveThreadBase::ReleaseWordsOf(tbUniverse* universe)
{
    if (m_UniverseTable.empty())
        return;
    // The table is sized in the constructor and not resized here, so the sender words lie
    // contiguously between these two addresses. Any cache word in that range belongs to this
    // table.
    const uintptr_t first = reinterpret_cast<uintptr_t>(&m_UniverseTable.front().m_Sender);
    const uintptr_t last = reinterpret_cast<uintptr_t>(&m_UniverseTable.back().m_Sender);
    // The universe's own lock guards its sender list against the GUI thread.
    std::lock_guard<std::mutex> universeLock(universe->GetLock());
    for (const auto& sender : universe->GetSenders())
    {
        const uintptr_t word = reinterpret_cast<uintptr_t>(sender->m_CacheWord);
        if (word >= first && word <= last)
            sender->m_CacheWord = nullptr;
    }
}

void tbReceiveThreadBase::Receive(const uint8_t* data, uint32_t length, uint32_t sender)
{
    std::lock_guard<std::mutex> lock(m_TableLock);
    if (length > 0 && !m_Paused.load(std::memory_order_acquire))
        HandleDatagram(data, length, sender);
}

void tbReceiveThreadBase::OnRequestHandled(uint32_t number, tbUniverse* universe)
{
    // For a number below the offset the unsigned subtraction wraps (Orbalis, offset 1, number 0
    // gives 0xFFFFFFFF); the check below rejects it.
    const uint32_t index = number - m_NumberOffset;
    std::lock_guard<std::mutex> lock(m_TableLock);
    if (number < m_NumberOffset || index >= m_UniverseTable.size())
        return;
    // Cleared even when universe is null, so the next packet of that number asks again.
    m_Requested[index] = 0;
    tbReceiveTableEntry& entry = m_UniverseTable[index];
    if (!universe || entry.m_Universe == universe)
        return;
    entry.m_Universe = universe;
    // A new universe starts with no sender, so the next packet selects its sender afresh.
    entry.m_Sender.store(0, std::memory_order_relaxed);
    m_Attached.emplace(universe, index);
}

void tbReceiveThreadBase::ClearTable()
{
    std::lock_guard<std::mutex> lock(m_TableLock);
    for (tbReceiveTableEntry& entry : m_UniverseTable)
    {
        entry.m_Sender.store(0, std::memory_order_relaxed);
        entry.m_Universe = nullptr;
    }
    // Answers to requests made before the clear still fill their entries when they arrive.
    std::fill(m_Requested.begin(), m_Requested.end(), 0);
    m_Attached.clear();
}

void tbReceiveThreadBase::DetachUniverse(tbUniverse* universe)
{
    std::lock_guard<std::mutex> lock(m_TableLock);
    auto range = m_Attached.equal_range(universe);
    for (auto it = range.first; it != range.second; ++it)
    {
        tbReceiveTableEntry& entry = m_UniverseTable[it->second];
        // The entry may since hold a different universe, set by a later OnRequestHandled; only
        // entries that still hold this one are cleared.
        if (entry.m_Universe == universe)
        {
            entry.m_Universe = nullptr;
            entry.m_Sender.store(0, std::memory_order_relaxed);
        }
    }
    m_Attached.erase(universe);
    // Only a universe that was given a sender word has pointers to take back.
    if (m_Selected.erase(universe))
        ReleaseWordsOf(universe);
}

tbUniverse* tbReceiveThreadBase::TableUniverse(uint32_t number)
{
    const uint32_t index = number - m_NumberOffset;
    std::lock_guard<std::mutex> lock(m_TableLock);
    if (number < m_NumberOffset || index >= m_UniverseTable.size())
        return nullptr;
    return m_UniverseTable[index].m_Universe;
}

tbUniverse* tbReceiveThreadBase::Route(uint32_t index, uint32_t sender, bool request)
{
    if (index >= m_UniverseTable.size())
        return nullptr;
    tbReceiveTableEntry& entry = m_UniverseTable[index];
    if (!entry.m_Universe)
    {
        // m_Requested keeps each index to one queued request until OnRequestHandled answers it.
        if (request && !m_Requested[index])
        {
            m_Requested[index] = 1;
            PostRequestUniverse(index + m_NumberOffset);
        }
        return nullptr;
    }
    if (entry.m_Sender.load(std::memory_order_relaxed) != sender)
    {
        // Remembered so the universe's pointer to this word can be released before the table or
        // the universe goes.
        m_Selected.insert(entry.m_Universe);
        entry.m_Universe->SelectSender(sender, &entry.m_Sender);
        // The store comes after SelectSender; only a later change of sender repeats the selection.
        entry.m_Sender.store(sender, std::memory_order_relaxed);
    }
    return entry.m_Universe;
}

void tbReceiveThreadBase::PostRequestUniverse(uint32_t number)
{
    // QueueEvent hands the event to the owner's queue from this worker thread; it carries the
    // universe number and the table's kind.
    if (m_Owner)
        m_Owner->QueueEvent(new tbRequestUniverseEvent(tbEVT_REQUEST_UNIVERSE, number, (uint32_t)m_Kind));
}

// ---------------------------------------------------------------- Art-Net

tbArtNetReceiveThread::tbArtNetReceiveThread(wxEvtHandler* owner, tbArtNetSocket* socket)
    : tbReceiveThreadBase(owner, socket, 65535, 1, 0),
      m_PollReplies([owner](uint16_t, const uint8_t* data, uint32_t length, uint32_t sender) {
          tbArtPollReplyEvent event(tbEVT_ARTPOLL_REPLY, data, length, sender);
          // ProcessEvent runs the owner's handlers synchronously, on whichever thread the
          // hand-over invokes this from.
          owner->ProcessEvent(event);
      })
{
    tbArtNetHandOver::Link(m_PollReplies, ArtNetRdmHandOver());
}

tbArtNetReceiveThread::~tbArtNetReceiveThread()
{
    DebugPrint(wxT("ArtNetReceive Thread Distructed\n"));
}

void tbArtNetReceiveThread::RemoveUniverse(tbUniverse* universe)
{
    DebugPrint(wxT("Remove ArtNet LUT Entry\n"));
    DetachUniverse(universe);
}

void tbArtNetReceiveThread::HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender)
{
    switch (tbArtNet::OpCodeOf(data, length))
    {
    case tbArtNet::OpDmx:
        HandleArtDmx(data, length, sender);
        break;
    case tbArtNet::OpPollReply:
        HandleArtPollReply(data, length, sender);
        break;
    case tbArtNet::OpTodData:
        HandleArtTodData(data, length, sender);
        break;
    case tbArtNet::OpRdm:
        HandleArtRdm(data, length, sender);
        break;
    default:
        break;
    }
}

void tbArtNetReceiveThread::HandleArtDmx(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    tbArtNet::DmxView dmx;
    // The table has 65535 entries (indices 0 to 65534), so port address 65535 has no entry.
    // Art-Net's offset is 0, so the port address is the index.
    if (!tbArtNet::ParseDmx(packet, length, dmx) || dmx.portAddress == 65535)
        return;
    if (tbUniverse* universe = Route(dmx.portAddress, sender))
        universe->OnArtDmx(packet, length, sender);
}

void tbArtNetReceiveThread::HandleArtPollReply(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    // A reply too short to hold the fields up to the MAC is dropped rather
    // than padded.
    if (length < tbArtNet::PollReplyCopyLength || !m_Owner)
        return;
    // Replies of one device (the fields that tell which item and sender
    // entry they are for) wait once; the newest one is handed over.
    std::string key;
    // 90 bytes: the OEM code, both names and the MAC.
    key.reserve(2 + 82 + 6);
    key.append(reinterpret_cast<const char*>(packet) + 20, 2);   // OEM code
    key.append(reinterpret_cast<const char*>(packet) + 26, 82);  // short and long name
    key.append(reinterpret_cast<const char*>(packet) + 201, 6);  // MAC
    // Only PollReplyCopyLength bytes are handed on; length was checked above to cover them.
    m_PollReplies.Put(tbArtNet::OpPollReply, packet, (uint32_t)tbArtNet::PollReplyCopyLength, sender, key);
}

void tbArtNetReceiveThread::HandleArtTodData(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    ::HandleArtTodData(packet, length, sender);
}

void tbArtNetReceiveThread::HandleArtRdm(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    ::HandleArtRdm(packet, length, sender);
}

// ---------------------------------------------------------------- sACN

tbACNReceiveThread::tbACNReceiveThread(wxEvtHandler* owner, tbAcnSocket* socket)
    : tbReceiveThreadBase(owner, socket ? socket->m_Socket : nullptr, tbAcn::UniverseLimit, 0, 0)
{
}

tbACNReceiveThread::~tbACNReceiveThread()
{
    DebugPrint(wxT("ACNReceive Thread Distructed\n"));
}

void tbACNReceiveThread::HandleDatagram(const uint8_t* data, uint32_t length, uint32_t sender)
{
    // A datagram that fails the root check is dropped without looking at its data layer.
    if (tbAcn::CheckRoot(data, length))
        HandleDataPacket(data, length, sender);
}

void tbACNReceiveThread::HandleDataPacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    tbAcn::DataView view;
    // Universe 0 is no sACN universe (the GUI thread would refuse it at
    // every packet); preview data are no live levels.
    if (!tbAcn::ParseData(packet, length, view) || view.universe == 0 || view.universe >= tbAcn::UniverseLimit ||
        (view.options & tbAcn::OptionPreview))
        return;
    // A terminating packet never requests a universe: a stream that ends only matters to a
    // universe that already exists.
    const bool terminated = (view.options & tbAcn::OptionTerminated) != 0;
    tbUniverse* universe = Route(view.universe, sender, !terminated);
    if (!universe)
        return;
    if (terminated)
        universe->OnSacnTerminated(sender);
    else
        universe->OnSacnFrame(sender, view.priority, view.levels, view.count);
}

// ---------------------------------------------------------------- Orbalis

tbOrbalisReceiveThread::tbOrbalisReceiveThread(wxEvtHandler* owner, tbOrbalisSocket* socket)
    : tbReceiveThreadBase(owner, socket, tbOrbalis::Universes, 2, 1)
{
    // Decode zeroes the frame for each packet it accepts, so this only covers the state before the
    // first packet.
    std::memset(m_Frame, 0, sizeof(m_Frame));
}

tbOrbalisReceiveThread::~tbOrbalisReceiveThread()
{
    DebugPrint(wxT("OrbalisReceive Thread Distructed\n"));
}

void tbOrbalisReceiveThread::HandlePacket(const uint8_t* packet, uint32_t length, uint32_t sender)
{
    // m_Frame is reused for every packet; it is only touched on this thread with the table lock
    // held.
    const int number = tbOrbalis::Decode(packet, length, m_Frame);
    if (number == 0)
        return;
    // Decode returns 1 to 128, so the index is 0 to 127. With offset 1, a request posts the
    // universe number itself.
    if (tbUniverse* universe = Route((uint32_t)(number - 1), sender))
        universe->OnOrbalisFrame(sender, m_Frame, sizeof(m_Frame));
}
