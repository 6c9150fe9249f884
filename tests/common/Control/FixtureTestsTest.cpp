// The fixture page's Test tab: the address test's order, clock, pause and
// hand steps on the container's ticks; the speed formulas; the fixtures' own
// parameter and library tests; Skip and Repeat; and fixtures deleted while a
// test names them.
#include "FixturePageShow.h"

#include "common/FixtureLibrary/LibFixture.h"

#include <vector>

using namespace tbtest;

namespace
{
class FixtureTests : public FixturePageShow
{
protected:
    // Three fixtures of one type with IDs 3, 1 and 2 (in that pool order),
    // all selected, the Test tab in view.
    void MakeThree()
    {
        for (unsigned id : {3u, 1u, 2u})
            m_Fixtures[id] = Fixture(wxT("Plain"), id);
        SelectOnly({m_Fixtures[3], m_Fixtures[1], m_Fixtures[2]});
        Page()->GetNotebook()->SetSelection(tbControlPanelFixture::TAB_TEST);
        PumpEvents();
        ASSERT_TRUE(Page()->IsTabBuilt(tbControlPanelFixture::TAB_TEST));
    }
    void Start(int entry)
    {
        Choose(Page()->GetTestChoice(), entry);
        Press(Page(), tbControlPanelFixture::ID_START);
    }
    // The IDs of the fixtures whose test layer is set.
    std::vector<unsigned> Homed()
    {
        std::vector<unsigned> ids;
        for (unsigned id = 1; id <= 3; ++id)
            if (m_Fixtures[id] && Param(m_Fixtures[id], wxT("Shutter"))->m_Layers & tbLAYER_TEST)
                ids.push_back(id);
        return ids;
    }
    wxString Status() { return Page()->GetTestStatus()->GetLabel(); }
    bool Enabled(int id) { return Page()->GetTab(tbControlPanelFixture::TAB_TEST)->FindWindow(id)->IsEnabled(); }
    void Ticks(int ms)
    {
        for (int t = 0; t < ms; t += 50)
            m_Panel->OnTimer(50);
    }
    void SetSpeed(int speed) { Move(Page()->GetSpeedSlider(), speed); }

    tbFixture* m_Fixtures[4] = {};
};
}  // namespace

