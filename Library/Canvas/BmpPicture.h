#pragma once
// Reading a BMP picture from a file or from bytes. The header is checked
// before the toolkit's decoder sees the bytes, so a file that is truncated,
// is no BMP, or names dimensions the program will not allocate for is refused
// rather than decoded.
#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace pqBmp
{
// Largest side and pixel count that a picture may have.
constexpr std::int64_t MaxSide = 16384;
constexpr std::int64_t MaxPixels = 16 * 1024 * 1024;
// Files above this size are not read at all.
constexpr std::int64_t MaxFileBytes = 128 * 1024 * 1024;

struct Header
{
    std::int64_t width = 0;
    std::int64_t height = 0;  // always positive; bottom-up and top-down alike
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
};

// Checks the file and information headers: magic "BM", a known information
// header size, positive dimensions within the limits above, one plane, a bit
// depth the decoder knows, no compression other than bit fields (run-length
// coding is refused), a palette of at most 256 entries
// and pixel data that starts inside the bytes and, uncompressed, ends inside
// them. False (header untouched) for anything else.
bool CheckHeader(const void* data, std::size_t size, Header& header);

// Decodes bytes whose header passed CheckHeader; false leaves image unset.
bool Decode(const void* data, std::size_t size, wxImage& image);

// Reads and decodes a file; false when it is missing, unreadable, too large
// or not a BMP the checks accept.
bool LoadFile(const wxString& path, wxImage& image);
}  // namespace pqBmp
