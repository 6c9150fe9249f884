#pragma once
// The universe page of the control panel: a command line and a keypad that
// set and release the program-set levels of one universe (the command
// language lives in tbUniverseKeypad). A user tool of kind Universe runs
// its text through a hidden page of its own.
#include "common/Control/UniverseKeypad.h"

#include <wx/panel.h>

class wxStaticText;
class wxTextCtrl;

class tbControlPanelUniverse : public wxPanel, public tbUniverseKeypad
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelUniverse);
    wxDECLARE_EVENT_TABLE();

public:
    // Button ids; the command line is 6020.
    enum
    {
        ID_DIGIT_0 = 6000,  // 6000 to 6009: the digits 0 to 9
        ID_THRU = 6010,
        ID_AT = 6011,
        ID_FULL = 6012,
        ID_MINUS = 6013,
        ID_PLUS = 6014,
        ID_ERASE = 6015,
        ID_RELEASE = 6016,
        ID_PREV = 6017,
        ID_NEXT = 6018,
        ID_ENTER = 6019,
        ID_COMMAND_LINE = 6020,
    };

    tbControlPanelUniverse();
    tbControlPanelUniverse(wxWindow* parent, tbUniverse* universe);

    // Shows the universe's name; the command, the held levels and the
    // command line stay. Null keeps the universe shown before.
    void SetUniverse(tbUniverse* universe);

    void OnButton(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    // Acts on one keypad id (6000-6019); other ids do nothing.
    void OnKeypadId(int id);

    wxTextCtrl* m_CommandLine = nullptr;
    wxStaticText* m_Title = nullptr;

protected:
    void OnDisplayChanged() override;

private:
    void CreateControls();
    // False when the character is no key of the keypad (or a shortcut).
    bool OnTypedCharacter(wxChar c, int modifiers);
};
