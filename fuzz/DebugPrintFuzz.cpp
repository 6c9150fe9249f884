// Device and file texts reach the developers' trace as they come: every text
// is written whole, and the count of characters written says so.
#include "FuzzText.h"
#include "Library/Object/DebugPrint.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The trace goes to standard output; keep the fuzzer's own output readable.
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString text = FuzzText(data, size);
    if (DebugPrint(text) != static_cast<int>(text.length()))
        __builtin_trap();
    return 0;
}
