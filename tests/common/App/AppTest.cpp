#include "common/App/TembraApp.h"

#include <gtest/gtest.h>

TEST(AssertDetails, NullTextsCountAsEmpty)
{
    EXPECT_EQ(tbFormatAssertDetails(nullptr, 42, nullptr, nullptr, nullptr),
              wxT("File: \nLine: 42\nFunction: \nCondition: \nMessage: \n"));
    EXPECT_EQ(tbFormatAssertDetails(wxT("a.cpp"), 7, wxT("f"), wxT("x != 0"), wxT("bad")),
              wxT("File: a.cpp\nLine: 7\nFunction: f\nCondition: x != 0\nMessage: bad\n"));
}
