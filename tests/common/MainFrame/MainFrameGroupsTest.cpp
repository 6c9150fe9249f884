// Groups in a real frame: Add Fixture's group, Record Group (Ctrl+G), and
// the groups of a show saved and opened again.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/Dialogs/WizardPageSearchFixture.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/Platform/ResourceLocator.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabPanel.h"
#include "Library/Dialogs/FilterList.h"
#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Starts a frame whose library has a two-parameter Spot and a one-parameter Wash. The helpers
// drive Add Fixture through the modal seam and read back a group's member ids.
class MainFrameGroupsTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        StartFrame("manufacturer = Acme\nfixture = Spot, Standard\nparameter = Intensity\nparameter = Pan\n"
                   "fixture = Wash, Standard\nparameter = Dimmer\n");
    }

    // Add Fixture with count fixtures of the spot and that group name.
    void AddFixtures(int count, const wxString& group)
    {
        // The recorder sends each modal dialog to the callback. Any dialog that is not the fixture
        // wizard is cancelled.
        tbtest::ModalRecorder rec;
        rec.OnDialog([&](wxDialog* d) {
            auto* wizard = dynamic_cast<tbFixtureWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            wizard->m_Count = count;
            // An empty name here means no group is made, as the first test checks.
            wizard->m_GroupName.SetValue(group);
            return int(wxID_OK);
        });
        // This command opens the Add Fixture wizard.
        Command(6043);
    }
    // Copies the member ids in their stored order, so comparisons also check the order.
    static std::vector<int> Members(tbGroup* g) { return std::vector<int>(g->m_FixtureIDs.begin(), g->m_FixtureIDs.end()); }
};
}  // namespace

