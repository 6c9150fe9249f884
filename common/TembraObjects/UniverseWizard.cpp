/*
 * Collects the answers of the Add Universe wizard into a template universe and checks them before
 * the last page is left. The pages run name and count, then type, then ID. The ID page is built
 * when reached, so it proposes the next free ID of the type chosen just before. CheckAnswers
 * guards both the page change and MakeUniverse. MakeUniverse writes the chosen ID and type into
 * the template and hands it over, after which the destructor no longer deletes it.
 */
#include "common/TembraObjects/UniverseWizard.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Universe.h"

#include <wx/intl.h>

#include <algorithm>

extern pqPool* g_Pool;

tbUniverseWizard::tbUniverseWizard(wxWindow* parent) : pqWizard(parent, _("Add Universe"), pqGetLogoBitmap(218))
{
    m_Template = new tbUniverse();
    m_Template->m_Name.SetValue(_("Universe"));
    // Clamped to 0..2, the three choices of the type page, whatever the stored preference holds.
    m_Type = std::min(std::max(tbPreferences::ms_DefaultUniverseType.load(), 0), 2);
    m_ArtNetHex = tbPreferences::ms_ArtNetHex.load() ? 1 : 0;
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &tbUniverseWizard::OnPageChanging, this);
}

tbUniverseWizard::~tbUniverseWizard()
{
    // A cancelled wizard leaves no universe behind.
    if (!m_TemplateTaken)
        delete m_Template;
}

int tbUniverseWizard::PageLimit(int type)
{
    switch (type)
    {
    // The page offers at most 255 for Art-Net, while TypeLimit lets a run of universes reach
    // 65535; 128 covers every type not listed, Orbalis included.
    case tbUNIVERSE_SACN: return 63999;
    case tbUNIVERSE_ARTNET: return 255;
    default: return 128;
    }
}

int tbUniverseWizard::TypeLimit(int type)
{
    // The highest ID a universe of the type keeps (tbUniverse::ApplyIdRange).
    switch (type)
    {
    case tbUNIVERSE_SACN: return 63999;
    case tbUNIVERSE_ARTNET: return 65535;
    default: return 128;
    }
}

int tbUniverseWizard::NextFreeId(int type)
{
    bool any = false;
    long highest = 0;
    if (g_Pool)
        for (pqObjectWithProperties* object : g_Pool->GetList())
        {
            const tbUniverse* u = dynamic_cast<const tbUniverse*>(object);
            // Only objects described as "Universe" and of the same type count.
            if (!u || u->m_Description.GetValue() != wxT("Universe") || u->GetType() != type)
                continue;
            // The first match sets highest and later ones raise it: sACN IDs 3 and 7 give 8.
            highest = any ? std::max(highest, (long)u->GetId()) : (long)u->GetId();
            any = true;
        }
    if (!any)
        return type == tbUNIVERSE_ARTNET ? 0 : 1;
    // Capped at the largest int, so a universe at that ID does not overflow the sum.
    return (int)std::min(highest + 1, 0x7fffffffL);
}

bool tbUniverseWizard::IsHexArtNet() const
{
    return m_Type == tbUNIVERSE_ARTNET && m_ArtNetHex;
}

bool tbUniverseWizard::IsDecimalArtNet() const
{
    return m_Type == tbUNIVERSE_ARTNET && !m_ArtNetHex;
}

