#pragma once
// The menu bar's shortcuts from every window of the main frame: the frame
// itself and the floating frames of its panes, however they were made (by
// hand, by a layout, by an opened show). GTK binds a menu's shortcuts to the
// window of the frame alone, and there only after the focused control has
// let the key go: the plan and the lists took some (Ctrl+I is a Tab to a
// list), and a floating frame got none, also when none of its controls has
// the focus (then no key event is made at all).
#include <wx/eventfilter.h>

class wxActivateEvent;
class wxFrame;
class wxKeyEvent;
class wxMenuItem;
class wxWindow;

class tbMenuShortcuts : public wxEventFilter
{
public:
    // Filters the program's events while it lives.
    explicit tbMenuShortcuts(wxFrame* frame);
    ~tbMenuShortcuts() override;
    tbMenuShortcuts(const tbMenuShortcuts&) = delete;
    tbMenuShortcuts& operator=(const tbMenuShortcuts&) = delete;

    // A key press in one of the frame's windows whose keys match an enabled
    // item's shortcut sends the item's command once, as choosing the item
    // does, and goes no further; every other key goes on as it came.
    int FilterEvent(wxEvent& event) override;

    // The enabled item whose shortcut the key press is, or null.
    wxMenuItem* FindShortcut(const wxKeyEvent& event);
    // Whether the window lies in the frame or in one of its floating frames
    // (dialogs and other top-level windows keep their keys).
    bool IsFramesWindow(wxWindow* window) const;

private:
    // The menus' shortcuts bound to a floating frame of the main frame's as
    // it becomes active.
    void BindToFloatingFrame(const wxActivateEvent& event);
    // Whether a modal window holds the program (the menus then run nothing).
    bool IsProgramHeld() const;

    wxFrame* m_Frame;
};
