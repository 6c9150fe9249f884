// The Add Fixture command in a real frame: the wizard's answers become
// fixtures in the show's pool.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/Dialogs/PatchErrorsDialog.h"
#include "common/Dialogs/WizardPageSearchFixture.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/Platform/ResourceLocator.h"
#include "common/App/Preferences.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/ShowFile/ShowFile.h"
#include "support/FrameHome.h"
#include "support/KeptFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A library of two fixtures: a Dimmer with one parameter, listed before any manufacturer line, and
// under Acme a Spot in mode Standard with a colour and two parameters. The tests find them on the
// search page as "Generic Dimmer (1)" and "Acme Spot Standard (2)", so the dimmer shows under
// Generic.
const char* const kLibrary =
    "fixture = Dimmer\n"
    "parameter = Intensity\n"
    "manufacturer = Acme\n"
    "fixture = Spot, Standard\n"
    "color = 10, 20, 30\n"
    "parameter = Intensity\n"
    "parameter = Pan\n";

class AddFixtureTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        if (!StartFrame(kLibrary))
            return;
        // Kept so that a test can delete the library file the frame was started with.
        m_Library = tbPreferences::DefaultFixtureLibraryLocation();
        m_Frame->TickAt(m_Frame->m_Schedule.m_LastTickTime + 50);
    }

    // Runs the command; answer sets the wizard's answers on its pages and
    // gives the wizard's end code. Returns the wizards it was asked for.
    int AddFixtures(tbtest::ModalRecorder& rec, std::function<int(tbFixtureWizard&)> answer)
    {
        // Counts only the dialogs that are fixture wizards; any other modal is answered with
        // cancel and is not counted.
        int wizards = 0;
        rec.OnDialog([&](wxDialog* d) {
            auto* wizard = dynamic_cast<tbFixtureWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            ++wizards;
            return answer(*wizard);
        });
        // The menu command is processed at once, so the wizard runs modally inside this call and
        // the recorder answers it before the count is returned.
        wxCommandEvent command(wxEVT_MENU, 6043);
        m_Frame->ProcessWindowEvent(command);
        return wizards;
    }
    // The user picks the row showing text on the search page.
    static void ChooseOnSearchPage(tbFixtureWizard& wizard, const wxString& text)
    {
        // The search page is the page after the wizard's current one; with no current page the
        // cast gets null and the assert ends the helper.
        auto* search = dynamic_cast<tbWizardPageSearchFixture*>(wizard.GetCurrentPage() ? wizard.GetCurrentPage()->GetNext() : nullptr);
        ASSERT_NE(search, nullptr);
        for (long row = 0; row < search->GetRowCount(); ++row)
            if (search->GetRowText(row) == text)
            {
                // A list selection event sent to the search list's own handler, as a click on the
                // row would send it, so the page takes the row as its choice.
                wxListEvent event(wxEVT_LIST_ITEM_SELECTED, search->m_List->GetId());
                event.SetEventObject(search->m_List);
                event.m_itemIndex = row;
                search->m_List->GetEventHandler()->ProcessEvent(event);
                return;
            }
        // Reached only when no row's text matches, since a match returns.
        FAIL() << "no row " << text;
    }
    std::vector<tbFixture*> Fixtures() const
    {
        std::vector<tbFixture*> fixtures;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* f = dynamic_cast<tbFixture*>(o))
                fixtures.push_back(f);
        return fixtures;
    }

    wxString m_Library;
};
}  // namespace

