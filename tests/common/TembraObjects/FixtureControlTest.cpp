// A fixture's macros and tests on injected 50 ms ticks: macro layer, test
// macro speed, delays, the delayed start, the parameter test's levels, skip,
// test mark and pause.
#include "common/CustomProperties/PatchShow.h"

#include "Library/Canvas/DrawObjectShapes.h"
#include "Library/Canvas/DrawObjectText.h"
#include "Library/Object/TickWalk.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using tbtest::PatchShow;

class FixtureControl : public PatchShow
{
protected:
    void SetUp() override
    {
        PatchShow::SetUp();
        m_Fixture = MakeBound(wxT("Spot"), 1);
        m_Intensity = m_Fixture->FindParameterByName(wxT("Intensity"));
        m_Pan = m_Fixture->FindParameterByName(wxT("Pan"));
    }
    // Ticks of 50 ms until the time given (ms since the start), as the main
    // timer gives them: only while the walk of the show holds the fixture.
    void TickTo(int ms)
    {
        while (m_Now + 50 <= ms)
        {
            m_Now += 50;
            if (InWalk())
                m_Fixture->OnTimer(50);
        }
    }
    bool InWalk()
    {
        const std::vector<pqObjectWithProperties*>& walk = m_Walk.Objects(*g_Pool);
        return std::find(walk.begin(), walk.end(), m_Fixture) != walk.end();
    }
    pqTickWalk m_Walk;
    tbFixture* m_Fixture = nullptr;
    tbFixtureParameter* m_Intensity = nullptr;
    tbFixtureParameter* m_Pan = nullptr;
    int m_Now = 0;
};

TEST_F(FixtureControl, AMacroOnTheMacroLayerLoops)
{
    m_Fixture->StartMacro(wxT("Strobe"), 0, tbLAYER_MACRO);
    EXPECT_EQ(m_Intensity->GetLayerValue(255), 255);  // no fade on the macro layer
    EXPECT_EQ(m_Fixture->m_Status.GetValue(), 16);
    m_Intensity->SetMacroValue(-1);
    // Tick 1 takes the delay; it holds 1000 ms (to tick 21), the loop step
    // takes tick 21, and the set runs again on tick 22.
    TickTo(1050);
    EXPECT_EQ(m_Intensity->GetLayerValue(255), -1);
    TickTo(1100);
    EXPECT_EQ(m_Intensity->GetLayerValue(255), 255);

    // An unknown name stops the running macro.
    m_Fixture->RunMacro(wxT("Nothing"), tbLAYER_MACRO);
    EXPECT_EQ(m_Fixture->m_RunningMacro, nullptr);
}

TEST_F(FixtureControl, ATestMacroRunsAtTheStepTimesSpeed)
{
    // Step time 5000 ms: twice as fast; two delays in a row wait once.
    m_Fixture->StartTest(0, 5000, false);
    EXPECT_EQ(m_Fixture->GetStateText(), wxT("Sweep"));
    EXPECT_EQ(m_Fixture->m_Status.GetValue(), 4);
    TickTo(500);
    EXPECT_EQ(m_Intensity->m_TestLevel, 127);  // a 1000 ms fade from 0 to 255
    TickTo(1000);
    EXPECT_EQ(m_Intensity->m_TestLevel, 255);
    // Tick 1 took the first delay (500 ms: to tick 11), tick 11 skips the
    // second, tick 12 sets Pan.
    m_Fixture->Release();
    m_Now = 0;
    m_Fixture->StartTest(0, 5000, false);
    TickTo(550);
    EXPECT_NE(m_Pan->m_TestLevel, 10);
    TickTo(600);
    EXPECT_EQ(m_Pan->m_TestLevel, 10);

    // Paused: nothing of the test advances.
    m_Fixture->TogglePause();
    EXPECT_EQ(m_Fixture->GetStateText(), wxT("[Paused] Sweep"));
    m_Fixture->Release();
    EXPECT_EQ(m_Fixture->m_TestState, 0u);
    EXPECT_EQ(m_Fixture->m_RunningMacro, nullptr);
    EXPECT_EQ(m_Fixture->m_Status.GetValue(), 0);
    EXPECT_TRUE(m_Fixture->GetStateText().empty());

    // A step time of 0 starts nothing.
    m_Fixture->StartTest(-1, 0, false);
    EXPECT_EQ(m_Fixture->m_TestState, 0u);
}

