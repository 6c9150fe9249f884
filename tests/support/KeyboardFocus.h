#pragma once
// Keys and clicks through the toolkit's own path under X: the X input focus
// given to a top-level window as a window manager gives it, and real presses
// (XTest, through wxUIActionSimulator) that GTK delivers to the window that
// holds the focus there. Nothing here calls SetFocus on a control: where the
// keys go is what the program made of the clicks.

#include <functional>

class wxPoint;
class wxTopLevelWindow;
class wxWindow;

namespace tbtest
{

// Gives the window the X input focus and waits until the toolkit has taken
// it in (the window is active). False when the display never did.
bool GiveKeyboardFocus(wxTopLevelWindow* window);

// Pumps the event loop until done() holds, at most a few seconds; a last
// short pump lets a second delivery of the same input show.
bool PumpUntil(const std::function<bool()>& done);

// A left click at that point of the window's client area, with the real
// pointer; the events of the press and the release are handled on return.
void ClickAt(wxWindow* window, const wxPoint& clientPoint);

// A press and release of the key with the modifiers (wxMOD_*), sent to
// whatever holds the X input focus.
void PressKey(int keyCode, int modifiers = 0);

// Leaves the top-level window without a focused control (as after the
// focused control went), the window itself keeping the X input focus.
void DropControlFocus(wxTopLevelWindow* window);

// True when the window is the one that holds the keyboard focus or holds it
// inside.
bool HoldsFocus(wxWindow* window);

// The pointer to a corner of the screen, where no window of a later test is
// found under it.
void ParkPointer();

}  // namespace tbtest
