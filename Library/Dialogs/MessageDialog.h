#pragma once
// The program's own message box. Unlike the toolkit's it can be shown
// modeless: a button press records which button it was (as the button's
// message-box flag) and hides the dialog, and the owner reads the answer
// later with GetReturnCode, keyed by the dialog's window id.

#include <wx/dialog.h>

class wxPanel;
class wxBoxSizer;

class pqMessageDialog : public wxDialog
{
public:
    // style: wxYES, wxOK, wxNO, wxCANCEL pick the buttons; wxNO_DEFAULT or
    // wxCANCEL_DEFAULT move the default away from Yes. image: XPM data shown at
    // the left, or null. The dialog is built hidden with the answer wxCANCEL.
    pqMessageDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxString& message, long style,
                    const char* const* image);

    // Shows the dialog modally, through the program's modal seam (where a test
    // or another handler may answer it as a message box), and returns the
    // answer: wxYES, wxOK, wxNO or wxCANCEL.
    int Ask();

    const wxString& GetMessage() const { return m_Message; }
    long GetMessageStyle() const { return m_Style; }

    wxPanel* m_Panel = nullptr;
    wxBoxSizer* m_Sizer = nullptr;

private:
    void OnYes(wxCommandEvent& event);
    void OnNo(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnApply(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    // Records the answer and hides the dialog (or ends its modal loop).
    void Answer(int code);

    wxString m_Message;
    long m_Style;

    wxDECLARE_EVENT_TABLE();
};
