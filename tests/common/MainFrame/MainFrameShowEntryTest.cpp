// A show that enters the running program from outside a file command (handed
// over by a second start or the desktop, or downloaded from another copy)
// asks as File > Open does, and waits while a modal dialog is open.
#include "Library/Dialogs/ModalSeam.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/ShowFile.h"
#include "common/Socket/FileUploader.h"
#include "support/FrameHome.h"
#include "tests/common/Socket/FileShareFixture.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kLibrary =
    "fixture = Dimmer\n"
    "parameter = Intensity\n";

class ShowEntryTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!StartFrame(kLibrary))
            return;
        // The first tick now, so no last show is offered later.
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
        m_Other = m_Home->File(wxT("other.tmb"));
        m_Venue = m_Home->File(wxT("venue.tmb"));
        ASSERT_TRUE(WriteShow(m_Other, wxT("Node B")));
    }
    static bool WriteShow(const wxString& path, const wxString& itemName) { return tbtest::WriteOneItemShow(path, itemName); }
    // The open show is venue.tmb, with one item more than the file holds.
    void OpenVenueAndChangeIt()
    {
        tbtest::ModalRecorder quiet(wxNO);
        ASSERT_TRUE(WriteShow(m_Venue, wxT("Node A")));
        ASSERT_TRUE(m_Frame->OpenShow(m_Venue));
        AddItem(wxT("Unsaved"));
    }
    static void AddItem(const wxString& name)
    {
        tbNetworkItem* item = new tbNetworkItem();
        item->m_Name.SetValue(name);
        g_Pool->Add(item);
    }
    static std::vector<wxString> Names()
    {
        std::vector<wxString> names;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            names.push_back(o->GetValueText(wxT("GenericName")));
        return names;
    }
    static std::vector<pqModalRequest> Questions(const tbtest::ModalRecorder& rec)
    {
        std::vector<pqModalRequest> found;
        for (const pqModalRequest& r : rec.Requests())
            if (r.kind == pqModalRequest::MessageBox && r.message == wxT("Save Changes?"))
                found.push_back(r);
        return found;
    }
    // The main loop's idle turns, a bounded number of them.
    void Idle()
    {
        for (int i = 0; i < 20; ++i)
        {
            tbtest::PumpEvents();
            wxTheApp->ProcessIdle();
        }
    }

    wxString m_Other, m_Venue;
};
}  // namespace

TEST_F(ShowEntryTest, AHandedOverShowAsksAsOpenDoesAndEachAnswerActs)
{
    const struct
    {
        const char* name;
        int answer;
        bool opened;
        bool saved;  // venue.tmb holds the unsaved item afterwards
    } cases[] = {
        {"cancel keeps the show", wxCANCEL, false, false},
        {"no opens without saving", wxNO, true, false},
        {"yes saves, then opens", wxYES, true, true},
    };
    for (const auto& c : cases)
    {
        OpenVenueAndChangeIt();
        const std::vector<pqObjectWithProperties*> before = Objects<pqObjectWithProperties>();
        tbtest::ModalRecorder rec(c.answer);
        m_Frame->OpenDocument(m_Other);
        Idle();

        const std::vector<pqModalRequest> asked = Questions(rec);
        ASSERT_EQ(asked.size(), 1u) << c.name;
        EXPECT_EQ(asked[0].caption, wxT("Open File")) << c.name;
        EXPECT_EQ(asked[0].style & (wxYES_NO | wxCANCEL), wxYES_NO | wxCANCEL) << c.name;
        EXPECT_EQ(asked[0].parent, m_Frame) << c.name;
        if (c.opened)
        {
            EXPECT_EQ(Names(), std::vector<wxString>{wxT("Node B")}) << c.name;
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Other) << c.name;
        }
        else
        {
            EXPECT_EQ(Objects<pqObjectWithProperties>(), before) << c.name;
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue) << c.name;
        }
        const bool savedOnDisk = tbtest::ReadFile(m_Venue).find("Unsaved") != std::string::npos;
        EXPECT_EQ(savedOnDisk, c.saved) << c.name;
        EXPECT_FALSE(g_Loading) << c.name;
        EXPECT_TRUE(m_Frame->m_Timer.IsRunning()) << c.name;
    }

    // An empty show is replaced without a question, as File > Open does.
    {
        tbtest::ModalRecorder quiet(wxNO);
        ASSERT_TRUE(m_Frame->OpenShow(wxString()));
    }
    ASSERT_EQ(g_Pool->GetCount(), 0u);
    tbtest::ModalRecorder rec(wxCANCEL);
    m_Frame->OpenDocument(m_Other);
    Idle();
    EXPECT_TRUE(Questions(rec).empty());
    EXPECT_EQ(m_Frame->m_CurrentFile, m_Other);
    EXPECT_EQ(Names(), std::vector<wxString>{wxT("Node B")});
}

