// Groups: selecting through a group, making one from the selection, the
// group ID's order and uniqueness, the context commands and the "Groups"
// section of the show file.
#include "common/CustomProperties/PatchShow.h"
#include "ObjectTestKit.h"

#include "common/Dialogs/StringDialogs.h"
#include "common/ShowFile/ShowFile.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/Scene.h"
#include "Library/PropertyGridBaseClasses/UndoController.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/propgrid/props.h>
#include <wx/sstream.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

using tbtest::PatchShow;

namespace
{
// Converts to std::vector so EXPECT_EQ can compare member lists with brace-initialised
// expectations and print both on failure.
std::vector<int> Ids(const wxArrayInt& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

std::unique_ptr<wxXmlDocument> Parse(const char* text)
{
    return tbtest::ParseXml(text);
}

std::string Xml(wxXmlNode* root)
{
    return tbtest::XmlText(root);
}

// What one dialog showed, and the answer given to it.
struct Asked
{
    // The dialog's title at the moment it was shown.
    wxString title;
    // The text field's value before the answer overwrote it, that is, what the dialog proposed.
    wxString text;
};
}  // namespace

// Builds on PatchShow and adds helpers that place groups in the pool, list the pool's groups, and
// script string dialogs while recording what they showed.
class GroupTest : public PatchShow
{
protected:
    // The ID is set before the group enters the pool. The wrap-round case in the creation test
    // shows the pool can move a taken ID, so callers read GetId rather than assume id.
    tbGroup* AddGroup(unsigned id, std::vector<int> members = {}, const wxString& name = wxT("G"))
    {
        wxArrayInt ids;
        for (int m : members)
            ids.push_back(m);
        auto* g = new tbGroup(name, ids);
        g->m_Id.SetValue(id);
        g_Pool->Add(g, true, false);
        return g;
    }
    // Keeps the pool's own order. The loader test indexes into this list, and the creation test
    // takes the newly made group from its end.
    std::vector<tbGroup*> Groups() const
    {
        std::vector<tbGroup*> groups;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* g = dynamic_cast<tbGroup*>(o))
                groups.push_back(g);
        return groups;
    }
    // Answers every string dialog with OK (or Cancel) and the text given,
    // recording what it showed.
    void AnswerDialogs(tbtest::ModalRecorder& rec, const wxString& answer, bool ok = true)
    {
        rec.OnDialog([this, answer, ok](wxDialog* d) {
            auto* dialog = dynamic_cast<tbStringDialog*>(d);
            // Any other kind of dialog is cancelled without being recorded, so m_Asked counts only
            // string dialogs.
            if (!dialog)
                return int(wxID_CANCEL);
            // Recorded before the answer is written, so text holds the value the dialog proposed.
            m_Asked.push_back({dialog->GetTitle(), dialog->m_Text->GetValue()});
            dialog->m_Text->SetValue(answer);
            return int(ok ? wxID_OK : wxID_CANCEL);
        });
    }
    // Shared by every AnswerDialogs call within one test, so its count accumulates across several
    // dialogs.
    std::vector<Asked> m_Asked;
};

TEST_F(GroupTest, NewGroupsRowsAndMembers)
{
    tbGroup g;
    EXPECT_EQ(g.GetName(), wxT("New Group"));
    EXPECT_EQ(g.GetId(), 1u);
    EXPECT_EQ(g.m_Description.GetValue(), wxT("Group"));
    EXPECT_EQ(g.FindProperty(wxT("GenericGroupID")), &g.m_Id);
    // A group names its ID row GenericGroupID, so looking up the fixture's GenericID name finds
    // nothing.
    EXPECT_EQ(g.FindProperty(wxT("GenericID")), nullptr);
    EXPECT_EQ(g.m_Id.GetFlags(), 0x48u);
    EXPECT_EQ(g.m_Name.GetFlags(), 0x41u);
    EXPECT_EQ(g.m_Id.GetMin(), 1u);
    // 6000 is also the ID from which the creation test's wrap-round case starts.
    EXPECT_EQ(g.m_Id.GetMax(), 6000u);
    EXPECT_EQ(g.GetXmlName(), wxT("Group"));
    EXPECT_TRUE(g.m_FixtureIDs.empty());

    // The constructor keeps the order it is given.
    wxArrayInt ids;
    for (int id : {12, 4, 7})
        ids.push_back(id);
    tbGroup h(wxT("Front"), ids);
    EXPECT_EQ(h.GetName(), wxT("Front"));
    EXPECT_EQ(Ids(h.m_FixtureIDs), (std::vector<int>{12, 4, 7}));
}

