/*
 * Implements the universe pick dialog. The imported names live in m_ImportedUniverses, prefixed
 * with the matched mark once picked, and the picks live in m_PickedUniverses at the same index.
 * FillImportedUniverses redraws the left list from them, with the mark stripped and the text green
 * or red. The right list is a snapshot of the show's universes, refilled after universes are
 * created or added. Match and Auto Match map a row text back to its entry by searching for the
 * name without and with the mark, then store the Name column of an available row as the pick.
 */
#include "common/ImportFile/PickUniverse.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/BatchLetters.h"
#include "common/ImportFile/ImportNames.h"
#include "common/ImportFile/PickList.h"
#include "common/App/Preferences.h"
#include "common/SingleTypeList.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "common/TembraObjects/UniverseWizard.h"

#include <wx/intl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <unordered_map>

extern pqPool* g_Pool;

namespace
{
// Green text for matched imported rows, red for unmatched ones.
const wxColour kMatched(0, 255, 0);
const wxColour kUnmatched(255, 0, 0);

wxString TypeText(int type)
{
    switch (type)
    {
    case tbUNIVERSE_SACN: return wxT("sACN");
    case tbUNIVERSE_ARTNET: return wxT("Art-Net");
    case tbUNIVERSE_ORBALIS: return wxT("Orbalis");
    // A universe of any other type shows an empty Type cell.
    default: return wxString();
    }
}

// The IDs a universe of the type may have.
bool InTypeRange(long long id, int type)
{
    // Art-Net counts from 0 and the other types from 1; the upper bound is the wizard's limit for
    // the type.
    const long long lowest = type == tbUNIVERSE_ARTNET ? 0 : 1;
    return id >= lowest && id <= tbUniverseWizard::TypeLimit(type);
}
}  // namespace

// These ids must equal those passed to tbPickLayout::Finish in the constructor: 6003 Match, 6002
// Auto Match, 6004 Add Universes.
wxBEGIN_EVENT_TABLE(tbPickUniverses, wxDialog)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, tbPickUniverses::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, tbPickUniverses::OnItemDeselected)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, tbPickUniverses::OnItemActivated)
    EVT_BUTTON(6003, tbPickUniverses::OnMatchClicked)
    EVT_BUTTON(6002, tbPickUniverses::AutoMatch)
    EVT_BUTTON(6004, tbPickUniverses::OnAddUniverses)
wxEND_EVENT_TABLE()

