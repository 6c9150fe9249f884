// Scenes and auto-group in a real frame: Capture Scene (Alt+S), the scene
// list with its menu, Update and Duplicate from it, Auto Generate Groups
// (Shift+Ctrl+G), and a show with scenes saved and opened again. With
// TEMBRA_SHOT_DIR set it keeps screenshots of the wizards and lists there.
#include "common/PrivateNetwork.h"
#include "Library/Dialogs/FilterList.h"
#include "Library/Dialogs/WizardPages.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/AutoGroupWizard.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/SceneWizard.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobox.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test starts a frame on a fixture library of one maker with a Spot (Intensity, Pan) and a
// Wash (Dimmer), both in mode Standard, then waits for the first layout.
class MainFrameScenesTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override
    {
        // If the frame cannot start, SetUp returns before pumping any events.
        if (!StartFrame("manufacturer = Acme\nfixture = Spot, Standard\nparameter = Intensity\nparameter = Pan\n"
                        "fixture = Wash, Standard\nparameter = Dimmer\n"))
            return;
        // The frame puts its first layout up once it is idle.
        tbtest::PumpEvents(300);
    }

    // Builds a fixture linked to the library entry for Acme, this type and mode Standard, named
    // after its type and id (e.g. "Spot 1"), and adds it to the pool.
    tbFixture* AddFixture(unsigned id, const wxString& type, const wxString& location)
    {
        auto* f = new tbFixture();
        f->AttachToShow();
        f->m_Id.SetValue(id);
        f->m_Manufacturer.SetValue(wxT("Acme"));
        f->m_Type.SetValue(type);
        f->m_Mode.SetValue(wxT("Standard"));
        f->m_Name.SetValue(type + wxString::Format(wxT(" %u"), id));
        f->m_Location.SetValue(location);
        f->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), type, wxT("Standard")));
        g_Pool->Add(f, true, false);
        return f;
    }
    // The panel named "0", or nullptr if the manager holds none.
    tbTabPanel* Centre()
    {
        for (tbTabPanel* p : FindTabPanels(&m_Frame->m_AuiManager))
            if (p->GetName() == wxT("0"))
                return p;
        return nullptr;
    }
    // Adds a list tab to panel "0" and returns it, relying on AddTab making the new tab current;
    // returns nullptr when there is no panel "0", AddTab fails, or the current page is not a
    // pqFilterList.
    pqFilterList* AddList(const wxString& name, const wxString& filter)
    {
        tbTabInfo tab;
        tab.Type = wxT("tbFilterList");
        tab.Name = name;
        tab.Filter = filter;
        if (!Centre() || !Centre()->AddTab(&tab, -1))
            return nullptr;
        return dynamic_cast<pqFilterList*>(Centre()->GetCurrentPage());
    }
    // With TEMBRA_SHOT_DIR set: the screen as it stands into that folder.
    static void Shot(const char* name)
    {
        // Nothing happens unless TEMBRA_SHOT_DIR names a folder. The screen settles over 400 pump
        // rounds and is then captured with the import command, whose failure fails the test; the
        // name goes inside single quotes, so it must contain none.
        const char* dir = getenv("TEMBRA_SHOT_DIR");
        if (!dir || !*dir)
            return;
        tbtest::PumpEvents(400);
        const std::string command = std::string("import -window root '") + dir + "/" + name + "' >/dev/null 2>&1";
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << command;
    }
    // With TEMBRA_SHOT_DIR set: the wizard that the modal seam is asked to
    // run shown on its page, for a shot of it, and hidden again.
    static void ShotOfPage(wxWizard* wizard, wxWizardPage* page, const char* name)
    {
        // Needs the folder and a page. The wizard is shown, turned to the page only if another
        // page is current, captured, and hidden again so the modal run carries on as before.
        const char* dir = getenv("TEMBRA_SHOT_DIR");
        if (!dir || !*dir || !page)
            return;
        wizard->Show();
        if (wizard->GetCurrentPage() != page)
            wizard->ShowPage(page);
        Shot(name);
        wizard->Hide();
    }

    // The show files the test writes.
    tbtest::TempDir m_Shows;
};
}  // namespace