TEST_F(AddFixtureTest, CancelMakesNoFixtureAndOkMakesTheBatch)
{
    tbtest::ModalRecorder rec;
    // Cancel still counts as one wizard run, and the pool keeps no fixture.
    EXPECT_EQ(AddFixtures(rec, [](tbFixtureWizard&) { return int(wxID_CANCEL); }), 1);
    EXPECT_TRUE(Fixtures().empty());

    // Three spots: IDs from the proposed first ID on, numbered names, the
    // library's binding and colour, placed and selected.
    EXPECT_EQ(AddFixtures(rec,
                          [](tbFixtureWizard& w) {
                              ChooseOnSearchPage(w, wxT("Acme Spot Standard (2)"));
                              w.m_Count = 3;
                              return int(wxID_OK);
                          }),
              1);
    std::vector<tbFixture*> batch = Fixtures();
    ASSERT_EQ(batch.size(), 3u);
    for (size_t i = 0; i < batch.size(); ++i)
    {
        SCOPED_TRACE(i);
        tbFixture* f = batch[i];
        // With an empty show the proposed first ID is 1, so the three spots get 1, 2 and 3 in pool
        // order.
        EXPECT_EQ(f->m_Id.GetValue(), 1 + i);
        EXPECT_EQ(f->m_Name.GetValue(), wxString::Format(wxT("Spot %d"), int(i + 1)));
        EXPECT_EQ(f->m_Manufacturer.GetValue(), wxT("Acme"));
        EXPECT_EQ(f->m_Type.GetValue(), wxT("Spot"));
        EXPECT_EQ(f->m_Mode.GetValue(), wxT("Standard"));
        ASSERT_NE(f->GetLibraryFixture(), nullptr);
        EXPECT_EQ(f->GetLibraryFixture(), g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Spot"), wxT("Standard")));
        EXPECT_EQ(f->m_Colour.GetColour(), wxColour(10, 20, 30));
        EXPECT_TRUE(f->IsSelected());
        EXPECT_EQ(f->GetUndoController(), g_UndoController);  // grid edits are undone
    }
    // The first coordinate of the position differs, so the batch is not stacked on one spot.
    EXPECT_NE(batch[0]->m_Position.GetValue(0), batch[1]->m_Position.GetValue(0));

    // One more: its name without a number, the next ten's first ID, the
    // earlier ones deselected.
    AddFixtures(rec, [](tbFixtureWizard& w) {
        ChooseOnSearchPage(w, wxT("Generic Dimmer (1)"));
        return int(wxID_OK);
    });
    std::vector<tbFixture*> all = Fixtures();
    ASSERT_EQ(all.size(), 4u);
    // After IDs 1 to 3 the next batch starts at the next ten: 11.
    EXPECT_EQ(all[3]->m_Id.GetValue(), 11u);
    EXPECT_EQ(all[3]->m_Name.GetValue(), wxT("Dimmer"));
    EXPECT_EQ(all[3]->m_Manufacturer.GetValue(), wxT("Generic"));
    EXPECT_TRUE(all[3]->IsSelected());
    // A new batch replaces the selection rather than adding to it.
    EXPECT_FALSE(all[0]->IsSelected());

    // No fixtures asked for: none made.
    AddFixtures(rec, [](tbFixtureWizard& w) {
        // A count of zero with OK still runs the wizard, yet adds nothing.
        w.m_Count = 0;
        return int(wxID_OK);
    });
    EXPECT_EQ(Fixtures().size(), 4u);
    // The recorder counts every modal: four wizard runs so far, with no message box among them.
    EXPECT_EQ(rec.Count(), 4u);  // the four wizards, no message
}

TEST_F(AddFixtureTest, BatchStopsAtTheLastIdAFixtureCanHold)
{
    tbtest::ModalRecorder rec;
    AddFixtures(rec, [](tbFixtureWizard& w) {
        // From 99990, twenty IDs would reach 100009, but only 99990 through 100000 are made:
        // eleven fixtures.
        w.m_Count = 20;
        w.m_FirstId = 99990;
        return int(wxID_OK);
    });
    std::vector<tbFixture*> batch = Fixtures();
    ASSERT_EQ(batch.size(), 11u);
    EXPECT_EQ(batch.front()->m_Id.GetValue(), 99990u);
    EXPECT_EQ(batch.back()->m_Id.GetValue(), 100000u);
}

TEST_F(AddFixtureTest, WithoutALibraryNoWizardRuns)
{
    // The recorder answers no to every question, so the offered library download is declined.
    tbtest::ModalRecorder rec(wxNO);  // no download
    wxRemoveFile(m_Library);
    EXPECT_EQ(AddFixtures(rec, [](tbFixtureWizard&) { return int(wxID_OK); }), 0);
    // Two modals before giving up: the first captioned "Hmmm..", the second saying a library is
    // needed; neither is a wizard, so the count of wizards is zero.
    ASSERT_EQ(rec.Count(), 2u);
    EXPECT_EQ(rec.Requests()[0].caption, wxT("Hmmm.."));
    EXPECT_EQ(rec.Requests()[1].message, wxT("You need to have a Fixture Library to add Fixtures."));
    EXPECT_TRUE(Fixtures().empty());
}

TEST_F(AddFixtureTest, ThePatchTextPatchesTheBatchEachAfterTheOneBefore)
{
    tbtest::ModalRecorder rec;
    AddFixtures(rec, [](tbFixtureWizard& w) {
        ChooseOnSearchPage(w, wxT("Acme Spot Standard (2)"));
        w.m_Count = 3;
        // Each spot takes two channels, so "s1.10" puts the three at 10, 12 and 14 on sACN
        // universe 1.
        w.m_PatchText.SetValue(wxT("s1.10"));
        return int(wxID_OK);
    });
    std::vector<tbFixture*> batch = Fixtures();
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]->m_Patch.GetValueAsString(), wxT("1 sACN.10"));
    EXPECT_EQ(batch[1]->m_Patch.GetValueAsString(), wxT("1 sACN.12"));
    EXPECT_EQ(batch[2]->m_Patch.GetValueAsString(), wxT("1 sACN.14"));
    // The universe did not exist before the patch; it was created for it, and each of the three
    // fixtures counts as one of its users.
    tbUniverse* s1 = tbUniverse::FindInPool(1, 0);
    ASSERT_NE(s1, nullptr);  // made by the patch
    EXPECT_EQ(s1->GetUsers()->GetCount(), 3u);
    // Only the wizard ran: a patch that fits raises no message.
    EXPECT_EQ(rec.Count(), 1u);

    // One that runs out of room: one warning, and no later fixture is patched.
    AddFixtures(rec, [](tbFixtureWizard& w) {
        ChooseOnSearchPage(w, wxT("Acme Spot Standard (2)"));
        w.m_Count = 4;
        // From 509, the first two spots take 509 to 512 and fill the 512 channels of a DMX
        // universe. The third would start at 513, so it and every spot after it stay unpatched,
        // and one warning is shown.
        w.m_PatchText.SetValue(wxT("s2.509"));
        return int(wxID_OK);
    });
    batch = Fixtures();
    ASSERT_EQ(batch.size(), 7u);
    EXPECT_EQ(batch[3]->m_Patch.GetValueAsString(), wxT("2 sACN.509"));
    EXPECT_EQ(batch[4]->m_Patch.GetValueAsString(), wxT("2 sACN.511"));
    EXPECT_EQ(batch[5]->m_Patch.GetValueAsString(), wxT("Unpatched"));
    EXPECT_EQ(batch[6]->m_Patch.GetValueAsString(), wxT("Unpatched"));
    ASSERT_EQ(rec.Count(), 3u);
    EXPECT_EQ(rec.Requests()[2].caption, wxT("Warning"));
    EXPECT_EQ(rec.Requests()[2].message,
              wxT("Could not patch all fixtures.\nThe last fixture is patched even though there is not enough space for the "
                  "complete fixture."));

    // A single fixture with a universe alone: the next free address there.
    AddFixtures(rec, [](tbFixtureWizard& w) {
        ChooseOnSearchPage(w, wxT("Acme Spot Standard (2)"));
        // A universe with no address: the next free channel there is 16, just after the spot on 14
        // and 15.
        w.m_PatchText.SetValue(wxT("s1"));
        return int(wxID_OK);
    });
    batch = Fixtures();
    ASSERT_EQ(batch.size(), 8u);
    EXPECT_EQ(batch[7]->m_Patch.GetValueAsString(), wxT("1 sACN.16"));
}

