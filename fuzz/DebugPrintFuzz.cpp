// Placeholder target so the fuzz wiring builds and runs; real parser targets
// join this folder as the parsers arrive.
#include "Library/Object/DebugPrint.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxString text = wxString::FromUTF8(reinterpret_cast<const char*>(data), size);
    (void)text.length();
    return 0;
}
