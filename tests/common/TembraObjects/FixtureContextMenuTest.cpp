// The fixture's own context-menu entries and their commands: the menu per
// state, duplicate, replace (patches kept as data), the matched RDM device,
// and groups and scenes from the selection.
#include "common/CustomProperties/PatchShow.h"

#include "common/Dialogs/StringDialogs.h"
#include "common/FixtureLibrary/FixtureWizard.h"
#include "common/TembraObjects/Group.h"
#include "common/TembraObjects/RdmDevice.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/SceneWizard.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

using tbtest::PatchShow;

// Adds helpers that build the menu, send its commands, script the replace wizard and read or write
// a part's patch. It also keeps the global RDM match preference across each test.
class FixtureContextMenu : public PatchShow
{
protected:
    void SetUp() override
    {
        PatchShow::SetUp();
        // ms_SaveRdmMatch is a global changed by several tests, so it is saved here and put back
        // after the base teardown in TearDown.
        m_SaveMatch = tbPreferences::ms_SaveRdmMatch.load();
    }
    void TearDown() override
    {
        PatchShow::TearDown();
        tbPreferences::ms_SaveRdmMatch = m_SaveMatch;
    }

    // Each call builds a fresh menu through AppendContextMenu and returns the item ids in menu
    // order, which is what the state cases compare.
    static std::vector<int> MenuIds(tbFixture* f)
    {
        wxMenu menu;
        f->AppendContextMenu(&menu);
        std::vector<int> ids;
        for (wxMenuItem* item : menu.GetMenuItems())
            ids.push_back(item->GetId());
        return ids;
    }
    // The event goes straight to OnContextMenu with nullptr as the second argument, without any
    // menu, so ids the menu would not show can be sent as well.
    static void Command(tbFixture* f, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        f->OnContextMenu(event, nullptr);
    }
    // Fixtures come back in pool order, so back() is the most recently added one, such as a
    // duplicate.
    std::vector<tbFixture*> Fixtures() const
    {
        std::vector<tbFixture*> fixtures;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* f = dynamic_cast<tbFixture*>(o))
                fixtures.push_back(f);
        return fixtures;
    }
    // The add-fixture wizard in replace mode ends with Finish, its result
    // bound to that library fixture and named N; records the titles shown.
    void FinishReplaceWith(tbtest::ModalRecorder& rec, const wxString& fixture, bool finish = true)
    {
        // Any dialog other than the fixture wizard is cancelled. The wizard's title is recorded
        // before its template is filled, and returning OK lets the replace go ahead while Cancel
        // abandons it.
        rec.OnDialog([this, fixture, finish](wxDialog* d) {
            auto* wizard = dynamic_cast<tbFixtureWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            m_Titles.push_back(wizard->GetTitle());
            EXPECT_TRUE(wizard->m_Replace);
            tbFixture* t = wizard->m_Template;
            t->SetLibraryFixture(Lib(fixture));
            t->m_Name.SetValue(wxT("N"));
            t->m_Manufacturer.SetValue(wxT("Acme"));
            t->m_Type.SetValue(fixture);
            t->m_Mode.SetValue(Lib(fixture)->m_Mode);
            return int(finish ? wxID_OK : wxID_CANCEL);
        });
    }
    // Every message box must be the overlap warning with the caption "Warning", so any other
    // message fails the test while still being counted.
    static int Warnings(const tbtest::ModalRecorder& rec)
    {
        int n = 0;
        for (const pqModalRequest& r : rec.Requests())
            if (r.kind == pqModalRequest::MessageBox)
            {
                EXPECT_EQ(r.message, wxT("The new fixture has more parameters than the original fixture.\nPlease check the patch "
                                         "for overlapping channels"));
                EXPECT_EQ(r.caption, wxT("Warning"));
                ++n;
            }
        return n;
    }
    // Sets one part's patch directly: mode, universe, type, node, port, address.
    static void Patch(tbFixture* f, size_t part, std::vector<int> numbers)
    {
        // ASSERT_NE in a void helper returns only from the helper, and the calling test goes on.
        tbPatchProperty* p = f->m_Patch.GetPart(part);
        ASSERT_NE(p, nullptr);
        // The numbers are in the order mode, universe, type, node, port, address. Index 0 goes
        // through SetNumber, 1 and 2 together through SetUniverse, and 3 to 5 through SetNumber.
        // For example, {0, 1, 0, -1, -1, 10} is mode 0, universe 1, type 0, no node or port, and
        // address 10.
        p->SetNumber(0, numbers[0]);
        p->SetUniverse(numbers[1], numbers[2]);
        for (int i = 3; i < 6; ++i)
            p->SetNumber(i, numbers[size_t(i)]);
        // RefreshPatch makes the parameters follow the new numbers; in the replace test, address
        // 10 gives parameter 0 channel 9.
        f->RefreshPatch();
    }
    // The six numbers are read back in the same order that Patch writes them.
    static std::vector<int> PatchOf(tbFixture* f, size_t part)
    {
        std::vector<int> numbers;
        for (int i = 0; i < 6; ++i)
            numbers.push_back(f->m_Patch.GetPart(part)->GetNumber(i));
        return numbers;
    }

    std::vector<wxString> m_Titles;
    bool m_SaveMatch = false;
};

