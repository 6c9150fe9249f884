/*
 * Keeps modeless dialogs in a vector that is created on first use, so Add works even before Init.
 * Add can show and raise a dialog; PopClosed hands back hidden dialogs one per call, and FindById
 * looks them up by window id.
 */
#pragma once
// Stand-in: the owner's list of modeless questions; owns the dialogs added.
#include <wx/dialog.h>
#include <wx/window.h>

#include <vector>

class pqDialogList
{
public:
    void Init(wxWindow* parent)
    {
        m_Parent = parent;
        m_List = new std::vector<wxDialog*>;
    }
    void Add(wxDialog* dialog, bool show)
    {
        if (!m_List)
            Init(m_Parent);
        m_List->push_back(dialog);
        if (show)
        {
            // A minimized parent is restored first, so the dialog being shown is not left behind
            // an icon.
            if (m_Parent && m_Parent->IsTopLevel() && static_cast<wxTopLevelWindow*>(m_Parent)->IsIconized())
                static_cast<wxTopLevelWindow*>(m_Parent)->Iconize(false);
            dialog->Show(true);
            dialog->Raise();
        }
    }
    wxDialog* PopClosed()
    {
        if (!m_List)
            return nullptr;
        // Only the first hidden dialog is removed and returned; a caller wanting all of them calls
        // again until null.
        for (size_t i = 0; i < m_List->size(); ++i)
            if (!(*m_List)[i]->IsShown())
            {
                wxDialog* d = (*m_List)[i];
                m_List->erase(m_List->begin() + i);
                return d;
            }
        return nullptr;
    }
    wxDialog* FindById(int id) const
    {
        if (m_List)
            for (wxDialog* d : *m_List)
                if (d->GetId() == id)
                    return d;
        return nullptr;
    }
    void DeleteAll()
    {
        delete m_List;
        m_List = nullptr;
    }
    ~pqDialogList() { DeleteAll(); }

private:
    wxWindow* m_Parent = nullptr;
    std::vector<wxDialog*>* m_List = nullptr;
};
