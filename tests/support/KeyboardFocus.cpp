/*
 * Drives input under X the way a user's does. GiveKeyboardFocus sets the X input focus on a shown
 * top-level window, and ClickAt and PressKey send real pointer and key events through
 * wxUIActionSimulator. Each helper then pumps the event loop for a fixed number of milliseconds,
 * so the toolkit has handled the events before the caller checks anything. PumpUntil is the
 * bounded wait that GiveKeyboardFocus relies on. Keys go wherever the X focus is, so a test gives
 * the focus before it presses keys.
 */
#include "support/KeyboardFocus.h"

#include "support/TestSupport.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace tbtest
{

bool GiveKeyboardFocus(wxTopLevelWindow* window)
{
    if (!window || !window->IsShown())
        return false;
    window->Raise();
    // The raise is pumped before the GdkWindow is looked up. A window without one, or a display
    // that is not X11, answers false.
    PumpEvents(20);
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window->GetHandle()));
    GdkDisplay* display = gdk_display_get_default();
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow) || !GDK_IS_X11_DISPLAY(display))
        return false;
    // As a window manager without a focus protocol of its own does it; the
    // current time, so no earlier focus change outranks it.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // The error trap swallows any X error from XSetInputFocus, so a refused attempt is just
        // tried again, three times at most.
        gdk_x11_display_error_trap_push(display);
        XSetInputFocus(gdk_x11_display_get_xdisplay(display), gdk_x11_window_get_xid(gdkWindow), RevertToParent, CurrentTime);
        XFlush(gdk_x11_display_get_xdisplay(display));
        gdk_x11_display_error_trap_pop_ignored(display);
        if (PumpUntil([&] { return window->IsActive(); }))
            return true;
    }
    return false;
}

bool PumpUntil(const std::function<bool()>& done)
{
    // At most 120 rounds of 25 ms, about three seconds. The result is done() asked again after the
    // last 50 ms pump, not the value that ended the loop.
    for (int i = 0; i < 120 && !done(); ++i)
        PumpEvents(25);
    PumpEvents(50);
    return done();
}

void ClickAt(wxWindow* window, const wxPoint& clientPoint)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(clientPoint));
    PumpEvents(30);
    // The pointer move is pumped first, so the click lands on the window under the new position.
    simulator.MouseClick();
    PumpEvents(60);
}

void PressKey(int keyCode, int modifiers)
{
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    PumpEvents(30);
}

void DropControlFocus(wxTopLevelWindow* window)
{
    if (window)
        gtk_window_set_focus(GTK_WINDOW(window->GetHandle()), nullptr);
    // Pumped even when window is null, so earlier events are still handled.
    PumpEvents(20);
}

bool HoldsFocus(wxWindow* window)
{
    // Walks up from the focused window, so a focused descendant also counts; with no focus at all
    // the answer is false.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == window)
            return true;
    return false;
}

void ParkPointer()
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(wxPoint(1599, 999));
    PumpEvents(20);
}

}  // namespace tbtest
