#pragma once
// The menu bar of the main frame as a table: every menu, submenu, item
// (id, label, accelerator, help text) and separator in order.
#include <wx/string.h>

#include <vector>

class wxMenuBar;
class wxFileHistory;

struct tbMenuEntry
{
    enum Kind
    {
        Menu,          // a menu of the bar: label is its title
        Item,          // a normal item
        Separator,
        SubmenuBegin,  // items up to SubmenuEnd go into a submenu with this label
        SubmenuEnd,
        RecentFiles    // the "Open Recent" submenu, filled by the file history
    };
    Kind kind;
    int id;
    const char* label;
    const char* accelerator;  // nullptr: none; "": an empty accelerator after the tab
    const char* help;
};

const std::vector<tbMenuEntry>& tbGetMainMenuTable();

// The item text: label, and a tab and the accelerator when there is one.
wxString tbMenuItemText(const tbMenuEntry& entry);

// Builds the bar from the table; the recent-file submenu is handed to the file
// history, which adds its files. Returns the "Open Recent" item's id.
wxMenuBar* tbBuildMainMenuBar(wxFileHistory* history, int* openRecentItemId);

// Enables the "Open Recent" item of each menu the history fills while the
// history holds a file, and disables it while it holds none.
void tbFollowRecentFiles(wxFileHistory& history);
