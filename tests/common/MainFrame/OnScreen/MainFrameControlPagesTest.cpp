// The control pane of a frame at its first size (1200 x 700) with its
// first arrangement: pages taller or wider than the pane scroll, and every
// button is reached by scrolling, at least at its best size. With
// TEMBRA_SHOT_DIR set it keeps screenshots there. Run alone: the layouts
// that scroll bars bring follow the toolkit's allocation, late on a busy display.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanel.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelPanTiltParameter.h"
#include "common/Control/ControlPanelUniverse.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/scrolwin.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
class MainFrameControlPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        m_Home = std::make_unique<tbtest::FrameHome>("manufacturer = Acme\n"
                                                     "fixture = Head, Standard\n"
                                                     "parameter = Intensity\n"
                                                     "parameter = Pan\n"
                                                     "parameter = Pan, fine\n"
                                                     "parameter = Tilt\n"
                                                     "parameter = Tilt, fine\n"
                                                     "parameter = Gobo\n");
        tbtest::WriteFile(m_Home->GetLibraryFolder() + wxT("/parameter.txt"),
                          "basic = Intensity\nbasic = Pan\nbasic = Tilt\nbeam = Gobo\n");
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
        tbtest::PumpEvents(300);
        g_FixtureLibrary->Reload();
    }
    void TearDown() override
    {
        if (!m_Home)
            return;
        tbtest::CloseMainFrame(m_Frame);
        EXPECT_EQ(g_MainFrame, nullptr);
        m_Home.reset();
    }
    void SelectOnly(pqObjectWithProperties* object)
    {
        g_Pool->DeselectAll(true);
        object->SetSelected(true, true, 0);
        m_Frame->m_ControlPanel->OnTimer(100);
        // Until the scroll bars that the layout brings have taken their
        // room and the pages are laid out again for it.
        wxSize client;
        for (int i = 0; i < 20; ++i)
        {
            tbtest::PumpEvents(100);
            const wxSize now = m_Frame->m_ControlPanel->GetClientSize();
            if (i >= 3 && now == client)
                break;
            client = now;
        }
    }
    // Scrolls the window so that the child's top-left corner comes first
    // into view; then the child lies whole in the window's client area.
    static void ExpectReachable(wxScrolledWindow* scrolled, wxWindow* child, const wxString& what)
    {
        int unitX = 0, unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        scrolled->Scroll(0, 0);
        tbtest::PumpEvents(20);
        const wxPoint at = scrolled->ScreenToClient(child->GetScreenPosition());
        const wxPoint virt = scrolled->CalcUnscrolledPosition(at);
        const wxSize client = scrolled->GetClientSize();
        // The least scroll that brings the child's far corner into view.
        const wxSize size = child->GetSize();
        const int x = unitX > 0 ? (std::max(0, virt.x + size.x - client.x) + unitX - 1) / unitX : 0;
        const int y = unitY > 0 ? (std::max(0, virt.y + size.y - client.y) + unitY - 1) / unitY : 0;
        scrolled->Scroll(x, y);
        tbtest::PumpEvents(20);
        const wxRect view(scrolled->ClientToScreen(wxPoint(0, 0)), client);
        EXPECT_TRUE(view.Contains(child->GetScreenRect())) << what << " at " << child->GetScreenRect().x << ","
                                                          << child->GetScreenRect().y << " " << child->GetSize().x << "x"
                                                          << child->GetSize().y << " in " << view.x << "," << view.y << " "
                                                          << view.width << "x" << view.height;
        scrolled->Scroll(0, 0);
        tbtest::PumpEvents(20);
    }
    static void ExpectBestSize(wxWindow* child, const wxString& what)
    {
        const wxSize best = child->GetBestSize();
        EXPECT_GE(child->GetSize().x, best.x) << what;
        EXPECT_GE(child->GetSize().y, best.y) << what;
    }
    static std::vector<wxButton*> Buttons(wxWindow* parent)
    {
        std::vector<wxButton*> buttons;
        for (wxWindow* w : parent->GetChildren())
            if (auto* b = dynamic_cast<wxButton*>(w))
                buttons.push_back(b);
        return buttons;
    }
    static void Shot(const char* name)
    {
        const char* dir = getenv("TEMBRA_SHOT_DIR");
        if (!dir || !*dir)
            return;
        tbtest::PumpEvents(400);
        const std::string command = std::string("import -window root '") + dir + "/" + name + "' >/dev/null 2>&1";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << command;
    }

    std::unique_ptr<tbtest::FrameHome> m_Home;
    tbMainFrame* m_Frame = nullptr;
};
}  // namespace

TEST_F(MainFrameControlPagesTest, EveryKeyOfTheUniverseKeypadIsReached)
{
    ASSERT_EQ(m_Frame->GetSize(), wxSize(1200, 700));
    auto* universe = new tbUniverse();
    universe->m_UniverseType.SetValue(1);
    universe->m_Id.SetValue(1);
    g_Pool->Add(universe, true, false);
    SelectOnly(universe);
    tbControlPanelUniverse* page = m_Frame->m_ControlPanel->m_UniversePage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShownOnScreen());
    Shot("keypad.png");
    const std::vector<wxButton*> keys = Buttons(page);
    ASSERT_EQ(keys.size(), 20u);
    for (wxButton* key : keys)
        ExpectBestSize(key, key->GetLabel());
    // The pane is what scrolls, whichever page it shows.
    auto* pane = dynamic_cast<wxScrolledWindow*>(static_cast<wxWindow*>(m_Frame->m_ControlPanel));
    ASSERT_NE(pane, nullptr) << "the control pane does not scroll";
    for (wxButton* key : keys)
        ExpectReachable(pane, key, key->GetLabel());
}

TEST_F(MainFrameControlPagesTest, TheFixturePageKeepsItsButtonsWholeAndReachable)
{
    auto* head = new tbFixture();
    head->AttachToShow();
    head->m_Id.SetValue(1);
    head->m_Manufacturer.SetValue(wxT("Acme"));
    head->m_Type.SetValue(wxT("Head"));
    head->m_Mode.SetValue(wxT("Standard"));
    head->m_Name.SetValue(wxT("Head 1"));
    head->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Head"), wxT("Standard")));
    g_Pool->Add(head, true, false);
    SelectOnly(head);
    tbControlPanelFixture* page = m_Frame->m_ControlPanel->m_FixturePage;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->IsShownOnScreen());
    tbControlPanelPanTiltParameter* pad = page->GetPanTilt();
    ASSERT_NE(pad, nullptr);
    auto* content = dynamic_cast<wxScrolledWindow*>(pad->GetPanButton()->GetParent());
    ASSERT_NE(content, nullptr);
    Shot("fixture-basic.png");
    std::vector<wxButton*> buttons = Buttons(content);
    ASSERT_GE(buttons.size(), 8u);  // Release, On, Grab, Lock, Run, the intensity's and the pad's
    // The tab's own scroll bars take their room in the same way.
    wxSize client;
    for (int i = 0; i < 20; ++i)
    {
        tbtest::PumpEvents(100);
        const wxSize now = content->GetClientSize();
        if (i >= 3 && now == client && content->GetVirtualSize().x <= std::max(now.x, content->GetSizer()->GetMinSize().x))
            break;
        client = now;
    }
    for (wxButton* button : buttons)
    {
        ExpectBestSize(button, button->GetLabel());
        ExpectReachable(content, button, button->GetLabel());
    }
}
