// The tab panel's own rules: caption fitting, where tabs go, panel names,
// making tabs from descriptions, the tab menu and its commands, and the
// new-tab page placing a copied or moved tab.
#include "common/TabPanel/TabPanel.h"

#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

namespace
{
// Every character 10 pixels wide, so ".." is 20.
std::vector<int> TenPerChar(const wxString& title)
{
    // Widths are cumulative, as text-extent calls return them: element i - 1 is the width of the
    // first i characters, so "abc" gives 10, 20 and 30.
    std::vector<int> widths;
    for (size_t i = 1; i <= title.length(); ++i)
        widths.push_back(10 * (int)i);
    return widths;
}

// Builds a wxArrayString from literals, the type FitTitles takes and returns.
wxArrayString Titles(std::initializer_list<const wxChar*> texts)
{
    wxArrayString out;
    for (const wxChar* t : texts)
        out.Add(t);
    return out;
}

// Converted to std::vector so EXPECT_EQ can compare and print both sides.
std::vector<wxString> Vec(const wxArrayString& a)
{
    return std::vector<wxString>(a.begin(), a.end());
}
}  // namespace

TEST(TabCaptions, FitTitlesTable)
{
    // Two tabs on a panel W wide: budget 2 x ((W - 60) / 2 - 22).
    const struct
    {
        const char* what;
        std::initializer_list<const wxChar*> titles;
        int width;
        std::initializer_list<const wxChar*> expected;
    } cases[] = {
        {"fits: unchanged", {wxT("abcdef"), wxT("ghijkl")}, 1000, {wxT("abcdef"), wxT("ghijkl")}},
        // 120 pixels of titles, budget 110: one pass on the left one of the tie.
        {"tie: leftmost first", {wxT("abcdef"), wxT("ghijkl")}, 214, {wxT("abc.."), wxT("ghijkl")}},
        // Budget 100: the left one, then the right one (now the longest).
        {"tie: then the other", {wxT("abcdef"), wxT("ghijkl")}, 204, {wxT("abc.."), wxT("ghi..")}},
        // Under 60 pixels the budget is negative: all down to at most 2.
        {"narrow panel", {wxT("Universes"), wxT("ab"), wxT("abc"), wxT("x")}, 50, {wxT(".."), wxT("ab"), wxT(".."), wxT("x")}},
        {"3 characters give ..", {wxT("abc")}, 0, {wxT("..")}},
        {"1 and 2 never", {wxT("a"), wxT("bc")}, 0, {wxT("a"), wxT("bc")}},
        {"longest first", {wxT("abcd"), wxT("abcdefgh")}, 214, {wxT("abcd"), wxT("abcde..")}},
    };
    // Worked case: W = 214 gives (214 - 60) / 2 - 22 = 55 per tab, budget 110; the titles take
    // 120, so "abcdef" goes to "abc.." (30 + 20 = 50) and the total becomes 110. At W = 204 the
    // budget is 100 and "ghijkl" is cut as well. In "longest first" the budget is also 110, and
    // "abcdefgh" becomes "abcde.." (50 + 20), which with "abcd" makes 110.
    for (const auto& c : cases)
    {
        // The last argument is passed as 20 in every case.
        const wxArrayString fitted = tbTabPanel::FitTitles(Titles(c.titles), c.width, TenPerChar, 20);
        // The case label is printed with any failure, so a broken row can be told from the others.
        EXPECT_EQ(Vec(fitted), Vec(Titles(c.expected))) << c.what;
    }
}

TEST(TabCaptions, LongestNameIndexTakesTheFirstOfAtLeastThree)
{
    // No title with three or more characters gives -1; among "abcd" and "wxyz", tied at four, the
    // first, index 1, is returned.
    EXPECT_EQ(tbTabPanel::LongestNameIndex(Titles({wxT("ab"), wxT("a")})), -1);
    EXPECT_EQ(tbTabPanel::LongestNameIndex(Titles({wxT("abc"), wxT("abcd"), wxT("wxyz")})), 1);
    EXPECT_EQ(tbTabPanel::LongestNameIndex(Titles({wxT("abc")})), 0);
}