// Only Control or Shift keep selected fixtures outside the group, and Alt behaves like no
// modifier. In every case the scene is dropped, members 3 and 5 end up selected, and the group
// itself does not stay selected.
TEST_F(GroupTest, SelectingAGroupSelectsItsFixturesAndDropsOthersUnlessCtrlOrShift)
{
    tbFixture* f1 = MakeBound(wxT("Spot"), 1);
    tbFixture* f3 = MakeBound(wxT("Spot"), 3);
    tbFixture* f5 = MakeBound(wxT("Spot"), 5);
    auto* scene = new tbScene();
    g_Pool->Add(scene, true, false);
    // Member 99 has no fixture, so selection must skip it without effect.
    tbGroup* group = AddGroup(1, {3, 5, 99});

    const struct
    {
        int modifiers;
        bool oneStays;
    } cases[] = {
        {0, false},
        {pqMODIFIER_CONTROL, true},
        {pqMODIFIER_SHIFT, true},
        {pqMODIFIER_ALT, false},
        {pqMODIFIER_CONTROL | pqMODIFIER_SHIFT, true},
    };
    for (const auto& c : cases)
    {
        // Each case starts from the same selection: fixture 1, member 3 and the scene.
        g_Pool->DeselectAll(false);
        f1->SetSelected(true);
        f3->SetSelected(true);
        scene->SetSelected(true);
        group->SetSelected(true, true, c.modifiers);
        EXPECT_FALSE(scene->IsSelected()) << c.modifiers;
        EXPECT_EQ(f1->IsSelected(), c.oneStays) << c.modifiers;
        EXPECT_TRUE(f3->IsSelected()) << c.modifiers;
        EXPECT_TRUE(f5->IsSelected()) << c.modifiers;
        EXPECT_FALSE(group->IsSelected()) << c.modifiers;
    }

    // Deselecting drops the members and, without modifiers, every other fixture.
    f1->SetSelected(true);
    // With Shift, fixture 1, outside the group, stays selected while members 3 and 5 are dropped.
    group->SetSelected(false, true, pqMODIFIER_SHIFT);
    EXPECT_TRUE(f1->IsSelected());
    EXPECT_FALSE(f3->IsSelected());
    EXPECT_FALSE(f5->IsSelected());
    f3->SetSelected(true);
    // Without modifiers even fixture 1, which is not a member, is dropped.
    group->SetSelected(false, true, 0);
    EXPECT_FALSE(f1->IsSelected());
    EXPECT_FALSE(f3->IsSelected());
    EXPECT_FALSE(group->IsSelected());
}

namespace
{
// Selects a fixture when the object it listens to is deselected.
class SelectOnDeselect : public wxEvtHandler
{
public:
    explicit SelectOnDeselect(tbFixture* f) : m_Fixture(f) {}
    // Returns true for every event and reacts only to deselection.
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == pqEVT_OBJECT_DESELECTED)
            m_Fixture->SetSelected(true);
        return true;
    }
    tbFixture* m_Fixture;
};
}  // namespace

// The listener reselects fixture 1 while the scene is being dropped, yet fixture 1 must still end
// up unselected. The group therefore has to drop other kinds of object before it drops non-member
// fixtures, as PlainWalk does.
TEST_F(GroupTest, AFixtureSelectedWhileOtherKindsAreDroppedIsDroppedToo)
{
    tbFixture* f1 = MakeBound(wxT("Spot"), 1);
    tbFixture* f3 = MakeBound(wxT("Spot"), 3);
    auto* scene = new tbScene();
    g_Pool->Add(scene, true, false);
    SelectOnDeselect listener(f1);
    scene->AddReference(&listener);
    tbGroup* group = AddGroup(1, {3});
    scene->SetSelected(true);
    group->SetSelected(true, true, 0);
    EXPECT_FALSE(scene->IsSelected());
    EXPECT_FALSE(f1->IsSelected());
    EXPECT_TRUE(f3->IsSelected());
    // The listener lives on the stack, so it is unregistered before it goes out of scope.
    scene->RemoveReference(&listener);
}

namespace
{
// Hears the selection changes of every object it is added to, in order.
class SelectionLog : public wxEvtHandler
{
public:
    bool ProcessEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        // Records the object that changed and whether it became selected; all other event types
        // are ignored.
        if (type == pqEVT_OBJECT_SELECTED || type == pqEVT_OBJECT_DESELECTED)
            events.push_back({event.GetEventObject(), type == pqEVT_OBJECT_SELECTED});
        return true;
    }
    // Pairs of event source and selected flag, in the order the events arrived.
    std::vector<std::pair<wxObject*, bool>> events;
};

