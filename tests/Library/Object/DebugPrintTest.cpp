#include "Library/Object/DebugPrint.h"

#include <gtest/gtest.h>

TEST(DebugPrint, WritesTextUnchangedAsUtf8)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(DebugPrint(wxString()), 0);
    EXPECT_EQ(DebugPrint(wxT("100% done %s %d ")), 16);
    DebugPrint(wxT("same line"));
    DebugPrint(wxString::FromUTF8("\xC3\xA9t\xC3\xA9\n"));
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "100% done %s %d same line\xC3\xA9t\xC3\xA9\n");
    // Narrow writes still work afterwards: stdout must not have gone wide.
    EXPECT_GE(printf("%s", ""), 0);
}
