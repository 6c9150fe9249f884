// The auto-group wizard: its pages, and the groups it makes for each kind
// and replace mode, with the pool's notices.
#include "common/CustomProperties/PatchShow.h"
#include "ObjectTestKit.h"

#include "Library/Dialogs/WizardPages.h"
#include "common/TembraObjects/AutoGroupWizard.h"
#include "common/TembraObjects/Group.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/radiobox.h>

#include <memory>
#include <string>
#include <vector>

using tbtest::PatchShow;

namespace
{
// This deleter lets a unique_ptr close the wizard through Destroy. The pump runs the deferred
// deletion before the test goes on.
struct WizardCloser
{
    void operator()(tbAutoGroupWizard* w) const
    {
        w->Destroy();
        tbtest::PumpEvents();
    }
};

// These are short names for the pool's notice codes, to compare against the sequences a run
// records.
const int kAdded = pqPOOL_OBJECT_ADDED, kRemoved = pqPOOL_OBJECT_REMOVED, kBegin = pqPOOL_BEGIN_UPDATE, kEnd = pqPOOL_END_UPDATE;
}  // namespace

class AutoGroupTest : public PatchShow
{
protected:
    // A fixture with only the three texts that grouping reads, added to the global pool.
    tbFixture* Add(unsigned id, const wxString& manufacturer, const wxString& type, const wxString& location)
    {
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->m_Manufacturer.SetValue(manufacturer);
        f->m_Type.SetValue(type);
        f->m_Location.SetValue(location);
        g_Pool->Add(f, true, false);
        return f;
    }
    // A group with the given name and member IDs, to stand for a group that existed before a run.
    tbGroup* AddGroup(unsigned id, const wxString& name, std::vector<int> members)
    {
        auto* g = new tbGroup(name, wxArrayInt(members.begin(), members.end()));
        g->m_Id.SetValue(id);
        g_Pool->Add(g, true, false);
        return g;
    }
    // "ID name: members" of each group in pool order.
    static std::vector<std::string> Groups()
    {
        // The groups are listed in pool order, so the IDs in each string also show which group
        // came first.
        std::vector<std::string> groups;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* g = dynamic_cast<tbGroup*>(o))
            {
                std::string text = std::to_string(g->GetId()) + " " + std::string(g->GetName().utf8_str()) + ":";
                for (int id : g->m_FixtureIDs)
                    text += " " + std::to_string(id);
                groups.push_back(text);
            }
        return groups;
    }
    // The notices of one run with these answers.
    std::vector<int> Run(unsigned kinds, int mode)
    {
        // The wizard has no parent and its pages are never shown; Apply acts on the answers set
        // directly.
        tbAutoGroupWizard wizard(nullptr);
        wizard.m_GroupKinds = kinds;
        wizard.m_ReplaceMode = mode;
        tbtest::PoolCodes codes;
        // The recorder listens only while Apply runs, so it holds that run's notices and nothing
        // from setup.
        g_Pool->AddReference(&codes);
        wizard.Apply();
        g_Pool->RemoveReference(&codes);
        return codes.codes;
    }
    // Two makers' spots, a wash, a fixture without a location and one whose
    // texts hold the filter's signs.
    void AddRig()
    {
        // Fixture 5 has no location, so it joins only the type groups. Fixture 6 has '+', ',' and
        // '==' in its texts, which the group names keep. Fixture 7 differs from 1 only in letter
        // case and still gets groups of its own.
        Add(1, wxT("Acme"), wxT("Spot"), wxT("Truss 1"));
        Add(2, wxT("Acme"), wxT("Wash"), wxT("Truss 1"));
        Add(3, wxT("Acme"), wxT("Spot"), wxT("Truss 2"));
        Add(4, wxT("Other"), wxT("Spot"), wxT("Truss 2"));
        Add(5, wxT("Acme"), wxT("Spot"), wxString());
        Add(6, wxT("A+B"), wxT("Beam, 2==x"), wxT("Truss+1"));
        Add(7, wxT("Acme"), wxT("spot"), wxT("truss 1"));
    }
};

