#pragma once
// A show for the control-panel tests: the universe test show (or another
// show built on it) with a control panel in its frame, the highlight
// preference at 80 and the keypad rows in their default order.
#include "common/Control/ControlPanel.h"
#include "common/Control/ControlPanelUniverse.h"
#include "tests/common/TembraObjects/UniverseFixture.h"

#include <map>
#include <string>

namespace tbtest
{
template <class Show>
class ControlShowOn : public Show
{
protected:
    using Show::m_Frame;

    void SetUp() override
    {
        Show::SetUp();
        m_Highlight = tbSettingsDialog::ms_DefaultHighlightLevel.load();
        m_KeypadOrder = tbSettingsDialog::ms_UniverseControlWindow.load();
        tbSettingsDialog::ms_DefaultHighlightLevel = 80;
        tbSettingsDialog::ms_UniverseControlWindow = 0;
        m_Panel = new tbControlPanel(m_Frame, wxID_ANY);
    }
    void TearDown() override
    {
        // The show goes first, as when the program closes.
        PumpEvents();
        g_Pool->Clear(true, true);
        m_Panel->Destroy();
        m_Panel = nullptr;
        tbSettingsDialog::ms_DefaultHighlightLevel = m_Highlight;
        tbSettingsDialog::ms_UniverseControlWindow = m_KeypadOrder;
        Show::TearDown();
    }
    // Selects only these objects, then ticks past the gathering time.
    void SelectOnly(std::initializer_list<pqObjectWithProperties*> objects)
    {
        g_Pool->DeselectAll(true);
        for (pqObjectWithProperties* o : objects)
            o->SetSelected(true, true, 0);
        m_Panel->OnTimer(100);
    }
    tbControlPanel* m_Panel = nullptr;

private:
    int m_Highlight = 80, m_KeypadOrder = 0;
};
using ControlShow = ControlShowOn<UniverseShow>;

// The program-set levels of a universe: channel number -> level, the set
// channels only.
inline std::map<int, int> SetLevels(const tbUniverse* universe)
{
    std::map<int, int> levels;
    for (int c = 0; c < 512; ++c)
        if (universe->GetChannel(c) != -1)
            levels[c + 1] = universe->GetChannel(c);
    return levels;
}

// Channels from..to at one level.
inline std::map<int, int> Levels(std::initializer_list<std::pair<std::pair<int, int>, int>> ranges)
{
    std::map<int, int> levels;
    for (const auto& r : ranges)
        for (int c = r.first.first; c <= r.first.second; ++c)
            levels[c] = r.second;
    return levels;
}
}  // namespace tbtest
