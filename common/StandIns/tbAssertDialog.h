/*
 * Shows a header line above a read-only, scrollable, multi-line details box 120 pixels tall, which
 * takes any extra height, followed by an OK button. The dialog fits itself to that layout and is
 * centred.
 */
#pragma once
// Stand-in: shows the details of a failed assertion.
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class tbAssertDialog : public wxDialog
{
public:
    tbAssertDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& header, const wxString& details)
        : wxDialog(parent, id, title)
    {
        wxBoxSizer* col = new wxBoxSizer(wxVERTICAL);
        col->Add(new wxStaticText(this, wxID_ANY, header), 0, wxALL, 5);
        col->Add(new wxTextCtrl(this, wxID_ANY, details, wxDefaultPosition, wxSize(-1, 120), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL), 1,
                 wxALL | wxEXPAND, 5);
        col->Add(CreateStdDialogButtonSizer(wxOK), 0);
        SetSizerAndFit(col);
        Centre(wxBOTH);
    }
};