pqWizardPage* tbUniverseWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_NAME_AND_COUNT:
        return new pqWizardPageTextAndSpinCtrl(this, PAGE_TYPE, previous, _("Universe name"), m_Template->m_Name.GetValue(),
                                               &m_Template->m_Name, &m_Count, _("Number of universes"), 1, 65535,
                                               _("Choose how many universes you want\nto add"));
    case PAGE_TYPE:
    {
        const wxChar* const choices[] = {wxT("sACN"), wxT("Art-Net"), wxT("Orbalis"), nullptr};
        return new pqWizardPageRadio(this, PAGE_ID, previous, &m_Type, _("Universe Type"), choices, wxString());
    }
    case PAGE_ID:
    {
        const int limit = PageLimit(m_Type);
        // Recomputed each time the page is built, so going back and changing the type proposes
        // that type's next ID.
        m_FirstId = NextFreeId(m_Type);
        if (IsHexArtNet())
        {
            // The hex text starts from the proposal without leading zeros: 10 shows as "A".
            m_IdText.SetValue(wxString::Format(wxT("%X"), m_FirstId));
            return new pqWizardPageTextCtrl(this, PAGE_END, previous, _("Universe ID"), m_IdText.GetValue(), &m_IdText, wxString());
        }
        if (IsDecimalArtNet())
        {
            m_ShownId = m_FirstId + 1;
            // The decimal Art-Net spin shows 1..256 for stored IDs 0..255.
            return new pqWizardPageSpinCtrl(this, PAGE_END, previous, &m_ShownId, _("Universe ID"), 1, limit + 1,
                                            _("Choose the ID of the first universe"));
        }
        return new pqWizardPageSpinCtrl(this, PAGE_END, previous, &m_FirstId, _("Universe ID"), 1, limit,
                                        _("Choose the ID of the first universe"));
    }
    default:
        return nullptr;
    }
}

int tbUniverseWizard::ChosenId() const
{
    if (IsHexArtNet())
    {
        const wxString text = m_IdText.GetValue().Strip(wxString::both);
        unsigned long id = 0;
        // Anything that does not read as hex, or is above FF, gives -1, which CheckAnswers
        // refuses.
        if (text.empty() || !text.ToCULong(&id, 16) || id > 0xFF)
            return -1;
        return (int)id;
    }
    if (IsDecimalArtNet())
        return m_ShownId - 1;
    return m_FirstId;
}

bool tbUniverseWizard::CheckAnswers(wxString& problem) const
{
    const int id = ChosenId();
    if (id < 0 || id > PageLimit(m_Type))
    {
        problem = IsHexArtNet() ? _("The Universe ID must be a hexadecimal number from 0 to FF.")
                                : wxString::Format(_("The Universe ID must lie between 1 and %d."), PageLimit(m_Type));
        return false;
    }
    // A count below 1 counts as one; sACN from 63990 with a count of 20 ends at 64009, past 63999,
    // and is refused.
    const long long last = (long long)id + std::max(m_Count, 1) - 1;
    if (last > TypeLimit(m_Type))
    {
        problem = wxString::Format(_("%d universes starting at this ID would go past the highest ID (%s)."), m_Count,
                                   tbUniverse::FormatId(m_Type, TypeLimit(m_Type)));
        return false;
    }
    return true;
}

void tbUniverseWizard::OnPageChanging(wxWizardEvent& event)
{
    const pqWizardPage* page = dynamic_cast<const pqWizardPage*>(event.GetPage());
    wxString problem;
    // Checked only when moving forward from the ID page, the one whose next page is PAGE_END;
    // going back always passes.
    if (event.GetDirection() && page && page->GetNextPageId() == PAGE_END && !CheckAnswers(problem))
    {
        // Handled, not skipped: the toolkit honours a veto only then.
        pqMessageBox(problem, wxT("Message"), wxOK, this);
        event.Veto();
        return;
    }
    event.Skip();
}

tbUniverse* tbUniverseWizard::MakeUniverse()
{
    wxString problem;
    if (!CheckAnswers(problem))
        return nullptr;
    // The ID goes in before the type and the range: the range joins the
    // sACN group of the ID as it stands, and the template's destructor
    // leaves the group of its final ID.
    m_Template->m_Id.SetRange(0, UINT32_MAX);
    m_Template->m_Id.SetValue((uint32_t)ChosenId());
    m_Template->m_UniverseType.SetValueFromVariant(wxVariant((long)m_Type));
    m_Template->ApplyIdRange();
    // From here the caller owns the template, and the destructor leaves it alone.
    m_TemplateTaken = true;
    return m_Template;
}
