/*
 * Lets the user match each imported fixture name to a library fixture by editing two parallel
 * lists: m_ImportedFixtures, whose matched entries carry tbMATCHED_MARK in front, and
 * m_PickedFixtures, whose entries read "manufacturer?fixture?mode". The left list shows the names
 * without the mark, green when matched and red otherwise, and is refilled after every change. The
 * library tree runs Manufacturers, manufacturer, fixture, mode, built from library keys split on
 * "~~~"; without a filter a manufacturer gets its children only when first expanded. Typing
 * filters the tree after a delay, fired by the timer or, when m_Clock is set, by RunDueSearch.
 */
#include "common/ImportFile/PickFixture.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportNames.h"
#include "common/ImportFile/PickList.h"

#include <wx/intl.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/treectrl.h>

namespace
{
const wxColour kMatched(0, 255, 0);
const wxColour kUnmatched(255, 0, 0);
// Separates the parts of a library key; OnTreeItemExpanding also reads it as the marker before
// each fixture name in a manufacturer's mode list.
const wxChar* const kKeySeparator = wxT("~~~");

// The toolkit's text before the last blank: empty when there is none.
wxString BeforeLastBlank(const wxString& text)
{
    // Drops the last word of an item's text: "Spot 16ch" gives "Spot".
    return text.BeforeLast(wxT(' '));
}
}  // namespace

// Ids: 6001 library tree, 6002 Match, 6003 Unmatch, 6004 search box, 6005 search timer.
wxBEGIN_EVENT_TABLE(tbPickFixtures, wxDialog)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, tbPickFixtures::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, tbPickFixtures::OnItemDeselected)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, tbPickFixtures::OnItemActivated)
    EVT_BUTTON(6002, tbPickFixtures::OnMatchClicked)
    EVT_BUTTON(6003, tbPickFixtures::OnUnmatchClicked)
    EVT_TREE_ITEM_EXPANDING(6001, tbPickFixtures::OnTreeItemExpanding)
    EVT_TREE_ITEM_ACTIVATED(6001, tbPickFixtures::OnTreeItemActivated)
    EVT_TEXT(6004, tbPickFixtures::OnSearchText)
    EVT_TIMER(6005, tbPickFixtures::OnSearchTimer)
wxEND_EVENT_TABLE()

tbPickFixtures::tbPickFixtures(wxWindow* parent, const wxString& title, wxArrayString unknowFixtures,
                               wxArrayString pickedFixtures)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxT("dialog")),
      m_ImportedFixtures(unknowFixtures), m_PickedFixtures(pickedFixtures), m_SearchTimer(this, 6005)
{
    wxASSERT(unknowFixtures.GetCount() == pickedFixtures.GetCount());
    // The lists stay index for index whatever the caller gave.
    m_PickedFixtures.resize(m_ImportedFixtures.size());

    tbPickLayout layout(this, wxT("First select an imported fixture and the corresponding fixture from the fixture library.\n"
                                  "Then click the 'Match' button. Unmatched fixtures will not be imported."));
    layout.m_Left->Add(new wxStaticText(layout.m_Panel, wxID_ANY, wxT("Imported Fixtures")), 0);
    m_ImportedList = new tbPickList(layout.m_Panel, wxID_ANY, wxSize(250, -1), wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_ImportedList->InsertColumn(0, _("Fixture"), wxLIST_FORMAT_LEFT, 300);
    SetDarkBackground(m_ImportedList);
    layout.m_Left->Add(m_ImportedList, 1, wxEXPAND);

    layout.m_Right->Add(new wxStaticText(layout.m_Panel, wxID_ANY, wxT("Fixture Library")), 0);
    m_SearchCtrl = new wxSearchCtrl(layout.m_Panel, 6004, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                    wxT("searchCtrl"));
    layout.m_Right->Add(m_SearchCtrl, 0, wxEXPAND);
    m_LibraryTree = new wxTreeCtrl(layout.m_Panel, 6001, wxDefaultPosition, wxDefaultSize,
                                   wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_FULL_ROW_HIGHLIGHT, wxDefaultValidator, wxT("treeCtrl"));
    m_RootItem = m_LibraryTree->AddRoot(wxT("Manufacturers"));
    SetDarkBackground(m_LibraryTree);
    SetGreyForeground(m_LibraryTree);
    layout.m_Right->Add(m_LibraryTree, 1, wxEXPAND);

    FillImportedFixtures();
    if (g_FixtureLibrary)
        m_AllFixtureNames = g_FixtureLibrary->GetAllFixtureNames();
    // Lowered once, index for index with m_AllFixtureNames, so each filter lowers only the search
    // text.
    m_LoweredNames.reserve(m_AllFixtureNames.size());
    for (const wxString& key : m_AllFixtureNames)
        m_LoweredNames.push_back(key.Lower());
    FillLibraryTree(m_AllFixtureNames, false);
    m_LibraryTree->Expand(m_RootItem);

    m_MatchedLabel = layout.Finish(wxT("No fixture selected"), {{6002, wxT("Match")}, {6003, wxT("Unmatch")}});
}

tbPickFixtures::~tbPickFixtures()
{
    m_SearchTimer.Stop();
}

// Shows a "?" as a blank, so the pick "Acme?Spot?16ch" reads "Acme Spot 16ch".
wxString tbPickFixtures::DisplayForm(const wxString& name)
{
    wxString shown(name);
    shown.Replace(wxT("?"), wxT(" "));
    return shown;
}

void tbPickFixtures::FillImportedFixtures()
{
    std::vector<wxString> texts;
    std::vector<wxColour> colours;
    texts.reserve(m_ImportedFixtures.size());
    colours.reserve(m_ImportedFixtures.size());
    for (const wxString& entry : m_ImportedFixtures)
    {
        const bool matched = tbIsMatched(entry);
        const wxString shown = DisplayForm(entry);
        // Mid(1) drops the one-character mark, so the row text is the display form of the unmarked
        // name.
        texts.push_back(matched ? shown.Mid(1) : shown);
        colours.push_back(matched ? kMatched : kUnmatched);
    }
    m_ImportedList->SetRows(std::move(texts), 1, colours);
}

// The first name whose display form equals the row text; two names that differ only by "?" against
// a blank both land on the first.
int tbPickFixtures::FindDisplayedName(const wxString& rowText, wxArrayString names)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (DisplayForm(names[i]) == rowText)
            return int(i);
    return -1;
}

