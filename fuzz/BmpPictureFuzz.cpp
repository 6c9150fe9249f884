// Hands arbitrary bytes to the picture reader of the image drawing object.
// Checks that a picture is decoded only when the header check passed, and
// then with the dimensions the header named, within the limits.
#include "Library/Canvas/BmpPicture.h"

#include <wx/image.h>
#include <wx/init.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    wxImage::AddHandler(new wxBMPHandler);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pqBmp::Header header;
    const bool accepted = pqBmp::CheckHeader(data, size, header);
    wxImage image;
    const bool decoded = pqBmp::Decode(data, size, image);
    if (decoded && !accepted)
        __builtin_trap();
    if (accepted && (header.width <= 0 || header.height <= 0 || header.width > pqBmp::MaxSide ||
                     header.height > pqBmp::MaxSide || header.width * header.height > pqBmp::MaxPixels))
        __builtin_trap();
    if (decoded && (image.GetWidth() != header.width || image.GetHeight() != header.height))
        __builtin_trap();
    return 0;
}
