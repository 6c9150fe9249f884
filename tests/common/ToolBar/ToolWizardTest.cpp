// The tool wizard: the page paths of each tool type, the proposed names,
// what Finish writes into the tool, and an edit that is cancelled or whose
// tool is deleted while the wizard is open.
#include "ToolShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/ToolBar/ToolBar.h"
#include "common/ToolBar/ToolWizard.h"
#include "tests/Library/Dialogs/WizardRoute.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <memory>

using dlgtest::Next;
using dlgtest::Route;
using tbtest::ToolShow;

namespace
{
// Deleter for Wizard. It calls Destroy rather than delete, then pumps events so the pending
// destruction completes before the next case or TearDown runs.
struct WizardCloser
{
    void operator()(tbToolWizard* w) const
    {
        w->Destroy();
        tbtest::PumpEvents();
    }
};
using Wizard = std::unique_ptr<tbToolWizard, WizardCloser>;

// Takes index steps along Next from first. PageAt(first, 0) is first itself, and the result is
// null if the chain ends early.
pqWizardPage* PageAt(pqWizardPage* first, size_t index)
{
    pqWizardPage* p = first;
    for (size_t i = 0; p && i < index; ++i)
        p = Next(p);
    return p;
}
}  // namespace

class ToolWizardTest : public ToolShow
{
protected:
    // A null tool opens the wizard on a new tool. A given tool is edited, as the "Edit Tool" title
    // and the tool's values in the wizard show below.
    Wizard Make(tbToolObject* tool = nullptr) { return Wizard(new tbToolWizard(nullptr, tool)); }
};

TEST_F(ToolWizardTest, PagePathsByToolType)
{
    // pages holds the page IDs that Route must visit, in order, for the chosen type and
    // selections.
    struct Case
    {
        const char* name;
        int type, select, action, universeAction;
        std::vector<int> pages;
    };
    // Each route starts 6000, 6001 and ends 6017, 6018. For fixtures, group selection adds 6007
    // and a macro action adds 6010 and 6011; "one, macro" gets all three. Universe control adds
    // 6004 to the release route.
    const std::vector<Case> cases = {
        {"fixtures, all", 0, 0, 0, 0, {6000, 6001, 6006, 6008, 6017, 6018}},
        {"fixtures, live", 0, 4, 2, 0, {6000, 6001, 6006, 6008, 6017, 6018}},
        {"fixtures, group", 0, 1, 0, 0, {6000, 6001, 6006, 6007, 6008, 6017, 6018}},
        {"fixtures, one, macro", 0, 2, 3, 0, {6000, 6001, 6006, 6007, 6008, 6010, 6011, 6017, 6018}},
        {"fixtures, custom, macro", 0, 3, 3, 0, {6000, 6001, 6006, 6008, 6010, 6011, 6017, 6018}},
        {"universe, release", 1, 0, 0, 0, {6000, 6001, 6002, 6003, 6017, 6018}},
        {"universe, control", 1, 0, 0, 1, {6000, 6001, 6002, 6003, 6004, 6017, 6018}},
        {"scene", 2, 0, 0, 0, {6000, 6001, 6012, 6013, 6014, 6017, 6018}},
        {"group select", 3, 0, 0, 0, {6000, 6001, 6015, 6017, 6018}},
        {"partial file", 4, 0, 0, 0, {6000, 6001, 6016, 6017, 6018}},
    };
    for (const Case& c : cases)
    {
        Wizard w = Make();
        w->m_ToolType = c.type;
        w->m_SelectType = c.select;
        w->m_FixtureAction = c.action;
        w->m_UniverseAction = c.universeAction;
        // CreatePage(6000) builds the first page; Route follows the chain from it and collects the
        // IDs.
        pqWizardPage* first = w->CreatePage(6000, nullptr);
        EXPECT_EQ(Route(first, tbToolWizard::PAGE_TOOL_TYPE), c.pages) << c.name;
        // The options page offers the default fade only to a fixture
        // release or default.
        pqWizardPage* options = PageAt(first, c.pages.size() - 2);
        // The options page is second to last in every route (6017), so index pages.size() - 2
        // reaches it.
        auto* check = dynamic_cast<pqWizardPageCheckListBox*>(options);
        ASSERT_NE(check, nullptr) << c.name;
        // Worked: "fixtures, all" has type 0 and action 0, giving two entries; "fixtures, live"
        // has action 2, giving one; every other type also gives one.
        EXPECT_EQ(check->m_Count, c.type == 0 && c.action <= 1 ? 2 : 1) << c.name;
    }
}

