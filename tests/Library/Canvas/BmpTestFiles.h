#pragma once
// BMP files for the tests, built byte by byte: a plain 24-bit picture of one
// colour and the same headers bent into the shapes a bad file takes.
#include <cstdint>
#include <string>

namespace bmptest
{
inline void Put16(std::string& s, size_t at, std::uint32_t v)
{
    s[at] = static_cast<char>(v & 0xff);
    s[at + 1] = static_cast<char>((v >> 8) & 0xff);
}

inline void Put32(std::string& s, size_t at, std::uint32_t v)
{
    Put16(s, at, v & 0xffff);
    Put16(s, at + 2, v >> 16);
}

// A bottom-up 24-bit BMP of w by h pixels in one colour.
inline std::string Solid(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    const size_t row = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    std::string s(54 + row * h, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<std::uint32_t>(s.size()));  // file size
    Put32(s, 10, 54);                                   // pixel data offset
    Put32(s, 14, 40);                                   // information header size
    Put32(s, 18, static_cast<std::uint32_t>(w));        // width
    Put32(s, 22, static_cast<std::uint32_t>(h));        // height
    Put16(s, 26, 1);                                    // planes
    Put16(s, 28, 24);                                   // bits per pixel
    Put32(s, 30, 0);                                    // no compression
    Put32(s, 34, static_cast<std::uint32_t>(row * h));  // pixel data size
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t at = 54 + y * row + x * 3;
            s[at] = static_cast<char>(b);
            s[at + 1] = static_cast<char>(g);
            s[at + 2] = static_cast<char>(r);
        }
    return s;
}
}  // namespace bmptest
