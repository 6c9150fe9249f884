#pragma once
// The universe page of the control panel: a keypad that sets and releases
// channels of one universe.
#include <wx/panel.h>

class tbUniverse;

class tbControlPanelUniverse : public wxPanel
{
public:
    tbControlPanelUniverse(wxWindow* parent, tbUniverse* universe);
    // Runs a command text as if typed on the keypad (stand-in: does nothing).
    void ExecuteCommand(const wxString& text) { (void)text; }

    tbUniverse* m_Universe;
};