namespace
{
// Gives each test a shown frame and a fresh pool; no pane manager and no host hooks are set up, so
// these tests drive panels directly.
class TabPanelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldPool = g_Pool;
        g_Pool = &m_Pool;
        // Cleared both here and in TearDown, since copy and move commands leave their state in
        // this global.
        g_DragTabInfo = tbTabInfo();
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"), wxPoint(0, 0), wxSize(900, 500));
        m_Frame->Show();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        tbtest::PumpEvents();
        m_Pool.Clear(false, true);
        g_Pool = m_OldPool;
        g_DragTabInfo = tbTabInfo();
    }
    // Only type, name and filter are set; every other field keeps the tbTabInfo default.
    tbTabInfo Describe(const wxString& type, const wxString& name, const wxString& filter = wxString())
    {
        tbTabInfo tab;
        tab.Type = type;
        tab.Name = name;
        tab.Filter = filter;
        return tab;
    }
    void AddPlan(tbTabPanel* panel, const wxString& name)
    {
        tbTabInfo tab = Describe(wxT("tbFilterCanvas"), name);
        ASSERT_TRUE(panel->AddTab(&tab, -1));
    }
    static std::vector<wxString> Names(tbTabPanel* panel)
    {
        std::vector<wxString> names;
        for (size_t i = 0; i + 1 < panel->GetPageCount(); ++i)
            names.push_back(panel->GetPage(i)->GetName());
        return names;
    }
    // Takes ownership of the menu and deletes it; a null menu gives an empty list.
    static std::vector<int> MenuIds(wxMenu* menu)
    {
        std::vector<int> ids;
        if (menu)
            for (wxMenuItem* item : menu->GetMenuItems())
                ids.push_back(item->GetId());
        delete menu;
        return ids;
    }
    // Runs the update-UI handler, where the panel acts on the new-tab page and a pending copy or
    // move.
    void Update(tbTabPanel* panel)
    {
        wxUpdateUIEvent event(tbTabPanel::ID_NOTEBOOK);
        panel->OnUpdateUI(event);
    }

    pqPool m_Pool;
    pqPool* m_OldPool = nullptr;
    wxFrame* m_Frame = nullptr;
};

using V = std::vector<wxString>;
}  // namespace

TEST_F(TabPanelFixture, NewPanelHasOnlyTheNewTabPageAndStoresNothing)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    ASSERT_EQ(panel->GetPageCount(), 1u);
    EXPECT_EQ(panel->GetPageText(0), wxT("+"));
    EXPECT_EQ(panel->GetId(), 6000);
    EXPECT_EQ(panel->GetName(), wxT("0"));
    // Fitting leaves the "+" caption as it is, even with no other tab.
    panel->FitTabCaptions();
    EXPECT_EQ(panel->GetPageText(0), wxT("+"));
    tbTabInfoList list;
    // The "+" page is not stored, so a fresh panel yields an empty list.
    panel->StoreTabInfos(list);
    EXPECT_TRUE(list.empty());
    // A fresh panel does not run the wizard by itself.
    tbtest::ModalRecorder modal;
    Update(panel);
    EXPECT_EQ(modal.Count(), 0u);
}

TEST_F(TabPanelFixture, InsertTabIndexRule)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    AddPlan(panel, wxT("A"));
    AddPlan(panel, wxT("B"));
    // Index -1 appends before the "+" page, which stays last.
    panel->InsertTab(new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("C")), wxString(), -1);
    EXPECT_EQ(Names(panel), (V{wxT("A"), wxT("B"), wxT("C")}));
    // An index equal to the page count, "+" included, also lands before "+".
    panel->InsertTab(new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("D")), wxString(),
                     (int)panel->GetPageCount());
    EXPECT_EQ(Names(panel), (V{wxT("A"), wxT("B"), wxT("C"), wxT("D")}));
    wxString caption;
    // The caption is taken by reference: left empty, it is filled with the window's name.
    panel->InsertTab(new wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("E")), caption, 0);
    EXPECT_EQ(caption, wxT("E"));  // the caller's empty caption became the name
    EXPECT_EQ(Names(panel), (V{wxT("E"), wxT("A"), wxT("B"), wxT("C"), wxT("D")}));
    // The inserted tab becomes the selection.
    EXPECT_EQ(panel->GetSelection(), 0);
    EXPECT_EQ(panel->GetPageText(panel->GetPageCount() - 1), wxT("+"));
}

