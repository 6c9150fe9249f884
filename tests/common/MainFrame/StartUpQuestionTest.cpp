// The start-up question that offers the last show, while the user works: it
// offers a show, it does not make that show's file the open show's, and its
// Yes opens what it offered, asking as File > Open asks.
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Object/Pool.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/Socket/SocketEvents.h"
#include "common/ShowFile/LoadLastShowDialog.h"
#include "common/TembraObjects/Universe.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
const int kQuestionId = 6095;
const wxString kTitle = wxT("Pirova by TPW Lighting Systems");

class StartUpQuestionTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!MakeHome(""))
            return;
        m_Venue = WriteShow(wxT("venue.tmb"), wxT("Venue"));
        m_VenueBytes = tbtest::ReadFile(m_Venue);
    }

    // A show holding one universe of that name.
    wxString WriteShow(const wxString& file, const wxString& universe)
    {
        const wxString path = m_Home->File(file);
        tbtest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"><Universes><Universe><Generic Name=\"" +
                                    universe.utf8_string() + "\" ID=\"1\" Universe_Type=\"1\"/></Universe></Universes></Tembra>\n");
        return path;
    }
    // Starts with the venue as the last show and ticks once: the question is up.
    tbLoadLastShowDialog* StartWithTheQuestion()
    {
        tbtest::WriteFile(m_Home->File(wxT(".Tembrav4")), "LastShow=" + m_Venue.utf8_string() + "\n");
        ShowFrame();
        m_Frame->m_Timer.Stop();
        m_Now = m_Frame->m_Schedule.m_LastTickTime;
        Ticks(1);
        return Question();
    }
    tbLoadLastShowDialog* Question() const
    {
        return dynamic_cast<tbLoadLastShowDialog*>(m_Frame->m_DialogList.FindById(kQuestionId));
    }
    // The countdown runs out: the question answers Yes by itself.
    static void CountDown(tbLoadLastShowDialog* q)
    {
        wxTimerEvent tick(q->m_Timer);
        for (int i = 0; i < 140; ++i)
            q->OnTimer(tick);
        ASSERT_EQ(q->GetReturnCode(), wxYES);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Frame->TickAt(m_Now += 50);
    }
    // What the Add Universe wizard leaves: a new universe in the show.
    static void AddUniverse(const wxString& name)
    {
        tbUniverse* u = new tbUniverse();
        u->m_UniverseType.SetValue(1);
        u->m_Id.SetValue(7);
        u->m_Name.SetValue(name);
        g_Pool->Add(u);
    }
    static std::vector<wxString> Universes()
    {
        std::vector<wxString> names;
        for (tbUniverse* u : Objects<tbUniverse>())
            names.push_back(u->m_Name.GetValue());
        return names;
    }
    // Closes, answering "Save Changes?" when it comes; true when the frame went.
    bool CloseFrame(int answer)
    {
        tbtest::ModalRecorder rec(answer);
        m_Frame->Close();
        for (int i = 0; i < 200 && g_MainFrame; ++i)
        {
            wxTheApp->ProcessIdle();
            tbtest::PumpEvents();
        }
        return g_MainFrame == nullptr;
    }
    std::string Config() const { return tbtest::ReadFile(m_Home->File(wxT(".Tembrav4"))); }

    wxString m_Venue;
    std::string m_VenueBytes;
    uint32_t m_Now = 0;
};
}  // namespace

