/*
 * Answers lookups of library fixture modes by reading fixture.txt line by line, the custom library
 * first and then the standard one. Every record it builds stays in m_Fixtures with a hash index
 * beside it, and an index of misses keeps a failed lookup from reading the files again. The
 * parameter classes and test macros come from parameter.txt and test.txt next to the libraries,
 * the custom test.txt first. A missing library, at start or on reload, leads to an offer to
 * download one into the default location. Reload rereads the side files and drops the misses,
 * while built records stay.
 */
#include "common/FixtureLibrary/FixtureLibrary.h"

#include "common/TembraObjects/Fixture.h"

#include "Library/ConfigFile/ConfigFile.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "common/App/Preferences.h"
#include "common/App/SettingsDialog.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

// Null until assigned; GetParameterNamesOfClass reads the parameter classes through it and returns
// an empty list while it is null.
tbFixtureLibrary* g_FixtureLibrary = nullptr;

wxIMPLEMENT_CLASS(tbFixtureLibrary, pqObject);

namespace
{
// Null-terminated keyword table for GetStringIndex; the enum below gives each keyword's position,
// which is what FindFixture compares the result with.
const wxChar* const kLookupKeys[] = {wxT("manufacturer"), wxT("fixture"), nullptr};
enum
{
    KeyManufacturer = 0,
    KeyFixture = 1
};

// Item i of the current line as a string, or an empty string when the reader gives no text for it.
wxString Item(const tbConfigFile& reader, int i)
{
    const wxChar* text = reader.GetString(i);
    return text ? wxString(text) : wxString();
}

// The readable form kept in m_NotFound: the three names joined by "~~~", so Generic, Dimmer and an
// empty mode give "Generic~~~Dimmer~~~".
std::wstring LookupKey(const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    return (manufacturer + wxT("~~~") + fixture + wxT("~~~") + mode).ToStdWstring();
}

// The cache's key: the three names, each after its length, so names that
// hold "~" cannot make two lookups share an entry.
std::wstring CacheKey(const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    // Manufacturer "A~" with fixture "B" gives "2:A~1:B0:", while "A" with "~B" gives "1:A2:~B0:";
    // joined by "~~~", both would read "A~~~~B~~~".
    std::wstring key;
    for (const wxString* name : {&manufacturer, &fixture, &mode})
    {
        key += std::to_wstring(name->length());
        key += L':';
        key += name->ToStdWstring();
    }
    return key;
}

// Folder of the normalised path, with the separator.
wxString FolderOf(const wxString& path)
{
    wxFileName fn(path);
    // Environment variables, "..", "~" and a relative path are resolved the same way PathExists
    // resolves them, so the side files are looked for where the library was found.
    fn.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return fn.GetPathWithSep();
}
}  // namespace

// CheckLibrary runs first because a download it starts changes ms_FixtureLibraryLocation, which
// the parameter and test loaders then read.
tbFixtureLibrary::tbFixtureLibrary(wxWindow* owner) : m_Parent(owner)
{
    CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
    LoadParameterClasses();
    LoadTests();
}

tbFixtureLibrary::~tbFixtureLibrary()
{
    // WX_CLEAR_LIST deletes each element, so the library owns every macro and record; retired
    // macros are freed only here.
    WX_CLEAR_LIST(tbMacroList, m_Tests);
    WX_CLEAR_LIST(tbMacroList, m_RetiredTests);
    WX_CLEAR_LIST(tbFixtureList, m_Fixtures);
}

bool tbFixtureLibrary::PathExists(const wxString& path)
{
    // An empty setting counts as missing; FileExists also makes a path that names a folder count
    // as missing.
    if (path.empty())
        return false;
    wxFileName fn(path);
    fn.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return fn.FileExists();
}

bool tbFixtureLibrary::IsCustomPresent() const { return PathExists(tbPreferences::ms_CustomFixtureLibraryLocation); }

wxString tbFixtureLibrary::GetLibraryPath() const { return tbPreferences::ms_FixtureLibraryLocation; }