TEST_F(ToolWizardTest, ProposedNames)
{
    struct Case
    {
        int type, select, action, universeAction, sceneAction;
        const char* target;
        const char* expected;
    };
    // Expected names take the number before the colon of a target ("12: Spot & (L)" gives "#12
    // Fade Out"), drop the path and extension of a partial file ("Rig (B)"), and use "Play" or
    // "Control" for action 1 and "Release" for 0.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, "", "All Release"},
        {0, 1, 2, 0, 0, "3: Front Wash", "Front Wash Lock"},
        {0, 2, 4, 0, 0, "12: Spot & (L)", "#12 Fade Out"},
        {0, 3, 5, 0, 0, "", "Custom Release Fade Out"},
        {0, 4, 3, 0, 0, "", "Live Selected Strobe"},
        {0, 0, 1, 0, 0, "", "All Default"},
        {1, 0, 0, 1, 0, "", "Control Stage"},
        {1, 0, 0, 0, 0, "", "Release Stage"},
        {2, 0, 0, 0, 1, "", "Play Scene 2: Intro"},
        {2, 0, 0, 0, 0, "", "Release Scene 2: Intro"},
        {3, 0, 0, 0, 0, "3: Front", "Select 3: Front"},
        {4, 0, 0, 0, 0, "", "Switch To Rig (B)"},
    };
    for (const Case& c : cases)
    {
        Wizard w = Make();
        w->m_ToolType = c.type;
        w->m_SelectType = c.select;
        w->m_FixtureAction = c.action;
        w->m_UniverseAction = c.universeAction;
        w->m_SceneAction = c.sceneAction;
        w->m_Target = wxString::FromUTF8(c.target);
        // These are set in every case, so each expected name shows that a type ignores the fields
        // it does not use.
        w->m_Macro = wxT("Strobe");
        w->m_Universe = wxT("Stage");
        w->m_Scene = wxT("2: Intro");
        w->m_PartialFile = wxT("/shows/nodes/Rig (B).tmb");
        EXPECT_EQ(w->BuildToolDescription(), wxString::FromUTF8(c.expected));
    }
}

TEST_F(ToolWizardTest, NewToolAcceptingEveryPage)
{
    Wizard w = Make();
    pqWizardPage* first = w->CreatePage(6000, nullptr);
    // Index 5 on the fixtures-all route is 6018, the last page; its text is the proposed name.
    auto* name = dynamic_cast<pqWizardPageTextCtrl*>(PageAt(first, 5));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->m_Text->GetValue(), wxT("All Release"));
    tbToolObject* tool = w->BuildTool();
    // BuildTool on a new wizard returns a fresh tool, owned here.
    std::unique_ptr<tbToolObject> owned(tool);
    EXPECT_EQ(tool->m_ToolType.GetValue(), 0);
    EXPECT_EQ(tool->m_SelectType.GetValue(), 0);
    EXPECT_EQ(tool->m_FixtureAction.GetValue(), 0);
    EXPECT_EQ(tool->m_Name.GetValue(), wxT("All Release"));
    EXPECT_EQ(tool->m_BitmapNr.GetValue(), 0u);
    EXPECT_FALSE(tool->m_Confirmation.GetValue());
    EXPECT_FALSE(tool->m_UseFade.GetValue());
    EXPECT_EQ(tbToolWizard::NextToolNumber(), 1);
}

