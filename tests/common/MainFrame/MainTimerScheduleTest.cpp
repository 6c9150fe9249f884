#include "common/MainFrame/MainTimerSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records what each tick drove, one letter per duty.
struct RecordingDuties : tbMainTimerDuties
{
    std::vector<std::string> log;
    std::vector<uint32_t> elapsed;
    int seconds = 0;
    int fives = 0;
    void OnFirstTick() override { log.push_back("first"); }
    void TickAll(uint32_t e) override
    {
        log.push_back("tick");
        elapsed.push_back(e);
    }
    void OnceASecond() override
    {
        log.push_back("1s");
        ++seconds;
    }
    void EveryFiveSeconds() override
    {
        log.push_back("5s");
        ++fives;
    }
};
}  // namespace

TEST(MainTimerSchedule, OnceASecondOnTheTwentiethTickAndFirstTickOnce)
{
    tbMainTimerSchedule s;
    RecordingDuties d;
    uint32_t now = 100000;
    s.Start(now);
    for (int tick = 1; tick <= 19; ++tick)
        s.Tick(now += 50, d);
    EXPECT_EQ(d.seconds, 0);
    s.Tick(now += 50, d);  // tick 20: 1000 ms gathered
    EXPECT_EQ(d.seconds, 1);
    EXPECT_EQ(d.log.front(), "first");
    EXPECT_EQ(std::count(d.log.begin(), d.log.end(), "first"), 1);
    EXPECT_EQ(d.log.back(), "1s");
    EXPECT_EQ(d.log[d.log.size() - 2], "tick");  // objects are ticked before the duties
    for (uint32_t e : d.elapsed)
        EXPECT_EQ(e, 50u);
    // The second after: again 20 ticks, not 19 (the overshoot is dropped).
    for (int tick = 1; tick <= 19; ++tick)
        s.Tick(now += 50, d);
    EXPECT_EQ(d.seconds, 1);
    s.Tick(now += 50, d);
    EXPECT_EQ(d.seconds, 2);
    // Five-second duties at 5000 ms.
    for (int tick = 0; tick < 60; ++tick)
        s.Tick(now += 50, d);
    EXPECT_EQ(d.fives, 1);
    EXPECT_EQ(d.seconds, 5);
}

TEST(MainTimerSchedule, ThreeSecondGapRunsBothDutiesInOneTickWithTheLongInterval)
{
    tbMainTimerSchedule s;
    RecordingDuties d;
    uint32_t now = 5000;
    s.Start(now);
    for (int tick = 0; tick < 45; ++tick)  // 2250 ms: the 1 s duties ran twice
        s.Tick(now += 50, d);
    ASSERT_EQ(d.seconds, 2);
    ASSERT_EQ(d.fives, 0);
    d.log.clear();
    s.Tick(now += 3000, d);  // the timer stood still while a show opened
    EXPECT_EQ(d.elapsed.back(), 3000u);
    EXPECT_EQ((std::vector<std::string>{"tick", "1s", "5s"}), d.log);
    EXPECT_EQ(s.m_OneSecondElapsed, 0);
    EXPECT_EQ(s.m_FiveSecondElapsed, 0);
}

TEST(MainTimerSchedule, ClockWrapAroundGivesTheTrueInterval)
{
    tbMainTimerSchedule s;
    RecordingDuties d;
    s.Start(0xFFFFFFF0u);
    s.Tick(0x00000022u, d);  // 0x32 = 50 ms later, across the wrap
    EXPECT_EQ(d.elapsed.back(), 50u);
}

namespace
{
struct RestingDuties : RecordingDuties
{
    std::vector<uint32_t> rested;
    void Rested(uint32_t e) override { rested.push_back(e); }
};
}  // namespace

TEST(MainTimerSchedule, RestingTimerWaitsForTheNextDutyAndKeepsTheirCadence)
{
    tbMainTimerSchedule s;
    RestingDuties d;
    uint32_t now = 7000;
    s.Start(now);
    EXPECT_EQ(s.NextInterval(true), (int)tbMainTimerSchedule::ms_Interval);
    s.Tick(now += 50, d);
    EXPECT_EQ(s.NextInterval(false), 950);  // to the once-a-second duty
    // Resting ticks, each at the interval the schedule asked for: the
    // one-second duties every second, the five-second ones every fifth.
    for (int i = 0; i < 10; ++i)
        s.Tick(now += s.NextInterval(false), d, true);
    EXPECT_EQ(d.seconds, 10);
    EXPECT_EQ(d.fives, 2);
    // The per-tick duties get one interval; the rest of the rest goes to Rested.
    for (size_t i = 1; i < d.elapsed.size(); ++i)
        EXPECT_EQ(d.elapsed[i], 50u) << i;
    ASSERT_EQ(d.rested.size(), 10u);
    EXPECT_EQ(d.rested[0], 900u);
    EXPECT_EQ(d.rested[1], 950u);
    // A five-second duty that falls between seconds is not put off.
    s.m_OneSecondElapsed = 100;
    s.m_FiveSecondElapsed = 4800;
    EXPECT_EQ(s.NextInterval(false), 200);
    // Sums at or past their thresholds (a timer that fired early) tick at once.
    s.m_OneSecondElapsed = 1000;
    EXPECT_EQ(s.NextInterval(false), 1);
}

TEST(MainTimerSchedule, WakeGoesOnAsIfTheTimerHadTickedAllAlong)
{
    tbMainTimerSchedule s;
    RestingDuties d;
    uint32_t now = 20000;
    s.Start(now);
    s.Tick(now += 1000, d);  // the once-a-second duties ran; the sums are 0
    ASSERT_EQ(d.seconds, 1);
    d.elapsed.clear();
    // Work arrives 970 ms into the rest: a running timer would have ticked
    // 20 ms ago and would tick again in 30 ms.
    EXPECT_EQ(s.Wake(now += 970, d), 30);
    ASSERT_EQ(d.rested.size(), 1u);
    EXPECT_EQ(d.rested[0], 950u);
    EXPECT_EQ(s.m_OneSecondElapsed, 950);
    EXPECT_EQ(d.seconds, 1);  // duties only from a tick
    // That tick: what woke sees one interval, as it would have, and the
    // second is due.
    s.Tick(now += 30, d);
    ASSERT_EQ(d.elapsed.size(), 1u);
    EXPECT_EQ(d.elapsed[0], 50u);
    EXPECT_EQ(d.seconds, 2);
    // Woken right at a tick of the grid (or twice at once): the next a whole
    // interval on, nothing rested.
    d.rested.clear();
    EXPECT_EQ(s.Wake(now, d), 50);
    EXPECT_TRUE(d.rested.empty());
    // A rested tick shorter than an interval hands it all to the per-tick duties.
    d.rested.clear();
    s.Tick(now += 30, d, true);
    EXPECT_EQ(d.elapsed.back(), 30u);
    EXPECT_TRUE(d.rested.empty());
}
