#include "common/Platform/KeyCharacter.h"

wxChar tbTypedCharacter(const wxKeyEvent& event)
{
    // The raw key code is the X key symbol: the printable Latin-1 symbols
    // are their characters, and 0x01000000 plus a code point names any other.
    const wxUint32 symbol = event.GetRawKeyCode();
    if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
        return (wxChar)symbol;
    if ((symbol & 0xFF000000u) == 0x01000000u && (symbol & 0x00FFFFFFu) <= 0x10FFFF)
        return (wxChar)(symbol & 0x00FFFFFFu);
    return 0;
}