TEST_F(AddFixtureTest, AddedFixturesComeBackBoundAndPatchedAfterSaveAndOpen)
{
    tbtest::ModalRecorder rec(wxOK);
    AddFixtures(rec, [](tbFixtureWizard& w) {
        ChooseOnSearchPage(w, wxT("Acme Spot Standard (2)"));
        w.m_Count = 2;
        w.m_PatchText.SetValue(wxT("s4.100"));
        return int(wxID_OK);
    });
    ASSERT_EQ(Fixtures().size(), 2u);
    const wxString path = m_Home->File(wxT("batch.tmb"));
    // The show is saved to a file and opened again, so the fixtures checked below are the ones
    // read back, not the ones the wizard made.
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    ASSERT_TRUE(m_Frame->OpenShow(path));
    std::vector<tbFixture*> back = Fixtures();
    ASSERT_EQ(back.size(), 2u);
    for (tbFixture* f : back)
    {
        ASSERT_NE(f->GetLibraryFixture(), nullptr);
        // Rebound to the library on open, each spot again has its two parameters.
        EXPECT_EQ(f->m_Parameters.size(), 2u);
    }
    EXPECT_EQ(back[0]->m_Patch.GetValueAsString(), wxT("4 sACN.100"));
    EXPECT_EQ(back[1]->m_Patch.GetValueAsString(), wxT("4 sACN.102"));
    tbUniverse* s4 = tbUniverse::FindInPool(4, 0);
    ASSERT_NE(s4, nullptr);
    // Parameter 1 of the second spot sits on channel 102, where that fixture's patch starts. A
    // direct value set on it shows up in universe 4's channel data, which shows the patch is live
    // after opening.
    EXPECT_EQ(back[1]->GetParameter(1)->m_Universe, s4);
    EXPECT_EQ(back[1]->GetParameter(1)->m_Channel, 102);
    back[1]->GetParameter(1)->SetDirectValue(99, 0);
    EXPECT_EQ(s4->GetChannel(102), 99);
}