tbPickUniverses::tbPickUniverses(wxWindow* parent, const wxString& title, wxArrayString unknowUniverses,
                                 wxArrayString pickedUniverses)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxT("dialog")),
      m_ImportedUniverses(unknowUniverses), m_PickedUniverses(pickedUniverses)
{
    wxASSERT(unknowUniverses.GetCount() == pickedUniverses.GetCount());
    // The lists stay index for index whatever the caller gave.
    m_PickedUniverses.resize(m_ImportedUniverses.size());

    tbPickLayout layout(this, wxT("First select an imported universe and the corresponding available universe.\n"
                                  "Then click the 'Match' button. Fixtures using unmatched universes will be left unpatched."));
    layout.m_Left->Add(new wxStaticText(layout.m_Panel, wxID_ANY, wxT("Imported Universes")), 0);
    m_ImportedList = new tbPickList(layout.m_Panel, 6000, wxSize(250, -1), wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    m_ImportedList->InsertColumn(0, _("Imported Universes"), wxLIST_FORMAT_LEFT, 200);
    SetDarkBackground(m_ImportedList);
    FillImportedUniverses();
    layout.m_Left->Add(m_ImportedList, 1, wxEXPAND);

    layout.m_Right->Add(new wxStaticText(layout.m_Panel, wxID_ANY, wxT("Available Universes")), 0);
    m_AvailableList = new tbPickList(layout.m_Panel, 6001, wxDefaultSize, wxLC_SINGLE_SEL);
    m_AvailableList->InsertColumn(0, _("Name"), wxLIST_FORMAT_LEFT, 200);
    m_AvailableList->InsertColumn(1, _("ID"), wxLIST_FORMAT_LEFT, 50);
    m_AvailableList->InsertColumn(2, _("Type"), wxLIST_FORMAT_LEFT, 70);
    SetDarkBackground(m_AvailableList);
    FillAvailableUniverses();
    layout.m_Right->Add(m_AvailableList, 1, wxEXPAND);

    m_MatchedLabel = layout.Finish(wxT("No universe selected"),
                                   {{6003, wxT("Match")}, {6002, wxT("Auto Match")}, {6004, wxT("Add Universes")}});
}

tbPickUniverses::~tbPickUniverses() = default;

void tbPickUniverses::FillImportedUniverses()
{
    std::vector<wxString> texts;
    std::vector<wxColour> colours;
    texts.reserve(m_ImportedUniverses.size());
    colours.reserve(m_ImportedUniverses.size());
    for (const wxString& entry : m_ImportedUniverses)
    {
        const bool matched = tbIsMatched(entry);
        // Mid(1) strips the one-character mark, so the row shows the name as read; FindEntry and
        // OnMatch add the mark back to find the entry.
        texts.push_back(matched ? entry.Mid(1) : entry);
        colours.push_back(matched ? kMatched : kUnmatched);
    }
    m_ImportedList->SetRows(std::move(texts), 1, colours);
}

void tbPickUniverses::FillAvailableUniverses()
{
    std::vector<wxString> texts;
    std::vector<wxColour> colours;
    // Without a universe list the right list is emptied, and Auto Match then tries to create
    // universes.
    if (g_UniverseList)
    {
        // The sACN receive side adds universes to the show at any time.
        wxMutexLocker lock(g_UniverseList->GetLock());
        for (pqObjectWithProperties* object : g_UniverseList->GetList())
        {
            const tbUniverse* u = dynamic_cast<const tbUniverse*>(object);
            if (!u)
                continue;
            // Each universe adds three texts, matching the 3 columns passed to SetRows, and one
            // grey colour.
            texts.push_back(u->GetUniverseName());
            texts.push_back(tbUniverse::FormatId(u->GetType(), u->GetId()));
            texts.push_back(TypeText(u->GetType()));
            colours.push_back(GetGreyColour());
        }
    }
    m_AvailableList->SetRows(std::move(texts), 3, colours);
}

int tbPickUniverses::FindEntry(const wxString& rowText) const
{
    // The unmarked form is tried first, and Index returns the first hit, so with duplicate names
    // an unmatched entry wins over a matched one with the same text.
    int i = m_ImportedUniverses.Index(rowText, true);
    if (i == wxNOT_FOUND)
        i = m_ImportedUniverses.Index(wxString(tbMATCHED_MARK) + rowText, true);
    return i;
}

void tbPickUniverses::OnItemSelected(wxListEvent&)
{
    const long row = m_ImportedList->GetSelectedRow();
    if (row < 0)
        return;
    const int entry = FindEntry(m_ImportedList->GetCellText(row, 0));
    if (entry < 0)
        return;
    // Shows whatever pick the caller or an earlier match stored, which may be empty.
    m_MatchedLabel->SetLabel(wxT("Matched to: ") + m_PickedUniverses[size_t(entry)]);
}

void tbPickUniverses::OnItemDeselected(wxListEvent&) {}

void tbPickUniverses::OnItemActivated(wxListEvent&)
{
    OnMatch();
}

void tbPickUniverses::OnMatchClicked(wxCommandEvent&)
{
    OnMatch();
}

void tbPickUniverses::OnMatch()
{
    const long row = m_ImportedList->GetSelectedRow();
    if (row < 0)
    {
        pqMessageBox(wxT("No Imported Universe Selected"), wxT("Message"), wxOK);
        return;
    }
    const long available = m_AvailableList->GetSelectedRow();
    if (available < 0)
    {
        pqMessageBox(wxT("No Available Universe Selected"), wxT("Message"), wxOK);
        return;
    }
    const wxString text = m_ImportedList->GetCellText(row, 0);
    // An unmarked entry is marked here; a marked one is only looked up, so matching it again
    // replaces the pick without adding a second mark.
    int entry = m_ImportedUniverses.Index(text, true);
    if (entry != wxNOT_FOUND)
        m_ImportedUniverses[size_t(entry)] = wxString(tbMATCHED_MARK) + text;
    else
        entry = m_ImportedUniverses.Index(wxString(tbMATCHED_MARK) + text, true);
    if (entry == wxNOT_FOUND)
        return;
    // The pick is the Name column of the available row, not its ID.
    m_PickedUniverses[size_t(entry)] = m_AvailableList->GetCellText(available, 0);
    // Refilling through SetRows clears the selection, so the user selects an imported row again
    // before the next match.
    FillImportedUniverses();
}

int tbPickUniverses::ImportedNumber(const wxString& text)
{
    const int n = ParseNumber(text);
    // Digits win over a letter: "Uni 7" gives 7, "Uni G" gives 7, "Uni" gives -1.
    return n != -1 ? n : ParseLetter(text);
}

void tbPickUniverses::AutoMatch(wxCommandEvent&)
{
    // Universes are made only when the right list is empty; otherwise the existing ones are
    // matched as they are.
    if (m_AvailableList->GetItemCount() == 0)
        CreateUniversesForImported();
    const wxArrayInt numbers = CollectAvailableNumbers();
    std::unordered_map<int, long> firstRow;
    // emplace keeps the first row for each number, so when two available names carry 5 the upper
    // row is picked.
    for (size_t k = 0; k < numbers.size(); ++k)
        if (numbers[k] != -1)
            firstRow.emplace(numbers[k], long(k));
    for (size_t i = 0; i < m_ImportedUniverses.size(); ++i)
    {
        // The imported side tries digits and then a letter whatever the preference, while the
        // available side uses only the parser the preference selects.
        const int n = ImportedNumber(tbWithoutMark(m_ImportedUniverses[i]));
        if (n == -1)
            continue;
        const auto it = firstRow.find(n);
        // An entry with no available counterpart keeps its earlier pick and mark.
        if (it == firstRow.end())
            continue;
        m_PickedUniverses[i] = m_AvailableList->GetCellText(it->second, 0);
        if (!tbIsMatched(m_ImportedUniverses[i]))
            m_ImportedUniverses[i] = wxString(tbMATCHED_MARK) + m_ImportedUniverses[i];
    }
    FillImportedUniverses();
}

wxArrayInt tbPickUniverses::CollectAvailableNumbers() const
{
    // A nonzero enumerate style reads a trailing letter ("Universe B": 2); zero reads trailing
    // digits.
    const bool alphabetical = tbPreferences::ms_UniverseEnumerateStyle.load() != 0;
    wxArrayInt numbers;
    const long rows = m_AvailableList->GetItemCount();
    for (long k = 0; k < rows; ++k)
    {
        const wxString name = m_AvailableList->GetCellText(k, 0);
        numbers.Add(alphabetical ? ParseLetter(name) : ParseNumber(name));
    }
    return numbers;
}

void tbPickUniverses::CreateUniversesForImported()
{
    const int type = tbPreferences::ms_DefaultUniverseType.load();
    wxArrayInt numbers;
    std::set<int> seen;
    for (const wxString& entry : m_ImportedUniverses)
    {
        const int n = ImportedNumber(tbWithoutMark(entry));
        // One universe per number, and only one the type can have.
        if (n == -1 || !InTypeRange(n, type) || !seen.insert(n).second)
            continue;
        numbers.Add(n);
    }
    // Sorted ascending so that universes are created in number order and take colour indexes 0, 1,
    // 2 in that order.
    numbers.Sort(&tbPickUniverses::CompareNumbers);
    const bool alphabetical = tbPreferences::ms_UniverseEnumerateStyle.load() != 0;
    for (size_t k = 0; k < numbers.size() && g_Pool; ++k)
    {
        const int n = numbers[k];
        auto* u = new tbUniverse();
        // Numbers from 1 get a letter name in the alphabetical style, the style
        // CollectAvailableNumbers reads with; 0, and every number in the numerical style, gets a
        // digit name.
        u->m_Name.SetValue(alphabetical && n >= 1 ? wxT("Universe ") + tbBatchLetters(n - 1) : wxString::Format(wxT("Universe %d"), n));
        u->m_UniverseColour.SetColour(tbUniverse::GetColourByIndex(int(k)));
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_Id.SetValue(uint32_t(n));
        u->ApplyIdRange();
        if (g_MainFrame)
            g_MainFrame->PlaceNewObject(u);
        u->SetSelected(true, true);
        // A universe the pool refuses is deleted and creation stops; the universes already added
        // stay in the show.
        if (!g_Pool->Add(u, true, false))
        {
            delete u;
            break;
        }
    }
    // The new universes now show in the right list, so the matching in AutoMatch sees them.
    FillAvailableUniverses();
}

void tbPickUniverses::OnAddUniverses(wxCommandEvent&)
{
    struct WizardDeleter
    {
        // Destroy rather than delete, as for a toolkit window; the deleter runs when the inner
        // scope ends, before the list is refilled.
        void operator()(tbUniverseWizard* w) const { w->Destroy(); }
    };
    {
        std::unique_ptr<tbUniverseWizard, WizardDeleter> wizard(new tbUniverseWizard(this));
        if (wizard->Run() && wizard->GetReturnCode() == wxID_OK && g_MainFrame)
            g_MainFrame->AddUniversesFromWizard(*wizard, this);
    }
    // Refilled whether or not the wizard added anything.
    FillAvailableUniverses();
}

int tbPickUniverses::ParseNumber(const wxString& text)
{
    const size_t n = text.length();
    // The first position from which the rest is a sign and digits only.
    size_t start = n;
    // Scans back over the trailing digits; a sign just before them is taken in and ends the scan.
    // "Uni12" gives start 3 and 12, "Ch-4" gives -4, "A+" starts at '+' and fails in ToLong, and
    // "Uni" leaves start at n.
    for (size_t i = n; i-- > 0;)
    {
        const wxUniChar c = text[i];
        if (c >= '0' && c <= '9')
        {
            start = i;
            continue;
        }
        if (c == '+' || c == '-')
            start = i;
        break;
    }
    if (start >= n)
        return -1;
    long value = 0;
    // ToLong also fails on a digit run too long for a long, which then counts as no number.
    if (!text.Mid(start).ToLong(&value, 10))
        return -1;
    // A number no universe can carry is no number of a universe.
    if (value < INT_MIN || value > INT_MAX)
        return -1;
    return int(value);
}

int tbPickUniverses::ParseLetter(const wxString& text)
{
    // The final word is the text after the last blank, or the whole text when there is none.
    // "Universe b" gives 2, while "Universe BB" and "Universe 2" give -1.
    const int blank = text.Find(wxT(' '), true);
    const wxString last = blank == wxNOT_FOUND ? text : text.Mid(size_t(blank) + 1);
    if (last.length() != 1)
        return -1;
    const wxUniChar c = last[0];
    if (c >= 'a' && c <= 'z')
        return int(c.GetValue() - 'a') + 1;
    if (c >= 'A' && c <= 'Z')
        return int(c.GetValue() - 'A') + 1;
    return -1;
}

// The comparator form wxArrayInt::Sort takes: negative, zero or positive for less, equal or
// greater.
int tbPickUniverses::CompareNumbers(int* a, int* b)
{
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}
