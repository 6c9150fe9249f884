// The driver of tests/fixture-control-olad.sh: olad, in a neighbouring
// network namespace, sends a universe over Art-Net with the levels the
// driver writes into a file (the script's feeder passes them on). A fixture
// patched to that universe in the running main frame receives them and
// follows their changes; Lock takes them into the locked layer, and a
// release with a fade, ticked by the main timer, ends on what olad sends.
// Skipped unless the script runs it (TEMBRA_OLAD_PEER names olad's address,
// TEMBRA_OLAD_LEVELS the file of levels).
#include "OladDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tbtest;

TEST(OladFixtureControl, ReceivedLevelsLockAndAReleaseFadeEndingOnThem)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    if (!peer || !getenv("TEMBRA_OLAD_LEVELS"))
        GTEST_SKIP() << "run by tests/fixture-control-olad.sh";
    OladFrame show;
    OladSends(40, 90);
    tbUniverse* universe = show.WaitForOladUniverse();
    ASSERT_NE(universe, nullptr) << "no Art-Net universe heard from olad";
    tbFixture* fixture = show.AddFixture(universe, 7);
    ASSERT_NE(fixture, nullptr);
    tbFixtureParameter* dimmer = fixture->GetParameter(0);
    tbFixtureParameter* colour = fixture->GetParameter(1);
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(dimmer->m_Universe, universe);

    auto receives = [&](int first, int second) {
        return PumpUntil([&] { return dimmer->GetReceivedLevel() == first && colour->GetReceivedLevel() == second; },
                         kOladWaitMs);
    };
    // The received levels follow olad.
    ASSERT_TRUE(receives(40, 90)) << "state " << universe->GetState() << ", levels " << dimmer->GetReceivedLevel() << " "
                                  << colour->GetReceivedLevel();
    OladSends(200, 100);
    ASSERT_TRUE(receives(200, 100)) << dimmer->GetReceivedLevel() << " " << colour->GetReceivedLevel();
    EXPECT_EQ(fixture->m_Status.GetValue(), 0);

    // Lock takes them; they hold while olad goes on.
    fixture->Lock();
    fixture->UpdateStatus();
    EXPECT_EQ(dimmer->m_LockedLevel, 200);
    EXPECT_EQ(colour->m_LockedLevel, 100);
    EXPECT_EQ(fixture->m_Status.GetValue(), (int)tbLAYER_LOCKED);
    OladSends(150, 60);
    ASSERT_TRUE(receives(150, 60));
    EXPECT_EQ(dimmer->GetLayerValue(255), 200);
    EXPECT_EQ(universe->GetChannel(0), 200);
    EXPECT_EQ(universe->GetChannel(1), 100);

    // Dimmer to 0 at once, then every layer released over a second: the
    // main timer moves the fade from 0 up to what olad sends, where the
    // layer lets go and olad's level shows.
    dimmer->SetDirectValue(0, 0);
    EXPECT_EQ(universe->GetChannel(0), 0);
    fixture->ApplyToParameters(0, -1, -1, 1000);
    std::vector<int> seen;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const int level = dimmer->GetLayerValue(255);
            if (level != -1 && (seen.empty() || seen.back() != level))
                seen.push_back(level);
            return dimmer->m_Layers == 0 && colour->m_Layers == 0;
        },
        kOladWaitMs))
        << "the release fade did not end";
    ASSERT_GE(seen.size(), 3u) << "the fade moved in steps";
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << "toward olad's 150";
    EXPECT_LE(seen.back(), 150);
    EXPECT_EQ(universe->GetChannel(0), -1);
    EXPECT_EQ(universe->GetChannel(1), -1);
    EXPECT_EQ(universe->GetLevel(0), 150);
    EXPECT_EQ(universe->GetLevel(1), 60);
    EXPECT_EQ(fixture->m_Status.GetValue(), 0);
    std::printf("fixture control: received 40,90 then 200,100; locked %d,%d; release fade %d..%d ended on olad's %d\n",
                200, 100, seen.front(), seen.back(), universe->GetLevel(0));

    g_Pool->Remove(fixture, true, false, true);
}
