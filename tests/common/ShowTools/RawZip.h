#pragma once
// Zip archives byte by byte (stored entries), so a test can write names and
// modes that the toolkit's writer would tidy away: absolute names, "..",
// symbolic links and any permission bits.
#include <cstdint>
#include <string>
#include <vector>

namespace tbtest
{
struct RawZipEntry
{
    std::string name;  // as stored, UTF-8
    std::string data;
    uint32_t mode = 0100644;  // Unix mode in the upper half of the external attributes
};

inline uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes)
    {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string RawZip(const std::vector<RawZipEntry>& entries)
{
    auto u16 = [](std::string& s, uint32_t v) {
        s += (char)(v & 0xFF);
        s += (char)((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& s, uint32_t v) {
        u16(s, v & 0xFFFF);
        u16(s, v >> 16);
    };
    std::string out, central;
    for (const RawZipEntry& e : entries)
    {
        const uint32_t offset = (uint32_t)out.size();
        const uint32_t crc = Crc32(e.data);
        u32(out, 0x04034b50);                 // local file header
        u16(out, 20);                         // version needed
        u16(out, 0x0800);                     // flags: UTF-8 names
        u16(out, 0);                          // stored
        u16(out, 0);                          // time
        u16(out, 0x21);                       // date: 1980-01-01
        u32(out, crc);
        u32(out, (uint32_t)e.data.size());    // compressed size
        u32(out, (uint32_t)e.data.size());    // size
        u16(out, (uint32_t)e.name.size());
        u16(out, 0);                          // extra length
        out += e.name;
        out += e.data;

        u32(central, 0x02014b50);             // central directory header
        u16(central, 0x0314);                 // made by: Unix, 2.0
        u16(central, 20);
        u16(central, 0x0800);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0x21);
        u32(central, crc);
        u32(central, (uint32_t)e.data.size());
        u32(central, (uint32_t)e.data.size());
        u16(central, (uint32_t)e.name.size());
        u16(central, 0);                      // extra
        u16(central, 0);                      // comment
        u16(central, 0);                      // disk
        u16(central, 0);                      // internal attributes
        u32(central, e.mode << 16);           // external attributes
        u32(central, offset);
        central += e.name;
    }
    const uint32_t start = (uint32_t)out.size();
    out += central;
    u32(out, 0x06054b50);                     // end of central directory
    u16(out, 0);
    u16(out, 0);
    u16(out, (uint32_t)entries.size());
    u16(out, (uint32_t)entries.size());
    u32(out, (uint32_t)central.size());
    u32(out, start);
    u16(out, 0);                              // comment length
    return out;
}
}  // namespace tbtest