// A universe made while the question counts: Save asks for a file, Exit's
// Yes too, and the countdown's Yes asks "Save Changes?", whose Cancel keeps
// the universe and ends the question. The offered show is never written.
TEST_F(StartUpQuestionTest, WorkDoneWhileItCountsIsNeitherLostNorWrittenOverTheOfferedShow)
{
    tbLoadLastShowDialog* q = StartWithTheQuestion();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->m_ShowPath, m_Venue);
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
    EXPECT_EQ(m_Frame->GetTitle(), kTitle);
    AddUniverse(wxT("Mine"));

    {
        tbtest::ModalRecorder rec;  // the file dialog is cancelled
        std::vector<wxString> asked;
        rec.OnDialog([&asked](wxDialog* d) {
            if (auto* f = dynamic_cast<wxFileDialog*>(d))
                asked.push_back(f->GetMessage());
            return (int)wxID_CANCEL;
        });
        Command(wxID_SAVE);
        EXPECT_EQ(m_Frame->m_LastCommand, wxT("OnSave"));
        EXPECT_EQ(rec.Count(), 1u);
        EXPECT_EQ(asked, std::vector<wxString>{wxT("Save file")});
    }
    EXPECT_EQ(tbtest::ReadFile(m_Venue), m_VenueBytes);

    {
        tbtest::ModalRecorder rec;
        rec.QueueAnswer(wxYES);  // "Save Changes?"; the file dialog is cancelled
        m_Frame->Close();
        tbtest::PumpEvents();
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Exit"));
        EXPECT_EQ(rec.Requests()[1].kind, pqModalRequest::Dialog);
    }
    ASSERT_EQ(g_MainFrame, m_Frame);  // the save did not happen: the program stays
    EXPECT_EQ(tbtest::ReadFile(m_Venue), m_VenueBytes);

    CountDown(q);
    {
        tbtest::ModalRecorder rec(wxCANCEL);
        Ticks(20);
        ASSERT_EQ(rec.Count(), 1u);
        EXPECT_EQ(rec.Requests()[0].message, wxT("Save Changes?"));
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Open File"));
    }
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(Universes(), std::vector<wxString>{wxT("Mine")});
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
    EXPECT_TRUE(m_Frame->m_OfferedShow.empty());
    EXPECT_EQ(tbtest::ReadFile(m_Venue), m_VenueBytes);
    // Nothing more comes of the question.
    {
        tbtest::ModalRecorder rec;
        Ticks(40);
        EXPECT_EQ(rec.Count(), 0u);
    }
    EXPECT_EQ(Universes(), std::vector<wxString>{wxT("Mine")});
}

// Yes to "Save Changes?" saves the user's show to a file asked for, then the
// offered show opens.
TEST_F(StartUpQuestionTest, YesSavesTheUsersShowWhereTheUserSaysThenOpensTheOfferedShow)
{
    tbLoadLastShowDialog* q = StartWithTheQuestion();
    ASSERT_NE(q, nullptr);
    AddUniverse(wxT("Mine"));
    CountDown(q);
    const wxString mine = m_Home->File(wxT("mine.tmb"));
    {
        tbtest::ModalRecorder rec;
        rec.QueueAnswer(wxYES);
        rec.AnswerFileDialogs(mine);
        Ticks(20);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests()[0].caption, wxT("Open File"));
    }
    EXPECT_NE(tbtest::ReadFile(mine).find("Name=\"Mine\""), std::string::npos);
    EXPECT_EQ(tbtest::ReadFile(m_Venue), m_VenueBytes);
    EXPECT_EQ(Universes(), std::vector<wxString>{wxT("Venue")});
    EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue);
    EXPECT_EQ(m_Frame->GetTitle(), kTitle + wxT(" - venue"));
}

