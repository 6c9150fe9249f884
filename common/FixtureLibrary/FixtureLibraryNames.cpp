// The name lists the wizards and importers show, read straight from the text
// of the standard and the custom fixture.txt.

#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/DebugPrint.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"

#include <wx/intl.h>

#include <unordered_set>
#include <vector>

namespace
{
// Each enumerator below is the position of its word in kKeys, and GetStringIndex reads the list up
// to its nullptr end; the read loops compare its result with these values and pass over anything
// else.
const wxChar* const kKeys[] = {wxT("manufacturer"), wxT("fixture"), wxT("parameter"), nullptr};
enum
{
    KeyManufacturer = 0,
    KeyFixture = 1,
    KeyParameter = 2
};

// Returns item i of the reader's current line, or an empty string when the reader gives no text
// for it.
wxString Item(const tbConfigFile& reader, int i)
{
    const wxChar* text = reader.GetString(i);
    return text ? wxString(text) : wxString();
}

// The lookup is case-sensitive and scans the whole list, so "Spot" and "spot" both stay and every
// call costs time linear in the list's size.
void AddIfAbsent(wxArrayString& list, const wxString& entry)
{
    if (list.Index(entry, true) == wxNOT_FOUND)
        list.Add(entry);
}

// Marks the start of each fixture's group in the mode lists below and joins the parts of each
// search key in ReadAllFixtureNames.
const wxString kSeparator = wxT("~~~");

// The channel counts of one mode's body, cell by cell, as a record built from
// it (tbLibFixture) lays them out: a parameter whose option is "break" starts
// a new cell, except the first one, which has no cell before it to end.
class CellCounts
{
public:
    // When item 1 of a parameter line is "break", the open cell closes, but only once it holds a
    // parameter. Example: lines with item 1 break, other, break, other give counts 1, 2, then "2+"
    // and 1, then 2, so Text() is "(2+2)". With no parameter at all, Text() is "(0)".
    void Parameter(const tbConfigFile& reader)
    {
        if (Item(reader, 1) == wxT("break") && m_Count > 0)
        {
            m_Text += wxString::Format(wxT("%d+"), m_Count);
            m_Count = 0;
        }
        ++m_Count;
        m_Any = true;
    }
    // A mode's body ends at the first "manufacturer" or "fixture" line after
    // one of its parameters; the lines of a mode before that share the body.
    bool HasParameters() const { return m_Any; }
    // "(" + the counts joined by "+" + ")".
    wxString Text() const { return wxT("(") + m_Text + wxString::Format(wxT("%d)"), m_Count); }
    // Resets the closed-cell text, the open count and the seen-parameter flag together, ready for
    // the next body.
    void Clear() { *this = CellCounts(); }

private:
    // m_Text holds the closed cells, each followed by "+", m_Count the parameters of the open
    // cell, and m_Any whether any parameter was counted.
    wxString m_Text;
    int m_Count = 0;
    bool m_Any = false;
};
}  // namespace

// The standard file is read first and the custom one into the same list, so a manufacturer found
// in both appears once, at its standard position.
wxArrayString tbFixtureLibrary::GetManufacturers()
{
    CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
    wxArrayString list;
    ReadManufacturers(tbPreferences::ms_FixtureLibraryLocation, list);
    if (IsCustomPresent())
        ReadManufacturers(tbPreferences::ms_CustomFixtureLibraryLocation, list);
    return list;
}

// Uses the same two-pass merge as GetManufacturers, for one manufacturer's fixtures.
wxArrayString tbFixtureLibrary::GetFixtures(const wxString& manufacturer)
{
    CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
    wxArrayString list;
    ReadFixtures(tbPreferences::ms_FixtureLibraryLocation, manufacturer, list);
    if (IsCustomPresent())
        ReadFixtures(tbPreferences::ms_CustomFixtureLibraryLocation, manufacturer, list);
    return list;
}

// Entries look like "Basic (2+2)", a mode name followed by the cell counts of its body; a custom
// entry equal to a standard one is dropped by AddIfAbsent.
wxArrayString tbFixtureLibrary::GetFixtureInfo(const wxString& manufacturer, const wxString& fixture)
{
    wxArrayString list;
    ReadFixtureInfo(tbPreferences::ms_FixtureLibraryLocation, manufacturer, fixture, list);
    for (const wxString& entry : list)
        DebugPrint(wxT("Modes: ") + entry + wxT("\n"));
    if (IsCustomPresent())
        ReadFixtureInfo(tbPreferences::ms_CustomFixtureLibraryLocation, manufacturer, fixture, list);
    return list;
}

// Without a custom library the standard list is returned as read; otherwise both lists go through
// MergeModeLists.
wxArrayString tbFixtureLibrary::GetFixtureModeList(const wxString& manufacturer)
{
    CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
    wxArrayString a = ReadFixtureModes(tbPreferences::ms_FixtureLibraryLocation, manufacturer);
    if (!IsCustomPresent())
        return a;
    return MergeModeLists(a, ReadFixtureModes(tbPreferences::ms_CustomFixtureLibraryLocation, manufacturer));
}

