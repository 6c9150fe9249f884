// The manual match dialog in a real window: its lists, sorting, identify,
// Match and Create Fixtures with the pick step answered through the modal
// seam, and objects deleted while it (or its pick step) is open.
#include "RdmMatchShow.h"

#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/ImportFile/PickFixture.h"
#include "common/RDM/RDMManualMatch.h"
#include "common/RDM/RdmPids.h"
#include "support/KeptFixture.h"

#include <wx/checkbox.h>

#include <memory>

using tbtest::ModalRecorder;
using tbtest::PatchPart;
using tbtest::PumpEvents;
using tbtest::RdmMatchShow;

namespace
{
// Fixture library text that SetUp writes to the library location. Acme "Spot" has the mode "8ch"
// and eight parameters, and Bravo "Wash" has no mode and one parameter. The picks later in this
// file name these two entries.
const char* const kLibrary = "manufacturer = Acme\n"
                             "fixture = \"Spot\", \"8ch\"\n"
                             "parameter = Intensity\n"
                             "parameter = Pan\n"
                             "parameter = Tilt\n"
                             "parameter = Red\n"
                             "parameter = Green\n"
                             "parameter = Blue\n"
                             "parameter = Zoom\n"
                             "parameter = Focus\n"
                             "manufacturer = Bravo\n"
                             "fixture = Wash\n"
                             "parameter = Intensity\n";

// Reads each row through the list's text callback, so the result follows the list's current sort
// order and selection state rather than anything painted on screen.
std::vector<std::string> Column(const tbRdmMatchList* list, long column)
{
    std::vector<std::string> out;
    for (long row = 0; row < list->GetItemCount(); ++row)
        out.push_back(list->OnGetItemText(row, column).ToStdString());
    return out;
}

// Builds a list event by hand and processes it on the list's own handler, so the dialog's handlers
// run at once without a real mouse. Row events leave the column at -1, and column clicks pass row
// -1.
void SendListEvent(tbRdmMatchList* list, wxEventType type, long row, int column = -1)
{
    wxListEvent event(type, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = row;
    event.m_col = column;
    list->GetEventHandler()->ProcessEvent(event);
}

// The row selected as a click selects it (the list tells of the
// deselection and the selection itself).
void ClickRow(tbRdmMatchList* list, long row)
{
    // The old row is deselected before the new one is selected, so the list reports a deselection
    // and then a selection. The identify test relies on that to see the previous device switched
    // off.
    const long before = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (before >= 0)
        list->SetItemState(before, 0, wxLIST_STATE_SELECTED);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// The identify records queued on a device: 1 on, 0 off.
std::vector<int> Identifies(const std::vector<tbRdmPacket>& queue)
{
    // Only identify records count, and only their first data byte is taken. Any other PID queued
    // on the device is skipped.
    std::vector<int> out;
    for (const tbRdmPacket& p : queue)
        if (p.GetPid() == tbRDM_PID_IDENTIFY_DEVICE)
            out.push_back(p.GetData()[0]);
    return out;
}
}  // namespace

// Shows the frame so the dialog has a visible parent, and swaps in a fixture library built from a
// temporary file. The global library and its location are restored in TearDown.
class RdmManualMatch : public RdmMatchShow
{
protected:
    void SetUp() override
    {
        RdmMatchShow::SetUp();
        m_Frame->Show();
        // The globals are saved before they are replaced, so later tests get the program's own
        // library and location back.
        m_SavedLibrary = g_FixtureLibrary;
        m_SavedLocation = tbPreferences::ms_FixtureLibraryLocation;
        tbPreferences::ms_FixtureLibraryLocation = m_Dir.File(wxT("fixture.txt"));
        tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation, kLibrary);
        m_Library = std::make_unique<tbFixtureLibrary>(nullptr);
        g_FixtureLibrary = m_Library.get();
    }
    void TearDown() override
    {
        // The dialog is destroyed and its events pumped before the base teardown clears the show.
        // Its closing work, such as the identify off for the selected device, then runs while the
        // devices still exist.
        m_Dialog.reset();
        PumpEvents();
        RdmMatchShow::TearDown();
        // The global pointer is restored before the test's library is freed, so g_FixtureLibrary
        // never names a freed object.
        g_FixtureLibrary = m_SavedLibrary;
        m_Library.reset();
        tbPreferences::ms_FixtureLibraryLocation = m_SavedLocation;
    }
    // Replaces any dialog already open, then pumps events so the work queued by showing it is done
    // before the test reads its lists.
    tbRDMManualMatch* Open()
    {
        m_Dialog.reset(new tbRDMManualMatch(m_Frame, wxT("Manual match RDM Devices")));
        m_Dialog->Show();
        PumpEvents();
        return m_Dialog.get();
    }
    // Holds fixture.txt, the library file that SetUp points the preferences at.
    tbtest::TempDir m_Dir;
    std::unique_ptr<tbFixtureLibrary> m_Library;
    tbFixtureLibrary* m_SavedLibrary = nullptr;
    wxString m_SavedLocation;
    // Destroyed through the dialog's own Closer, both by reset() and at TearDown.
    std::unique_ptr<tbRDMManualMatch, tbRDMManualMatch::Closer> m_Dialog;
};

TEST_F(RdmManualMatch, ListsSortAndMatch)
{
    tbUniverse* u = AddUniverse(1);
    tbFixture* f5 = AddFixture(5, {{u, 1, 8}});
    tbFixture* f3 = AddFixture(3, {{u, 9, 8}});
    tbFixture* matched = AddFixture(7, {{u, 17, 8}});
    tbRdmDevice* b = AddDevice(0x20, u, 9);
    tbRdmDevice* a = AddDevice(0x10, u, 1);
    tbRdmDevice* taken = AddDevice(0x30, u, 17);
    AddDevice(0x40, u, 25, 8, {}, 0x7100, 0x0009);  // other category: never listed
    // The device at 17 and fixture 7 are already matched, so both are left out of the lists. That
    // leaves two devices and two fixtures.
    taken->MatchFixture(matched, false);

    tbRDMManualMatch* dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), wxT("Manual match RDM Devices"));
    EXPECT_EQ(dialog->m_DeviceList->GetColumnCount(), 5);
    EXPECT_EQ(dialog->m_FixtureList->GetColumnCount(), 3);
    // Sorted by the first column with the properties' own comparison
    // (numbers ascending, texts the other way); matched ones left out.
    EXPECT_EQ(Column(dialog->m_DeviceList, 0), (std::vector<std::string>{"4142-00000020", "4142-00000010"}));
    EXPECT_EQ(Column(dialog->m_DeviceList, 4), (std::vector<std::string>{"9", "1"}));
    EXPECT_EQ(Column(dialog->m_FixtureList, 0), (std::vector<std::string>{"3", "5"}));

    // Every click flips the direction, also on another column.
    SendListEvent(dialog->m_FixtureList, wxEVT_LIST_COL_CLICK, -1, 0);
    EXPECT_EQ(Column(dialog->m_FixtureList, 0), (std::vector<std::string>{"5", "3"}));
    SendListEvent(dialog->m_FixtureList, wxEVT_LIST_COL_CLICK, -1, 0);
    EXPECT_EQ(Column(dialog->m_FixtureList, 0), (std::vector<std::string>{"3", "5"}));
    // Trace of the device list: the flip on column 4 puts the addresses in descending order (9,
    // 1). The next flip on column 0 gives the UIDs back their starting order (0x20, 0x10), and the
    // flip after that gives 0x10, 0x20.
    SendListEvent(dialog->m_DeviceList, wxEVT_LIST_COL_CLICK, -1, 4);
    EXPECT_EQ(Column(dialog->m_DeviceList, 4), (std::vector<std::string>{"9", "1"}));
    SendListEvent(dialog->m_DeviceList, wxEVT_LIST_COL_CLICK, -1, 0);
    EXPECT_EQ(Column(dialog->m_DeviceList, 0), (std::vector<std::string>{"4142-00000020", "4142-00000010"}));
    SendListEvent(dialog->m_DeviceList, wxEVT_LIST_COL_CLICK, -1, 0);
    EXPECT_EQ(Column(dialog->m_DeviceList, 0), (std::vector<std::string>{"4142-00000010", "4142-00000020"}));

    // A double click on a fixture without a device selected: the message only.
    {
        // Scoped to this block, so r counts only the requests raised by the double click.
        ModalRecorder r;
        dialog->m_FixtureList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // Activates a fixture row while no device is selected. The dialog only shows its message,
        // and f3 stays unmatched.
        SendListEvent(dialog->m_FixtureList, wxEVT_LIST_ITEM_ACTIVATED, 0);
        ASSERT_EQ(r.Count(), 1u);
        EXPECT_EQ(r.Requests()[0].message, wxT("Please make sure you have selected a RDM Device and a Fixture"));
        EXPECT_EQ(r.Requests()[0].caption, wxT("Message"));
        EXPECT_EQ(f3->m_RdmDevice, nullptr);
    }

    // Match: device a with fixture 5 (same address): nothing asked.
    ModalRecorder r;
    ClickRow(dialog->m_DeviceList, dialog->m_DeviceList->FindRow(a));
    ClickRow(dialog->m_FixtureList, dialog->m_FixtureList->FindRow(f5));
    // Sends the Match button's command event through the dialog's handler, as a click on the
    // button would.
    wxCommandEvent click(wxEVT_BUTTON, tbRDMManualMatch::ID_MATCH);
    dialog->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(r.Count(), 0u);
    EXPECT_EQ(f5->m_RdmDevice, a);
    EXPECT_EQ(a->m_MatchedFixture, f5);
    // The matched pair drops out of both lists, and the first remaining row of each list becomes
    // the selection.
    EXPECT_EQ(Column(dialog->m_DeviceList, 0), (std::vector<std::string>{"4142-00000020"}));
    EXPECT_EQ(Column(dialog->m_FixtureList, 0), (std::vector<std::string>{"3"}));
    EXPECT_EQ(dialog->m_DeviceList->GetSelectedObject(), b) << "the first row is selected again";
    EXPECT_EQ(dialog->m_FixtureList->GetSelectedObject(), f3);
}

