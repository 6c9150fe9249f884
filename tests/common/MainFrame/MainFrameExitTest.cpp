// The end of the program with panes floating in frames of their own, and the
// shows that enter while the Exit question is open. The whole walk with a
// window manager, the mouse and real signals is tests/exit-floating-wm.sh.
#include "Library/Dialogs/ModalSeam.h"
#include "common/Control/ControlPanel.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Platform/ModalProgress.h"
#include "common/ShowFile/ShowFile.h"
#include "common/Socket/FileUploader.h"
#include "common/TabPanel/TabPanel.h"
#include "support/FrameHome.h"

#include <gtest/gtest.h>

#include <wx/aui/floatpane.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The program's main loop, active while it lives (the tests pump events
// without one). A progress window that finds none makes a loop of its own,
// which goes with the window, also from under an idle handler that ends it.
struct MainLoop
{
    MainLoop()
    {
        if (!wxEventLoopBase::GetActive())
        {
            m_Loop.reset(new wxGUIEventLoop());
            m_Active.reset(new wxEventLoopActivator(m_Loop.get()));
        }
    }
    std::unique_ptr<wxGUIEventLoop> m_Loop;
    std::unique_ptr<wxEventLoopActivator> m_Active;
};

class MainFrameExitTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!StartFrame(""))
            return;
        m_Show = m_Home->File(wxT("venue.tmb"));
        m_Other = m_Home->File(wxT("other.tmb"));
        ASSERT_TRUE(WriteShow(m_Show, wxT("Node A")));
        ASSERT_TRUE(WriteShow(m_Other, wxT("Node B")));
        // As the desktop hands it over, so it is among the recent files.
        tbtest::ModalRecorder quiet(wxNO);
        ASSERT_TRUE(m_Frame->OpenDocument(m_Show));
    }
    static bool WriteShow(const wxString& path, const wxString& itemName) { return tbtest::WriteOneItemShow(path, itemName); }
    // A tab panel of one list tab, floated as a tab dragged out is.
    void FloatTabPanel(const wxString& name)
    {
        auto* panel = new tbTabPanel(m_Frame, wxID_ANY, name);
        panel->Hide();
        panel->InsertTab(new wxListCtrl(panel, wxID_ANY), name, -1);
        m_Frame->SaveTemporaryLayout(panel);
    }
    void FloatControlPane()
    {
        m_Frame->m_AuiManager.GetPane(m_Frame->m_ControlPanel).Float().FloatingPosition(300, 200).FloatingSize(400, 300).Show();
        m_Frame->m_AuiManager.Update();
    }
    // The floating frames on the screen that are not on their way out.
    static std::vector<wxAuiFloatingFrame*> FloatingFrames()
    {
        std::vector<wxAuiFloatingFrame*> frames;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* f = dynamic_cast<wxAuiFloatingFrame*>(w); f && f->IsShown() && !wxPendingDelete.Member(f))
                frames.push_back(f);
        return frames;
    }
    static bool IsTopLevel(wxWindow* window)
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (w == window)
                return true;
        return false;
    }
    wxString Config() const { return wxString::FromUTF8(tbtest::ReadFile(m_Home->File(wxT(".Tembrav4"))).c_str()); }

    wxString m_Show, m_Other;
};
}  // namespace

