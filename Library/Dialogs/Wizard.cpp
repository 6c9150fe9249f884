#include "Library/Dialogs/Wizard.h"

#include "Library/Dialogs/ModalSeam.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

pqWizard::pqWizard(wxWindow* parent, const wxString& title, const wxBitmap& bitmap)
    : wxWizard(parent, wxID_ANY, title, bitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Callers destroy the wizard themselves after Run; the toolkit would
    // otherwise destroy a wizard that never ran modally on Finish or Cancel.
    m_wasModal = true;
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &pqWizard::FocusNextButton, this);
}

pqWizard::~pqWizard()
{
    // The discarded pages are child windows and go with the wizard.
    m_Discarded.clear();
}

bool pqWizard::Run()
{
    pqWizardPage* first = CreatePage(6000, nullptr);
    if (!first)
        return false;
    // The page area takes the size of the largest page of the chain.
    GetPageAreaSizer()->Add(first);
    m_firstpage = first;
    ShowPage(first, true);
    pqShowModal(this);
    return true;
}

void pqWizard::FocusNextButton(wxWizardEvent& event)
{
    // Our own Next button, not one of another window with the same id.
    if (wxButton* next = dynamic_cast<wxButton*>(FindWindow(wxID_FORWARD)))
    {
        next->SetDefault();
        next->SetFocus();
    }
    event.Skip();
}

void pqWizard::DiscardPage(pqWizardPage* page)
{
    if (!page || std::find(m_Discarded.begin(), m_Discarded.end(), page) != m_Discarded.end())
        return;
    page->Hide();
    m_Discarded.push_back(page);
    if (!m_DiscardQueued)
    {
        m_DiscardQueued = true;
        CallAfter(&pqWizard::DestroyDiscardedPages);
    }
}

void pqWizard::DestroyDiscardedPages()
{
    m_DiscardQueued = false;
    std::vector<pqWizardPage*> pages;
    pages.swap(m_Discarded);
    for (pqWizardPage* page : pages)
    {
        // A page the toolkit still shows (never the case for a replaced page)
        // is kept rather than pulled from under the wizard.
        if (page == GetCurrentPage())
            continue;
        page->Destroy();
    }
}

namespace
{
// Grows a running wizard until every page from first on fits its page area;
// the toolkit sizes that area only once, for the pages it starts with.
void GrowForPages(pqWizard* wizard, pqWizardPage* first)
{
    if (!wizard->IsShown())
        return;
    wxSize need;
    for (wxWizardPage* p = first; p; p = p->GetNext())
        need.IncTo(p->GetSizer() ? p->GetSizer()->GetMinSize() : p->GetBestSize());
    const wxSize area = wizard->GetPageAreaSizer()->GetSize();
    const wxSize grow(std::max(0, need.x - area.x), std::max(0, need.y - area.y));
    if (grow.x == 0 && grow.y == 0)
        return;
    // The page area stretches with the dialog, so the dialog grows by what
    // the page lacks; the user may not shrink it back below that.
    const wxSize min = wizard->GetMinSize();
    if (min.IsFullySpecified())
        wizard->SetMinSize(min + grow);
    wizard->SetSize(wizard->GetSize() + grow);
    wizard->Layout();
}
}  // namespace

wxBEGIN_EVENT_TABLE(pqWizardPage, wxWizardPage)
    EVT_KEY_DOWN(pqWizardPage::OnKeyDown)
wxEND_EVENT_TABLE()

pqWizardPage::pqWizardPage(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& hint)
    : wxWizardPage(wizard), m_nextPageId(nextPageId), m_prev(previous), m_wizard(wizard)
{
    m_next = wizard->CreatePage(nextPageId, this);

    m_hintSizer = new wxBoxSizer(wxHORIZONTAL);
    m_hintSizer->Add(new wxStaticText(this, wxID_ANY, hint), 0, wxTOP, 10);
}

wxWizardPage* pqWizardPage::GetPrev() const
{
    return m_prev;
}

wxWizardPage* pqWizardPage::GetNext() const
{
    return m_next;
}

pqWizardPage* pqWizardPage::RebuildNext()
{
    pqWizardPage* old = m_next;
    m_next = nullptr;
    pqWizardPage* page = m_wizard->CreatePage(m_nextPageId, this);
    m_next = page;
    // The old chain goes, up to a page the wizard handed back again.
    for (pqWizardPage* p = old; p && p != page;)
    {
        pqWizardPage* following = p->m_next;
        p->m_next = nullptr;
        m_wizard->DiscardPage(p);
        p = following;
    }
    GrowForPages(m_wizard, page);
    return page;
}

void pqWizardPage::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetUnicodeKey() == 13)
        PressNext();
    else
        event.Skip();
}

void pqWizardPage::PressNext()
{
    wxWindow* next = wxWindow::FindWindowById(wxID_FORWARD, GetParent());
    if (!next)
        return;
    wxCommandEvent click(wxEVT_BUTTON, wxID_FORWARD);
    click.SetEventObject(next);
    GetEventHandler()->ProcessEvent(click);
}