TEST_F(TabPanelFixture, NarrowPanelShortensEveryCaptionToTwoCharacters)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    AddPlan(panel, wxT("Universes"));
    AddPlan(panel, wxT("ab"));
    // At 50 pixels the budget is negative, as in the table's narrow row.
    panel->SetSize(50, 200);
    panel->FitTabCaptions();
    EXPECT_EQ(panel->GetPageText(0), wxT(".."));
    EXPECT_EQ(panel->GetPageText(1), wxT("ab"));
    EXPECT_EQ(panel->GetPage(0)->GetName(), wxT("Universes"));  // only the caption
    EXPECT_EQ(panel->GetPageText(2), wxT("+"));
}

TEST_F(TabPanelFixture, NewPanelNameTable)
{
    const struct
    {
        std::initializer_list<const wxChar*> docked;
        std::initializer_list<const wxChar*> floating;
        const wxChar* expected;
    } cases[] = {
        {{wxT("0"), wxT("1"), wxT("3")}, {}, wxT("2")},
        {{wxT("0"), wxT("1")}, {wxT("2"), wxT("3")}, wxT("4")},
        {{}, {}, wxT("0")},
        {{wxT("a"), wxT("~delete~")}, {}, wxT("0")},
    };
    // Expected names: 0, 1 and 3 in use give the lowest free, "2"; panels of a floating frame
    // count too, giving "4"; names that are not digits, "~delete~" among them, are ignored, so
    // "0".
    for (const auto& c : cases)
    {
        wxFrame* host = new wxFrame(nullptr, wxID_ANY, wxT("host"));
        for (const wxChar* name : c.docked)
            new tbTabPanel(host, wxID_ANY, name);
        // The floating frame is a child of the host, so its panels are reached through
        // host->GetChildren().
        wxFrame* floating = new wxFrame(host, wxID_ANY, wxT("f"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, wxT("frame"));
        for (const wxChar* name : c.floating)
            new tbTabPanel(floating, wxID_ANY, name);
        // A window that is no tab panel does not count, whatever its name.
        new wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("5"));
        EXPECT_EQ(tbTabPanel::NewPanelName(host->GetChildren()), wxString(c.expected));
        // Destroy is deferred; the pumping after the loop deletes the frames.
        host->Destroy();
    }
    tbtest::PumpEvents();
}