// Only a tbFixture whose description is Fixture counts. Every other object, including fixtures
// with another description, goes through PlainWalk's non-fixture pass.
bool IsShowFixture(pqObjectWithProperties* object)
{
    auto* fixture = dynamic_cast<tbFixture*>(object);
    return fixture && fixture->m_Description.GetValue() == wxT("Fixture");
}

// Selecting a group as a plain walk over the whole show, step by step: what
// the group's selection, which reads only the objects it changes, must do.
void PlainWalk(const wxArrayInt& members, bool select, int modifiers)
{
    // Both passes walk this one snapshot of the pool, so they see the same objects in the same
    // order even if selection changes touch the pool's list.
    std::vector<pqObjectWithProperties*> show;
    for (pqObjectWithProperties* object : g_Pool->GetList())
        show.push_back(object);
    // First pass: every selected non-fixture object is deselected before any fixture is touched.
    // The reselect-on-deselect test depends on this order.
    for (pqObjectWithProperties* object : show)
        if (!IsShowFixture(object) && object->IsSelected())
            object->SetSelected(false, true, 0);
    // Only Control or Shift keeps non-member fixtures; Alt alone does not.
    const bool keepOthers = (modifiers & (pqMODIFIER_CONTROL | pqMODIFIER_SHIFT)) != 0;
    for (pqObjectWithProperties* object : show)
    {
        if (!IsShowFixture(object))
            continue;
        // IDs are compared as int, the element type of the group's member list.
        const int id = int(static_cast<tbFixture*>(object)->m_Id.GetValue());
        // The walk goes over fixtures, not members, so a duplicated member ID sets each matching
        // fixture once. Two fixtures sharing a member ID are both set, and a member without a
        // fixture does nothing.
        if (std::find(members.begin(), members.end(), id) != members.end())
            object->SetSelected(select, true, 0);
        else if (object->IsSelected() && !keepOthers)
            object->SetSelected(false, true, 0);
    }
}

std::set<tbFixture*> WithId(std::uint32_t id)
{
    std::vector<tbFixture*> found;
    // Takes the ID index's answer, fails the test if any fixture is listed twice, and returns a
    // set so comparisons ignore order.
    tbFixtureIdProperty::AppendFixturesWithId(id, found);
    EXPECT_EQ(std::set<tbFixture*>(found.begin(), found.end()).size(), found.size()) << id;
    return std::set<tbFixture*>(found.begin(), found.end());
}
}  // namespace

// Compares the group's selection against PlainWalk, also over fixtures kept outside the pool in
// m_Loose, which neither the group nor the walk may reach.
class GroupWalkTest : public GroupTest
{
protected:
    void TearDown() override
    {
        // Loose fixtures are destroyed before the base teardown; the index test shows destroying
        // one takes it out of the ID index.
        m_Loose.clear();
        GroupTest::TearDown();
    }
    // The show's objects once each, then the fixtures outside it.
    std::vector<pqObjectWithProperties*> Objects()
    {
        std::vector<pqObjectWithProperties*> objects;
        for (pqObjectWithProperties* object : g_Pool->GetList())
            if (std::find(objects.begin(), objects.end(), object) == objects.end())
                objects.push_back(object);
        for (auto& loose : m_Loose)
            objects.push_back(loose.get());
        return objects;
    }
    // The group's selection and the plain walk from the same start: the same
    // notifications in the same order, and the same selection at the end.
    void ExpectSameAsPlainWalk(tbGroup* group, const std::vector<pqObjectWithProperties*>& start, bool select, int modifiers,
                               const std::string& what)
    {
        // Taken once, so both runs log and compare over the same objects in the same order.
        const std::vector<pqObjectWithProperties*> objects = Objects();
        SelectionLog log;
        for (pqObjectWithProperties* object : objects)
            object->AddReference(&log);
        // Each run resets every object to the start selection, then clears the log so only the
        // events of selectGroup are compared.
        auto run = [&](const std::function<void()>& selectGroup) {
            for (pqObjectWithProperties* object : objects)
                object->SetSelected(false, false, 0);
            for (pqObjectWithProperties* object : start)
                object->SetSelected(true, false, 0);
            log.events.clear();
            selectGroup();
            std::vector<bool> states;
            for (pqObjectWithProperties* object : objects)
                states.push_back(object->IsSelected());
            return std::make_pair(log.events, states);
        };
        // The plain walk runs first and the group's run starts again from the identical state, so
        // neither run can affect the other's result.
        const auto expected = run([&] { PlainWalk(group->m_FixtureIDs, select, modifiers); });
        const auto actual = run([&] { group->SetSelected(select, true, modifiers); });
        EXPECT_EQ(actual.first, expected.first) << what;
        EXPECT_EQ(actual.second, expected.second) << what;
        // In every case the group object itself stays unselected.
        EXPECT_FALSE(group->IsSelected()) << what;
        // The log is local and is unregistered from every object before it is destroyed.
        for (pqObjectWithProperties* object : objects)
            object->RemoveReference(&log);
    }
    // Creates a fixture owned by the test and kept outside the pool. The index test's count of
    // three shows it is still filed in the ID index.
    tbFixture* Loose(unsigned id)
    {
        m_Loose.push_back(std::make_unique<tbFixture>());
        m_Loose.back()->m_Id.SetValue(id);
        return m_Loose.back().get();
    }
    std::vector<std::unique_ptr<tbFixture>> m_Loose;
};

