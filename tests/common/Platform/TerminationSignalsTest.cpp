// SIGTERM and SIGHUP reach the program as calls on its main loop; a signal
// it was started to ignore stays ignored.
#include "common/Platform/TerminationSignals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace
{
struct Restore
{
    Restore()
    {
        sigaction(SIGTERM, nullptr, &term);
        sigaction(SIGHUP, nullptr, &hup);
    }
    ~Restore()
    {
        tbTerminationSignals::Uninstall();
        sigaction(SIGTERM, &term, nullptr);
        sigaction(SIGHUP, &hup, nullptr);
    }
    struct sigaction term = {}, hup = {};
};

std::vector<int> PumpFor(const std::vector<int>& seen, size_t count)
{
    for (int i = 0; i < 200 && seen.size() < count; ++i)
        tbtest::PumpEvents(10);
    return seen;
}
}  // namespace

TEST(TerminationSignals, EachSignalIsHandedToTheMainLoop)
{
    Restore restore;
    std::vector<int> seen;
    tbTerminationSignals::Install([&seen](int signal) { seen.push_back(signal); });
    raise(SIGTERM);
    raise(SIGHUP);
    EXPECT_EQ(PumpFor(seen, 2), (std::vector<int>{SIGTERM, SIGHUP}));
}

TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored)
{
    Restore restore;
    signal(SIGHUP, SIG_IGN);
    std::vector<int> seen;
    tbTerminationSignals::Install([&seen](int signal) { seen.push_back(signal); });
    raise(SIGHUP);
    raise(SIGTERM);
    // Still alive after the SIGHUP; only the SIGTERM reached the handler.
    EXPECT_EQ(PumpFor(seen, 1), std::vector<int>{SIGTERM});
    tbtest::PumpEvents(50);
    EXPECT_EQ(seen, std::vector<int>{SIGTERM});
}
