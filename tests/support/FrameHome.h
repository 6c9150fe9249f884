#pragma once
// A whole main frame under test: a home of its own, its closing, and the
// fixture of the tests that run one.
#include "Library/Object/Pool.h"
#include "common/Platform/ResourceLocator.h"
#include "common/App/Preferences.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/ShowFile.h"
#include "support/TestSupport.h"
#include "tests/common/PrivateNetwork.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <wx/filename.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tbtest
{

// HOME and the user data folder point into a temporary folder, where the
// fixture library the frame reads at start is written from the given text
// (none written when it is null); all is put back when it goes.
class FrameHome
{
public:
    explicit FrameHome(const char* library)
    {
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        tbResourceLocator::SetUserDataDir(m_Home.File(wxT("data")));
        if (!library)
            return;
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

    // A file of that name in the home folder.
    wxString File(const wxString& name) const { return m_Home.File(name); }

    // The folder of the fixture library.
    wxString GetLibraryFolder() const { return wxFileName(tbPreferences::DefaultFixtureLibraryLocation()).GetPath(); }

private:
    TempDir m_Home;
    std::string m_OldHome;
};

// A show file of the pool's objects; the pool is emptied (its objects
// deleted) afterwards.
inline bool WriteShowOf(const wxString& path, pqPool& pool)
{
    tbShowContext context;
    context.m_Pool = &pool;
    wxString error;
    const bool saved = tbShowFileWriter::Save(path, context, false, error);
    pool.Clear(false, true);
    return saved;
}

// A show file that holds one network item of that name.
inline bool WriteOneItemShow(const wxString& path, const wxString& itemName)
{
    pqPool pool;
    tbNetworkItem* item = new tbNetworkItem();
    item->m_Name.SetValue(itemName);
    pool.Add(item);
    return WriteShowOf(path, pool);
}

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

// A test of a whole main frame in a home of its own, in a private network
// namespace (skipped where none can be made). SetUp makes the home and shows
// the frame; after the test the frame is closed and must be gone.
class MainFrameHomeTest : public ::testing::Test
{
protected:
    // The home with that library (see FrameHome); false, and the test
    // skipped, outside a private network namespace.
    bool MakeHome(const char* library)
    {
        if (!EnterPrivateNetwork())
        {
            Skip();
            return false;
        }
        m_Home = std::make_unique<FrameHome>(library);
        return true;
    }
    // A new main frame, shown.
    void ShowFrame()
    {
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
    }
    bool StartFrame(const char* library)
    {
        if (!MakeHome(library))
            return false;
        ShowFrame();
        return true;
    }
    // The menu command of that id, as a click on the menu sends it.
    void Command(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        m_Frame->ProcessWindowEvent(command);
    }
    // The pool's objects of that class, in the pool's order.
    template <class T>
    static std::vector<T*> Objects()
    {
        std::vector<T*> objects;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* t = dynamic_cast<T*>(o))
                objects.push_back(t);
        return objects;
    }
    void TearDown() override
    {
        if (!m_Home)
            return;
        CloseMainFrame(m_Frame);
        EXPECT_EQ(g_MainFrame, nullptr);
        m_Home.reset();
    }

    std::unique_ptr<FrameHome> m_Home;
    tbMainFrame* m_Frame = nullptr;

private:
    static void Skip() { TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)"; }
};

}  // namespace tbtest
