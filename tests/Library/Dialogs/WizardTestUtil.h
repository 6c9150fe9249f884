#pragma once
// A wizard whose pages come from a function, counting what it was asked for.

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/Wizard.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>
#include <map>
#include <vector>

namespace wiztest
{
class TestWizard : public pqWizard
{
public:
    using Factory = std::function<pqWizardPage*(TestWizard*, int, pqWizardPage*)>;

    explicit TestWizard(Factory factory = {})
        : pqWizard(nullptr, wxT("Test Wizard"), pqGetLogoBitmap(218)), m_Factory(std::move(factory))
    {
    }

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override
    {
        m_Asked.push_back({pageId, previous});
        ++m_AskedCount[pageId];
        return m_Factory ? m_Factory(this, pageId, previous) : nullptr;
    }

    // Live pages: children of the wizard that are pages and not yet destroyed.
    int LivePages() const
    {
        int n = 0;
        for (wxWindow* child : GetChildren())
            if (dynamic_cast<pqWizardPage*>(child))
                ++n;
        return n;
    }

    struct Ask
    {
        int id;
        pqWizardPage* previous;
    };
    std::vector<Ask> m_Asked;
    std::map<int, int> m_AskedCount;
    Factory m_Factory;
};

// A page with a sizer and a label, as a wizard's own page would be.
class PlainPage : public pqWizardPage
{
public:
    PlainPage(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& text)
        : pqWizardPage(wizard, nextPageId, previous, wxT("hint")), m_Text(text)
    {
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL, 5);
        sizer->Add(m_hintSizer, 0, wxALL, 5);
        SetSizer(sizer);
    }
    pqWizardPage* Next() const { return m_next; }
    pqWizardPage* Prev() const { return m_prev; }
    wxString m_Text;
};

struct WizardCloser
{
    void operator()(pqWizard* w) const
    {
        w->Destroy();
    }
};
}  // namespace wiztest
