// The CSV import run: the data rows of the grid become the show's fixtures,
// after the user matched the fixture types the library does not know and the
// universe names of the file in the pick dialogs.
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// The pool that ImportWithPicking adds the fixtures to. When it is null, the run ends after the
// picks have been saved as aliases.
extern pqPool* g_Pool;

namespace
{
// The text before its first ".", else before its first "-"; whole without both.
wxString CutAtSplit(const wxString& text)
{
    // A dot anywhere wins over an earlier dash: "1.101" gives "1", "2-1" gives "2", and "A-1.5"
    // gives "A-1".
    int at = text.Find(wxT('.'));
    if (at == wxNOT_FOUND)
        at = text.Find(wxT('-'));
    return at == wxNOT_FOUND ? text : text.Left(size_t(at));
}

bool HasSplit(const wxString& text)
{
    // SharedUniverseText uses this to tell a universe-and-address cell such as "1.101" from a
    // plain absolute channel number.
    return text.Find(wxT('.')) != wxNOT_FOUND || text.Find(wxT('-')) != wxNOT_FOUND;
}

// The whole number a text starts with (after blanks); false without digits.
bool LeadingNumber(const wxString& text, long long& value)
{
    // Only blanks and tabs are skipped. A sign or any other character before the first digit makes
    // the result false, so "-5" reads as no number.
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i >= text.length() || text[i] < '0' || text[i] > '9')
        return false;
    value = 0;
    // Each step is capped at INT_MAX, so a long run of digits cannot overflow: "99999999999" gives
    // 2147483647.
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i].GetValue() - '0'), (long long)INT_MAX);
    return true;
}

wxString Trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}
}  // namespace

int tbImportCSV::EndDataRow() const
{
    // Never below zero. With 10 rows, skipping 3 at the end gives 7. Skipping 12 gives 0, so every
    // loop that starts at FirstDataRow does nothing.
    return std::max(m_Table.GetRowCount() - m_SkipLast, 0);
}

wxString tbImportCSV::GetRoleText(int row, int role) const
{
    wxString text;
    // Cells follow the role's column order. An empty first cell adds no blank, but a later empty
    // cell still adds one: "A", "", "B" gives "A  B".
    for (int column : RoleColumns(role))
    {
        if (!text.empty())
            text += wxT(' ');
        text += m_Table.GetCell(row, column);
    }
    return text;
}

wxString tbImportCSV::GetFixtureKey(int row) const
{
    // This is the same key that FindLibraryFixture files its unknown fixtures under.
    return tbMakeFixtureKey(GetRoleText(row, tbROLE_MANUFACTURER), GetRoleText(row, tbROLE_TYPE), GetRoleText(row, tbROLE_MODE));
}

tbLibFixture* tbImportCSV::FindLibraryFixture(int row)
{
    wxString manufacturer = GetRoleText(row, tbROLE_MANUFACTURER);
    if (manufacturer.empty())
        return nullptr;
    wxString fixture = GetRoleText(row, tbROLE_TYPE);
    wxString mode = GetRoleText(row, tbROLE_MODE);
    const wxString key = tbMakeFixtureKey(manufacturer, fixture, mode);
    // A key already in the index was met before. A non-empty match is the user's pick,
    // "manufacturer?fixture?mode", and it replaces the row's own three texts. An empty match means
    // nothing was picked, so the row makes no fixture and is not asked about again.
    const int known = m_ImportFixtureIndex.Find(key);
    if (known >= 0)
    {
        const wxString& match = m_MatchedFixtureNames[size_t(known)];
        if (match.empty())
            return nullptr;
        tbSplitPick(match, manufacturer, fixture, mode);
    }
    // Without a library, every key counts as unknown and goes to the pick list.
    if (g_FixtureLibrary)
        if (tbLibFixture* found = g_FixtureLibrary->GetLibFixture(manufacturer, fixture, mode))
            return found;
    // Each key the library does not know is asked about once.
    if (known < 0)
    {
        // The index value is the key's position in the names list, so m_MatchedFixtureNames[known]
        // is that key's pick. All three lists grow together. In the creation pass, a picked key
        // that the library still cannot find is not added again.
        m_ImportFixtureIndex.Add(key, m_ImportFixtureNames.size());
        m_ImportFixtureNames.Add(key);
        m_MatchedFixtureNames.Add(wxString());
    }
    return nullptr;
}

void tbImportCSV::ApplyAliases(wxArrayString& names, wxArrayString aliases, wxArrayString& matched)
{
    // Existing picks keep their places, and any added entries start empty. When one import name
    // has several aliases, only the first counts, because tbFirstIndex keeps the earliest index.
    matched.resize(names.size());
    tbFirstIndex byImportName;
    for (size_t i = 0; i < aliases.size(); ++i)
    {
        wxString importName, showName;
        tbAdjustmentFile::SplitAlias(aliases[i], importName, showName);
        byImportName.Add(importName, i);
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        const int alias = byImportName.Find(names[i]);
        if (alias < 0)
            continue;
        wxString importName, showName;
        tbAdjustmentFile::SplitAlias(aliases[size_t(alias)], importName, showName);
        matched[i] = showName;
        // Only the given copy of the names gets the mark. tbStorePicks takes the mark off again
        // before it writes an alias.
        names[i] = wxString(tbMATCHED_MARK) + names[i];
    }
}