TEST_F(MainFrameGroupsTest, AddFixtureMakesTheWizardsGroup)
{
    AddFixtures(3, wxT("Front"));
    AddFixtures(1, wxT("Single"));
    AddFixtures(0, wxT("Empty"));
    AddFixtures(2, wxString());  // no name: no group
    const std::vector<tbGroup*> groups = Objects<tbGroup>();
    // Only three groups exist, because the nameless Add Fixture made none.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0]->GetName(), wxT("Front"));
    // Group ids run 1, 2, 3 in the order the groups were made.
    EXPECT_EQ(groups[0]->GetId(), 1u);
    EXPECT_EQ(Members(groups[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(groups[1]->GetName(), wxT("Single"));
    EXPECT_EQ(groups[1]->GetId(), 2u);
    // The second Add Fixture starts at 11 after fixtures 1 to 3, so its one fixture is 11.
    EXPECT_EQ(Members(groups[1]), (std::vector<int>{11}));
    EXPECT_EQ(groups[2]->GetName(), wxT("Empty"));
    EXPECT_EQ(groups[2]->GetId(), 3u);
    // A group is still made for zero fixtures, just with no members.
    EXPECT_TRUE(groups[2]->m_FixtureIDs.empty());
    // The new group is not left selected.
    EXPECT_FALSE(groups[0]->IsSelected());
}

TEST_F(MainFrameGroupsTest, RecordGroupAndTheGroupsOfASavedShow)
{
    // Four nameless fixtures, ids 1 to 4, and no group.
    AddFixtures(4, wxString());
    const std::vector<tbFixture*> fixtures = Objects<tbFixture>();
    ASSERT_EQ(fixtures.size(), 4u);
    // Deselects fixture 1 so that only 2, 3 and 4 go into the recorded group.
    fixtures[0]->SetSelected(false);
    {
        tbtest::ModalRecorder rec;
        wxString shown;
        // Records the dialog's title and the name it offers, then accepts that name.
        rec.OnDialog([&](wxDialog* d) {
            auto* dialog = dynamic_cast<tbStringDialog*>(d);
            if (!dialog)
                return int(wxID_CANCEL);
            shown = dialog->GetTitle() + wxT("|") + dialog->m_Text->GetValue();
            return int(wxID_OK);
        });
        Command(6050);  // Record Group, Ctrl+G
        // The offered name is made from the selection: three fixtures of type Spot.
        EXPECT_EQ(shown, wxT("New Group Name|Spot (3x)"));
    }
    std::vector<tbGroup*> groups = Objects<tbGroup>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(Members(groups[0]), (std::vector<int>{2, 3, 4}));

    // Saved and opened: the group comes back; selecting it selects its fixtures.
    const wxString path = m_Home->File(wxT("groups.tmb"));
    // The show is saved and then opened again from the same file.
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    ASSERT_TRUE(m_Frame->OpenShow(path));
    // The groups are read afresh from the opened show.
    groups = Objects<tbGroup>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->GetName(), wxT("Spot (3x)"));
    EXPECT_EQ(Members(groups[0]), (std::vector<int>{2, 3, 4}));
    g_Pool->DeselectAll(true);
    // Selecting the group passes the selection on to its fixtures, which are 2, 3 and 4.
    groups[0]->SetSelected(true, true, 0);
    std::vector<bool> selected;
    for (tbFixture* f : Objects<tbFixture>())
        selected.push_back(f->IsSelected());
    EXPECT_EQ(selected, (std::vector<bool>{false, true, true, true}));
}

TEST_F(MainFrameGroupsTest, AGroupListSelectsTheGroupsFixturesAndOffersItsMenu)
{
    // The frame puts its first layout up once it is idle: that happens
    // before the tab is added.
    tbtest::PumpEvents(300);
    // The fixtures are 1 and 2 for Front, 11 and 12 for Back, and 21 with no group.
    AddFixtures(2, wxT("Front"));
    AddFixtures(2, wxT("Back"));
    AddFixtures(1, wxString());
    tbTabPanel* centre = nullptr;
    // The centre tab panel is the one named "0".
    for (tbTabPanel* p : FindTabPanels(&m_Frame->m_AuiManager))
        if (p->GetName() == wxT("0"))
            centre = p;
    ASSERT_NE(centre, nullptr);
    tbTabInfo tab;
    tab.Type = wxT("tbFilterList");
    tab.Name = wxT("Groups");
    // The filter keeps only objects whose GenericDescription is Group, so the nameless fixture
    // adds no row.
    tab.Filter = wxT("GenericDescription==Group");
    ASSERT_TRUE(centre->AddTab(&tab, -1));
    auto* list = dynamic_cast<pqFilterList*>(centre->GetCurrentPage());
    ASSERT_NE(list, nullptr);
    pqVirtualObjectList* rows = list->GetList();
    ASSERT_EQ(rows->GetItemCount(), 2);
    // The group's columns: its ID and name.
    EXPECT_EQ(list->GetColumnLabels()[0], wxT("ID"));
    EXPECT_EQ(list->GetColumnLabels()[1], wxT("Name"));

    const std::vector<tbGroup*> groups = Objects<tbGroup>();
    ASSERT_EQ(groups.size(), 2u);
    // A result of -1 would mean the Back group has no row.
    const long back = list->FindRow(groups[1]);
    ASSERT_NE(back, -1);
    g_Pool->DeselectAll(true);
    // A list selection event is built by hand for the Back row and sent to the list.
    wxListEvent click(wxEVT_LIST_ITEM_SELECTED, rows->GetId());
    click.SetEventObject(rows);
    click.m_itemIndex = back;
    rows->GetEventHandler()->ProcessEvent(click);
    std::vector<bool> selected;
    for (tbFixture* f : Objects<tbFixture>())
        selected.push_back(f->IsSelected());
    // Only fixtures 11 and 12 end up selected, and the group row itself does not stay selected.
    EXPECT_EQ(selected, (std::vector<bool>{false, false, true, true, false}));
    EXPECT_FALSE(groups[1]->IsSelected());

    // The list's menu carries the group's entries.
    std::unique_ptr<wxMenu> menu(list->BuildContextMenu());
    EXPECT_NE(menu->FindItem(6100), nullptr);
    EXPECT_NE(menu->FindItem(6101), nullptr);
    EXPECT_EQ(menu->FindItem(6100)->GetItemLabelText(), wxT("Update Group"));

    // Set for a look at the window (an outside screenshot): the frame stays
    // up that many milliseconds.
    // The fixture menu on fixture 11: a duplicate of it, then the selected
    // two replaced by the wash.
    tbFixture* eleven = Objects<tbFixture>()[2];
    wxCommandEvent duplicate(wxEVT_MENU, tbFixture::ID_DUPLICATE);
    eleven->OnContextMenu(duplicate, m_Frame);
    {
        tbtest::ModalRecorder rec;
        // The replace wizard must be titled after the fixture being replaced. Its template is
        // switched to the Wash before it is accepted.
        rec.OnDialog([](wxDialog* d) {
            auto* wizard = dynamic_cast<tbFixtureWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            EXPECT_EQ(wizard->GetTitle(), wxT("Replace Acme Spot Standard"));
            tbFixture* t = wizard->m_Template;
            t->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), wxT("Wash"), wxT("Standard")));
            t->m_Name.SetValue(wxT("Wash"));
            t->m_Type.SetValue(wxT("Wash"));
            return int(wxID_OK);
        });
        wxCommandEvent replace(wxEVT_MENU, tbFixture::ID_REPLACE);
        eleven->OnContextMenu(replace, m_Frame);
    }
    std::vector<wxString> names;
    for (tbFixture* f : Objects<tbFixture>())
        names.push_back(wxString::Format(wxT("%u %s"), f->m_Id.GetValue(), f->m_Name.GetValue()));
    // After the duplicate and the replace, 11 and 12 are Wash 1 and Wash 2, 21 is unchanged, and
    // the duplicate comes last as "12 Spot 1".
    EXPECT_EQ(names, (std::vector<wxString>{wxT("1 Spot 1"), wxT("2 Spot 2"), wxT("11 Wash 1"), wxT("12 Wash 2"), wxT("21 Spot"),
                                            wxT("12 Spot 1")}));

    // The group list first, then the fixture list beside it.
    if (const char* wait = getenv("TEMBRA_SHOT_WAIT"))
    {
        // Half of the wait goes to the group list, and the other half to the Fixtures tab once it
        // is selected.
        tbtest::PumpEvents(atoi(wait) / 2);
        for (size_t i = 0; i < centre->GetTabCount(); ++i)
            if (centre->GetPageText(i) == wxT("Fixtures"))
                centre->SetSelection(i);
        tbtest::PumpEvents(atoi(wait) / 2);
    }
}