TEST_F(RdmManualMatch, IdentifyFollowsSelectionBoxAndClose)
{
    tbUniverse* u = AddUniverse(1);
    tbRdmDevice* a = AddDevice(0x10, u, 1);
    tbRdmDevice* b = AddDevice(0x20, u, 9);
    tbRDMManualMatch* dialog = Open();
    // Selecting a row while the box is unticked queues no identify record.
    ClickRow(dialog->m_DeviceList, dialog->m_DeviceList->FindRow(a));  // box unticked: nothing
    EXPECT_TRUE(Identifies(Requests(a)).empty());
    dialog->m_IdentifyCheck->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, tbRDMManualMatch::ID_IDENTIFY);
    // wxCheckBox::SetValue raises no event, so the handler is called directly after the box is
    // ticked.
    dialog->OnIdentifyCheck(tick);
    EXPECT_EQ(Identifies(Requests(a)), (std::vector<int>{1}));
    // Identify on leaves the device's off timer at 30000, and identify off leaves it at 10000. The
    // later checks rely on both values.
    EXPECT_EQ(a->m_IdentifyOffTimer, 30000);
    ClickRow(dialog->m_DeviceList, dialog->m_DeviceList->FindRow(b));  // a off, b on
    EXPECT_EQ(Identifies(Requests(a)), (std::vector<int>{1, 0}));
    EXPECT_EQ(a->m_IdentifyOffTimer, 10000);
    EXPECT_EQ(Identifies(Requests(b)), (std::vector<int>{1}));
    EXPECT_EQ(b->m_IdentifyOffTimer, 30000);
    dialog->m_IdentifyCheck->SetValue(false);
    dialog->OnIdentifyCheck(tick);
    EXPECT_EQ(Identifies(Requests(b)), (std::vector<int>{1, 0}));
    // Closing sends off for the selected row, ticked or not.
    m_Dialog.reset();
    PumpEvents();
    EXPECT_EQ(Identifies(Requests(b)), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(b->m_IdentifyOffTimer, 10000);
}

