#pragma once
// The character a key press types with the user's keyboard layout and
// modifiers, read from the key-down event itself. A read-only text field
// gets no character events on this platform, and the key code of a key-down
// names the key, not what it types ('.' where Shift makes it '>').
#include <wx/event.h>

// The character, or 0 when the key types none that is known here.
wxChar tbTypedCharacter(const wxKeyEvent& event);
