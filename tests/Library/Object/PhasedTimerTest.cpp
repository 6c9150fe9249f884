#include "Library/Object/PhasedTimer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/event.h>

TEST(PhasedTimer, DelayToGridIsTheTimeToTheNextTickOfTheGrid)
{
    const struct
    {
        long long since;
        int period;
        int delay;
    } cases[] = {
        {0, 100, 100},     // woken right at a tick: the next one a period on
        {30, 100, 70},     // within the first period
        {99, 100, 1},      // just before a tick
        {100, 100, 100},   // a tick passed unseen while resting: the next one
        {250, 100, 50},    // rested over two ticks
        {1234, 300, 266},  // the chat's period
        {-5, 100, 100},    // a clock that stepped back counts as a tick just now
        {10, 0, 1},        // no period: at once
    };
    for (const auto& c : cases)
        EXPECT_EQ(pqPhasedTimer::DelayToGrid(c.since, c.period), c.delay) << c.since << " " << c.period;
}

namespace
{
struct Counter : wxEvtHandler
{
    int ticks = 0;
    pqPhasedTimer timer{this, wxID_ANY, 20};
    Counter()
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            ++ticks;
            if (restAfter >= 0 && ticks >= restAfter)
                timer.Rest();
        });
    }
    int restAfter = -1;
    // Pumps until the count is reached; a generous bound, not a measure.
    bool WaitFor(int count)
    {
        for (int i = 0; i < 1000 && ticks < count; ++i)
            tbtest::PumpEvents(5);
        return ticks >= count;
    }
};
}  // namespace

TEST(PhasedTimer, RestsUntilWokenAndThenTicksPeriodicallyAgain)
{
    Counter c;
    // Never started: a wake does not start it (its owner did not want ticks).
    c.timer.Wake();
    EXPECT_FALSE(c.timer.IsRunning());

    c.restAfter = 2;
    c.timer.StartPeriodic();
    ASSERT_TRUE(c.WaitFor(2));
    EXPECT_FALSE(c.timer.IsRunning());
    tbtest::PumpEvents(60);
    EXPECT_EQ(c.ticks, 2);  // no tick while resting

    // Woken, it ticks again and keeps ticking (periodic, not once).
    c.restAfter = -1;
    c.timer.Wake();
    EXPECT_TRUE(c.timer.IsRunning());
    EXPECT_TRUE(c.timer.IsOneShot());  // to the grid first
    ASSERT_TRUE(c.WaitFor(3));
    EXPECT_TRUE(c.timer.IsRunning());
    EXPECT_FALSE(c.timer.IsOneShot());
    EXPECT_EQ(c.timer.GetInterval(), 20);
    ASSERT_TRUE(c.WaitFor(5));
    // A wake while it runs changes nothing.
    c.timer.Wake();
    EXPECT_FALSE(c.timer.IsOneShot());
    c.timer.Stop();
}