TEST_F(GroupWalkTest, SelectingAGroupDoesWhatThePlainWalkDoes)
{
    // Pool order apart from ID order; two fixtures share ID 3, one fixture
    // stands in the pool twice, two fixtures with member IDs are outside it.
    tbFixture* f7 = MakeBound(wxT("Spot"), 7);
    auto* scene = new tbScene();
    g_Pool->Add(scene, true, false);
    tbFixture* f1 = MakeBound(wxT("Spot"), 1);
    tbFixture* f3 = MakeBound(wxT("Bar"), 3);
    tbFixture* f5 = MakeBound(wxT("Spot"), 5);
    tbFixture* other3 = MakeBound(wxT("Wash"), 3);
    // Adding f5 a second time puts the same fixture in the pool twice.
    g_Pool->Add(f5, true, true);
    // The top of the fixture ID range, used as a member and as a start selection.
    tbFixture* top = MakeBound(wxT("Spot"), tbFixture::kMaxId);
    tbFixture* f2 = MakeBound(wxT("Spot"), 2);
    auto* scene2 = new tbScene();
    g_Pool->Add(scene2, true, false);
    AddGroup(9, {1, 2});
    tbFixture* loose1 = Loose(1);
    Loose(5);
    // Checks that the second add of f5 and the top value left these IDs as set.
    ASSERT_EQ(f5->m_Id.GetValue(), 5u);
    ASSERT_EQ(top->m_Id.GetValue(), tbFixture::kMaxId);

    // The cases are plain members; duplicates plus a missing ID; an empty group; every show ID out
    // of pool order; IDs outside the valid range; and a member that group 9 also holds.
    const std::vector<std::vector<int>> memberLists = {
        {3, 5}, {5, 3, 3, 99}, {}, {7, 1, 3, 5, int(tbFixture::kMaxId), 2}, {0, -1, int(tbFixture::kMaxId)}, {2},
    };
    // Start selections: nothing; fixtures with a scene; one fixture in the show with a loose one;
    // every show fixture; and a scene with the top fixture.
    const std::vector<std::vector<pqObjectWithProperties*>> starts = {
        {},
        {f1, f3, scene},
        {f7, f2, loose1},
        {f7, f1, f3, f5, other3, top, f2},
        {scene2, top},
    };
    const int modifierCases[] = {0, pqMODIFIER_CONTROL, pqMODIFIER_SHIFT, pqMODIFIER_ALT};
    for (size_t m = 0; m < memberLists.size(); ++m)
    {
        // Each tested group takes ID 1 and is removed after its cases, so besides group 9 only one
        // test group is in the pool at a time.
        tbGroup* group = AddGroup(1, memberLists[m]);
        for (size_t s = 0; s < starts.size(); ++s)
            for (int modifiers : modifierCases)
                for (bool select : {true, false})
                    ExpectSameAsPlainWalk(group, starts[s], select, modifiers,
                                          "members " + std::to_string(m) + ", start " + std::to_string(s) + ", modifiers " +
                                              std::to_string(modifiers) + (select ? ", select" : ", deselect"));
        g_Pool->Remove(group, true, false, true);
    }
}