void tbFixtureLibrary::RefreshPathSettings()
{
    // Acts only when the owner is the main frame and its settings dialog pointer is set, so the
    // dialog shows the paths now in the preferences.
    if (auto* frame = dynamic_cast<tbMainFrame*>(m_Parent))
        if (frame->m_SettingsDialog)
            frame->m_SettingsDialog->ApplyPathSettings();
}

void tbFixtureLibrary::CheckLibrary(const wxString& path)
{
    if (PathExists(path))
        return;
    pqMessageDialog dialog(m_Parent, wxID_ANY, wxT("Hmmm.."),
                           _("Could not find a Fixture Library. Should I download the latest library and configure the path? "
                             "You need an active internet connection for this."),
                           wxYES | wxNO, nullptr);
    // Declining leaves the location unchanged and the library missing; the standard side files are
    // then not found either.
    if (dialog.Ask() != wxYES)
        return;
    // The default location in the user's data folder: the one the preferences
    // read a relative or missing location as, so the library downloaded now
    // is the one found at the next start, whatever the working folder.
    tbPreferences::ms_FixtureLibraryLocation = tbPreferences::DefaultFixtureLibraryLocation();
    const wxString folder = wxFileName(tbPreferences::ms_FixtureLibraryLocation).GetPath();
    // Mkdir with wxPATH_MKDIR_FULL also makes every missing parent, so the download has a folder
    // to write the archive into.
    if (!wxDirExists(folder))
        wxFileName::Mkdir(folder, 0777, wxPATH_MKDIR_FULL);
    auto* frame = dynamic_cast<tbMainFrame*>(m_Parent);
    // Both flags are true: the user agreed just above, so there is no second question and no
    // closing message. With an owner other than the main frame there is no dialog list.
    UpdateFixtureLibrary(m_Parent, frame ? &frame->m_DialogList : nullptr, true, true);
    RefreshPathSettings();
}

void tbFixtureLibrary::Reload()
{
    CheckLibrary(tbPreferences::ms_FixtureLibraryLocation);
    LoadParameterClasses();
    LoadTests();
    m_AllFixtureNames.Clear();
    // A miss held only for the library read before: the library set now may
    // have the fixture. Built records stay the answer for their names, so
    // fixtures of one model made before and after share one record.
    m_NotFound.Clear();
    m_NotFoundIndex.clear();
}

// Reads forward from the reader's position; a true result for a fixture name leaves the reader on
// the matching fixture line, ready for tbLibFixture to read.
bool tbFixtureLibrary::FindFixture(tbConfigFile& reader, const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    if (!reader.IsOpened())
    {
        pqMessageBox(_("Unable to find the Fixture Library"), wxT("Message"), wxOK);
        return false;
    }
    // With no manufacturer, and for a Generic lookup without a fixture name, the answer is true at
    // once with nothing read.
    if (manufacturer.empty())
        return true;
    const bool generic = manufacturer == wxT("Generic");
    if (generic && fixture.empty())
        return true;
    // A mode without a fixture name cannot be matched.
    if (!generic && fixture.empty() && !mode.empty())
        return false;
    // For a Generic lookup, fixture lines before the first manufacturer line count as Generic.
    wxString current = generic ? wxString(wxT("Generic")) : wxString();
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(kLookupKeys, -1);
        if (key == KeyManufacturer)
        {
            current = Item(reader, 0);
            // A lookup by manufacturer alone stops on that manufacturer's own line.
            if (!generic && fixture.empty() && current == manufacturer)
                return true;
        }
        else if (key == KeyFixture && current == manufacturer && !fixture.empty() && Item(reader, 0) == fixture)
        {
            // A Generic fixture is found by its name alone.
            if (generic || mode.empty() || Item(reader, 1) == mode)
                return true;
        }
    }
    // The end of the file was reached without a match.
    return false;
}

