// Dotted IPv4 text as typed into the IP settings dialog: any text must give
// 0 or a value that formats back to text reading the same value.
#include "FuzzText.h"
#include "Library/Dialogs/IpSettingsDialog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const wxString text = FuzzText(data, size);
    const uint32_t value = pqIpSettingsDialog::ParseAddress(text);
    if (value != 0 && pqIpSettingsDialog::ParseAddress(pqIpSettingsDialog::FormatAddress(value)) != value)
        std::abort();
    return 0;
}