TEST_F(ToolWizardTest, BuildToolPerType)
{
    tbFixture* a = Spot(1, wxT("A"));
    tbFixture* b = Spot(2, wxT("B"));
    Spot(3, wxT("C"));
    // Spots 1 and 2 are selected and spot 3 is not. The custom tool must take exactly the two
    // selected IDs, in that order.
    a->SetSelected(true, false);
    b->SetSelected(true, false);
    // Two universes share the name "Stage". The universe tool must resolve to the one added later,
    // Art-Net 9, not sACN 4.
    tbUniverse* first = Add(tbUNIVERSE_SACN, 4, wxT("Stage"));
    Add(tbUNIVERSE_ARTNET, 9, wxT("Stage"));
    (void)first;

    // Custom selection: the fixtures selected now; SelectNr 0.
    Wizard custom = Make();
    custom->m_SelectType = tbToolObject::SELECT_CUSTOM;
    custom->m_Target = wxT("7: x");
    custom->m_FixtureAction = tbToolObject::FIXTURE_RELEASE_FADE_OUT;
    // With options 3 and a fade-out action, confirmation comes out set but fade does not.
    custom->m_Options = 3;
    // CreatePage runs before BuildTool in each case here. In the universe case it is what fills
    // m_Universe, as the check after it shows.
    custom->CreatePage(6000, nullptr);
    std::unique_ptr<tbToolObject> customTool(custom->BuildTool());
    ASSERT_EQ(customTool->m_FixtureIDs.size(), 2u);
    EXPECT_EQ(customTool->m_FixtureIDs[1], 2);
    EXPECT_EQ(customTool->m_SelectNr.GetValue(), 0u);
    EXPECT_EQ(customTool->m_FadeIntensityType.GetValue(), 2);
    EXPECT_TRUE(customTool->m_Confirmation.GetValue());
    EXPECT_FALSE(customTool->m_UseFade.GetValue());  // only a release or default fades

    // Universe: the last universe of that name.
    Wizard universe = Make();
    universe->m_ToolType = tbToolObject::TOOL_UNIVERSE;
    universe->CreatePage(6000, nullptr);
    EXPECT_EQ(universe->m_Universe, wxT("Stage"));
    std::unique_ptr<tbToolObject> universeTool(universe->BuildTool());
    EXPECT_EQ(universeTool->m_UniverseId.GetValue(), 9u);
    EXPECT_EQ(universeTool->m_UniverseType.GetValue(), tbUNIVERSE_ARTNET);

    // Scene: seconds times 1000.
    tbToolObject* edited = Tool(tbToolObject::TOOL_SCENE);
    // Worked: 2500 ms shows as 2 whole seconds in the wizard, and Finish writes back 2 * 1000 =
    // 2000, so the half second is lost.
    edited->m_FadeTime.SetValue(2500);
    edited->m_BitmapNr.SetValue(6);
    Wizard scene = Make(edited);
    EXPECT_EQ(scene->m_FadeTime, 2);
    pqWizardPage* page = scene->CreatePage(6000, nullptr);
    auto* spin = dynamic_cast<pqWizardPageSpinCtrl*>(PageAt(page, 3));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->m_SpinCtrl->GetValue(), 2);
    EXPECT_EQ(spin->m_SpinCtrl->GetMax(), 300);
    EXPECT_EQ(scene->m_Bitmap, 6);
    scene->m_Scene = wxT("5: Intro");
    // An edit returns the same tool object, which stays in the pool, so it is not wrapped in a
    // unique_ptr.
    EXPECT_EQ(scene->BuildTool(), edited);
    EXPECT_EQ(edited->m_FadeTime.GetValue(), 2000u);
    // "5: Intro" gives scene ID 5, the number before the colon.
    EXPECT_EQ(edited->m_SceneId.GetValue(), 5u);
    EXPECT_EQ(edited->GetBitmapIndex(), 6);

    // Macro: the separator entry and the selected fixture's macros.
    Wizard macro = Make();
    macro->m_FixtureAction = tbToolObject::FIXTURE_MACRO;
    pqWizardPage* macroFirst = macro->CreatePage(6000, nullptr);
    auto* macros = dynamic_cast<pqWizardPageChoice*>(PageAt(macroFirst, 3));
    ASSERT_NE(macros, nullptr);
    // Five entries: the separator at index 3, then the selected spot's macro "Strobe" at index 4.
    EXPECT_EQ(macros->m_Choices.size(), 5u);
    EXPECT_EQ(macros->m_Choices[3], wxT("-- Spot Macros --"));
    EXPECT_EQ(macros->m_Choices[4], wxT("Strobe"));
    macro->m_FadeIntensity = 1;
    macro->m_Macro = wxT("Strobe");
    std::unique_ptr<tbToolObject> macroTool(macro->BuildTool());
    EXPECT_EQ(macroTool->m_Macro.GetValue(), wxT("Strobe"));
    EXPECT_EQ(macroTool->m_FadeIntensityType.GetValue(), 1);
}

