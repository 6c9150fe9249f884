#include "Library/Dialogs/ModalSeam.h"

#include <wx/app.h>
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

int g_ModalDepth = 0;

// Counts a message box or dialog while it is open.
class ModalOpen
{
public:
    ModalOpen() { ++g_ModalDepth; }
    ~ModalOpen()
    {
        if (--g_ModalDepth == 0)
            wxWakeUpIdle();
    }
    ModalOpen(const ModalOpen&) = delete;
    ModalOpen& operator=(const ModalOpen&) = delete;
};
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

bool pqIsModalOpen()
{
    return g_ModalDepth > 0;
}

int pqMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    ModalOpen open;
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
    // As wxMessageBox, but with the caption as the window's title: the
    // native box leaves its window untitled when the caption is the
    // toolkit's default ("Message"), and a window manager then shows
    // "Untitled". Its window exists only once it runs, so the title is set
    // from inside its loop.
    if (!(style & wxICON_NONE) && !(style & wxICON_MASK))
        style |= style & wxYES ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(parent, message, caption, style);
    dialog.CallAfter([&dialog, caption] { dialog.wxTopLevelWindow::SetTitle(caption); });
    switch (dialog.ShowModal())
    {
        case wxID_OK: return wxOK;
        case wxID_YES: return wxYES;
        case wxID_NO: return wxNO;
        case wxID_HELP: return wxHELP;
        default: return wxCANCEL;
    }
}

int pqShowModal(wxDialog* dialog)
{
    ModalOpen open;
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
