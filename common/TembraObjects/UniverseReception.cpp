// What the network sends for a universe: sender records, the frame log, the
// activity marks and the once-a-second monitoring of the senders.
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/App/SettingsDialog.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseTimer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const uint8_t kZeroLevels[512] = {};

wxString DottedAddress(uint32_t a)
{
    return wxString::Format(wxT("%u.%u.%u.%u"), (a >> 24) & 255, (a >> 16) & 255, (a >> 8) & 255, a & 255);
}

// The longest log a file or the grid can ask for: the preference's own limit.
const uint64_t kMaxLogSeconds = 1000;
}  // namespace

// ------------------------------------------------------------------ the log

uint32_t tbUniverse::WantedLogFrames() const
{
    if (!m_EnableLogging.GetValue() || m_Private)
        return 1;
    const uint64_t seconds = std::min<uint64_t>(m_MinimumLogTime.GetValue(), kMaxLogSeconds);
    return (uint32_t)std::max<uint64_t>(1, seconds * kFramesPerSecond);
}

const uint8_t* tbUniverse::LastReceivedLocked() const
{
    return m_Log ? m_Log + (size_t)m_LogNewest * kFrameSize + 4 : kZeroLevels;
}

void tbUniverse::InstallLogLocked(uint8_t* log, uint32_t frames)
{
    m_Log = log;
    m_LogFrames = log ? frames : 1;
    m_LogWrite = 0;
    m_LogFill = 0;
    m_LogNewest = 0;
}

void tbUniverse::AllocateLog()
{
    const uint32_t wanted = WantedLogFrames();
    bool exists = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_LogWanted = wanted;
        exists = m_Log != nullptr;
    }
    // A universe that was never received nor viewed gets its log then.
    if (!exists)
        return;
    uint8_t* fresh = static_cast<uint8_t*>(std::calloc(wanted, kFrameSize));
    uint8_t* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // A sender whose levels lived in the old log keeps them.
        for (auto& s : m_Senders)
            if (s->m_LevelsInLog)
            {
                std::memcpy(s->m_Levels, LastReceivedLocked(), 512);
                s->m_LevelsInLog = false;
            }
        old = m_Log;
        InstallLogLocked(fresh, wanted);
    }
    std::free(old);
}

void tbUniverse::EnsureLog()
{
    uint32_t wanted = 1;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Log)
            return;
        wanted = m_LogWanted;
    }
    uint8_t* fresh = static_cast<uint8_t*>(std::calloc(wanted, kFrameSize));
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Log)
        {
            InstallLogLocked(fresh, wanted);
            fresh = nullptr;
        }
    }
    std::free(fresh);
}

const uint8_t* tbUniverse::GetLogFrame(uint32_t stepsBack, uint32_t baseIndex) const
{
    if (!m_Log || stepsBack >= m_LogFill || baseIndex > m_LogFrames)
        return nullptr;
    int64_t index = (int64_t)baseIndex - 1 - (int64_t)stepsBack;
    if (index < 0)
        index += m_LogFrames;
    if (index < 0 || index >= (int64_t)m_LogFrames)
        return nullptr;
    return m_Log + (size_t)index * kFrameSize;
}

void tbUniverse::ResetActivity()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::memset(m_Activity, 0, sizeof(m_Activity));
    std::memcpy(m_Previous, LastReceivedLocked(), 512);
}

// ------------------------------------------------------------ the receive side

tbUniverseSender* tbUniverse::FindSenderLocked(uint32_t address) const
{
    for (const auto& s : m_Senders)
        if (s->m_IPv4 == address)
            return s.get();
    return nullptr;
}

