#pragma once
// Idle time sends update-UI events only to windows that ask for them: the
// toolkit would otherwise build one for every window at every idle time and
// pass it up through all its parents. A window whose handler (or whose
// parent's handler) must see its update-UI events asks with
// tbAskForUpdateUI.
#include <wx/event.h>
#include <wx/window.h>

inline void tbSendUpdateUIOnlyWhereAsked()
{
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
}

inline void tbAskForUpdateUI(wxWindow* window)
{
    if (window)
        window->SetExtraStyle(window->GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
}
