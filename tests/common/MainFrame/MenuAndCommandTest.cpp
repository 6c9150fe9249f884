/*
 * Checks the main menu bar that tbBuildMainMenuBar builds and the command table of tbMainFrame
 * that routes menu ids to handlers. The menu tests read the bar back through wxWidgets: the order
 * of the top menus, and for sampled items their top menu, label, help text, kind and accelerator,
 * plus the recent-files submenu filled from a wxFileHistory. The command tests look ids up by
 * handler name through FindCommand and by member-function pointer through GetCommandTable, whose
 * rows each cover the closed id range first to last. Every Item entry of tbGetMainMenuTable must
 * then resolve to a handler, and no two rows may share an id.
 */
#include "common/MainFrame/MainFrameMenus.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <memory>

namespace
{
// One expected menu item, found by its command id; help is compared exactly, so an empty string
// asserts that the item has no help text.
struct ItemCase
{
    int id;
    const char* menu;   // the title of the top menu that holds it
    const char* label;  // with the mnemonic
    int flags;          // accelerator modifiers; -1: no accelerator
    int key;
    const char* help;
};

// Returns the label of the first top menu in which FindItem finds the id, or an empty string, so
// an item absent from the bar shows as a mismatch with the expected title.
wxString TopMenuOf(wxMenuBar* bar, int id)
{
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenu(i)->FindItem(id))
            return bar->GetMenuLabel(i);
    return wxString();
}
}  // namespace

TEST(MainMenu, MenusInOrder)
{
    // Both arguments null: the bar is built without a file history and without reporting an Open
    // Recent id. The unique_ptr owns it because no frame takes the bar.
    std::unique_ptr<wxMenuBar> bar(tbBuildMainMenuBar(nullptr, nullptr));
    const char* titles[] = {"&File", "&Edit", "&View", "&Layout", "&RDM", "&Utilities", "&Window", "&Help"};
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(bar->GetMenuLabel(i), wxString::FromUTF8(titles[i]));
}

