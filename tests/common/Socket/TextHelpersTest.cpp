/*
 * Covers the text helpers: a GUID parsed from mixed-case text and formatted back in upper case,
 * with and without a terminator; hex digit values; the search helper; and dotted IPv4 formatting.
 */
#include "common/Socket/LocalInterfaces.h"
#include "common/Socket/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextHelpers, GuidRoundTripUpperCases)
{
    const std::string text = "0123abcd-EF45-6789-aBcD-0123456789ef";
    uint8_t guid[16];
    // The result is 36, the whole text's length. Pairs of hex digits fill the bytes in order
    // whatever their case, so "01" becomes byte 0 and "cd" becomes byte 3.
    EXPECT_EQ(ParseGuid(text.c_str(), guid), 36);
    EXPECT_EQ(guid[0], 0x01);
    EXPECT_EQ(guid[3], 0xCD);
    EXPECT_EQ(guid[15], 0xEF);
    char out[37];
    // The '#' placed just past the 36 characters shows that the buffer overload writes the text
    // only, with no terminating zero.
    out[36] = '#';
    EXPECT_EQ(FormatGuid(guid, out), 36);
    EXPECT_EQ(out[36], '#') << "wrote a terminator";
    EXPECT_EQ(std::string(out, 36), "0123ABCD-EF45-6789-ABCD-0123456789EF");
    EXPECT_EQ(FormatGuid(guid), wxString(wxT("0123ABCD-EF45-6789-ABCD-0123456789EF")));
}

TEST(TextHelpers, DigitsAndSearch)
{
    // Characters that are not hex digits, 'g' and '-' here, give 0, the same as '0'. A caller
    // cannot tell them apart by the value alone.
    const std::pair<char, int> digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0}, {'-', 0}};
    for (const auto& d : digits)
        EXPECT_EQ(HexDigitValue(d.first), d.second) << d.first;
    const char* text = "key=value";
    // The result points just past the match. "key=" is four characters, so it is text + 4. No
    // match, or an empty text, gives nullptr.
    EXPECT_EQ(FindAfter("key=", text), text + 4);
    EXPECT_EQ(FindAfter("nope", text), nullptr);
    EXPECT_EQ(FindAfter("a", ""), nullptr);
    // 0x0A000001 is printed most significant byte first, so it reads 10.0.0.1.
    EXPECT_EQ(FormatIPv4(0x0A000001), wxString(wxT("10.0.0.1")));
}
