// The harness's self-test (tests/harness-selftest.sh), not part of the run:
// every suite here must come out of ctest as failed, through the same
// set-up as every test program (the test main, tests/support/run-suite.sh).
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

TEST(HarnessFails, OnAFailedExpectation)
{
    EXPECT_EQ(1 + 1, 3) << "a failure the harness must see";
}

// With CI=true, where nothing may skip for want of something.
TEST(HarnessEnvironmentSkip, FailsInCi)
{
    TEMBRA_SKIP_ENV() << "the self-test's missing program";
}

// A test that ends the process with status 0 hides the rest of its suite
// from ctest unless the harness catches it.
TEST(HarnessEarlyExit, EndsTheProcessWithStatusZero)
{
    fflush(nullptr);
    _exit(0);
}

TEST(HarnessEarlyExit, NeverRuns)
{
    ADD_FAILURE() << "ran after a test that ended the process";
}

// exit() runs the exit handlers (gtest's among them) before it ends.
TEST(HarnessExit, EndsThroughExitWithStatusZero)
{
    exit(0);
}

// A suite of disabled tests only: its process runs no test, which must not
// pass as a suite that did.
TEST(HarnessNoTestRuns, DISABLED_IsNeverRun)
{
    ADD_FAILURE() << "a disabled test ran";
}

// Memory lost through a function of the program's own: the leak report must
// name the function (a machine without the symbolizer gives addresses only,
// and no suppression, which names functions, can match there).
void* volatile g_HarnessSink = nullptr;
__attribute__((noinline)) void HarnessLeakingFunction()
{
    g_HarnessSink = malloc(64);
    g_HarnessSink = nullptr;
}

TEST(HarnessLeak, IsReportedWithItsFunctionsName)
{
    HarnessLeakingFunction();
}