TEST_F(FixtureControl, ADelayedStartRunsOnItsTick)
{
    m_Fixture->StartMacro(wxT("Strobe"), 1200, tbLAYER_MACRO);
    TickTo(1150);
    EXPECT_EQ(m_Fixture->m_RunningMacro, nullptr);
    TickTo(1200);  // tick 24
    EXPECT_NE(m_Fixture->m_RunningMacro, nullptr);
    EXPECT_EQ(m_Intensity->GetLayerValue(255), 255);
}

TEST_F(FixtureControl, TheParameterTestSweepsEachParameter)
{
    struct Case
    {
        int limit;
        std::vector<int> levels;
    } cases[] = {
        {255, {100, 202, 255, 155, 2, 49, 99}},
        {200, {100, 200, 200, 155, 2, 49, 99}},
    };
    const int times[] = {0, 1000, 1520, 2500, 4000, 4500, 4999};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.limit);
        m_Intensity->m_LibParameter->m_Limit = c.limit;
        m_Intensity->m_LibParameter->m_Default = 100;
        m_Fixture->StartTest(-1, 5000, false);
        EXPECT_EQ(m_Fixture->m_TestParameter, m_Intensity);
        EXPECT_EQ(m_Intensity->m_DirectLevel, 100);
        int now = 0;
        for (size_t i = 0; i < 7; ++i)
        {
            m_Fixture->StepParameterTest(times[i] - now);
            now = times[i];
            EXPECT_EQ(m_Intensity->m_TestLevel, c.levels[i]) << times[i];
        }
        EXPECT_EQ(m_Fixture->GetStateText(), wxT("Testing Intensity @ 99"));
        m_Fixture->StepParameterTest(1);  // 5000 ms: the next parameter
        EXPECT_EQ(m_Fixture->m_TestParameter, m_Pan);
        EXPECT_EQ(m_Intensity->m_Layers & tbLAYER_TEST, 0u);
        m_Fixture->Release();
    }
    m_Intensity->m_LibParameter->m_Limit = 255;
    m_Intensity->m_LibParameter->m_Default = 0;

    // Skipped parameters are passed over; a marked one holds the test; with
    // every one skipped the test stays on the first.
    tbLibParameter* pan = m_Pan->m_LibParameter;
    pan->m_Skip = true;
    EXPECT_EQ(m_Fixture->NextTestParameter(m_Intensity), m_Fixture->GetParameter(2));
    for (tbFixtureParameter* p : m_Fixture->m_Parameters)
        p->m_LibParameter->m_Skip = true;
    EXPECT_EQ(m_Fixture->NextTestParameter(m_Pan), m_Intensity);
    for (tbFixtureParameter* p : m_Fixture->m_Parameters)
        p->m_LibParameter->m_Skip = false;
    pan->m_TestOnly = true;
    EXPECT_EQ(m_Fixture->NextTestParameter(m_Intensity), m_Pan);
    EXPECT_EQ(m_Fixture->NextTestParameter(m_Pan), m_Pan);
    pan->m_TestOnly = false;

    // Pause freezes the level; the text says so.
    m_Fixture->StartTest(-1, 5000, false);
    TickTo(1000);
    const int level = m_Intensity->m_TestLevel;
    m_Fixture->TogglePause();
    TickTo(2000);
    EXPECT_EQ(m_Intensity->m_TestLevel, level);
    EXPECT_TRUE(m_Fixture->GetStateText().StartsWith(wxT("[Paused] Testing Intensity")));
    m_Fixture->TogglePause();
    TickTo(2050);
    EXPECT_NE(m_Intensity->m_TestLevel, level);
}