TEST_F(FixtureTests, AddressTestHomesInIdOrderOnTheTick)
{
    MakeThree();
    Start(0);
    EXPECT_EQ(Page()->GetTestState(), 1);
    EXPECT_EQ(Page()->GetStepInterval(), 2550);  // Speed 50
    EXPECT_EQ(Homed(), std::vector<unsigned>{1});
    EXPECT_EQ(Param(m_Fixtures[1], wxT("Shutter"))->GetLayerValue(tbLAYER_TEST), 40);  // the library default
    EXPECT_TRUE(Status().StartsWith(wxT("Homing Fixture 1 @ ")));
    EXPECT_FALSE(Enabled(tbControlPanelFixture::ID_START));
    EXPECT_TRUE(Enabled(tbControlPanelFixture::ID_STOP));
    EXPECT_FALSE(Enabled(tbControlPanelFixture::ID_NEXT));

    // The clock runs while another page is shown.
    tbUniverse* universe = Add(0, 1);
    SelectOnly({universe});  // a tick of 100 ms
    Ticks(2400);
    EXPECT_EQ(Homed(), std::vector<unsigned>{1});
    Ticks(50);
    EXPECT_EQ(Homed(), std::vector<unsigned>{2});
    Ticks(2550);
    EXPECT_EQ(Homed(), std::vector<unsigned>{3});
    Ticks(2550);
    EXPECT_EQ(Homed(), std::vector<unsigned>{1});

    // Paused: the clock stands, the hand steps go; Previous from 1 homes 3.
    const wxString homing = Status();
    Press(Page(), tbControlPanelFixture::ID_PAUSE);
    EXPECT_EQ(Page()->GetTestState(), 2);
    EXPECT_EQ(Status(), wxT("[Paused] ") + homing);
    EXPECT_TRUE(Enabled(tbControlPanelFixture::ID_PREVIOUS));
    SetSpeed(100);  // no effect while paused
    EXPECT_EQ(Page()->GetStepInterval(), 2550);
    EXPECT_EQ(Page()->GetSpeedLabel()->GetLabel(), wxT("100"));
    Ticks(10000);
    EXPECT_EQ(Homed(), std::vector<unsigned>{1});
    Press(Page(), tbControlPanelFixture::ID_PREVIOUS);
    EXPECT_EQ(Homed(), std::vector<unsigned>{3});
    EXPECT_TRUE(Status().StartsWith(wxT("[Paused] Homing Fixture 3 @ ")));
    Press(Page(), tbControlPanelFixture::ID_NEXT);
    EXPECT_EQ(Homed(), std::vector<unsigned>{1});
    // A new selection while paused does not stop it.
    SelectOnly({m_Fixtures[2]});
    EXPECT_EQ(Page()->GetTestState(), 2);
    Press(Page(), tbControlPanelFixture::ID_PAUSE);
    EXPECT_EQ(Status(), homing);
    EXPECT_FALSE(Enabled(tbControlPanelFixture::ID_PREVIOUS));

    // The slider while running; at 100 every 50 ms tick steps.
    SetSpeed(1);
    EXPECT_EQ(Page()->GetStepInterval(), 5000);
    SetSpeed(100);
    EXPECT_EQ(Page()->GetStepInterval(), 50);
    Ticks(50);
    EXPECT_EQ(Homed(), std::vector<unsigned>{2});
    Ticks(50);
    EXPECT_EQ(Homed(), std::vector<unsigned>{3});

    // A new selection while running stops it and frees the homed fixture.
    SelectOnly({m_Fixtures[1]});
    EXPECT_EQ(Page()->GetTestState(), 0);
    EXPECT_TRUE(Homed().empty());
}

TEST_F(FixtureTests, StopAndANewTestRelease)
{
    MakeThree();
    Start(0);
    Press(Page(), tbControlPanelFixture::ID_STOP);
    EXPECT_EQ(Page()->GetTestState(), 0);
    EXPECT_TRUE(Homed().empty());
    EXPECT_EQ(Status(), wxT("No Test Running"));
    EXPECT_TRUE(Enabled(tbControlPanelFixture::ID_START));
    EXPECT_FALSE(Enabled(tbControlPanelFixture::ID_PAUSE));
    // The set stays until the next address test, which releases every layer
    // of every fixture of it, selected or not.
    for (unsigned id = 1; id <= 3; ++id)
        Param(m_Fixtures[id], wxT("Dimmer"))->SetDirectValue(90, 0);
    g_Pool->DeselectAll(true);
    m_Fixtures[1]->SetSelected(true, true, 0);
    Start(0);
    for (unsigned id = 1; id <= 3; ++id)
        EXPECT_EQ(Param(m_Fixtures[id], wxT("Dimmer"))->m_Layers & ~(uint32_t)tbLAYER_TEST, 0u) << id;
    EXPECT_EQ(Homed(), std::vector<unsigned>{1});
    EXPECT_EQ(Page()->GetTestFixtures()->GetCount(), 1u);
}

