#pragma once
// A fixture library that knows the fixture a default-made tbFixture names
// (manufacturer "Manufacturer", fixture "Type", one Intensity channel), so
// that shows of such fixtures open with their fixtures bound. Installed as
// the library the show reader asks while it lives.
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "support/TestSupport.h"

#include <memory>

namespace tbtest
{

inline const char* DefaultFixtureLibraryText()
{
    return "manufacturer = Manufacturer\n"
           "fixture = Type\n"
           "parameter = Intensity\n";
}

class DefaultFixtureLibrary
{
public:
    DefaultFixtureLibrary()
    {
        m_Saved = tbPreferences::ms_FixtureLibraryLocation;
        m_Old = g_FixtureLibrary;
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        WriteFile(tbPreferences::ms_FixtureLibraryLocation, DefaultFixtureLibraryText());
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        g_FixtureLibrary = m_Library.get();
    }
    ~DefaultFixtureLibrary()
    {
        g_FixtureLibrary = m_Old;
        m_Library.reset();
        tbPreferences::ms_FixtureLibraryLocation = m_Saved;
    }
    DefaultFixtureLibrary(const DefaultFixtureLibrary&) = delete;
    DefaultFixtureLibrary& operator=(const DefaultFixtureLibrary&) = delete;

private:
    TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    wxString m_Saved;
    tbFixtureLibrary* m_Old = nullptr;
};

}  // namespace tbtest
