// The scene wizard: its page routes, the scene number, the fixtures that
// each choice captures, Cancel, and the scene being updated deleted while
// the wizard is open.
#include "common/CustomProperties/PatchShow.h"

#include "Library/Dialogs/WizardPages.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/SceneWizard.h"
#include "tests/Library/Dialogs/WizardRoute.h"

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <memory>
#include <vector>

using dlgtest::Next;
using dlgtest::Pick;
using dlgtest::Route;
using tbtest::PatchShow;

namespace
{
// Collects the labels a page offers: the radio box strings for a radio page, or the list item
// texts for a list-choice page. Any other page type gives an empty vector, so tests can compare
// any page with one expectation.
std::vector<wxString> Labels(pqWizardPage* page)
{
    std::vector<wxString> labels;
    if (auto* r = dynamic_cast<pqWizardPageRadio*>(page))
        for (unsigned i = 0; i < r->m_RadioBox->GetCount(); ++i)
            labels.push_back(r->m_RadioBox->GetString(i));
    if (auto* c = dynamic_cast<pqWizardPageListChoice*>(page))
        for (long i = 0; i < c->m_List->GetItemCount(); ++i)
            labels.push_back(c->m_List->GetItemText(i));
    return labels;
}

// Deleter for the Wizard alias. The wizard is a window, so it goes through Destroy(), and pending
// events are pumped so its deletion completes before the next case or the fixture's teardown.
struct WizardCloser
{
    void operator()(tbSceneWizard* w) const
    {
        w->Destroy();
        tbtest::PumpEvents();
    }
};
using Wizard = std::unique_ptr<tbSceneWizard, WizardCloser>;
}  // namespace

class SceneWizardTest : public PatchShow
{
protected:
    // Creates a scene with the given ID and name and adds it to the show's pool. Tests remove it
    // again with Remove or Clear.
    tbScene* AddScene(unsigned id, const wxString& name = wxT("S"))
    {
        auto* s = new tbScene(name);
        s->m_Id.SetValue(id);
        g_Pool->Add(s, true, false);
        return s;
    }
    // Every group gets ID 1; the wizard's group list numbers entries by position, not by this ID.
    tbGroup* AddGroup(const wxString& name, std::vector<int> members)
    {
        auto* g = new tbGroup(name, wxArrayInt(members.begin(), members.end()));
        g->m_Id.SetValue(1);
        g_Pool->Add(g, true, false);
        return g;
    }
    // The IDs of the fixtures that Finish would capture.
    static std::vector<int> Ids(const std::vector<tbFixture*>& fixtures)
    {
        std::vector<int> ids;
        for (tbFixture* f : fixtures)
            ids.push_back(int(f->m_Id.GetValue()));
        return ids;
    }
};