TEST_F(FixtureControl, ALibraryReloadMovesRunningTestsToTheNewMacros)
{
    const wxString tests = m_Dir.File(wxT("test.txt"));
    tbtest::WriteFile(tests, "macro = Sweep\n"
                     "step = set, Intensity, 255, 2\n"
                     "step = delay, 1\n"
                     "step = delay, 1\n"
                     "step = set, Pan, 10, 0\n"
                     "macro = Gone\n"
                     "step = set, Pan, 5, 0\n"
                     "step = delay, 10\n");
    m_Library->Reload();
    tbFixture* gone = MakeBound(wxT("Spot"), 2);
    tbFixture* macro = MakeBound(wxT("Spot"), 3);
    // Not in the pool: an undo step may hold a fixture like this.
    auto loose = std::unique_ptr<tbFixture>(new tbFixture());
    loose->SetLibraryFixture(Lib(wxT("Spot")));
    m_Fixture->StartTest(0, 10000, false);
    loose->StartTest(0, 10000, false);
    gone->StartTest(1, 10000, false);
    macro->StartMacro(wxT("Strobe"), 0, tbLAYER_MACRO);
    tbLibMacro* strobe = macro->m_RunningMacro;
    TickTo(50);  // the Sweep's delay
    loose->OnTimer(50);
    ASSERT_NE(m_Fixture->m_MacroStep, nullptr);
    EXPECT_EQ(m_Fixture->m_MacroStep->m_Number, 1);

    // Sweep moves to place 1 and sets Pan to 30 now; Gone is no more.
    tbtest::WriteFile(tests, "macro = Other\n"
                     "step = set, Pan, 20, 0\n"
                     "macro = Sweep\n"
                     "step = set, Intensity, 255, 2\n"
                     "step = delay, 1\n"
                     "step = delay, 1\n"
                     "step = set, Pan, 30, 0\n");
    m_Library->Reload();
    for (tbFixture* f : {m_Fixture, loose.get()})
    {
        EXPECT_EQ(f->m_RunningMacro, m_Library->GetMacro(1));
        EXPECT_EQ(f->m_TestIndex, 1);
        ASSERT_NE(f->m_MacroStep, nullptr);
        EXPECT_EQ(f->m_MacroStep->m_Owner, m_Library->GetMacro(1));
        EXPECT_EQ(f->m_MacroStep->m_Number, 1);
        EXPECT_EQ(f->GetStateText(), wxT("Sweep"));
    }
    // The test whose macro went stops; its levels stay as set.
    EXPECT_EQ(gone->m_RunningMacro, nullptr);
    EXPECT_EQ(gone->m_MacroStep, nullptr);
    EXPECT_EQ(gone->m_TestState, 0u);
    EXPECT_TRUE(gone->GetStateText().empty());
    EXPECT_EQ(gone->FindParameterByName(wxT("Pan"))->m_TestLevel, 5);
    // A library fixture's macro is no test macro: it runs on untouched.
    EXPECT_EQ(macro->m_RunningMacro, strobe);

    // Reloads again: the test goes on with the new steps.
    m_Library->Reload();
    m_Library->Reload();
    for (int t = 0; t < 40; ++t)
    {
        m_Fixture->OnTimer(50);
        loose->OnTimer(50);
        gone->OnTimer(50);
        macro->OnTimer(50);
    }
    EXPECT_EQ(m_Pan->m_TestLevel, 30);
    EXPECT_EQ(loose->FindParameterByName(wxT("Pan"))->m_TestLevel, 30);
    EXPECT_EQ(m_Fixture->GetStateText(), wxT("Sweep"));
    loose->Release();
}