// This checks the two pages, their defaults, and how ticking a box changes the answer.
TEST_F(AutoGroupTest, PagesAndAnswers)
{
    std::unique_ptr<tbAutoGroupWizard, WizardCloser> w(new tbAutoGroupWizard(nullptr));
    EXPECT_EQ(w->GetTitle(), wxT("Auto Generate Groups"));
    // The default 5 is the first and third kinds ticked (bits 1 and 4), matching the checks below.
    EXPECT_EQ(w->m_GroupKinds, 5u);
    EXPECT_EQ(w->m_ReplaceMode, 0);
    EXPECT_EQ(w->GetPageSize().x, 400);
    pqWizardPage* first = w->CreatePage(tbAutoGroupWizard::PAGE_KINDS, nullptr);
    auto* kinds = dynamic_cast<pqWizardPageCheckListBox*>(first);
    ASSERT_NE(kinds, nullptr);
    ASSERT_EQ(kinds->m_CheckListBox->GetCount(), 3u);
    EXPECT_EQ(kinds->m_CheckListBox->GetString(0), wxT("Same Manufacturer/Type"));
    EXPECT_EQ(kinds->m_CheckListBox->GetString(1), wxT("Same Location"));
    EXPECT_EQ(kinds->m_CheckListBox->GetString(2), wxT("Same Manufacturer/Type and Location"));
    EXPECT_TRUE(kinds->m_CheckListBox->IsChecked(0));
    EXPECT_FALSE(kinds->m_CheckListBox->IsChecked(1));
    EXPECT_TRUE(kinds->m_CheckListBox->IsChecked(2));
    // Check alone sends no event, so the checklist event is sent by hand; the page turns it into
    // bit 2, making 7.
    kinds->m_CheckListBox->Check(1, true);
    wxCommandEvent tick(wxEVT_CHECKLISTBOX, kinds->m_CheckListBox->GetId());
    tick.SetInt(1);
    kinds->m_CheckListBox->GetEventHandler()->ProcessEvent(tick);
    EXPECT_EQ(w->m_GroupKinds, 7u);

    auto* replace = dynamic_cast<pqWizardPageRadio*>(first->GetNext());
    ASSERT_NE(replace, nullptr);
    // The radio page is the last one: its next page is PAGE_END and it has no next page.
    EXPECT_EQ(replace->GetNextPageId(), tbAutoGroupWizard::PAGE_END);
    EXPECT_EQ(replace->GetNext(), nullptr) << "the last page";
    ASSERT_EQ(replace->m_RadioBox->GetCount(), 3u);
    EXPECT_EQ(replace->m_RadioBox->GetString(0), wxT("Keep all existing groups"));
    EXPECT_EQ(replace->m_RadioBox->GetString(1), wxT("Replace groups with the same name"));
    EXPECT_EQ(replace->m_RadioBox->GetString(2), wxT("Remove all existing groups"));
    // 6002 is used here as a page ID the wizard does not know, and it makes no page.
    EXPECT_EQ(w->CreatePage(6002, nullptr), nullptr);
}

// Bits 1, 2 and 4 pick the type, location and combined groups, which are made in that order. The
// maker is not in the name, so Other's spot becomes a second "All Spot" group with its own count.
TEST_F(AutoGroupTest, GroupsOfEachKind)
{
    const std::vector<std::string> types = {
        "All Spot (3x): 1 3 5", "All Wash (1x): 2", "All Spot (1x): 4", "All Beam, 2==x (1x): 6", "All spot (1x): 7",
    };
    const std::vector<std::string> locations = {
        "All Fixtures at Truss 1 (2x): 1 2",
        "All Fixtures at Truss 2 (2x): 3 4",
        "All Fixtures at Truss+1 (1x): 6",
        "All Fixtures at truss 1 (1x): 7",
    };
    const std::vector<std::string> combined = {
        "Truss 1 Spot (1x): 1", "Truss 1 Wash (1x): 2", "Truss 2 Spot (1x): 3", "Truss 2 Spot (1x): 4",
        "Truss+1 Beam, 2==x (1x): 6", "truss 1 spot (1x): 7",
    };
    const struct Case
    {
        unsigned kinds;
        std::vector<std::vector<std::string>> parts;
    } cases[] = {
        {1, {types}},
        {2, {locations}},
        {4, {combined}},
        {5, {types, combined}},
        {7, {types, locations, combined}},
        {0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kinds);
        AddRig();
        std::vector<std::string> expected;
        std::vector<int> notices;
        for (const auto& part : c.parts)
            for (const std::string& g : part)
            {
                // With no groups in the pool, each new group takes the next ID, 1 upward. Each one
                // gives a single added notice, with no bulk begin or end in keep mode.
                expected.push_back(std::to_string(expected.size() + 1) + " " + g);
                notices.push_back(kAdded);
            }
        EXPECT_EQ(Run(c.kinds, 0), notices);
        EXPECT_EQ(Groups(), expected);
        // The pool is emptied after each case so the next one starts from ID 1 again.
        g_Pool->Clear(true, true);
    }
}

