// The main frame's show file: save, open, new, the Save Changes question and
// the close, in a real frame inside a private network namespace.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/ShowFile.h"
#include "common/Socket/ReceiveThreads.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/Socket/TakeOverThread.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/PropertyGridWithPool.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolBar.h"
#include "common/Platform/ResourceLocator.h"
#include "support/DefaultFixtureLibrary.h"
#include "support/GridTyping.h"
#include "support/GrowingXml.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
class ShowFileFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        const char* home = getenv("HOME");
        m_OldHome = home ? home : "";
        setenv("HOME", m_Home.Path().utf8_str(), 1);
        // A library that knows the shows' fixtures, so they open bound.
        tbResourceLocator::SetUserDataDir(m_Home.File(wxT("data")));
        const wxString library = tbPreferences::DefaultFixtureLibraryLocation();
        wxFileName::Mkdir(wxFileName(library).GetPath(), 0700, wxPATH_MKDIR_FULL);
        tbtest::WriteFile(library, tbtest::DefaultFixtureLibraryText());
        m_Started = true;
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->Show();
        // The first tick now, while no last show is known: nothing is offered
        // when a test sets the open file later.
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
        ASSERT_FALSE(m_Frame->m_Schedule.m_FirstTick);
    }
    void TearDown() override
    {
        if (!m_Started)
            return;
        if (m_Frame)
            Close();
        tbResourceLocator::SetUserDataDir(wxString());
        setenv("HOME", m_OldHome.c_str(), 1);
    }
    // Closes without saving what the test left in the show.
    void Close()
    {
        tbtest::ModalRecorder rec(wxNO);
        m_Frame->Close(true);
        Pump();
        EXPECT_EQ(g_MainFrame, nullptr);
        m_Frame = nullptr;
    }
    void Pump()
    {
        for (int i = 0; i < 200 && g_MainFrame; ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents();
            if (!g_MainFrame || !m_Frame->IsBeingDeleted())
                break;
        }
    }
    void AddShow()
    {
        for (int i = 1; i <= 2; ++i)
        {
            tbUniverse* u = new tbUniverse();
            u->m_UniverseType.SetValue(1);
            u->m_Id.SetValue(i);
            g_Pool->Add(u);
        }
        tbFixture* f = new tbFixture();
        f->m_Name.SetValue(wxT("Spot 1"));
        g_Pool->Add(f);
    }
    std::vector<pqObjectWithProperties*> Objects() const { return {g_Pool->GetList().begin(), g_Pool->GetList().end()}; }
    wxString LastShow() const { return m_Frame->m_Config->Read(wxT("LastShow"), wxT("<none>")); }
    // The network runs again: threads unpaused, timer at 50 ms (or resting
    // between its once-a-second duties when a tick found nothing to tick),
    // not loading.
    void ExpectRunning(const std::string& where)
    {
        EXPECT_FALSE(g_Loading) << where;
        EXPECT_TRUE(m_Frame->m_Timer.IsRunning()) << where;
        if (!m_Frame->m_Timer.IsResting())
            EXPECT_EQ(m_Frame->m_Timer.GetInterval(), 50) << where;
        EXPECT_FALSE(m_Frame->m_RvtnetSocket->m_Blocked) << where;
        if (m_Frame->m_ArtNetReceiveThread)
            EXPECT_FALSE(m_Frame->m_ArtNetReceiveThread->m_Paused) << where;
    }

    bool m_Started = false;
    tbtest::TempDir m_Home;
    tbtest::TempDir m_Shows;
    std::string m_OldHome;
    tbMainFrame* m_Frame = nullptr;
};
}  // namespace