// The names are read once and kept: while m_AllFixtureNames is not empty the files are never read
// again, and a library that yields no names is read again on every call.
wxArrayString tbFixtureLibrary::GetAllFixtureNames()
{
    if (m_AllFixtureNames.IsEmpty())
    {
        ReadAllFixtureNames(tbPreferences::ms_FixtureLibraryLocation);
        if (IsCustomPresent())
            ReadAllFixtureNames(tbPreferences::ms_CustomFixtureLibraryLocation);
    }
    return m_AllFixtureNames;
}

void tbFixtureLibrary::ReadManufacturers(const wxString& path, wxArrayString& list)
{
    tbConfigFile reader(path);
    // When FindFixture fails, the list stays unchanged and even "Generic" is not added for this
    // file.
    if (!FindFixture(reader, wxString(), wxString(), wxString()))
        return;
    // In the list GetManufacturers builds, "Generic" is the first entry whenever the standard file
    // passes FindFixture.
    AddIfAbsent(list, wxT("Generic"));
    while (reader.ReadLine())
        if (reader.GetStringIndex(kKeys, -1) == KeyManufacturer)
            AddIfAbsent(list, Item(reader, 0));
}

void tbFixtureLibrary::ReadFixtures(const wxString& path, const wxString& manufacturer, wxArrayString& list)
{
    tbConfigFile reader(path);
    if (!FindFixture(reader, manufacturer, wxString(), wxString()))
        return;
    // Reading starts where FindFixture left the reader and stops at the next manufacturer line, so
    // fixtures of later manufacturers are not collected.
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(kKeys, -1);
        if (key == KeyManufacturer)
            break;
        if (key == KeyFixture)
            AddIfAbsent(list, Item(reader, 0));
    }
}

void tbFixtureLibrary::ReadFixtureInfo(const wxString& path, const wxString& manufacturer, const wxString& fixture, wxArrayString& list)
{
    tbConfigFile reader(path);
    // The reader's current line after FindFixture supplies the first waiting mode, its item 1.
    if (!FindFixture(reader, manufacturer, fixture, wxString()) || reader.GetItemCount() == 0)
        return;
    // The modes whose body has not been read yet: several mode lines in a
    // row share the parameters that follow the last of them.
    std::vector<wxString> waiting{Item(reader, 1)};
    CellCounts counts;
    // Past the fixture's own lines; only the body of its last modes is read on.
    bool past = false;
    auto complete = [&]() {
        for (const wxString& mode : waiting)
            if (!mode.empty())  // a mode without a name gives no entry
                AddIfAbsent(list, mode + wxT(" ") + counts.Text());
        waiting.clear();
        counts.Clear();
    };
    // Trace: "fixture Spot Basic", "fixture Spot Ext", two parameters, "fixture Spot 16bit", one
    // parameter, then "fixture Wash Std" give "Basic (2)", "Ext (2)" and "16bit (1)", and the loop
    // returns at the Wash line.
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(kKeys, -1);
        if (key == KeyParameter)
        {
            counts.Parameter(reader);
            continue;
        }
        if (key != KeyManufacturer && key != KeyFixture)
            continue;
        // A manufacturer or fixture line ends the body only once a parameter has been counted, the
        // same rule tbLibFixture's constructor follows; lines before that join the same body.
        if (counts.HasParameters())
            complete();
        // Only consecutive fixture lines with the same fixture name add modes; the first other
        // line sets past, and the loop then runs only until the waiting modes have their body.
        if (!past && key == KeyFixture && Item(reader, 0) == fixture)
            waiting.push_back(Item(reader, 1));
        else
            past = true;
        if (past && waiting.empty())
            return;
    }
    // At end of file the waiting modes get whatever was counted, "(0)" when no parameter followed.
    complete();
}

// Each run of consecutive fixture lines with one name gives the separator, the name, then its
// modes, e.g. "~~~", "Spot", "Basic", "Ext", "~~~", "Wash", "Std"; a name that returns after
// another fixture starts a new group.
wxArrayString tbFixtureLibrary::ReadFixtureModes(const wxString& path, const wxString& manufacturer)
{
    wxArrayString list;
    tbConfigFile reader(path);
    if (!FindFixture(reader, manufacturer, wxString(), wxString()))
        return list;
    wxString current;
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(kKeys, -1);
        if (key == KeyManufacturer)
            break;
        if (key != KeyFixture)
            continue;
        const wxString name = Item(reader, 0);
        if (name == current)
        {
            list.Add(Item(reader, 1));
            continue;
        }
        list.Add(kSeparator);
        list.Add(name);
        // A first line without a mode item adds only the name, while a repeated line always adds
        // its item 1.
        if (reader.GetItemCount() >= 2)
            list.Add(Item(reader, 1));
        current = name;
    }
    return list;
}