// NextFixtureId gives the smallest number ending in 1 above the highest fixture ID, and 1 for an
// empty pool. Traces: 23→31, 30→31, 31→41, 9→11. Each fixture is removed before the next case, so
// each case has exactly one highest ID.
TEST_F(RdmManualMatch, NextFixtureIdEndsInOne)
{
    EXPECT_EQ(tbRDMManualMatch::NextFixtureId(), 1u);
    tbUniverse* u = AddUniverse(1);
    const struct
    {
        uint32_t highest;
        uint32_t next;
    } cases[] = {{23, 31}, {30, 31}, {31, 41}, {45, 51}, {1, 11}, {9, 11}};
    for (const auto& c : cases)
    {
        tbFixture* f = AddFixture(c.highest, {{u, 1, 1}});
        EXPECT_EQ(tbRDMManualMatch::NextFixtureId(), c.next) << c.highest;
        g_Pool->Remove(f, true, false, true);
    }
}

// Kept fixtures count toward the highest ID as pool fixtures do. Pool 23 plus kept 45 gives 51,
// adding kept 51 gives 61, and emptying the kept list falls back to 23→31.
TEST_F(RdmManualMatch, NextFixtureIdCountsTheKeptFixtures)
{
    tbUniverse* u = AddUniverse(1);
    AddFixture(23, {{u, 1, 1}});
    tbtest::KeptFixtures kept;
    kept.Add(45);
    EXPECT_EQ(tbRDMManualMatch::NextFixtureId(), 51u);
    kept.Add(51);
    EXPECT_EQ(tbRDMManualMatch::NextFixtureId(), 61u);
    kept.list.clear();
    EXPECT_EQ(tbRDMManualMatch::NextFixtureId(), 31u);
}