TEST_F(FixtureTests, ParameterAndLibraryTestsRunOnTheFixtures)
{
    MakeThree();
    Page()->EnsureTabs();
    const struct
    {
        int speed, addressStep, fixtureStep;
    } speeds[] = {{1, 5000, 20000}, {50, 2550, 10200}, {100, 50, 200}};
    for (const auto& s : speeds)
    {
        SCOPED_TRACE(s.speed);
        SetSpeed(s.speed);
        Start(1);  // all parameters
        EXPECT_EQ(Page()->GetTestKind(), 1);
        for (unsigned id = 1; id <= 3; ++id)
        {
            EXPECT_EQ(m_Fixtures[id]->m_TestStepTime, s.fixtureStep);
            EXPECT_EQ(m_Fixtures[id]->m_TestIndex, -1);
            EXPECT_FALSE(m_Fixtures[id]->GetStateText().empty());
        }
        // The controls show where the test starts.
        tbControlPanelParameter* shutter = nullptr;
        for (tbControlPanelParameter* c : Page()->GetParameters())
            if (c->GetName() == wxT("Shutter"))
                shutter = c;
        ASSERT_NE(shutter, nullptr);
        EXPECT_EQ(shutter->GetValue(), 40);
        ms_ControlDown = true;
        Press(Page(), tbControlPanelFixture::ID_STOP);
        for (unsigned id = 1; id <= 3; ++id)
            EXPECT_TRUE(m_Fixtures[id]->GetStateText().empty());
        Start(0);
        EXPECT_EQ(Page()->GetStepInterval(), s.addressStep);
        Press(Page(), tbControlPanelFixture::ID_STOP);
    }

    // A library test: its name as status; Pause toggles the fixtures; Stop
    // releases them with the fade rule.
    ms_ControlDown = false;  // AlwaysFade on: 1000 ms
    SetSpeed(50);
    Start(2);
    EXPECT_EQ(Page()->GetTestKind(), 2);
    EXPECT_EQ(Status(), wxT("Sweep"));
    EXPECT_EQ(m_Fixtures[1]->m_TestIndex, 0);
    Press(Page(), tbControlPanelFixture::ID_PAUSE);
    EXPECT_EQ(m_Fixtures[1]->m_TestState, 2u);
    EXPECT_EQ(Status(), wxT("[Paused] Sweep"));
    Param(m_Fixtures[2], wxT("Dimmer"))->SetDirectValue(100, 0);
    for (unsigned id = 1; id <= 3; ++id)
        m_Fixtures[id]->m_FadeTimeLeft = 0;
    Press(Page(), tbControlPanelFixture::ID_STOP);
    for (unsigned id = 1; id <= 3; ++id)
    {
        EXPECT_EQ(m_Fixtures[id]->m_TestState, 0u);
        for (tbFixtureParameter* p : m_Fixtures[id]->m_Parameters)
            EXPECT_EQ(p->m_Layers, 0u);
        // The page's release came after the fixtures' own, with the fade.
        EXPECT_EQ(m_Fixtures[id]->m_FadeTimeLeft, 1000) << id;
    }
    EXPECT_EQ(Status(), wxT("No Test Running"));
    for (tbControlPanelParameter* c : Page()->GetParameters())
        EXPECT_FALSE(c->IsHeld());
    // With the Control key down the release is at once.
    ms_ControlDown = true;
    Start(2);
    for (unsigned id = 1; id <= 3; ++id)
        m_Fixtures[id]->m_FadeTimeLeft = 0;
    Press(Page(), tbControlPanelFixture::ID_STOP);
    for (unsigned id = 1; id <= 3; ++id)
        EXPECT_EQ(m_Fixtures[id]->m_FadeTimeLeft, 0) << id;
}

