#include "Library/Object/DebugPrint.h"

#include <cstdio>

int DebugPrint(const wxString& text)
{
    // Byte-oriented on purpose: a wide write would fix stdout's orientation
    // and make every later narrow write of the process fail.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const size_t bytes = utf8.length();
    if (bytes == 0)
        return 0;
    if (std::fwrite(utf8.data(), 1, bytes, stdout) != bytes)
        return -1;
    return static_cast<int>(text.length());
}