TEST_F(ToolWizardTest, EditingStartsFromTheToolAndCancelLeavesItAsItWas)
{
    Group(3, {1});
    // Two groups, so the group list has a choice besides the tool's group 8.
    Group(8, {});
    tbToolObject* tool = Tool(tbToolObject::TOOL_GROUP_SELECT);
    tool->m_SelectNr.SetValue(8);
    tool->m_Name.SetValue(wxT("Mine"));
    // Set beforehand so the checks can show that the command page's edit never reached the tool.
    tool->m_UniverseControlString.SetValue(wxT("1 @ 10"));
    {
        // The scope ends by destroying the wizard without Finish, which is the cancel here. The
        // checks after the scope run once the wizard is gone.
        Wizard w = Make(tool);
        EXPECT_EQ(w->GetTitle(), wxT("Edit Tool"));
        EXPECT_EQ(w->m_Target, wxT("8: G"));
        pqWizardPage* first = w->CreatePage(6000, nullptr);
        auto* groups = dynamic_cast<pqWizardPageListChoice*>(Next(first));
        ASSERT_NE(groups, nullptr);
        EXPECT_EQ(w->m_Target, wxT("8: G"));  // the list starts at the tool's group
        // Every page that edits something is changed, then the wizard is cancelled.
        w->m_ToolType = tbToolObject::TOOL_UNIVERSE;
        w->m_UniverseAction = 1;
        // RebuildNext re-derives the chain after the type change. The universe-control route is
        // then used, where index 3 is the command page and index 6 the name page.
        first->RebuildNext();
        auto* name = dynamic_cast<pqWizardPageTextCtrl*>(PageAt(first, 6));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->m_Text->GetValue(), wxT("Mine"));  // an edited tool keeps its name
        name->m_Text->SetValue(wxT("Other"));
        auto* command = dynamic_cast<pqWizardPageTextCtrl*>(PageAt(first, 3));
        ASSERT_NE(command, nullptr);
        command->m_Text->SetValue(wxT("1 > 512 @ 0"));
    }
    // None of the page edits reached the tool: its type, action, name, command and group are as
    // they were.
    EXPECT_EQ(tool->m_ToolType.GetValue(), tbToolObject::TOOL_GROUP_SELECT);
    EXPECT_EQ(tool->m_UniverseAction.GetValue(), 0);
    EXPECT_EQ(tool->m_Name.GetValue(), wxT("Mine"));
    EXPECT_EQ(tool->m_UniverseControlString.GetValue(), wxT("1 @ 10"));
    EXPECT_EQ(tool->m_SelectNr.GetValue(), 8u);
}

