#include "common/Control/ControlPanelUniverse.h"

#include "common/Control/PageLabel.h"
#include "common/Platform/KeyCharacter.h"
#include "common/App/Preferences.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelUniverse, wxPanel);

wxBEGIN_EVENT_TABLE(tbControlPanelUniverse, wxPanel)
    EVT_BUTTON(wxID_ANY, tbControlPanelUniverse::OnButton)
    EVT_MENU(wxID_ANY, tbControlPanelUniverse::OnButton)
wxEND_EVENT_TABLE()

tbControlPanelUniverse::tbControlPanelUniverse() = default;

tbControlPanelUniverse::tbControlPanelUniverse(wxWindow* parent, tbUniverse* universe)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("panel"))
{
    CreateControls();
    SetUniverse(universe);
    ResetAll();
}

void tbControlPanelUniverse::CreateControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Title = tbMakePageTitle(this);
    sizer->Add(m_Title, 0, wxEXPAND, 0);

    m_CommandLine = new wxTextCtrl(this, ID_COMMAND_LINE, wxEmptyString, wxDefaultPosition, wxSize(-1, 22),
                                   wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH2);
    m_CommandLine->Bind(wxEVT_KEY_DOWN, &tbControlPanelUniverse::OnKeyDown, this);
    m_CommandLine->Bind(wxEVT_CHAR, &tbControlPanelUniverse::OnChar, this);
    sizer->Add(m_CommandLine, 0, wxEXPAND | wxALL, 7);

    struct Key
    {
        const char* label;
        int id;
    };
    const Key digits[3][3] = {{{"1", 6001}, {"2", 6002}, {"3", 6003}},
                              {{"4", 6004}, {"5", 6005}, {"6", 6006}},
                              {{"7", 6007}, {"8", 6008}, {"9", 6009}}};
    const Key right[3] = {{"Thru", ID_THRU}, {"At", ID_AT}, {"Full", ID_FULL}};
    const Key bottom[2][4] = {{{"0", 6000}, {"-", ID_MINUS}, {"+", ID_PLUS}, {"<--", ID_ERASE}},
                              {{"Release", ID_RELEASE}, {"Prev", ID_PREV}, {"Next", ID_NEXT}, {"Enter", ID_ENTER}}};
    auto addRow = [&](const Key* keys) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (int k = 0; k < 4; ++k)
        {
            // 20 x 20 is less than a desktop button can be drawn in: the key
            // keeps the least size its caption needs (not the toolkit's wider
            // standard button) and the pane scrolls instead.
            auto* button = new wxButton(this, keys[k].id, wxString::FromUTF8(keys[k].label), wxDefaultPosition, wxSize(20, 20),
                                        wxBU_EXACTFIT);
            button->SetMinSize(wxDefaultSize);
            row->Add(button, 1, wxEXPAND | wxALL, 5);
        }
        sizer->Add(row, 1, wxEXPAND, 0);
    };
    // "1 Lower Left" puts the digit rows upside down, as on a numeric pad.
    const bool lowerLeft = tbPreferences::ms_UniverseControlWindow.load() != 0;
    for (int r = 0; r < 3; ++r)
    {
        const Key* d = digits[lowerLeft ? 2 - r : r];
        const Key row[4] = {d[0], d[1], d[2], right[r]};
        addRow(row);
    }
    addRow(bottom[0]);
    addRow(bottom[1]);
    SetSizer(sizer);
    Layout();
}

void tbControlPanelUniverse::SetUniverse(tbUniverse* universe)
{
    if (!universe)
        return;
    SetKeypadUniverse(universe);
    if (m_Title)
        m_Title->SetLabel(universe->GetUniverseName());
}

void tbControlPanelUniverse::OnDisplayChanged()
{
    if (!m_CommandLine)
        return;
    const wxString& text = GetDisplayText();
    m_CommandLine->ChangeValue(text);
    m_CommandLine->SetStyle(0, (long)text.length(), wxTextAttr(IsDisplayRed() ? wxColour(255, 0, 0) : wxColour(0, 0, 0)));
}

// ------------------------------------------------------------------ input

void tbControlPanelUniverse::OnButton(wxCommandEvent& event)
{
    if (m_CommandLine)
        m_CommandLine->SetFocus();
    OnKeypadId(event.GetId());
}

void tbControlPanelUniverse::OnKeypadId(int id)
{
    if (id >= ID_DIGIT_0 && id <= ID_DIGIT_0 + 9)
    {
        Digit(id - ID_DIGIT_0);
        return;
    }
    switch (id)
    {
    case ID_THRU: Thru(); break;
    case ID_AT: At(); break;
    case ID_FULL: OnFull(); break;
    case ID_MINUS: Minus(); break;
    case ID_PLUS: Plus(); break;
    case ID_ERASE: Erase(); break;
    case ID_RELEASE: Release(); break;
    case ID_PREV: StepHighlight(false); break;
    case ID_NEXT: StepHighlight(true); break;
    case ID_ENTER: OnEnter(); break;
    default: break;
    }
}

// Keys act by the character they type, so that '@' is At on any keyboard
// layout; Backspace, the arrows and Return by their key. Every other key goes
// on, so that the menus' shortcuts work while the command line has the focus
// (it is read-only: nothing is typed into it).
void tbControlPanelUniverse::OnKeyDown(wxKeyEvent& event)
{
    const bool plain = event.GetModifiers() == wxMOD_NONE;
    const int code = event.GetKeyCode();
    int id = -1;
    switch (code)
    {
    case WXK_BACK: id = ID_ERASE; break;
    case WXK_LEFT: id = ID_PREV; break;
    case WXK_RIGHT: id = ID_NEXT; break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: id = ID_ENTER; break;
    default: break;
    }
    if (id != -1)
    {
        if (plain)
            OnKeypadId(id);
        else
            event.Skip();
        return;
    }
    wxChar typed = tbTypedCharacter(event);
    if (!typed)
    {
        if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
            typed = (wxChar)(wxT('0') + code - WXK_NUMPAD0);
        else if (code == WXK_NUMPAD_ADD)
            typed = wxT('+');
        else if (code == WXK_NUMPAD_SUBTRACT)
            typed = wxT('-');
    }
    if (!typed || !OnTypedCharacter(typed, event.GetModifiers()))
        event.Skip();
}

void tbControlPanelUniverse::OnChar(wxKeyEvent& event)
{
    if (event.GetUnicodeKey() == WXK_NONE || !OnTypedCharacter(event.GetUnicodeKey(), event.GetModifiers()))
        event.Skip();
}

bool tbControlPanelUniverse::OnTypedCharacter(wxChar c, int modifiers)
{
    // Shift (and the key that selects a layout's third level) may be needed
    // to type a character; Ctrl, Alt or Meta make it a shortcut instead.
    if (modifiers & (wxMOD_CONTROL | wxMOD_ALT | wxMOD_META))
        return false;
    int id = -1;
    if (c >= wxT('0') && c <= wxT('9'))
        id = ID_DIGIT_0 + (int)(c - wxT('0'));
    else
        switch (c)
        {
        case wxT('@'): id = ID_AT; break;
        case wxT('>'): id = ID_THRU; break;
        case wxT('+'): id = ID_PLUS; break;
        case wxT('-'): id = ID_MINUS; break;
        case wxT('f'): id = ID_FULL; break;
        case wxT('r'): id = ID_RELEASE; break;
        default: return false;
        }
    OnKeypadId(id);
    return true;
}
