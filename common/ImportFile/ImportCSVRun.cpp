// The CSV import run: the data rows of the grid become the show's fixtures,
// after the user matched the fixture types the library does not know and the
// universe names of the file in the pick dialogs.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/CustomProperties/PatchText.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/PickFixture.h"
#include "common/ImportFile/PickUniverse.h"
#include "common/SingleTypeList.h"
#include "common/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"

#include <climits>
#include <unordered_map>
#include <vector>

extern pqPool* g_Pool;

namespace
{
// Manufacturer, fixture and mode of a pick "manufacturer?fixture?mode".
void SplitPick(const wxString& pick, wxString& manufacturer, wxString& fixture, wxString& mode)
{
    const int first = pick.Find(wxT('?'));
    const int last = pick.Find(wxT('?'), true);
    manufacturer = first == wxNOT_FOUND ? pick : pick.Left(size_t(first));
    fixture = first == wxNOT_FOUND || last == first ? wxString() : pick.Mid(size_t(first) + 1, size_t(last - first - 1));
    mode = last == wxNOT_FOUND ? pick : pick.Mid(size_t(last) + 1);
    mode.Trim(true).Trim(false);
}

// The text before its first ".", else before its first "-"; whole without both.
wxString CutAtSplit(const wxString& text)
{
    int at = text.Find(wxT('.'));
    if (at == wxNOT_FOUND)
        at = text.Find(wxT('-'));
    return at == wxNOT_FOUND ? text : text.Left(size_t(at));
}

bool HasSplit(const wxString& text)
{
    return text.Find(wxT('.')) != wxNOT_FOUND || text.Find(wxT('-')) != wxNOT_FOUND;
}

// The whole number a text starts with (after blanks); false without digits.
bool LeadingNumber(const wxString& text, long long& value)
{
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i >= text.length() || text[i] < '0' || text[i] > '9')
        return false;
    value = 0;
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
    return std::max(m_Table.GetRowCount() - m_SkipLast, 0);
}

wxString tbImportCSV::GetRoleText(int row, int role) const
{
    wxString text;
    for (int column : RoleColumns(role))
    {
        if (!text.empty())
            text += wxT(' ');
        text += m_Table.GetCell(row, column);
    }
    return text;
}

namespace
{
wxString MakeFixtureKey(const wxString& manufacturer, const wxString& type, const wxString& mode)
{
    if (manufacturer.empty())
        return wxString();
    wxString key = manufacturer;
    if (type != manufacturer)
        key += wxT("?") + type;
    if (mode != manufacturer)
        key += wxT("?") + mode;
    return key;
}
}  // namespace

wxString tbImportCSV::GetFixtureKey(int row) const
{
    return MakeFixtureKey(GetRoleText(row, tbROLE_MANUFACTURER), GetRoleText(row, tbROLE_TYPE), GetRoleText(row, tbROLE_MODE));
}

tbLibFixture* tbImportCSV::FindLibraryFixture(int row)
{
    wxString manufacturer = GetRoleText(row, tbROLE_MANUFACTURER);
    if (manufacturer.empty())
        return nullptr;
    wxString fixture = GetRoleText(row, tbROLE_TYPE);
    wxString mode = GetRoleText(row, tbROLE_MODE);
    const wxString key = MakeFixtureKey(manufacturer, fixture, mode);
    const int known = m_ImportFixtureIndex.Find(key);
    if (known >= 0)
    {
        const wxString& match = m_MatchedFixtureNames[size_t(known)];
        if (match.empty())
            return nullptr;
        SplitPick(match, manufacturer, fixture, mode);
    }
    if (g_FixtureLibrary)
        if (tbLibFixture* found = g_FixtureLibrary->GetLibFixture(manufacturer, fixture, mode))
            return found;
    // Each key the library does not know is asked about once.
    if (known < 0)
    {
        m_ImportFixtureIndex.Add(key, m_ImportFixtureNames.size());
        m_ImportFixtureNames.Add(key);
        m_MatchedFixtureNames.Add(wxString());
    }
    return nullptr;
}

void tbImportCSV::ApplyAliases(wxArrayString& names, wxArrayString aliases, wxArrayString& matched)
{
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
        names[i] = wxString(tbMATCHED_MARK) + names[i];
    }
}

