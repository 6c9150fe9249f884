#pragma once
// The one seam through which every modal question and message box of the
// program passes, so that tests can answer it instead of a person.

#include <wx/string.h>

#include <functional>

class wxWindow;
class wxDialog;
class wxFileDialog;

struct pqModalRequest
{
    enum Kind
    {
        MessageBox,  // a message box: message, caption and style are set
        Dialog       // a modal dialog: dialog is set
    };
    Kind kind = MessageBox;
    wxString message;
    wxString caption;
    long style = 0;
    wxWindow* parent = nullptr;
    wxDialog* dialog = nullptr;
};

// Answers a request with what the real call would return: wxYES, wxNO, wxOK or
// wxCANCEL for a message box, the dialog's return code for a dialog.
using pqModalHandler = std::function<int(const pqModalRequest&)>;

// Installs a handler for every later request; an empty handler restores the
// real, interactive behaviour. Returns the handler that was installed before.
pqModalHandler pqSetModalHandler(pqModalHandler handler);
bool pqHasModalHandler();

// True while a message box or a modal dialog passes the seam, answered by a
// person or by a handler. Work that must not change what such a dialog may
// hold waits until it is false; the idle time after the last one closes
// comes at once.
bool pqIsModalOpen();

// wxMessageBox through the seam.
int pqMessageBox(const wxString& message, const wxString& caption = wxT("Message"), long style = 0x0004 /* wxOK */ | 0x0001 /* wxCENTRE */,
                 wxWindow* parent = nullptr);

// dialog->ShowModal() through the seam. With a handler installed the dialog is
// not shown; the handler may fill its controls and returns its end code, which
// is also stored as the dialog's return code.
int pqShowModal(wxDialog* dialog);

// The path a file dialog ended with. The GTK dialog reports only what was
// picked in its own window; a path set by the program (an answer through
// the seam) is kept by the portable base.
wxString pqGetChosenPath(const wxFileDialog& dialog);
