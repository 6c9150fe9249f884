// A show that enters the running program from outside a file command (handed
// over by a second start or the desktop) asks as File > Open does, and waits
// while a modal dialog is open.
#include "Library/Dialogs/ModalSeam.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/ShowFile/ShowFile.h"
#include "support/FrameHome.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/msgdlg.h>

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
    // A show file that holds one network item of that name.
    static bool WriteShow(const wxString& path, const wxString& itemName)
    {
        pqPool pool;
        tbNetworkItem* item = new tbNetworkItem();
        item->m_Name.SetValue(itemName);
        pool.Add(item);
        tbShowContext context;
        context.m_Pool = &pool;
        wxString error;
        const bool saved = tbShowFileWriter::Save(path, context, false, error);
        pool.Clear(false, true);
        return saved;
    }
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