TEST_F(TabPanelFixture, AddTabPerType)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));

    tbTabInfo list = Describe(wxT("tbFilterList"), wxT("Fixtures"), wxT("GenericDescription==Fixture"));
    // A filter on fixtures makes a filter list as the first page.
    ASSERT_TRUE(panel->AddTab(&list, -1));
    EXPECT_TRUE(dynamic_cast<tbFilterList*>(panel->GetPage(0)));

    tbTabInfo plan = Describe(wxT("tbFilterCanvas"), wxT("Plan"));
    plan.Zoom = 1.5f;
    plan.GridSize = 25;
    plan.PositionX = -40;
    plan.Options = 3;
    ASSERT_TRUE(panel->AddTab(&plan, -1));
    tbTabInfo back;
    // Reads the live tab back, so the values come from the canvas rather than from plan.
    panel->StoreTabInfo(1, &back);
    EXPECT_EQ(back.Type, wxT("tbFilterCanvas"));
    EXPECT_FLOAT_EQ(back.Zoom, 1.5f);
    EXPECT_FLOAT_EQ(back.GridSize, 25);
    EXPECT_EQ(back.Options, 3);

    // A universe view shows a universe of the show; one the show lacks is not
    // made (nor added to the show).
    auto* three = new tbUniverse();
    three->m_Id.SetValue(3);
    three->m_UniverseType.SetValueFromVariant(wxVariant(1L));
    m_Pool.Add(three);
    tbTabInfo universe = Describe(wxT("tbUniverseCanvas"), wxT("View U"));
    universe.UniverseID = 4;
    universe.UniverseType = 1;
    // Universe 4 is not in the pool: AddTab fails and the pool count stays 1, so nothing was added
    // to it.
    EXPECT_FALSE(panel->AddTab(&universe, -1));
    EXPECT_EQ(m_Pool.GetCount(), 1u);
    universe.UniverseID = 3;
    universe.Options = 5;
    universe.Zoom = 2;
    // With universe 3 it succeeds, and the view shows the pool's object rather than a new one.
    ASSERT_TRUE(panel->AddTab(&universe, -1));
    EXPECT_EQ(m_Pool.GetCount(), 1u);
    auto* view = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(2));
    ASSERT_TRUE(view && view->GetUniverse());
    EXPECT_EQ(view->GetUniverse()->GetId(), 3);
    tbTabInfo storedUniverse;
    panel->StoreTabInfo(2, &storedUniverse);
    EXPECT_EQ(storedUniverse.UniverseID, 3u);
    EXPECT_EQ(storedUniverse.UniverseType, 1);
    EXPECT_EQ(storedUniverse.Options, 5);

    tbTabInfo fixtures = Describe(wxT("tbFilterFixtureCanvas"), wxT("Levels"), wxT("GenericDescription==Fixture"));
    fixtures.Options = 1;
    ASSERT_TRUE(panel->AddTab(&fixtures, -1));
    auto* host = dynamic_cast<tbFilterFixtureCanvas*>(panel->GetPage(3));
    ASSERT_TRUE(host);
    // The description's Options become the fixture canvas's view mode.
    EXPECT_EQ(host->GetFixtureCanvas()->GetViewMode(), 1);

    // Failures add nothing and leave the description as it was.
    tbTabInfo none = Describe(wxT("tbFilterList"), wxT("Nothing"), wxT("Name==x"));
    EXPECT_FALSE(panel->AddTab(&none, -1));
    tbTabInfo other = Describe(wxT("tbSomething"), wxT("Other"));
    EXPECT_FALSE(panel->AddTab(&other, -1));
    tbTabInfo badUniverse = Describe(wxT("tbUniverseCanvas"), wxT("Bad"));
    badUniverse.UniverseType = 9;
    // An unknown universe type also fails.
    EXPECT_FALSE(panel->AddTab(&badUniverse, -1));
    // A failed AddTab leaves the caller's description untouched.
    EXPECT_EQ(none.Name, wxT("Nothing"));
    EXPECT_EQ(Names(panel), (V{wxT("Fixtures"), wxT("Plan"), wxT("View U"), wxT("Levels")}));

    // The template order: a filter naming universes and fixtures takes the
    // fixture columns, since the fixture row comes first.
    tbTabInfo both = Describe(wxT("tbFilterList"), wxT("Both"), wxT("GenericDescription==Universe,GenericDescription==Fixture"));
    ASSERT_TRUE(panel->AddTab(&both, -1));
    tbTabInfo universes = Describe(wxT("tbFilterList"), wxT("U"), wxT("GenericDescription==Universe"));
    ASSERT_TRUE(panel->AddTab(&universes, -1));
    auto* fixtureList = dynamic_cast<tbFilterList*>(panel->GetPage(0));
    auto* bothList = dynamic_cast<tbFilterList*>(panel->GetPage(4));
    auto* universeList = dynamic_cast<tbFilterList*>(panel->GetPage(5));
    // The list filtered on both takes the fixture list's columns and not the universe list's.
    EXPECT_EQ(bothList->GetAllColumnLabels(), fixtureList->GetAllColumnLabels());
    EXPECT_NE(bothList->GetAllColumnLabels(), universeList->GetAllColumnLabels());

    // The columns of a description replace the template's.
    tbTabInfo columns = Describe(wxT("tbFilterList"), wxT("Cols"), wxT("GenericDescription==Fixture"));
    tbTabInfo full;
    panel->StoreTabInfo(0, &full);
    ASSERT_GE(full.ColumnLabels.size(), 2u);
    // A single column taken from a real fixture list, with a width of 77, replaces the template's
    // whole set.
    columns.ColumnLabels.Add(full.ColumnLabels[1]);
    columns.ColumnWidths.Add(77);
    ASSERT_TRUE(panel->AddTab(&columns, -1));
    tbTabInfo stored;
    panel->StoreTabInfo(6, &stored);
    EXPECT_EQ(Vec(stored.ColumnLabels), Vec(columns.ColumnLabels));
    ASSERT_EQ(stored.ColumnWidths.size(), 1u);
    EXPECT_EQ(stored.ColumnWidths[0], 77);
}

TEST_F(TabPanelFixture, HasListWithFilterComparesExactly)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    EXPECT_FALSE(panel->HasListWithFilter(wxT("GenericDescription==RDM Device")));
    tbTabInfo list = Describe(wxT("tbFilterList"), wxT("RDM"), wxT("GenericDescription==RDM Device,Name==x"));
    ASSERT_TRUE(panel->AddTab(&list, -1));
    // Match is on the whole filter string, not on a part of it.
    EXPECT_FALSE(panel->HasListWithFilter(wxT("GenericDescription==RDM Device")));
    EXPECT_TRUE(panel->HasListWithFilter(wxT("GenericDescription==RDM Device,Name==x")));
}

