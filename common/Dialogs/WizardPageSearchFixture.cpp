#include "common/Dialogs/WizardPageSearchFixture.h"

#include "Library/Object/DebugPrint.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>

namespace
{
// Report list whose rows are asked of the page.
class SearchList : public wxListCtrl
{
public:
    SearchList(wxWindow* parent, tbWizardPageSearchFixture* page)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 200), wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_VIRTUAL,
                     wxDefaultValidator, wxT("listCtrl")),
          m_Page(page)
    {
    }
    wxString OnGetItemText(long item, long) const override { return m_Page->GetRowText(item); }

private:
    tbWizardPageSearchFixture* m_Page;
};
}  // namespace

tbWizardPageSearchFixture::tbWizardPageSearchFixture(pqWizard* wizard, int nextPageId, pqWizardPage* previous, wxString* result,
                                                     const wxString& question, const wxArrayString& names, const wxString& title)
    : pqWizardPage(wizard, nextPageId, previous, title), m_Result(result), m_Names(names)
{
    (void)question;
    m_Lower.reserve(m_Names.size());
    for (const wxString& name : m_Names)
        m_Lower.push_back(name.Lower());
    m_Timer = new wxTimer(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_Search = new wxSearchCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(250, -1), wxTE_PROCESS_ENTER, wxDefaultValidator,
                                wxT("searchCtrl"));
    sizer->Add(m_Search, 0, wxEXPAND | wxALL, 5);
    m_List = new SearchList(this, this);
    m_List->InsertColumn(0, _("Available Fixtures"), wxLIST_FORMAT_LEFT, 500);
    sizer->Add(m_List, 1, wxEXPAND | wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    m_Search->Bind(wxEVT_TEXT, &tbWizardPageSearchFixture::OnText, this);
    m_Search->Bind(wxEVT_TEXT_ENTER, &tbWizardPageSearchFixture::OnEnter, this);
    m_Search->Bind(wxEVT_SEARCH, &tbWizardPageSearchFixture::OnEnter, this);
    Bind(wxEVT_TIMER, &tbWizardPageSearchFixture::OnTimer, this, m_Timer->GetId());
    m_List->Bind(wxEVT_LIST_ITEM_SELECTED, &tbWizardPageSearchFixture::OnSelected, this);
    m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &tbWizardPageSearchFixture::OnActivated, this);
    Bind(wxEVT_CHAR, &tbWizardPageSearchFixture::OnChar, this);
    FillList();
}

tbWizardPageSearchFixture::~tbWizardPageSearchFixture()
{
    m_Timer->Stop();
    delete m_Timer;
}

wxString tbWizardPageSearchFixture::GetRowText(long row) const
{
    if (row < 0 || size_t(row) >= m_Rows.size())
        return wxString();
    wxString text = m_Names[size_t(m_Rows[size_t(row)])];
    text.Replace(wxT("~~~"), wxT(" "));
    return text;
}

void tbWizardPageSearchFixture::FillList()
{
    ++m_FillCount;
    const wxString search = m_Search->GetValue().Lower();
    m_Rows.clear();
    for (size_t i = 0; i < m_Lower.size(); ++i)
        if (search.empty() || m_Lower[i].find(search) != wxString::npos)
            m_Rows.push_back(long(i));
    // Rows are positions: a row selected before the refill would stay
    // selected while it now shows another key.
    for (long row = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        m_List->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    m_List->SetItemCount(long(m_Rows.size()));
    m_List->Refresh();
    if (m_Rows.empty())
        return;
    m_List->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The first row, shown selected, is the answer, whether or not the
    // toolkit reported the selection made here.
    const wxString& first = m_Names[size_t(m_Rows[0])];
    if (m_Result && *m_Result != first)
    {
        *m_Result = first;
        RebuildNext();
    }
}

void tbWizardPageSearchFixture::OnText(wxCommandEvent&) { m_Timer->StartOnce(300); }

void tbWizardPageSearchFixture::OnTimer(wxTimerEvent&)
{
    // The pages after this one are built from it only while it is shown: a
    // refill that comes late must not rebuild the page the user is on now.
    const pqWizard* wizard = GetWizard();
    if (wizard && wizard->GetCurrentPage() && wizard->GetCurrentPage() != this)
        return;
    FillList();
}

bool tbWizardPageSearchFixture::TransferDataFromWindow()
{
    // Leaving the page (Next, Back, Return): a refill still waiting for the
    // typing pause runs now, while this page is current, so the next page
    // follows what was typed.
    if (m_Timer->IsRunning())
    {
        m_Timer->Stop();
        FillList();
    }
    return pqWizardPage::TransferDataFromWindow();
}

void tbWizardPageSearchFixture::OnEnter(wxCommandEvent&) { DebugPrint(wxT("ENTER\n")); }

void tbWizardPageSearchFixture::OnSelected(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row < 0 || size_t(row) >= m_Rows.size())
        return;
    if (m_Result)
        *m_Result = m_Names[size_t(m_Rows[size_t(row)])];
    RebuildNext();
}

void tbWizardPageSearchFixture::OnActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    if (row >= 0 && size_t(row) < m_Rows.size() && m_Result && *m_Result != m_Names[size_t(m_Rows[size_t(row)])])
        OnSelected(event);
    PressNext();
}

void tbWizardPageSearchFixture::OnChar(wxKeyEvent& event)
{
    const wxChar c = event.GetUnicodeKey();
    if (c == WXK_NONE || c < 32)
    {
        event.Skip();
        return;
    }
    m_Search->AppendText(wxString(c));
    m_Search->SetFocus();
    m_Search->SetInsertionPointEnd();
}
