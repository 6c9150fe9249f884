// The alphabetical names of batch members, as spreadsheets name columns.
#include "common/BatchLetters.h"

#include <gtest/gtest.h>

TEST(BatchLetters, NamesRunThroughEachLengthInTurn)
{
    const std::pair<long long, const char*> cases[] = {
        {0, "A"},      {1, "B"},      {25, "Z"},     {26, "AA"},   {27, "AB"},    {51, "AZ"},  {52, "BA"},
        {675, "YZ"},   {676, "ZA"},   {701, "ZZ"},   {702, "AAA"}, {703, "AAB"},  {18277, "ZZZ"},
        {18278, "AAAA"}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tbBatchLetters(c.first), wxString::FromUTF8(c.second)) << c.first;
    // The largest index still has a name.
    EXPECT_EQ(tbBatchLetters(9223372036854775807LL), wxT("CRPXNLSKVLJFHH"));
}