TEST_F(TabPanelFixture, TabMenuPerState)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    AddPlan(panel, wxT("A"));
    // One filtered tab: change filter, name, copy.
    EXPECT_EQ(MenuIds(panel->BuildTabMenu()), (std::vector<int>{6002, 6003, 6006}));
    panel->InsertTab(new tbUniverseCanvas(panel, wxID_ANY, wxT("U"), nullptr), wxString(), -1);
    AddPlan(panel, wxT("C"));
    panel->SetSelection(0);
    // The menu differs by position: at the first tab it lacks 6004, at the last it lacks 6005, and
    // the middle tab has both.
    EXPECT_EQ(MenuIds(panel->BuildTabMenu()), (std::vector<int>{6001, 6002, 6003, 6006, 6007, 6005}));
    panel->SetSelection(1);  // a universe view has no filter
    EXPECT_EQ(MenuIds(panel->BuildTabMenu()), (std::vector<int>{6001, 6003, 6006, 6007, 6004, 6005}));
    panel->SetSelection(2);
    EXPECT_EQ(MenuIds(panel->BuildTabMenu()), (std::vector<int>{6001, 6002, 6003, 6006, 6007, 6004}));
    // The new-tab page is no tab: no menu and no command for it.
    panel->ChangeSelection(3);
    EXPECT_EQ(panel->BuildTabMenu(), nullptr);
    panel->ExecuteTabCommand(tbTabPanel::ID_CLOSE_TAB);
    // The close command on the "+" page removes nothing.
    EXPECT_EQ(panel->GetPageCount(), 4u);
}

TEST_F(TabPanelFixture, CloseRenameRefilterAndMoveCommands)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    panel->SetSize(800, 400);  // wide enough for whole captions
    AddPlan(panel, wxT("A"));
    AddPlan(panel, wxT("B"));
    AddPlan(panel, wxT("C"));
    // With no dialog handler set, the rename dialog below is cancelled and changes nothing.
    tbtest::ModalRecorder modal;

    panel->SetSelection(0);
    // The selection moves with the tab, so the next command moves the same tab again.
    panel->ExecuteTabCommand(tbTabPanel::ID_MOVE_RIGHT);
    EXPECT_EQ(Names(panel), (V{wxT("B"), wxT("A"), wxT("C")}));
    EXPECT_EQ(panel->GetSelection(), 1);
    panel->ExecuteTabCommand(tbTabPanel::ID_MOVE_RIGHT);
    EXPECT_EQ(Names(panel), (V{wxT("B"), wxT("C"), wxT("A")}));
    panel->ExecuteTabCommand(tbTabPanel::ID_MOVE_RIGHT);  // already last: nothing
    EXPECT_EQ(Names(panel), (V{wxT("B"), wxT("C"), wxT("A")}));
    panel->ExecuteTabCommand(tbTabPanel::ID_MOVE_LEFT);
    EXPECT_EQ(Names(panel), (V{wxT("B"), wxT("A"), wxT("C")}));
    EXPECT_EQ(panel->GetPageText(3), wxT("+"));

    // Rename: cancelled changes nothing; OK renames page and caption.
    panel->ExecuteTabCommand(tbTabPanel::ID_CHANGE_NAME);
    EXPECT_EQ(panel->GetPage(1)->GetName(), wxT("A"));
    modal.OnDialog([](wxDialog* d) {
        auto* dialog = dynamic_cast<tbStringDialog*>(d);
        dialog->m_Text->SetValue(wxT("Stage"));
        return (int)wxID_OK;
    });
    panel->ExecuteTabCommand(tbTabPanel::ID_CHANGE_NAME);
    EXPECT_EQ(panel->GetPage(1)->GetName(), wxT("Stage"));
    EXPECT_EQ(panel->GetPageText(1), wxT("Stage"));

    modal.OnDialog([](wxDialog* d) {
        auto* dialog = dynamic_cast<tbStringDialog*>(d);
        EXPECT_EQ(dialog->GetTitle(), wxT("Change the default filter"));
        dialog->m_Text->SetValue(wxT("Name==x"));
        return (int)wxID_OK;
    });
    // The filter dialog writes its text straight into the canvas's filter.
    panel->ExecuteTabCommand(tbTabPanel::ID_CHANGE_FILTER);
    EXPECT_EQ(dynamic_cast<tbFilterCanvas*>(panel->GetPage(1))->GetFilter(), wxT("Name==x"));

    panel->ExecuteTabCommand(tbTabPanel::ID_CLOSE_TAB);
    // Closing the selected tab at index 1 leaves index 0 selected.
    EXPECT_EQ(Names(panel), (V{wxT("B"), wxT("C")}));
    EXPECT_EQ(panel->GetSelection(), 0);
    panel->ExecuteTabCommand(tbTabPanel::ID_CLOSE_TAB);
    EXPECT_EQ(Names(panel), (V{wxT("C")}));
    panel->ExecuteTabCommand(tbTabPanel::ID_CLOSE_TAB);  // the only tab stays
    EXPECT_EQ(Names(panel), (V{wxT("C")}));
}

