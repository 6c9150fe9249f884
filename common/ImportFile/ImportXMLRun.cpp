// The XML import run: every fixture element of the patch file becomes an
// import record; the user matches the fixture types and the universe names
// met in the pick dialogs (stored aliases answer what was asked before),
// and each record whose type is matched becomes a show fixture, patched
// when its universe is matched.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/ImportXML.h"
#include "common/ImportFile/XmlImportRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

// The show's pool: when it is null DoImport still saves the adjustment file but creates no
// fixture, and it wraps all the creations in one BeginUpdate/EndUpdate pair.
extern pqPool* g_Pool;

namespace
{
// True when one of the location's steps equals the name exactly; a step that only contains the
// name does not count.
bool HasStep(const wxString& location, const wxString& name)
{
    for (const wxString& step : tbXmlPatchTree::SplitLocation(location))
        if (step == name)
            return true;
    return false;
}

// The roles whose locations are read below a fixture element.
const int kFixtureRoles[] = {tbROLE_ID,       tbROLE_MANUFACTURER, tbROLE_TYPE, tbROLE_MODE,
                             tbROLE_UNIVERSE, tbROLE_ADDRESS,      tbROLE_NAME, tbROLE_INFO};
}  // namespace

// An empty list passes, so a role with no learned location never rules a name out.
bool tbXmlImportRun::AllLocationsContain(const wxString& name, const wxArrayString& locations)
{
    for (const wxString& location : locations)
        if (!HasStep(location, name))
            return false;
    return true;
}

// A step name qualifies as the fixture element when it lies on every location of these six roles;
// with none of them learned, every name qualifies and the deepest manufacturer step is taken.
bool tbXmlImportRun::IsCommonNode(const wxString& name) const
{
    // Manufacturer, Location and Info take no part.
    for (int role : {tbROLE_ID, tbROLE_TYPE, tbROLE_MODE, tbROLE_UNIVERSE, tbROLE_ADDRESS, tbROLE_NAME})
        if (!AllLocationsContain(name, RoleAttributes(role)))
            return false;
    return true;
}

// How many steps the first Location location lies above the shallowest first location of the other
// roles, empty steps not counted: 3 steps against a shallowest 5 gives 2. It is 0 when no Location
// or no other role was learned, or when Location is not shallower, and only then is Location read
// per fixture element.
int tbXmlImportRun::GetLocationOffset() const
{
    if (m_LocationAttributes.empty())
        return 0;
    const int location = int(SplitLocationSkippingEmpty(m_LocationAttributes[0]).size());
    int smallest = INT_MAX;
    for (int role : {tbROLE_ID, tbROLE_MANUFACTURER, tbROLE_TYPE, tbROLE_MODE, tbROLE_UNIVERSE, tbROLE_ADDRESS, tbROLE_NAME})
        if (!RoleAttributes(role).empty())
            smallest = std::min(smallest, int(SplitLocationSkippingEmpty(RoleAttributes(role)[0]).size()));
    return smallest != INT_MAX && smallest > location ? smallest - location : 0;
}

// Strips the fixture path from each location that starts with it and keeps the others whole: with
// the path "A~B~F~", the location "A~B~F~maker" becomes "maker". An empty path changes nothing.
wxArrayString tbXmlImportRun::MakeLocationsRelative(const wxArrayString& locations) const
{
    wxArrayString relative;
    for (const wxString& location : locations)
        relative.Add(!m_FixtureNodePath.empty() && location.StartsWith(m_FixtureNodePath)
                         ? location.Mid(m_FixtureNodePath.length())
                         : location);
    return relative;
}

// Puts back the absolute locations saved by CollectImportFixtures and drops the copy, so a second
// call, or one without a collect before it, changes nothing.
void tbXmlImportRun::MakeLocationsAbsolute()
{
    if (m_Learned.size() != size_t(tbROLE_COUNT))
        return;
    for (int role = 0; role < tbROLE_COUNT; ++role)
        RoleAttributes(role) = m_Learned[size_t(role)];
    m_Learned.clear();
}

