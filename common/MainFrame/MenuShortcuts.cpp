#include "common/MainFrame/MenuShortcuts.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/Platform/MenuAccelerators.h"

#include <wx/accel.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/floatpane.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <memory>

namespace
{
// Whether the key press is the shortcut: the same key with exactly the same
// Ctrl, Alt and Shift (a letter's key code is its upper case either way).
bool IsPress(const wxAcceleratorEntry& accel, const wxKeyEvent& event)
{
    // No shortcut holds the Super key.
    if (event.MetaDown())
        return false;
    int flags = wxACCEL_NORMAL;
    if (event.ControlDown())
        flags |= wxACCEL_CTRL;
    if (event.AltDown())
        flags |= wxACCEL_ALT;
    if (event.ShiftDown())
        flags |= wxACCEL_SHIFT;
    int code = event.GetKeyCode();
    if (code >= 'a' && code <= 'z')
        code += 'A' - 'a';
    int accelCode = accel.GetKeyCode();
    if (accelCode >= 'a' && accelCode <= 'z')
        accelCode += 'A' - 'a';
    return accel.GetFlags() == flags && accelCode == code;
}

// The item of the menu, or of an enabled submenu of it, whose shortcut the
// key press is.
wxMenuItem* FindInMenu(wxMenu* menu, const wxKeyEvent& event)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (wxMenu* sub = item->GetSubMenu())
        {
            if (!item->IsEnabled())
                continue;
            if (wxMenuItem* found = FindInMenu(sub, event))
                return found;
            continue;
        }
        if (item->IsSeparator())
            continue;
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && accel->IsOk() && IsPress(*accel, event))
            return item;
    }
    return nullptr;
}
}  // namespace

tbMenuShortcuts::tbMenuShortcuts(wxFrame* frame) : m_Frame(frame)
{
    wxEvtHandler::AddFilter(this);
}

tbMenuShortcuts::~tbMenuShortcuts()
{
    wxEvtHandler::RemoveFilter(this);
}

bool tbMenuShortcuts::IsFramesWindow(wxWindow* window) const
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    if (!top)
        return false;
    if (top == m_Frame)
        return true;
    // The pane manager makes every floating frame a child of the frame.
    return dynamic_cast<wxAuiFloatingFrame*>(top) && top->GetParent() == m_Frame;
}

wxMenuItem* tbMenuShortcuts::FindShortcut(const wxKeyEvent& event)
{
    // Every shortcut of the menus holds Ctrl or Alt; plain keys, typing
    // included, stay the focused control's at no cost.
    if (!event.ControlDown() && !event.AltDown())
        return nullptr;
    wxMenuBar* bar = m_Frame->GetMenuBar();
    if (!bar)
        return nullptr;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    {
        if (!bar->IsEnabledTop(i))
            continue;
        wxMenuItem* item = FindInMenu(bar->GetMenu(i), event);
        if (!item)
            continue;
        // As the toolkit does before a shortcut of its own: the item's state
        // brought up to date, and a disabled item does nothing.
        item->GetMenu()->UpdateUI();
        return item->IsEnabled() ? item : nullptr;
    }
    return nullptr;
}

bool tbMenuShortcuts::IsProgramHeld() const
{
    // A floating frame made meanwhile is not disabled by an application-modal
    // window, nor is one that was hidden when it came.
    return !m_Frame->IsEnabled() || pqIsModalOpen();
}

int tbMenuShortcuts::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_ACTIVATE)
    {
        BindToFloatingFrame(static_cast<wxActivateEvent&>(event));
        return Event_Skip;
    }
    // No click reaches the menus while the program is held: a command of
    // theirs then comes from a shortcut bound to a floating frame, and is
    // dropped (taken as done, so the menu passes it to no other handler).
    if (event.GetEventType() == wxEVT_MENU)
    {
        auto* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
        if (menu && m_Frame->GetMenuBar() && menu->GetMenuBar() == m_Frame->GetMenuBar() && IsProgramHeld())
            return Event_Processed;
        return Event_Skip;
    }
    // The key press as the top-level window sees it first, before the
    // focused control and before the toolkit's own shortcuts.
    if (event.GetEventType() != wxEVT_CHAR_HOOK)
        return Event_Skip;
    auto& key = static_cast<wxKeyEvent&>(event);
    if (!key.ControlDown() && !key.AltDown())
        return Event_Skip;
    if (!IsFramesWindow(wxDynamicCast(event.GetEventObject(), wxWindow)))
        return Event_Skip;
    // While a modal window holds the program the menus take no keys.
    if (IsProgramHeld())
        return Event_Skip;
    wxMenuItem* item = FindShortcut(key);
    if (!item)
        return Event_Skip;
    // The way a click on the item goes: from its menu through the bar to the
    // frame. Taken here, the key reaches neither the control nor the
    // toolkit's shortcut of the same item, so the command runs once.
    // A click on a check item turns it over before it is sent.
    if (item->IsCheckable())
        item->Toggle();
    item->GetMenu()->SendEvent(item->GetId(), item->IsCheckable() ? int(item->IsChecked()) : -1);
    return Event_Processed;
}

void tbMenuShortcuts::BindToFloatingFrame(const wxActivateEvent& event)
{
    // A floating frame with no focused control (a click on a row label of
    // the property grid, which keeps the focus where it was; a pane where
    // nothing was clicked) makes no key event at all: the shortcuts bound to
    // its window reach the menu's items there, as in the main window. Bound
    // once the frame is active, before any key comes; what they send while
    // the program is held is dropped (FilterEvent).
    auto* frame = wxDynamicCast(event.GetEventObject(), wxTopLevelWindow);
    if (!event.GetActive() || !frame || frame == m_Frame || !IsFramesWindow(frame))
        return;
    tbBindMenuShortcuts(m_Frame->GetMenuBar(), frame);
}
