#pragma once
// A whole main frame under test: a home of its own, and its closing.
#include "common/Platform/ResourceLocator.h"
#include "common/Preferences.h"
#include "common/TembraMainFrame.h"
#include "support/TestSupport.h"

#include <wx/app.h>

#include <wx/filename.h>

#include <cstdlib>
#include <string>

namespace tbtest
{

// HOME and the user data folder point into a temporary folder, where the
// fixture library the frame reads at start is written from the given text;
// all is put back when it goes.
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

// Closes the frame unless it closed already (not saving the show), and
// lets the toolkit destroy it; g_MainFrame is null afterwards.
inline void CloseMainFrame(tbMainFrame* frame)
{
    if (g_MainFrame)
    {
        ModalRecorder answers(wxNO);
        frame->Close(true);
    }
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        PumpEvents();
    }
}

}  // namespace tbtest
