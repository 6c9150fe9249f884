// Panes that a show floats take input once it has opened, floating and
// docked again, whichever way the show was opened. The show is read behind
// an application-modal progress window, which disables the other windows
// while the show's arrangement floats its panes. The toolkit calls every
// pane enabled either way: GTK is asked. The same with a window manager and
// the mouse is tests/exit-floating-wm.sh.
#include "common/Control/ControlPanel.h"
#include "common/PropertyGridWithPool.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TabPanel/TabPanel.h"
#include "support/FrameHome.h"
#include "support/GtkInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <wx/aui/aui.h>
#include <wx/filedlg.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using testing::IsEmpty;

class FloatingInputTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!StartFrame(""))
            return;
        // The first tick now, while no last show is known: nothing is offered later.
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
        m_Show = m_Home->File(wxT("floating.tmb"));
        const wxString first = m_Home->File(wxT("first.tmb"));
        ASSERT_TRUE(tbtest::WriteOneItemShow(first, wxT("Node A")));
        tbtest::ModalRecorder quiet(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(first));
    }
    wxAuiManager& Aui() { return m_Frame->m_AuiManager; }
    // The Fixtures tab dragged out of its panel: a panel of its own, floating.
    void FloatFixturesPanel()
    {
        auto* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("1"));
        panel->Hide();
        tbTabInfo fixtures;
        fixtures.Type = wxT("tbFilterList");
        fixtures.Name = wxT("Fixtures");
        fixtures.Filter = wxT("GenericDescription==Fixture");
        panel->AddTab(&fixtures, -1);
        m_Frame->SaveTemporaryLayout(panel);
    }
    void FloatPane(const wxString& name, int x)
    {
        Aui().GetPane(name).Float().FloatingPosition(x, 150).FloatingSize(300, 300).Show();
        Aui().Update();
    }
    // The floating tab panel of the show, null when none floats.
    tbTabPanel* FloatingTabPanel()
    {
        for (tbTabPanel* panel : FindTabPanels(&Aui()))
            if (Aui().GetPane(panel).IsFloating())
                return panel;
        return nullptr;
    }
    // The floating panes, with their names.
    void FindPanes()
    {
        m_Panes = {{"the Fixtures panel", FloatingTabPanel()},
                   {"the Control pane", m_Frame->m_ControlPanel},
                   {"the property grid", g_PropertyGrid}};
    }
    // Every pane found floats (or not), and it and everything inside it
    // takes input, as does every window of the program.
    void ExpectInput(bool floating, const std::string& when)
    {
        for (const auto& [what, pane] : m_Panes)
        {
            ASSERT_NE(pane, nullptr) << what << ", " << when;
            EXPECT_EQ(Aui().GetPane(pane).IsFloating(), floating) << what << ", " << when;
            EXPECT_TRUE(pane->IsEnabled()) << what << ", " << when;
            EXPECT_THAT(tbtest::DeadWindows(pane), IsEmpty()) << what << ", " << when;
        }
        for (wxWindow* top : wxTopLevelWindows)
            if (top->IsShown())
                EXPECT_THAT(tbtest::DeadWindows(top), IsEmpty()) << top->GetLabel() << ", " << when;
    }
    void DockAll()
    {
        for (const auto& [what, pane] : m_Panes)
            if (pane)
                Aui().GetPane(pane).Dock().Left();
        Aui().Update();
        tbtest::PumpEvents();
    }

    wxString m_Show;
    std::vector<std::pair<const char*, wxWindow*>> m_Panes;
};
}  // namespace

TEST_F(FloatingInputTest, PanesAShowFloatsTakeInputFloatingAndDockedAgain)
{
    FloatFixturesPanel();
    FloatPane(wxT("ControlPanel"), 500);
    FloatPane(wxT("PropertyGrid"), 800);
    tbtest::PumpEvents();
    FindPanes();
    ExpectInput(true, "floated by hand");
    ASSERT_TRUE(m_Frame->SaveShow(m_Show, false));

    const struct
    {
        const char* name;
        std::function<void()> open;
    } opens[] = {
        {"handed over (the command line)",
         [this] {
             tbtest::ModalRecorder rec(wxNO);
             EXPECT_TRUE(m_Frame->OpenDocument(m_Show));
         }},
        {"File > Open",
         [this] {
             tbtest::ModalRecorder rec(wxOK);
             rec.QueueAnswer(wxNO);
             rec.AnswerFileDialogs(m_Show);
             Command(wxID_OPEN);
             EXPECT_EQ(rec.Count(), 2u);
         }},
        {"Open Recent",
         [this] {
             ASSERT_EQ(m_Frame->m_FileHistory.GetHistoryFile(0), m_Show);
             tbtest::ModalRecorder rec(wxNO);
             Command(6023);
             EXPECT_EQ(rec.Count(), 1u);
         }},
    };
    for (const auto& o : opens)
    {
        SCOPED_TRACE(o.name);
        o.open();
        tbtest::PumpEvents();
        ASSERT_EQ(m_Frame->m_CurrentFile, m_Show);
        FindPanes();
        ExpectInput(true, "floating after the open");
        DockAll();
        ExpectInput(false, "docked again");
    }
}