TEST_F(AddFixtureTest, AShowsKeptFixtureKeepsItsIdFromNewFixtures)
{
    // A show whose one fixture this library does not know, under ID 1.
    const wxString path = m_Home->File(wxT("kept.tmb"));
    {
        // The show is written through the show file writer, with an empty pool and a single kept
        // fixture element under ID 1. Opening it leaves the pool without fixtures.
        pqPool pool;
        tbKeptElements kept;
        kept.push_back(tbtest::KeptFixtureElement(1));
        tbShowContext context;
        context.m_Pool = &pool;
        context.m_KeptFixtures = &kept;
        wxString error;
        ASSERT_TRUE(tbShowFileWriter::Save(path, context, false, error)) << error;
    }
    tbtest::ModalRecorder rec(wxOK);
    ASSERT_TRUE(m_Frame->OpenShow(path));
    ASSERT_TRUE(Fixtures().empty());
    AddFixtures(rec, [](tbFixtureWizard& w) {
        ChooseOnSearchPage(w, wxT("Acme Spot Standard (2)"));
        w.m_PatchText.SetValue(wxT("s4.100"));
        return int(wxID_OK);
    });
    ASSERT_EQ(Fixtures().size(), 1u);
    // ID 1 is held by the kept fixture, so the proposed first ID moves on to the next ten: 11.
    EXPECT_EQ(Fixtures()[0]->m_Id.GetValue(), 11u);

    // Saved and opened again, the kept fixture still counts.
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    ASSERT_TRUE(m_Frame->OpenShow(path));
    ASSERT_EQ(Fixtures().size(), 1u);
    // After saving and opening again, the kept ID 1 and the added ID 11 both count, so the next
    // proposal is 21.
    EXPECT_EQ(tbFixtureWizard::ProposeFirstId(), 21);

    // Given the kept fixture's ID by hand, the patch check names it.
    Fixtures()[0]->m_Id.SetValue(1);
    std::vector<std::string> rows;
    rec.OnDialog([&](wxDialog* d) {
        if (auto* errors = dynamic_cast<tbPatchErrorsDialog*>(d))
            for (long i = 0; i < errors->m_List->GetItemCount(); ++i)
                rows.push_back(errors->m_List->GetItemText(i).utf8_string());
        return int(wxID_OK);
    });
    wxCommandEvent check(wxEVT_MENU, 6015);
    m_Frame->ProcessWindowEvent(check);
    // One row only: the duplicate ID, named once, even though two fixtures share it.
    EXPECT_EQ(rows, (std::vector<std::string>{"Warning: Fixture ID 1 is used multiple times!"}));
}