TEST_F(GroupWalkTest, TheIdIndexFollowsEveryWayAFixtureIdChanges)
{
    // Counts are taken relative to what is already filed, so the checks do not depend on anything
    // filed before this test.
    const size_t before = tbFixtureIdProperty::CountFiled();
    tbFixture* a = MakeBound(wxT("Spot"), 10);
    tbFixture* b = MakeBound(wxT("Spot"), 11);
    tbFixture* loose = Loose(10);
    // Two fixtures in the pool plus the loose one make three, so a fixture is filed whether or not
    // it is in the pool.
    EXPECT_EQ(tbFixtureIdProperty::CountFiled(), before + 3);
    // Two fixtures share ID 10, and the index keeps both.
    EXPECT_EQ(WithId(10), (std::set<tbFixture*>{a, loose}));
    // The members include 20, 21, 30 and 40, the IDs later steps move fixtures to, so each step
    // checks the group reaches a fixture under its new ID. Member 12 has no fixture.
    tbGroup* group = AddGroup(1, {10, 11, 12, 20, 21, 30, 40});
    std::vector<pqObjectWithProperties*> selectedAtStart = {a, b};
    // Each check covers both selecting from nothing and deselecting with a and b selected.
    auto same = [&](const std::string& what) {
        ExpectSameAsPlainWalk(group, {}, true, 0, what);
        ExpectSameAsPlainWalk(group, selectedAtStart, false, 0, what + ", deselect");
    };
    same("made");

    // A grid edit.
    wxUIntProperty row(wxT("ID"), wxT("GenericID"), 20);
    // A property-grid row holding 20 is applied to a's ID as a grid edit would be.
    a->m_Id.SetValueFromGrid(&row, nullptr);
    EXPECT_EQ(WithId(10), (std::set<tbFixture*>{loose}));
    EXPECT_EQ(WithId(20), (std::set<tbFixture*>{a}));
    same("grid edit");

    // Undo and redo.
    {
        pqUndoController undo;
        undo.BeginUndoStep();
        // The undo state is captured before the change, so Undo brings back 11.
        undo.AddUndoState(&b->m_Id, b->m_Id.CreateUndoState());
        b->m_Id.SetValue(21);
        EXPECT_EQ(WithId(21), (std::set<tbFixture*>{b}));
        undo.Undo();
        EXPECT_EQ(b->m_Id.GetValue(), 11u);
        EXPECT_TRUE(WithId(21).empty());
        EXPECT_EQ(WithId(11), (std::set<tbFixture*>{b}));
        same("undo");
        undo.Redo();
        EXPECT_EQ(WithId(21), (std::set<tbFixture*>{b}));
        same("redo");
        undo.Clear();
    }

    // Read from a file.
    std::unique_ptr<wxXmlDocument> doc = Parse("<Fixture><Generic ID=\"30\"/></Fixture>");
    ASSERT_TRUE(doc);
    b->m_Id.LoadFromXml(doc->GetRoot());
    EXPECT_EQ(b->m_Id.GetValue(), 30u);
    EXPECT_TRUE(WithId(21).empty());
    EXPECT_EQ(WithId(30), (std::set<tbFixture*>{b}));
    same("file");

    // Duplicate: the copy takes the next ID.
    a->Duplicate();
    const std::set<tbFixture*> copies = WithId(21);
    ASSERT_EQ(copies.size(), 1u);
    tbFixture* copy = *copies.begin();
    EXPECT_TRUE(g_Pool->Contains(copy));
    same("duplicate");

    // Deleted from the show.
    selectedAtStart = {b, copy};
    // Removing a takes it out of the index. The count stays at before plus three because the copy
    // was filed since.
    g_Pool->Remove(a, true, false, true);
    EXPECT_TRUE(WithId(20).empty());
    EXPECT_EQ(tbFixtureIdProperty::CountFiled(), before + 3);
    same("deleted");

    // A fixture outside the show takes a member ID: the group still does not
    // reach it.
    loose->m_Id.SetValue(40);
    EXPECT_EQ(WithId(40), (std::set<tbFixture*>{loose}));
    same("outside the show");
    // Destroying the loose fixtures removes them from the index, so ID 40 then lists nothing.
    m_Loose.clear();
    EXPECT_TRUE(WithId(40).empty());

    // The show cleared: nothing of it stays in the index or the selection.
    b->SetSelected(true);
    copy->SetSelected(true);
    // Clearing the pool returns the filed count to its starting value and leaves no object
    // selected, including b and the copy.
    g_Pool->Clear(true, true);
    EXPECT_EQ(tbFixtureIdProperty::CountFiled(), before);
    EXPECT_TRUE(WithId(21).empty());
    EXPECT_TRUE(WithId(30).empty());
    for (pqObjectWithProperties* selected : pqObjectWithProperties::GetSelectedObjects())
        EXPECT_NE(selected, static_cast<pqObjectWithProperties*>(b));
    EXPECT_TRUE(pqObjectWithProperties::GetSelectedObjects().empty());
}

