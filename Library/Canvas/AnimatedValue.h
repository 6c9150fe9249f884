#pragma once
#include "Library/Object/Object.h"

#include <wx/list.h>

class wxTimerEvent;

// A value that moves to a target over a number of milliseconds, one step per
// timer tick. Time is counted in the timer's nominal intervals, not measured,
// so an animation takes a fixed number of ticks whatever the real delays.
class pqAnimatedValue : public pqObject
{
public:
    pqAnimatedValue() = default;
    ~pqAnimatedValue() override = default;

    virtual pqAnimatedValue* GetSelf() { return this; }
    // Shows the state at progress 0 (start) .. 1 (end); the last step may pass
    // a progress above 1.
    virtual void Apply(float progress) = 0;

    // Elapsed 0, under way for durationMs (positive).
    void Start(int durationMs);
    // One tick of the timer that sent the event; true when an animation was
    // under way (also on the step that ends it).
    bool Step(const wxTimerEvent& event);
    // The same with the interval given directly.
    bool StepBy(int intervalMs);
    bool IsRunning() const { return m_Running; }
    // Ends an animation under way where it stands; no further step moves it.
    void Stop();
    int GetDuration() const { return m_Duration; }

protected:
    int m_Duration = 0;
    int m_Elapsed = 0;
    bool m_Running = false;
};

// A float that follows the progress in a straight line from its start.
class pqAnimatedFloat : public pqAnimatedValue
{
public:
    pqAnimatedFloat() = default;
    explicit pqAnimatedFloat(float value) : m_Value(value) {}

    void Apply(float progress) override;

    // From the current value to target over durationMs; 0 sets it at once (an
    // animation under way then goes on from there at its old rate and ends on
    // the new target).
    void AnimateTo(int durationMs, float target);
    // Value, start and target all become value; the state stays.
    void Set(float value);
    // Set, and an animation under way ends: the value stays where it is put.
    void StopAt(float value);
    // The target while an animation is under way, else the current value.
    float GetFinal() const { return m_Duration != 0 ? m_Target : m_Value; }
    float GetStart() const { return m_Start; }

    float m_Value = 0.0f;

protected:
    float m_Start = 0.0f;
    float m_Delta = 0.0f;
    float m_Target = 0.0f;
};

// The animated values a canvas steps on each tick; it never owns them.
WX_DECLARE_LIST(pqAnimatedValue, pqAnimatedFloatList);
