#pragma once
// A home of its own for a whole main frame under test: HOME and the user
// data folder point into a temporary folder, where the fixture library the
// frame reads at start is written from the given text; all is put back when
// it goes.
#include "common/Platform/ResourceLocator.h"
#include "common/Preferences.h"
#include "support/TestSupport.h"

#include <wx/filename.h>

#include <cstdlib>
#include <string>

namespace tbtest
{

class FrameHome
{
public:
    explicit FrameHome(const char* library)
    {
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        tbResourceLocator::SetUserDataDir(m_Home.File(wxT("data")));
        const wxString path = tbPreferences::DefaultFixtureLibraryLocation();
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
        WriteFile(path, library);
    }
    ~FrameHome()
    {
        tbResourceLocator::SetUserDataDir(wxString());
        setenv("HOME", m_OldHome.c_str(), 1);
    }
    FrameHome(const FrameHome&) = delete;
    FrameHome& operator=(const FrameHome&) = delete;

    // The folder of the fixture library.
    wxString GetLibraryFolder() const { return wxFileName(tbPreferences::DefaultFixtureLibraryLocation()).GetPath(); }

private:
    TempDir m_Home;
    std::string m_OldHome;
};

}  // namespace tbtest
