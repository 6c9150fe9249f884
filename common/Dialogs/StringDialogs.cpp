/*
 * Three text-entry dialogs share EntryLayout. It stacks label-and-control rows in one column, and
 * its Finish adds OK and Cancel, puts the logo at the left, sets the sizer, and fits and centres
 * the dialog. The single-text dialog and the text-with-choice dialog route every button through
 * RecordButton. The multi-text dialog has no event table and leaves its buttons to the toolkit's
 * default handling. Callers read the answer from the public controls or from GetValues.
 */
#include "common/Dialogs/StringDialogs.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Frame shared by the three dialogs: logo | column of rows and buttons.
class EntryLayout
{
public:
    // The column is created here but handed to the dialog only in Finish, so every row must be
    // added before Finish. A row added later would sit below the buttons, outside the fitted size.
    explicit EntryLayout(wxDialog* dialog) : m_Dialog(dialog), m_Column(new wxBoxSizer(wxVERTICAL)) {}

    wxTextCtrl* AddTextRow(const wxString& label, const wxString& value, long style)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        AddLabel(row, label);
        // Each text is fixed at 300 pixels wide; its height follows the platform default.
        wxTextCtrl* text = new wxTextCtrl(m_Dialog, wxID_ANY, value, wxDefaultPosition, wxSize(300, -1), style, wxDefaultValidator,
                                          wxT("text"));
        row->Add(text, 0, wxALL, 5);
        m_Column->Add(row, 0, wxALL, 5);
        return text;
    }

    wxChoice* AddChoiceRow(const wxString& label, const wxArrayString& choices)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        AddLabel(row, label);
        wxChoice* choice = new wxChoice(m_Dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices, 0, wxDefaultValidator,
                                        wxT("choice"));
        row->Add(choice, 0, wxALL, 5);
        m_Column->Add(row, 0, wxALL, 5);
        return choice;
    }

    // Buttons, logo, sizing and centring.
    void Finish()
    {
        m_Column->Add(m_Dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, 0, 0);
        wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
        wxStaticBitmap* logo = new wxStaticBitmap(m_Dialog, wxID_ANY, pqGetLogoBitmap(32), wxDefaultPosition, wxDefaultSize, 0,
                                                  wxT("staticBitmap"));
        outer->Add(logo, 0, wxALL, 15);
        outer->Add(m_Column, 0, wxALL, 5);
        m_Dialog->SetSizer(outer);
        outer->Fit(m_Dialog);
        // Fit comes first, and that size then becomes the minimum, so the box cannot shrink below
        // its rows.
        outer->SetSizeHints(m_Dialog);
        m_Dialog->Centre(wxBOTH);
    }

private:
    void AddLabel(wxBoxSizer* row, const wxString& label)
    {
        row->Add(new wxStaticText(m_Dialog, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText")), 0, wxALL, 5);
    }

    wxDialog* m_Dialog;
    wxBoxSizer* m_Column;
};

// OK and Cancel record wxOK and wxCANCEL; the toolkit then ends a modal
// dialog with the button's id or hides a modeless one.
void RecordButton(wxDialog* dialog, wxCommandEvent& event)
{
    // Other button ids leave the return code untouched.
    if (event.GetId() == wxID_CANCEL)
        dialog->SetReturnCode(wxCANCEL);
    else if (event.GetId() == wxID_OK)
        dialog->SetReturnCode(wxOK);
    // Skip lets the toolkit's own OK and Cancel handling run after the code is recorded.
    event.Skip();
}
}  // namespace

// ---------------------------------------------------------------- tbStringDialog

wxBEGIN_EVENT_TABLE(tbStringDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, tbStringDialog::OnButton)
wxEND_EVENT_TABLE()

tbStringDialog::tbStringDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& label, const wxString& value,
                               bool password)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    EntryLayout layout(this);
    m_Text = layout.AddTextRow(label, value, password ? wxTE_PASSWORD : 0);
    m_Text->SelectAll();  // typing replaces the given value
    layout.Finish();
}

void tbStringDialog::OnButton(wxCommandEvent& event)
{
    RecordButton(this, event);
}

// ---------------------------------------------------------------- tbMultiStringDialog

tbMultiStringDialog::tbMultiStringDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxArrayString& labels,
                                         bool password)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog")), m_Labels(labels)
{
    EntryLayout layout(this);
    // For example, the labels "User" and "Password" give two empty rows, and GetValues returns two
    // strings in that order. No labels give a box with only the buttons and an empty result.
    for (const wxString& label : m_Labels)
        m_Texts.push_back(layout.AddTextRow(label, wxEmptyString, password ? wxTE_PASSWORD : 0));
    layout.Finish();
}

wxArrayString tbMultiStringDialog::GetValues() const
{
    wxArrayString values;
    // The controls are read at call time, so the values are whatever the fields hold then.
    for (const wxTextCtrl* text : m_Texts)
        values.Add(text->GetValue());
    return values;
}

// ---------------------------------------------------------------- tbStringAndOptionsDialog

wxBEGIN_EVENT_TABLE(tbStringAndOptionsDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, tbStringAndOptionsDialog::OnButton)
wxEND_EVENT_TABLE()

tbStringAndOptionsDialog::tbStringAndOptionsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& label,
                                                   const wxArrayString& choices, const wxString& optionLabel,
                                                   const wxString& value)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    EntryLayout layout(this);
    m_Text = layout.AddTextRow(label, value, 0);
    // Selecting the text makes typing replace the given value, as in tbStringDialog.
    m_Text->SelectAll();
    // With an empty choice list nothing is selected, and GetSelection on m_Choice gives
    // wxNOT_FOUND.
    m_Choice = layout.AddChoiceRow(optionLabel, choices);
    // Callers read the selection as an index into their list.
    if (!choices.empty())
        m_Choice->SetSelection(0);
    layout.Finish();
}

void tbStringAndOptionsDialog::OnButton(wxCommandEvent& event)
{
    RecordButton(this, event);
}