void tbUniverse::SelectSender(uint32_t address, std::atomic<uint32_t>* cacheWord)
{
    bool needLog = false;
    uint32_t wanted = 1;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (tbUniverseSender* s = FindSenderLocked(address))
        {
            m_Current = s;
            m_CurrentAddress = address;
            return;
        }
        // Past the most records the frame is not taken (the current sender
        // stays), and nothing is allocated for it.
        if (m_Senders.size() >= tbMAX_UNIVERSE_SENDERS)
        {
            ++m_RefusedSenders;
            return;
        }
        needLog = m_Log == nullptr;
        wanted = m_LogWanted;
    }
    if (address == 0 || tbSettingsDialog::ms_BroadcastAddresses.Contains(DottedAddress(address)))
        return;

    // A new sender: the only allocations of the receive path, made before the
    // lock is taken (and the log only for the first sender ever).
    std::unique_ptr<tbUniverseSender> record(new tbUniverseSender());
    // No network item here: the GUI thread may delete one at any time, so
    // the monitoring step looks it up there.
    record->m_Countdown = 7;
    record->m_IPv4 = address;
    record->m_CacheWord = cacheWord;
    uint8_t* fresh = needLog ? static_cast<uint8_t*>(std::calloc(wanted, kFrameSize)) : nullptr;
    bool added = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (fresh && !m_Log)
        {
            InstallLogLocked(fresh, wanted);
            fresh = nullptr;
        }
        if (tbUniverseSender* s = FindSenderLocked(address))
            m_Current = s;
        else if (m_Senders.size() >= tbMAX_UNIVERSE_SENDERS)
        {
            // Another thread filled the last place meanwhile.
            ++m_RefusedSenders;
            std::free(fresh);
            return;
        }
        else
        {
            // From now on each sender keeps its own levels.
            for (auto& other : m_Senders)
                if (other->m_LevelsInLog)
                {
                    std::memcpy(other->m_Levels, LastReceivedLocked(), 512);
                    other->m_LevelsInLog = false;
                }
            m_Senders.insert(m_Senders.begin(), std::move(record));
            m_Current = m_Senders.front().get();
            added = true;
            SendersChangedLocked();
        }
        m_CurrentAddress = address;
    }
    std::free(fresh);
    // An idle universe's monitoring starts again on the GUI thread.
    if (added)
        AskForWake();
}

void tbUniverse::OnFrame(const uint8_t* data, uint32_t length, uint32_t address, uint32_t countdown, int32_t priority)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    OnFrameLocked(data, length, address, countdown, priority);
}

void tbUniverse::OnFrameLocked(const uint8_t* data, uint32_t length, uint32_t address, uint32_t countdown,
                               int32_t priority)
{
    // The address kept beside the pointer spares a read of the record.
    tbUniverseSender* s = m_Current;
    if (!s || m_CurrentAddress != address)
        return;
    s->m_Countdown = countdown;
    s->m_Priority = priority;
    ++m_FrameCounter;
    m_LastFrameLength = length;
    if (length == 0 || length > 512 || !data)
        return;

    if (m_Log)
    {
        if (m_LogFill < m_LogFrames)
            ++m_LogFill;
        uint8_t* frame = m_Log + (size_t)m_LogWrite * kFrameSize;
        const uint32_t now = tbUniverseTimer::Now();
        std::memcpy(frame, &now, 4);
        std::memcpy(frame + 4, data, length);
        std::memset(frame + 4 + length, 0, 512 - length);
        m_LogNewest = m_LogWrite;
        m_LogWrite = m_LogWrite + 1 >= m_LogFrames ? 0 : m_LogWrite + 1;
    }
    // A single sender's levels are the frame just logged: the copy is
    // spared while the log holds it.
    if (m_Senders.size() == 1 && m_Log)
        s->m_LevelsInLog = true;
    else
    {
        s->m_LevelsInLog = false;
        std::memcpy(s->m_Levels, data, length);
        std::memset(s->m_Levels + length, 0, 512 - length);
    }

    if (m_ActivityOn.load(std::memory_order_relaxed))
    {
        for (uint32_t c = 0; c < length; ++c)
        {
            if (data[c] != m_Previous[c])
            {
                m_Activity[c] = (uint8_t)std::min(255, m_Activity[c] + 20);
                m_Previous[c] = data[c];
            }
            else if (m_Activity[c] > 0)
                m_Activity[c] = (uint8_t)std::max(1, m_Activity[c] - 20);
        }
    }
}

void tbUniverse::OnArtDmx(const uint8_t* packet, uint32_t packetLength, uint32_t address)
{
    if (!packet || packetLength < 18)
        return;
    uint32_t length = ((uint32_t)packet[16] << 8) | packet[17];
    // The data the packet really holds, whatever its length field says.
    length = std::min(length, packetLength - 18);
    OnFrame(packet + 18, length, address, 7, -1);
}

void tbUniverse::OnSacnFrame(uint32_t address, int32_t priority, const uint8_t* data, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    tbUniverseSender* s = m_Current;
    if (!s || m_CurrentAddress != address)
        return;
    // Only the highest priority that is sending makes the received levels; a
    // lower source (a backup) keeps its frame in its own record.
    bool outranked = false;
    for (const auto& other : m_Senders)
        if (other.get() != s && other->m_Countdown > 0 && other->m_Priority > priority)
            outranked = true;
    if (!outranked)
    {
        OnFrameLocked(data, length, address, 5, priority);
        return;
    }
    s->m_Countdown = 5;
    s->m_Priority = priority;
    ++m_FrameCounter;
    m_LastFrameLength = length;
    if (length == 0 || length > 512 || !data)
        return;
    s->m_LevelsInLog = false;
    std::memcpy(s->m_Levels, data, length);
    std::memset(s->m_Levels + length, 0, 512 - length);
}