// A show the user opens while the question counts answers it No: when the
// countdown would have ended, nothing is opened again and nothing done to
// that show is undone.
TEST_F(StartUpQuestionTest, AShowOpenedMeanwhileAnswersItNo)
{
    const wxString other = WriteShow(wxT("other.tmb"), wxT("Other"));
    for (const bool throughTheFrame : {false, true})
    {
        SCOPED_TRACE(throughTheFrame ? "File > Open" : "OpenShow");
        tbLoadLastShowDialog* q = StartWithTheQuestion();
        ASSERT_NE(q, nullptr);
        tbtest::ModalRecorder rec;
        if (throughTheFrame)
        {
            rec.AnswerFileDialogs(other);
            Command(wxID_OPEN);
            EXPECT_EQ(m_Frame->m_LastCommand, wxT("OnOpen"));
        }
        else
            ASSERT_TRUE(m_Frame->OpenShow(other));
        EXPECT_EQ(m_Frame->m_CurrentFile, other);
        EXPECT_TRUE(m_Frame->m_OfferedShow.empty());
        AddUniverse(wxT("Added"));
        // The countdown stopped with the answer; nothing answers Yes later.
        wxTimerEvent tick(q->m_Timer);
        for (int i = 0; i < 140; ++i)
            q->OnTimer(tick);
        EXPECT_EQ(q->GetReturnCode(), wxNO);
        Ticks(40);
        EXPECT_EQ(Question(), nullptr);
        EXPECT_EQ(Universes(), (std::vector<wxString>{wxT("Other"), wxT("Added")}));
        EXPECT_EQ(m_Frame->m_CurrentFile, other);
        EXPECT_EQ(rec.Count(), throughTheFrame ? 1u : 0u);  // the open's file dialog only
        ASSERT_TRUE(CloseFrame(wxNO));
        EXPECT_NE(Config().find("LastShow=" + other.utf8_string() + "\n"), std::string::npos) << Config();
    }
}

// What the network brings while the question counts makes no object: those
// would go with the offered show's open, and its Yes would ask about them.
// A universe the user made still takes what is heard for it; after the
// answer the network makes objects again.
TEST_F(StartUpQuestionTest, NothingHeardWhileItCountsMakesItAsk)
{
    tbLoadLastShowDialog* q = StartWithTheQuestion();
    ASSERT_NE(q, nullptr);
    auto hear = [this](uint32_t universe) {
        tbRequestUniverseEvent heard(tbEVT_REQUEST_UNIVERSE, universe, 1);
        m_Frame->OnUniverseSeen(heard);
    };
    hear(5);
    EXPECT_TRUE(Universes().empty());
    EXPECT_TRUE(RefuseAnnouncedItem(0x7f000002));  // no item from a poll reply or an announcement
    CountDown(q);
    {
        tbtest::ModalRecorder rec;
        Ticks(20);
        EXPECT_EQ(rec.Count(), 0u);
    }
    EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue);
    EXPECT_EQ(Universes(), std::vector<wxString>{wxT("Venue")});
    EXPECT_FALSE(RefuseAnnouncedItem(0x7f000002));
    hear(5);
    EXPECT_EQ(Universes().size(), 2u);
}

// Yes while a modal dialog is open (the question answered just before it)
// waits for the dialog to close, and opens the offered show then.
TEST_F(StartUpQuestionTest, YesWaitsForAnOpenDialog)
{
    tbLoadLastShowDialog* q = StartWithTheQuestion();
    ASSERT_NE(q, nullptr);
    wxCommandEvent yes(wxEVT_BUTTON, wxID_YES);
    q->OnYes(yes);
    std::vector<wxString> during;
    pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest&) {
        Ticks(40);
        during = Universes();
        return (int)wxID_CANCEL;
    });
    wxDialog dialog(m_Frame, wxID_ANY, wxT("A wizard"));
    pqShowModal(&dialog);
    pqSetModalHandler(previous);
    EXPECT_TRUE(during.empty());
    Ticks(20);
    EXPECT_EQ(Universes(), std::vector<wxString>{wxT("Venue")});
    EXPECT_EQ(m_Frame->m_CurrentFile, m_Venue);
}

