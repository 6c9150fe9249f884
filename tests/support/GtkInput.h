#pragma once
// What GTK makes of a window's input. The toolkit's IsEnabled() does not see
// a widget that GTK holds insensitive, so tests of input ask GTK itself.
#include <string>
#include <vector>

class wxWindow;

namespace tbtest
{

// Whether GTK lets the window take input (gtk_widget_is_sensitive).
bool GtkTakesInput(wxWindow* window);

// Whether GTK lets the window take the keyboard focus (gtk_widget_get_can_focus).
bool GtkCanFocus(wxWindow* window);

// Whether GTK's focus widget of the window's top-level window is the window
// or lies inside it (the toolkit's FindFocus also answers a focus that was
// only asked for).
bool GtkHoldsFocus(wxWindow* window);

// Moves GTK's focus forward into the window as Tab does (GTK's own focus
// chain, no key), and tells whether it landed on the target.
bool GtkTabReaches(wxWindow* from, wxWindow* target);

// The window and every window inside it (not the top-level windows it owns)
// that the toolkit calls enabled but GTK holds insensitive, as texts naming
// their class and window name: empty when all of them take input.
std::vector<std::string> DeadWindows(wxWindow* root);

}  // namespace tbtest