// What a second start or the desktop may hand over: a file that is no show
// asks nothing and leaves the open show; an odd name opens as any other; the
// open show's own file, saved by Yes, comes back as just saved.
TEST_F(ShowEntryTest, OddHandedOverPathsAskOnlyForAShowThatCanOpen)
{
    const wxString folder = m_Home->File(wxT("a folder.tmb"));
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL));
    const wxString fifo = m_Home->File(wxT("pipe.tmb"));
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const wxString empty = m_Home->File(wxT("empty.tmb"));
    tbtest::WriteFile(empty, "");
    const wxString odd = m_Home->File(wxT("R&D (new) 'a' b.tmb"));
    ASSERT_TRUE(WriteShow(odd, wxT("Node Odd")));
    const struct
    {
        const char* name;
        wxString path;
        int answer;
        bool asks;
        std::vector<wxString> names;  // the show afterwards; empty: kept
    } cases[] = {
        {"a folder", folder, wxNO, false, {}},
        {"a FIFO", fifo, wxNO, false, {}},
        {"an empty file", empty, wxNO, false, {}},
        {"a name with & ( ) and quotes", odd, wxNO, true, {wxT("Node Odd")}},
        {"the open show's own file, saved first", wxString(), wxYES, true, {wxT("Node A"), wxT("Unsaved")}},
    };
    for (const auto& c : cases)
    {
        OpenVenueAndChangeIt();
        const std::vector<pqObjectWithProperties*> before = Objects<pqObjectWithProperties>();
        tbtest::ModalRecorder rec(c.answer);
        m_Frame->OpenDocument(c.path.empty() ? m_Venue : c.path);
        Idle();
        EXPECT_EQ(Questions(rec).size(), c.asks ? 1u : 0u) << c.name;
        if (c.names.empty())
        {
            EXPECT_EQ(Objects<pqObjectWithProperties>(), before) << c.name;
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue) << c.name;
        }
        else
        {
            std::vector<wxString> names = Names();
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, c.names) << c.name;
            EXPECT_EQ(m_Frame->m_CurrentFile, c.path.empty() ? m_Venue : c.path) << c.name;
        }
        EXPECT_FALSE(g_Loading) << c.name;
    }
}

