// The scene page: Play and Release act on the scene shown, with the fade
// time in milliseconds as the page shows it at the click, a fade time kept
// across selections, and buttons that do nothing before a scene was shown.
// What they do is read where it shows: the levels the scene's fixtures put on
// their universe, ticked on an injected clock.
#include "ControlShow.h"
#include "tests/common/CustomProperties/PatchShow.h"

#include "common/Control/ControlPanelScene.h"
#include "common/TembraObjects/Scene.h"

#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

using namespace tbtest;

namespace
{
class ScenePage : public ControlShowOn<PatchShow>
{
protected:
    // A scene holding these levels of the fixture with this ID.
    tbScene* AddScene(const wxString& name, int fixtureId, std::vector<std::int32_t> levels)
    {
        auto* scene = new tbScene(name);
        auto entry = std::make_unique<tbSceneFixture>();
        entry->m_FixtureID = fixtureId;
        entry->m_Values = std::move(levels);
        scene->AppendEntry(std::move(entry));
        g_Pool->Add(scene, true);
        return scene;
    }
    // A spot (Intensity, Pan, Pan fine, Tilt) patched at that address.
    tbFixture* Spot(unsigned id, const wxString& patch)
    {
        tbFixture* f = MakeBound(wxT("Spot"), id);
        EXPECT_TRUE(f->m_Patch.SetFromText(patch, nullptr));
        f->RefreshPatch();
        return f;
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
    tbUniverse* universe = Add(tbUNIVERSE_SACN, 1);
    tbFixture* spot = Spot(1, wxT("1.1"));
    // Another fixture's level on the same universe, which the scene leaves.
    tbFixture* other = Spot(2, wxT("1.11"));
    other->GetParameter(0)->SetDirectValue(77, 0);
    // Pan is not stored (-1): it stays unset throughout.
    tbScene* scene = AddScene(wxT("Walk-in"), 1, {200, -1, 40, 0});
    SelectOnly({scene});
    auto* page = m_Panel->m_ScenePage;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_Title->GetLabel(), wxT("Walk-in"));
    EXPECT_EQ(page->m_FadeTime->GetMin(), 0);
    EXPECT_EQ(page->m_FadeTime->GetMax(), 60000);
    EXPECT_EQ(page->m_FadeTime->GetName(), wxT("wxSpinCtrl"));

    const std::map<int, int> none, zero = {{1, 0}, {3, 0}, {4, 0}}, half = {{1, 100}, {3, 20}, {4, 0}},
                             full = {{1, 200}, {3, 40}, {4, 0}};
    const struct
    {
        int seconds;  // -1: as the new page has it
        int id;
        int fadeMs;
        std::map<int, int> atClick, halfway, after;  // the spot's channels
    } cases[] = {
        // From nothing received (0) up over the page's first 5 s.
        {-1, tbControlPanelScene::ID_PLAY, 5000, zero, half, full},
        {0, tbControlPanelScene::ID_RELEASE, 0, none, none, none},
        {0, tbControlPanelScene::ID_PLAY, 0, full, full, full},
        // Released over 12 s down to what the universe receives.
        {12, tbControlPanelScene::ID_RELEASE, 12000, full, half, none},
        // The longest time the page takes, in milliseconds.
        {60000, tbControlPanelScene::ID_PLAY, 60000000, zero, half, full},
    };
    for (const auto& c : cases)
    {
        if (c.seconds >= 0)
            page->m_FadeTime->SetValue(c.seconds);
        Press(c.id);
        auto levels = [&] {
            std::map<int, int> spotLevels = SetLevels(universe);
            EXPECT_EQ(spotLevels[11], 77) << c.seconds;
            spotLevels.erase(11);
            return spotLevels;
        };
        EXPECT_EQ(spot->m_FadeTimeLeft, c.fadeMs) << c.seconds;
        EXPECT_EQ(levels(), c.atClick) << c.seconds;
        spot->OnTimer(c.fadeMs / 2);
        EXPECT_EQ(levels(), c.halfway) << c.seconds;
        spot->OnTimer(c.fadeMs - c.fadeMs / 2);
        EXPECT_EQ(levels(), c.after) << c.seconds;
        EXPECT_EQ(spot->m_FadeTimeLeft, 0) << c.seconds;
    }
}

TEST_F(ScenePage, FadeTimeIsKeptAcrossSelections)
{
    tbUniverse* universe = Add(tbUNIVERSE_SACN, 1);
    tbFixture* firstSpot = Spot(1, wxT("1.1"));
    tbFixture* secondSpot = Spot(2, wxT("1.11"));
    tbScene* first = AddScene(wxT("One"), 1, {180});
    tbScene* second = AddScene(wxT("Two"), 2, {90});
    firstSpot->GetParameter(0)->SetDirectValue(60, 0);
    SelectOnly({first});
    m_Panel->m_ScenePage->m_FadeTime->SetValue(3);
    SelectOnly({universe});
    SelectOnly({second});
    EXPECT_EQ(m_Panel->m_ScenePage->m_Title->GetLabel(), wxT("Two"));
    Press(tbControlPanelScene::ID_PLAY);
    // The second scene fades its spot up over 3 s; the first is not played.
    EXPECT_EQ(secondSpot->m_FadeTimeLeft, 3000);
    EXPECT_EQ(firstSpot->m_FadeTimeLeft, 0);
    for (tbFixture* f : {firstSpot, secondSpot})
        f->OnTimer(1500);
    EXPECT_EQ(SetLevels(universe), (std::map<int, int>{{1, 60}, {11, 45}}));
    secondSpot->OnTimer(1500);
    EXPECT_EQ(SetLevels(universe), (std::map<int, int>{{1, 60}, {11, 90}}));
    // Shown again, the page acts on it with the same time: the first spot
    // lets go over 3 s, the second stays.
    SelectOnly({first});
    Press(tbControlPanelScene::ID_RELEASE);
    EXPECT_EQ(firstSpot->m_FadeTimeLeft, 3000);
    EXPECT_EQ(secondSpot->m_FadeTimeLeft, 0);
    firstSpot->OnTimer(1500);
    EXPECT_EQ(SetLevels(universe), (std::map<int, int>{{1, 30}, {11, 90}}));
    firstSpot->OnTimer(1500);
    EXPECT_EQ(SetLevels(universe), (std::map<int, int>{{11, 90}}));
}

TEST_F(ScenePage, ButtonsBeforeAnySceneDoNothing)
{
    tbUniverse* universe = Add(tbUNIVERSE_SACN, 1);
    tbFixture* spot = Spot(1, wxT("1.1"));
    spot->GetParameter(0)->SetDirectValue(60, 0);
    AddScene(wxT("Unseen"), 1, {200, 10});
    auto* page = new tbControlPanelScene(m_Frame);
    for (int id : {tbControlPanelScene::ID_PLAY, tbControlPanelScene::ID_RELEASE})
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        page->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(page->GetScene(), nullptr);
    EXPECT_EQ(spot->m_FadeTimeLeft, 0);
    EXPECT_EQ(SetLevels(universe), (std::map<int, int>{{1, 60}}));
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
    tbScene* scene = AddScene(wxT("Act 2 Opening"), 1, {255});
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