// Finds the fixture element from the first Manufacturer location and turns the fixture roles'
// locations into paths below it; it must run before ScanTreeForFixtures, which reads them from
// each fixture item.
bool tbXmlImportRun::CollectImportFixtures()
{
    if (m_ManufacturerAttributes.empty())
    {
        pqMessageBox(wxT("At least the Manufacturer should be identified in the adjustment file. Please update the adjustment file."),
                     wxT("Message"), wxOK | wxCENTRE);
        return false;
    }
    // Taken while the locations are still absolute, since it compares their depths.
    m_LocationOffset = GetLocationOffset();
    const wxString& manufacturer = m_ManufacturerAttributes[0];
    const wxArrayString steps = SplitLocation(manufacturer);
    if (steps.empty())
        return false;
    // Searched from the deepest step up: with steps A, B, F, maker and F the deepest step on every
    // location of the six roles, F at index 2 is taken, and that index is the tree depth
    // ScanTreeForFixtures matches, counted from the root at 0.
    int depth = -1;
    for (int i = int(steps.size()) - 1; i >= 0; --i)
        if (IsCommonNode(steps[size_t(i)]))
        {
            depth = i;
            break;
        }
    if (depth < 0)
    {
        pqMessageBox(wxT("Could not find the parent Node. Please update the adjustment file."), wxT("Message"), wxOK | wxCENTRE);
        return false;
    }
    m_FixtureNodeName = steps[size_t(depth)];
    m_FixtureNodeDepth = depth;
    // The path runs to the first occurrence of the name, wherever the
    // fixture node stands.
    const wxString enclosed = wxT("~") + m_FixtureNodeName + wxT("~");
    // With "A~B~F~maker", "~F~" is found at 3 and the path is the first 6 characters, "A~B~F~". A
    // name found neither way leaves the path empty, and then no location is shortened.
    const int at = manufacturer.Find(enclosed);
    if (at != wxNOT_FOUND)
        m_FixtureNodePath = manufacturer.Left(size_t(at) + enclosed.length());
    else if (manufacturer.EndsWith(m_FixtureNodeName))
        m_FixtureNodePath = manufacturer;
    else
        m_FixtureNodePath.clear();

    // The absolute lists, one per role, kept for MakeLocationsAbsolute so the adjustment file is
    // saved as learned and not relative.
    m_Learned.clear();
    for (int role = 0; role < tbROLE_COUNT; ++role)
        m_Learned.push_back(RoleAttributes(role));
    for (int role : kFixtureRoles)
        RoleAttributes(role) = MakeLocationsRelative(RoleAttributes(role));
    // Location is shortened only when the offset is 0, the one case in which it is read per
    // fixture.
    if (m_LocationOffset == 0)
        m_LocationAttributes = MakeLocationsRelative(m_LocationAttributes);
    return true;
}

// Empties the records, the name lists and their indexes, and marks the alias indexes unbuilt, so
// the next ReadImportFixture indexes the aliases as they stand then.
void tbXmlImportRun::ClearRecords()
{
    m_ImportFixtures.clear();
    for (wxArrayString* names : {&m_ImportFixtureNames, &m_ImportUniverseNames, &m_MatchedFixtureNames, &m_MatchedUniverseNames})
        names->clear();
    for (tbFirstIndex* index : {&m_ImportFixtureIndex, &m_ImportUniverseIndex, &m_FixtureAliasIndex, &m_UniverseAliasIndex})
        index->Clear();
    m_AliasIndexBuilt = false;
}

// Depth-first walk from the given item at the depth the caller passes; an element at the fixture
// element's depth with its name becomes a record.
void tbXmlImportRun::ScanTreeForFixtures(int item, int depth)
{
    if (item < 0 || size_t(item) >= m_Tree.GetCount())
        return;
    // One walk in tree order, with a stack of its own; a fixture element's
    // children are not visited.
    std::vector<std::pair<int, int>> stack{{item, depth}};
    std::vector<int> children;
    while (!stack.empty())
    {
        const auto [current, level] = stack.back();
        stack.pop_back();
        const tbXmlPatchTree::Item& it = m_Tree.Get(current);
        DebugPrint(it.m_Text + wxT("\n"));
        // Only an element is a fixture: an attribute's or a text's item
        // may read like its name.
        const bool element = it.m_Kind == tbXmlPatchTree::ELEMENT || it.m_Kind == tbXmlPatchTree::ROOT;
        if (element && level == m_FixtureNodeDepth && it.m_Text == m_FixtureNodeName)
        {
            auto record = std::make_unique<tbImportXMLFixture>();
            ReadImportFixture(current, *record);
            DebugPrint(wxT("New Import Fixture: ") + record->m_Name + wxT("\n"));
            m_ImportFixtures.push_back(std::move(record));
            continue;
        }
        children.clear();
        for (int c = it.m_FirstChild; c >= 0; c = m_Tree.Get(c).m_Next)
            children.push_back(c);
        // Pushed in reverse, so the first child is popped first and the records keep the order of
        // the file.
        for (auto c = children.rbegin(); c != children.rend(); ++c)
            stack.emplace_back(*c, level + 1);
    }
}