TEST_F(TabPanelFixture, CopyPlacedToHereOnAnyPanelAndMoveLeavesOnlyOnceBuilt)
{
    tbTabPanel* first = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    tbTabPanel* second = new tbTabPanel(m_Frame, wxID_ANY, wxT("1"));
    AddPlan(first, wxT("A"));
    AddPlan(first, wxT("B"));
    AddPlan(second, wxT("X"));
    tbtest::ModalRecorder modal;

    first->SetSelection(1);
    first->ExecuteTabCommand(tbTabPanel::ID_CREATE_COPY);
    // The command alone leaves nothing pending; the "+" pages change only on the next update-UI.
    EXPECT_FALSE(g_DragTabInfo.m_NoTabPending);
    // Each panel's update-UI turns its "+" caption into "To here", on the source panel as well.
    Update(first);
    Update(second);
    EXPECT_EQ(first->GetPageText(2), _("To here"));
    EXPECT_EQ(second->GetPageText(1), _("To here"));
    // "To here" in the same panel adds an identical tab at the end.
    first->SetSelection(2);
    Update(first);
    EXPECT_EQ(Names(first), (V{wxT("A"), wxT("B"), wxT("B")}));
    // Placing the copy sets the pending flag, and the next update of the other panel gives its "+"
    // caption back.
    EXPECT_TRUE(g_DragTabInfo.m_NoTabPending);
    Update(second);
    EXPECT_EQ(first->GetPageText(3), wxT("+"));
    EXPECT_EQ(second->GetPageText(1), wxT("+"));
    EXPECT_EQ(modal.Count(), 0u);  // no wizard ran

    // Move the first tab: it stays until the other panel has built it.
    first->SetSelection(0);
    first->ExecuteTabCommand(tbTabPanel::ID_MOVE_TO_PANEL);
    // A move only records the tab; the source keeps it until another panel has built it.
    EXPECT_EQ(Names(first), (V{wxT("A"), wxT("B"), wxT("B")}));
    second->SetSelection(1);
    Update(second);
    EXPECT_EQ(Names(second), (V{wxT("X"), wxT("A")}));
    EXPECT_EQ(Names(first), (V{wxT("B"), wxT("B")}));
    // The source's selection is not left on its "+" page after the tab leaves.
    EXPECT_NE(first->GetSelection(), (int)first->GetPageCount() - 1);

    // A moved tab whose description yields no tab stays where it was, and
    // the next selection of the new-tab page runs the wizard.
    first->SetSelection(0);
    first->ExecuteTabCommand(tbTabPanel::ID_MOVE_TO_PANEL);
    // The type is changed after the command so the target's build fails.
    g_DragTabInfo.Type = wxT("tbNothing");
    second->SetSelection(2);
    Update(second);
    EXPECT_EQ(Names(first), (V{wxT("B"), wxT("B")}));
    EXPECT_EQ(Names(second), (V{wxT("X"), wxT("A")}));
    EXPECT_TRUE(g_DragTabInfo.m_NoTabPending);
    // With the flag pending, this update runs the wizard; the recorder cancels it and the
    // selection goes back to the last tab, index 1.
    Update(second);
    EXPECT_EQ(modal.Count(), 1u);  // the wizard, cancelled
    EXPECT_EQ(second->GetSelection(), 1);
}

