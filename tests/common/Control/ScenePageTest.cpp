// The scene page: Play and Release hand the scene the fade time in
// milliseconds as the page shows it at the click, a fade time kept across
// selections, and buttons that do nothing before a scene was shown.
#include "ControlShow.h"

#include "common/Control/ControlPanelScene.h"
#include "common/TembraObjects/Scene.h"

#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <iostream>

using namespace tbtest;

namespace
{
class ScenePage : public ControlShow
{
protected:
    tbScene* AddScene(const wxString& name)
    {
        auto* scene = new tbScene();
        scene->m_Name.SetValue(name);
        g_Pool->Add(scene, true);
        return scene;
    }
    void Press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        m_Panel->m_ScenePage->GetEventHandler()->ProcessEvent(click);
    }
};
}  // namespace

TEST_F(ScenePage, PlayAndReleaseTakeTheFadeTimeInMilliseconds)
{
    tbScene* scene = AddScene(wxT("Walk-in"));
    SelectOnly({scene});
    auto* page = m_Panel->m_ScenePage;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_Title->GetLabel(), wxT("Walk-in"));
    EXPECT_EQ(page->m_FadeTime->GetMin(), 0);
    EXPECT_EQ(page->m_FadeTime->GetMax(), 60000);
    EXPECT_EQ(page->m_FadeTime->GetName(), wxT("wxSpinCtrl"));

    const struct
    {
        int seconds;  // -1: as the new page has it
        int id;
        int playCalls, releaseCalls, fadeMs;
    } cases[] = {
        {-1, tbControlPanelScene::ID_PLAY, 1, 0, 5000},
        {0, tbControlPanelScene::ID_PLAY, 2, 0, 0},
        {0, tbControlPanelScene::ID_RELEASE, 2, 1, 0},
        {12, tbControlPanelScene::ID_RELEASE, 2, 2, 12000},
        {60000, tbControlPanelScene::ID_PLAY, 3, 2, 60000000},
    };
    for (const auto& c : cases)
    {
        if (c.seconds >= 0)
            page->m_FadeTime->SetValue(c.seconds);
        Press(c.id);
        EXPECT_EQ(scene->m_PlayCount, c.playCalls) << c.seconds;
        EXPECT_EQ(scene->m_ReleaseCount, c.releaseCalls) << c.seconds;
        EXPECT_EQ(scene->m_LastFadeMs, c.fadeMs) << c.seconds;
    }
}

TEST_F(ScenePage, FadeTimeIsKeptAcrossSelections)
{
    tbScene* first = AddScene(wxT("One"));
    tbScene* second = AddScene(wxT("Two"));
    tbUniverse* universe = Add(0, 1);
    SelectOnly({first});
    m_Panel->m_ScenePage->m_FadeTime->SetValue(3);
    SelectOnly({universe});
    SelectOnly({second});
    EXPECT_EQ(m_Panel->m_ScenePage->m_Title->GetLabel(), wxT("Two"));
    Press(tbControlPanelScene::ID_PLAY);
    EXPECT_EQ(second->m_LastFadeMs, 3000);
    EXPECT_EQ(first->m_PlayCount, 0);
    // Shown again, the page acts on it with the same time.
    SelectOnly({first});
    Press(tbControlPanelScene::ID_RELEASE);
    EXPECT_EQ(first->m_ReleaseCount, 1);
    EXPECT_EQ(first->m_LastFadeMs, 3000);
}

TEST_F(ScenePage, ButtonsBeforeAnySceneDoNothing)
{
    tbScene* scene = AddScene(wxT("Unseen"));
    auto* page = new tbControlPanelScene(m_Frame);
    for (int id : {tbControlPanelScene::ID_PLAY, tbControlPanelScene::ID_RELEASE})
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        page->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(page->GetScene(), nullptr);
    EXPECT_EQ(scene->m_PlayCount + scene->m_ReleaseCount, 0);
    page->SetScene(nullptr);
    EXPECT_EQ(page->GetScene(), nullptr);
    page->Destroy();
}

// The page as a user sees it in the control pane, for a screen capture. Runs
// only with TEMBRA_SCREENSHOT_HOLD set (seconds to keep it up).
TEST_F(ScenePage, ScreenshotOfThePage)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the scene page";
    tbScene* scene = AddScene(wxT("Act 2 Opening"));
    m_Frame->SetTitle(wxT("Control"));
    m_Frame->SetSize(20, 20, 420, 300);
    m_Panel->SetSize(m_Frame->GetClientSize());
    m_Frame->Show();
    SelectOnly({scene});
    m_Panel->m_ScenePage->m_FadeTime->SetValue(3);
    m_Panel->Layout();
    PumpEvents(300);
    std::cout << "scene page shown" << std::endl;
    PumpEvents(atoi(hold) * 1000);
    m_Frame->Hide();
}
