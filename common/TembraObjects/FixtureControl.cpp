// A fixture's tests and macros, its release and pause, and its tick.
#include "common/TembraObjects/Fixture.h"

#include "Library/Object/DebugPrint.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibMacro.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/App/Preferences.h"

#include <cmath>
#include <cstdlib>

// Clears the running macro only when it is a test macro; a macro started by RunMacro keeps its
// pointer. The test layer goes first, then every layer at once, and the status is worked out
// again.
void tbFixture::Release()
{
    if (m_TestIndex != -1)
    {
        m_RunningMacro = nullptr;
        m_MacroStep = nullptr;
    }
    m_TestState = 0;
    m_TestIndex = -1;
    for (tbFixtureParameter* p : m_Parameters)
        p->SetTestValue(-1, 0);
    for (tbFixtureParameter* p : m_Parameters)
        p->ReleaseLayer(-1, 0);
    UpdateStatus();
}

// Swaps running and paused; an idle test stays idle. The wake puts the fixture back into the main
// timer's walk, which a paused parameter test had left.
void tbFixture::TogglePause()
{
    if (m_TestState == 1)
        m_TestState = 2;
    else if (m_TestState == 2)
        m_TestState = 1;
    WakeTick();
}

void tbFixture::StartTest(int testIndex, int stepTimeMs, bool invertDefaults)
{
    // A step time of 0 or less starts nothing: the step never divides by it.
    if (stepTimeMs <= 0)
        return;
    // The index and running state are set before the macro lookup, so with no macro found the
    // state stays running while GetStateText gives an empty text.
    m_TestIndex = testIndex;
    m_TestState = 1;
    WakeTick();
    m_TestElapsed = 0;
    m_TestStepTime = stepTimeMs;
    if (testIndex != -1)
    {
        // Any negative index other than -1 finds no macro.
        tbLibMacro* macro = g_FixtureLibrary && testIndex >= 0 ? g_FixtureLibrary->GetMacro((uint32_t)testIndex) : nullptr;
        if (!macro || macro->m_Steps.IsEmpty())
        {
            m_RunningMacro = nullptr;
            m_MacroStep = nullptr;
            return;
        }
        m_RunningMacro = macro;
        m_MacroStep = macro->GetStep(0);
        m_MacroWait = 0;
        // On the test layer, ExecuteMacroStep scales the macro's times by the step time.
        m_MacroLayer = tbLAYER_TEST;
        ExecuteMacroStep();
    }
    else
    {
        // Each value first gets a direct level: the library default, or 255 minus it when inverted
        // (a default of 0 gives 255). Without inversion, a value already won by the direct layer
        // keeps its level.
        for (tbFixtureParameter* p : m_Parameters)
        {
            const int def = p->m_LibParameter ? p->m_LibParameter->m_Default : 0;
            if (invertDefaults)
                p->SetDirectValue(255 - def, 0);
            else if (p->GetActiveLayer(255) != tbLAYER_DIRECT)
                p->SetDirectValue(def, 0);
        }
        // Takes the first parameter to test; a step of 0 ms sets its first level without moving
        // time on.
        m_TestParameter = NextTestParameter(nullptr);
        StepParameterTest(0);
    }
    UpdateStatus();
}

// A test-only parameter wins outright, the first one in list order. When every value is skipped,
// the first is taken. Otherwise the walk goes round from current to the next unskipped value. A
// null or unknown current starts from the last index, so with 3 values the walk begins at index 0.
tbFixtureParameter* tbFixture::NextTestParameter(tbFixtureParameter* current) const
{
    if (m_Parameters.empty())
        return nullptr;
    for (tbFixtureParameter* p : m_Parameters)
        if (p->m_LibParameter && p->m_LibParameter->m_TestOnly)
            return p;
    bool allSkipped = true;
    for (tbFixtureParameter* p : m_Parameters)
        allSkipped = allSkipped && p->m_LibParameter && p->m_LibParameter->m_Skip;
    if (allSkipped)
        return m_Parameters.front();
    size_t at = m_Parameters.size() - 1;
    for (size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i] == current)
            at = i;
    for (size_t n = 1; n <= m_Parameters.size(); ++n)
    {
        tbFixtureParameter* p = m_Parameters[(at + n) % m_Parameters.size()];
        if (!p->m_LibParameter || !p->m_LibParameter->m_Skip)
            return p;
    }
    return m_Parameters.front();
}

