/*
 * Tests for tbSwitchPortArtNetFilterDialog, built on a show that holds three Art-Net universes and
 * one sACN universe. Each test fills m_List before Open() and then drives the dialog the way a
 * user would: Choose picks a universe, SelectRows marks list rows, and Click presses "+" (6000) or
 * "-" (6001). The results are read back from two places, the list the dialog edits (Entries) and
 * the rows it shows (Rows). Because the dialog writes straight into m_List, a change stays even
 * when the run is closed with Cancel. TearDown destroys any dialog that is still open before the
 * base show is torn down.
 */
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/Dialogs/SwitchPortArtNetFilterDialog.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "common/TembraObjects/UniverseRefList.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace
{
using tbtest::UniverseShow;

class FilterDialog : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        // The hex preference is a static shared by every test, so it is reset to decimal here;
        // only UniverseTextFollowsTheHexPreference changes it, and it does so case by case.
        tbSettingsDialog::ms_ArtNetHex = false;
        // The order of these Add calls is the order the choice lists them in (Stage, Truss,
        // Floor), and the sACN universe is left out of the choice.
        m_Art0 = Add(tbUNIVERSE_ARTNET, 0, wxT("Stage"));
        m_Sacn5 = Add(tbUNIVERSE_SACN, 5, wxT("Foyer"));
        m_Art26 = Add(tbUNIVERSE_ARTNET, 26, wxT("Truss"));
        m_Art3 = Add(tbUNIVERSE_ARTNET, 3, wxT("Floor"));
    }

    void TearDown() override
    {
        // A test that destroyed the dialog itself sets m_Dialog to null, so this check keeps the
        // dialog from being destroyed twice.
        if (m_Dialog)
            m_Dialog->Destroy();
        m_Dialog = nullptr;
        UniverseShow::TearDown();
    }

    tbSwitchPortArtNetFilterDialog* Open()
    {
        // The dialog is handed m_List and edits it in place, which is why the tests can check the
        // result through Entries without pressing any OK button.
        m_Dialog = new tbSwitchPortArtNetFilterDialog(m_Frame, m_List, wxT("Art-Net Filter"));
        return m_Dialog;
    }

    void Click(int id)
    {
        // The event carries the button as its source and goes through the button's own handler, so
        // it reaches the dialog just as a real press would.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(m_Dialog->FindWindow(id));
        m_Dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }

    // SetStringSelection sends no choice event; the dialog reads the selection only when "+" is
    // clicked.
    void Choose(const wxString& text) { m_Dialog->m_Universes->SetStringSelection(text); }

    void SelectRows(std::initializer_list<long> rows)
    {
        // Every row is cleared first so that exactly the given rows end up selected; an empty list
        // leaves nothing selected.
        for (long r = 0; r < m_Dialog->m_List->GetItemCount(); ++r)
            m_Dialog->m_List->SetItemState(r, 0, wxLIST_STATE_SELECTED);
        for (long r : rows)
            m_Dialog->m_List->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long r = 0; r < m_Dialog->m_List->GetItemCount(); ++r)
            rows.push_back(m_Dialog->m_List->GetItemText(r).ToStdString());
        return rows;
    }

    std::vector<tbUniverse*> Entries() const { return m_List.GetItems(); }

    tbUniverseRefList m_List;
    tbSwitchPortArtNetFilterDialog* m_Dialog = nullptr;
    // These are pointers into the show, created in SetUp; tests compare Entries against them by
    // identity.
    tbUniverse *m_Art0 = nullptr, *m_Sacn5 = nullptr, *m_Art26 = nullptr, *m_Art3 = nullptr;
};

