#pragma once
// The application-modal progress window. While one is up the toolkit
// disables the other top-level windows, and when it goes it enables again
// only those. GTK keeps the insensitivity that a widget took from a disabled
// parent when the widget moves to another parent meanwhile (a pane floated
// or docked while a show loads), so such a widget stays dead although the
// toolkit calls it enabled; and a panel made meanwhile (a plan of the show's
// layout) never takes the keyboard focus. Every application-modal window of
// the program is one of these, and its end gives such widgets their input
// back.

#include <wx/progdlg.h>

class tbModalProgressDialog : public wxProgressDialog
{
public:
    // As the toolkit's progress window; application-modal whatever the style.
    tbModalProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent, int style);
    ~tbModalProgressDialog() override;

    // Hiding it (also by itself at the end of the range) ends it.
    bool Show(bool show = true) override;

private:
    void End();

    bool m_Ended = false;
};

// Gives input back to every widget that GTK holds insensitive only because
// of a parent it had while the other windows were disabled, and the keyboard
// focus to every panel that was refused it because it was made then. Walks
// the windows, never the show's objects.
void tbRestoreWindowInput();