// Once the main frame hides, the window manager activates a floating frame,
// which tells the pane manager that made it; that manager is shut down by
// then. No floating frame may be left to do so, and the configuration is
// written whatever follows.
TEST_F(MainFrameExitTest, NoFloatingFrameOutlivesTheClose)
{
    const struct
    {
        const char* name;
        std::function<void()> floatPanes;
        size_t frames;
    } cases[] = {
        {"a floating tab panel", [this] { FloatTabPanel(wxT("5")); }, 1},
        {"two floating tab panels and the Control pane",
         [this] {
             FloatTabPanel(wxT("5"));
             FloatTabPanel(wxT("6"));
             FloatControlPane();
         },
         3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!g_MainFrame)
        {
            ShowFrame();
            tbtest::ModalRecorder quiet(wxNO);
            ASSERT_TRUE(m_Frame->OpenDocument(m_Show));
        }
        c.floatPanes();
        tbtest::PumpEvents();
        const std::vector<wxAuiFloatingFrame*> floating = FloatingFrames();
        ASSERT_EQ(floating.size(), c.frames);

        // Cancel first: the frames stay and the program runs on.
        {
            tbtest::ModalRecorder rec(wxCANCEL);
            EXPECT_FALSE(m_Frame->Close());
        }
        EXPECT_EQ(FloatingFrames(), floating);
        ASSERT_EQ(g_MainFrame, m_Frame);

        {
            tbtest::ModalRecorder rec(wxNO);
            EXPECT_TRUE(m_Frame->Close());
            ASSERT_EQ(rec.Count(), 1u);
        }
        // What the window manager sends once the main frame has gone from
        // the screen: each floating frame left becomes the active window.
        for (wxAuiFloatingFrame* f : floating)
            if (IsTopLevel(f))
            {
                wxActivateEvent activate(wxEVT_ACTIVATE, true, f->GetId());
                activate.SetEventObject(f);
                f->HandleWindowEvent(activate);
            }
        EXPECT_TRUE(FloatingFrames().empty());
        const wxString config = Config();
        EXPECT_NE(config.Find(wxT("LastShow=") + m_Show), wxNOT_FOUND) << config;
        EXPECT_NE(config.Find(wxT("file1=") + m_Show), wxNOT_FOUND) << config;

        tbtest::CloseMainFrame(m_Frame);
        ASSERT_EQ(g_MainFrame, nullptr);
        for (wxAuiFloatingFrame* f : floating)
            EXPECT_FALSE(IsTopLevel(f));
    }
}

// A show handed over while "Save Changes?" of the Exit is open waits like
// any other: when the exit is cancelled it is asked about and opened in
// turn; when the program ends it is dropped.
TEST_F(MainFrameExitTest, AShowHandedOverDuringTheExitQuestionWaitsForItsAnswer)
{
    for (int exitAnswer : {wxCANCEL, wxNO})
    {
        SCOPED_TRACE(exitAnswer == wxCANCEL ? "cancel" : "no");
        std::vector<wxString> captions;
        pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest& r) -> int {
            if (r.kind != pqModalRequest::MessageBox)
                return wxID_CANCEL;
            if (r.message != wxT("Save Changes?"))
                return wxOK;
            captions.push_back(r.caption);
            if (r.caption == wxT("Exit"))
            {
                m_Frame->OpenDocument(m_Other);
                return exitAnswer;
            }
            return wxNO;
        });
        const bool closed = m_Frame->Close();
        for (int i = 0; i < 20 && g_MainFrame; ++i)
        {
            tbtest::PumpEvents();
            wxTheApp->ProcessIdle();
        }
        pqSetModalHandler(previous);
        if (exitAnswer == wxCANCEL)
        {
            EXPECT_FALSE(closed);
            ASSERT_EQ(g_MainFrame, m_Frame);
            EXPECT_EQ(captions, (std::vector<wxString>{wxT("Exit"), wxT("Open File")}));
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Other);
            ASSERT_EQ(g_Pool->GetCount(), 1u);
            EXPECT_EQ(g_Pool->GetList().front()->GetValueText(wxT("GenericName")), wxT("Node B"));
        }
        else
        {
            EXPECT_TRUE(closed);
            EXPECT_EQ(g_MainFrame, nullptr);
            EXPECT_EQ(captions, std::vector<wxString>{wxT("Exit")}) << "the show that waited is not asked about";
        }
    }
}

