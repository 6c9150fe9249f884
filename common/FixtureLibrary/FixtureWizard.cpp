/*
 * Builds the "Add Fixture" wizard one page at a time: CreatePage reads the answers that the page
 * before left in the member fields, then makes the page with the given id and passes it the id of
 * the page that follows. Picking runs through manufacturer, type and, when there is more than one,
 * mode. Searching uses one text search over the library's keys. Both paths then reach the name
 * page and, when adding, the ID, patch and group pages. Each step that settles a name writes it
 * into the template, which GetResult hands to the caller with its first ID set.
 */
#include "common/FixtureLibrary/FixtureWizard.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/WizardPageSearchFixture.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ShowFile/KeptElements.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/intl.h>

#include <algorithm>

extern pqPool* g_Pool;

const int tbFixtureWizard::kMaxCount = int(tbFixture::kMaxId - tbFixture::kMinId + 1);

tbFixtureWizard::tbFixtureWizard(wxWindow* parent, bool replace)
    : pqWizard(parent, _("Add Fixture"), pqGetLogoBitmap(218)), m_Replace(replace)
{
    // The template starts named "Fixture"; ApplyNames later overwrites that with the chosen type,
    // and the name page edits m_Name directly.
    m_Template = new tbFixture();
    m_Template->m_Name.SetValue(wxT("Fixture"));
}

tbFixtureWizard::~tbFixtureWizard()
{
    // The template is the caller's once taken; an unfinished run leaves it here.
    if (!m_TemplateTaken)
        delete m_Template;
}

tbFixture* tbFixtureWizard::GetResult()
{
    // In replace mode no ID page is ever made, so m_FirstId keeps its initial 1 here.
    m_Template->m_Id.SetValue(std::uint32_t(m_FirstId));
    m_TemplateTaken = true;
    return m_Template;
}

wxString tbFixtureWizard::ModeName(const wxString& entry)
{
    // rfind takes the last " (", so "Dim (A) (2+2)" gives "Dim (A)"; an entry without " (" is
    // returned whole.
    const size_t cut = entry.rfind(wxT(" ("));
    return cut == wxString::npos ? entry : entry.substr(0, cut);
}

int tbFixtureWizard::ProposeFirstId()
{
    // Without a pool there is nothing to compare against, so the first ID is 1.
    if (!g_Pool)
        return 1;
    // The fixtures are the objects that "GenericDescription==Fixture" selects;
    // a direct walk spares the filter engine's text matching, as the proposal
    // is made again each time the pages after a changed answer are rebuilt.
    bool any = false;
    long highest = 0;
    for (pqObjectWithProperties* object : g_Pool->GetList())
    {
        const tbFixture* fixture = dynamic_cast<const tbFixture*>(object);
        // dynamic_cast passes over pool objects that are not tbFixture, and the description check
        // keeps only those whose description is exactly "Fixture".
        if (!fixture || fixture->m_Description.GetValue() != wxT("Fixture"))
            continue;
        any = true;
        highest = std::max(highest, long(fixture->m_Id.GetValue()));
    }
    // The show's fixtures that the library does not know keep their IDs.
    std::uint32_t kept = 0;
    if (g_KeptFixtures && g_KeptFixtures->GetHighestId(kept))
    {
        any = true;
        highest = std::max(highest, long(kept));
    }
    if (!any)
        return 1;
    // Trace: highest 37 gives candidate 31, not above 37, so 41; highest 40 gives 41; highest 41
    // gives 41, not above, so 51; fixtures that all have ID 0 give 1.
    const long candidate = highest / 10 * 10 + 1;
    return int(candidate > highest ? candidate : candidate + 10);
}

int tbFixtureWizard::MaxFirstId(int count)
{
    // A count of 0 is treated as 1; a count of 5 allows a first ID of kMaxId - 4, so the fifth
    // fixture gets kMaxId.
    return int(tbFixture::kMaxId) - std::max(count, 1) + 1;
}

void tbFixtureWizard::ApplyNames()
{
    m_Template->m_Manufacturer.SetValue(m_Manufacturer);
    m_Template->m_Type.SetValue(m_Fixture);
    m_Template->m_Mode.SetValue(m_Mode);
    m_Template->m_Name.SetValue(m_Fixture);
}

pqWizardPage* tbFixtureWizard::MakeNamePage(pqWizardPage* previous)
{
    // Replacing edits only the name and leads to PAGE_ID; adding also asks for the count, from 0
    // to kMaxCount, which goes into m_Count.
    if (m_Replace)
        return new pqWizardPageTextCtrl(this, PAGE_ID, previous, _("Name"), m_Template->m_Name.GetValue(), &m_Template->m_Name, wxString());
    return new pqWizardPageTextAndSpinCtrl(this, PAGE_ID, previous, _("Name"), m_Template->m_Name.GetValue(), &m_Template->m_Name,
                                           &m_Count, _("Number of fixtures"), 0, kMaxCount, wxString());
}