// Moves time on and, when the step time is reached, releases the current value's test level and
// takes the next parameter. The level then runs a triangle from the direct level d: d + elapsed /
// step * 510, folded above 255. With d 0 and a step of 1000 ms, 250 ms gives 127 and 750 ms gives
// 510 - 382 = 128. The result is capped at 255 and at the library limit.
void tbFixture::StepParameterTest(int elapsedMs)
{
    if (!m_TestParameter || m_TestStepTime <= 0)
        return;
    m_TestElapsed += elapsedMs;
    if (m_TestElapsed >= m_TestStepTime)
    {
        // Only the remainder is carried, and the parameter advances at most once per call, however
        // much time passed.
        m_TestElapsed -= m_TestStepTime;
        m_TestParameter->SetTestValue(-1, 0);
        m_TestParameter = NextTestParameter(m_TestParameter);
        if (!m_TestParameter)
            return;
    }
    const int d = m_TestParameter->m_DirectLevel;
    // A direct level outside 0 to 255 stops the step with a debug print; the test level stays as
    // it was.
    if (d < 0 || d > 255)
    {
        DebugPrint(wxT("Value incorrect\n"));
        return;
    }
    int x = (int)((float)d + (float)m_TestElapsed / (float)m_TestStepTime * 510.0f);
    if (x > 255)
        x = 510 - x;
    x = std::abs(x);
    if (x > 255)
        x = 255;
    const int limit = m_TestParameter->m_LibParameter ? m_TestParameter->m_LibParameter->m_Limit : 255;
    if (x > limit)
        x = limit;
    m_TestParameter->SetTestValue(x, 0);
}

// Any nonzero delay stores the name and layer for OnTimer to count down; a later call replaces a
// macro still waiting.
void tbFixture::StartMacro(const wxString& name, int delayMs, std::uint32_t layer)
{
    if (delayMs != 0)
    {
        m_DelayedMacroName = name;
        m_DelayedMacroLayer = layer;
        m_DelayedMacroTime = delayMs;
        WakeTick();
        return;
    }
    RunMacro(name, layer);
}

// The macro is looked up by name in the bound library fixture. A missing or empty one clears the
// running macro and step, which ends any macro running. Otherwise the macro starts at step 0 with
// no wait, and its first step runs at once.
void tbFixture::RunMacro(const wxString& name, std::uint32_t layer)
{
    tbLibMacro* macro = m_LibFixture ? m_LibFixture->FindMacro(name) : nullptr;
    if (!macro || macro->m_Steps.IsEmpty())
    {
        m_RunningMacro = nullptr;
        m_MacroStep = nullptr;
        return;
    }
    m_RunningMacro = macro;
    m_MacroStep = macro->GetStep(0);
    m_MacroWait = 0;
    m_MacroLayer = layer;
    WakeTick();
    ExecuteMacroStep();
    UpdateStatus();
}

// Counts down the wait, then runs the step whose number follows the current one. A null step, left
// by a loop, restarts at step 0. When no step follows, the macro ends.
void tbFixture::StepTest(int elapsedMs)
{
    if (!m_RunningMacro)
        return;
    if (m_MacroWait != 0)
    {
        m_MacroWait -= elapsedMs;
        if (m_MacroWait > 0)
            return;
        m_MacroWait = 0;
    }
    m_MacroStep = m_MacroStep ? m_RunningMacro->GetStep((unsigned)(m_MacroStep->m_Number + 1)) : m_RunningMacro->GetStep(0);
    if (m_MacroStep)
    {
        ExecuteMacroStep();
        return;
    }
    // Set to 1 or 2 by BeginIntensityFade; either one releases intensity's direct layer over 5000
    // ms once the macro ends, and the fade keeps the tick going.
    if (m_ReleaseIntensityAtEnd)
    {
        m_ReleaseIntensityAtEnd = 0;
        if (tbFixtureParameter* intensity = FindParameterByName(wxT("Intensity")))
        {
            intensity->ReleaseLayer(tbLAYER_DIRECT, 5000);
            if (m_FadeTimeLeft < 5000)
                m_FadeTimeLeft = 5000;
            WakeTick();
        }
    }
    m_RunningMacro = nullptr;
    UpdateStatus();
}

