#pragma once
// Runs a dialog's real modal loop with the modal seam switched off: the action
// runs inside the loop (press a button, send a key), and a safety timer ends
// the loop with -999 so that a test never waits for a person.

#include "Library/Dialogs/ModalSeam.h"
#include "support/TestSupport.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>

namespace dlgtest
{
inline int RunRealModal(wxDialog* dialog, std::function<void()> action)
{
    pqModalHandler previous = pqSetModalHandler(nullptr);
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) {
        if (dialog->IsModal())
            dialog->EndModal(-999);
    });
    safety.StartOnce(5000);
    dialog->CallAfter(action);
    const int rc = dialog->ShowModal();
    safety.Stop();
    pqSetModalHandler(previous);
    return rc;
}

// Shows a dialog modeless and lets the toolkit finish showing it: GTK shows a
// new top-level window late, and would show it again after an early Hide.
inline void ShowAndSettle(wxWindow* window)
{
    window->Show(true);
    tbtest::PumpEvents(50);
}

// A click of the button with that id below window, as the toolkit sends it.
inline bool Click(wxWindow* window, int id)
{
    wxWindow* button = window->FindWindow(id);
    if (!button)
        return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

// Escape as the dialog's key hook receives it.
inline void PressEscape(wxWindow* window)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(key);
}
}  // namespace dlgtest
