// Animated values: linear steps counted in timer intervals, the last step
// landing exactly on the target, and changes made while a value runs.
#include "Library/Canvas/AnimatedValue.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <vector>

namespace
{
// A timer event of a stopped timer that keeps its interval.
struct Tick
{
    // Starting and then stopping the timer leaves it idle with its interval recorded, so each
    // event it makes carries that interval for Step to count with, and no real tick ever fires.
    explicit Tick(int intervalMs)
    {
        timer.Start(intervalMs);
        timer.Stop();
    }
    wxTimerEvent Event() { return wxTimerEvent(timer); }
    wxTimer timer;
};

// Collects the value after each Step that reports a step taken and stops at the first Step that
// reports none; the limit of 100 ends the loop even for a value that would never finish.
std::vector<float> RunToEnd(pqAnimatedFloat& value, Tick& tick, int limit = 100)
{
    std::vector<float> seen;
    wxTimerEvent event = tick.Event();
    while (limit-- > 0 && value.Step(event))
        seen.push_back(value.m_Value);
    return seen;
}
}  // namespace

TEST(AnimatedValue, FourHundredMillisecondsTakeEightTicksOfFiftyAndEndExactly)
{
    Tick tick(50);
    pqAnimatedFloat value(1.0f);
    value.AnimateTo(400, 2.0f);
    EXPECT_TRUE(value.IsRunning());
    EXPECT_EQ(value.GetFinal(), 2.0f);
    const std::vector<float> seen = RunToEnd(value, tick);
    // 400 ms over 50 ms ticks is 400 / 50 = 8 steps, each adding an eighth of the delta 2 - 1, so
    // 0.125.
    ASSERT_EQ(seen.size(), 8u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(seen[i], 1.0f + 0.125f * (i + 1)) << "step " << i + 1;
    EXPECT_EQ(seen[7], 2.0f);
    EXPECT_FALSE(value.IsRunning());
    wxTimerEvent event = tick.Event();
    EXPECT_FALSE(value.Step(event)) << "an idle value answers at once";
    EXPECT_EQ(value.GetFinal(), 2.0f);
}

TEST(AnimatedValue, StepCountFollowsTheTimerInterval)
{
    struct Case
    {
        int interval, duration;
        size_t steps;
    } cases[] = {{100, 400, 4}, {50, 30, 1}, {50, 401, 9}, {7, 50, 8}};
    for (const Case& c : cases)
    {
        Tick tick(c.interval);
        pqAnimatedFloat value(0.0f);
        value.AnimateTo(c.duration, 5.0f);
        const std::vector<float> seen = RunToEnd(value, tick);
        EXPECT_EQ(seen.size(), c.steps) << c.interval << " ms ticks over " << c.duration;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), 5.0f);
    }
}

TEST(AnimatedValue, ZeroDurationSetsAtOnceAndLeavesARunningAnimationGoing)
{
    Tick tick(50);
    pqAnimatedFloat value;
    value.AnimateTo(0, 3.0f);
    EXPECT_EQ(value.m_Value, 3.0f);
    EXPECT_EQ(value.GetFinal(), 3.0f);
    EXPECT_FALSE(value.IsRunning());

    // Under way from 3 to 7: a jump to 10 goes on from 4, where it was, at
    // the old rate, and ends on 10.
    value.AnimateTo(200, 7.0f);
    wxTimerEvent event = tick.Event();
    value.Step(event);
    EXPECT_FLOAT_EQ(value.m_Value, 4.0f);
    // 200 ms is four ticks and one is spent, so three remain; the first of them gives 4 plus two
    // quarters of the old delta 7 - 3, that is 6.
    value.AnimateTo(0, 10.0f);
    EXPECT_EQ(value.m_Value, 10.0f);
    EXPECT_TRUE(value.IsRunning());
    EXPECT_EQ(value.GetFinal(), 10.0f);
    const std::vector<float> seen = RunToEnd(value, tick);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 4.0f + 0.5f * 4.0f);
    EXPECT_EQ(seen.back(), 10.0f);
}

TEST(AnimatedValue, SetDuringARunMovesAlongTheOldDeltaAndEndsOnTheNewValue)
{
    Tick tick(50);
    pqAnimatedFloat value(1.0f);
    value.AnimateTo(400, 2.0f);
    wxTimerEvent event = tick.Event();
    value.Step(event);
    value.Step(event);
    EXPECT_GT(value.m_Value, 1.0f);
    EXPECT_LT(value.m_Value, 2.0f);
    EXPECT_EQ(value.GetFinal(), 2.0f);

    value.Set(4.0f);
    EXPECT_EQ(value.m_Value, 4.0f);
    EXPECT_TRUE(value.IsRunning()) << "Set leaves the state";
    EXPECT_EQ(value.GetFinal(), 4.0f);
    value.Step(event);
    EXPECT_FLOAT_EQ(value.m_Value, 4.0f + 0.375f * 1.0f);  // progress 3/8 of the old delta 1
    const std::vector<float> rest = RunToEnd(value, tick);
    // Eight ticks in all: two before the Set, one just after, and five left.
    ASSERT_EQ(rest.size(), 5u);
    EXPECT_EQ(rest.back(), 4.0f);
}