TEST(MainMenu, ItemsLabelsAcceleratorsAndHelp)
{
    std::unique_ptr<wxMenuBar> bar(tbBuildMainMenuBar(nullptr, nullptr));
    const ItemCase cases[] = {
        {5002, "&File", "&New", wxACCEL_CTRL, 'N', "Create new Tembra file"},
        {5004, "&File", "Save As", wxACCEL_CTRL | wxACCEL_SHIFT, 'S', "Save Tembra file as"},
        {5010, "&File", "Print", -1, 0, "Print the Tembra file"},
        {6036, "&File", "Export to csv File", wxACCEL_CTRL, 'E', "Export Tembra file as a csv-file"},
        {6040, "&File", "Partially Load", -1, 0, "Load the configuration of a partial file"},
        {5006, "&File", "E&xit", wxACCEL_CTRL, 'Q', "Quit Tembra"},
        {6046, "&Edit", "Add Tool", wxACCEL_ALT, 'T', "Add new tool"},
        {6051, "&Edit", "Auto Generate &Groups", wxACCEL_CTRL | wxACCEL_SHIFT, 'G', "Auto Generate Groups"},
        {5022, "&Edit", "Preferences", wxACCEL_CTRL, ',', "Open the preferences dialog"},
        {6083, "&Edit", "Redo", wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', "Redo the last Undo"},
        {6007, "&View", "Add &Panel", wxACCEL_CTRL, 'P', "Add new tabbed panel"},
        {6056, "&View", "Show Log", wxACCEL_CTRL | wxACCEL_SHIFT, 'L', "Shows the log"},
        {6060, "&Layout", "Load Layout #0", wxACCEL_CTRL, '0', "Load the Layout with shortcut 0"},
        {6069, "&Layout", "Load Layout #9", wxACCEL_CTRL, '9', "Load the Layout with shortcut 9"},
        {6070, "&Layout", "Update Layout #0", -1, 0, "Update the Layout with shortcut 0"},
        {6084, "&RDM", "Enable/Disable RDM", -1, 0, "Global Enable/Disable RDM Communication"},
        {6017, "&Utilities", "&Detect sACN Universes", wxACCEL_CTRL, 'D', "Detect sACN universes on the network"},
        {5136, "&Window", "Zoom", -1, 0, "Zoom window to fit Screen"},
        {5014, "&Help", "&About", -1, 0, ""},
    };
    for (const ItemCase& c : cases)
    {
        wxMenuItem* item = bar->FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(TopMenuOf(bar.get(), c.id), wxString::FromUTF8(c.menu)) << c.id;
        // Labels carry their accelerator after a tab, as in "&New\tCtrl+N"; cutting at the first
        // tab leaves the label with its mnemonic.
        EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t'), wxString::FromUTF8(c.label)) << c.id;
        EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(c.help)) << c.id;
        EXPECT_EQ(item->GetKind(), wxITEM_NORMAL) << c.id;
        // GetAccel returns a newly allocated entry, or null, that the caller must delete, hence
        // the unique_ptr.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (c.flags < 0)
        {
            EXPECT_EQ(accel, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(accel, nullptr) << c.id;
        EXPECT_EQ(accel->GetFlags(), c.flags) << c.id;
        EXPECT_EQ(accel->GetKeyCode(), c.key) << c.id;
        // Shortcut texts show "Ctrl" on this platform.
        if (c.flags & wxACCEL_CTRL)
        {
            EXPECT_TRUE(accel->ToString().StartsWith(wxT("Ctrl"))) << accel->ToString();
        }
    }
    // Every item of the table is in the bar with its help text.
    for (const tbMenuEntry& e : tbGetMainMenuTable())
        if (e.kind == tbMenuEntry::Item)
        {
            // Covers every Item row of the menu table, including ids the hand-written cases leave
            // out; rows of other kinds are skipped.
            wxMenuItem* item = bar->FindItem(e.id);
            ASSERT_NE(item, nullptr) << e.id;
            EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(e.help)) << e.id;
        }
}

TEST(MainMenu, RecentFilesGoIntoOpenRecent)
{
    // Up to 10 files, numbered from 6023, so the two added files get ids 6023 and 6024, which the
    // bar must hold once the history's menu is in it.
    wxFileHistory history(10, 6023);
    history.AddFileToHistory(wxT("/shows/b.tmb"));
    history.AddFileToHistory(wxT("/shows/a.tmb"));
    int openRecentId = 0;
    // Given a history and an out parameter, the builder puts the files under a submenu and reports
    // that submenu item's id in openRecentId.
    std::unique_ptr<wxMenuBar> bar(tbBuildMainMenuBar(&history, &openRecentId));
    wxMenuItem* recent = bar->FindItem(openRecentId);
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(recent->IsSubMenu());
    EXPECT_EQ(recent->GetItemLabelText(), wxT("Open Recent"));
    ASSERT_EQ(recent->GetSubMenu()->GetMenuItemCount(), 2u);
    EXPECT_NE(bar->FindItem(6023), nullptr);
    EXPECT_NE(bar->FindItem(6024), nullptr);
    // The bar is declared after the history and so destroyed first; detaching the submenu keeps
    // the history from pointing into a menu the bar deletes.
    history.RemoveMenu(recent->GetSubMenu());
}

TEST(CommandTable, RoutesEveryIdToItsHandler)
{
    // An empty handler name is the expected result for an id that no row covers.
    struct Case
    {
        int id;
        const char* handler;
    } cases[] = {
        {5000, "OnOpen"},          {5002, "OnNew"},           {5003, "OnSave"},
        {5004, "OnSaveAs"},        {5006, "OnExit"},          {5010, "OnPrint"},
        {5014, "OnAbout"},         {5022, "OnPreferences"},   {5136, "OnZoom"},
        {6012, "OnLaunchPyrewright"}, {6013, "OnLaunchLanternbook"}, {6016, "OnUpdateFirmware"},
        {6019, "OnUpdateNetworkItems"}, {6021, "OnHighlight"}, {6023, "OnOpenRecent"},
        {6032, "OnOpenRecent"},    {6033, "OnSaveReadOnly"},  {6036, "ExportCsv"},
        {6038, "PublishZip"},      {6042, "ImportShowFile"},  {6045, "OnAddUniverse"},
        {6049, "OnRemoveSelected"}, {6056, "OnShowLog"},      {6057, "OnShowChatPanel"},
        {6060, "OnLoadLayoutShortcut"}, {6069, "OnLoadLayoutShortcut"}, {6070, "OnUpdateLayoutShortcut"},
        {6079, "OnUpdateLayoutShortcut"}, {6084, "OnEnableRdm"}, {6085, "OnRdmDiscovery"},
        {6086, "OnRdmAdditionalDiscovery"}, {6087, "OnAutoMatchFixtures"}, {6088, "OnManualMatchFixtures"},
        // No entries: the tool-bar-only RDM id and ids between the ranges.
        {6020, ""},                {6041, ""},                {6052, ""},
        {6081, ""},                {6022, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tbMainFrame::FindCommand(c.id), wxString::FromUTF8(c.handler)) << c.id;

    // The row's handler itself, not only its name: a row that names one
    // handler and calls another is caught here (the dispatch of commands with
    // a visible effect is tested on a running main window).
    using F = tbMainFrame;
    // Compares pointers to members, which catches a row whose name is right but whose function is
    // another; 6060/6069 and 6070/6079 test both ends of shared ranges.
    const struct
    {
        int id;
        void (F::*handler)(wxCommandEvent&);
    } wired[] = {
        {5000, &F::OnOpen}, {5002, &F::OnNew}, {5003, &F::OnSave}, {5004, &F::OnSaveAs}, {5006, &F::OnExit},
        {5010, &F::OnPrint}, {5014, &F::OnAbout}, {5022, &F::OnPreferences}, {5136, &F::OnZoom},
        {6007, &F::OnAddPanel}, {6008, &F::OnAddTab}, {6009, &F::OnShowPropertyPanel}, {6010, &F::OnShowControlPanel},
        {6011, &F::OnShowToolBar}, {6012, &F::OnLaunchPyrewright}, {6013, &F::OnLaunchLanternbook},
        {6014, &F::OnGetFileInfo}, {6015, &F::OnCheckPatch}, {6016, &F::OnUpdateFirmware},
        {6017, &F::OnDetectSacnUniverses}, {6018, &F::OnUpdateFixtureLibrary}, {6019, &F::OnUpdateNetworkItems},
        {6021, &F::OnHighlight}, {6023, &F::OnOpenRecent}, {6032, &F::OnOpenRecent}, {6033, &F::OnSaveReadOnly},
        {6034, &F::OnSynchronizeShowFile}, {6035, &F::OnSynchronizeFixtureLibrary}, {6036, &F::ExportCsv},
        {6037, &F::OnImportPatch}, {6038, &F::PublishZip}, {6039, &F::OnPartialSave}, {6040, &F::OnPartialLoad},
        {6042, &F::ImportShowFile}, {6043, &F::OnAddFixture}, {6044, &F::OnAddNetworkItem}, {6045, &F::OnAddUniverse},
        {6046, &F::OnAddTool}, {6047, &F::OnAddVLAN}, {6048, &F::OnCaptureScene}, {6049, &F::OnRemoveSelected},
        {6050, &F::OnRecordGroup}, {6051, &F::OnAutoGenerateGroups}, {6056, &F::OnShowLog}, {6057, &F::OnShowChatPanel},
        {6058, &F::OnLoadDefaultLayout}, {6059, &F::OnSaveLayout}, {6060, &F::OnLoadLayoutShortcut},
        {6069, &F::OnLoadLayoutShortcut}, {6070, &F::OnUpdateLayoutShortcut}, {6079, &F::OnUpdateLayoutShortcut},
        {6080, &F::OnSetPassword}, {6082, &F::OnUndo}, {6083, &F::OnRedo}, {6084, &F::OnEnableRdm},
        {6085, &F::OnRdmDiscovery}, {6086, &F::OnRdmAdditionalDiscovery}, {6087, &F::OnAutoMatchFixtures},
        {6088, &F::OnManualMatchFixtures},
    };
    for (const auto& w : wired)
    {
        bool found = false;
        // Every row whose range holds the id must carry the expected handler, so a second covering
        // row with another handler fails even when one row is right.
        for (const F::Command& row : F::GetCommandTable())
            if (w.id >= row.first && w.id <= row.last)
            {
                found = true;
                EXPECT_TRUE(row.handler == w.handler) << w.id << " calls the handler of another command";
            }
        EXPECT_TRUE(found) << w.id;
    }

    // Every menu item has a handler, and the ranges do not overlap.
    for (const tbMenuEntry& e : tbGetMainMenuTable())
    {
        if (e.kind == tbMenuEntry::Item)
        {
            EXPECT_FALSE(tbMainFrame::FindCommand(e.id).empty()) << e.id;
        }
    }
    // Closed ranges [a,b] and [c,d] are disjoint exactly when b < c or d < a: 6060 to 6069 and
    // 6070 to 6079 pass since 6069 < 6070, while a row 6065 to 6072 would fail against both.
    const auto& table = tbMainFrame::GetCommandTable();
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_TRUE(table[i].last < table[j].first || table[j].last < table[i].first) << table[i].name << " " << table[j].name;
}
