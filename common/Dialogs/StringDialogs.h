#pragma once
// Small text-entry dialogs sharing one frame: the small logo at the left, the
// entry rows at the right and OK and Cancel below them. Shown modally they
// end with wxID_OK or wxID_CANCEL; a modeless one is only hidden by its
// buttons and keeps the answer wxOK or wxCANCEL as its return code.

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class wxBoxSizer;
class wxChoice;
class wxTextCtrl;

// One text, optionally hidden as a password.
class tbStringDialog : public wxDialog
{
public:
    tbStringDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& label, const wxString& value,
                   bool password = false);

    wxTextCtrl* m_Text = nullptr;

private:
    void OnButton(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Several texts, one field per label, all starting empty.
class tbMultiStringDialog : public wxDialog
{
public:
    tbMultiStringDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxArrayString& labels, bool password = false);

    // The text of every field, in label order.
    wxArrayString GetValues() const;

    wxArrayString m_Labels;
    std::vector<wxTextCtrl*> m_Texts;
};

// A text and one choice from a list; the first choice starts selected.
class tbStringAndOptionsDialog : public wxDialog
{
public:
    tbStringAndOptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& label,
                             const wxArrayString& choices, const wxString& optionLabel, const wxString& value);

    wxTextCtrl* m_Text = nullptr;
    wxChoice* m_Choice = nullptr;

private:
    void OnButton(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};
