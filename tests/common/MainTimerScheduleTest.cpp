#include "common/MainTimerSchedule.h"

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
