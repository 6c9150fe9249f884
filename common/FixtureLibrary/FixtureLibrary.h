#pragma once
// The fixture library: lookups of library fixture modes in the standard and
// the custom fixture.txt, the parameter classes and test macros beside them,
// the name lists the wizards show, and the download of a fresh library.

#include "Library/Object/Object.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibMacro.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class wxWindow;
class pqDialogList;
class tbConfigFile;
class tbFixtureLibrary;
extern tbFixtureLibrary* g_FixtureLibrary;

class tbFixtureLibrary : public pqObject
{
public:
    explicit tbFixtureLibrary(wxWindow* owner);
    ~tbFixtureLibrary() override;
    tbFixtureLibrary(const tbFixtureLibrary&) = delete;
    tbFixtureLibrary& operator=(const tbFixtureLibrary&) = delete;

    // Offers to download the library when no file exists at the path.
    void CheckLibrary(const wxString& path);
    // Rereads parameter.txt and test.txt and forgets the list of all names
    // and the missed lookups, so a fixture the earlier library lacked is
    // looked for in the library the settings name now. Built records stay.
    void Reload();
    wxString GetLibraryPath() const;
    static bool PathExists(const wxString& path);
    // Positions the reader on the matching line; false when none.
    bool FindFixture(tbConfigFile& reader, const wxString& manufacturer, const wxString& fixture, const wxString& mode);
    // Owned by the library for its whole life; once built, the answer for
    // these names for the rest of the run, also after a reload. Null when
    // not found.
    tbLibFixture* GetLibFixture(const wxString& manufacturer, const wxString& fixture, const wxString& mode);
    tbLibFixture* GetLibFixtureByKey(const wxString& key);
    tbLibMacro* GetMacro(uint32_t index) const;
    tbLibMacro* FindMacro(const wxString& name) const;
    bool ChooseFixtureFile();

    // parameter.txt and test.txt
    void LoadParameterClasses();
    void LoadTests();
    void ParseTests(const wxString& path);

    // Name lists
    wxArrayString GetManufacturers();
    wxArrayString GetFixtures(const wxString& manufacturer);
    wxArrayString GetFixtureInfo(const wxString& manufacturer, const wxString& fixture);
    wxArrayString GetFixtureModeList(const wxString& manufacturer);
    wxArrayString GetAllFixtureNames();
    void ReadManufacturers(const wxString& path, wxArrayString& list);
    void ReadFixtures(const wxString& path, const wxString& manufacturer, wxArrayString& list);
    void ReadFixtureInfo(const wxString& path, const wxString& manufacturer, const wxString& fixture, wxArrayString& list);
    wxArrayString ReadFixtureModes(const wxString& path, const wxString& manufacturer);
    void ReadAllFixtureNames(const wxString& path);
    static wxArrayString MergeModeLists(const wxArrayString& a, const wxArrayString& b);
    static void MergeFixtureModes(const wxArrayString& a, const wxArrayString& b, const wxString& name, wxArrayString& result);
    static void CollectModes(const wxArrayString& list, const wxString& name, wxArrayString& collected);

    // Download (see FixtureLibraryDownload.cpp).
    void UpdateFixtureLibrary(wxWindow* parent, pqDialogList* dialogs, bool skipQuestion, bool noClosingMessage);

    tbFixtureList m_Fixtures;
    wxArrayString m_NotFound;
    tbMacroList m_Tests;
    wxArrayString m_BasicParameters;
    wxArrayString m_ColourParameters;
    wxArrayString m_BeamParameters;
    wxArrayString m_TestNames;
    wxWindow* m_Parent = nullptr;
    wxArrayString m_AllFixtureNames;

private:
    bool IsCustomPresent() const;
    void RefreshPathSettings();

    // Indexes beside m_Fixtures and m_NotFound, keyed by the lookup key.
    std::unordered_map<std::wstring, tbLibFixture*> m_FixtureIndex;
    std::unordered_set<std::wstring> m_NotFoundIndex;
    // Macros of earlier readings of test.txt: a running fixture test may still
    // hold one, so they live until the library goes.
    tbMacroList m_RetiredTests;

    wxDECLARE_CLASS(tbFixtureLibrary);
};
