#pragma once
// Wizard page that finds a library fixture mode by part of its key: a search
// box above the list of every key, narrowed once the user pauses typing.

#include "Library/Dialogs/Wizard.h"

#include <wx/arrstr.h>
#include <wx/timer.h>

#include <vector>

class wxListCtrl;
class wxListEvent;
class wxSearchCtrl;
class wxTimerEvent;

class tbWizardPageSearchFixture : public pqWizardPage
{
public:
    tbWizardPageSearchFixture(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* result, const wxString& question,
                              const wxArrayString& names, const wxString& title);
    ~tbWizardPageSearchFixture() override;

    // Rows: the keys that contain the search text, ignoring case.
    void FillList();
    // The wizard leaves the page: a pending refill runs first.
    bool TransferDataFromWindow() override;

    // The key shown in a row; the position in m_Names a row stands for.
    wxString GetRowText(long row) const;
    long GetRowKey(long row) const { return m_Rows[size_t(row)]; }
    long GetRowCount() const { return long(m_Rows.size()); }
    int GetFillCount() const { return m_FillCount; }

    wxListCtrl* m_List = nullptr;
    wxSearchCtrl* m_Search = nullptr;
    wxString* m_Result = nullptr;
    wxArrayString m_Names;
    wxTimer* m_Timer = nullptr;

private:
    void OnText(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnSelected(wxListEvent& event);
    void OnActivated(wxListEvent& event);
    void OnChar(wxKeyEvent& event);

    // The list is virtual (a library holds tens of thousands of keys): a row
    // is an index into m_Names, lower-cased copies are made once.
    std::vector<long> m_Rows;
    std::vector<wxString> m_Lower;
    int m_FillCount = 0;
};