TEST_F(ToolWizardTest, EditedToolDeletedWhileTheWizardIsOpen)
{
    wxFrame frame(nullptr, wxID_ANY, wxT("f"));
    // The bar is a child of the stack frame, so the frame's destructor destroys it too.
    tbToolBar* bar = new tbToolBar(&frame, wxID_ANY);
    tbToolObject* tool = Tool(tbToolObject::TOOL_FIXTURE);
    bar->AddTool(tool);
    frame.Show();
    // Sizing and BuildButtons give entry 0 a real button, whose screen position the context menu
    // needs below.
    bar->SetSize(200, 200);
    bar->BuildButtons();
    tbtest::PumpEvents();
    wxWindow* button = bar->GetEntry(0)->m_Button;
    // The wizard's run deletes the tool (a show opened meanwhile) and then finishes.
    pqModalHandler old = pqSetModalHandler([&](const pqModalRequest& r) {
        if (r.kind == pqModalRequest::Dialog && dynamic_cast<tbToolWizard*>(r.dialog))
            g_Pool->Remove(tool, true, true, true);
        return wxID_OK;
    });
    // A point inside the button makes that button's tool the context tool, which the ASSERT
    // confirms.
    std::unique_ptr<wxMenu> menu(bar->BuildContextMenu(button->GetScreenRect().GetPosition() + wxPoint(3, 3)));
    wxCommandEvent edit(wxEVT_MENU, tbToolBar::ID_EDIT_TOOL);
    ASSERT_EQ(bar->GetContextTool(), tool);
    bar->OnMenuCommand(edit);
    pqSetModalHandler(old);
    // The removed tool's entry is gone from the bar after the edit returns.
    EXPECT_EQ(bar->GetEntryCount(), 0u);
    // Pumped while the frame and bar still exist, so events left by the removal run before they
    // are destroyed.
    tbtest::PumpEvents();
}

TEST_F(ToolWizardTest, FadeTimePageFitsTheRunningWizard)
{
    // The wizard starts with the fixture pages; choosing Scene brings the
    // fade time page, which is wider than any page the wizard started with.
    Wizard w = Make();
    // Measured inside the handler and checked after Run returns, because the lambda must return a
    // dialog result.
    bool reached = false;
    wxRect spinRect, pageClient, pageRect, wizardClient;
    int spinBest = 0;
    pqModalHandler old = pqSetModalHandler([&](const pqModalRequest& r) {
        // Other modal requests are cancelled, so only this wizard's run is driven.
        if (r.kind != pqModalRequest::Dialog || r.dialog != w.get())
            return wxID_CANCEL;
        w->Show();
        tbtest::PumpEvents();
        auto* type = static_cast<pqWizardPage*>(w->GetCurrentPage());
        dlgtest::Pick(type, tbToolObject::TOOL_SCENE);
        // Type, action and scene pages lead to the fade time page.
        for (int i = 0; i < 3; ++i)
        {
            static_cast<pqWizardPage*>(w->GetCurrentPage())->PressNext();
            // The pump gives each page change and its layout a chance to settle before the next
            // press or measurement.
            tbtest::PumpEvents(50);
        }
        auto* page = dynamic_cast<pqWizardPageSpinCtrl*>(w->GetCurrentPage());
        // If the pages led elsewhere, reached stays false and the ASSERT after Run fails.
        if (page)
        {
            reached = true;
            spinRect = page->m_SpinCtrl->GetRect();
            spinBest = page->m_SpinCtrl->GetBestSize().x;
            pageClient = wxRect(page->GetClientSize());
            pageRect = page->GetRect();
            wizardClient = wxRect(w->GetClientSize());
        }
        w->Hide();
        return wxID_CANCEL;
    });
    // Run is expected to return true even though the handler answers cancel.
    EXPECT_TRUE(w->Run());
    pqSetModalHandler(old);
    ASSERT_TRUE(reached);
    // The spin control must fit inside its page, and the page inside the wizard's client area.
    // Both are measured after the wizard moved to this wider page.
    EXPECT_TRUE(pageClient.Contains(spinRect)) << spinRect.GetRight() << " > " << pageClient.GetRight();
    EXPECT_GE(spinRect.width, spinBest);
    EXPECT_TRUE(wizardClient.Contains(pageRect)) << pageRect.GetRight() << " > " << wizardClient.GetRight();
}