TEST_F(RdmManualMatch, CreateFixturesPerPickedModel)
{
    tbUniverse* u1 = AddUniverse(1);
    tbUniverse* u2 = AddUniverse(2);
    // Fixture 45, raised to 46 by the fixture old, makes the highest ID 46, so the first model
    // created starts at 51.
    AddFixture(45, {{u1, 500, 1}});
    // Model 2 ("Model 2", sorts after "Model 1"): on universe 2 then 1.
    tbRdmDevice* m2u2 = AddDevice(0x21, u2, 10, 8, {8}, 0x0101, 2);
    tbRdmDevice* m2u1 = AddDevice(0x22, u1, 30, 8, {8}, 0x0101, 2);
    // The twin shares its model, universe and address with m2u1, so only m2u1 gets a fixture.
    tbRdmDevice* twin = AddDevice(0x23, u1, 30, 8, {8}, 0x0101, 2);  // same model, universe and address
    // Model 1: three devices, one already matched; one without a universe.
    tbRdmDevice* m1a = AddDevice(0x11, u1, 100, 1, {1}, 0x0101, 1);
    tbRdmDevice* m1b = AddDevice(0x12, u1, 50, 1, {1}, 0x0101, 1);
    tbRdmDevice* m1c = AddDevice(0x13, u2, 5, 1, {1}, 0x0101, 1);
    tbRdmDevice* loose = AddDevice(0x14, nullptr, 7, 1, {1}, 0x0101, 1);
    // Model 3: not picked.
    tbRdmDevice* skipped = AddDevice(0x31, u1, 200, 4, {4}, 0x0101, 3);
    tbFixture* old = AddFixture(46, {{u1, 100, 1}});
    {
        // Any question raised by the pre-existing match is answered No.
        ModalRecorder no(wxNO);
        m1a->MatchFixture(old, false);
    }

    tbRDMManualMatch* dialog = Open();
    ModalRecorder r;
    std::vector<std::string> names;
    // The pick step lists the models in the pool order of their devices (2, 1, 3). Only slots 0
    // and 1 are filled, so model 3 stays unpicked.
    r.OnDialog([&](wxDialog* d) -> int {
        auto* pick = dynamic_cast<tbPickFixtures*>(d);
        if (!pick)
            return wxID_CANCEL;
        EXPECT_EQ(pick->GetTitle(), wxT("Pick Fixtures"));
        for (const wxString& n : pick->m_ImportedFixtures)
            names.push_back(n.ToStdString());
        pick->m_PickedFixtures[0] = wxT("Acme?Spot?8ch");  // model 2 (first in pool order)
        pick->m_PickedFixtures[1] = wxT("Bravo?Wash?");    // model 1
        return wxID_OK;
    });
    dialog->CreateFixtures();
    EXPECT_EQ(names, (std::vector<std::string>{"Model 2", "Model 1", "Model 3"}));

    auto fixtureOf = [](tbRdmDevice* d) -> tbFixture* { return d->m_MatchedFixture; };
    // Model 1 first ("Model 1" < "Model 2"): universe 1 (50, 100), then 2.
    ASSERT_NE(fixtureOf(m1b), nullptr);
    // Trace: model 1 is created first because its name sorts first. Within it, universe 1 goes by
    // address, m1b at 50 → 51 and m1a at 100 → 52, then universe 2 gives m1c → 53. The device
    // loose has no universe and gets nothing.
    EXPECT_EQ(fixtureOf(m1b)->m_Id.GetValue(), 51u);
    EXPECT_EQ(fixtureOf(m1a)->m_Id.GetValue(), 52u) << "a matched device gets one too";
    EXPECT_EQ(fixtureOf(m1c)->m_Id.GetValue(), 53u);
    EXPECT_EQ(fixtureOf(m1b)->m_Manufacturer.GetValue(), wxT("Bravo"));
    EXPECT_EQ(fixtureOf(m1b)->m_Name.GetValue(), wxT("Wash"));
    EXPECT_EQ(fixtureOf(m1b)->m_Patch.GetAddress(0), 50);
    EXPECT_EQ(fixtureOf(m1c)->m_Patch.GetAddress(0), 5);
    // Patched to the device's universe as a part set to it directly is.
    tbFixture* reference = AddFixture(999, {{u2, 5, 1}});
    EXPECT_EQ(fixtureOf(m1c)->m_Patch.GetPart(0)->m_Universe, reference->m_Patch.GetPart(0)->m_Universe);
    EXPECT_EQ(fixtureOf(m1c)->m_Patch.GetPart(0)->m_UniverseType, reference->m_Patch.GetPart(0)->m_UniverseType);
    EXPECT_NE(fixtureOf(m1b)->m_Patch.GetPart(0)->m_Universe, reference->m_Patch.GetPart(0)->m_Universe);
    // Model 2 starts at the next number ending in 1.
    ASSERT_NE(fixtureOf(m2u1), nullptr);
    // After 53 the next number ending in 1 is 61. Universe 1 comes before universe 2, so m2u1 gets
    // 61 and m2u2 gets 62.
    EXPECT_EQ(fixtureOf(m2u1)->m_Id.GetValue(), 61u);
    EXPECT_EQ(fixtureOf(m2u2)->m_Id.GetValue(), 62u);
    EXPECT_EQ(fixtureOf(m2u1)->m_Type.GetValue(), wxT("Spot"));
    EXPECT_EQ(fixtureOf(m2u1)->m_Mode.GetValue(), wxT("8ch"));
    EXPECT_EQ(fixtureOf(twin), nullptr);
    EXPECT_EQ(fixtureOf(loose), nullptr);
    EXPECT_EQ(fixtureOf(skipped), nullptr);
    // Every created footprint fits, so the pick step is the only modal request.
    EXPECT_EQ(r.Count(), 1u) << "only the pick step: every footprint fits";
}

