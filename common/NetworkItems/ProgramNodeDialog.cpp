/*
 * Builds a small stay-on-top dialog with the message beside the logo and four buttons: Program All
 * alone on the left, then Program, Read and Dismiss. OnButton maps the pressed button to an answer
 * code. Program is the default button, and the answer starts as Dismiss.
 */
#include "common/NetworkItems/ProgramNodeDialog.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(tbProgramNodeDialog, wxDialog)
    EVT_BUTTON(wxID_ANY, tbProgramNodeDialog::OnButton)
wxEND_EVENT_TABLE()

tbProgramNodeDialog::tbProgramNodeDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, wxT("dialog"))
{
    wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    column->Add(new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText")), 0,
                wxALL, 5);
    buttons->Add(new wxButton(this, wxID_YESTOALL, _("Program All"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, wxT("button")),
                 0, wxALL, 5);
    // The stretch spacer pushes the other three buttons to the right, away from Program All.
    buttons->Add(0, 0, 1);
    wxButton* program =
        new wxButton(this, wxID_YES, _("Program"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxT("button"));
    buttons->Add(program, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_NO, _("Read"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxT("button")),
                 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Dismiss"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxT("button")),
                 0, wxALL, 5);
    column->Add(buttons, 0, wxALL, 5);
    outer->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(GetLogoSmall()), wxDefaultPosition, wxDefaultSize, 0,
                                  wxT("staticBitmap")),
               0, wxALL, 15);
    outer->Add(column, 0, wxALL, 5);
    SetSizer(outer);
    outer->Fit(this);
    outer->SetSizeHints(this);
    Centre(wxBOTH);
    program->SetDefault();
    // Until a button is pressed, the answer reads as Dismiss.
    m_Answer = tbPROGRAM_NODE_DISMISS;
}

void tbProgramNodeDialog::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case wxID_CANCEL: m_Answer = tbPROGRAM_NODE_DISMISS; break;
    case wxID_YES: m_Answer = tbPROGRAM_NODE_PROGRAM; break;
    case wxID_NO: m_Answer = tbPROGRAM_NODE_READ; break;
    case wxID_YESTOALL: m_Answer = tbPROGRAM_NODE_PROGRAM_ALL; break;
    // Any other button id leaves both the answer and the dialog as they were.
    default: return;
    }
    // Hide, not EndModal, so the dialog object stays for the node to call GetAnswer.
    Hide();
}
