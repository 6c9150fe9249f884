// The request texts: percent decoding, lenient UTF-8, query pairs and
// extensions, as tables.
#include "Library/WebServer/WebServerConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// DecodePercent turns each "%" followed by two hexadecimal digits into that byte and copies
// everything else unchanged. For "%%41" the first "%" is followed by "%4", which is not
// hexadecimal, so it stays, and "%41" then becomes "A".
TEST(WebServerText, PercentEscapesBecomeBytesAndNothingElseChanges)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {"a%20b", "a b"},
        {"a+b", "a+b"},            // no blank
        {"%2B", "+"},
        {"%2b%2F%2e", "+/."},      // either case
        {"100%", "100%"},          // a lone "%" at the end
        {"%4", "%4"},
        {"%zz%4g", "%zz%4g"},      // no hexadecimal digits
        {"%%41", "%A"},
        {"%C3%A9", "\xC3\xA9"},
        {"%00x", std::string("\0x", 2)},
        {"", ""},
    };
    // The input is streamed after each check, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(pqWebServerConnection::DecodePercent(c.in), c.out) << c.in;
}

TEST(WebServerText, Utf8IsReadLeniently)
{
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient("caf\xC3\xA9"), wxString::FromUTF8("caf\xC3\xA9"));
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient("\xE2\x82\xAC"), wxString(wxUniChar(0x20AC)));
    // A stray byte, a cut sequence, an overlong form and a surrogate each
    // become U+FFFD; the valid text around them stays.
    const wxString bad = wxString(wxUniChar(0xFFFD));
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient("a\xFF" "b"), wxT("a") + bad + wxT("b"));
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient("a\xC3"), wxT("a") + bad);
    // An overlong form gives one U+FFFD for each of its two bytes rather than one for the pair.
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient("\xC0\xAF"), bad + bad);
    // An encoded surrogate likewise gives three U+FFFD, one per byte.
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient("\xED\xA0\x80"), bad + bad + bad);
    EXPECT_EQ(pqWebServerConnection::FromUtf8Lenient(""), wxString());
}

// SplitQuery splits on "&" and then on the first "=" only, so "a=b=c" keeps "b=c" as the value and
// escapes stay as written.
TEST(WebServerText, QueryPairsAreSplitWithoutDecoding)
{
    const struct
    {
        std::string query;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"filter=a%20b", {{"filter", "a%20b"}}},
        {"x=1&y", {{"x", "1"}, {"y", ""}}},
        {"a=1&&b=2", {{"a", "1"}, {"b", "2"}}},  // an empty pair is skipped
        {"&a=1&", {{"a", "1"}}},
        {"=5", {{"", "5"}}},
        {"a=b=c", {{"a", "b=c"}}},
        {"", {}},
        {"%66ilter=x", {{"%66ilter", "x"}}},
    };
    for (const auto& c : cases)
    {
        wxArrayString keys, values;
        pqWebServerConnection::SplitQuery(c.query, keys, values);
        // Both sizes are asserted before the loop indexes keys and values, so a short result ends
        // the case instead of reading past the arrays.
        ASSERT_EQ(keys.size(), c.pairs.size()) << c.query;
        ASSERT_EQ(values.size(), c.pairs.size()) << c.query;
        for (size_t i = 0; i < c.pairs.size(); ++i)
        {
            EXPECT_EQ(keys[i], wxString::FromUTF8(c.pairs[i].first)) << c.query;
            EXPECT_EQ(values[i], wxString::FromUTF8(c.pairs[i].second)) << c.query;
        }
    }
    // Bytes stay bytes, one character each.
    wxArrayString keys, values;
    // Query bytes are not read as UTF-8: "\xC3\xA9" becomes the two characters U+00C3 and U+00A9.
    pqWebServerConnection::SplitQuery("k=\xC3\xA9", keys, values);
    EXPECT_EQ(values[0], wxString(wxT("\u00C3\u00A9")));
}

// Only the listed lowercase extensions of the last path component count. "/a.b/c" is plain because
// its dot sits in a folder, "/.htm" is plain because it is only an extension, and "/x.tar.js" uses
// its final extension.
TEST(WebServerText, ContentTypesFollowTheLastComponentsExtension)
{
    const struct
    {
        const char* path;
        const char* type;
    } cases[] = {
        {"/index.htm", "text/html"}, {"/x.txt", "text/plain"}, {"/x.css", "text/css"}, {"/x.js", "text/javascript"},
        {"/x.xml", "text/xml"},      {"/x.gif", "image/gif"},  {"/x.jpg", "image/jpeg"}, {"/x.png", "image/png"},
        {"/x.ico", "image/ico"},     {"/page.html", "text/plain"}, {"/PIC.JPG", "text/plain"}, {"/a.b/c", "text/plain"},
        {"/.htm", "text/plain"},     {"", "text/plain"},       {"/x.tar.js", "text/javascript"},
    };
    // EXPECT_STREQ compares the text, since GetContentType returns a C string pointer.
    for (const auto& c : cases)
        EXPECT_STREQ(pqWebServerConnection::GetContentType(c.path), c.type) << c.path;
}
