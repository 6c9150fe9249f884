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

// A bottom-up indexed BMP (1, 4 or 8 bits) of w by h pixels, every pixel the
// palette index given; colours palette entries (0: the header counts none,
// which means all 2^bits), grey levels.
inline std::string Indexed(int w, int h, int bits, std::uint32_t colours, std::uint32_t index)
{
    const size_t row = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    const std::uint32_t entries = colours != 0 ? colours : 1u << bits;
    const size_t offset = 54 + 4 * static_cast<size_t>(entries);
    std::string s(offset + row * h, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<std::uint32_t>(s.size()));
    Put32(s, 10, static_cast<std::uint32_t>(offset));
    Put32(s, 14, 40);
    Put32(s, 18, static_cast<std::uint32_t>(w));
    Put32(s, 22, static_cast<std::uint32_t>(h));
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<std::uint32_t>(bits));
    Put32(s, 34, static_cast<std::uint32_t>(row * h));
    Put32(s, 46, colours);  // colours used
    for (std::uint32_t i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c)
            s[54 + 4 * i + c] = static_cast<char>(i * 255 / (entries > 1 ? entries - 1 : 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const size_t bit = static_cast<size_t>(x) * bits;
            const int shift = 8 - bits - static_cast<int>(bit % 8);
            s[offset + y * row + bit / 8] = static_cast<char>(static_cast<unsigned char>(s[offset + y * row + bit / 8]) | (index << shift));
        }
    return s;
}
}  // namespace bmptest
