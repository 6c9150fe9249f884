#pragma once
// GTK binds a menu bar's shortcuts to the window of its frame alone: there a
// key press that no control takes (the window has no focused control, or
// the control lets the key go) still reaches the menu's item. Another
// top-level window (a floating pane's frame) gets the same by this.

class wxMenuBar;
class wxTopLevelWindow;

// Binds the shortcuts of the bar's menus to the window as well; calling it
// again changes nothing. The binding goes with the window.
void tbBindMenuShortcuts(wxMenuBar* bar, wxTopLevelWindow* window);