void tbUniverse::OnSacnTerminated(uint32_t address)
{
    // The record goes at the next monitoring step; from now on it neither
    // outranks nor is shown.
    std::lock_guard<std::mutex> lock(m_Lock);
    if (tbUniverseSender* s = FindSenderLocked(address))
        s->m_Countdown = 0;
}

void tbUniverse::OnOrbalisFrame(uint32_t address, const uint8_t* data, uint32_t length)
{
    OnFrame(data, length, address, 7, -1);
}

// -------------------------------------------------------------- the GUI side

void tbUniverse::RemoveSender(uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto it = m_Senders.begin(); it != m_Senders.end();)
    {
        tbUniverseSender* s = it->get();
        if (s->m_IPv4 != address)
        {
            ++it;
            continue;
        }
        if (s->m_CacheWord)
            s->m_CacheWord->store(0);
        if (m_Current == s)
        {
            m_Current = nullptr;
            m_CurrentAddress = 0;
        }
        it = m_Senders.erase(it);
    }
    SendersChangedLocked();
}

void tbUniverse::ForgetNetworkItem(const tbNetworkItem* item, uint32_t keepAddress)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (auto& s : m_Senders)
        if (s->m_NetworkItem == item && (keepAddress == 0 || s->m_IPv4 != keepAddress))
            s->m_NetworkItem = nullptr;
}

void tbUniverse::ForgetNetworkItemEverywhere(const tbNetworkItem* item, uint32_t keepAddress)
{
    // Only universes still in the pool: during a clear the others may be
    // gone already.
    if (!g_Pool || !item)
        return;
    for (tbUniverse* universe : WithSendersInPool(g_Pool))
        universe->ForgetNetworkItem(item, keepAddress);
}

const tbUniverseSender* tbUniverse::GetCurrentSender() const
{
    if (m_Senders.empty())
        return nullptr;
    if (GetType() != tbUNIVERSE_SACN)
        return m_Senders.front().get();
    // The source whose levels are received: the highest priority still
    // sending (an ended one only when none sends); on a tie the last in
    // list order.
    const tbUniverseSender* shown = nullptr;
    for (const auto& s : m_Senders)
    {
        if (s->m_Priority < 0)
            continue;
        const bool live = s->m_Countdown > 0;
        if (!shown || live > (shown->m_Countdown > 0) ||
            (live == (shown->m_Countdown > 0) && s->m_Priority >= shown->m_Priority))
            shown = s.get();
    }
    return shown;
}

const uint8_t* tbUniverse::GetSenderLevels(const tbUniverseSender* sender) const
{
    if (!sender)
        return kZeroLevels;
    return sender->m_LevelsInLog ? LastReceivedLocked() : sender->m_Levels;
}

size_t tbUniverse::GetSenderCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Senders.size();
}

uint32_t tbUniverse::GetRefusedSenderCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_RefusedSenders;
}

wxString tbUniverse::SenderTextLocked() const
{
    if (m_Senders.empty())
        return wxT("-");
    wxString text;
    for (const auto& s : m_Senders)
    {
        if (!text.empty())
            text += wxT(" | ");
        wxString name = s->m_NetworkItem ? s->m_NetworkItem->m_Name.GetValue() : wxString();
        text += name.empty() ? DottedAddress(s->m_IPv4) : name;
        if (GetType() == tbUNIVERSE_SACN)
            text += wxString::Format(wxT(", Priority: %d"), (int)s->m_Priority);
    }
    return text;
}

wxString tbUniverse::GetSenderText()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return SenderTextLocked();
}

bool tbUniverse::HasEqualPrioritiesLocked() const
{
    for (size_t i = 0; i < m_Senders.size(); ++i)
        for (size_t j = i + 1; j < m_Senders.size(); ++j)
            if (m_Senders[i]->m_Priority == m_Senders[j]->m_Priority)
                return true;
    return false;
}

bool tbUniverse::HasEqualPriorities()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return HasEqualPrioritiesLocked();
}

void tbUniverse::UpdateInfo()
{
    uint32_t length = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        length = m_LastFrameLength;
    }
    m_Info.SetValue(wxString::Format(wxT("%d Channels, %d Fps"), (int)length, (int)m_FramesPerSecond));
}

wxString tbUniverse::GetDisplayText(const wxString& name)
{
    if (name == wxT("GenericSender"))
        return GetSenderText();
    return pqCanvasObjectWithProperties::GetDisplayText(name);
}

