#include "Library/Canvas/BmpPicture.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

namespace pqBmp
{
namespace
{
std::uint32_t U16(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t U32(const unsigned char* p)
{
    return U16(p) | U16(p + 2) << 16;
}

std::int64_t S32(const unsigned char* p)
{
    return static_cast<std::int32_t>(U32(p));
}

constexpr std::size_t kFileHeader = 14;
}  // namespace

bool CheckHeader(const void* data, std::size_t size, Header& header)
{
    const unsigned char* b = static_cast<const unsigned char*>(data);
    if (!b || size < kFileHeader + 4 || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t offset = U32(b + 10);
    const std::uint32_t infoSize = U32(b + 14);
    // Core (12), the Windows headers (40, 52, 56, 108, 124) and the long OS/2 one (64).
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
        infoSize != 124)
        return false;
    if (size < kFileHeader + infoSize)
        return false;
    const unsigned char* info = b + kFileHeader;
    Header h;
    std::uint32_t planes = 0, coloursUsed = 0;
    if (infoSize == 12)
    {
        h.width = U16(info + 4);
        h.height = U16(info + 6);
        planes = U16(info + 8);
        h.bitsPerPixel = static_cast<int>(U16(info + 10));
    }
    else
    {
        h.width = S32(info + 4);
        h.height = S32(info + 8);
        planes = U16(info + 12);
        h.bitsPerPixel = static_cast<int>(U16(info + 14));
        h.compression = U32(info + 16);
        coloursUsed = U32(info + 32);
    }
    if (h.height < 0)
        h.height = -h.height;  // top-down rows
    if (h.width <= 0 || h.height <= 0 || h.width > MaxSide || h.height > MaxSide || h.width * h.height > MaxPixels)
        return false;
    if (planes != 1)
        return false;
    const int bpp = h.bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // 0 plain, 3 bit fields. Run-length coded pictures are refused: the
    // toolkit's decoder writes outside its pixels on a run or jump that
    // leaves the picture. Embedded JPEG or PNG is not taken either.
    switch (h.compression)
    {
    case 0:
        break;
    case 3:
        if (bpp != 16 && bpp != 32)
            return false;
        break;
    default:
        return false;
    }
    if (coloursUsed > 256)
        return false;
    if (offset < kFileHeader + infoSize || offset >= size)
        return false;
    if (h.compression == 0 || h.compression == 3)
    {
        const std::int64_t rowBytes = (h.width * bpp + 31) / 32 * 4;
        if (static_cast<std::int64_t>(offset) + rowBytes * h.height > static_cast<std::int64_t>(size))
            return false;  // truncated
        // The toolkit's decoder looks every index up in its palette
        // unchecked: the palette the header counts must stand whole between
        // the headers and the pixels, and no index may go past it.
        if (bpp <= 8)
        {
            const std::uint32_t colours = coloursUsed != 0 ? coloursUsed : 1u << bpp;
            const std::uint32_t entryBytes = infoSize == 12 ? 3 : 4;
            if (colours > (offset - kFileHeader - infoSize) / entryBytes)
                return false;
            for (std::int64_t y = 0; y < h.height; ++y)
            {
                const unsigned char* row = b + offset + y * rowBytes;
                for (std::int64_t x = 0; x < h.width; ++x)
                {
                    const std::int64_t bit = x * bpp;
                    const unsigned shift = static_cast<unsigned>(8 - bpp - bit % 8);
                    const std::uint32_t index = (row[bit / 8] >> shift) & ((1u << bpp) - 1);
                    if (index >= colours)
                        return false;
                }
            }
        }
    }
    header = h;
    return true;
}

bool Decode(const void* data, std::size_t size, wxImage& image)
{
    Header header;
    if (!CheckHeader(data, size, header))
        return false;
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxImage decoded;
    if (!decoded.LoadFile(in, wxBITMAP_TYPE_BMP) || !decoded.IsOk())
        return false;
    if (decoded.GetWidth() != header.width || decoded.GetHeight() != header.height)
        return false;
    image = decoded;
    return true;
}

bool LoadFile(const wxString& path, wxImage& image)
{
    // A folder (an empty file name under the show's folder) is no picture.
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    wxLogNull quiet;
    wxFFile file;
    if (!file.Open(path, wxT("rb")))
        return false;
    const wxFileOffset length = file.Length();
    if (length <= 0 || length > MaxFileBytes)
        return false;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    return Decode(bytes.data(), bytes.size(), image);
}
}  // namespace pqBmp