// "LastShow" at an Exit while the question counts: the offered show when the
// show has no file of its own; the file the user saved it to otherwise.
TEST_F(StartUpQuestionTest, AnExitWhileItCountsKeepsTheLastShow)
{
    ASSERT_NE(StartWithTheQuestion(), nullptr);
    ASSERT_TRUE(CloseFrame(wxNO));
    EXPECT_NE(Config().find("LastShow=" + m_Venue.utf8_string() + "\n"), std::string::npos) << Config();

    ASSERT_NE(StartWithTheQuestion(), nullptr);
    AddUniverse(wxT("Mine"));
    ASSERT_TRUE(CloseFrame(wxNO));  // not saved: still the offered show
    EXPECT_NE(Config().find("LastShow=" + m_Venue.utf8_string() + "\n"), std::string::npos) << Config();

    ASSERT_NE(StartWithTheQuestion(), nullptr);
    AddUniverse(wxT("Mine"));
    const wxString mine = m_Home->File(wxT("mine.tmb"));
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(mine);
        Command(wxID_SAVE);
    }
    EXPECT_EQ(m_Frame->m_CurrentFile, mine);
    ASSERT_TRUE(CloseFrame(wxNO));
    EXPECT_NE(Config().find("LastShow=" + mine.utf8_string() + "\n"), std::string::npos) << Config();
    EXPECT_EQ(tbtest::ReadFile(m_Venue), m_VenueBytes);

    // Saved, then a new show: as for any new show never saved, no last show;
    // the offer no longer stands for the show the user went on with.
    ASSERT_NE(StartWithTheQuestion(), nullptr);
    AddUniverse(wxT("Mine"));
    {
        tbtest::ModalRecorder rec;
        rec.AnswerFileDialogs(mine);  // the dialog asked about mine.tmb itself
        Command(wxID_SAVE);
    }
    EXPECT_EQ(m_Frame->m_CurrentFile, mine);
    {
        tbtest::ModalRecorder rec(wxNO);
        Command(wxID_NEW);
    }
    EXPECT_TRUE(m_Frame->m_CurrentFile.empty());
    ASSERT_TRUE(CloseFrame(wxNO));
    EXPECT_NE(Config().find("LastShow=\n"), std::string::npos) << Config();
    EXPECT_EQ(tbtest::ReadFile(m_Venue), m_VenueBytes);

    // Answered No: the offer is gone, also before the frame takes the answer.
    tbLoadLastShowDialog* q = StartWithTheQuestion();
    ASSERT_NE(q, nullptr);
    wxCommandEvent no(wxEVT_BUTTON, wxID_NO);
    q->OnNo(no);
    ASSERT_TRUE(CloseFrame(wxNO));
    EXPECT_NE(Config().find("LastShow=\n"), std::string::npos) << Config();
}

// However the program is quit while the question counts, the question goes
// with the main window: a window left behind, which has no parent, would keep
// the process running unseen. "LastShow" still names the offered show.
TEST_F(StartUpQuestionTest, TheQuestionGoesWithTheMainWindow)
{
    const auto topLevel = [] {
        std::set<wxWindow*> windows;
        for (wxWindow* w : wxTopLevelWindows)
            if (!wxPendingDelete.Member(w))
                windows.insert(w);
        return windows;
    };
    const std::set<wxWindow*> before = topLevel();
    const auto exitMenu = [](tbMainFrame* f) {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        f->ProcessWindowEvent(exit);
    };
    const struct
    {
        const char* name;
        bool universe;
        std::function<void(tbMainFrame*)> quit;
    } ways[] = {
        {"File > Exit (Ctrl+Q)", false, exitMenu},
        {"File > Exit with a universe, No", true, exitMenu},
        {"the window manager's close", false, [](tbMainFrame* f) { f->Close(); }},
        {"SIGTERM", true, [](tbMainFrame* f) { f->EndOnSignal(); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        wxWeakRef<tbLoadLastShowDialog> q(StartWithTheQuestion());
        ASSERT_TRUE(q);
        ASSERT_TRUE(q->IsShown());
        if (way.universe)
            AddUniverse(wxT("Mine"));
        {
            tbtest::ModalRecorder rec(wxNO);
            way.quit(m_Frame);
            for (int i = 0; i < 200 && (g_MainFrame || q); ++i)
            {
                wxTheApp->ProcessIdle();
                tbtest::PumpEvents();
            }
            EXPECT_EQ(rec.Count(), way.universe ? 1u : 0u);
        }
        ASSERT_EQ(g_MainFrame, nullptr);
        EXPECT_FALSE(q);
        EXPECT_EQ(topLevel(), before);
        EXPECT_NE(Config().find("LastShow=" + m_Venue.utf8_string() + "\n"), std::string::npos) << Config();
    }
}