void tbUniverse::OnTimer(int elapsedMs)
{
    if (elapsedMs > 0)
        m_MonitorAccumulator += (uint32_t)elapsedMs;
    if (m_MonitorAccumulator >= 1000)
        MonitorStep();
    OutputStep();
    // Idle again: the main timer's walk leaves it out from the next tick.
    if (m_InTickWalk && !NeedsTick())
        TickNeedsChanged();
}

void tbUniverse::MonitorStep()
{
    bool changed = false;

    // Records without a network item look for one; the lookup takes the
    // network item list's lock, so it runs outside the universe's lock. Only
    // this thread deletes records, so the pointers stay valid meanwhile.
    std::vector<std::pair<tbUniverseSender*, uint32_t>> lookups;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const auto& s : m_Senders)
            if (!s->m_NetworkItem)
                lookups.emplace_back(s.get(), s->m_IPv4);
    }
    std::vector<std::pair<tbUniverseSender*, tbNetworkItem*>> found;
    for (const auto& l : lookups)
        if (tbNetworkItem* item = FindNetworkItemByAddress(l.second, 0))
            found.emplace_back(l.first, item);

    const uint32_t oldState = m_State;
    const int type = GetType();
    const uint32_t expected = m_ExpectedSenders.GetValue();
    wxString senderText;
    bool hasRecords = false;
    uint32_t frames = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const auto& f : found)
        {
            f.first->m_NetworkItem = f.second;
            changed = true;
        }
        for (auto it = m_Senders.begin(); it != m_Senders.end();)
        {
            tbUniverseSender* s = it->get();
            if (s->m_Countdown > 0)
                --s->m_Countdown;
            if (s->m_Countdown > 0)
            {
                ++it;
                continue;
            }
            if (m_Current == s)
            {
                m_Current = nullptr;
                m_CurrentAddress = 0;
            }
            if (s->m_CacheWord)
                s->m_CacheWord->store(0);
            it = m_Senders.erase(it);
        }
        SendersChangedLocked();

        const size_t n = m_Senders.size();
        if (n == 0)
        {
            if (m_State != tbUNIVERSE_STATE_NONE)
                m_State = tbUNIVERSE_STATE_LOST;
        }
        else if (n == 1)
            m_State = (type == tbUNIVERSE_SACN && expected != 1) ? tbUNIVERSE_STATE_COUNT_DIFFERS : tbUNIVERSE_STATE_RECEIVING;
        else if (type == tbUNIVERSE_SACN && !HasEqualPrioritiesLocked())
            m_State = n != expected ? tbUNIVERSE_STATE_COUNT_DIFFERS : tbUNIVERSE_STATE_RECEIVING;
        else
            m_State = tbUNIVERSE_STATE_MULTIPLE;

        hasRecords = n > 0;
        if (m_State != oldState)
            senderText = SenderTextLocked();
        frames = m_FrameCounter;
        m_FrameCounter = 0;
    }

    if (m_State != oldState)
    {
        changed = true;
        wxString text;
        bool alert = false;
        switch (m_State)
        {
        case tbUNIVERSE_STATE_LOST:
            text = wxT("Lost");
            alert = true;
            break;
        case tbUNIVERSE_STATE_RECEIVING:
            if (oldState == tbUNIVERSE_STATE_MULTIPLE || oldState == tbUNIVERSE_STATE_COUNT_DIFFERS)
                text = wxT("Universe back normal");
            else if (oldState == tbUNIVERSE_STATE_LOST)
                text = wxT("Back");
            else
                text = wxT("Detected");
            break;
        case tbUNIVERSE_STATE_MULTIPLE:
            text = wxT("WARNING! Multiple Senders: ") + senderText;
            alert = true;
            break;
        case tbUNIVERSE_STATE_COUNT_DIFFERS:
            text = wxT("WARNING! sACN Number of Senders does not match: ") + senderText;
            alert = true;
            break;
        default:
            break;
        }
        if (g_Log && !text.empty())
            g_Log->AddLog(text, this, alert);
    }

    if (g_UniverseTimer)
    {
        const uint32_t now = tbUniverseTimer::Now();
        const float seconds = (float)(uint32_t)(now - m_ClockAtLastStep) / 1000.0f;
        m_FramesPerSecond = seconds > 0.0f ? (uint32_t)((float)frames / seconds) : 0;
        m_ClockAtLastStep = now;
    }

    if (!hasRecords)
    {
        if (m_Info.GetValue() != wxT("-"))
        {
            m_Info.SetValue(wxT("-"));
            changed = true;
        }
        else if (!changed)
        {
            m_MonitorAccumulator = 0;
            m_MonitorIdle = true;
            return;
        }
    }
    else
        UpdateInfo();

    NotifyListeners(pqEVT_OBJECT_STATE_CHANGED, nullptr, -1, wxString());
    m_MonitorAccumulator = 0;
}