tbLibFixture* tbFixtureLibrary::GetLibFixture(const wxString& manufacturer, const wxString& fixture, const wxString& mode)
{
    // Hits, and then known misses, are answered without opening a file.
    const std::wstring key = CacheKey(manufacturer, fixture, mode);
    auto found = m_FixtureIndex.find(key);
    if (found != m_FixtureIndex.end())
        return found->second;
    if (m_NotFoundIndex.count(key))
        return nullptr;

    // The reader still stands on the matched line when the record is built from it; m_Fixtures
    // owns the record and the index points into it.
    auto build = [&](tbConfigFile& reader) {
        auto* record = new tbLibFixture(reader, manufacturer, fixture, mode);
        m_Fixtures.Append(record);
        m_FixtureIndex.emplace(key, record);
        return record;
    };
    // The custom library is searched first, so its entry wins over a standard entry with the same
    // names.
    if (IsCustomPresent())
    {
        tbConfigFile reader(tbPreferences::ms_CustomFixtureLibraryLocation);
        if (FindFixture(reader, manufacturer, fixture, mode))
            return build(reader);
    }
    tbConfigFile reader(tbPreferences::ms_FixtureLibraryLocation);
    if (FindFixture(reader, manufacturer, fixture, mode))
        return build(reader);
    // Both libraries missed: the miss is kept in readable form and in the index until Reload
    // clears them.
    m_NotFound.Add(wxString(LookupKey(manufacturer, fixture, mode)));
    m_NotFoundIndex.insert(key);
    return nullptr;
}

tbLibFixture* tbFixtureLibrary::GetLibFixtureByKey(const wxString& key)
{
    // An empty key (a search list without rows) names no record.
    if (key.empty())
        return nullptr;
    wxString text = key;
    // Three cuts at the last '~' drop the final "~~~" part: "A~~~B~~~C~~~D" becomes "A~~~B~~~C",
    // giving manufacturer A, fixture B and mode C, while "A~~~B~~~C" ends as "A~~~B" with no mode.
    for (int i = 0; i < 3; ++i)
    {
        const size_t cut = text.rfind(wxT('~'));
        if (cut != wxString::npos)
            text.erase(cut);
    }
    const size_t first = text.find(wxT("~~~"));
    const wxString manufacturer = first == wxString::npos ? text : text.substr(0, first);
    const wxString rest = first == wxString::npos ? wxString() : text.substr(first + 3);
    const size_t second = rest.find(wxT("~~~"));
    // Only one separator is left, so there is no mode and FindFixture accepts the first fixture
    // line with that name.
    if (second == wxString::npos)
        return GetLibFixture(manufacturer, rest, wxString());
    return GetLibFixture(manufacturer, rest.substr(0, second), rest.substr(second + 3));
}

tbLibMacro* tbFixtureLibrary::GetMacro(uint32_t index) const
{
    // Out of range gives null; index i is the macro whose name is m_TestNames[i].
    if (index >= m_Tests.GetCount())
        return nullptr;
    return m_Tests.Item(index)->GetData();
}

tbLibMacro* tbFixtureLibrary::FindMacro(const wxString& name) const
{
    // Linear scan that returns the first macro whose m_Name matches exactly.
    for (tbLibMacro* macro : m_Tests)
        if (macro->m_Name == name)
            return macro;
    return nullptr;
}

bool tbFixtureLibrary::ChooseFixtureFile()
{
    // Only existing files can be picked; the *.txt filter lets any text file through.
    wxFileDialog dialog(m_Parent, _("Select a fixture.txt file"), wxString(), wxString(), wxT("fixture.txt (fixture.txt)|*.txt"),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, wxT("filedlg"));
    if (pqShowModal(&dialog) != wxID_OK)
        return false;
    // Only the setting changes here; nothing is reread, and the settings dialog is told to show
    // the new path.
    tbPreferences::ms_FixtureLibraryLocation = dialog.GetPath();
    RefreshPathSettings();
    return true;
}

