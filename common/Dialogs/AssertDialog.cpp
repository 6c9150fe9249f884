/*
 * Builds the message box for a failed assertion: a 32-pixel logo at the left and, at the right, a
 * header line over a read-only detail text with one OK button below it. The sizers nest outer,
 * column, row and texts, and the dialog is fitted to the outer sizer once every control is in
 * place.
 */
#include "common/Dialogs/AssertDialog.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

tbAssertDialog::tbAssertDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& header,
                               const wxString& details)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* texts = new wxBoxSizer(wxVERTICAL);

    texts->Add(new wxStaticText(this, wxID_ANY, header, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText")), 0, wxALL, 5);
    // Fixed at 120 pixels high, so long details scroll inside the box; wxHSCROLL keeps long lines
    // unwrapped.
    wxTextCtrl* detailText = new wxTextCtrl(this, wxID_ANY, details, wxDefaultPosition, wxSize(-1, 120),
                                            wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL, wxDefaultValidator, wxT("text"));
    texts->Add(detailText, 1, wxALL | wxEXPAND, 5);

    row->Add(texts, 1, wxEXPAND, 0);
    column->Add(row, 0, wxALL, 5);
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, 0, 0);

    outer->Add(new wxStaticBitmap(this, wxID_ANY, pqGetLogoBitmap(32), wxDefaultPosition, wxDefaultSize, 0, wxT("staticBitmap")), 0,
               wxALL, 15);
    outer->Add(column, 0, wxALL, 5);

    // With only an OK button, Escape and the close box press OK as well.
    SetEscapeId(wxID_OK);

    SetSizer(outer);
    // Fit sizes the box to its contents, and SetSizeHints then makes that size the minimum.
    outer->Fit(this);
    outer->SetSizeHints(this);
    Centre(wxBOTH);
}
