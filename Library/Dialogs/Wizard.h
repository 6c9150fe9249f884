#pragma once
// The base library's wizard. A concrete wizard builds its pages by page id in
// CreatePage; every page asks the wizard for the page that follows it while it
// is constructed, so asking for the first page (6000) builds the whole chain.
// When a page's answer changes, RebuildNext throws the pages after it away and
// builds them again from the answers as they now stand.

#include <wx/wizard.h>

#include <vector>

class wxBoxSizer;
class pqWizardPage;

class pqWizard : public wxWizard
{
public:
    pqWizard(wxWindow* parent, const wxString& title, const wxBitmap& bitmap);
    ~pqWizard() override;

    // Builds the chain from page 6000 and runs it modally (through the modal
    // seam). False, with nothing shown, when there is no first page. The
    // outcome is the return code: wxID_OK after Finish.
    bool Run();

    // The page for a page id, whose Back leads to previous; null when the
    // current answers leave no page for that id.
    virtual pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) = 0;

    void FocusNextButton(wxWizardEvent& event);

    // Pages that a rebuild replaced: hidden at once, destroyed when the event
    // loop next gets to it (never inside the handler that replaced them).
    void DiscardPage(pqWizardPage* page);
    // Destroys the discarded pages now (the event loop does it otherwise).
    void DestroyDiscardedPages();

private:
    std::vector<pqWizardPage*> m_Discarded;
    bool m_DiscardQueued = false;
};

class pqWizardPage : public wxWizardPage
{
public:
    // Builds the page hidden and at once asks the wizard for the page with
    // nextPageId; hint is shown under the page's controls (m_hintSizer).
    pqWizardPage(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& hint);

    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

    // Builds the following pages again from the current answers and returns
    // the new following page, or null when the answers now end the chain here.
    pqWizardPage* RebuildNext();

    // Return presses Next (or Finish); other keys go on.
    virtual void OnKeyDown(wxKeyEvent& event);
    // Presses the wizard's Next button, as Return does.
    void PressNext();

    pqWizard* GetWizard() const { return m_wizard; }
    int GetNextPageId() const { return m_nextPageId; }

protected:
    int m_nextPageId;
    pqWizardPage* m_prev;
    pqWizardPage* m_next = nullptr;
    wxBoxSizer* m_hintSizer = nullptr;

private:
    pqWizard* m_wizard;

    wxDECLARE_EVENT_TABLE();
};
