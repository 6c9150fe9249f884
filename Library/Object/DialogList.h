#pragma once
#include <wx/dialog.h>
#include <wx/list.h>

class wxWindow;

// Typed list of dialogs; it never owns (or destroys) them.
WX_DECLARE_LIST(wxDialog, pqDialogPtrList);

// The open modeless questions of one owner. The owner makes a dialog whose
// window id names the question, lists it here, and later, on its own timer,
// takes back the dialogs the user has closed one at a time.
class pqDialogList
{
public:
    explicit pqDialogList(wxWindow* parent);
    ~pqDialogList();
    pqDialogList(const pqDialogList&) = delete;
    pqDialogList& operator=(const pqDialogList&) = delete;

    // Lists the dialog; with show, brings the parent back from the dock and
    // the dialog to the front.
    void Add(wxDialog* dialog, bool show);
    // The oldest listed dialog that is no longer shown, taken off the list;
    // null when there is none. The caller destroys it.
    wxDialog* PopClosed();
    // The oldest listed dialog, shown or not, taken off the list; null when
    // the list is empty. The caller destroys it.
    wxDialog* PopAny();
    bool HasDialogs() const;
    // The first listed dialog with that window id (it stays listed), or null.
    wxDialog* FindById(wxWindowID id) const;

private:
    wxWindow* m_Parent;
    pqDialogPtrList* m_Dialogs;
};