TEST_F(FilterDialog, BuildsItsWindowRowsAndChoice)
{
    m_List.Append(m_Art26);
    m_List.Append(m_Sacn5);  // read from a show file: shown, never offered
    Open();
    EXPECT_EQ(m_Dialog->GetTitle(), wxT("Art-Net Filter"));
    EXPECT_EQ(m_Dialog->GetName(), wxT("dialogBox"));
    EXPECT_TRUE(m_Dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(m_Dialog->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(m_Dialog->GetSize(), wxSize(300, 300));
    EXPECT_EQ(m_Dialog->m_List->GetId(), 6004);
    EXPECT_EQ(m_Dialog->m_Universes->GetId(), 6003);
    EXPECT_EQ(m_Dialog->FindWindow(6000)->GetLabel(), wxT("+"));
    EXPECT_EQ(m_Dialog->FindWindow(6001)->GetLabel(), wxT("-"));
    EXPECT_EQ(m_Dialog->FindWindow(wxID_OK), nullptr);
    EXPECT_EQ(m_Dialog->FindWindow(wxID_CANCEL), nullptr);

    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
    ASSERT_TRUE(m_Dialog->m_List->GetColumn(0, column));
    EXPECT_EQ(column.GetText(), wxT("Enabled Universes"));
    EXPECT_EQ(column.GetWidth(), 300);
    EXPECT_EQ(m_Dialog->m_List->GetBackgroundColour(), GetDarkColour());

    // Art-Net universe 26 is shown as 27 and sACN universe 5 is shown as 5, each followed by its
    // name, in the order of m_List.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"27: Truss", "5: Foyer"}));
    EXPECT_EQ((tbUniverse*)m_Dialog->m_List->GetItemData(1), m_Sacn5);
    // Row 0 is the Art-Net Truss entry and must be drawn in grey 150,150,150.
    EXPECT_EQ(m_Dialog->m_List->GetItemTextColour(0), wxColour(150, 150, 150));

    // Art-Net only, pool order, nothing chosen yet.
    ASSERT_EQ(m_Dialog->m_Universes->GetCount(), 3u);
    EXPECT_EQ(m_Dialog->m_Universes->GetString(0), wxT("1: Stage"));
    EXPECT_EQ(m_Dialog->m_Universes->GetString(1), wxT("27: Truss"));
    EXPECT_EQ(m_Dialog->m_Universes->GetString(2), wxT("4: Floor"));
    EXPECT_EQ(m_Dialog->m_Universes->GetSelection(), wxNOT_FOUND);
}

TEST_F(FilterDialog, UniverseTextFollowsTheHexPreference)
{
    struct Case
    {
        bool hex;
        const char* text;
    } cases[] = {{true, "1A: Truss"}, {false, "27: Truss"}};
    for (const Case& c : cases)
    {
        tbSettingsDialog::ms_ArtNetHex = c.hex;
        EXPECT_EQ(tbSwitchPortArtNetFilterDialog::MakeUniverseText(m_Art26), wxString(c.text)) << c.hex;
    }
}

TEST_F(FilterDialog, PlusAddsTheChosenUniverseOnce)
{
    Open();
    // With no entry chosen in the choice, "+" adds nothing, neither to m_List nor to the rows.
    Click(6000);  // nothing chosen
    EXPECT_TRUE(m_List.empty());
    EXPECT_EQ(m_Dialog->m_List->GetItemCount(), 0);

    Choose(wxT("4: Floor"));
    Click(6000);
    Choose(wxT("1: Stage"));
    Click(6000);
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art3, m_Art0}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"4: Floor", "1: Stage"}));

    // Again: neither a second entry nor a second row.
    Click(6000);
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art3, m_Art0}));
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(FilterDialog, MinusRemovesExactlyTheSelectedRows)
{
    for (tbUniverse* u : {m_Art0, m_Sacn5, m_Art26, m_Art3})
        m_List.Append(u);
    Open();
    // With nothing selected, "-" must leave all four entries in place.
    SelectRows({});
    Click(6001);
    EXPECT_EQ(Entries().size(), 4u) << "nothing selected, nothing removed";

    // Rows 0, 1 and 3 are Stage, Foyer and Floor, which leaves only Truss.
    SelectRows({0, 1, 3});  // the sACN row included
    Click(6001);
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art26}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"27: Truss"}));
}

TEST_F(FilterDialog, MinusTakesOnlyTheFirstOfARepeatedEntry)
{
    // A show file may name a universe twice; the dialog shows each entry.
    m_List.Append(m_Art0);
    m_List.Append(m_Art3);
    m_List.Append(m_Art0);
    Open();
    // Row 2 is the second Stage entry, yet the first Stage entry is the one removed from m_List;
    // the rows are then rebuilt from the list, giving Stage, Floor.
    SelectRows({2});
    Click(6001);
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art3, m_Art0}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1: Stage", "4: Floor"}));
}

TEST_F(FilterDialog, ChangesStayAfterTheModalRunCloses)
{
    Open();
    // The handler stands in for the modal run: it edits the dialog while the dialog is "shown" and
    // then answers Cancel. The previous handler is put back right after the run.
    const pqModalHandler previous = pqSetModalHandler([this](const pqModalRequest& request) {
        EXPECT_EQ(request.dialog, m_Dialog);
        Choose(wxT("27: Truss"));
        Click(6000);
        return (int)wxID_CANCEL;  // the close box
    });
    pqShowModal(m_Dialog);
    pqSetModalHandler(previous);
    m_Dialog->Destroy();
    m_Dialog = nullptr;
    // Cancel does not undo the Truss that "+" added during the run.
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art26}));
}

TEST_F(FilterDialog, TheChoiceIsFilledOnce)
{
    Open();
    // A universe added after Open does not appear; the choice still holds the three from SetUp.
    Add(tbUNIVERSE_ARTNET, 9, wxT("Later"));
    EXPECT_EQ(m_Dialog->m_Universes->GetCount(), 3u);
}

// The list watches its universes: one deleted from the show leaves it.
TEST_F(FilterDialog, DeletedUniverseLeavesTheList)
{
    m_List.Append(m_Art0);
    m_List.Append(m_Art3);
    m_List.Append(m_Art0);
    // The copy and the assigned list are checked below as well; after the pool removal they must
    // drop the deleted universe just as m_List does.
    tbUniverseRefList copy(m_List);
    tbUniverseRefList assigned;
    assigned = m_List;
    // Only the first of the two Stage entries goes, so Floor, Stage remains.
    EXPECT_TRUE(m_List.RemoveFirst(m_Art0));
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art3, m_Art0}));

    g_Pool->Remove(m_Art0, true, false, true);
    // Events are pumped before the check so that any notification the deletion queued has been
    // delivered to the lists.
    tbtest::PumpEvents();
    EXPECT_EQ(Entries(), (std::vector<tbUniverse*>{m_Art3}));
    EXPECT_EQ(copy.GetItems(), (std::vector<tbUniverse*>{m_Art3}));
    EXPECT_EQ(assigned.GetItems(), (std::vector<tbUniverse*>{m_Art3}));
    // RemoveFirst reports false when the universe is not in the list.
    EXPECT_FALSE(m_List.RemoveFirst(m_Art26));

    // A list that goes first leaves no listener behind on the universe.
    const size_t before = m_Art3->GetReferenceCount();
    {
        tbUniverseRefList shortLived;
        shortLived.Append(m_Art3);
        shortLived.Append(m_Art3);
        // Appending the same universe twice raises its reference count by only 1.
        EXPECT_EQ(m_Art3->GetReferenceCount(), before + 1);
    }
    // Destroying the list brings the count back to its value from before.
    EXPECT_EQ(m_Art3->GetReferenceCount(), before);
}
}  // namespace