// The show does not change under a dialog that may hold its objects: the
// handed-over show waits until the dialog has closed, then asks.
TEST_F(ShowEntryTest, AHandedOverShowWaitsForAnOpenModalDialogThenAsks)
{
    const wxString third = m_Home->File(wxT("third.tmb"));
    ASSERT_TRUE(WriteShow(third, wxT("Node C")));
    const struct
    {
        const char* name;
        std::function<void(std::function<void()> whileOpen)> runModal;
    } cases[] = {
        {"a dialog shown modal",
         [this](std::function<void()> whileOpen) {
             wxDialog dialog(m_Frame, wxID_ANY, wxT("Busy"));
             dialog.CallAfter([&dialog, whileOpen] {
                 whileOpen();
                 dialog.EndModal(wxID_CANCEL);
             });
             dialog.ShowModal();
         }},
        {"the Add Fixture wizard",
         [this](std::function<void()> whileOpen) {
             tbtest::ModalRecorder wizard(wxNO);
             int wizards = 0;
             wizard.OnDialog([&](wxDialog* d) {
                 if (dynamic_cast<tbFixtureWizard*>(d))
                 {
                     ++wizards;
                     whileOpen();
                 }
                 return int(wxID_CANCEL);
             });
             Command(6043);
             EXPECT_EQ(wizards, 1);
         }},
    };
    for (const auto& c : cases)
    {
        OpenVenueAndChangeIt();
        const std::vector<pqObjectWithProperties*> before = Objects<pqObjectWithProperties>();
        // Answers "Save Changes?" with No; a second show is handed over
        // while the first question is open.
        std::vector<wxString> captions, openWhenAsked;
        pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest& r) -> int {
            if (r.kind != pqModalRequest::MessageBox)
                return wxID_CANCEL;
            if (r.message != wxT("Save Changes?"))
                return wxOK;
            captions.push_back(r.caption);
            openWhenAsked.push_back(m_Frame->m_CurrentFile);
            if (captions.size() == 1)
                m_Frame->OpenDocument(third);
            return wxNO;
        });
        bool handedOver = false;
        c.runModal([&] {
            m_Frame->OpenDocument(m_Other);
            Idle();
            // Nothing is asked or replaced while the dialog is open.
            EXPECT_TRUE(captions.empty()) << c.name;
            EXPECT_EQ(Objects<pqObjectWithProperties>(), before) << c.name;
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue) << c.name;
            handedOver = true;
        });
        ASSERT_TRUE(handedOver) << c.name;

        // Once it has closed: the question, and the open; the second show
        // waits for that question, then asks in turn.
        Idle();
        pqSetModalHandler(previous);
        EXPECT_EQ(captions, (std::vector<wxString>{wxT("Open File"), wxT("Open File")})) << c.name;
        EXPECT_EQ(openWhenAsked, (std::vector<wxString>{m_Venue, m_Other})) << c.name;
        EXPECT_EQ(m_Frame->m_CurrentFile, third) << c.name;
        EXPECT_EQ(Names(), std::vector<wxString>{wxT("Node C")}) << c.name;
        EXPECT_FALSE(g_Loading) << c.name;
    }
}