TEST_F(ShowFileFrameTest, SaveThenEveryFailedOpenKeepsTheShowThenAGoodOpenReplacesIt)
{
    tbtest::ModalRecorder rec;
    AddShow();
    const wxString path = m_Shows.File(wxT("venue.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    EXPECT_EQ(m_Frame->m_CurrentFile, path);
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems - venue"));
    EXPECT_EQ(LastShow(), path);
    ASSERT_GE(m_Frame->m_FileHistory.GetCount(), 1u);
    EXPECT_EQ(m_Frame->m_FileHistory.GetHistoryFile(0), path);
    EXPECT_EQ(rec.Count(), 0u);

    const std::string good = tbtest::ReadFile(path);
    // A million levels below the root, closed and cut short: the toolkit
    // would free such a document one stack frame per level.
    std::string deep = "<Tembra version=\"4.0\">";
    for (int i = 0; i < 1000000; ++i)
        deep += "<x>";
    const std::string cut = deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "</x>";
    deep += "</Tembra>";
    const struct
    {
        const char* name;
        std::string content;  // "-" : nothing at the path
    } failures[] = {
        {"missing.tmb", "-"},
        {"empty.tmb", ""},
        {"bad.tmb", "<Tembra version=\"4.0\"><Fixtures></Tembra>"},
        {"root.tmb", "<Show version=\"4.0\"/>"},
        {"version.tmb", "<Tembra version=\"4\"/>"},
        {"truncated.tmb", good.substr(0, good.size() / 2)},
        {"deep.tmb", deep},
        {"cut.tmb", cut},
        // Declared defaults that would grow 20 kB into 100 MB.
        {"defaults.tmb", tbtest::DeclaredDefaultsXml("Tembra", 10000, 2500, " version=\"4.0\"")},
    };
    const std::vector<pqObjectWithProperties*> before = Objects();
    const wxString title = m_Frame->GetTitle();
    const size_t recent = m_Frame->m_FileHistory.GetCount();
    auto expectKept = [&](const wxString& failed, const std::string& where) {
        EXPECT_EQ(Objects(), before) << where;
        EXPECT_EQ(m_Frame->m_CurrentFile, path) << where;
        EXPECT_EQ(m_Frame->GetTitle(), title) << where;
        EXPECT_EQ(m_Frame->m_FileHistory.GetCount(), recent) << where;
        EXPECT_EQ(LastShow(), path) << where;
        ExpectRunning(where);
        ASSERT_FALSE(rec.Requests().empty()) << where;
        EXPECT_NE(rec.Requests().back().message.Find(failed), wxNOT_FOUND) << where << ": " << rec.Requests().back().message;
    };
    for (const auto& f : failures)
    {
        const wxString bad = m_Shows.File(wxString::FromUTF8(f.name));
        if (f.content != "-")
            tbtest::WriteFile(bad, f.content);
        EXPECT_FALSE(m_Frame->OpenShow(bad)) << f.name;
        expectKept(bad, f.name);
        EXPECT_FALSE(m_Frame->OpenDocument(bad)) << f.name;
        expectKept(bad, std::string("document ") + f.name);
    }
    EXPECT_FALSE(m_Frame->OpenDocument(m_Shows.Path()));
    expectKept(m_Shows.Path(), "folder");
    EXPECT_NE(rec.Requests()[8].message.Find(wxT("Wrong file version. Only Tembra Version 4 files can be opened")), wxNOT_FOUND);
    // Nor does a partial file add anything from such a file.
    for (const char* name : {"deep.tmb", "cut.tmb", "defaults.tmb"})
    {
        wxString partial = m_Shows.File(wxString::FromUTF8(name));
        m_Frame->LoadPartialFile(partial);
        EXPECT_EQ(Objects(), before) << name;
    }

    // Another show opens in place of this one.
    const wxString other = m_Shows.File(wxT("other.tmb"));
    {
        pqPool pool;
        tbNetworkItem* item = new tbNetworkItem();
        item->m_Name.SetValue(wxT("Node A"));
        pool.Add(item);
        tbShowContext context;
        context.m_Pool = &pool;
        wxString error;
        ASSERT_TRUE(tbShowFileWriter::Save(other, context, false, error)) << error;
        pool.Clear(false, true);
    }
    const size_t messages = rec.Count();
    ASSERT_TRUE(m_Frame->OpenShow(other));
    EXPECT_EQ(rec.Count(), messages);
    ASSERT_EQ(g_Pool->GetCount(), 1u);
    EXPECT_EQ(g_Pool->GetList()[0]->GetValueText(wxT("GenericName")), wxT("Node A"));
    EXPECT_TRUE(dynamic_cast<tbNetworkItem*>(g_Pool->GetList()[0]));
    EXPECT_EQ(m_Frame->m_CurrentFile, other);
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems - other"));
    EXPECT_EQ(LastShow(), path);  // the open itself stores nothing
    ExpectRunning("after open");

    // And the first one comes back whole.
    ASSERT_TRUE(m_Frame->OpenDocument(path));
    ASSERT_EQ(g_Pool->GetCount(), 3u);
    EXPECT_EQ(g_Pool->GetList()[2]->GetValueText(wxT("GenericName")), wxT("Spot 1"));
    ExpectRunning("after document");
}

TEST_F(ShowFileFrameTest, ReadOnlyFlagFollowsTheFileAndANewShowKeepsIt)
{
    tbtest::ModalRecorder rec(wxOK);
    AddShow();
    const wxString ro = m_Shows.File(wxT("ro.tmb"));
    const wxString plain = m_Shows.File(wxT("plain.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(ro, true));
    ASSERT_TRUE(m_Frame->SaveShow(plain, false));
    EXPECT_NE(tbtest::ReadFile(ro).find("<Tembra version=\"4.0\" read-only=\"yes\">"), std::string::npos);
    EXPECT_EQ(tbtest::ReadFile(plain).find("read-only"), std::string::npos);

    ASSERT_TRUE(m_Frame->OpenShow(ro));
    EXPECT_TRUE(m_Frame->m_ReadOnly);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].message, wxT("This is a read only file. Nodes can't be programmed."));
    // Saving it normally writes no read-only mark.
    ASSERT_TRUE(m_Frame->SaveShow(m_Shows.File(wxT("copy.tmb")), false));
    EXPECT_EQ(tbtest::ReadFile(m_Shows.File(wxT("copy.tmb"))).find("read-only"), std::string::npos);

    ASSERT_TRUE(m_Frame->OpenShow(plain));
    EXPECT_FALSE(m_Frame->m_ReadOnly);
    ASSERT_TRUE(m_Frame->OpenShow(ro));
    EXPECT_TRUE(m_Frame->OpenShow(wxString()));  // a new show
    EXPECT_TRUE(m_Frame->m_ReadOnly);
    EXPECT_EQ(g_Pool->GetCount(), 0u);
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
}

TEST_F(ShowFileFrameTest, SaveChangesAnswersAndSavesThatDoNotHappen)
{
    const wxString good = m_Shows.File(wxT("good.tmb"));
    const wxString unwritable = m_Shows.File(wxT("no-such-folder/show.tmb"));
    const struct
    {
        const char* name;
        int answer;
        const char* currentFile;  // "good", "unwritable" or "" (the save asks)
        bool dialogOk;            // the save dialog's answer, when it asks
        bool showKept;
    } cases[] = {
        {"cancel", wxCANCEL, "good", false, true},
        {"yes, save fails", wxYES, "unwritable", false, true},
        {"yes, save dialog cancelled", wxYES, "", false, true},
        {"yes, saved through the dialog", wxYES, "", true, false},
        {"yes, saved", wxYES, "good", false, false},
        {"no", wxNO, "good", false, false},
    };
    for (const auto& c : cases)
    {
        tbtest::ModalRecorder rec(wxOK);
        rec.QueueAnswer(c.answer);
        if (c.dialogOk)
            rec.AnswerFileDialogs(good);
        std::remove(good.utf8_str());
        AddShow();
        const std::string which = c.currentFile;
        m_Frame->m_CurrentFile = which == "good" ? good : which == "unwritable" ? unwritable : wxString();
        const wxString currentBefore = m_Frame->m_CurrentFile;
        const std::vector<pqObjectWithProperties*> before = Objects();

        wxCommandEvent newShow(wxEVT_MENU, 5002);
        m_Frame->ProcessWindowEvent(newShow);

        ASSERT_GE(rec.Count(), 1u) << c.name;
        EXPECT_EQ(rec.Requests()[0].message, wxT("Save Changes?")) << c.name;
        EXPECT_EQ(rec.Requests()[0].caption, wxT("New File")) << c.name;
        ExpectRunning(c.name);
        if (c.showKept)
        {
            EXPECT_EQ(Objects(), before) << c.name;
            EXPECT_EQ(m_Frame->m_CurrentFile, currentBefore) << c.name;
        }
        else
        {
            EXPECT_EQ(g_Pool->GetCount(), 0u) << c.name;
            EXPECT_TRUE(m_Frame->m_CurrentFile.empty()) << c.name;
        }
        const bool saved = c.answer == wxYES && !c.showKept;
        EXPECT_EQ(wxFileExists(good), saved) << c.name;
        if (saved)
            EXPECT_TRUE(tbShowFileReader::Read(good).Ok()) << c.name;
        g_Pool->Clear(false, true);
    }
}

namespace
{
// A universe that tells the name it had when it went.
class TellingUniverse : public tbUniverse
{
public:
    explicit TellingUniverse(wxString& lastName) : m_LastName(lastName) {}
    ~TellingUniverse() override { m_LastName = m_Name.GetValue(); }

private:
    wxString& m_LastName;
};
}  // namespace

// A value typed into the property grid and not entered goes with the show
// that closes: New, Open and Exit, each after "Save Changes?" answered No,
// apply it to none of the objects on their way out.
TEST_F(ShowFileFrameTest, AValueTypedForAShowThatClosesUnsavedIsDropped)
{
    const wxString other = m_Shows.File(wxT("other.tmb"));
    tbtest::WriteFile(other, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"></Tembra>\n");
    const struct
    {
        const char* name;
        int command;
        size_t requests;  // "Save Changes?" and the open's file dialog
    } ways[] = {
        {"File > New", wxID_NEW, 1},
        {"File > Open", wxID_OPEN, 2},
        {"File > Exit", wxID_EXIT, 1},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        wxString lastName;
        auto* universe = new TellingUniverse(lastName);
        universe->m_UniverseType.SetValue(1);
        universe->m_Id.SetValue(1);
        universe->m_Name.SetValue(wxT("Stage"));
        g_Pool->Add(universe);
        universe->SetSelected(true);
        ASSERT_EQ(tbtest::TypeIntoGridRow(g_PropertyGrid, wxT("Name"), wxT("typed")), "");
        {
            tbtest::ModalRecorder rec(wxNO);
            rec.AnswerFileDialogs(other);
            wxCommandEvent command(wxEVT_MENU, way.command);
            m_Frame->ProcessWindowEvent(command);
            Pump();
            EXPECT_EQ(rec.Count(), way.requests);
            EXPECT_EQ(rec.Requests().at(0).message, wxT("Save Changes?"));
        }
        EXPECT_EQ(lastName.utf8_string(), "Stage") << "the typed name was applied to the show being closed";
        if (way.command == wxID_EXIT)
        {
            EXPECT_EQ(g_MainFrame, nullptr);
            m_Frame = nullptr;
            continue;
        }
        EXPECT_EQ(m_Frame->m_CurrentFile, way.command == wxID_OPEN ? other : wxString());
        EXPECT_EQ(g_Pool->GetCount(), 0u);
    }
}

TEST_F(ShowFileFrameTest, FailedSaveLeavesTheOldFileAndDoesNothingThatFollowsASave)
{
    tbtest::ModalRecorder rec(wxOK);
    const wxString path = m_Shows.File(wxT("venue.tmb"));
    const std::string old = "<?xml version=\"1.0\"?>\n<Tembra version=\"4.0\"/>\n";
    tbtest::WriteFile(path, old);
    m_Frame->m_Config->Write(wxT("LastShow"), wxT("/earlier.tmb"));
    const wxString title = m_Frame->GetTitle();
    const size_t recent = m_Frame->m_FileHistory.GetCount();
    // Enough objects that the file outgrows the size limit that stands in for a full disk.
    for (int i = 0; i < 10; ++i)
        AddShow();

    EXPECT_FALSE(tbtest::WithFileSizeLimit(2048, [&] { return m_Frame->SaveShow(path, false); }));
    EXPECT_EQ(tbtest::ReadFile(path), old);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_NE(rec.Requests()[0].message.Find(path), wxNOT_FOUND) << rec.Requests()[0].message;
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Error"));
    EXPECT_EQ(LastShow(), wxT("/earlier.tmb"));
    EXPECT_EQ(m_Frame->m_FileHistory.GetCount(), recent);
    EXPECT_EQ(m_Frame->GetTitle(), title);
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
}

TEST_F(ShowFileFrameTest, AShowOfTheLongestNameIsSavedAndAFailedSaveLeavesItWhole)
{
    tbtest::ModalRecorder rec(wxOK);
    // 255 bytes with the extension, the most a file system takes.
    const wxString path = m_Shows.File(wxString(251, 'v') + wxT(".tmb"));
    AddShow();
    ASSERT_TRUE(m_Frame->SaveShow(path, false)) << (rec.Count() ? rec.Requests()[0].message : wxString());
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(m_Frame->m_CurrentFile, path);
    EXPECT_EQ(LastShow(), path);
    const std::string saved = tbtest::ReadFile(path);
    EXPECT_TRUE(tbShowFileReader::Read(path).Ok());

    // A save that fails (the file-size limit stands in for a full disk)
    // leaves it whole and nothing beside it.
    for (int i = 0; i < 10; ++i)
        AddShow();
    EXPECT_FALSE(tbtest::WithFileSizeLimit(saved.size() + 16, [&] { return m_Frame->SaveShow(path, false); }));
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(tbtest::ReadFile(path), saved);
    wxArrayString files;
    wxDir::GetAllFiles(m_Shows.Path(), &files, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    ASSERT_EQ(files.size(), 1u) << wxJoin(files, wxT(' '));
    EXPECT_EQ(files[0], path);
}

TEST_F(ShowFileFrameTest, SaveAsksForAFileWithoutStemAndAppendsTheExtension)
{
    tbtest::ModalRecorder rec(wxOK);
    AddShow();
    // No stem: the save dialog, here cancelled, writes nothing.
    EXPECT_FALSE(m_Frame->SaveShow(m_Shows.File(wxT("show")), false));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Requests()[0].kind, pqModalRequest::Dialog);
    EXPECT_FALSE(wxFileExists(m_Shows.File(wxT("show.tmb"))));
    EXPECT_EQ(LastShow(), wxT("<none>"));

    // Menu Save with no current file proposes "Pirova.tmb".
    wxString proposed;
    rec.OnDialog([&](wxDialog* d) {
        wxFileDialog* f = dynamic_cast<wxFileDialog*>(d);
        proposed = f ? f->wxFileDialogBase::GetFilename() + wxT("|") + f->GetMessage() : wxString(wxT("?"));
        if (f)
            f->SetPath(m_Shows.File(wxT("chosen.show")));
        return (int)wxID_OK;
    });
    m_Frame->m_CurrentFile.clear();
    wxCommandEvent save(wxEVT_MENU, 5003);
    m_Frame->ProcessWindowEvent(save);
    EXPECT_EQ(proposed, wxT("Pirova.tmb|Save file"));
    const wxString written = m_Shows.File(wxT("chosen.show.tmb"));
    EXPECT_TRUE(wxFileExists(written));
    EXPECT_EQ(m_Frame->m_CurrentFile, written);
    ExpectRunning("save");

    // A folder with a "." gives a stem; an upper-case extension gets ".tmb" after it.
    const wxString dotted = m_Shows.File(wxT("a.b"));
    ASSERT_TRUE(wxMkdir(dotted));
    ASSERT_TRUE(m_Frame->SaveShow(dotted + wxT("/show"), false));
    EXPECT_TRUE(wxFileExists(dotted + wxT("/show.tmb")));
    ASSERT_TRUE(m_Frame->SaveShow(m_Shows.File(wxT("up.TMB")), false));
    EXPECT_EQ(m_Frame->m_CurrentFile, m_Shows.File(wxT("up.TMB.tmb")));
    EXPECT_EQ(m_Frame->GetTitle(), wxT("Pirova by TPW Lighting Systems - up.TMB"));
}

TEST_F(ShowFileFrameTest, PauseIsAcknowledgedByTheThreads)
{
    ASSERT_NE(m_Frame->m_ArtNetReceiveThread, nullptr);
    ASSERT_NE(m_Frame->m_TakeOverThread, nullptr);
    m_Frame->PauseNetwork(true);
    EXPECT_TRUE(g_Loading);
    EXPECT_FALSE(m_Frame->m_Timer.IsRunning());
    for (tbPauseFlag* f : {&m_Frame->m_ArtNetReceiveThread->m_Paused, &m_Frame->m_AcnReceiveThread->m_Paused,
                           &m_Frame->m_OrbalisReceiveThread->m_Paused, &m_Frame->m_TakeOverThread->m_Paused})
    {
        EXPECT_TRUE(*f);
        EXPECT_TRUE(f->IsAcknowledged());
    }
    m_Frame->PauseNetwork(false);
    ExpectRunning("resumed");
}

TEST_F(ShowFileFrameTest, ExitAsksAndKeepsRunningWhenTheShowIsNotSaved)
{
    AddShow();
    m_Frame->m_CurrentFile = m_Shows.File(wxT("no-such-folder/show.tmb"));
    {
        tbtest::ModalRecorder rec(wxOK);
        rec.QueueAnswer(wxCANCEL);
        m_Frame->Close();
        Pump();
        ASSERT_EQ(g_MainFrame, m_Frame);
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Exit"));
        EXPECT_EQ(m_Frame->m_Closing, 0);
        ExpectRunning("cancelled");

        rec.QueueAnswer(wxYES);  // the save fails: the program stays
        m_Frame->Close();
        Pump();
        ASSERT_EQ(g_MainFrame, m_Frame);
        EXPECT_EQ(g_Pool->GetCount(), 3u);
        ExpectRunning("failed save");
    }
    const wxString path = m_Shows.File(wxT("last.tmb"));
    m_Frame->m_CurrentFile = path;
    tbtest::ModalRecorder rec(wxOK);
    rec.QueueAnswer(wxYES);
    m_Frame->Close();
    Pump();
    EXPECT_EQ(g_MainFrame, nullptr);
    m_Frame = nullptr;
    EXPECT_TRUE(tbShowFileReader::Read(path).Ok());
    wxFileConfig config(wxT("Tembrav4"), wxString(), m_Home.File(wxT(".Tembrav4")), wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(config.Read(wxT("LastShow"), wxString()), path);
}

TEST_F(ShowFileFrameTest, OpenCommandAsksOnlyForAShowAndListsOnlyWhatOpened)
{
    const wxString good = m_Shows.File(wxT("good.tmb"));
    const wxString bad = m_Shows.File(wxT("bad.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(good, false));  // an empty show
    tbtest::WriteFile(bad, "<Tembra version=\"4.0\">");
    m_Frame->m_FileHistory.RemoveFileFromHistory(0);
    wxCommandEvent open(wxEVT_MENU, 5000);
    {
        // An empty show: no question, straight to the dialog, which fails to open.
        tbtest::ModalRecorder rec(wxOK);
        rec.AnswerFileDialogs(bad);
        m_Frame->ProcessWindowEvent(open);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests()[0].kind, pqModalRequest::Dialog);
        EXPECT_EQ(rec.Requests()[1].caption, wxT("Error"));
        EXPECT_EQ(m_Frame->m_FileHistory.GetCount(), 0u);
        ExpectRunning("failed open");
    }
    AddShow();
    {
        // A show: "Save Changes?" first; No, then the chosen file opens and is listed.
        tbtest::ModalRecorder rec(wxOK);
        rec.QueueAnswer(wxNO);
        rec.AnswerFileDialogs(good);
        m_Frame->ProcessWindowEvent(open);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Open File"));
        EXPECT_EQ(g_Pool->GetCount(), 0u);
        ASSERT_EQ(m_Frame->m_FileHistory.GetCount(), 1u);
        EXPECT_EQ(m_Frame->m_FileHistory.GetHistoryFile(0), good);
        ExpectRunning("open");
    }
}

// Fixtures the library does not know belong to the show that was opened:
// each save of it writes them back, a failed open leaves them with it, and a
// new show or another show's open drops them.
TEST_F(ShowFileFrameTest, FixturesTheLibraryLacksStayWithTheOpenedShow)
{
    const std::string unknown = "<Fixture><Generic ID=\"2\" Name=\"Wash\" Manufacturer=\"Acme\" Type=\"Wash\" Mode=\"Std\"/>"
                                "<Patch_Information><Patch><All Patch_Mode=\"0\" Universe=\"1\" Universe_Type=\"1\" Address=\"10\"/>"
                                "</Patch></Patch_Information></Fixture>";
    const wxString venue = m_Shows.File(wxT("venue.tmb"));
    tbtest::WriteFile(venue, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"><Fixtures>"
                             "<Fixture><Generic ID=\"1\" Name=\"Spot\" Manufacturer=\"Manufacturer\" Type=\"Type\"/></Fixture>" +
                                 unknown + "</Fixtures></Tembra>\n");
    const wxString copy = m_Shows.File(wxT("copy.tmb"));
    auto keepsWash = [&](const std::string& where) {
        ASSERT_TRUE(m_Frame->SaveShow(copy, false)) << where;
        const std::string saved = tbtest::ReadFile(copy);
        const size_t at = saved.find("Name=\"Wash\"");
        EXPECT_NE(at, std::string::npos) << where << "\n" << saved;
        EXPECT_EQ(saved.find("Name=\"Wash\"", at + 1), std::string::npos) << where << ": once";
        EXPECT_LT(saved.find("Name=\"Spot\""), at) << where << ": after the fixtures that were made";
    };
    tbtest::ModalRecorder rec(wxOK);
    ASSERT_TRUE(m_Frame->OpenShow(venue));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_NE(rec.Requests()[0].message.Find(wxT("(1 Fixture)")), wxNOT_FOUND) << rec.Requests()[0].message;
    ASSERT_EQ(g_Pool->GetCount(), 1u);
    keepsWash("saved");
    // Opened again (the file it was saved to): the element once, not twice.
    ASSERT_TRUE(m_Frame->OpenShow(copy));
    keepsWash("opened again");
    EXPECT_FALSE(m_Frame->OpenShow(m_Shows.File(wxT("missing.tmb"))));
    keepsWash("after a failed open");

    // A new show holds none of them.
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));
    ASSERT_TRUE(m_Frame->SaveShow(copy, false));
    EXPECT_EQ(tbtest::ReadFile(copy).find("Wash"), std::string::npos);
    // Nor does another show opened after this one.
    ASSERT_TRUE(m_Frame->OpenShow(venue));
    const wxString other = m_Shows.File(wxT("other.tmb"));
    tbtest::WriteFile(other, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"><Fixtures/></Tembra>\n");
    ASSERT_TRUE(m_Frame->OpenShow(other));
    ASSERT_TRUE(m_Frame->SaveShow(copy, false));
    EXPECT_EQ(tbtest::ReadFile(copy).find("Wash"), std::string::npos);
}

// A show opens with every fixed button shown and then hides what its own
// layouts hid, whatever the show before it hid.
TEST_F(ShowFileFrameTest, TheButtonsAShowHidDoNotCarryIntoTheNextShow)
{
    tbtest::ModalRecorder rec(wxNO);
    tbToolBar* bar = m_Frame->m_ToolBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->GetHiddenToolNumbers().empty());
    const wxString plain = m_Shows.File(wxT("plain.tmb"));
    const wxString hiding = m_Shows.File(wxT("hiding.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(plain, false));
    bar->HideTool(4);
    ASSERT_TRUE(m_Frame->SaveShow(hiding, false));
    ASSERT_NE(tbtest::ReadFile(hiding).find("<HiddenTool ToolNr=\"4\"/>"), std::string::npos);
    bar->ShowAllButtons();

    ASSERT_TRUE(m_Frame->OpenShow(hiding));
    EXPECT_EQ(bar->GetHiddenToolNumbers(), std::vector<int>{4});
    ASSERT_TRUE(m_Frame->OpenShow(plain));
    EXPECT_TRUE(bar->GetHiddenToolNumbers().empty());
    const wxString again = m_Shows.File(wxT("again.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(again, false));
    EXPECT_EQ(tbtest::ReadFile(again), tbtest::ReadFile(plain));

    // A new show starts from every button too.
    ASSERT_TRUE(m_Frame->OpenShow(hiding));
    ASSERT_FALSE(bar->GetHiddenToolNumbers().empty());
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));
    EXPECT_TRUE(bar->GetHiddenToolNumbers().empty());
}

namespace
{
// The same frame, as a suite of its own: ctest gives each suite one time-out.
class ShowFileFrameFollowTest : public ShowFileFrameTest
{
};
}  // namespace

// After an open, new objects go on after those the show brought: a fixture
// and a universe added to a reopened show land beside the others, not on the
// first of them.
TEST_F(ShowFileFrameFollowTest, ObjectsAddedAfterAnOpenDoNotCoverTheShowsOwn)
{
    tbtest::ModalRecorder rec(wxOK);
    for (int i = 1; i <= 3; ++i)
    {
        tbFixture* f = new tbFixture();
        f->m_Name.SetValue(wxString::Format(wxT("Spot %d"), i));
        m_Frame->PlaceNewObject(f);
        g_Pool->Add(f);
        tbUniverse* u = new tbUniverse();
        u->m_UniverseType.SetValue(1);
        u->m_Id.SetValue(i);
        m_Frame->PlaceNewObject(u);
        g_Pool->Add(u);
    }
    const wxString path = m_Shows.File(wxT("placed.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    ASSERT_TRUE(m_Frame->OpenShow(path));
    ASSERT_EQ(g_Pool->GetCount(), 6u);
    auto place = [this](pqCanvasObjectWithProperties* o) {
        m_Frame->PlaceNewObject(o);
        return std::make_pair(o->m_Position.GetValue(0), o->m_Position.GetValue(1));
    };
    tbFixture fixture;
    tbUniverse universe;
    EXPECT_EQ(place(&fixture), std::make_pair(-350.0f, -250.0f));
    EXPECT_EQ(place(&universe), std::make_pair(200.0f, 50.0f));
    // A new show starts at the base points again.
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));
    EXPECT_EQ(place(&fixture), std::make_pair(-500.0f, -250.0f));
}

// The network items' rows reach the universes' row: after a show with two
// universes is opened, a new item goes beside them and the next universe
// beside the item, not onto it.
TEST_F(ShowFileFrameFollowTest, ObjectsOfOneKindAddedAfterAnOpenDoNotCoverAnothersNew)
{
    tbtest::ModalRecorder rec(wxOK);
    for (int i = 1; i <= 2; ++i)
    {
        tbUniverse* u = new tbUniverse();
        u->m_UniverseType.SetValue(1);
        u->m_Id.SetValue(i);
        m_Frame->PlaceNewObject(u);
        g_Pool->Add(u);
    }
    const wxString path = m_Shows.File(wxT("universes.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    ASSERT_TRUE(m_Frame->OpenShow(path));
    ASSERT_EQ(g_Pool->GetCount(), 2u);
    auto place = [this](pqCanvasObjectWithProperties* o) {
        m_Frame->PlaceNewObject(o);
        return std::make_pair(o->m_Position.GetValue(0), o->m_Position.GetValue(1));
    };
    tbNetworkItem item;
    tbUniverse universe;
    EXPECT_EQ(place(&item), std::make_pair(150.0f, 50.0f));
    EXPECT_EQ(place(&universe), std::make_pair(200.0f, 50.0f));
    // What stood in the old show stands in no new one.
    ASSERT_TRUE(m_Frame->OpenShow(wxString()));
    tbUniverse first;
    EXPECT_EQ(place(&first), std::make_pair(50.0f, 50.0f));
}

namespace
{
wxMenuItem* OpenRecentItem(wxFrame* frame)
{
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    const int id = file->FindItem(wxT("Open Recent"));
    return id == wxNOT_FOUND ? nullptr : file->FindItem(id);
}

std::vector<wxString> RecentMenuTexts(wxMenuItem* item)
{
    std::vector<wxString> texts;
    for (wxMenuItem* entry : item->GetSubMenu()->GetMenuItems())
        texts.push_back(entry->GetItemLabelText());
    return texts;
}
}  // namespace

// A session that began without recent files: Open Recent comes alive with
// the first save, and every open or save puts its file first, the command
// line's and the recent list's own included.
TEST_F(ShowFileFrameFollowTest, OpenRecentFollowsEveryOpenAndSaveNewestFirst)
{
    tbtest::ModalRecorder rec(wxNO);
    wxMenuItem* item = OpenRecentItem(m_Frame);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(m_Frame->m_FileHistory.GetCount(), 0u);
    EXPECT_FALSE(item->IsEnabled());

    const wxString a = m_Shows.File(wxT("a.tmb"));
    const wxString b = m_Shows.File(wxT("b.tmb"));
    const wxString c = m_Shows.File(wxT("c.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(a, false));
    EXPECT_TRUE(item->IsEnabled());
    ASSERT_TRUE(m_Frame->SaveShow(b, false));
    ASSERT_TRUE(m_Frame->SaveShow(c, false));
    auto recent = [this]() {
        std::vector<wxString> files;
        for (size_t i = 0; i < m_Frame->m_FileHistory.GetCount(); ++i)
            files.push_back(m_Frame->m_FileHistory.GetHistoryFile(i));
        return files;
    };
    EXPECT_EQ(recent(), (std::vector<wxString>{c, b, a}));

    // From the command line.
    ASSERT_TRUE(m_Frame->OpenDocument(a));
    EXPECT_EQ(recent(), (std::vector<wxString>{a, c, b}));
    // A document that does not open is not listed.
    EXPECT_FALSE(m_Frame->OpenDocument(m_Shows.File(wxT("missing.tmb"))));
    EXPECT_EQ(recent(), (std::vector<wxString>{a, c, b}));
    // From the list itself: the third entry comes first.
    wxCommandEvent third(wxEVT_MENU, 6023 + 2);
    m_Frame->ProcessWindowEvent(third);
    EXPECT_EQ(m_Frame->m_CurrentFile, b);
    EXPECT_EQ(recent(), (std::vector<wxString>{b, a, c}));
    // The submenu shows the same order.
    const std::vector<wxString> texts = RecentMenuTexts(item);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].Find(wxT("b.tmb")), wxNOT_FOUND) << texts[0];
    EXPECT_NE(texts[1].Find(wxT("a.tmb")), wxNOT_FOUND) << texts[1];
    EXPECT_NE(texts[2].Find(wxT("c.tmb")), wxNOT_FOUND) << texts[2];
    EXPECT_TRUE(item->IsEnabled());
}

namespace
{
class SaveOverAFileTest : public ShowFileFrameTest
{
};
}  // namespace

// Every command that writes a show asks before it replaces a file that the
// name typed into its dialog did not name: the path written has ".tmb"
// added. No keeps the file whole; Yes replaces it.
TEST_F(SaveOverAFileTest, EverySaveAsksAboutThePathItWrites)
{
    AddShow();
    const wxString dotted = m_Shows.File(wxT("my.shows"));
    ASSERT_TRUE(wxMkdir(dotted));
    const struct
    {
        const char* name;
        int command;          // the menu command, or 0 for a save of the open show's file
        const char* typed;    // into the file dialog, below the shows' folder
        const char* written;  // the file that stands before
    } cases[] = {
        {"Save As, a dot in the name", 5004, "docked.v1", "docked.v1.tmb"},
        {"Save As, a dot in the folder's name", 5004, "my.shows/docked", "my.shows/docked.tmb"},
        {"Save of a new show", 5003, "new.v2", "new.v2.tmb"},
        {"read-only save", 6033, "show.tmb (Read Only)", "show.tmb (Read Only).tmb"},
        {"Partially Save", 6039, "nodes", "nodes.tmb"},
        {"Save of a show opened as .TMB", 0, "opened.TMB", "opened.TMB.tmb"},
    };
    for (const auto& c : cases)
    {
        for (const int answer : {wxNO, wxYES})
        {
            SCOPED_TRACE(std::string(c.name) + (answer == wxYES ? ", Yes" : ", No"));
            const wxString typed = m_Shows.File(wxString::FromUTF8(c.typed));
            const wxString written = m_Shows.File(wxString::FromUTF8(c.written));
            tbtest::WriteFile(written, "old");
            tbtest::ModalRecorder rec(answer);
            rec.AnswerFileDialogs(typed);
            m_Frame->m_CurrentFile.clear();
            if (c.command)
            {
                wxCommandEvent command(wxEVT_MENU, c.command);
                m_Frame->ProcessWindowEvent(command);
            }
            else
            {
                m_Frame->m_CurrentFile = typed;
                m_Frame->SaveShow(m_Frame->m_CurrentFile, false);
            }
            const size_t dialogs = c.command ? 1 : 0;
            ASSERT_EQ(rec.Count(), dialogs + 1);
            const pqModalRequest& question = rec.Requests()[dialogs];
            EXPECT_EQ(question.caption, wxT("Warning"));
            EXPECT_NE(question.message.Find(written), wxNOT_FOUND) << question.message;
            if (answer == wxNO)
                EXPECT_EQ(tbtest::ReadFile(written), "old");
            else
                EXPECT_NE(tbtest::ReadFile(written).find("<Tembra version=\"4.0\""), std::string::npos);
            ExpectRunning(c.name);
        }
    }
}

// Publish asks before it replaces a file; the zip is written to the path
// chosen, as it is.
TEST_F(SaveOverAFileTest, PublishAsksBeforeItReplacesAFile)
{
    AddShow();
    const wxString show = m_Shows.File(wxT("published.tmb"));
    ASSERT_TRUE(m_Frame->SaveShow(show, false));
    tbtest::ModalRecorder rec;
    long style = 0;
    rec.AnswerFileDialogs(m_Shows.File(wxT("published.zip")), &style);
    wxCommandEvent publish(wxEVT_MENU, 6038);
    m_Frame->ProcessWindowEvent(publish);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_TRUE(style & wxFD_SAVE);
    EXPECT_TRUE(style & wxFD_OVERWRITE_PROMPT);
    EXPECT_TRUE(wxFileExists(m_Shows.File(wxT("published.zip"))));
}
