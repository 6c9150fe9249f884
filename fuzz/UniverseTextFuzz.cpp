// Arbitrary bytes as a typed universe text (in both Art-Net modes and with
// each preferred type) and as an ArtDmx datagram stored into a universe.
#include "common/App/SettingsDialog.h"
#include "common/TembraObjects/Universe.h"

#include <wx/init.h>
#include <wx/log.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer toolkit;
    wxLogNull quiet;
    const wxString text = wxString::FromUTF8((const char*)data, size);
    for (int mode = 0; mode < 6; ++mode)
    {
        tbSettingsDialog::ms_ArtNetHex = (mode & 1) != 0;
        tbSettingsDialog::ms_DefaultUniverseType = mode / 2;
        int type = 99, id = 99;
        if (!tbUniverse::ParseUniverseText(text, type, id))
            continue;
        if (type == -1)
        {
            if (id != -1)
                std::abort();
            continue;
        }
        if (type < 0 || type > 2 || id < 0)
            std::abort();
        // What was read reads back from its default name.
        int t2 = 99, i2 = 99;
        if (!tbUniverse::ParseUniverseText(tbUniverse::MakeDefaultName(type, id), t2, i2) || t2 != type || i2 != id)
            std::abort();
    }

    tbUniverse universe(true);
    universe.SelectSender(0x0A000001, nullptr);
    universe.OnArtDmx(data, (uint32_t)size, 0x0A000001);
    // Nothing past the datagram reaches the levels.
    const uint32_t stored = size > 18 ? (uint32_t)(size - 18) : 0;
    for (uint32_t c = stored; c < 512; ++c)
        if (universe.GetReceivedLevel((int)c + 1) != 0)
            std::abort();
    return 0;
}
