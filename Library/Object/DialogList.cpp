/*
 * Keeps one owner's modeless dialogs in a list of pointers, oldest first, on the heap. Add lists a
 * dialog and can show it. PopClosed and PopAny take the oldest hidden dialog, or the oldest of any
 * kind, off the list and leave its destruction to the caller. FindById looks a dialog up by window
 * id without unlisting it.
 */
#include "Library/Object/DialogList.h"

#include <wx/listimpl.cpp>
#include <wx/toplevel.h>

WX_DEFINE_LIST(pqDialogPtrList);

pqDialogList::pqDialogList(wxWindow* parent) : m_Parent(parent), m_Dialogs(new pqDialogPtrList)
{
}

pqDialogList::~pqDialogList()
{
    delete m_Dialogs;
}

void pqDialogList::Add(wxDialog* dialog, bool show)
{
    if (!dialog)
        return;
    m_Dialogs->Append(dialog);
    if (!show)
        return;
    // Only a top-level window can be iconized, so the parent's class is checked before the static
    // cast; a plain window parent is left as it is.
    if (m_Parent && m_Parent->IsKindOf(wxCLASSINFO(wxTopLevelWindow)))
    {
        auto* top = static_cast<wxTopLevelWindow*>(m_Parent);
        if (top->IsIconized())
            top->Iconize(false);
    }
    dialog->Raise();
    dialog->Show();
}

wxDialog* pqDialogList::PopClosed()
{
    for (auto node = m_Dialogs->GetFirst(); node; node = node->GetNext())
    {
        wxDialog* dialog = node->GetData();
        // A closed modeless dialog is hidden, not destroyed, so "not shown" marks it. Returning
        // right after Erase keeps the loop from reading the freed node.
        if (!dialog->IsShown())
        {
            m_Dialogs->Erase(node);
            return dialog;
        }
    }
    return nullptr;
}

wxDialog* pqDialogList::PopAny()
{
    auto node = m_Dialogs->GetFirst();
    if (!node)
        return nullptr;
    wxDialog* dialog = node->GetData();
    m_Dialogs->Erase(node);
    return dialog;
}

bool pqDialogList::HasDialogs() const
{
    return !m_Dialogs->IsEmpty();
}

wxDialog* pqDialogList::FindById(wxWindowID id) const
{
    for (auto node = m_Dialogs->GetFirst(); node; node = node->GetNext())
        if (node->GetData()->GetId() == id)
            return node->GetData();
    return nullptr;
}