TEST_F(MainFrameScenesTest, CaptureListUpdateDuplicateAndTheShowFile)
{
    tbFixture* spot = AddFixture(1, wxT("Spot"), wxT("Front"));
    AddFixture(2, wxT("Wash"), wxT("Back"));
    // Only the Spot's first parameter gets a direct value, 180; its second stays unset.
    spot->m_Parameters[0]->SetDirectValue(180, 0);

    // Capture Scene: every fixture, controlled parameters, a name.
    {
        tbtest::ModalRecorder rec;
        rec.OnDialog([](wxDialog* d) {
            auto* wizard = dynamic_cast<tbSceneWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            EXPECT_EQ(wizard->GetTitle(), wxT("Add Scene"));
            // The wizard opens with every fixture chosen; parameter choice 1 keeps controlled
            // parameters only, so the scene stores {180, -1}, with -1 for the unset second
            // parameter.
            EXPECT_EQ(wizard->m_FixtureChoice, tbSceneWizard::CHOICE_ALL);
            wizard->m_ParameterChoice = 1;
            wizard->m_SceneName.SetValue(wxT("Front look"));
            return int(wxID_OK);
        });
        Command(6048);
    }
    std::vector<tbScene*> scenes = Objects<tbScene>();
    ASSERT_EQ(scenes.size(), 1u);
    tbScene* look = scenes[0];
    EXPECT_EQ(look->GetName(), wxT("Front look"));
    // The first scene gets id 1.
    EXPECT_EQ(look->GetId(), 1u);
    EXPECT_EQ(look->GetSceneFixtures()[0]->m_Values, (std::vector<std::int32_t>{180, -1}));

    // The scene list: ID and name, the scene's two entries.
    pqFilterList* list = AddList(wxT("Scenes"), wxT("GenericDescription==Scene"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetColumnLabels()[0], wxT("ID"));
    EXPECT_EQ(list->GetColumnLabels()[1], wxT("Name"));
    // The context menu is built for the selection, so the scene has to be selected first.
    look->SetSelected(true, true, 0);
    std::unique_ptr<wxMenu> menu(list->BuildContextMenu());
    ASSERT_NE(menu->FindItem(6101), nullptr);
    EXPECT_EQ(menu->FindItem(6101)->GetItemLabelText(), wxT("Update Scene"));
    EXPECT_NE(menu->FindItem(6102), nullptr);

    // A second scene of one fixture picked in the wizard's list, then the
    // first duplicated and updated: the copy comes last, and the update
    // moves the first after it with the next number.
    {
        tbtest::ModalRecorder rec;
        rec.OnDialog([](wxDialog* d) {
            auto* wizard = dynamic_cast<tbSceneWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            auto* fixtures = dynamic_cast<pqWizardPageRadio*>(wizard->GetCurrentPage());
            if (!fixtures)
                return int(wxID_CANCEL);
            // Setting the radio box raises no event, so one is sent directly for the page to react
            // as it would to a click; the next page must then be the fixture list.
            fixtures->m_RadioBox->SetSelection(tbSceneWizard::CHOICE_FIXTURE);
            wxCommandEvent radio(wxEVT_RADIOBOX, fixtures->m_RadioBox->GetId());
            radio.SetInt(tbSceneWizard::CHOICE_FIXTURE);
            fixtures->m_RadioBox->GetEventHandler()->ProcessEvent(radio);
            auto* list = dynamic_cast<pqWizardPageListChoice*>(fixtures->GetNext());
            EXPECT_NE(list, nullptr);
            if (!list)
                return int(wxID_CANCEL);
            // Choices read "id: name"; row 1 is fixture 2, so the scene holds fixture ID 2 only.
            EXPECT_EQ(std::vector<wxString>(list->m_Choices.begin(), list->m_Choices.end()),
                      (std::vector<wxString>{wxT("1: Spot 1"), wxT("2: Wash 2")}));
            wxListEvent pick(wxEVT_LIST_ITEM_SELECTED, list->m_List->GetId());
            pick.m_itemIndex = 1;
            // The row is selected and the event sent, as a click would do both.
            list->m_List->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            list->m_List->GetEventHandler()->ProcessEvent(pick);
            ShotOfPage(wizard, list, "scene-wizard-fixture-list.png");
            wizard->m_SceneName.SetValue(wxT("Back look"));
            return int(wxID_OK);
        });
        Command(6048);
    }
    ASSERT_EQ(Objects<tbScene>().size(), 2u);
    EXPECT_EQ(Objects<tbScene>()[1]->GetFixtureIDs(), (std::vector<std::int32_t>{2}));
    wxCommandEvent duplicate(wxEVT_MENU, tbScene::ID_DUPLICATE_SCENE);
    // Duplicate first, then a new value of 33 on the Spot's second parameter, then Update on the
    // first scene.
    look->OnContextMenu(duplicate, list);
    spot->m_Parameters[1]->SetDirectValue(33, 0);
    {
        tbtest::ModalRecorder rec;
        rec.OnDialog([](wxDialog* d) {
            auto* wizard = dynamic_cast<tbSceneWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            // Update reopens the wizard with the scene's own parameter choice, 1.
            EXPECT_EQ(wizard->GetTitle(), wxT("Update Scene"));
            EXPECT_EQ(wizard->m_ParameterChoice, 1);
            ShotOfPage(wizard, wizard->GetCurrentPage(), "scene-wizard-update.png");
            return int(wxID_OK);
        });
        wxCommandEvent update(wxEVT_MENU, tbScene::ID_UPDATE_SCENE);
        look->OnContextMenu(update, list);
    }
    std::vector<wxString> rows;
    for (tbScene* s : Objects<tbScene>())
        rows.push_back(wxString::Format(wxT("%u %s"), s->GetId(), s->GetName()));
    // The copy takes 3, and the update renumbers the first scene to 4 and moves it last, so id 1
    // is gone.
    EXPECT_EQ(rows, (std::vector<wxString>{wxT("2 Back look"), wxT("3 Front look (Copy)"), wxT("4 Front look")}));
    // The list refreshes through events, hence the 600 rounds before its rows are counted.
    tbtest::PumpEvents(600);
    EXPECT_EQ(list->GetList()->GetItemCount(), 3);
    // The list shows the updated scene's new number.
    const long row = list->FindRow(look);
    ASSERT_NE(row, -1);
    EXPECT_EQ(list->GetList()->GetItemText(row, 0), wxT("4"));
    // Update recaptured the Spot: 180 is kept and 33 is now stored for the second parameter.
    EXPECT_EQ(look->GetSceneFixtures()[0]->m_Values, (std::vector<std::int32_t>{180, 33}));
    Shot("scene-list-after-duplicate-and-update.png");

    // Saved, opened and saved again: the same file; Play puts the levels back.
    const wxString path = m_Shows.File(wxT("scenes.tmb"));
    // Save, open and save again must give byte-equal files, so nothing is lost or reordered on the
    // way.
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    const std::string first = tbtest::ReadFile(path);
    ASSERT_TRUE(m_Frame->OpenShow(path));
    ASSERT_TRUE(m_Frame->SaveShow(path, false));
    EXPECT_EQ(tbtest::ReadFile(path), first);
    scenes = Objects<tbScene>();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[2]->GetName(), wxT("Front look"));
    tbFixture* reopened = Objects<tbFixture>()[0];
    // After opening, no direct level is set; Play puts 180 and 33 back on the direct layer, and
    // Release returns it to -1.
    EXPECT_EQ(reopened->m_Parameters[0]->GetLayerValue(tbLAYER_DIRECT), -1);
    scenes[2]->Play(0);
    EXPECT_EQ(reopened->m_Parameters[0]->GetLayerValue(tbLAYER_DIRECT), 180);
    EXPECT_EQ(reopened->m_Parameters[1]->GetLayerValue(tbLAYER_DIRECT), 33);
    scenes[2]->Release(0);
    EXPECT_EQ(reopened->m_Parameters[0]->GetLayerValue(tbLAYER_DIRECT), -1);
}