TEST_F(GroupTest, CreatingFromTheSelectionAsksTheNameAndTakesTheLowestFreeId)
{
    tbtest::ModalRecorder rec;
    AnswerDialogs(rec, wxT("Front"));
    // Groups 1, 2 and 4 exist, so the lowest free ID is 3.
    AddGroup(1);
    AddGroup(2);
    AddGroup(4);
    // Pool order 12, 4, 7, then 9 of another type; 30 is not selected.
    for (unsigned id : {12u, 4u, 7u, 9u, 30u})
    {
        tbFixture* f = MakeBound(wxT("Spot"), id);
        f->m_Type.SetValue(id == 9 ? wxT("Other") : wxT("T"));
        // Fixture 30 is the one left unselected.
        f->SetSelected(id != 30);
    }
    // The main frame's Record Group and the fixture menu's Create Group.
    tbFixture::CreateGroupFromSelection(nullptr);
    ASSERT_EQ(m_Asked.size(), 1u);
    EXPECT_EQ(m_Asked[0].title, wxT("New Group Name"));
    EXPECT_EQ(m_Asked[0].text, wxT("T (4x)"));  // the first one's type, all selected counted
    std::vector<tbGroup*> groups = Groups();
    ASSERT_EQ(groups.size(), 4u);
    tbGroup* made = groups.back();
    EXPECT_EQ(made->GetName(), wxT("Front"));
    EXPECT_EQ(made->GetId(), 3u);
    // Members come out sorted rather than in the pool order 12, 4, 7, 9, and fixture 9 is included
    // although its type differs.
    EXPECT_EQ(Ids(made->m_FixtureIDs), (std::vector<int>{4, 7, 9, 12}));
    EXPECT_FALSE(made->IsSelected());

    // Cancel adds nothing; without a selection nothing is asked.
    AnswerDialogs(rec, wxT("Back"), false);
    tbFixture::CreateGroupFromSelection(nullptr);
    EXPECT_EQ(m_Asked.size(), 2u);
    EXPECT_EQ(Groups().size(), 4u);
    g_Pool->DeselectAll(false);
    // With nothing selected no dialog appears, so the count stays 2.
    tbFixture::CreateGroupFromSelection(nullptr);
    EXPECT_EQ(m_Asked.size(), 2u);
    EXPECT_EQ(Groups().size(), 4u);

    // Past the top of the range the rule wraps round to the first free ID.
    auto* g = new tbGroup();
    g->m_Id.SetValue(6000);
    g_Pool->Add(g, true, false);
    auto* next = new tbGroup();
    // 6000 is taken and is the top of the range, so the ID wraps to the lowest free one. IDs 1 to
    // 4 are taken (3 by the group made above), so the result is 5.
    next->m_Id.SetValue(6000);
    g_Pool->Add(next, true, false);
    EXPECT_EQ(next->GetId(), 5u);
}

TEST_F(GroupTest, MoveOrderSwapsWithTheNearestGroupInIdOrder)
{
    tbGroup* g1 = AddGroup(1, {}, wxT("one"));
    tbGroup* g4 = AddGroup(4, {}, wxT("four"));
    tbGroup* g2 = AddGroup(2, {}, wxT("two"));

    // g4 moving up swaps with the nearest lower ID, 2, not with g1, which is earlier in the pool:
    // IDs 1, 2, 4 become 1, 4, 2.
    g4->MoveOrder(true);
    EXPECT_EQ(g4->GetId(), 2u);
    EXPECT_EQ(g2->GetId(), 4u);
    EXPECT_EQ(g4->m_Id.GetFlags(), 0x48u);
    EXPECT_EQ(g2->m_Id.GetFlags(), 0x48u);

    // At either end of the ID order MoveOrder leaves the ID unchanged.
    g1->MoveOrder(true);  // already first
    EXPECT_EQ(g1->GetId(), 1u);
    g2->MoveOrder(false);  // already last
    EXPECT_EQ(g2->GetId(), 4u);

    // g1 at 1 moving down swaps with the next ID, now held by g4 at 2.
    g1->MoveOrder(false);
    EXPECT_EQ(g1->GetId(), 2u);
    EXPECT_EQ(g4->GetId(), 1u);
    EXPECT_EQ(g2->GetId(), 4u);

    // The file's order follows the IDs.
    tbShowContext context;
    context.m_Pool = g_Pool;
    std::unique_ptr<wxXmlDocument> doc = tbShowFileWriter::Build(context, false);
    wxXmlNode* section = doc->GetRoot()->GetChildren();
    // Scans the root's children for the Groups section.
    while (section && section->GetName() != wxT("Groups"))
        section = section->GetNext();
    ASSERT_NE(section, nullptr);
    std::vector<wxString> names;
    for (wxXmlNode* g = section->GetChildren(); g; g = g->GetNext())
        names.push_back(g->GetChildren()->GetAttribute(wxT("Name"), wxT("?")));
    // Ordered by ID: four at 1, one at 2, two at 4.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("four"), wxT("one"), wxT("two")}));
}

