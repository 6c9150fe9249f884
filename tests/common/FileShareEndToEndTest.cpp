// The downloading copy of tests/file-sharing-e2e.sh: a whole main frame in
// this namespace hears the other copy over the veth pair, downloads its show
// ("Download and open") and its library ("Download and set Path") through the
// menu commands, and the files must arrive byte for byte.
#include "common/App/SettingsDialog.h"
#include "common/Socket/FileUploader.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/App/Preferences.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <memory>

namespace
{
bool Until(const std::function<bool()>& condition, int ms)
{
    wxStopWatch sw;
    while (sw.Time() < ms)
    {
        tbtest::PumpEvents();
        if (condition())
            return true;
        wxMilliSleep(5);
    }
    return condition();
}

// Answers the download question with its first button and the chooser
// with a folder.
class Answers
{
public:
    explicit Answers(const wxString& folder)
    {
        m_Modal.OnDialog([folder](wxDialog* d) -> int {
            if (dynamic_cast<wxMessageDialog*>(d))
                return wxID_YES;
            if (wxDirDialog* chooser = dynamic_cast<wxDirDialog*>(d))
            {
                chooser->wxDirDialogBase::SetPath(folder);
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
    }
    size_t Messages() const
    {
        size_t n = 0;
        for (const pqModalRequest& r : m_Modal.Requests())
            n += r.kind == pqModalRequest::MessageBox;
        return n;
    }

private:
    tbtest::ModalRecorder m_Modal;
};
}  // namespace

TEST(FileShareEndToEnd, ShowAndLibraryOfTheOtherCopyArriveByteForByte)
{
    const char* peer = getenv("TEMBRA_FILESHARE_PEER");
    const char* served = getenv("TEMBRA_FILESHARE_SERVED");
    if (!peer || !served)
        GTEST_SKIP() << "run by tests/file-sharing-e2e.sh";
    const wxString servedFolder = wxString::FromUTF8(served);
    // The program runs inside its main loop; the progress window needs one.
    std::unique_ptr<wxGUIEventLoop> loop;
    std::unique_ptr<wxEventLoopActivator> active;
    if (!wxEventLoopBase::GetActive())
    {
        loop.reset(new wxGUIEventLoop());
        active.reset(new wxEventLoopActivator(loop.get()));
    }
    tbtest::TempDir home;
    const char* oldHome = getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.Path().utf8_str(), 1);
    // A library of its own, so the frame offers no library download.
    const wxString ownLibrary = home.File(wxT("own/fixture.txt"));
    wxFileName::Mkdir(home.File(wxT("own")), 0700, wxPATH_MKDIR_FULL);
    tbtest::WriteFile(ownLibrary, "");
    tbtest::WriteFile(home.File(wxT(".Tembrav4")), "FixtureLibraryLocation=" + ownLibrary.utf8_string() + "\n");

    tbMainFrame* frame = new tbMainFrame(nullptr, wxID_ANY, wxT("Tembra v4"), wxDefaultPosition, wxDefaultSize,
                                         wxDEFAULT_FRAME_STYLE | wxSUNKEN_BORDER);
    frame->Show();
    tbFileUploader* uploader = frame->m_FileUploader;
    ASSERT_NE(uploader, nullptr);
    auto heard = [&] {
        return uploader->m_State == tbFileUploader::ServerKnown && uploader->m_ServerAddress == wxString::FromUTF8(peer);
    };
    // The serving copy may come up much later on a loaded machine.
    ASSERT_TRUE(Until(heard, 120000)) << "no announcement from " << peer;
    std::printf("file sharing: heard %s\n", peer);

    const wxString showFolder = home.File(wxT("show"));
    wxFileName::Mkdir(showFolder, 0700, wxPATH_MKDIR_FULL);
    {
        Answers answers(showFolder);
        wxCommandEvent command(wxEVT_MENU, 6034);  // "Synchronize .tmb File"
        frame->ProcessWindowEvent(command);
        // The download ends in Idle only until the next announcement (the
        // show's open resumes the network), so its end is "no longer busy".
        EXPECT_TRUE(Until([&] { return uploader->m_State <= tbFileUploader::ServerKnown; }, 30000));
        EXPECT_TRUE(Until([&] { return frame->m_CurrentFile == showFolder + wxT("/Stage.tmb"); }, 10000))
            << frame->m_CurrentFile;
        EXPECT_EQ(answers.Messages(), 0u);
    }
    EXPECT_TRUE(tbtest::ReadFile(showFolder + wxT("/Stage.tmb")) == tbtest::ReadFile(servedFolder + wxT("/Stage.tmb")));
    std::printf("file sharing: show opened from %s\n", (const char*)(showFolder + wxT("/Stage.tmb")).utf8_str());

    ASSERT_TRUE(Until(heard, 30000));
    const wxString libraryFolder = home.File(wxT("library"));
    wxFileName::Mkdir(libraryFolder, 0700, wxPATH_MKDIR_FULL);
    {
        Answers answers(libraryFolder);
        wxCommandEvent command(wxEVT_MENU, 6035);  // "Synchronize Fixture Library"
        frame->ProcessWindowEvent(command);
        EXPECT_TRUE(uploader->m_CustomPending);
        EXPECT_TRUE(Until([&] { return uploader->m_State <= tbFileUploader::ServerKnown; }, 30000));
        // The custom-library follow-up: the other copy has none, so it ends quietly.
        EXPECT_TRUE(Until([&] { return !uploader->m_CustomPending && uploader->m_State <= tbFileUploader::ServerKnown; },
                          30000));
        tbtest::PumpEvents(1500);
        EXPECT_EQ(answers.Messages(), 0u);
    }
    const wxString received = libraryFolder + wxT("/Fixture Library");
    EXPECT_EQ(tbSettingsDialog::ms_FixtureLibraryLocation, received + wxT("/fixture.txt"));
    for (const wxChar* name : {wxT("fixture.txt"), wxT("more.txt")})
    {
        const wxString source = servedFolder + (wxString(name) == wxT("more.txt") ? wxT("/lib/Parts/") : wxT("/lib/")) + name;
        EXPECT_TRUE(wxFileExists(received + wxT("/") + name)) << name;
        EXPECT_TRUE(tbtest::ReadFile(received + wxT("/") + name) == tbtest::ReadFile(source)) << name;
    }
    std::printf("file sharing: library adopted at %s\n", (const char*)tbSettingsDialog::ms_FixtureLibraryLocation.utf8_str());

    frame->Close(true);
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    setenv("HOME", savedHome.c_str(), 1);
}