TEST_F(FixtureTests, RepeatIsHeldByOneParameterOnly)
{
    MakeThree();
    wxWindow* tab = Page()->GetTab(tbControlPanelFixture::TAB_TEST);
    tbLibFixture* lib = LibOf(wxT("Plain"));
    auto box = [&](int id) { return wxDynamicCast(tab->FindWindow(id), wxCheckBox); };
    ASSERT_NE(box(tbControlPanelFixture::ID_REPEAT + 4), nullptr);  // five parameters, fine included
    EXPECT_EQ(box(tbControlPanelFixture::ID_REPEAT + 5), nullptr);
    Tick(box(tbControlPanelFixture::ID_SKIP + 3), true);
    EXPECT_TRUE(lib->GetParameter(3)->m_Skip);
    Tick(box(tbControlPanelFixture::ID_REPEAT + 0), true);
    Tick(box(tbControlPanelFixture::ID_REPEAT + 2), true);
    for (unsigned i = 0; i < 5; ++i)
    {
        EXPECT_EQ(lib->GetParameter(i)->m_TestOnly, i == 2) << i;
        EXPECT_EQ(box(tbControlPanelFixture::ID_REPEAT + (int)i)->GetValue(), i == 2) << i;
        EXPECT_EQ(box(tbControlPanelFixture::ID_SKIP + (int)i)->IsEnabled(), i != 2) << i;
    }
    Tick(box(tbControlPanelFixture::ID_REPEAT + 2), false);
    EXPECT_FALSE(lib->GetParameter(2)->m_TestOnly);
    EXPECT_TRUE(box(tbControlPanelFixture::ID_SKIP + 2)->IsEnabled());
    // Invert toggles.
    Tick(box(tbControlPanelFixture::ID_INVERT), true);
    EXPECT_TRUE(Page()->GetInvert());
    lib->GetParameter(3)->m_Skip = false;
}

// Fixtures that the test names are deleted (run under AddressSanitizer):
// the homed one, another of the set, the shown one, then a show clear.
TEST_F(FixtureTests, DeletedFixturesLeaveTheTest)
{
    MakeThree();
    Start(0);
    ASSERT_EQ(Page()->GetHomedFixture(), m_Fixtures[1]);
    g_Pool->Remove(m_Fixtures[1], true, false, true);
    m_Fixtures[1] = nullptr;
    EXPECT_EQ(Page()->GetHomedFixture(), nullptr);
    EXPECT_EQ(Page()->GetTestFixtures()->GetCount(), 2u);
    Ticks(2550);
    EXPECT_EQ(Homed(), std::vector<unsigned>{2});
    Press(Page(), tbControlPanelFixture::ID_PAUSE);
    Press(Page(), tbControlPanelFixture::ID_NEXT);
    EXPECT_EQ(Homed(), std::vector<unsigned>{3});
    // The shown fixture (3, first in the pool) goes.
    ASSERT_EQ(Page()->GetFixture(), m_Fixtures[3]);
    g_Pool->Remove(m_Fixtures[3], true, false, true);
    m_Fixtures[3] = nullptr;
    EXPECT_EQ(Page()->GetFixture(), nullptr);
    Press(Page(), tbControlPanelFixture::ID_NEXT);
    EXPECT_EQ(Homed(), std::vector<unsigned>{2});
    Press(Page(), tbControlPanelFixture::ID_PREVIOUS);
    for (int id = tbControlPanelFixture::ID_RELEASE; id <= tbControlPanelFixture::ID_NEXT; ++id)
        Press(Page(), id);
    // The last one goes: the test stops.
    Press(Page(), tbControlPanelFixture::ID_START);
    g_Pool->Remove(m_Fixtures[2], true, false, true);
    m_Fixtures[2] = nullptr;
    EXPECT_EQ(Page()->GetTestState(), 0);
    EXPECT_EQ(Status(), wxT("No Test Running"));
    Ticks(6000);

    // A show clear during a test, as the main frame does it.
    MakeThree();
    Start(0);
    g_Pool->DeselectAll(true);
    g_Pool->BeginUpdate();
    g_Pool->Clear(true, true);
    g_Pool->EndUpdate();
    for (tbFixture*& f : m_Fixtures)
        f = nullptr;
    EXPECT_EQ(Page()->GetTestState(), 0);
    EXPECT_EQ(Page()->GetHomedFixture(), nullptr);
    Ticks(6000);
    for (int id = tbControlPanelFixture::ID_RELEASE; id <= tbControlPanelFixture::ID_NEXT; ++id)
        Press(Page(), id);
    m_Panel->OnTimer(100);
}