// Reads each location from the item, trimmed, and joins the values with one blank: locations
// giving "Mac" and "700" yield "Mac 700"; no locations give an empty text.
wxString tbXmlImportRun::GetRoleValue(int item, const wxArrayString& locations) const
{
    wxString value;
    for (size_t i = 0; i < locations.size(); ++i)
    {
        wxString location = locations[i];
        location.Trim(true).Trim(false);
        if (i > 0)
            value += wxT(' ');
        value += m_Tree.GetValueAt(location, item);
    }
    return value;
}

// A name is indexed either plain or, once matched, behind tbMATCHED_MARK; the plain form is tried
// first.
int tbXmlImportRun::FindImportName(const wxString& name, const tbFirstIndex& index)
{
    const int plain = index.Find(name);
    return plain >= 0 ? plain : index.Find(wxString(tbMATCHED_MARK) + name);
}

// Adds a name once to the parallel lists names and matched, indexed at its position; a name with a
// stored alias goes in marked and already matched to the alias's show name, any other plain and
// unmatched.
void tbXmlImportRun::AddImportName(const wxString& name, const wxArrayString& aliases, wxArrayString& names,
                                wxArrayString& matched, tbFirstIndex& index, tbFirstIndex& aliasIndex)
{
    // A record without the text asks nothing.
    if (name.empty() || FindImportName(name, index) >= 0)
        return;
    const int alias = aliasIndex.Find(name);
    if (alias >= 0)
    {
        wxString importName, showName;
        tbAdjustmentFile::SplitAlias(aliases[size_t(alias)], importName, showName);
        const wxString marked = wxString(tbMATCHED_MARK) + name;
        index.Add(marked, names.size());
        names.Add(marked);
        matched.Add(showName);
        return;
    }
    index.Add(name, names.size());
    names.Add(name);
    matched.Add(wxString());
}

// A dot, or failing that a dash, splits the text into the part before the first separator and the
// part after the last: "2.101" gives "2" and "101". Otherwise it is an absolute channel: 600 gives
// q = 1, so "Universe 2" and address 88; 512 gives "Universe 1" and 512; 0 gives "Universe 1" and
// 0, since (0 - 1) / 512 truncates to 0.
void tbXmlImportRun::SplitUniverseAddress(const wxString& text, wxString& universe, wxString& address)
{
    for (wxChar separator : {wxT('.'), wxT('-')})
        if (text.Find(separator) != wxNOT_FOUND)
        {
            universe = text.BeforeFirst(separator);
            address = text.AfterLast(separator);
            return;
        }
    // An absolute channel: 512 channels per universe.
    const long long n = std::max(tbAdjustmentFile::ReadNumber(text), 0);
    const long long q = (n - 1) / 512;
    universe = wxString::Format(wxT("Universe %lld"), q + 1);
    address = wxString::Format(wxT("%lld"), n - 512 * q);
}

// Fills one record from the fixture item with the relative locations, then registers its fixture
// key and universe with the pick lists; the alias indexes are built on the first record of a run.
void tbXmlImportRun::ReadImportFixture(int item, tbImportXMLFixture& record)
{
    DebugPrint(m_Tree.Get(item).m_Text + wxT("-BeginFixture\n"));
    record.m_ID = GetRoleValue(item, m_IDAttributes);
    record.m_Manufacturer = GetRoleValue(item, m_ManufacturerAttributes);
    record.m_Type = GetRoleValue(item, m_TypeAttributes);
    record.m_Mode = GetRoleValue(item, m_ModeAttributes);
    record.m_Universe = GetRoleValue(item, m_UniverseAttributes);
    record.m_Address = GetRoleValue(item, m_AddressAttributes);
    record.m_Name = GetRoleValue(item, m_NameAttributes);
    if (m_LocationOffset == 0)
        record.m_Location = GetRoleValue(item, m_LocationAttributes);
    record.m_Info = GetRoleValue(item, m_InfoAttributes);

    if (!m_AliasIndexBuilt)
    {
        // The first entry of each import name answers it.
        for (auto [aliases, index] : {std::make_pair(&m_FixtureAliases, &m_FixtureAliasIndex),
                                      std::make_pair(&m_UniverseAliases, &m_UniverseAliasIndex)})
            for (size_t i = 0; i < aliases->size(); ++i)
            {
                wxString importName, showName;
                tbAdjustmentFile::SplitAlias((*aliases)[i], importName, showName);
                index->Add(importName, i);
            }
        m_AliasIndexBuilt = true;
    }
    AddImportName(record.GetFixtureKey(), m_FixtureAliases, m_ImportFixtureNames, m_MatchedFixtureNames,
                  m_ImportFixtureIndex, m_FixtureAliasIndex);

    // One text for both only where one location (or none) was learned for
    // both: equal values from two places stay as they are.
    if (m_UniverseAttributes == m_AddressAttributes)
    {
        // Copied first: the universe is both the text and an out argument, and the split writes
        // the universe before it reads the address.
        const wxString both = record.m_Universe;
        SplitUniverseAddress(both, record.m_Universe, record.m_Address);
    }
    AddImportName(record.m_Universe, m_UniverseAliases, m_ImportUniverseNames, m_MatchedUniverseNames,
                  m_ImportUniverseIndex, m_UniverseAliasIndex);
}