pqWizardPage* tbFixtureWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    tbFixtureLibrary* library = g_FixtureLibrary;
    switch (pageId)
    {
    case PAGE_SEARCH_OR_PICK:
    {
        const wxChar* const choices[] = {wxT("Pick a fixture"), wxT("Search a fixture"), nullptr};
        // m_SearchMode receives the chosen index, 0 for picking and 1 for searching; the choices
        // array ends with nullptr.
        return new pqWizardPageRadio(this, PAGE_SEARCH_OR_MANUFACTURER, previous, &m_SearchMode, _("Search or Pick a fixture"), choices,
                                     wxString());
    }
    case PAGE_SEARCH_OR_MANUFACTURER:
        // The search page offers the keys from GetAllFixtureNames and leaves the chosen one in
        // m_Key.
        if (m_SearchMode == 1)
            return new tbWizardPageSearchFixture(this, PAGE_NAME_AFTER_SEARCH, previous, &m_Key, _("Search a fixture"),
                                                 library ? library->GetAllFixtureNames() : wxArrayString(), wxString());
        m_Manufacturers = library ? library->GetManufacturers() : wxArrayString();
        // With no manufacturer to offer, no page is returned.
        if (m_Manufacturers.empty())
            return nullptr;
        return new pqWizardPageChoice(this, PAGE_TYPE, previous, &m_Manufacturer, _("Manufacturer"), m_Manufacturers, wxString());
    case PAGE_TYPE:
        // A manufacturer choice the user never touched defaults to the first entry.
        if (m_Manufacturer.empty() && !m_Manufacturers.empty())
            m_Manufacturer = m_Manufacturers[0];
        m_Template->m_Manufacturer.SetValue(m_Manufacturer);
        m_Fixtures = library ? library->GetFixtures(m_Manufacturer) : wxArrayString();
        // The empty entry keeps m_Fixtures[0] valid and gives the choice page one item; each
        // rebuild resets m_Fixture to the first type.
        if (m_Fixtures.empty())
            m_Fixtures.Add(wxString());
        m_Fixture = m_Fixtures[0];
        return new pqWizardPageChoice(this, PAGE_MODES_OR_NAME, previous, &m_Fixture, _("Type"), m_Fixtures, wxString());
    case PAGE_MODES_OR_NAME:
        m_Template->m_Type.SetValue(m_Fixture);
        m_ModeIndex = 0;
        m_Modes = library ? library->GetFixtureInfo(m_Manufacturer, m_Fixture) : wxArrayString();
        // One mode, or none, skips the mode page: the only entry's name, or an empty mode, is
        // applied directly.
        if (m_Modes.size() > 1)
            return new pqWizardPageRadio(this, PAGE_NAME_AFTER_MODE, previous, &m_ModeIndex, _("Fixture Modes"), m_Modes, wxString());
        m_Mode = m_Modes.empty() ? wxString() : ModeName(m_Modes[0]);
        ApplyNames();
        return MakeNamePage(previous);
    case PAGE_NAME_AFTER_MODE:
        // An index outside m_Modes gives an empty mode rather than a read past the list.
        m_Mode = m_ModeIndex >= 0 && size_t(m_ModeIndex) < m_Modes.size() ? ModeName(m_Modes[size_t(m_ModeIndex)]) : wxString();
        ApplyNames();
        return MakeNamePage(previous);
    case PAGE_NAME_AFTER_SEARCH:
    {
        // A key the library does not resolve falls back to the "Generic" manufacturer, the
        // "Profile" type and no mode.
        const tbLibFixture* record = library ? library->GetLibFixtureByKey(m_Key) : nullptr;
        if (record)
        {
            m_Manufacturer = record->m_Manufacturer;
            m_Fixture = record->m_Fixture;
            m_Mode = record->m_Mode;
        }
        else
        {
            m_Manufacturer = wxT("Generic");
            m_Fixture = wxT("Profile");
            m_Mode = wxString();
        }
        ApplyNames();
        return MakeNamePage(previous);
    }
    case PAGE_ID:
    {
        // The record may be null, and both template calls receive it as it is; this also runs in
        // replace mode, before that mode's nullptr return.
        tbLibFixture* record = library ? library->GetLibFixture(m_Manufacturer, m_Fixture, m_Mode) : nullptr;
        m_Template->SetLibraryFixture(record);
        m_Template->SetColour(record);
        if (m_Replace)
            return nullptr;
        // The whole batch must fit in the ID range of a fixture.
        m_FirstId = ProposeFirstId();
        // The proposal is made again on each rebuild, replacing an ID typed on an earlier ID page,
        // and its upper bound follows m_Count from the name page.
        return new pqWizardPageSpinCtrl(this, PAGE_PATCH, previous, &m_FirstId, _("ID"), int(tbFixture::kMinId), MaxFirstId(m_Count),
                                        wxString());
    }
    case PAGE_GROUP:
        // The group name is cleared on each rebuild; PAGE_GROUP + 2 matches no case, so CreatePage
        // returns nullptr for the page after this one.
        m_GroupName.SetValue(wxString());
        return new pqWizardPageTextCtrl(this, PAGE_GROUP + 2, previous, _("Group fixtures"), wxString(), &m_GroupName,
                                        _("Fill in a Group name here.\nLeave it empty if you do not want to\ncreate a group."));
    case PAGE_PATCH:
    {
        const tbLibFixture* record = library ? library->GetLibFixture(m_Manufacturer, m_Fixture, m_Mode) : nullptr;
        wxString help = _("This field can be left empty to patch the\nfixtures later");
        if (record)
        {
            const wxArrayString cells = record->GetCellNames();
            // With two or more cells, the help gains one line naming each cell by its first
            // parameter, e.g. "Patch Dimmer, Patch Red".
            if (cells.size() >= 2)
            {
                wxString list;
                for (const wxString& cell : cells)
                    list += (list.empty() ? wxString() : wxString(wxT(", "))) + wxT("Patch ") + cell;
                help += wxT("\n") + list;
            }
        }
        // The page starts empty, so the text typed on an older patch page
        // (of another fixture mode) is not applied.
        m_PatchText.SetValue(wxString());
        return new pqWizardPageTextCtrl(this, PAGE_GROUP, previous, _("Patch fixtures"), wxString(), &m_PatchText, help);
    }
    default:
        return nullptr;
    }
}
