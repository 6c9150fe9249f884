/*
 * Counts animation time in timer intervals: Start sets the duration, each StepBy adds one interval
 * and hands the elapsed fraction to Apply, and the step that reaches the duration clears the
 * state. pqAnimatedFloat turns that fraction into a point on the line from its start to its
 * target.
 */
#include "Library/Canvas/AnimatedValue.h"

#include <wx/listimpl.cpp>
#include <wx/timer.h>

WX_DEFINE_LIST(pqAnimatedFloatList);

void pqAnimatedValue::Start(int durationMs)
{
    m_Elapsed = 0;
    m_Duration = durationMs;
    m_Running = true;
}

bool pqAnimatedValue::Step(const wxTimerEvent& event)
{
    return StepBy(event.GetInterval());
}

bool pqAnimatedValue::StepBy(int intervalMs)
{
    if (m_Duration == 0)
        return false;
    m_Elapsed += intervalMs;
    // A duration of 400 stepped by 50 gives 0.125, 0.25 and so on, and reaches 1.0 on the eighth
    // step, which also ends the animation.
    Apply(static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration));
    if (m_Elapsed >= m_Duration)
    {
        m_Duration = 0;
        m_Elapsed = 0;
        m_Running = false;
    }
    return true;
}

void pqAnimatedFloat::Apply(float progress)
{
    if (progress >= 1.0f)
        m_Value = m_Target;
    else
        m_Value = m_Start + progress * m_Delta;
}

void pqAnimatedFloat::AnimateTo(int durationMs, float target)
{
    m_Start = m_Value;
    m_Target = target;
    if (durationMs != 0)
    {
        Start(durationMs);
        m_Delta = target - m_Value;
    }
    else
    {
        m_Value = target;
    }
}

void pqAnimatedFloat::Set(float value)
{
    m_Value = value;
    m_Start = value;
    m_Target = value;
}

void pqAnimatedValue::Stop()
{
    m_Duration = 0;
    m_Elapsed = 0;
    m_Running = false;
}

void pqAnimatedFloat::StopAt(float value)
{
    Set(value);
    Stop();
}
