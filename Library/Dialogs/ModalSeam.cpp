#include "Library/Dialogs/ModalSeam.h"

#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace
{
pqModalHandler& Handler()
{
    static pqModalHandler handler;
    return handler;
}
}  // namespace

pqModalHandler pqSetModalHandler(pqModalHandler handler)
{
    pqModalHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

bool pqHasModalHandler()
{
    return static_cast<bool>(Handler());
}

int pqMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    if (Handler())
    {
        pqModalRequest req;
        req.kind = pqModalRequest::MessageBox;
        req.message = message;
        req.caption = caption;
        req.style = style;
        req.parent = parent;
        return Handler()(req);
    }
    return wxMessageBox(message, caption, style, parent);
}

int pqShowModal(wxDialog* dialog)
{
    if (Handler())
    {
        pqModalRequest req;
        req.kind = pqModalRequest::Dialog;
        req.dialog = dialog;
        req.parent = dialog ? dialog->GetParent() : nullptr;
        req.caption = dialog ? dialog->GetTitle() : wxString();
        const int code = Handler()(req);
        if (dialog)
            dialog->SetReturnCode(code);
        return code;
    }
    return dialog ? dialog->ShowModal() : wxID_CANCEL;
}

wxString pqGetChosenPath(const wxFileDialog& dialog)
{
    const wxString picked = dialog.GetPath();
    return picked.empty() ? dialog.wxFileDialogBase::GetPath() : picked;
}