bool tbImportCSV::SharesUniverseAndAddress() const
{
    // Only the first column of each role is compared, so universe columns {2} and address columns
    // {2, 3} count as shared.
    return !m_UniverseColumns.empty() && !m_AddressColumns.empty() && m_UniverseColumns[0] == m_AddressColumns[0];
}

wxString tbImportCSV::SharedUniverseText(const wxString& cell)
{
    // Cells with "." or "-" are cut like CutAtSplit: "1.101" gives "1".
    if (HasSplit(cell))
        return CutAtSplit(cell);
    // A plain number is an absolute channel: 512 channels per universe.
    long long n = 0;
    if (!LeadingNumber(cell, n))
        return wxString();
    // Each 512 channels make one universe: 512 gives "Universe 1" and 513 gives "Universe 2".
    // Channel 0 also lands in "Universe 1", because integer division truncates toward zero.
    const long long q = (n - 1) / 512;
    return wxString::Format(wxT("Universe %lld"), q + 1);
}

wxArrayString tbImportCSV::CollectUniverseNames()
{
    // The three universe lists are rebuilt on every call, so earlier universe picks are dropped.
    // ImportWithPicking refills them from the aliases right after this call.
    m_ImportUniverseNames.clear();
    m_MatchedUniverseNames.clear();
    m_ImportUniverseIndex.Clear();
    // Without both universe and address columns, no name is collected, so tbAskUniversePicks shows
    // nothing.
    if (m_UniverseColumns.empty() || m_AddressColumns.empty())
        return m_ImportUniverseNames;
    const bool shared = SharesUniverseAndAddress();
    // Each distinct non-empty text is listed once, in the order of the rows where it first
    // appears. With a shared column, cells "1.1", "1.5" and "2.1" give "1" and "2".
    for (int row = FirstDataRow(); row < EndDataRow(); ++row)
    {
        const wxString text =
            shared ? SharedUniverseText(m_Table.GetCell(row, m_UniverseColumns[0])) : GetRoleText(row, tbROLE_UNIVERSE);
        if (text.empty() || m_ImportUniverseIndex.Find(text) >= 0)
            continue;
        m_ImportUniverseIndex.Add(text, m_ImportUniverseNames.size());
        m_ImportUniverseNames.Add(text);
        m_MatchedUniverseNames.Add(wxString());
    }
    return m_ImportUniverseNames;
}

tbUniverse* tbImportCSV::FindShowUniverse(int row, bool split)
{
    wxString text;
    // The first call, with split false, joins the cells as they stand. That matches the names
    // CollectUniverseNames takes from a column of its own. A shared cell such as "1.101" is not
    // among those names, so it is found on the retry with split true.
    if (split && SharesUniverseAndAddress())
        text = SharedUniverseText(m_Table.GetCell(row, m_UniverseColumns[0]));
    else
        for (int column : m_UniverseColumns)
        {
            if (!text.empty())
                text += wxT(' ');
            text += m_Table.GetCell(row, column);
            // With split, the text is cut after each column is added. For the cells "A.1" and "B",
            // the text becomes "A", then "A B".
            if (split)
                text = CutAtSplit(text);
        }
    if (text.empty())
        return nullptr;
    const int entry = m_ImportUniverseIndex.Find(text);
    // There is at most one retry, because the split call returns null itself when its text is
    // unknown.
    if (entry < 0)
        return split ? nullptr : FindShowUniverse(row, true);
    const wxString& name = m_MatchedUniverseNames[size_t(entry)];
    // During the creation step, the index built once by ImportWithPicking is used. Any other
    // caller builds a fresh one for this single lookup. An empty match finds no universe.
    if (m_ShowUniversesIndexed)
        return m_ShowUniverses.Find(name);
    tbShowUniverseIndex now;
    now.Build();
    return now.Find(name);
}

wxString tbImportCSV::SkipToFirstDigit(const wxString& text)
{
    // "FX-012" gives "012", and "abc" gives an empty text.
    for (size_t i = 0; i < text.length(); ++i)
        if (text[i] >= '0' && text[i] <= '9')
            return text.Mid(i);
    return wxString();
}

wxString tbImportCSV::ParseAddress(int row)
{
    const wxString text = GetRoleText(row, tbROLE_ADDRESS);
    // Both marks are searched from the end, so "1.2.101" gives "101".
    const int dot = text.Find(wxT('.'), true);
    const int dash = text.Find(wxT('-'), true);
    if (dot == wxNOT_FOUND && dash == wxNOT_FOUND && SharesUniverseAndAddress())
    {
        // An absolute channel, as its universe text reads it.
        long long n = 0;
        if (LeadingNumber(text, n))
            return wxString::Format(wxT("%lld"), n - 512 * ((n - 1) / 512));
    }
    wxString address = text;
    // A dot wins over a dash, so "2-1.5" gives "5". Leading letters and blanks are then dropped,
    // so "U1.ch7" gives "7". Anything after the first digit stays.
    if (dot != wxNOT_FOUND)
        address = text.Mid(size_t(dot) + 1);
    else if (dash != wxNOT_FOUND)
        address = text.Mid(size_t(dash) + 1);
    return Trimmed(SkipToFirstDigit(address));
}

