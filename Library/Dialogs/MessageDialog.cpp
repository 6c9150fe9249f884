/*
 * Builds a message box whose buttons come from message-box style flags. Each button press or
 * close-box click goes to Answer, which stores the matching flag (wxYES, wxNO, wxCANCEL and so on)
 * as the return code and then either ends the modal loop or hides the dialog. Ask shows the dialog
 * through the modal seam. With a handler installed, the handler gets a message-box request built
 * from the stored message and style; otherwise the dialog itself runs modally. In both cases the
 * answer is written back as the return code, so a later GetReturnCode sees the same value.
 */
#include "Library/Dialogs/MessageDialog.h"

#include "Library/Dialogs/ModalSeam.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

// The buttons carry standard ids, and each handler turns its id into the message-box flag; for
// example, wxID_YES answers wxYES.
wxBEGIN_EVENT_TABLE(pqMessageDialog, wxDialog)
    EVT_BUTTON(wxID_YES, pqMessageDialog::OnYes)
    EVT_BUTTON(wxID_NO, pqMessageDialog::OnNo)
    EVT_BUTTON(wxID_CANCEL, pqMessageDialog::OnCancel)
    EVT_BUTTON(wxID_OK, pqMessageDialog::OnOk)
    EVT_BUTTON(wxID_APPLY, pqMessageDialog::OnApply)
    EVT_BUTTON(wxID_CLOSE, pqMessageDialog::OnClose)
    EVT_BUTTON(wxID_HELP, pqMessageDialog::OnHelp)
    EVT_CLOSE(pqMessageDialog::OnCloseWindow)
wxEND_EVENT_TABLE()

pqMessageDialog::pqMessageDialog(wxWindow* parent, wxWindowID id, const wxString& caption, const wxString& message, long style,
                                 const char* const* image)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP, wxT("dialog")),
      m_Message(message),
      m_Style(style)
{
    m_Panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    m_Sizer = new wxBoxSizer(wxHORIZONTAL);
    m_Sizer->Add(m_Panel, 1, wxEXPAND, 0);

    // Preset so that a dialog dismissed without any button press still reports Cancel.
    SetReturnCode(wxCANCEL);

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    if (image)
    {
        wxStaticBitmap* bitmap = new wxStaticBitmap(m_Panel, wxID_ANY, wxBitmap(image), wxDefaultPosition, wxDefaultSize, 0,
                                                    wxT("staticBitmap"));
        row->Add(bitmap, 0, wxALL, 20);
    }

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    wxStaticText* text = new wxStaticText(m_Panel, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, wxT("staticText"));
    column->Add(text, 0, wxALL | wxEXPAND, 20);
    column->AddStretchSpacer(1);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    auto makeButton = [&](wxWindowID buttonId, const wxString& label) {
        wxButton* button = new wxButton(m_Panel, buttonId, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                        wxT("button"));
        buttons->Add(button, 0, wxALL, 3);
        return button;
    };
    // Set when No or Cancel has claimed the default, so Yes becomes the default only when neither
    // did. No and Cancel are created first, so the flag is settled before Yes is made.
    bool defaultChosen = false;
    if (style & wxNO)
    {
        wxButton* no = makeButton(wxID_NO, _("No"));
        if (style & wxNO_DEFAULT)
        {
            no->SetDefault();
            defaultChosen = true;
        }
    }
    if (style & wxCANCEL)
    {
        wxButton* cancel = makeButton(wxID_CANCEL, _("Cancel"));
        if (style & wxCANCEL_DEFAULT)
        {
            cancel->SetDefault();
            defaultChosen = true;
        }
    }
    if (style & wxYES)
    {
        wxButton* yes = makeButton(wxID_YES, _("Yes"));
        if (!defaultChosen)
            yes->SetDefault();
    }
    if (style & wxOK)
        makeButton(wxID_OK, _("Ok"));

    column->Add(buttons, 0, wxEXPAND | wxRIGHT | wxBOTTOM, 10);
    row->Add(column, 1, wxEXPAND, 0);
    m_Panel->SetSizer(row);
    SetSizer(m_Sizer);

    // The dialog is fitted to its content and then widened to at least 400 pixels: a fitted
    // 320x150 becomes 400x150, while a 520-wide dialog stays as it is.
    Fit();
    const wxSize size = GetSize();
    if (size.GetWidth() < 400)
        SetSize(400, size.GetHeight());
    Centre(wxBOTH);
}

int pqMessageDialog::Ask()
{
    int answer;
    // A handler sees a message-box request rather than the dialog, so it answers with the same
    // flags the button handlers would give.
    if (pqHasModalHandler())
        answer = pqMessageBox(m_Message, GetTitle(), m_Style, GetParent());
    else
        answer = pqShowModal(this);  // the button handlers end the loop with the answer flag
    SetReturnCode(answer);
    return answer;
}

void pqMessageDialog::Answer(int code)
{
    SetReturnCode(code);
    // EndModal applies only inside a modal loop. A modeless dialog is hidden instead, which keeps
    // it alive so its return code can be read later.
    if (IsModal())
        EndModal(code);
    else
        Show(false);
}

void pqMessageDialog::OnYes(wxCommandEvent&)
{
    Answer(wxYES);
}

void pqMessageDialog::OnNo(wxCommandEvent&)
{
    Answer(wxNO);
}

void pqMessageDialog::OnCancel(wxCommandEvent&)
{
    Answer(wxCANCEL);
}

void pqMessageDialog::OnOk(wxCommandEvent&)
{
    Answer(wxOK);
}

void pqMessageDialog::OnApply(wxCommandEvent&)
{
    Answer(wxAPPLY);
}

void pqMessageDialog::OnClose(wxCommandEvent&)
{
    Answer(wxCLOSE);
}

void pqMessageDialog::OnHelp(wxCommandEvent&)
{
    Answer(wxHELP);
}

void pqMessageDialog::OnCloseWindow(wxCloseEvent&)
{
    // The close box answers as Escape does: Cancel when there is one, else
    // Ok; with neither the dialog just goes away, still answering Cancel.
    if (FindWindow(wxID_CANCEL))
        Answer(wxCANCEL);
    else if (FindWindow(wxID_OK))
        Answer(wxOK);
    else
        Answer(wxCANCEL);
}