TEST_F(FixtureContextMenu, EntriesFollowTheFixturesState)
{
    tbtest::ModalRecorder rec;
    // The device's footprint and address are copied from this fixture's patch, so MatchFixture has
    // nothing to ask.
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    auto* device = new tbRdmDevice();
    device->m_UidText.SetValue(wxT("4142-01020304"));
    // In line with the fixture: matching asks nothing about address or mode.
    device->m_Footprint = (uint16_t)f->m_Patch.GetTotalAlign();
    if (f->m_Patch.GetAddress(0) >= 1)
        device->m_AddressRow.SetValue((uint32_t)f->m_Patch.GetAddress(0));
    g_Pool->Add(device, true, false);

    // In menu order the ids are 6100 Create Group, 6105 Create Scene, 6101 Duplicate and 6102
    // Replace. After them come 6103 Select and 6104 Remove for the matched RDM device.
    const std::vector<int> base = {6100, 6105, 6101, 6102};
    struct Case
    {
        const char* what;
        bool selected, matched, saveMatch;
        const char* uidText;
        std::vector<int> ids;
    } cases[] = {
        {"not selected", false, true, true, "x", {}},
        {"selected", true, false, true, "", base},
        {"matched, matches not kept", true, true, false, nullptr, {6100, 6105, 6101, 6102, 6103}},
        {"matched, matches kept", true, true, true, nullptr, {6100, 6105, 6101, 6102, 6103, 6104}},
        {"device gone, UID kept", true, false, true, "*4142-01020304", {6100, 6105, 6101, 6102, 6104}},
        {"device gone, matches not kept", true, false, false, "*4142-01020304", base},
    };
    // An unselected fixture offers nothing. Select appears only with a live match. Remove appears
    // with a live match or a "*" UID text, but only while matches are kept.
    for (const Case& c : cases)
    {
        tbPreferences::ms_SaveRdmMatch = c.saveMatch;
        // Each case unlinks first so the previous case's match does not carry over. A null uidText
        // leaves whatever text MatchFixture or the previous case left.
        device->UnlinkFixture(true);
        if (c.matched)
            device->MatchFixture(f, false);
        if (c.uidText)
            f->m_RdmUidText.SetValue(wxString::FromUTF8(c.uidText));
        f->SetSelected(c.selected);
        EXPECT_EQ(MenuIds(f), c.ids) << c.what;
    }

    // Texts and help texts, in order.
    tbPreferences::ms_SaveRdmMatch = true;
    device->MatchFixture(f, false);
    f->SetSelected(true);
    wxMenu menu;
    f->AppendContextMenu(&menu);
    const char* const expected[][2] = {
        {"Create Group", "Create a group from the selected fixture(s)"},
        {"Create Scene", "Create a scene from the current output with the selected fixture(s)"},
        {"Duplicate Fixture", "Duplicate the selected fixture"},
        {"Replace Fixture(s)", "Replace fixture(s) with another fixture"},
        {"Select matched RDM Device", "Select the RDM device matched to this fixture"},
        {"Remove matched RDM Device", "Remove the RDM device matched to this fixture"},
    };
    ASSERT_EQ(menu.GetMenuItemCount(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(menu.FindItemByPosition(i)->GetItemLabelText(), wxString::FromUTF8(expected[i][0]));
        EXPECT_EQ(menu.FindItemByPosition(i)->GetHelp(), wxString::FromUTF8(expected[i][1]));
    }
    // Ids outside the fixture's range do nothing.
    Command(f, 6099);
    Command(f, 6106);
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_EQ(Fixtures().size(), 1u);
}

TEST_F(FixtureContextMenu, DuplicateCopiesTheFixtureUnpatchedBesideIt)
{
    // Universe 1 exists, so the original's patch at address 10 binds its first parameter to it,
    // which is checked at the end.
    tbUniverse* u = Add(0, 1);
    tbFixture* f7 = MakeBound(wxT("Bar"), 7);
    f7->m_Name.SetValue(wxT("Front"));
    f7->m_Note.SetValue(wxT("note"));
    f7->SetPosition(false, 100, 40);
    // Only part 0 of the two-cell Bar is patched, yet the copy's parts must both come out
    // unpatched.
    Patch(f7, 0, {0, 1, 0, -1, -1, 10});
    MakeBound(wxT("Bar"), 8);
    f7->SetSelected(true);
    Command(f7, 6101);

    std::vector<tbFixture*> fixtures = Fixtures();
    ASSERT_EQ(fixtures.size(), 3u);
    // The copy is the last fixture in pool order.
    tbFixture* copy = fixtures.back();
    EXPECT_EQ(copy->m_Id.GetValue(), 8u);  // the same ID as the other fixture 8
    // The copy is placed 25 right of and 25 below the original: (100, 40) becomes (125, 65).
    EXPECT_FLOAT_EQ(copy->m_Position.GetValue(0), 125.0f);
    EXPECT_FLOAT_EQ(copy->m_Position.GetValue(1), 65.0f);
    EXPECT_EQ(copy->m_Name.GetValue(), wxT("Front"));
    EXPECT_TRUE(copy->m_Note.GetValue().empty());
    EXPECT_EQ(copy->GetLibraryFixture(), f7->GetLibraryFixture());
    EXPECT_EQ(copy->m_Type.GetValue(), wxT("Bar"));
    ASSERT_EQ(copy->m_Patch.GetPartCount(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(PatchOf(copy, i), (std::vector<int>{-1, -1, 0, -1, -1, -1})) << i;
    EXPECT_EQ(copy->GetParameter(0)->m_Universe, nullptr);
    EXPECT_FALSE(copy->IsSelected());
    EXPECT_TRUE(f7->IsSelected());
    EXPECT_EQ(f7->GetParameter(0)->m_Universe, u);

    // The ID goes through its setter: past the top it wraps round to 1.
    tbFixture* top = MakeBound(wxT("Spot"), 100000);
    top->SetSelected(true);
    Command(top, 6101);
    EXPECT_EQ(Fixtures().back()->m_Id.GetValue(), 1u);
}

TEST_F(FixtureContextMenu, ReplaceGivesTheSelectedFixturesTheNewFixtureAndKeepsTheirPatches)
{
    tbUniverse* u1 = Add(0, 1);
    // Fixture d sits between the selected ones in the pool but is never selected, so the replace
    // must leave it alone.
    tbFixture* a = MakeBound(wxT("Bar"), 21);
    tbFixture* d = MakeBound(wxT("Bar"), 22);
    tbFixture* b = MakeBound(wxT("Bar"), 23);
    tbFixture* c = MakeBound(wxT("Bar"), 24);
    const std::vector<tbFixture*> selected = {a, b, c};
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < 3; ++i)
    {
        selected[i]->m_Name.SetValue(wxString::FromUTF8(names[i]));
        selected[i]->SetPosition(false, 10.0f * float(i), 5);
        selected[i]->m_Note.SetValue(wxT("keep"));
        selected[i]->SetSelected(true);
    }
    d->m_Name.SetValue(wxT("D"));
    // A: a universe part and a node-port part; B unpatched; C a universe part.
    Patch(a, 0, {0, 1, 0, -1, -1, 10});
    Patch(a, 1, {1, -1, 0, 5, 2, 3});
    Patch(c, 1, {0, 1, 0, -1, -1, 100});

    // Wash: two cells, fewer parameters: no warning.
    tbtest::ModalRecorder rec;
    FinishReplaceWith(rec, wxT("Wash"));
    // The command is sent through b, but all three selected fixtures are replaced. The wizard
    // title is built from the fixture the command came through: Acme, Bar, Cells.
    Command(b, 6102);
    ASSERT_EQ(m_Titles.size(), 1u);
    EXPECT_EQ(m_Titles[0], wxT("Replace Acme Bar Cells"));
    EXPECT_EQ(Warnings(rec), 0);
    const std::vector<unsigned> ids = {21, 23, 24};
    for (size_t i = 0; i < 3; ++i)
    {
        tbFixture* f = selected[i];
        // The new name gets a number per replaced fixture in pool order: a is "N 1", b "N 2" and c
        // "N 3".
        EXPECT_EQ(f->m_Name.GetValue(), wxString::Format(wxT("N %d"), int(i) + 1));
        EXPECT_EQ(f->GetLibraryFixture(), Lib(wxT("Wash")));
        EXPECT_EQ(f->m_Type.GetValue(), wxT("Wash"));
        EXPECT_EQ(f->m_Mode.GetValue(), wxT("Std"));
        // IDs, positions and notes stay with each fixture; only the library binding, type, mode,
        // name and parameter list change.
        EXPECT_EQ(f->m_Id.GetValue(), ids[i]);
        EXPECT_FLOAT_EQ(f->m_Position.GetValue(0), 10.0f * float(i));
        EXPECT_EQ(f->m_Note.GetValue(), wxT("keep"));
        EXPECT_EQ(f->m_Parameters.size(), 2u);
    }
    EXPECT_EQ(d->m_Name.GetValue(), wxT("D"));
    EXPECT_EQ(d->GetLibraryFixture(), Lib(wxT("Bar")));
    EXPECT_EQ(PatchOf(a, 0), (std::vector<int>{0, 1, 0, -1, -1, 10}));
    EXPECT_EQ(PatchOf(a, 1), (std::vector<int>{1, -1, 0, 5, 2, 3}));
    EXPECT_EQ(PatchOf(b, 0), (std::vector<int>{-1, -1, 0, -1, -1, -1}));
    EXPECT_EQ(PatchOf(c, 1), (std::vector<int>{0, 1, 0, -1, -1, 100}));
    // The parameters follow the kept patch.
    EXPECT_EQ(a->GetParameter(0)->m_Universe, u1);
    // Address 10 maps to channel 9 and address 100 to 99, so the parameter's channel is the
    // address minus one.
    EXPECT_EQ(a->GetParameter(0)->m_Channel, 9);
    EXPECT_EQ(c->GetParameter(1)->m_Universe, u1);
    EXPECT_EQ(c->GetParameter(1)->m_Channel, 99);
    EXPECT_EQ(b->GetParameter(0)->m_Universe, nullptr);

    // Spot: one cell, more parameters: one warning for all three; the second
    // part's patch has nowhere to go.
    tbtest::ModalRecorder rec2;
    FinishReplaceWith(rec2, wxT("Spot"));
    Command(a, 6102);
    EXPECT_EQ(m_Titles.back(), wxT("Replace Acme Wash Std"));
    EXPECT_EQ(Warnings(rec2), 1);
    // Spot has one cell, so a keeps only its first part's patch and the node-port part is dropped.
    ASSERT_EQ(a->m_Patch.GetPartCount(), 1u);
    EXPECT_EQ(PatchOf(a, 0), (std::vector<int>{0, 1, 0, -1, -1, 10}));

    // Bar: two cells again, as many parameters: no warning; the extra part
    // stays unpatched.
    tbtest::ModalRecorder rec3;
    FinishReplaceWith(rec3, wxT("Bar"));
    Command(a, 6102);
    EXPECT_EQ(Warnings(rec3), 0);
    ASSERT_EQ(a->m_Patch.GetPartCount(), 2u);
    EXPECT_EQ(PatchOf(a, 0), (std::vector<int>{0, 1, 0, -1, -1, 10}));
    // The second part comes back, but its dropped patch does not; it reads as unpatched.
    EXPECT_EQ(PatchOf(a, 1), (std::vector<int>{-1, -1, 0, -1, -1, -1}));

    // Cancelled: nothing changes.
    tbtest::ModalRecorder rec4;
    FinishReplaceWith(rec4, wxT("Wash"), false);
    Command(a, 6102);
    EXPECT_EQ(a->GetLibraryFixture(), Lib(wxT("Bar")));
    // The cancelled wizard leaves a on Bar with the name from the first replace.
    EXPECT_EQ(a->m_Name.GetValue(), wxT("N 1"));
}

TEST_F(FixtureContextMenu, ReplacingAFixtureWithoutLibraryFixtureKeepsTheTitleAndWarnsNot)
{
    // Make gives a fixture with no library fixture, so the wizard keeps its own "Add Fixture"
    // title and no parameter-count warning is raised.
    tbFixture* bare = Make({{wxT("All"), 1}});
    bare->SetSelected(true);
    tbtest::ModalRecorder rec;
    FinishReplaceWith(rec, wxT("Spot"));
    Command(bare, 6102);
    ASSERT_EQ(m_Titles.size(), 1u);
    EXPECT_EQ(m_Titles[0], wxT("Add Fixture"));
    EXPECT_EQ(Warnings(rec), 0);
    EXPECT_EQ(bare->GetLibraryFixture(), Lib(wxT("Spot")));
    EXPECT_EQ(bare->m_Name.GetValue(), wxT("N 1"));

    // A result that the library does not know replaces nothing: the fixture
    // would keep its old binding under names no later open finds.
    tbtest::ModalRecorder rec2;
    rec2.OnDialog([](wxDialog* d) {
        auto* wizard = dynamic_cast<tbFixtureWizard*>(d);
        if (wizard)
            EXPECT_EQ(wizard->m_Template->GetLibraryFixture(), nullptr);
        return int(wizard ? wxID_OK : wxID_CANCEL);
    });
    // The library is restored right after the command, so later Lib lookups and the test's
    // teardown see it again.
    tbFixtureLibrary* library = g_FixtureLibrary;
    g_FixtureLibrary = nullptr;  // the wizard finds nothing
    Command(bare, 6102);
    g_FixtureLibrary = library;
    // Binding, name and type are all unchanged from the Spot replace.
    EXPECT_EQ(bare->GetLibraryFixture(), Lib(wxT("Spot")));
    EXPECT_EQ(bare->m_Name.GetValue(), wxT("N 1"));
    EXPECT_EQ(bare->m_Type.GetValue(), wxT("Spot"));
}

TEST_F(FixtureContextMenu, TheMatchedRdmDeviceIsSelectedOrRemoved)
{
    tbPreferences::ms_SaveRdmMatch = true;
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    tbFixture* g = MakeBound(wxT("Spot"), 2);
    tbFixture* h = MakeBound(wxT("Spot"), 3);
    auto* device = new tbRdmDevice();
    device->m_UidText.SetValue(wxT("4142-01020304"));
    device->m_UidNumber = 0x414201020304ull;
    g_Pool->Add(device, true, false);
    device->MatchFixture(f, false);
    // Fixture g has a "*" UID text and a UID number but no device object.
    g->m_RdmUidText.SetValue(wxT("*0001-00000002"));  // its device is gone
    g->m_RdmUidText.RemoveFlag(pqPROPERTY_HIDDEN);
    g->m_RdmUid = 0x000100000002ull;

    // Without a device: nothing.
    g->SetSelected(true);
    // Select with no matched device changes nothing, and g stays selected.
    Command(g, 6103);
    EXPECT_TRUE(g->IsSelected());

    f->SetSelected(true);
    Command(f, 6103);
    EXPECT_FALSE(f->IsSelected());
    EXPECT_TRUE(device->IsSelected());
    EXPECT_TRUE(g->IsSelected());  // others keep their state

    // Every selected fixture drops its match, with or without a device.
    device->SetSelected(false);
    f->SetSelected(true);
    h->SetSelected(false);
    // Remove is sent through f while f and g are selected and h is not. Both selected fixtures
    // lose their match, whether or not they have a device.
    Command(f, 6104);
    for (tbFixture* x : {f, g})
    {
        EXPECT_TRUE(x->m_RdmUidText.GetValue().empty());
        EXPECT_TRUE(x->m_RdmUidText.HasFlag(pqPROPERTY_HIDDEN));
        EXPECT_EQ(x->m_RdmUid, 0u);
        EXPECT_EQ(x->m_RdmDevice, nullptr);
    }
    EXPECT_EQ(device->m_MatchedFixture, nullptr);
}

TEST_F(FixtureContextMenu, GroupAndSceneFromTheSelection)
{
    tbtest::ModalRecorder rec;
    // Every string dialog is answered OK with its default text, which gives the group name "Spot
    // (2x)" from two Spot fixtures.
    rec.OnDialog([](wxDialog* d) {
        auto* dialog = dynamic_cast<tbStringDialog*>(d);
        return int(dialog ? wxID_OK : wxID_CANCEL);
    });
    tbFixture* f = MakeBound(wxT("Spot"), 6);
    MakeBound(wxT("Spot"), 2)->SetSelected(true);
    f->SetSelected(true);
    Command(f, 6100);
    tbGroup* group = nullptr;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* g = dynamic_cast<tbGroup*>(o))
            group = g;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetName(), wxT("Spot (2x)"));
    // Fixture 6 is added to the pool before 2, yet the group lists the IDs as 2 then 6.
    EXPECT_EQ(std::vector<int>(group->m_FixtureIDs.begin(), group->m_FixtureIDs.end()), (std::vector<int>{2, 6}));

    // The scene wizard starts on "Selected Fixtures"; cancelled, it adds
    // nothing; finished, the scene holds the selected fixtures.
    for (int answer : {int(wxID_CANCEL), int(wxID_OK)})
    {
        // The first round cancels and the second finishes. The choice is reset each round, so a
        // wizard that never opens leaves -1 and fails the check.
        int choice = -1;
        rec.OnDialog([&](wxDialog* d) {
            auto* wizard = dynamic_cast<tbSceneWizard*>(d);
            if (!wizard)
                return int(wxID_CANCEL);
            choice = wizard->m_FixtureChoice;
            EXPECT_EQ(wizard->GetTitle(), wxT("Add Scene"));
            return answer;
        });
        // The pool count before the command shows that a cancelled wizard adds nothing and a
        // finished one adds one object.
        const size_t before = g_Pool->GetCount();
        Command(f, 6105);
        // The scene wizard must open with choice 3, the selected-fixtures option.
        EXPECT_EQ(choice, 3);
        EXPECT_EQ(g_Pool->GetCount(), before + (answer == wxID_OK ? 1 : 0));
    }
    // The last object in the pool is the scene added by the OK round.
    auto* scene = dynamic_cast<tbScene*>(g_Pool->GetList().GetLast()->GetData());
    ASSERT_NE(scene, nullptr);
    // Unlike the group, the scene keeps pool order, so 6 comes before 2.
    EXPECT_EQ(scene->GetFixtureIDs(), (std::vector<std::int32_t>{6, 2})) << "pool order";
}