TEST_F(RdmManualMatch, DeletionsWhileOpen)
{
    tbUniverse* u = AddUniverse(1);
    tbFixture* f1 = AddFixture(1, {{u, 1, 8}});
    tbFixture* f2 = AddFixture(2, {{u, 9, 8}});
    tbRdmDevice* a = AddDevice(0x10, u, 1, 8, {8});
    tbRdmDevice* b = AddDevice(0x20, u, 9, 8, {8});
    tbRdmDevice* c = AddDevice(0x30, u, 17, 8, {8});
    tbRDMManualMatch* dialog = Open();
    ClickRow(dialog->m_DeviceList, dialog->m_DeviceList->FindRow(a));
    ClickRow(dialog->m_FixtureList, dialog->m_FixtureList->FindRow(f1));
    // The selected device and a fixture go: rows and pools drop them.
    g_Pool->Remove(a, true, false, true);
    g_Pool->Remove(f2, true, false, true);
    EXPECT_EQ(dialog->m_SelectedDevice, nullptr);
    // Right after the removals the device list keeps its old row count, and the row of the removed
    // device reads as blank.
    EXPECT_EQ(dialog->m_DeviceList->OnGetItemText(dialog->m_DeviceList->GetItemCount() - 1, 0), wxT(""))
        << "a blank row until the deletions are over";
    PumpEvents();
    // Once events are pumped, the list holds c and b, still in descending UID order. Fixture 1
    // keeps its selection.
    EXPECT_EQ(Column(dialog->m_DeviceList, 0), (std::vector<std::string>{"4142-00000030", "4142-00000020"}));
    EXPECT_EQ(Column(dialog->m_FixtureList, 0), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(dialog->m_Devices->Contains(a));
    EXPECT_EQ(dialog->m_FixtureList->GetSelectedObject(), f1);
    // A device goes while the pick step is open.
    ModalRecorder r;
    // Device b is removed from inside the pick step. Only c of the listed devices is left, and it
    // still gets a fixture at address 17.
    r.OnDialog([&](wxDialog* d) -> int {
        if (auto* pick = dynamic_cast<tbPickFixtures*>(d))
        {
            g_Pool->Remove(b, true, false, true);
            pick->m_PickedFixtures[0] = wxT("Acme?Spot?8ch");
        }
        return wxID_OK;
    });
    dialog->CreateFixtures();
    ASSERT_NE(c->m_MatchedFixture, nullptr);
    EXPECT_EQ(c->m_MatchedFixture->m_Patch.GetAddress(0), 17);
    // A fixture goes during Match's question.
    ClickRow(dialog->m_FixtureList, 0);
    AddDevice(0x40, u, 99, 8, {8});  // made after the dialog: not in it
    // The temporary handler answers Yes to Match's question and removes f1 while the question is
    // open. The previous handler is put back afterwards.
    const pqModalHandler previous = pqSetModalHandler([&](const pqModalRequest&) {
        g_Pool->Remove(f1, true, false, true);
        return wxYES;
    });
    // f1 is at 1 and c is at 17, so Match has to ask before matching.
    dialog->MatchSelected(f1, c);  // addresses differ: asked, f1 goes
    pqSetModalHandler(previous);
    EXPECT_TRUE(dialog->m_FixtureList->GetObjects().empty());
    // The universe of the devices goes: Create Fixtures makes nothing more.
    g_Pool->Remove(u, true, false, true);
    {
        // With the universe gone, the ports find no universe for the devices, so Create Fixtures
        // adds nothing and the pool count stays the same.
        ModalRecorder again;
        again.OnDialog([&](wxDialog* d) -> int {
            if (auto* pick = dynamic_cast<tbPickFixtures*>(d))
                pick->m_PickedFixtures[0] = wxT("Acme?Spot?8ch");
            return wxID_OK;
        });
        const size_t before = g_Pool->GetCount();
        dialog->CreateFixtures();
        EXPECT_EQ(g_Pool->GetCount(), before);
    }
    // The show is cleared under the open dialog.
    g_Pool->Clear(true, true);
    // The pump lets both lists drop every object the clear removed.
    PumpEvents();
    EXPECT_TRUE(dialog->m_DeviceList->GetObjects().empty());
    EXPECT_TRUE(dialog->m_FixtureList->GetObjects().empty());
}

// In an empty show, model 5 takes IDs 1, 2 and 3 by address. Model 6 starts at the next number
// ending in 1, so it takes 11 and 12.
TEST_F(RdmManualMatch, CreateFixturesInAnEmptyShowStartAtOne)
{
    tbUniverse* u = AddUniverse(1);
    // Model "Model 5" sorts before "Model 6"; each device on its own address.
    std::vector<tbRdmDevice*> a, b;
    for (int i = 0; i < 3; ++i)
        a.push_back(AddDevice(0x50 + i, u, 1 + 10 * i, 8, {8}, 0x0101, 5));
    for (int i = 0; i < 2; ++i)
        b.push_back(AddDevice(0x60 + i, u, 100 + 10 * i, 1, {1}, 0x0101, 6));
    tbRDMManualMatch* dialog = Open();
    ModalRecorder r;
    r.OnDialog([&](wxDialog* d) -> int {
        if (auto* pick = dynamic_cast<tbPickFixtures*>(d))
        {
            pick->m_PickedFixtures[0] = wxT("Acme?Spot?8ch");
            pick->m_PickedFixtures[1] = wxT("Bravo?Wash? ");  // blanks around the mode go
        }
        return wxID_CANCEL;  // the picks count whatever closed the step
    });
    dialog->CreateFixtures();
    std::vector<uint32_t> ids;
    for (tbRdmDevice* d : a)
        ids.push_back(d->m_MatchedFixture ? d->m_MatchedFixture->m_Id.GetValue() : 0u);
    for (tbRdmDevice* d : b)
        ids.push_back(d->m_MatchedFixture ? d->m_MatchedFixture->m_Id.GetValue() : 0u);
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 11, 12}));
    // Every device in the show got a fixture, so the device list is left empty.
    EXPECT_TRUE(dialog->m_DeviceList->GetObjects().empty()) << "every device matched";
}