void tbFixtureLibrary::LoadParameterClasses()
{
    // Emptied first, so a missing or unreadable parameter.txt leaves all three classes empty
    // rather than stale.
    m_BasicParameters.Clear();
    m_ColourParameters.Clear();
    m_BeamParameters.Clear();
    const wxString path = FolderOf(tbPreferences::ms_FixtureLibraryLocation) + wxT("parameter.txt");
    if (!PathExists(path))
        return;
    tbConfigFile reader(path);
    if (!reader.IsOpened())
        return;
    // Keyword positions match the order of lists; lines with any other keyword are skipped.
    static const wxChar* const keys[] = {wxT("basic"), wxT("colour"), wxT("beam"), nullptr};
    wxArrayString* lists[] = {&m_BasicParameters, &m_ColourParameters, &m_BeamParameters};
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(keys, -1);
        if (key >= 0)
            lists[key]->Add(Item(reader, 0));
    }
}

void tbFixtureLibrary::LoadTests()
{
    // Names and macros are rebuilt together so position i of the names is
    // always macro i; the macros read before stay alive for running tests.
    m_TestNames.Clear();
    // The macros are moved, not deleted: old holds them for RebindTestMacros, and m_RetiredTests
    // keeps them alive until the destructor.
    std::vector<tbLibMacro*> old;
    for (tbLibMacro* macro : m_Tests)
    {
        m_RetiredTests.Append(macro);
        old.push_back(macro);
    }
    m_Tests.Clear();
    // The custom test.txt is read before the standard one, and ParseTests skips names it has
    // already seen, so a custom macro takes the place of a standard one with the same name.
    if (IsCustomPresent())
    {
        const wxString custom = FolderOf(tbPreferences::ms_CustomFixtureLibraryLocation) + wxT("test.txt");
        if (PathExists(custom))
            ParseTests(custom);
    }
    const wxString standard = FolderOf(tbPreferences::ms_FixtureLibraryLocation) + wxT("test.txt");
    if (PathExists(standard))
        ParseTests(standard);
    // Running tests move over to the new macros (or stop).
    tbFixture::RebindTestMacros(old, *this);
}

void tbFixtureLibrary::ParseTests(const wxString& path)
{
    tbConfigFile reader(path);
    if (!reader.IsOpened())
    {
        pqMessageBox(_("Unable to find the test.txt"), wxT("Message"), wxOK);
        return;
    }
    static const wxChar* const keys[] = {wxT("macro"), wxT("step"), nullptr};
    // Step lines belong to the macro begun last; current stays null before the first macro line
    // and after a duplicate name, so the steps in those places are dropped.
    tbLibMacro* current = nullptr;
    while (reader.ReadLine())
    {
        const int key = reader.GetStringIndex(keys, -1);
        if (key == 0)
        {
            const wxString name = Item(reader, 0);
            current = nullptr;
            // Case-sensitive check against every name read so far, across both files of one
            // LoadTests.
            if (m_TestNames.Index(name, true) == wxNOT_FOUND)
            {
                m_TestNames.Add(name);
                current = new tbLibMacro(reader);
                m_Tests.Append(current);
            }
        }
        else if (key == 1 && current)
            current->AddStep(reader);
    }
}

wxArrayString tbLibFixture::GetParameterNamesOfClass(int parameterClass) const
{
    wxArrayString names;
    // Classes 0 to 2 are basic, colour and beam; class 3 collects the names found in none of the
    // three lists. Any other value, or no library, gives an empty list.
    if (parameterClass < 0 || parameterClass > 3 || !g_FixtureLibrary)
        return names;
    const wxArrayString* lists[] = {&g_FixtureLibrary->m_BasicParameters, &g_FixtureLibrary->m_ColourParameters,
                                    &g_FixtureLibrary->m_BeamParameters};
    for (tbLibParameter* parameter : m_Parameters)
    {
        // Parameters marked fine are left out.
        if (parameter->m_Fine)
            continue;
        bool in = false;
        if (parameterClass < 3)
            in = lists[parameterClass]->Index(parameter->m_Name, true) != wxNOT_FOUND;
        else
            in = lists[0]->Index(parameter->m_Name, true) == wxNOT_FOUND && lists[1]->Index(parameter->m_Name, true) == wxNOT_FOUND &&
                 lists[2]->Index(parameter->m_Name, true) == wxNOT_FOUND;
        if (in)
            names.Add(parameter->m_Name);
    }
    return names;
}