// Works only on the test or macro layer. Test times scale by the step time over 10000: a step time
// of 2000 gives 0.2, so a delay of 5000 waits 1000 ms. Steps on the macro layer use their raw
// values.
void tbFixture::ExecuteMacroStep()
{
    const tbLibMacroStep* step = m_MacroStep;
    if (!step || (m_MacroLayer != tbLAYER_TEST && m_MacroLayer != tbLAYER_MACRO))
        return;
    const float scale = (float)m_TestStepTime / 10000.0f;
    const bool test = m_MacroLayer == tbLAYER_TEST;
    auto find = [this](const wxString& name) -> tbFixtureParameter* {
        if (!m_LibFixture)
            return nullptr;
        tbLibParameter* lib = m_LibFixture->FindParameter(name, false);
        return lib ? GetParameter((size_t)lib->m_Index) : nullptr;
    };
    // The highlight and default markers resolve per parameter; highlight without a library
    // parameter gives -1, which releases the value.
    auto levelFor = [step](tbFixtureParameter* p) {
        if (step->m_Value == tbLibMacroStep::LevelHighlight)
            return p->m_LibParameter ? p->m_LibParameter->m_Highlight : -1;
        if (step->m_Value == tbLibMacroStep::LevelDefault)
            return p->m_LibParameter ? p->m_LibParameter->m_Default : 0;
        return step->m_Value;
    };
    switch (step->m_Kind)
    {
    case tbLibMacroStep::KindSet:
    {
        // A set step reopens the delay, so in a test only the first delay after a set waits.
        m_TestDelayTaken = false;
        // "all" sets every value at once. A single named parameter on the test layer fades over
        // the scaled step time.
        if (step->m_ParameterName == wxT("all"))
        {
            for (tbFixtureParameter* p : m_Parameters)
            {
                if (test)
                    p->SetTestValue(levelFor(p), 0);
                else
                    p->SetMacroValue(levelFor(p));
            }
        }
        else if (tbFixtureParameter* p = find(step->m_ParameterName))
        {
            if (test)
                p->SetTestValue(levelFor(p), (int)(scale * (float)step->m_Time));
            else
                p->SetMacroValue(levelFor(p));
        }
        break;
    }
    case tbLibMacroStep::KindDelay:
        if (test)
        {
            if (!m_TestDelayTaken)
            {
                m_MacroWait = (int)(scale * (float)step->m_Value);
                m_TestDelayTaken = true;
            }
        }
        else
            m_MacroWait = step->m_Value;
        break;
    case tbLibMacroStep::KindReleaseOne:
        if (tbFixtureParameter* p = find(step->m_ParameterName))
        {
            if (test)
                p->SetTestValue(-1, 0);
            else
                p->SetMacroValue(-1);
        }
        break;
    case tbLibMacroStep::KindReleaseAll:
        for (tbFixtureParameter* p : m_Parameters)
        {
            if (test)
                p->SetTestValue(-1, 0);
            else
                p->SetMacroValue(-1);
        }
        break;
    // The step is cleared so that the next StepTest restarts at step 0; a looping macro never ends
    // on its own.
    case tbLibMacroStep::KindLoop:
        m_MacroStep = nullptr;
        break;
    default:
        break;
    }
}

// Either flag value makes StepTest release intensity when the running macro ends.
void tbFixture::BeginIntensityFade(bool release, int fadeMs)
{
    m_ReleaseIntensityAtEnd = release ? 2 : 1;
    FadeOutIntensity(release, fadeMs, tbLAYER_DIRECT);
}

// Releases the layer or drives intensity's direct level to 0 over the fade. The fade time left is
// raised to the longest fade, so the values keep ticking until it ends. A fixture without an
// "Intensity" parameter is left unchanged.
void tbFixture::FadeOutIntensity(bool release, int fadeMs, int layer)
{
    tbFixtureParameter* intensity = FindParameterByName(wxT("Intensity"));
    if (!intensity)
        return;
    if (release)
        intensity->ReleaseLayer(layer, fadeMs);
    else
        intensity->SetDirectValue(0, fadeMs);
    if (m_FadeTimeLeft < fadeMs)
        m_FadeTimeLeft = fadeMs;
    WakeTick();
    UpdateStatus();
}