// Collects from the first entry equal to name, wherever it stands, up to the next separator, so
// collected begins with the name followed by its modes, with duplicates dropped.
void tbFixtureLibrary::CollectModes(const wxArrayString& list, const wxString& name, wxArrayString& collected)
{
    const int start = list.Index(name, true);
    if (start == wxNOT_FOUND)
        return;
    for (size_t i = size_t(start); i < list.GetCount() && list[i] != kSeparator; ++i)
        AddIfAbsent(collected, list[i]);
}

// The merged group holds a's modes first, then those of b's modes not already present.
void tbFixtureLibrary::MergeFixtureModes(const wxArrayString& a, const wxArrayString& b, const wxString& name, wxArrayString& result)
{
    wxArrayString collected;
    CollectModes(a, name, collected);
    CollectModes(b, name, collected);
    result.Add(kSeparator);
    for (const wxString& entry : collected)
        result.Add(entry);
}

// Groups keep a's order, each merged with b's group of the same name; b's groups whose name is
// nowhere in result come after. Example: a "~~~","Spot","Basic" and b
// "~~~","Spot","Ext","~~~","Wash","Std" give "~~~","Spot","Basic","Ext","~~~","Wash","Std".
wxArrayString tbFixtureLibrary::MergeModeLists(const wxArrayString& a, const wxArrayString& b)
{
    DebugPrint(wxT("----- Array 1 -----\n"));
    for (const wxString& entry : a)
        DebugPrint(entry + wxT("\n"));
    DebugPrint(wxT("----- Array 2 -----\n"));
    for (const wxString& entry : b)
        DebugPrint(entry + wxT("\n"));
    wxArrayString result;
    // The bound stops before the last entry, so a trailing separator with no name after it is
    // ignored.
    for (size_t i = 0; i + 1 < a.GetCount(); ++i)
        if (a[i] == kSeparator)
            MergeFixtureModes(a, b, a[i + 1], result);
    for (size_t i = 0; i + 1 < b.GetCount(); ++i)
    {
        if (b[i] != kSeparator || result.Index(b[i + 1], true) != wxNOT_FOUND)
            continue;
        wxArrayString collected;
        CollectModes(b, b[i + 1], collected);
        result.Add(kSeparator);
        for (const wxString& entry : collected)
            result.Add(entry);
    }
    DebugPrint(wxT("----- Result -----\n"));
    for (const wxString& entry : result)
        DebugPrint(entry + wxT("\n"));
    return result;
}

void tbFixtureLibrary::ReadAllFixtureNames(const wxString& given)
{
    wxString path = given;
    // A path that does not exist falls back to the standard location, after CheckLibrary has run
    // on it.
    if (!PathExists(path))
    {
        CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
        path = tbPreferences::ms_FixtureLibraryLocation;
    }
    if (path.empty())
    {
        pqMessageBox(_("You need to have a Fixture Library to add Fixtures."), wxT("Message"), wxOK);
        return;
    }
    tbConfigFile reader(path);
    if (!reader.IsOpened())
    {
        pqMessageBox(_("Unable to find the Fixture Library"), wxT("Message"), wxOK);
        return;
    }
    // The list can hold tens of thousands of keys: an index keeps "if absent" linear.
    std::unordered_set<std::wstring> known;
    // Seeding the set with the names already held keeps the custom pass from repeating keys from
    // the standard pass.
    for (const wxString& name : m_AllFixtureNames)
        known.insert(name.ToStdWstring());
    // Fixture lines before the first manufacturer line are filed under "Generic".
    wxString manufacturer = wxT("Generic");
    // The fixture lines whose body has not been read yet: lines in a row
    // share the parameters that follow the last of them.
    std::vector<wxString> waiting;
    CellCounts counts;
    auto complete = [&]() {
        for (const wxString& key : waiting)
        {
            // Example key: "Generic~~~Profile~~~Std~~~(3)"; a fixture line without a mode item
            // gives "Generic~~~Profile~~~(3)".
            const wxString name = key + kSeparator + counts.Text();
            if (known.insert(name.ToStdWstring()).second)
                m_AllFixtureNames.Add(name);
        }
        waiting.clear();
        counts.Clear();
    };
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(kKeys, -1);
        if (key == KeyParameter)
        {
            counts.Parameter(reader);
            continue;
        }
        if (key != KeyManufacturer && key != KeyFixture)
            continue;
        if (counts.HasParameters())
            complete();
        // Waiting keys already hold the manufacturer in force when their line was read, so a key
        // that waits across a manufacturer line keeps its own manufacturer but counts the
        // parameters that follow.
        if (key == KeyManufacturer)
            manufacturer = Item(reader, 0);
        else
        {
            wxString pendingKey = manufacturer + kSeparator + Item(reader, 0);
            if (reader.GetItemCount() >= 2)
                pendingKey += kSeparator + Item(reader, 1);
            waiting.push_back(pendingKey);
        }
    }
    complete();
}