// Mode 0 keeps existing groups, mode 1 replaces groups with the same name, and mode 2 removes them
// all. Each case starts from three fixtures and two existing groups.
TEST_F(AutoGroupTest, ReplaceModes)
{
    const struct Case
    {
        const char* what;
        unsigned kinds;
        int mode;
        std::vector<int> notices;
        std::vector<std::string> groups;
    } cases[] = {
        {"keep: a second group beside the first", 1, 0, {kAdded, kAdded},
         {"2 All Spot (2x): 99", "5 Hand made: 1", "1 All Spot (2x): 1 2", "3 All Wash (1x): 3"}},
        {"replace: the same name and count keeps its ID and takes the members", 1, 1, {kAdded},
         {"2 All Spot (2x): 1 2", "5 Hand made: 1", "1 All Wash (1x): 3"}},
        {"remove all, hand-made groups too, in one bulk change", 1, 2,
         {kBegin, kRemoved, kRemoved, kEnd, kAdded, kAdded}, {"1 All Spot (2x): 1 2", "2 All Wash (1x): 3"}},
        {"nothing ticked: not even a removal", 0, 2, {}, {"2 All Spot (2x): 99", "5 Hand made: 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pool is rebuilt for each case, because every case changes or removes the groups.
        Add(1, wxT("Acme"), wxT("Spot"), wxString());
        Add(2, wxT("Acme"), wxT("Spot"), wxString());
        Add(3, wxT("Acme"), wxT("Wash"), wxString());
        AddGroup(2, wxT("All Spot (2x)"), {99});
        AddGroup(5, wxT("Hand made"), {1});
        EXPECT_EQ(Run(c.kinds, c.mode), c.notices);
        EXPECT_EQ(Groups(), c.groups);
        g_Pool->Clear(true, true);
    }

    // Replace mode finds a group only with the same count in its name; a
    // second run with mode 0 doubles every group.
    Add(1, wxT("Acme"), wxT("Spot"), wxT("Front"));
    AddGroup(1, wxT("All Spot (2x)"), {1, 2});
    EXPECT_EQ(Run(1, 1), (std::vector<int>{kAdded}));
    EXPECT_EQ(Groups(), (std::vector<std::string>{"1 All Spot (2x): 1 2", "2 All Spot (1x): 1"}));
    Run(5, 0);
    Run(5, 0);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"1 All Spot (2x): 1 2", "2 All Spot (1x): 1", "3 All Spot (1x): 1",
                                                  "4 Front Spot (1x): 1", "5 All Spot (1x): 1", "6 Front Spot (1x): 1"}));
}

TEST_F(AutoGroupTest, EveryGroupIdTakenGivesTheHighest)
{
    // 6000 groups hold every ID; a new one gets the last, as the ID's
    // uniqueness rule gives it when it runs out.
    for (unsigned id = 1; id <= tbGroup::kMaxId; ++id)
    {
        // SetFreeId is given every ID from 1 to kMaxId, and each group enters the pool without
        // that ID being rechecked.
        auto* g = new tbGroup(wxT("G"), wxArrayInt());
        g->SetFreeId(id);
        g_Pool->Add(g, false, false);
    }
    Add(1, wxT("Acme"), wxT("Spot"), wxString());
    Run(1, 0);
    auto* last = dynamic_cast<tbGroup*>(g_Pool->GetList().GetLast()->GetData());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetName(), wxT("All Spot (1x)"));
    EXPECT_EQ(last->GetId(), tbGroup::kMaxId);
    tbGroup probe(wxT("p"), wxArrayInt());
    // Setting a taken ID on a probe attached to the pool shows the setter's own fallback, which
    // the new group must match.
    probe.m_Id.SetPool(g_Pool);
    probe.m_Id.SetValue(1);
    EXPECT_EQ(probe.GetId(), last->GetId()) << "the same as the setter's rule";
}

// Each new group's ID is checked against the pool as it stands at that moment. The listener's
// group takes 2, so the wash group gets 3.
TEST_F(AutoGroupTest, AListenerThatAddsAGroupMeanwhileIsSeen)
{
    Add(1, wxT("Acme"), wxT("Spot"), wxString());
    Add(2, wxT("Acme"), wxT("Wash"), wxString());
    // On the first new group, a listener adds a group of its own with ID 2.
    class Adder : public wxEvtHandler
    {
    public:
        // Every pool notice passes through here. m_Done is set before this handler's own Add, so
        // the notice that Add sends does not add a second group.
        bool ProcessEvent(wxEvent& event) override
        {
            auto& e = static_cast<wxCommandEvent&>(event);
            if (event.GetEventType() == pqEVT_POOL_CHANGED && e.GetInt() == pqPOOL_OBJECT_ADDED && !m_Done)
            {
                m_Done = true;
                auto* g = new tbGroup(wxT("Listener's"), wxArrayInt());
                g->SetFreeId(2);
                g_Pool->Add(g, true, false);
            }
            // Every event is reported as handled, whether or not it was acted on.
            return true;
        }
        bool m_Done = false;
    } adder;
    g_Pool->AddReference(&adder);
    Run(1, 0);
    g_Pool->RemoveReference(&adder);
    EXPECT_EQ(Groups(), (std::vector<std::string>{"1 All Spot (1x): 1", "2 Listener's:", "3 All Wash (1x): 2"}));
}