TEST_F(RdmManualMatch, CreatedFixturesTakeTheDevicesUniverseWhateverItsNumbering)
{
    // The hexadecimal display setting is saved so it can be restored after both passes.
    const bool hex = tbSettingsDialog::ms_ArtNetHex.load();
    for (bool shownHex : {false, true})
    {
        SCOPED_TRACE(shownHex ? "hexadecimal" : "decimal");
        tbSettingsDialog::ms_ArtNetHex = shownHex;
        // Universe 0x10 is 16 in decimal, the same universe under either display setting.
        tbUniverse* u = AddUniverse(0x10);
        tbRdmDevice* d = AddDevice(0x70, u, 33, 8, {8}, 0x0101, 7);
        tbRDMManualMatch* dialog = Open();
        ModalRecorder r;
        r.OnDialog([&](wxDialog* w) -> int {
            if (auto* pick = dynamic_cast<tbPickFixtures*>(w))
                pick->m_PickedFixtures[0] = wxT("Acme?Spot?8ch");
            return wxID_OK;
        });
        dialog->CreateFixtures();
        ASSERT_NE(d->m_MatchedFixture, nullptr);
        const tbPatchProperty* part = d->m_MatchedFixture->m_Patch.GetPart(0);
        // The part stores the universe as the number 0x10, whatever numbering the settings
        // display.
        EXPECT_EQ(part->m_Universe, 0x10);
        EXPECT_EQ(part->m_UniverseType, (int)tbUNIVERSE_ARTNET);
        EXPECT_EQ(part->m_Address, 33);
        // Closing the dialog and clearing the show lets the second pass start from an empty show
        // with a fresh dialog.
        m_Dialog.reset();
        PumpEvents();
        g_Pool->Clear(true, true);
    }
    // Restores the saved display setting for the tests that follow.
    tbSettingsDialog::ms_ArtNetHex = hex;
}