wxString tbImportCSV::GetNameText(int row)
{
    return Trimmed(GetRoleText(row, tbROLE_NAME));
}

wxString tbImportCSV::GetLocationText(int row)
{
    return Trimmed(GetRoleText(row, tbROLE_LOCATION));
}

wxString tbImportCSV::GetInfoText(int row)
{
    return Trimmed(GetRoleText(row, tbROLE_INFO));
}

void tbImportCSV::CreateFixture(int row, tbLibFixture* libFixture)
{
    tbImportedFixture values;
    // Without name columns, the library fixture's m_Fixture becomes the name. With name columns,
    // an empty cell gives an empty name.
    values.m_Name = m_NameColumns.empty() ? libFixture->m_Fixture : GetNameText(row);
    values.m_Location = GetLocationText(row);
    values.m_Info = GetInfoText(row);
    if (!m_IDColumns.empty())
    {
        // The leading digits of the first ID cell: "FX-012" and "12b" are 12.
        const wxString digits = SkipToFirstDigit(m_Table.GetCell(row, m_IDColumns[0]));
        unsigned long long id = 0;
        // The value is capped at UINT32_MAX so it fits m_Id. A first ID cell without any digit
        // still sets m_HasId, with ID 0.
        for (size_t i = 0; i < digits.length() && digits[i] >= '0' && digits[i] <= '9'; ++i)
            id = std::min<unsigned long long>(id * 10 + (digits[i].GetValue() - '0'), UINT32_MAX);
        values.m_HasId = true;
        values.m_Id = std::uint32_t(id);
    }
    values.m_Universe = FindShowUniverse(row, false);
    // The address is read only when a universe was found. Without one, tbCreateImportedFixture
    // leaves the patch as the library fixture makes it.
    if (values.m_Universe)
        values.m_Address = ParseAddress(row);
    tbCreateImportedFixture(libFixture, values);
}

void tbImportCSV::ImportWithPicking()
{
    // The pick dialogs are shown over the dialog's parent, because the wizard runs this dialog
    // without showing it.
    wxWindow* parent = GetParent();

    // 1. The fixture keys the library does not know, each once.
    m_ImportFixtureNames.clear();
    m_MatchedFixtureNames.clear();
    m_ImportFixtureIndex.Clear();
    // This first pass only fills the unknown-key lists. Its returned fixtures are not used.
    for (int row = FirstDataRow(); row < EndDataRow(); ++row)
        FindLibraryFixture(row);

    // 2.-4. Stored aliases, then the user's picks; changed picks are kept.
    wxArrayString fixtureNames = m_ImportFixtureNames;
    ApplyAliases(fixtureNames, m_FixtureAliases, m_MatchedFixtureNames);
    // This copy lets tbStorePicks see which picks the user changed. Picks taken from aliases and
    // left alone write nothing.
    const wxArrayString fixturesBefore = m_MatchedFixtureNames;
    tbAskFixturePicks(parent, fixtureNames, m_MatchedFixtureNames);
    tbStorePicks(fixtureNames, fixturesBefore, m_MatchedFixtureNames, m_FixtureAliases);

    // 5. The universe names likewise.
    wxArrayString universeNames = CollectUniverseNames();
    ApplyAliases(universeNames, m_UniverseAliases, m_MatchedUniverseNames);
    const wxArrayString universesBefore = m_MatchedUniverseNames;
    tbAskUniversePicks(parent, universeNames, m_MatchedUniverseNames);
    tbStorePicks(universeNames, universesBefore, m_MatchedUniverseNames, m_UniverseAliases);

    // 6. The aliases are kept whatever becomes of the save.
    SaveAdjustmentFile();

    // 7.-9. The fixtures, in one bulk change.
    if (!g_Pool)
        return;
    // The show's universes are indexed once under the universe list's lock, so each row's
    // FindShowUniverse can look them up without taking the lock again. The flag points
    // FindShowUniverse at this index until the bulk change ends.
    m_ShowUniverses.Build();
    m_ShowUniversesIndexed = true;
    g_Pool->BeginUpdate();
    // In this second pass, picked keys resolve through their picks. Rows whose key stayed
    // unpicked, or whose pick the library does not know, make no fixture.
    for (int row = FirstDataRow(); row < EndDataRow(); ++row)
        if (tbLibFixture* libFixture = FindLibraryFixture(row))
            CreateFixture(row, libFixture);
    g_Pool->EndUpdate();
    m_ShowUniversesIndexed = false;
    m_ShowUniverses.Clear();
}