// SIGTERM or SIGHUP while a dialog is open: the last show and the recent
// files reach the file at once, and the close follows once the dialog has
// closed. Its "Save Changes?" holds as at File > Exit: Cancel, or a Yes
// whose save does not happen, keeps the program running with its show.
TEST_F(MainFrameExitTest, ASignalWritesAtOnceAndClosesOnceNoDialogIsOpen)
{
    // A configuration that does not know the open show yet.
    tbtest::WriteFile(m_Home->File(wxT(".Tembrav4")), "");
    std::vector<wxString> captions;
    int exitAnswer = wxCANCEL;
    pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest& r) -> int {
        if (r.kind == pqModalRequest::MessageBox)
        {
            captions.push_back(r.caption);
            return r.caption == wxT("Exit") ? exitAnswer : wxOK;
        }
        captions.push_back(wxT("file dialog"));
        return wxID_CANCEL;
    });
    auto settle = [] {
        for (int i = 0; i < 50 && g_MainFrame; ++i)
        {
            tbtest::PumpEvents();
            wxTheApp->ProcessIdle();
        }
    };

    bool endedUnderTheDialog = false;
    wxString configUnderTheDialog;
    {
        wxDialog dialog(m_Frame, wxID_ANY, wxT("Busy"));
        dialog.CallAfter([&] {
            m_Frame->EndOnSignal();
            for (int i = 0; i < 5; ++i)
                wxTheApp->ProcessIdle();
            endedUnderTheDialog = g_MainFrame == nullptr || !captions.empty();
            configUnderTheDialog = Config();
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
    }
    settle();
    EXPECT_FALSE(endedUnderTheDialog);
    EXPECT_NE(configUnderTheDialog.Find(wxT("LastShow=") + m_Show), wxNOT_FOUND) << configUnderTheDialog;
    EXPECT_NE(configUnderTheDialog.Find(wxT("file1=") + m_Show), wxNOT_FOUND) << configUnderTheDialog;
    EXPECT_EQ(captions, std::vector<wxString>{wxT("Exit")});
    // Cancel kept the program and its show.
    ASSERT_EQ(g_MainFrame, m_Frame);
    EXPECT_EQ(m_Frame->m_CurrentFile, m_Show);
    ASSERT_EQ(g_Pool->GetCount(), 1u);

    // Yes whose save does not happen keeps them too.
    const wxString unwritable = m_Home->File(wxT("no such folder/venue.tmb"));
    const struct
    {
        const char* name;
        wxString file;
        std::vector<wxString> asked;
    } kept[] = {
        {"a new show whose file dialog is cancelled", wxString(), {wxT("Exit"), wxT("file dialog")}},
        {"a save that fails", unwritable, {wxT("Exit"), wxT("Error")}},
    };
    exitAnswer = wxYES;
    for (const auto& c : kept)
    {
        SCOPED_TRACE(c.name);
        captions.clear();
        m_Frame->m_CurrentFile = c.file;
        m_Frame->EndOnSignal();
        settle();
        EXPECT_EQ(captions, c.asked);
        ASSERT_EQ(g_MainFrame, m_Frame);
        EXPECT_EQ(g_Pool->GetCount(), 1u);
    }

    // No ends it.
    m_Frame->m_CurrentFile = m_Show;
    exitAnswer = wxNO;
    captions.clear();
    m_Frame->EndOnSignal();
    settle();
    pqSetModalHandler(previous);
    EXPECT_EQ(captions, std::vector<wxString>{wxT("Exit")});
    EXPECT_EQ(g_MainFrame, nullptr);
}

// A window that holds the whole program (a download's progress) is not a
// dialog shown modal, but what it runs still works on the show: a signal
// waits until it has gone.
TEST_F(MainFrameExitTest, ASignalWaitsForAnApplicationModalWindow)
{
    MainLoop mainLoop;
    tbtest::ModalRecorder rec(wxNO);
    auto* progress = new wxProgressDialog(wxT("Downloading Show"), wxT("Getting Show Information"), 100, nullptr,
                                          wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    progress->Show();
    m_Frame->EndOnSignal();
    for (int i = 0; i < 20; ++i)
    {
        tbtest::PumpEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(g_MainFrame, m_Frame);
    EXPECT_EQ(rec.Count(), 0u) << "asked while the progress window held the program";
    delete progress;
    for (int i = 0; i < 50 && g_MainFrame; ++i)
    {
        tbtest::PumpEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(g_MainFrame, nullptr);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Exit"));
}

// A download is abandoned at a signal: its server could keep it, and the
// program with it, going for as long as it sends.
TEST_F(MainFrameExitTest, ASignalEndsARunningDownload)
{
    MainLoop mainLoop;
    tbFileUploader* uploader = m_Frame->m_FileUploader;
    ASSERT_NE(uploader, nullptr);
    uploader->m_Progress = new tbModalProgressDialog(wxT("Downloading Show File"), wxT("Getting File Information"), 100, nullptr,
                                                     wxPD_AUTO_HIDE);
    uploader->m_State = tbFileUploader::AwaitFileReply;
    uploader->m_Countdown = tbFileUploader::ms_TimeOut;
    // Its own time-out must not end the download first.
    uploader->m_Timer.Stop();
    uploader->m_Progress->Show();
    ASSERT_FALSE(m_Frame->IsEnabled());
    tbtest::ModalRecorder rec(wxCANCEL);
    m_Frame->EndOnSignal();
    for (int i = 0; i < 20 && rec.Count() == 0; ++i)
    {
        tbtest::PumpEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_FALSE(uploader->IsDownloading());
    EXPECT_EQ(uploader->m_State, tbFileUploader::Idle);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Exit")) << "no word of the abandoned download";
    // Cancelled: the program runs on, and takes input again.
    EXPECT_EQ(g_MainFrame, m_Frame);
    EXPECT_TRUE(m_Frame->IsEnabled());
}

// A signal that comes while code yields to events (a download behind a
// progress window) waits until that code is done: the close would take the
// show and the frame from under it.
TEST_F(MainFrameExitTest, ASignalWaitsForCodeThatYields)
{
    // The program's main loop, which a yield runs in.
    MainLoop mainLoop;
    tbtest::ModalRecorder rec(wxNO);
    m_Frame->EndOnSignal();
    for (int i = 0; i < 20; ++i)
        wxYield();
    EXPECT_EQ(g_MainFrame, m_Frame);
    EXPECT_EQ(rec.Count(), 0u) << "nothing is asked while the code yields";
    for (int i = 0; i < 50 && g_MainFrame; ++i)
    {
        tbtest::PumpEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(g_MainFrame, nullptr);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Exit"));
}

// Signals that come while "Save Changes?" of the Exit is open (another
// SIGTERM, a SIGHUP) are close requests during the question: ignored, so
// Cancel keeps the program and nothing is asked again. Whoever asked first.
TEST_F(MainFrameExitTest, SignalsDuringTheExitQuestionAskNothingMore)
{
    const struct
    {
        const char* name;
        std::function<void()> ask;
    } askers[] = {
        {"a signal", [this] { m_Frame->EndOnSignal(); }},
        {"File > Exit", [this] { m_Frame->Close(); }},
    };
    for (const auto& asker : askers)
    {
        SCOPED_TRACE(asker.name);
        std::vector<wxString> captions;
        pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest& r) -> int {
            captions.push_back(r.caption);
            if (r.caption == wxT("Exit"))
            {
                m_Frame->EndOnSignal();
                m_Frame->EndOnSignal();
                for (int i = 0; i < 5; ++i)
                    wxTheApp->ProcessIdle();
            }
            return wxCANCEL;
        });
        asker.ask();
        for (int i = 0; i < 50 && g_MainFrame; ++i)
        {
            tbtest::PumpEvents();
            wxTheApp->ProcessIdle();
        }
        pqSetModalHandler(previous);
        EXPECT_EQ(captions, std::vector<wxString>{wxT("Exit")});
        ASSERT_EQ(g_MainFrame, m_Frame);
        EXPECT_EQ(m_Frame->m_CurrentFile, m_Show);
        EXPECT_EQ(g_Pool->GetCount(), 1u);
    }
}