// The preference is in seconds: 3 gives 3000 ms of ticks.
void tbFixture::RaiseFadeToDefault()
{
    const int fade = tbPreferences::ms_ControlFadeTime.load() * 1000;
    if (m_FadeTimeLeft < fade)
        m_FadeTimeLeft = fade;
    WakeTick();
}

// A paused parameter test at 128 on Pan's fine byte reads "[Paused] Testing Pan Fine @ 128"; a
// test macro shows only its name.
wxString tbFixture::GetStateText() const
{
    if (m_TestState == 0)
        return wxString();
    const wxString paused = m_TestState == 2 ? wxString(wxT("[Paused] ")) : wxString();
    if (m_TestIndex != -1)
    {
        tbLibMacro* macro = g_FixtureLibrary && m_TestIndex >= 0 ? g_FixtureLibrary->GetMacro((uint32_t)m_TestIndex) : nullptr;
        return macro ? paused + macro->m_Name : wxString();
    }
    if (!m_TestParameter || !m_TestParameter->m_LibParameter)
        return wxString();
    wxString text = paused + wxT("Testing ") + m_TestParameter->m_LibParameter->m_Name;
    if (m_TestParameter->m_LibParameter->m_Fine)
        text += wxT(" Fine");
    return text + wxString::Format(wxT(" @ %d"), m_TestParameter->m_TestLevel);
}

void tbFixture::PrefetchTick(int stage) const
{
    if (stage == 0)
    {
        __builtin_prefetch(&m_FadeTimeLeft);
        __builtin_prefetch(m_Patch.GetPartListAddress());
        return;
    }
    // An idle tick reads no value: ask for none.
    if (m_FadeTimeLeft <= 0 && m_TestState != 1)
        return;
    // At most 8 values are asked for here; OnTimer asks for the whole block.
    const size_t count = std::min<size_t>(m_ParameterBlockSize, 8);
    for (size_t i = 0; i < count; ++i)
        __builtin_prefetch(&m_ParameterBlock[i].m_Fixture, 1);
    // The list of patch parts that every value's output reads.
    __builtin_prefetch(m_Patch.GetPartStorage());
}

// In order: the running macro's step, the delayed macro, the parameter test, then the fade
// countdown and the values' own tick.
void tbFixture::OnTimer(int elapsedMs)
{
    // A test macro stands still while the test is paused.
    if (m_RunningMacro && m_MacroLayer && !(m_MacroLayer == tbLAYER_TEST && m_TestState == 2))
        StepTest(elapsedMs);
    // The delayed macro starts on the tick that brings the countdown to 0 or below; the overshoot
    // is dropped.
    if (m_DelayedMacroTime > 0)
    {
        m_DelayedMacroTime -= elapsedMs;
        if (m_DelayedMacroTime <= 0)
            RunMacro(m_DelayedMacroName, m_DelayedMacroLayer);
    }
    // A paused parameter test, or a test macro, does not step here.
    if (m_TestState == 1 && m_TestIndex == -1)
        StepParameterTest(elapsedMs);
    // The fade is read before the countdown, so its last tick still ticks the values: 20 ms left
    // with 30 elapsed goes to -10 after one more tick.
    const bool fading = m_FadeTimeLeft > 0;
    if (fading)
        m_FadeTimeLeft -= elapsedMs;
    if (fading || m_TestState == 1)
    {
        // The values lie in one block in list order. Every value's tick line
        // is asked for at once, so the loads overlap instead of each value
        // waiting for its own.
        tbFixtureParameter* const block = m_ParameterBlock;
        const size_t count = m_ParameterBlockSize;
        for (size_t i = 0; i < count; ++i)
            __builtin_prefetch(&block[i].m_Fixture, 1);
        // The patch parts that their output reads, likewise.
        for (size_t i = 0; i < m_Patch.GetPartCount(); ++i)
            __builtin_prefetch(m_Patch.GetPart(i));
        // Ticks every value of the block in one pass with the same elapsed time.
        tbFixtureParameter::TickBlock(block, count, elapsedMs);
    }
    // Idle again: the main timer's walk leaves it out from the next tick.
    if (m_InTickWalk && !NeedsTick())
        TickNeedsChanged();
}
