// Any text as the command of a user tool of kind Universe, line by line on
// one keypad (so that what one line holds meets the next): every held level
// stays within -2..255, every position within 0..49, no level above 255 is
// ever handed to the universe, and after each command the universe holds
// exactly what the keypad holds.
#include "common/Control/UniverseKeypad.h"
#include "FuzzText.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/arrstr.h>

#include <cstdlib>

namespace
{
void TrapAssert(const wxString&, int, const wxString&, const wxString&, const wxString&)
{
    std::abort();
}

class CheckedKeypad : public tbUniverseKeypad
{
public:
    explicit CheckedKeypad(tbUniverse* universe) { SetKeypadUniverse(universe); }

protected:
    void SetUniverseChannel(int index, int value) override
    {
        if (index < 0 || index > 511 || value < -2 || value > 255)
            std::abort();
        tbUniverseKeypad::SetUniverseChannel(index, value);
    }
};

void CheckBounds(const tbUniverseKeypad& keypad, const tbUniverse& universe)
{
    if (keypad.m_Position < 0 || keypad.m_Position > 49 || keypad.m_EntryState != 0)
        std::abort();
    for (int c = 0; c < 512; ++c)
    {
        const int held = keypad.m_HeldLevels[c];
        if (held < -2 || held > 255)
            std::abort();
        if (held != -2 && universe.GetChannel(c) != held)
            std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool once = [] {
        wxSetAssertHandler(&TrapAssert);
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)once;
    tbUniverse universe(true);
    CheckedKeypad keypad(&universe);
    const wxString text = FuzzText(data, size);
    for (const wxString& line : wxSplit(text, wxT('\n'), wxT('\0')))
    {
        keypad.ExecuteCommand(line);
        CheckBounds(keypad, universe);
    }
    return 0;
}