// Splits on each occurrence of the separator, keeping empty parts in front or inside but none
// after a trailing separator: "A~~~B~~~" gives A and B, "A~~~~~~B" gives A, an empty part and B.
// An empty separator yields the whole text, an empty text nothing.
wxArrayString tbPickFixtures::SplitKey(wxString text, const wxString& separator)
{
    wxArrayString parts;
    if (separator.empty())
    {
        if (!text.empty())
            parts.Add(text);
        return parts;
    }
    size_t from = 0;
    while (true)
    {
        const size_t at = text.find(separator, from);
        if (at == wxString::npos)
            break;
        parts.Add(text.substr(from, at - from));
        from = at + separator.length();
    }
    if (from < text.length())
        parts.Add(text.substr(from));
    return parts;
}

// The row hides the mark, so the entry is sought plain and then marked; an unmatched entry shows
// "Matched to: " with nothing after it.
void tbPickFixtures::OnItemSelected(wxListEvent&)
{
    const long row = m_ImportedList->GetSelectedRow();
    if (row < 0)
        return;
    const wxString text = m_ImportedList->GetCellText(row, 0);
    int entry = FindDisplayedName(text, m_ImportedFixtures);
    if (entry < 0)
        entry = FindDisplayedName(wxString(tbMATCHED_MARK) + text, m_ImportedFixtures);
    if (entry < 0)
        return;
    m_MatchedLabel->SetLabel(wxT("Matched to: ") + DisplayForm(m_PickedFixtures[size_t(entry)]));
}

void tbPickFixtures::OnItemDeselected(wxListEvent&) {}

void tbPickFixtures::OnItemActivated(wxListEvent&)
{
    OnMatch(true);
}

void tbPickFixtures::OnMatchClicked(wxCommandEvent&)
{
    OnMatch(true);
}

void tbPickFixtures::OnUnmatchClicked(wxCommandEvent&)
{
    OnMatch(false);
}