// "Download and open" of another copy's show: the download ends on a socket
// event, and the show it brings asks before it replaces the open one.
class DownloadEntryTest : public ShowEntryTest
{
protected:
    void SetUp() override
    {
        ShowEntryTest::SetUp();
        if (!m_Home || HasFatalFailure())
            return;
        // The program's own main loop drives the progress window.
        if (!wxEventLoopBase::GetActive())
        {
            m_Loop.reset(new wxGUIEventLoop());
            m_Activator.reset(new wxEventLoopActivator(m_Loop.get()));
        }
        // The frame's uploader downloads from a peer on loopback; the
        // open at its end is the program's own.
        tbFileUploaderSetup setup;
        setup.listen = false;
        setup.startTimer = false;
        setup.discovery = false;
        delete m_Frame->m_FileUploader;
        m_Frame->m_FileUploader = new tbFileUploader(setup);
        m_Frame->m_FileUploader->m_LocalAddresses = [] { return std::vector<uint32_t>{0x7F0000FE}; };
        m_Frame->m_FileUploader->m_IsReachable = [](uint32_t) { return true; };
        m_Folder = m_Home->File(wxT("received"));
        wxFileName::Mkdir(m_Folder, 0700, wxPATH_MKDIR_FULL);
        m_Show = tbtest::ReadFile(m_Other);
    }
    void TearDown() override
    {
        ShowEntryTest::TearDown();
        m_Activator.reset();
        m_Loop.reset();
    }
    // "Synchronize .tmb File", answered "Download and open" into the
    // folder; the peer serves other.tmb as "Stage".
    void Download(tbtest::ModalRecorder& rec)
    {
        rec.OnDialog([this](wxDialog* d) -> int {
            if (dynamic_cast<wxMessageDialog*>(d))
                return wxID_YES;
            if (wxDirDialog* chooser = dynamic_cast<wxDirDialog*>(d))
            {
                chooser->wxDirDialogBase::SetPath(m_Folder);
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
        tbtest::RawPeer peer;
        ASSERT_TRUE(peer.Listen(tbFileShare::kTransferPort));
        tbFileUploader* uploader = m_Frame->m_FileUploader;
        uploader->HandleAnnouncement(tbFileShare::kDatagram, tbFileShare::kDatagramSize, tbtest::kHost);
        Command(6034);  // "Synchronize .tmb File"
        ASSERT_TRUE(peer.Accept());
        ASSERT_EQ(peer.Read(10).size(), 10u);  // the request
        peer.Write(tbtest::Record("Stage", m_Show), 4096);
        ASSERT_TRUE(tbtest::Until([&] { return uploader->m_State == tbFileUploader::Idle; }));
    }
    wxString Received() const { return m_Folder + wxT("/Stage.tmb"); }
    // "Synchronize .tmb File" from the copy serving on 127.0.0.1, answered
    // "Download and open" into the folder. File dialogs get the names of
    // saveAs in turn (cancelled once none is left) and their messages are
    // added to asked.
    void Synchronize(tbtest::ModalRecorder& rec, std::vector<wxString> saveAs, std::vector<wxString>* asked = nullptr)
    {
        std::reverse(saveAs.begin(), saveAs.end());
        rec.OnDialog([this, saveAs, asked](wxDialog* d) mutable -> int {
            if (dynamic_cast<wxMessageDialog*>(d))
                return wxID_YES;
            if (wxDirDialog* chooser = dynamic_cast<wxDirDialog*>(d))
            {
                chooser->wxDirDialogBase::SetPath(m_Folder);
                return wxID_OK;
            }
            if (wxFileDialog* file = dynamic_cast<wxFileDialog*>(d))
            {
                if (asked)
                    asked->push_back(file->GetMessage());
                if (saveAs.empty())
                    return wxID_CANCEL;
                file->wxFileDialogBase::SetPath(saveAs.back());
                saveAs.pop_back();
                return wxID_OK;
            }
            return wxID_CANCEL;
        });
        tbFileUploader* uploader = m_Frame->m_FileUploader;
        uploader->HandleAnnouncement(tbFileShare::kDatagram, tbFileShare::kDatagramSize, tbtest::kHost);
        Command(6034);  // "Synchronize .tmb File"
        ASSERT_TRUE(tbtest::Until([&] { return uploader->m_State == tbFileUploader::Idle; }));
    }

    wxString m_Folder;
    std::string m_Show;
    std::unique_ptr<wxGUIEventLoop> m_Loop;
    std::unique_ptr<wxEventLoopActivator> m_Activator;
};

TEST_F(DownloadEntryTest, DownloadAndOpenAsksFirstAndCancelKeepsTheShowAndTheFile)
{
    for (int answer : {wxCANCEL, wxNO})
    {
        const std::string name = answer == wxCANCEL ? "cancel" : "no";
        OpenVenueAndChangeIt();
        wxRemoveFile(Received());
        const std::vector<pqObjectWithProperties*> before = Objects<pqObjectWithProperties>();
        tbtest::ModalRecorder rec(answer);
        Download(rec);
        Idle();
        const std::vector<pqModalRequest> asked = Questions(rec);
        ASSERT_EQ(asked.size(), 1u) << name;
        EXPECT_EQ(asked[0].caption, wxT("Open File")) << name;
        EXPECT_TRUE(tbtest::ReadFile(Received()) == m_Show) << name << ": the file stays in its folder";
        if (answer == wxCANCEL)
        {
            EXPECT_EQ(Objects<pqObjectWithProperties>(), before) << name;
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue) << name;
        }
        else
        {
            EXPECT_EQ(Names(), std::vector<wxString>{wxT("Node B")}) << name;
            EXPECT_EQ(m_Frame->m_CurrentFile, Received()) << name;
        }
        EXPECT_FALSE(g_Loading) << name;
    }
}

TEST_F(DownloadEntryTest, ADownloadThatEndsUnderAModalDialogOpensOnlyAfterItCloses)
{
    OpenVenueAndChangeIt();
    const std::vector<pqObjectWithProperties*> before = Objects<pqObjectWithProperties>();
    bool ended = false;
    {
        // The download runs to its end while a dialog is open.
        tbtest::ModalRecorder outer(wxNO);
        outer.OnDialog([&](wxDialog*) {
            tbtest::ModalRecorder rec(wxNO);
            Download(rec);
            Idle();
            EXPECT_TRUE(Questions(rec).empty());
            EXPECT_EQ(Objects<pqObjectWithProperties>(), before);
            EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue);
            ended = true;
            return int(wxID_CANCEL);
        });
        wxDialog busy(m_Frame, wxID_ANY, wxT("Busy"));
        pqShowModal(&busy);
    }
    ASSERT_TRUE(ended);
    tbtest::ModalRecorder rec(wxNO);
    Idle();
    ASSERT_EQ(Questions(rec).size(), 1u);
    EXPECT_EQ(Questions(rec)[0].caption, wxT("Open File"));
    EXPECT_EQ(m_Frame->m_CurrentFile, Received());
    EXPECT_EQ(Names(), std::vector<wxString>{wxT("Node B")});
}

// Two copies on loopback: the open show was synchronized into a folder and
// changed, and the server's show, changed meanwhile, is synchronized into
// the same folder again. The received file has replaced the open show's own
// file, so Yes keeps the changes in another file the user names, and what
// opens is byte for byte what the server sent.
TEST_F(DownloadEntryTest, ASecondDownloadAndOpenIntoOneFolderKeepsWhatTheServerSent)
{
    const wxString served = m_Home->File(wxT("served/Stage.tmb"));
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(served).GetPath(), 0700, wxPATH_MKDIR_FULL));
    tbFileUploaderSetup setup;
    setup.discovery = false;
    setup.startTimer = false;
    setup.listenAddress = tbtest::kHost;
    tbFileUploader server(setup);
    server.m_CurrentShow = [&] { return served; };
    const wxString mine = m_Home->File(wxT("mine.tmb"));

    const struct
    {
        const char* name;
        int answer;                   // to "Save Changes?"
        std::vector<wxString> saveAs;  // the names given while Yes asks for one; then cancelled
        size_t asks;                  // file dialogs shown
        bool opens;                   // the server's second show opens
    } cases[] = {
        {"yes, saved under another name", wxYES, {mine}, 1, true},
        {"yes, naming cancelled", wxYES, {}, 1, false},
        {"yes, the received file named: asked again", wxYES, {Received(), mine}, 2, true},
        {"yes, the received file named, then cancelled", wxYES, {Received()}, 2, false},
        {"no", wxNO, {}, 0, true},
        {"cancel", wxCANCEL, {}, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const wxString& file : {mine, Received()})
            if (wxFileExists(file))
                wxRemoveFile(file);
        // The first synchronization opens the server's show from the folder.
        ASSERT_TRUE(WriteShow(served, wxT("Node B")));
        {
            tbtest::ModalRecorder rec(wxNO);
            Synchronize(rec, {});
            Idle();
        }
        ASSERT_EQ(m_Frame->m_CurrentFile, Received());
        ASSERT_EQ(Names(), std::vector<wxString>{wxT("Node B")});
        AddItem(wxT("Unsaved"));
        const std::vector<pqObjectWithProperties*> before = Objects<pqObjectWithProperties>();

        // The server's show changes; the second synchronization.
        ASSERT_TRUE(WriteShow(served, wxT("Node C")));
        const std::string sent = tbtest::ReadFile(served);
        std::vector<wxString> asked;
        {
            tbtest::ModalRecorder rec(c.answer);
            Synchronize(rec, c.saveAs, &asked);
            Idle();
            EXPECT_EQ(Questions(rec).size(), 1u);
        }
        EXPECT_TRUE(tbtest::ReadFile(Received()) == sent) << "the received file is what the server sent";
        EXPECT_EQ(asked.size(), c.asks) << "Yes asks for another name";
        if (c.opens)
        {
            EXPECT_EQ(Names(), std::vector<wxString>{wxT("Node C")});
            EXPECT_EQ(m_Frame->m_CurrentFile, Received());
        }
        else
        {
            EXPECT_EQ(Objects<pqObjectWithProperties>(), before);
            EXPECT_EQ(m_Frame->m_CurrentFile, Received());
        }
        const std::string kept = tbtest::ReadFile(mine);
        const bool named = std::find(c.saveAs.begin(), c.saveAs.end(), mine) != c.saveAs.end();
        EXPECT_EQ(kept.find("Unsaved") != std::string::npos, named) << "the changes are kept in the file named";
        EXPECT_FALSE(g_Loading);
        EXPECT_TRUE(m_Frame->m_Timer.IsRunning());
    }
}
