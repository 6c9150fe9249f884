// Real key presses under X (xdotool) on the universe page's command line:
// the characters typed make the command, Return executes it, the arrows and
// Backspace act, and nothing typed appears in the line itself.
#include "../ControlShow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>

using namespace tbtest;

namespace
{
bool Shell(const wxString& command)
{
    return system(command.utf8_str()) == 0;
}

class KeypadKeys : public ControlShow
{
protected:
    void SetUp() override
    {
        ControlShow::SetUp();
        m_Universe = Add(0, 1, wxT("Stage"));
        m_Title = wxString::Format(wxT("keypad-keys-%lu"), (unsigned long)wxGetProcessId());
        m_Window = new wxFrame(nullptr, wxID_ANY, m_Title, wxPoint(100, 100), wxSize(320, 360));
        m_Page = new tbControlPanelUniverse(m_Window, m_Universe);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Page, 1, wxEXPAND);
        m_Window->SetSizer(sizer);
        m_Window->Show();
        m_Window->Raise();
        PumpEvents(200);
    }
    void TearDown() override
    {
        Shell(wxT("xdotool mousemove 1599 999"));
        m_Window->Destroy();
        PumpEvents(50);
        ControlShow::TearDown();
    }
    // Focuses the command line as a click on a keypad button would.
    bool Focus()
    {
        Shell(wxT("xdotool search --name '") + m_Title + wxT("' windowfocus --sync >/dev/null 2>&1"));
        const wxPoint centre = m_Page->m_CommandLine->ClientToScreen(wxPoint(20, 8));
        Shell(wxString::Format(wxT("xdotool mousemove %d %d"), centre.x, centre.y));
        m_Page->m_CommandLine->SetFocus();
        PumpEvents(100);
        return wxWindow::FindFocus() == m_Page->m_CommandLine;
    }
    // Sends the xdotool arguments and waits until the condition holds.
    bool Send(const wxString& args, const std::function<bool()>& done)
    {
        if (!Focus() || !Shell(wxT("xdotool ") + args))
            return false;
        for (int i = 0; i < 80 && !done(); ++i)
            PumpEvents(25);
        PumpEvents(100);
        return done();
    }
    std::string Line() const { return m_Page->m_CommandLine->GetValue().ToStdString(); }

    wxString m_Title;
    wxFrame* m_Window = nullptr;
    tbControlPanelUniverse* m_Page = nullptr;
    tbUniverse* m_Universe = nullptr;
};
}  // namespace

TEST_F(KeypadKeys, TypedCommandRunsOnReturn)
{
    if (!wxGetenv(wxT("DISPLAY")) || !Shell(wxT("command -v xdotool >/dev/null 2>&1")))
        TEMBRA_SKIP_ENV() << "needs an X display and xdotool";
    if (!Focus())
        TEMBRA_SKIP_ENV() << "the command line did not get the keyboard focus here";

    // '>' and '@' need Shift on this layout; the page takes the characters.
    ASSERT_TRUE(Send(wxT("type --delay 40 '1>10@50'"), [&] { return Line() == "1 Thru 10 @ 50 "; })) << Line();
    ASSERT_TRUE(Send(wxT("key Return"), [&] { return !SetLevels(m_Universe).empty(); }));
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{1, 10}, 127}}));
    EXPECT_EQ(Line(), "1 Thru 10 @ 50 ");
    EXPECT_TRUE(m_Page->IsDisplayRed());

    // The bare minus, Backspace, then "f" for Full.
    ASSERT_TRUE(Send(wxT("type --delay 40 -- '-3'"), [&] { return Line() == "- 3 "; })) << Line();
    ASSERT_TRUE(Send(wxT("key BackSpace BackSpace"), [&] { return Line().empty(); })) << Line();
    ASSERT_TRUE(Send(wxT("type --delay 40 '12f'"), [&] { return m_Universe->GetChannel(11) == 255; })) << Line();
    EXPECT_EQ(Line(), "12 @ Full ");

    // The arrows walk the highlight; "r" releases everything.
    ASSERT_TRUE(Send(wxT("key Right"), [&] { return Line() == "Highlight Channel 2 @ 49"; })) << Line();
    EXPECT_EQ(SetLevels(m_Universe), Levels({{{2, 2}, 127}}));
    ASSERT_TRUE(Send(wxT("key Left"), [&] { return Line() == "Highlight Channel 1 @ 49"; })) << Line();
    ASSERT_TRUE(Send(wxT("type r"), [&] { return SetLevels(m_Universe).empty(); }));
    EXPECT_EQ(Line(), "");
    // A letter the page does not know types nothing.
    ASSERT_TRUE(Send(wxT("type --delay 40 'x5'"), [&] { return Line() == "5 "; })) << Line();
}
