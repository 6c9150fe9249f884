// A real message box on the display: its window carries the caption as its
// title, the toolkit's default caption included, as a window manager reads it.
#include "Library/Dialogs/ModalSeam.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>
#include <unistd.h>

namespace
{
// The display's viewable top-level windows of this process (the root's
// children: the test display has no window manager).
std::set<Window> OwnWindows(Display* display)
{
    std::set<Window> own;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (pidAtom == None || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return own;
    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
                Success &&
            data && items == 1 && format == 32 && (pid_t)*(unsigned long*)data == getpid())
            own.insert(children[i]);
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    return own;
}

wxString WindowName(Display* display, Window window)
{
    char* name = nullptr;
    wxString text;
    if (XFetchName(display, window, &name) && name)
    {
        text = wxString::FromUTF8(name);
        XFree(name);
    }
    return text;
}

// Asks the window to close, as a window manager's close button does.
void AskToClose(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Shows a real box with the caption and returns the title its window bore
// once it stood on the display with a title (or the last seen, after a
// bound of polls), closing it then.
wxString TitleOfRealBox(const wxString& caption)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxT("<no display>");
    const std::set<Window> before = OwnWindows(display);
    wxString seen = wxT("<no window>");
    int polls = 0;
    bool closed = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (closed)
            return;
        ++polls;
        for (Window w : OwnWindows(display))
        {
            if (before.count(w))
                continue;
            seen = WindowName(display, w);
            // Some hundred polls give the box every chance to be titled.
            if (seen == caption || polls > 500)
            {
                AskToClose(display, w);
                closed = true;
            }
        }
    });
    const pqModalHandler previous = pqSetModalHandler(pqModalHandler());
    timer.Start(10);
    const int answer = pqMessageBox(wxT("Some Fixtures could not be found"), caption, wxOK, nullptr);
    timer.Stop();
    pqSetModalHandler(previous);
    XCloseDisplay(display);
    EXPECT_EQ(answer, wxCANCEL) << "closed by the window's close request";
    return seen;
}
}  // namespace

TEST(MessageBoxTitle, TheWindowIsTitledWithTheCaption)
{
    for (const wxString& caption : {wxString(wxT("Message")), wxString(wxT("Warning"))})
        EXPECT_EQ(TitleOfRealBox(caption), caption);
}