TEST_F(SceneWizardTest, PageRoutesForEachFixtureChoice)
{
    MakeBound(wxT("Spot"), 3)->m_Name.SetValue(wxT("Left"));
    MakeBound(wxT("Wash"), 1)->m_Name.SetValue(wxT("Right"));
    AddGroup(wxT("Front"), {3});
    AddGroup(wxT("Back"), {1});
    // Each case builds a wizard, optionally for a scene being updated, and picks one fixture
    // choice; route lists the page IDs walked from PAGE_FIXTURES. Choosing a group (1) or a single
    // fixture (2) puts page 6003 before 6002, because page 6001 then lists groups or fixtures
    // instead of parameters. Choice 4, "Same as original selection", is offered only when
    // updating.
    const struct Case
    {
        bool update;
        int choice;
        std::vector<int> route;
        std::vector<wxString> detail;  // what page 6001 offers
    } cases[] = {
        {false, 0, {6000, 6001, 6002}, {wxT("All Parameters"), wxT("Controlled Parameters")}},
        {false, 1, {6000, 6001, 6003, 6002}, {wxT("1: Front"), wxT("2: Back")}},
        {false, 2, {6000, 6001, 6003, 6002}, {wxT("3: Left"), wxT("1: Right")}},
        {false, 3, {6000, 6001, 6002}, {wxT("All Parameters"), wxT("Controlled Parameters")}},
        {true, 4, {6000, 6001, 6002}, {wxT("All Parameters"), wxT("Controlled Parameters")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "choice " << c.choice);
        // An updated scene has ID 1 and name "S", so the wizard title is "Update Scene", choice 4
        // is preselected and the name page starts with "S". Without a scene, the title is "Add
        // Scene" and the name page starts with "New Scene".
        tbScene* scene = c.update ? AddScene(1) : nullptr;
        Wizard w(new tbSceneWizard(nullptr, scene));
        EXPECT_EQ(w->GetTitle(), c.update ? wxT("Update Scene") : wxT("Add Scene"));
        EXPECT_EQ(w->m_FixtureChoice, c.update ? 4 : 0);
        pqWizardPage* first = w->CreatePage(tbSceneWizard::PAGE_FIXTURES, nullptr);
        std::vector<wxString> fixtures = {wxT("All Fixtures"), wxT("Fixture Group"), wxT("Single Fixture"), wxT("Selected Fixtures")};
        if (c.update)
            fixtures.push_back(wxT("Same as original selection"));
        EXPECT_EQ(Labels(first), fixtures);
        Pick(first, c.choice);
        EXPECT_EQ(w->m_FixtureChoice, c.choice);
        EXPECT_EQ(Route(first, tbSceneWizard::PAGE_FIXTURES), c.route);
        EXPECT_EQ(Labels(Next(first)), c.detail);
        // On a four-page route the parameter page is the third page, after the group or fixture
        // page.
        if (c.route.size() == 4)
            EXPECT_EQ(Labels(Next(Next(first))), (std::vector<wxString>{wxT("All Parameters"), wxT("Controlled Parameters")}));
        // Follow Next to the end of the route; the last page must be the text page that holds the
        // scene name.
        pqWizardPage* last = first;
        while (Next(last))
            last = Next(last);
        auto* name = dynamic_cast<pqWizardPageTextCtrl*>(last);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->m_Text->GetValue(), c.update ? wxT("S") : wxT("New Scene"));
        w.reset();
        g_Pool->Remove(scene, true, false, true);
    }

    // A choice past the list goes on as after a group.
    Wizard w(new tbSceneWizard(nullptr, nullptr));
    // A choice outside the radio box is set directly. It takes the three-page route, and
    // ChosenFixtures gives nothing for it.
    w->m_FixtureChoice = 7;
    pqWizardPage* first = w->CreatePage(tbSceneWizard::PAGE_FIXTURES, nullptr);
    EXPECT_EQ(Route(first, tbSceneWizard::PAGE_FIXTURES), (std::vector<int>{6000, 6001, 6002}));
    EXPECT_EQ(Labels(Next(first)), (std::vector<wxString>{wxT("All Parameters"), wxT("Controlled Parameters")}));
    EXPECT_TRUE(w->ChosenFixtures().empty());
}

// Checks the numbering rule against NextSceneNumber and the ID Apply gives, both for a new scene
// and for an updated one.
TEST_F(SceneWizardTest, TheSceneIsNumberedAfterTheHighestScene)
{
    const struct Case
    {
        const char* what;
        std::vector<unsigned> existing;
        int updated;  // index into existing, -1 for a new scene
        int next;     // NextSceneNumber
        unsigned id;  // the scene's ID after Finish
    } cases[] = {
        {"the first scene", {}, -1, 1, 1},
        {"after the highest", {1, 2, 7}, -1, 8, 8},
        {"an updated scene too", {1, 2, 7}, 1, 8, 8},
        {"the highest updated", {1, 2, 7}, 2, 8, 8},
        {"past 10000: the lowest free", {10000, 1, 2, 4}, -1, 10001, 3},
        {"past 10000, updating it", {10000, 1}, 0, 10001, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<tbScene*> scenes;
        for (unsigned id : c.existing)
            scenes.push_back(AddScene(id));
        EXPECT_EQ(tbSceneWizard::NextSceneNumber(), c.next);
        Wizard w(new tbSceneWizard(nullptr, c.updated >= 0 ? scenes[size_t(c.updated)] : nullptr));
        tbScene* scene = w->Apply();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetId(), c.id);
        // A new scene from Apply is not in the pool, so the test deletes it. An updated scene
        // stays in the pool and goes with Clear.
        if (c.updated < 0)
            delete scene;
        w.reset();
        g_Pool->Clear(true, true);
    }
}