TEST_F(FixtureControl, AFixtureGoingAfterItsLibraryReadsNoLibraryParameter)
{
    // A frame destroyed without a close deletes the library before the
    // pool: a value with a level set still lets its channel go.
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    auto library = std::make_unique<tbFixtureLibrary>(nullptr);
    auto* f = new tbFixture();
    f->SetLibraryFixture(library->GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Std")));
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.10"), nullptr));
    f->RefreshPatch();
    f->GetParameter(1)->SetDirectValue(200, 0);
    EXPECT_EQ(s1->GetChannel(10), 200);
    library.reset();
    delete f;  // ASan: no read of the deleted library parameter
    EXPECT_EQ(s1->GetChannel(10), -1);
}

// An idle fixture is left out of the main timer's walk; every way of
// starting a fade, test or macro takes it in, and it leaves once done.
TEST_F(FixtureControl, TheTimerWalksAFixtureOnlyWhileItHasSomethingToDo)
{
    const struct
    {
        const char* what;
        std::function<void(tbFixture*)> start;
        int doneBy;  // ms
    } cases[] = {
        {"delayed macro", [](tbFixture* f) { f->StartMacro(wxT("Strobe"), 200, tbLAYER_MACRO); }, 0},
        {"macro", [](tbFixture* f) { f->RunMacro(wxT("Strobe"), tbLAYER_MACRO); }, 0},
        {"test", [](tbFixture* f) { f->StartTest(-1, 500, false); }, 0},
        {"fade to default", [](tbFixture* f) { f->RaiseFadeToDefault(); }, 1000},
        {"highlight", [](tbFixture* f) { f->ApplyToParameters(1, -1, tbLAYER_DIRECT, 300); }, 400},
        {"parameter fade", [](tbFixture* f) { f->FindParameterByName(wxT("Intensity"))->SetDirectValue(255, 300); }, 400},
        // A scene entry without values still gives its fixture the fade time.
        {"scene without values",
         [](tbFixture* f) {
             tbScene scene;
             auto entry = std::make_unique<tbSceneFixture>();
             entry->m_FixtureID = (int)f->m_Id.GetValue();
             scene.AppendEntry(std::move(entry));
             scene.Play(300);
         },
         400},
    };
    const int fadeTime = tbPreferences::ms_ControlFadeTime.load();
    tbPreferences::ms_ControlFadeTime = 1;  // s
    auto idle = [this] {
        m_Fixture->Release();
        m_Fixture->RunMacro(wxT("Nothing"), tbLAYER_MACRO);
        m_Fixture->m_FadeTimeLeft = 0;
        m_Fixture->m_DelayedMacroTime = 0;
    };
    for (const auto& c : cases)
    {
        idle();
        m_Now = 0;
        TickTo(100);
        EXPECT_FALSE(InWalk()) << c.what << ": idle";
        c.start(m_Fixture);
        EXPECT_TRUE(InWalk()) << c.what;
        if (c.doneBy > 0)
        {
            TickTo(c.doneBy + 100);
            EXPECT_FALSE(InWalk()) << c.what << ": done";
        }
    }
    // A paused test stands still out of the walk, and resumes in it.
    idle();
    m_Fixture->StartTest(-1, 500, false);
    m_Fixture->TogglePause();
    TickTo(m_Now + 100);
    EXPECT_FALSE(InWalk());
    m_Fixture->TogglePause();
    EXPECT_TRUE(InWalk());
    m_Fixture->Release();

    // Removed from the show while busy, deleted, and a new one added: the
    // walk holds no freed fixture (AddressSanitizer reads it otherwise).
    m_Fixture->RaiseFadeToDefault();
    EXPECT_TRUE(InWalk());
    g_Pool->Remove(m_Fixture, true, false, true);
    EXPECT_FALSE(InWalk());
    m_Fixture = MakeBound(wxT("Spot"), 2);
    m_Fixture->RaiseFadeToDefault();
    EXPECT_TRUE(InWalk());
    for (pqObjectWithProperties* o : m_Walk.Objects(*g_Pool))
        EXPECT_TRUE(g_Pool->Contains(o));
    tbPreferences::ms_ControlFadeTime = fadeTime;
}

// Drawings and groups never have anything to do on the timer; a universe
// and a busy fixture do.
TEST_F(FixtureControl, TheTimerWalkLeavesOutDrawingsGroupsAndIdleFixtures)
{
    tbUniverse* universe = Add(tbUNIVERSE_SACN, 7);
    auto* rectangle = new pqDrawObjectRectangle();
    auto* text = new pqDrawObjectText();
    auto* group = new tbGroup(wxT("G"), wxArrayInt());
    for (pqObjectWithProperties* o : std::vector<pqObjectWithProperties*>{rectangle, text, group})
        g_Pool->Add(o, false);
    const std::vector<pqObjectWithProperties*>& walk = m_Walk.Objects(*g_Pool);
    auto holds = [&walk](const pqObjectWithProperties* o) { return std::find(walk.begin(), walk.end(), o) != walk.end(); };
    EXPECT_TRUE(holds(universe));
    EXPECT_FALSE(holds(m_Fixture));
    EXPECT_FALSE(holds(rectangle));
    EXPECT_FALSE(holds(text));
    EXPECT_FALSE(holds(group));
    for (pqObjectWithProperties* o : std::vector<pqObjectWithProperties*>{rectangle, text, group})
        g_Pool->Remove(o, false, false, true);
}