TEST_F(TabPanelFixture, MovedTabClosedBeforeItIsPlacedIsNotLookedFor)
{
    tbTabPanel* first = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    tbTabPanel* second = new tbTabPanel(m_Frame, wxID_ANY, wxT("1"));
    AddPlan(first, wxT("A"));
    AddPlan(first, wxT("B"));
    AddPlan(first, wxT("C"));
    AddPlan(second, wxT("X"));
    first->SetSelection(1);
    first->ExecuteTabCommand(tbTabPanel::ID_MOVE_TO_PANEL);
    // Closed between the move command and its placing.
    first->ExecuteTabCommand(tbTabPanel::ID_CLOSE_TAB);  // B goes before it is placed
    EXPECT_EQ(Names(first), (V{wxT("A"), wxT("C")}));
    second->SetSelection(1);
    // The tab is still built from the stored description, and the source is not searched for the
    // closed page.
    Update(second);
    EXPECT_EQ(Names(second), (V{wxT("X"), wxT("B")}));
    EXPECT_EQ(Names(first), (V{wxT("A"), wxT("C")}));
}

TEST_F(TabPanelFixture, StoredDescriptionCarriesNothingOfAnEarlierTab)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    auto* seven = new tbUniverse();
    seven->m_Id.SetValue(7);
    seven->m_UniverseType.SetValueFromVariant(wxVariant(0L));
    m_Pool.Add(seven);
    tbTabInfo universe = Describe(wxT("tbUniverseCanvas"), wxT("U"));
    universe.UniverseID = 7;
    ASSERT_TRUE(panel->AddTab(&universe, -1));
    // The selected tab's description is written into g_DragTabInfo.
    panel->StoreSelectedTabInfo();
    EXPECT_EQ(g_DragTabInfo.UniverseID, 7u);
    // A universe view without a universe does not take the earlier one.
    panel->InsertTab(new tbUniverseCanvas(panel, wxID_ANY, wxT("Empty"), nullptr), wxString(), -1);
    panel->StoreSelectedTabInfo();
    EXPECT_EQ(g_DragTabInfo.Name, wxT("Empty"));
    EXPECT_EQ(g_DragTabInfo.UniverseID, 0u);
}

TEST_F(TabPanelFixture, UniverseViewForgetsItsDeletedUniverse)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    auto* universe = new tbUniverse();
    auto* view = new tbUniverseCanvas(panel, wxID_ANY, wxT("U"), universe);
    panel->InsertTab(view, wxString(), -1);
    // Deleting the universe clears the view's pointer, and storing the tab still works without it.
    delete universe;
    EXPECT_EQ(view->GetUniverse(), nullptr);
    tbTabInfo stored;
    panel->StoreTabInfo(0, &stored);
    EXPECT_EQ(stored.Type, wxT("tbUniverseCanvas"));
}

TEST_F(TabPanelFixture, AddTabRequestAsksForANameAndAlwaysFreesTheRecord)
{
    tbTabPanel* panel = new tbTabPanel(m_Frame, wxID_ANY, wxT("0"));
    tbtest::ModalRecorder modal;
    // The event carries the text and a heap record as client data; the test name expects the panel
    // to free the record whether the dialog is accepted or not.
    wxCommandEvent request(pqEVT_FILTER_TEXT_CHANGED);
    request.SetString(wxT("Spot"));
    auto* record = new tbTabInfo(Describe(wxT("tbFilterList"), wxT("Fixtures"), wxT("GenericDescription==Fixture")));
    request.SetClientData(record);
    // The recorder has no handler yet, so the name dialog is cancelled and no tab is added.
    panel->GetEventHandler()->ProcessEvent(request);  // cancelled: freed, nothing added
    EXPECT_EQ(panel->GetTabCount(), 0u);
    modal.OnDialog([](wxDialog* d) {
        auto* dialog = dynamic_cast<tbStringDialog*>(d);
        // The proposed name is the event's text, a space and the record's name.
        EXPECT_EQ(dialog->m_Text->GetValue(), wxT("Spot Fixtures"));
        return (int)wxID_OK;
    });
    request.SetClientData(new tbTabInfo(Describe(wxT("tbFilterList"), wxT("Fixtures"), wxT("GenericDescription==Fixture"))));
    panel->GetEventHandler()->ProcessEvent(request);
    ASSERT_EQ(panel->GetTabCount(), 1u);
    EXPECT_EQ(panel->GetPage(0)->GetName(), wxT("Spot Fixtures"));
    tbTabInfo stored;
    panel->StoreTabInfo(0, &stored);
    // The event's text is appended to the stored filter after a comma.
    EXPECT_EQ(stored.Filter, wxT("GenericDescription==Fixture,Spot"));
}