TEST_F(SceneWizardTest, WhatEachChoiceCaptures)
{
    tbFixture* f1 = MakeBound(wxT("Spot"), 1);
    MakeBound(wxT("Spot"), 5)->m_Name.SetValue(wxT("First five"));
    tbFixture* f3 = MakeBound(wxT("Spot"), 3);
    // Two fixtures share ID 5; only the first one is named.
    MakeBound(wxT("Spot"), 5);  // a second fixture of ID 5
    tbFixture* f4 = MakeBound(wxT("Wash"), 4);
    AddGroup(wxT("Front"), {4, 3});
    AddGroup(wxT("Back"), {1});
    // This second group named "Front" also lists ID 99, which has no fixture, so it captures only
    // 1 and 3.
    AddGroup(wxT("Front"), {3, 1, 99});
    f3->SetSelected(true);
    f1->SetSelected(true);
    // Sets parameter 0 of the wash directly. With controlled parameters, the wash's entry records
    // 66, and -1 for its second parameter, which has no layer.
    f4->m_Parameters[0]->SetDirectValue(66, 0);

    // Groups are matched by the name after the first blank of the entry, so "3: Front" takes both
    // Front groups. Each group contributes its members in pool order: {4, 3} gives 3, 4 and {3, 1,
    // 99} gives 1, 3. A single fixture entry takes every fixture with that ID, and a selection is
    // captured in pool order, not in the order it was selected.
    const struct Case
    {
        const char* what;
        int choice;
        const wxChar* entry;  // chosen on the group or fixture page
        std::vector<int> ids;
    } cases[] = {
        {"all", 0, nullptr, {1, 5, 3, 5, 4}},
        // Both groups named Front; a fixture of both is listed twice.
        {"two groups of one name", 1, wxT("3: Front"), {3, 4, 1, 3}},
        {"a group name after the first blank", 1, wxT("2: Back"), {1}},
        {"both fixtures of the ID", 2, wxT("5: First five"), {5, 5}},
        {"the selection in pool order", 3, nullptr, {1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Wizard w(new tbSceneWizard(nullptr, nullptr));
        pqWizardPage* first = w->CreatePage(tbSceneWizard::PAGE_FIXTURES, nullptr);
        Pick(first, c.choice);
        if (c.entry)
        {
            // The list page chooses its first entry as soon as it is made. A synthetic selection
            // event at the case entry's index in m_Choices then changes m_ChoiceText the way a
            // click on that row would.
            auto* page = dynamic_cast<pqWizardPageListChoice*>(Next(first));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(w->m_ChoiceText, page->m_List->GetItemText(0)) << "the first entry at once";
            wxListEvent e(wxEVT_LIST_ITEM_SELECTED, page->m_List->GetId());
            e.m_itemIndex = page->m_Choices.Index(c.entry);
            page->m_List->GetEventHandler()->ProcessEvent(e);
            EXPECT_EQ(w->m_ChoiceText, c.entry);
        }
        EXPECT_EQ(Ids(w->ChosenFixtures()), c.ids);
        // Controlled parameters: -1 where no layer is set.
        Pick(Route(first, tbSceneWizard::PAGE_FIXTURES).size() == 4 ? Next(Next(first)) : Next(first), 1);
        EXPECT_EQ(w->m_ParameterChoice, 1);
        // Apply hands back a new scene that is not pooled, so unique_ptr deletes it at the end of
        // each case.
        std::unique_ptr<tbScene> scene(w->Apply());
        ASSERT_TRUE(scene);
        EXPECT_TRUE(scene->m_OnlyControlledParameters.GetValue());
        EXPECT_EQ(std::vector<int>(scene->GetFixtureIDs().begin(), scene->GetFixtureIDs().end()), c.ids);
        const tbSceneFixture* wash = scene->FindFixtureEntry(4);
        // The wash (ID 4) is captured only by some choices; the other cases have no entry for it.
        if (wash)
            EXPECT_EQ(wash->m_Values, (std::vector<std::int32_t>{66, -1}));
    }
}

TEST_F(SceneWizardTest, UpdatingCapturesTheSameFixturesThatStillExist)
{
    tbFixture* f1 = MakeBound(wxT("Spot"), 1);
    tbFixture* f2 = MakeBound(wxT("Spot"), 2);
    tbFixture* f3 = MakeBound(wxT("Spot"), 3);
    MakeBound(wxT("Spot"), 4);
    tbScene* scene = AddScene(1, wxT("Look"));
    // Capture keeps the order it is given, {2, 1, 3}, not pool order.
    scene->Capture({f2, f1, f3});
    EXPECT_EQ(std::vector<int>(scene->GetFixtureIDs().begin(), scene->GetFixtureIDs().end()), (std::vector<int>{2, 1, 3}));
    g_Pool->Remove(f2, true, false, true);
    f1->m_Parameters[0]->SetDirectValue(8, 0);

    Wizard w(new tbSceneWizard(nullptr, scene));
    // The scene was not captured with controlled parameters, so the wizard starts on 0. Applying
    // with 1 stores that choice in the scene, which is why the next wizard starts on 1.
    EXPECT_EQ(w->m_ParameterChoice, 0);
    w->m_ParameterChoice = 1;
    ASSERT_EQ(w->Apply(), scene);
    // Pool order, the deleted fixture gone.
    EXPECT_EQ(std::vector<int>(scene->GetFixtureIDs().begin(), scene->GetFixtureIDs().end()), (std::vector<int>{1, 3}));
    // The first spot records 8 for the parameter set directly and -1 for the other three, which
    // have no layer.
    EXPECT_EQ(scene->GetSceneFixtures()[0]->m_Values, (std::vector<std::int32_t>{8, -1, -1, -1}));
    w.reset();

    // The next wizard on it starts on controlled parameters.
    Wizard again(new tbSceneWizard(nullptr, scene));
    EXPECT_EQ(again->m_ParameterChoice, 1);
}

TEST_F(SceneWizardTest, CancelLeavesTheSceneAsItWasAndFinishTakesTheName)
{
    MakeBound(wxT("Spot"), 1);
    // The scene has ID 3 and one default entry, which reads as fixture ID -1 until a Finish
    // recaptures it.
    tbScene* scene = AddScene(3, wxT("Look"));
    scene->AppendEntry(std::make_unique<tbSceneFixture>());
    for (bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "finish" : "cancel");
        Wizard w(new tbSceneWizard(nullptr, scene));
        pqWizardPage* first = w->CreatePage(tbSceneWizard::PAGE_FIXTURES, nullptr);
        // For an updated scene the default choice is 4, which gives a three-page route, so the
        // name page is two steps on.
        auto* name = dynamic_cast<pqWizardPageTextCtrl*>(Next(Next(first)));
        ASSERT_NE(name, nullptr);
        // Editing the text changes only the wizard. Without Apply, destroying the wizard leaves
        // the scene's name, ID and entry as they were. Finish renames the scene, renumbers it one
        // past the highest (3 gives 4), and recaptures the original selection, whose -1 entry
        // matches no fixture.
        name->m_Text->SetValue(wxT("Renamed"));  // sends the text event
        if (finish)
            EXPECT_EQ(w->Apply(), scene);
        w.reset();
        EXPECT_EQ(scene->GetName(), finish ? wxT("Renamed") : wxT("Look"));
        EXPECT_EQ(scene->GetId(), finish ? 4u : 3u);
        EXPECT_EQ(std::vector<int>(scene->GetFixtureIDs().begin(), scene->GetFixtureIDs().end()),
                  finish ? std::vector<int>{} : std::vector<int>{-1});
    }

    // A new scene of a cancelled wizard goes with it (ASan).
    Wizard w(new tbSceneWizard(nullptr, nullptr));
    w->CreatePage(tbSceneWizard::PAGE_FIXTURES, nullptr);
}

// Removing another scene leaves m_WizardScene alone. Removing the wizard's own scene clears it,
// after which Apply returns null and ChosenFixtures is empty.
TEST_F(SceneWizardTest, TheSceneDeletedWhileTheWizardIsOpen)
{
    tbScene* scene = AddScene(1);
    tbScene* other = AddScene(2);
    Wizard w(new tbSceneWizard(nullptr, scene));
    w->CreatePage(tbSceneWizard::PAGE_FIXTURES, nullptr);
    g_Pool->Remove(other, true, false, true);  // not the wizard's scene
    EXPECT_EQ(w->m_WizardScene, scene);
    g_Pool->Remove(scene, true, false, true);
    EXPECT_EQ(w->m_WizardScene, nullptr);
    EXPECT_EQ(w->Apply(), nullptr);
    EXPECT_TRUE(w->ChosenFixtures().empty());
}

TEST_F(SceneWizardTest, RecordAddsTheSceneOrDeletesOneThePoolRefuses)
{
    // The recorder answers the wizard's modal run with wxID_OK, so Record goes through to Finish.
    tbtest::ModalRecorder rec(0x0004, wxID_OK);
    // Record with no scene adds a new "New Scene" to the pool and attaches the global undo
    // controller to it.
    EXPECT_TRUE(tbSceneWizard::Record(nullptr, nullptr, tbSceneWizard::CHOICE_ALL));
    ASSERT_EQ(g_Pool->GetCount(), 1u);
    auto* scene = dynamic_cast<tbScene*>(g_Pool->GetList().GetFirst()->GetData());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), wxT("New Scene"));
    EXPECT_EQ(scene->GetUndoController(), g_UndoController);

    // A full pool: the new scene goes (LeakSanitizer), the updated one stays.
    pqPool* show = g_Pool;
    // A pool already filled by the scene, so Record is refused both for a new scene and for the
    // updated one. The updated scene stays, and the pool is emptied before g_Pool is restored and
    // it goes out of scope.
    pqPool full(1);
    full.Add(scene, false, false);
    g_Pool = &full;
    EXPECT_FALSE(tbSceneWizard::Record(nullptr, nullptr, tbSceneWizard::CHOICE_ALL));
    EXPECT_FALSE(tbSceneWizard::Record(nullptr, scene, tbSceneWizard::kKeepChoice));
    EXPECT_TRUE(full.Contains(scene));
    g_Pool = show;
    full.Clear(false, false);
    EXPECT_EQ(g_Pool->GetCount(), 1u);
}