TEST_F(GroupTest, ContextMenuUpdatesAndRenames)
{
    tbtest::ModalRecorder rec;
    tbGroup* group = AddGroup(1, {8}, wxT("Old"));
    wxMenu menu;
    group->AppendContextMenu(&menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), wxT("Update Group"));
    // The test fixes command IDs 6100 and 6101, which the events below send to OnContextMenu.
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), 6100);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetHelp(), wxT("Update the group with the selected fixture(s)"));
    EXPECT_EQ(menu.FindItemByPosition(1)->GetItemLabelText(), wxT("Rename Group"));
    EXPECT_EQ(menu.FindItemByPosition(1)->GetId(), 6101);
    EXPECT_EQ(menu.FindItemByPosition(1)->GetHelp(), wxT("Change the group name"));

    wxCommandEvent update(wxEVT_MENU, 6100);
    group->OnContextMenu(update, nullptr);  // nothing selected: nothing changes
    EXPECT_EQ(Ids(group->m_FixtureIDs), (std::vector<int>{8}));
    for (unsigned id : {12u, 4u, 7u})
        MakeBound(wxT("Spot"), id)->SetSelected(true);
    group->OnContextMenu(update, nullptr);
    // Update replaces the members with the selected fixtures, sorted, so member 8, which is not
    // selected, is dropped.
    EXPECT_EQ(Ids(group->m_FixtureIDs), (std::vector<int>{4, 7, 12}));

    wxCommandEvent rename(wxEVT_MENU, 6101);
    AnswerDialogs(rec, wxT("Ignored"), false);
    // A cancelled rename leaves both the name and the changed state untouched.
    group->OnContextMenu(rename, nullptr);
    EXPECT_EQ(group->GetName(), wxT("Old"));
    EXPECT_FALSE(group->IsChanged());
    // An empty name is accepted, saved as an empty attribute.
    AnswerDialogs(rec, wxString());
    group->OnContextMenu(rename, nullptr);
    ASSERT_EQ(m_Asked.size(), 2u);
    EXPECT_EQ(m_Asked[1].title, wxT("Change the Group name"));
    // The rename dialog proposes the current name.
    EXPECT_EQ(m_Asked[1].text, wxT("Old"));
    EXPECT_EQ(group->GetName(), wxString());
    EXPECT_TRUE(group->IsChanged());
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Groups"));
    group->SaveToXml(root);
    // Members are written sorted, one Fixture element each, under FixtureIDs after the Generic
    // element.
    EXPECT_EQ(Xml(root), "\n<Groups><Group><Generic ID=\"1\" Name=\"\" Description=\"Group\"/><FixtureIDs><Fixture ID=\"4\"/>"
                         "<Fixture ID=\"7\"/><Fixture ID=\"12\"/></FixtureIDs></Group></Groups>\n");

    // Other ids are not the group's.
    wxCommandEvent other(wxEVT_MENU, 6102);
    // 6102 is not one of the group's command IDs, so no dialog is shown.
    group->OnContextMenu(other, nullptr);
    EXPECT_EQ(m_Asked.size(), 2u);
}