// The library fixture picked for the record's key, or null when the key was not collected, its
// pick is empty (unmatched) or there is no library.
tbLibFixture* tbXmlImportRun::FindLibraryFixture(const tbImportXMLFixture& record) const
{
    const int index = FindImportName(record.GetFixtureKey(), m_ImportFixtureIndex);
    if (index < 0 || size_t(index) >= m_MatchedFixtureNames.size())
        return nullptr;
    const wxString& pick = m_MatchedFixtureNames[size_t(index)];
    if (pick.empty() || !g_FixtureLibrary)
        return nullptr;
    wxString manufacturer, fixture, mode;
    tbSplitPick(pick, manufacturer, fixture, mode);
    return g_FixtureLibrary->GetLibFixture(manufacturer, fixture, mode);
}

// The show universe matched to the record's universe name, from m_ShowUniverses, which DoImport
// builds before its creation loop and clears after it.
tbUniverse* tbXmlImportRun::FindShowUniverse(const tbImportXMLFixture& record) const
{
    const int index = FindImportName(record.m_Universe, m_ImportUniverseIndex);
    if (index < 0 || size_t(index) >= m_MatchedUniverseNames.size())
        return nullptr;
    return m_ShowUniverses.Find(m_MatchedUniverseNames[size_t(index)]);
}

// Order matters: records are read with relative locations, the picks are asked and stored, the
// locations are made absolute and saved, and only then are fixtures created.
void tbImportXML::DoImport()
{
    ClearRecords();
    if (!CollectImportFixtures())
        return;
    ScanTreeForFixtures(m_Tree.GetRoot(), 0);

    wxWindow* parent = GetParent();
    // The matches before asking are kept so tbStorePicks can compare them with the user's answers
    // when it stores aliases.
    const wxArrayString fixturesBefore = m_MatchedFixtureNames;
    tbAskFixturePicks(parent, m_ImportFixtureNames, m_MatchedFixtureNames);
    tbStorePicks(m_ImportFixtureNames, fixturesBefore, m_MatchedFixtureNames, m_FixtureAliases);
    const wxArrayString universesBefore = m_MatchedUniverseNames;
    tbAskUniversePicks(parent, m_ImportUniverseNames, m_MatchedUniverseNames);
    tbStorePicks(m_ImportUniverseNames, universesBefore, m_MatchedUniverseNames, m_UniverseAliases);

    // Saved as learned, whatever becomes of the save.
    MakeLocationsAbsolute();
    SaveAdjustmentFile();

    if (!g_Pool)
        return;
    m_ShowUniverses.Build();
    g_Pool->BeginUpdate();
    for (const auto& record : m_ImportFixtures)
    {
        tbLibFixture* libFixture = FindLibraryFixture(*record);
        // A record whose type was not matched is skipped; one whose universe was not matched is
        // still created, with a null universe.
        if (!libFixture)
            continue;
        tbImportedFixture values;
        values.m_Name = record->m_Name.empty() ? libFixture->m_Fixture : record->m_Name;
        values.m_Location = record->m_Location;
        values.m_Info = record->m_Info;
        // An ID is given only when an ID location was learned; a negative value becomes 0.
        if (!m_IDAttributes.empty())
        {
            values.m_HasId = true;
            values.m_Id = std::uint32_t(std::max(tbAdjustmentFile::ReadNumber(record->m_ID), 0));
        }
        values.m_Universe = FindShowUniverse(*record);
        values.m_Address = record->m_Address;
        tbCreateImportedFixture(libFixture, values);
    }
    g_Pool->EndUpdate();
    m_ShowUniverses.Clear();
}