// Match marks the selected entry and stores the selected library leaf as its pick, and matching a
// marked entry again just replaces the pick; Unmatch removes the mark and empties the pick, and
// does nothing for an unmatched entry.
void tbPickFixtures::OnMatch(bool match)
{
    const long row = m_ImportedList->GetSelectedRow();
    if (row < 0)
    {
        pqMessageBox(wxT("No Imported Fixture Selected"), wxT("Message"), wxOK);
        return;
    }
    const wxString text = m_ImportedList->GetCellText(row, 0);
    const wxString marked = wxString(tbMATCHED_MARK) + text;
    if (!match)
    {
        const int entry = FindDisplayedName(marked, m_ImportedFixtures);
        if (entry < 0)
            return;
        m_ImportedFixtures[size_t(entry)] = m_ImportedFixtures[size_t(entry)].Mid(1);
        m_PickedFixtures[size_t(entry)].clear();
        FillImportedFixtures();
        return;
    }

    // The tree keeps its current item when it is unselected.
    const wxTreeItemId item = m_LibraryTree->GetSelection();
    if (!item.IsOk() || !m_LibraryTree->IsSelected(item))
    {
        pqMessageBox(wxT("No Library Fixture Selected"), wxT("Message"), wxOK);
        return;
    }
    const wxTreeItemId parent = item == m_RootItem ? wxTreeItemId() : m_LibraryTree->GetItemParent(item);
    // The root (even an empty one) and the manufacturers are no fixtures.
    if (item == m_RootItem || parent == m_RootItem || m_LibraryTree->ItemHasChildren(item))
    {
        pqMessageBox(wxT("Please make sure to have a fixture selected instead of a root item"), wxT("Message"), wxOK);
        return;
    }
    int entry = FindDisplayedName(text, m_ImportedFixtures);
    if (entry >= 0)
        m_ImportedFixtures[size_t(entry)] = wxString(tbMATCHED_MARK) + m_ImportedFixtures[size_t(entry)];
    else
        entry = FindDisplayedName(marked, m_ImportedFixtures);
    if (entry < 0)
        return;

    wxString manufacturer, fixture, mode;
    const wxTreeItemId grandparent = m_LibraryTree->GetItemParent(parent);
    // Directly under the manufacturer the item is a modeless fixture shown as "fixture word", so
    // the mode stays empty and the pick ends in "?", as "Acme?Spot?"; deeper, the item is a mode
    // and its parent the fixture.
    if (grandparent == m_RootItem)
    {
        manufacturer = m_LibraryTree->GetItemText(parent);
        fixture = BeforeLastBlank(m_LibraryTree->GetItemText(item));
    }
    else
    {
        manufacturer = m_LibraryTree->GetItemText(grandparent);
        fixture = m_LibraryTree->GetItemText(parent);
        mode = BeforeLastBlank(m_LibraryTree->GetItemText(item));
    }
    m_PickedFixtures[size_t(entry)] = manufacturer + wxT("?") + fixture + wxT("?") + mode;
    FillImportedFixtures();
}

// Adds fixture items for the keys from first up to last, merging only adjacent keys with the same
// fixture part: a three-part key shows as "fixture part3" with no children, and a four-part key
// adds the mode "part3 part4" under an item named after the fixture; shorter keys are skipped.
void tbPickFixtures::AddFixtureItems(const wxTreeItemId& manufacturer, const std::vector<wxArrayString>& parts, size_t first,
                                     size_t last)
{
    wxString lastFixture;
    bool haveFixture = false;
    wxTreeItemId fixtureItem;
    for (size_t i = first; i < last; ++i)
    {
        const wxArrayString& p = parts[i];
        if (p.size() < 3)
            continue;
        if (!haveFixture || p[1] != lastFixture)
        {
            fixtureItem = m_LibraryTree->AppendItem(manufacturer, p.size() < 4 ? p[1] + wxT(" ") + p[2] : p[1]);
            lastFixture = p[1];
            haveFixture = true;
        }
        if (p.size() == 4)
            m_LibraryTree->AppendItem(fixtureItem, p[2] + wxT(" ") + p[3]);
    }
}

// Erased before the fill, so expanding the same manufacturer again adds nothing twice; the stored
// range indexes m_TreeKeys, which FillLibraryTree replaces only after dropping every pending
// entry.
void tbPickFixtures::FillPendingManufacturer(const wxTreeItemId& item)
{
    const auto it = m_PendingManufacturers.find(item.GetID());
    if (it == m_PendingManufacturers.end())
        return;
    const std::pair<size_t, size_t> run = it->second;
    m_PendingManufacturers.erase(it);
    AddFixtureItems(item, m_TreeKeys, run.first, run.second);
}