TEST_F(GroupTest, GroupsSectionSkipsBadEntriesAndKeepsEmptyGroups)
{
    // Mixed holds non-numeric, missing, empty, out-of-range and suffixed IDs, an element with
    // another name, and a text node. Empty reuses ID 2. Twice has two FixtureIDs lists.
    auto doc = Parse("<Groups>"
                     "<Group><Generic ID=\"2\" Name=\"Mixed\" Description=\"Group\"/>"
                     "<FixtureIDs><Fixture ID=\"7\"/><Fixture ID=\"seven\"/><Other ID=\"9\"/><Fixture/>"
                     "<Fixture ID=\"7x\"/><Fixture ID=\"\"/><Fixture ID=\"2147483648\"/><Fixture ID=\"-2147483648\"/>"
                     "<Fixture ID=\"99999999999999999999\"/>text</FixtureIDs></Group>"
                     "<Scene/>"
                     "<Group><Generic ID=\"2\" Name=\"Empty\" Description=\"Group\"/></Group>"
                     "<Group><Generic ID=\"5\" Name=\"Twice\"/><FixtureIDs><Fixture ID=\"3\"/><Fixture ID=\"3\"/></FixtureIDs>"
                     "<FixtureIDs><Fixture ID=\"4\"/></FixtureIDs></Group>"
                     // No "Generic": the ID they were made with, unique all the same.
                     "<Group/><Group><generic ID=\"1\"/></Group>"
                     "</Groups>");
    ASSERT_TRUE(doc);
    tbGroup::LoadGroups(doc->GetRoot());
    std::vector<tbGroup*> groups = Groups();
    // Five groups are expected: Mixed, Empty, Twice and the two without Generic. The Scene element
    // is skipped.
    ASSERT_EQ(groups.size(), 5u);
    // groups[3] is the bare Group, which keeps its constructed ID 1 and default name.
    EXPECT_EQ(groups[3]->GetId(), 1u);
    EXPECT_EQ(groups[3]->GetName(), wxT("New Group"));
    // The lowercase generic is not read, so this group's constructed ID 1 is taken. With 1, 2, 3
    // and 5 in use, it moves to 4.
    EXPECT_EQ(groups[4]->GetId(), 4u);
    EXPECT_EQ(groups[0]->GetName(), wxT("Mixed"));
    // Any child whose ID is a whole number in int range is kept, whatever its element name: 7, the
    // Other element's 9 and -2147483648. The rest are dropped.
    EXPECT_EQ(Ids(groups[0]->m_FixtureIDs), (std::vector<int>{7, 9, -2147483647 - 1}));
    // A group ID taken already moves up to a free one.
    EXPECT_EQ(groups[1]->GetId(), 3u);
    EXPECT_TRUE(groups[1]->m_FixtureIDs.empty());
    // Only the first "FixtureIDs" counts; nothing is sorted or merged.
    EXPECT_EQ(Ids(groups[2]->m_FixtureIDs), (std::vector<int>{3, 3}));
    EXPECT_EQ(groups[2]->m_Description.GetValue(), wxT("Group"));

    // An empty group is written without "FixtureIDs" and reads back empty.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Groups"));
    groups[1]->SaveToXml(root);
    const std::string written = Xml(root);
    // The written ID is 3, the one the group moved to when loaded, not the 2 in the file.
    EXPECT_EQ(written, "\n<Groups><Group><Generic ID=\"3\" Name=\"Empty\" Description=\"Group\"/></Group></Groups>\n");
    // The pool is cleared first so the reload does not find ID 3 taken and move it.
    g_Pool->Clear(true, true);
    auto again = Parse(written.c_str());
    ASSERT_TRUE(again);
    tbGroup::LoadGroups(again->GetRoot());
    groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_TRUE(groups[0]->m_FixtureIDs.empty());
    EXPECT_EQ(groups[0]->GetId(), 3u);
}

TEST_F(GroupTest, AShowWithGroupsSavedOpenedAndSavedAgainIsByteIdentical)
{
    for (unsigned id : {3u, 1u, 2u})
        MakeBound(wxT("Spot"), id);
    // A negative member, an empty group, a repeated member and a name with non-ASCII and XML
    // special characters must all survive the round trip.
    AddGroup(7, {3, 1, -5}, wxT("Seven"));
    AddGroup(2, {}, wxT("Empty"));
    AddGroup(4, {2, 2}, wxString::FromUTF8("Tw\xC3\xB6 & <more>"));
    tbShowContext context;
    context.m_Pool = g_Pool;
    const std::string first = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    // Groups are written in ID order, so Empty at 2 comes first, with this indentation.
    EXPECT_NE(first.find("<Groups>\n    <Group>\n      <Generic ID=\"2\""), std::string::npos) << first;

    tbShowReadResult read = tbShowFileReader::Parse(first);
    ASSERT_TRUE(read.Ok()) << read.m_Reason;
    // The pool is cleared before Load so the reloaded IDs meet no collisions and come back
    // unchanged.
    g_Pool->Clear(true, true);
    tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    EXPECT_EQ(Groups().size(), 3u);
    const std::string second = tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    // A byte-identical second save shows the load kept order, IDs, members and names exactly.
    EXPECT_EQ(first, second);
}