void tbImportCSV::StorePicks(const wxArrayString& names, const wxArrayString& before, const wxArrayString& after,
                             wxArrayString& aliases)
{
    // Every alias of an import name, found without walking the list per name.
    std::unordered_map<wxString, std::vector<size_t>, wxStringHash, wxStringEqual> byImportName;
    for (size_t i = 0; i < aliases.size(); ++i)
    {
        wxString importName, showName;
        tbAdjustmentFile::SplitAlias(aliases[i], importName, showName);
        byImportName[importName].push_back(i);
    }
    for (size_t i = 0; i < names.size() && i < after.size(); ++i)
    {
        if (i < before.size() && before[i] == after[i])
            continue;
        const wxString name = tbWithoutMark(names[i]);
        const wxString entry = name + wxT("~") + after[i];
        auto it = byImportName.find(name);
        if (it == byImportName.end())
        {
            byImportName[name].push_back(aliases.size());
            aliases.Add(entry);
            continue;
        }
        for (size_t k : it->second)
            aliases[k] = entry;
    }
}

bool tbImportCSV::SharesUniverseAndAddress() const
{
    return !m_UniverseColumns.empty() && !m_AddressColumns.empty() && m_UniverseColumns[0] == m_AddressColumns[0];
}

wxString tbImportCSV::SharedUniverseText(const wxString& cell)
{
    if (HasSplit(cell))
        return CutAtSplit(cell);
    // A plain number is an absolute channel: 512 channels per universe.
    long long n = 0;
    if (!LeadingNumber(cell, n))
        return wxString();
    const long long q = (n - 1) / 512;
    return wxString::Format(wxT("Universe %lld"), q + 1);
}

wxArrayString tbImportCSV::CollectUniverseNames()
{
    m_ImportUniverseNames.clear();
    m_MatchedUniverseNames.clear();
    m_ImportUniverseIndex.Clear();
    if (m_UniverseColumns.empty() || m_AddressColumns.empty())
        return m_ImportUniverseNames;
    const bool shared = SharesUniverseAndAddress();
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

void tbImportCSV::IndexShowUniverses()
{
    m_ShowUniverses.clear();
    if (!g_UniverseList)
        return;
    wxMutexLocker lock(g_UniverseList->GetLock());
    for (pqObjectWithProperties* object : g_UniverseList->GetList())
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(object))
            m_ShowUniverses.emplace(u->GetUniverseName(), u);
}

tbUniverse* tbImportCSV::FindShowUniverse(int row, bool split)
{
    wxString text;
    if (split && SharesUniverseAndAddress())
        text = SharedUniverseText(m_Table.GetCell(row, m_UniverseColumns[0]));
    else
        for (int column : m_UniverseColumns)
        {
            if (!text.empty())
                text += wxT(' ');
            text += m_Table.GetCell(row, column);
            if (split)
                text = CutAtSplit(text);
        }
    if (text.empty())
        return nullptr;
    const int entry = m_ImportUniverseIndex.Find(text);
    if (entry < 0)
        return split ? nullptr : FindShowUniverse(row, true);
    const wxString& name = m_MatchedUniverseNames[size_t(entry)];
    // Unmatched: no universe, even one whose name is empty too.
    if (name.empty())
        return nullptr;
    if (m_ShowUniversesIndexed)
    {
        const auto it = m_ShowUniverses.find(name);
        return it == m_ShowUniverses.end() ? nullptr : it->second;
    }
    if (!g_UniverseList)
        return nullptr;
    // The sACN receive side adds universes to the show at any time.
    wxMutexLocker lock(g_UniverseList->GetLock());
    for (pqObjectWithProperties* object : g_UniverseList->GetList())
        if (tbUniverse* u = dynamic_cast<tbUniverse*>(object))
            if (u->GetUniverseName() == name)
                return u;
    return nullptr;
}

wxString tbImportCSV::SkipToFirstDigit(const wxString& text)
{
    for (size_t i = 0; i < text.length(); ++i)
        if (text[i] >= '0' && text[i] <= '9')
            return text.Mid(i);
    return wxString();
}