void tbPickFixtures::FillLibraryTree(wxArrayString keys, bool expandAll)
{
    m_LibraryTree->Freeze();
    // Cleared before the items go, since the map is keyed by ids of items the deletion removes.
    m_PendingManufacturers.clear();
    m_LibraryTree->DeleteChildren(m_RootItem);
    m_TreeKeys.clear();
    m_TreeKeys.reserve(keys.size());
    for (const wxString& key : keys)
        m_TreeKeys.push_back(SplitKey(key, kKeySeparator));

    wxString lastManufacturer;
    bool haveManufacturer = false;
    wxTreeItemId manufacturerItem;
    size_t runStart = 0;
    // Ends the current manufacturer's run of keys at end, exclusive; before the first manufacturer
    // it does nothing.
    auto closeRun = [&](size_t end) {
        if (!haveManufacturer)
            return;
        if (expandAll)
            AddFixtureItems(manufacturerItem, m_TreeKeys, runStart, end);
        else
        {
            // Made when the manufacturer is first opened: a whole library
            // costs one item per manufacturer until then.
            m_PendingManufacturers[manufacturerItem.GetID()] = std::make_pair(runStart, end);
            // Shows the expand button with no children yet, so expanding reaches
            // OnTreeItemExpanding.
            m_LibraryTree->SetItemHasChildren(manufacturerItem, true);
        }
    };
    for (size_t i = 0; i < m_TreeKeys.size(); ++i)
    {
        const wxArrayString& p = m_TreeKeys[i];
        if (p.size() < 3)
            continue;
        // Only adjacent keys share a manufacturer item; the same manufacturer further on gets a
        // second one.
        if (!haveManufacturer || p[0] != lastManufacturer)
        {
            closeRun(i);
            manufacturerItem = m_LibraryTree->AppendItem(m_RootItem, p[0]);
            lastManufacturer = p[0];
            haveManufacturer = true;
            runStart = i;
        }
    }
    closeRun(m_TreeKeys.size());
    // A filtered tree is opened fully; an unfiltered one shows just the manufacturers, and the
    // root is expanded only when it has any.
    if (expandAll)
        m_LibraryTree->ExpandAll();
    else if (m_LibraryTree->ItemHasChildren(m_RootItem))
        m_LibraryTree->Expand(m_RootItem);
    m_LibraryTree->Thaw();
}

// Case-insensitive substring search over the whole key, separators included, keeping library
// order; empty text keeps every name and refills the lazy tree.
void tbPickFixtures::FilterLibrary(wxString text)
{
    m_FilteredFixtureNames.clear();
    const wxString lowered = text.Lower();
    for (size_t i = 0; i < m_AllFixtureNames.size(); ++i)
        if (m_LoweredNames[i].find(lowered) != wxString::npos)
            m_FilteredFixtureNames.Add(m_AllFixtureNames[i]);
    FillLibraryTree(m_FilteredFixtureNames, !text.empty());
}

void tbPickFixtures::OnTreeItemExpanding(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk())
        return;
    FillPendingManufacturer(item);
    // Only a manufacturer item is rebuilt from the library.
    if (item == m_RootItem || m_LibraryTree->GetItemParent(item) != m_RootItem)
        return;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_LibraryTree->GetFirstChild(item, cookie);
    if (!first.IsOk() || !m_LibraryTree->GetItemText(first).empty() || !g_FixtureLibrary)
        return;
    // A fixture without a name: the manufacturer's fixtures and modes anew
    // from the library.
    const wxArrayString list = g_FixtureLibrary->GetFixtureModeList(m_LibraryTree->GetItemText(item));
    m_LibraryTree->DeleteChildren(item);
    wxTreeItemId fixtureItem;
    // In the library's list a separator entry starts a fixture named by the entry after it, and
    // other entries are modes of the current fixture; entries before the first separator, and a
    // separator at the very end, are dropped.
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == kKeySeparator)
        {
            if (i + 1 < list.size())
                fixtureItem = m_LibraryTree->AppendItem(item, list[++i]);
            continue;
        }
        if (fixtureItem.IsOk())
            m_LibraryTree->AppendItem(fixtureItem, list[i]);
    }
}

void tbPickFixtures::OnTreeItemActivated(wxTreeEvent&)
{
    OnMatch(true);
}

// Each keystroke pushes the search back by kSearchDelayMs: with a clock set it only moves the due
// time for RunDueSearch, otherwise the one-shot timer is restarted.
void tbPickFixtures::OnSearchText(wxCommandEvent&)
{
    if (m_Clock)
    {
        m_SearchDue = m_Clock() + kSearchDelayMs;
        return;
    }
    m_SearchTimer.StartOnce(kSearchDelayMs);
}

// Runs the search once the clock has reached the due time and reports whether it ran; -1 means no
// search is pending.
bool tbPickFixtures::RunDueSearch()
{
    if (!m_Clock || m_SearchDue < 0 || m_Clock() < m_SearchDue)
        return false;
    m_SearchDue = -1;
    FilterLibrary(m_SearchCtrl->GetValue());
    return true;
}

bool tbPickFixtures::IsSearchPending() const
{
    return m_Clock ? m_SearchDue >= 0 : m_SearchTimer.IsRunning();
}

void tbPickFixtures::OnSearchTimer(wxTimerEvent&)
{
    // Reads the box when the timer fires, so only the last text typed is filtered.
    FilterLibrary(m_SearchCtrl->GetValue());
}
