// The levels the program sets on a universe and their hand-over to the
// native nodes. GUI thread only, apart from the received levels they fall
// back to.
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/SingleTypeList.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <cstring>

// Takes a zero-based index from 0 to 511 and gives -1 both when it is out of range and when the
// program has not set that channel.
int tbUniverse::GetChannel(int index) const
{
    if (index < 0 || index > 511 || !m_Set[index])
        return -1;
    return m_Levels[index];
}

// A set channel wins; otherwise the last received frame is used, but only while the universe is
// receiving. The lock is needed because receive threads write the log.
int tbUniverse::GetLevel(int index)
{
    if (index < 0 || index > 511)
        return -1;
    if (m_Set[index])
        return m_Levels[index];
    if (m_State != tbUNIVERSE_STATE_RECEIVING)
        return -1;
    std::lock_guard<std::mutex> lock(m_Lock);
    return LastReceivedLocked()[index];
}

// Takes a one-based address, so address 1 reads index 0; out of range gives 0 rather than -1.
int tbUniverse::GetMergedLevel(int address)
{
    if (address < 1 || address > 512)
        return 0;
    if (m_Set[address - 1])
        return m_Levels[address - 1];
    std::lock_guard<std::mutex> lock(m_Lock);
    return LastReceivedLocked()[address - 1];
}

int tbUniverse::GetReceivedLevel(int address)
{
    if (address < 1 || address > 512)
        return 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    return LastReceivedLocked()[address - 1];
}

int tbUniverse::GetSenderLevel(int address)
{
    if (address < 1 || address > 512)
        return 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    // For sACN this reads the chosen source's own record, which may differ from the logged frame.
    // With no sender it gives 0.
    if (GetType() == tbUNIVERSE_SACN)
    {
        const tbUniverseSender* s = GetCurrentSender();
        return s ? GetSenderLevels(s)[address - 1] : 0;
    }
    return LastReceivedLocked()[address - 1];
}

bool tbUniverse::HasChangedSince(const uint8_t* levels, const uint8_t* flags)
{
    if (!levels)
        return false;
    // With flags, it compares against the program's levels and set marks. Without flags, it
    // compares against the last received frame under the lock.
    if (flags)
        return std::memcmp(levels, m_Levels, 512) != 0 || std::memcmp(flags, m_Set, 512) != 0;
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::memcmp(levels, LastReceivedLocked(), 512) != 0;
}

int tbUniverse::GetNextFreeAddress(pqObjectWithProperties* leaveOut)
{
    if (!g_Pool)
        return 1;
    pqObjectWithPropertiesPool fixtures;
    g_Pool->GetFiltered(&fixtures, wxT("GenericDescription==Fixture"));
    if (fixtures.IsEmpty())
        return 1;
    int highest = 0;
    // Finds the highest last channel among fixtures on this universe, skipping leaveOut. For
    // example, a part at address 10 with alignment 4 ends at 13, so the result is 14.
    for (auto node = fixtures.GetFirst(); node; node = node->GetNext())
    {
        tbFixture* f = wxDynamicCast(node->GetData(), tbFixture);
        if (!f || f == leaveOut)
            continue;
        for (int part : f->m_Patch.GetPartsOnUniverse(this))
        {
            const int last = f->m_Patch.GetAddress(part) + f->m_Patch.GetDefaultAlign(part) - 1;
            if (last > highest)
                highest = last;
        }
    }
    // Gives -1 when the next address would pass 512.
    return highest + 1 <= 512 ? highest + 1 : -1;
}

void tbUniverse::ExecuteCommand(const wxString& command)
{
    if (!g_MainFrame)
        return;
    // A hidden, short-lived control panel runs the command and is then destroyed.
    tbControlPanelUniverse* page = new tbControlPanelUniverse(g_MainFrame, this);
    page->Hide();
    page->ExecuteCommand(command);
    page->Destroy();
}

void tbUniverse::OnPortStatus(uint32_t address, const uint8_t* levels, const uint8_t* mask)
{
    if (!levels || !mask)
        return;
    // The sender is selected first because OnFrame drops frames from any address other than the
    // current one.
    SelectSender(address, nullptr);
    OnFrame(levels, 512, address, 5, 0);
    for (int c = 0; c < 512; ++c)
        SetChannel(c, (mask[c / 8] & (1u << (c % 8))) ? levels[c] : -1);
}

wxString& tbUniverse::ChannelText(int index)
{
    // The 512 texts are allocated on first use. The index is clamped, so -3 uses entry 0 and 600
    // uses entry 511.
    if (!m_ChannelTexts)
        m_ChannelTexts.reset(new wxString[512]);
    return m_ChannelTexts[index < 0 ? 0 : (index > 511 ? 511 : index)];
}

void tbUniverse::ClearChannelTexts()
{
    if (!m_ChannelTexts)
        return;
    for (int i = 0; i < 512; ++i)
        m_ChannelTexts[i].clear();
}

void tbUniverse::OutputStep()
{
    if (!m_LevelsWritten)
        return;
    m_LevelsWritten = false;
    if (std::memcmp(m_Levels, m_LastSentLevels, 512) == 0 && std::memcmp(m_Set, m_LastSentSet, 512) == 0)
        return;
    // The sent copy is updated before g_NetworkItemList is checked. A change made while that list
    // is null is therefore not sent at a later step.
    std::memcpy(m_LastSentLevels, m_Levels, 512);
    std::memcpy(m_LastSentSet, m_Set, 512);
    if (!g_NetworkItemList)
        return;
    tbUniverseOutput output;
    output.m_UniverseId = m_Id.GetValue();
    output.m_UniverseType = (uint32_t)GetType();
    std::memcpy(output.m_Set, m_Set, 512);
    std::memcpy(output.m_Levels, m_Levels, 512);
    tbRVTNode::RouteUniverseOutput(output);
}
