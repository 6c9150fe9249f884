/*
 * Converts between 16 GUID bytes and their 36-character hyphenated hexadecimal text, and finds the
 * text that follows a substring.
 */
#include "common/Socket/TextHelpers.h"

#include <cstring>

namespace
{
// Text positions of the 16 hexadecimal pairs.
const int kPairAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
}  // namespace

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

int ParseGuid(const char* text, uint8_t* out)
{
    // Each byte comes from the two digits at kPairAt[i]; for example, "A7" gives (10 << 4) | 7 =
    // 0xA7.
    for (int i = 0; i < 16; ++i)
        out[i] = (uint8_t)((HexDigitValue(text[kPairAt[i]]) << 4) | HexDigitValue(text[kPairAt[i] + 1]));
    return 36;
}

int FormatGuid(const uint8_t* guid, char* out)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // The hyphens go at 8, 13, 18 and 23, the positions kPairAt skips, so out needs room for 36
    // characters.
    for (int pos : {8, 13, 18, 23})
        out[pos] = '-';
    for (int i = 0; i < 16; ++i)
    {
        out[kPairAt[i]] = kDigits[guid[i] >> 4];
        out[kPairAt[i] + 1] = kDigits[guid[i] & 0x0F];
    }
    return 36;
}

wxString FormatGuid(const uint8_t* g)
{
    return wxString::Format(wxT("%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X"), g[0], g[1], g[2], g[3], g[4],
                            g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
}

const char* FindAfter(const char* needle, const char* text)
{
    // A null needle or a null or empty text gives null; an empty needle gives the text itself,
    // since strstr matches at its start and the needle's length is 0.
    if (!text || !*text || !needle)
        return nullptr;
    const char* at = std::strstr(text, needle);
    return at ? at + std::strlen(needle) : nullptr;
}