TEST_F(MainFrameScenesTest, AutoGenerateGroupsMakesTheGroupsOnFinishOnly)
{
    // Spots at Truss 1, at Truss 2 and nowhere, plus one Wash at Truss 1. Fixture 4 has no
    // location, so it counts only in the type group, which makes "All Spot (3x)".
    AddFixture(1, wxT("Spot"), wxT("Truss 1"));
    AddFixture(2, wxT("Spot"), wxT("Truss 2"));
    AddFixture(3, wxT("Wash"), wxT("Truss 1"));
    AddFixture(4, wxT("Spot"), wxString());
    // Cancelled first, then finished; each group below exists once, so the cancelled run made
    // none.
    for (int answer : {int(wxID_CANCEL), int(wxID_OK)})
    {
        tbtest::ModalRecorder rec;
        rec.OnDialog([answer](wxDialog* d) {
            auto* wizard = dynamic_cast<tbAutoGroupWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            EXPECT_EQ(wizard->GetTitle(), wxT("Auto Generate Groups"));
            // Every kind ticked on the first page.
            auto* kinds = dynamic_cast<pqWizardPageCheckListBox*>(wizard->GetCurrentPage());
            EXPECT_NE(kinds, nullptr);
            if (!kinds)
                return int(wxID_CANCEL);
            // Ticking item 1 and sending the event directly must leave m_GroupKinds at 7.
            kinds->m_CheckListBox->Check(1, true);
            wxCommandEvent tick(wxEVT_CHECKLISTBOX, kinds->m_CheckListBox->GetId());
            tick.SetInt(1);
            kinds->m_CheckListBox->GetEventHandler()->ProcessEvent(tick);
            EXPECT_EQ(wizard->m_GroupKinds, 7u);
            if (answer == wxID_OK)
            {
                // Screenshots are taken on the finished run only.
                ShotOfPage(wizard, kinds, "auto-group-wizard-1-kinds.png");
                ShotOfPage(wizard, kinds->GetNext(), "auto-group-wizard-2-replace.png");
            }
            return answer;
        });
        Command(6051);
    }
    std::vector<wxString> names;
    for (tbGroup* g : Objects<tbGroup>())
        names.push_back(wxString::Format(wxT("%u %s"), g->GetId(), g->GetName()));
    // Type groups come first, then locations, then location and type pairs; e.g. Truss 1 holds
    // Spot 1 and Wash 3, giving "(2x)", and each pair holds one fixture.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("1 All Spot (3x)"), wxT("2 All Wash (1x)"), wxT("3 All Fixtures at Truss 1 (2x)"),
                                            wxT("4 All Fixtures at Truss 2 (1x)"), wxT("5 Truss 1 Spot (1x)"),
                                            wxT("6 Truss 1 Wash (1x)"), wxT("7 Truss 2 Spot (1x)")}));
    pqFilterList* list = AddList(wxT("Groups"), wxT("GenericDescription==Group"));
    ASSERT_NE(list, nullptr);
    // The list shows all 7 groups.
    EXPECT_EQ(list->GetList()->GetItemCount(), 7);
    Shot("auto-group-groups-made.png");
}