wxString tbImportCSV::ParseAddress(int row)
{
    const wxString text = GetRoleText(row, tbROLE_ADDRESS);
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
    tbFixture* fixture = tbFixture::NewFromLibrary(libFixture);
    if (!m_NameColumns.empty())
        fixture->m_Name.SetValue(GetNameText(row));
    fixture->m_Location.SetValue(GetLocationText(row));
    fixture->m_Info.SetValue(GetInfoText(row));
    if (!m_IDColumns.empty())
    {
        // The leading digits of the first ID cell: "FX-012" and "12b" are 12.
        const wxString digits = SkipToFirstDigit(m_Table.GetCell(row, m_IDColumns[0]));
        unsigned long long id = 0;
        for (size_t i = 0; i < digits.length() && digits[i] >= '0' && digits[i] <= '9'; ++i)
            id = std::min<unsigned long long>(id * 10 + (digits[i].GetValue() - '0'), UINT32_MAX);
        fixture->m_Id.SetValue(std::uint32_t(id));
    }
    if (tbUniverse* universe = FindShowUniverse(row, false))
    {
        // Only the last part is patched, to the matched universe itself (its
        // type and ID): a name holding "." or "," is no patch text.
        const size_t parts = fixture->m_Patch.GetPartCount();
        if (parts > 0)
        {
            tbPatchText text(parts);
            for (size_t i = 0; i + 1 < parts; ++i)
                text[i].m_Form = tbPatchForm::Unpatch;
            tbPatchPiece& last = text.back();
            last.m_Form = tbPatchForm::UniverseAddress;
            last.m_Read = true;
            last.m_UniverseType = universe->GetType();
            last.m_UniverseId = universe->GetId();
            last.m_Address = tbReadPatchAddress(ParseAddress(row));
            fixture->m_Patch.ApplyText(text, nullptr);
        }
    }
    fixture->RefreshPatch();
    fixture->AttachToShow();
    if (g_MainFrame)
        g_MainFrame->PlaceNewObject(fixture);
    if (!g_Pool || !g_Pool->Add(fixture, true, false))
        delete fixture;
}

void tbImportCSV::ImportWithPicking()
{
    wxWindow* parent = GetParent();

    // 1. The fixture keys the library does not know, each once.
    m_ImportFixtureNames.clear();
    m_MatchedFixtureNames.clear();
    m_ImportFixtureIndex.Clear();
    for (int row = FirstDataRow(); row < EndDataRow(); ++row)
        FindLibraryFixture(row);

    // 2.-4. Stored aliases, then the user's picks; changed picks are kept.
    wxArrayString fixtureNames = m_ImportFixtureNames;
    ApplyAliases(fixtureNames, m_FixtureAliases, m_MatchedFixtureNames);
    const wxArrayString fixturesBefore = m_MatchedFixtureNames;
    if (!fixtureNames.empty())
    {
        tbPickFixtures pick(parent, wxT("Pick Fixtures"), fixtureNames, m_MatchedFixtureNames);
        pqShowModal(&pick);
        m_MatchedFixtureNames = pick.GetPickedFixtures();
    }
    StorePicks(fixtureNames, fixturesBefore, m_MatchedFixtureNames, m_FixtureAliases);

    // 5. The universe names likewise.
    wxArrayString universeNames = CollectUniverseNames();
    ApplyAliases(universeNames, m_UniverseAliases, m_MatchedUniverseNames);
    const wxArrayString universesBefore = m_MatchedUniverseNames;
    if (!universeNames.empty())
    {
        tbPickUniverses pick(parent, wxT("Pick Universes"), universeNames, m_MatchedUniverseNames);
        pqShowModal(&pick);
        m_MatchedUniverseNames = pick.GetPickedUniverses();
    }
    StorePicks(universeNames, universesBefore, m_MatchedUniverseNames, m_UniverseAliases);

    // 6. The aliases are kept whatever becomes of the save.
    SaveAdjustmentFile();

    // 7.-9. The fixtures, in one bulk change.
    if (!g_Pool)
        return;
    IndexShowUniverses();
    m_ShowUniversesIndexed = true;
    g_Pool->BeginUpdate();
    for (int row = FirstDataRow(); row < EndDataRow(); ++row)
        if (tbLibFixture* libFixture = FindLibraryFixture(row))
            CreateFixture(row, libFixture);
    g_Pool->EndUpdate();
    m_ShowUniversesIndexed = false;
    m_ShowUniverses.clear();
}
