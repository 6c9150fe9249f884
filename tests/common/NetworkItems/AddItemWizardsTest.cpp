// The Add VLAN and Add Network Item wizards: their page routes, proposals
// and what they hand over, including the replace mode of "Replace Node".
#include "Library/Dialogs/WizardPages.h"
#include "common/CustomProperties/SwitchGBPortProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/NetworkItems/NetworkItemWizard.h"
#include "common/NetworkItems/VLAN.h"
#include "common/NetworkItems/VLANWizard.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "tests/Library/Dialogs/WizardRoute.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

using dlgtest::Next;
using dlgtest::Pick;
using dlgtest::Route;
using namespace tbtest;

namespace
{
// Fills a text-control wizard page, which raises the wizard's text handler. An ASSERT here returns
// from this helper only, so a wrong page kind records a fatal failure while the calling test goes
// on.
void Type(pqWizardPage* page, const wxString& text)
{
    auto* t = dynamic_cast<pqWizardPageTextCtrl*>(page);
    ASSERT_NE(t, nullptr);
    t->m_Text->SetValue(text);  // sends the text event
}

// Fixture on top of UniverseShow. It saves the three preferences the wizards read and writes them
// back in TearDown, so each test may change them freely.
class WizardShow : public UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_NodeChoice = tbPreferences::ms_DefaultNodeChoice.load();
        m_HexPref = tbPreferences::ms_ArtNetHex.load();
        m_TypePref = tbPreferences::ms_DefaultUniverseType.load();
    }
    void TearDown() override
    {
        tbPreferences::ms_DefaultNodeChoice = m_NodeChoice;
        tbPreferences::ms_ArtNetHex = m_HexPref;
        tbPreferences::ms_DefaultUniverseType = m_TypePref;
        UniverseShow::TearDown();
    }
    // Adds a VLAN numbered id to the global pool, as an existing VLAN the wizard must take into
    // account when it proposes a number.
    tbVLAN* AddVlan(int id)
    {
        auto* v = new tbVLAN();
        v->m_Vlan.SetValue((uint32_t)id);
        g_Pool->Add(v, true, false);
        return v;
    }
    // Saved preference values; SetUp overwrites these initial values.
    int m_NodeChoice = 0, m_TypePref = 1;
    bool m_HexPref = false;
};

// A model whose "ID" row shows and that offers presets; it records the
// preset it is given.
class RecordingRobin : public tbRVTRobin
{
public:
    // Keeps the preset, the first universe and the universe kind in that order instead of applying
    // a layout, so a test can compare them with one vector.
    void ApplyPortPreset(int preset, int firstUniverse, int universeKind) override
    {
        m_Applied = {preset, firstUniverse, universeKind};
    }
    std::vector<int> m_Applied;
};

// A wizard in add mode; false is the non-replacement mode, as the replace test shows with true.
class RobinWizard : public tbNetworkItemWizard
{
public:
    explicit RobinWizard(wxWindow* parent) : tbNetworkItemWizard(parent, false) {}
    // The model index is ignored: every model the wizard asks for becomes a RecordingRobin, named
    // only when setName is true.
    tbNetworkItem* CreateOemNode(int, bool setName) override
    {
        auto* node = new RecordingRobin();
        if (setName)
            node->m_Name.SetValue(wxT("Robin"));
        return node;
    }
};
}  // namespace

TEST_F(WizardShow, AddVlanProposesTheNextNumberAndMovesTakenOnes)
{
    // Each case gives the VLAN numbers already in the show, the number the ID page proposes, the
    // number then chosen, and the number the VLAN finally gets. For example, with 3, 4 and 9 taken
    // the page proposes 10; choosing 3 gives 5, because 3 and 4 are taken. With 1, 2 and 4094
    // taken the proposal wraps to 1, and choosing 4094 gives 3, the lowest free number.
    struct Case
    {
        const char* what;
        std::vector<int> existing;
        int proposed;  // what the ID page shows
        int chosen;
        int result;
    } cases[] = {
        {"empty show", {}, 1, 1, 1},
        {"after the highest", {3, 9}, 10, 10, 10},
        {"the highest is 4094", {4094}, 1, 1, 1},
        {"a taken number moves up", {3, 4, 9}, 10, 3, 5},
        {"4094 taken wraps to the lowest free", {1, 2, 4094}, 1, 4094, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one pool, which is cleared at the end of each case.
        for (int id : c.existing)
            AddVlan(id);
        auto* w = new tbVLANWizard(m_Frame);
        EXPECT_EQ(w->GetTitle(), wxT("Add VLAN"));
        pqWizardPage* first = w->CreatePage(tbVLANWizard::PAGE_ID, nullptr);
        // From the ID page the route goes to page 6002 only, the name page that Type fills next.
        EXPECT_EQ(Route(first), (std::vector<int>{6000, 6002}));
        auto* spin = dynamic_cast<pqWizardPageSpinCtrl*>(first);
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->m_SpinCtrl->GetValue(), c.proposed);
        EXPECT_EQ(spin->m_Min, 1);
        EXPECT_EQ(spin->m_Max, 4094);
        spin->m_SpinCtrl->SetValue(c.chosen);
        // Setting the spin value by code raises no event, so the spin event is sent by hand; its
        // handler copies the value into m_ChosenId.
        wxCommandEvent e(wxEVT_SPINCTRL, spin->m_SpinCtrl->GetId());
        spin->ProcessWindowEvent(e);
        EXPECT_EQ(w->m_ChosenId, c.chosen);
        Type(Next(first), wxT("A name longer than sixteen"));
        tbVLAN* v = w->GetVlan();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetVlanId(), c.result);
        // The name is cut to its first 16 characters: "A name longer th" is exactly 16.
        EXPECT_EQ(v->GetVlanName(), wxT("A name longer th"));
        // The deferred Destroy runs during PumpEvents, and only then does the test delete the VLAN
        // that GetVlan returned.
        w->Destroy();
        PumpEvents();
        delete v;
        g_Pool->Clear(true, true);
    }
    // A cancelled wizard leaves nothing: its VLAN goes with it (ASan).
    auto* w = new tbVLANWizard(m_Frame);
    // Creating the ID page is enough for the wizard to make its VLAN; after the cancel, the pool
    // count shows that none was left in the pool.
    w->CreatePage(tbVLANWizard::PAGE_ID, nullptr);
    w->Destroy();
    PumpEvents();
    EXPECT_EQ(g_Pool->GetCount(), 0u);
}

TEST_F(WizardShow, AddNetworkItemRoutesOfTheTwoModels)
{
    // Preference 1 selects the second entry of the model list.
    tbPreferences::ms_DefaultNodeChoice = 1;
    auto* w = new tbNetworkItemWizard(m_Frame, false);
    EXPECT_EQ(w->GetTitle(), wxT("Add Network Item"));
    // Page 6000 is the model page. For this model the route is model, IP address (6001) and name
    // (6005).
    pqWizardPage* first = w->CreatePage(6000, nullptr);
    EXPECT_EQ(w->m_ModelIndex, 1) << "the preference picks the Curlew";
    EXPECT_EQ(Route(first), (std::vector<int>{6000, 6001, 6005}));
    ASSERT_NE(dynamic_cast<pqWizardPageTextCtrl*>(Next(first)), nullptr) << "IP Address";
    // Choosing a model makes the new item at once, carrying the model's default name.
    tbNetworkItem* item = w->GetNewItem();
    ASSERT_NE(dynamic_cast<tbTPWCurlew*>(item), nullptr);
    EXPECT_EQ(item->m_Name.GetValue(), wxT("Valta Curlew"));

    // An address and a name typed, then the other model: both are gone.
    Type(Next(first), wxT("10.0.0.7"));
    Type(Next(Next(first)), wxT("Stage left"));
    EXPECT_EQ(w->GetNewItem()->m_Name.GetValue(), wxT("Stage left"));
    EXPECT_EQ((uint32_t)w->GetNewItem()->m_IPv4, Ip(10, 0, 0, 7));
    // Picking model 0 makes a new item. The typed name and address do not carry over, and the
    // route stays the same.
    Pick(first, 0);
    item = w->GetNewItem();
    ASSERT_NE(dynamic_cast<tbTPWStarling*>(item), nullptr);
    EXPECT_EQ(item->m_Name.GetValue(), wxT("Valta Starling"));
    EXPECT_EQ((uint32_t)item->m_IPv4, 0u);
    EXPECT_EQ(Route(first), (std::vector<int>{6000, 6001, 6005}));

    // Finished with the address left empty.
    tbNetworkItem* made = w->ConfigureNewItem();
    ASSERT_EQ(made, item);
    EXPECT_EQ(made->m_IpAddress.GetValue(), wxT("-"));
    EXPECT_EQ((uint32_t)made->m_IPv4, 0u);
    EXPECT_EQ(made->m_Id.GetValue(), 0u);
    EXPECT_EQ((uint32_t)made->m_State, (uint32_t)tbNETWORK_ITEM_LOADED);
    w->Destroy();
    PumpEvents();
    delete made;

    // A preference outside the list starts at the first model.
    tbPreferences::ms_DefaultNodeChoice = 7;
    w = new tbNetworkItemWizard(m_Frame, false);
    w->CreatePage(6000, nullptr);
    EXPECT_EQ(w->m_ModelIndex, 0);
    w->Destroy();  // the new item goes with the cancelled wizard
    PumpEvents();
}

TEST_F(WizardShow, AddNetworkItemCurlewPortsAreDisabled)
{
    tbPreferences::ms_DefaultNodeChoice = 1;
    auto* w = new tbNetworkItemWizard(m_Frame, false);
    w->CreatePage(6000, nullptr);
    // The caller deletes what ConfigureNewItem returns, so it is held in a unique_ptr here.
    std::unique_ptr<tbNetworkItem> made(w->ConfigureNewItem());
    auto* curlew = dynamic_cast<tbTPWCurlew*>(made.get());
    ASSERT_NE(curlew, nullptr);
    // This model's route has no macro page; the finished item's five ports all end disabled.
    ASSERT_EQ(curlew->GetPortList().size(), 5u);
    for (tbBasePortProperty* port : curlew->GetPortList())
        EXPECT_FALSE(port->IsEnabled()) << "preset 0: all ports disabled";
    w->Destroy();
    PumpEvents();
}

TEST_F(WizardShow, AddNetworkItemThroughAModelWithAnIdRow)
{
    // The case table below assumes decimal Art-Net display and sACN as the type for bare numbers.
    tbPreferences::ms_ArtNetHex = false;
    tbPreferences::ms_DefaultUniverseType = tbUNIVERSE_SACN;
    Add(tbUNIVERSE_ARTNET, 4, wxT("Stage"));  // shown as 5
    Add(tbUNIVERSE_SACN, 20, wxT("Twice"));
    Add(tbUNIVERSE_SACN, 21, wxT("Twice"));
    // An existing node with ID 41, so the ID page proposes 42.
    auto* robin = new tbRVTRobin();
    robin->m_Id.SetValue(41);
    g_Pool->Add(robin, true, false);

    auto* w = new RobinWizard(m_Frame);
    pqWizardPage* first = w->CreatePage(6000, nullptr);
    // A model with an ID row adds the Node ID (6001) and Macro (6002) pages before the name page.
    EXPECT_EQ(Route(first), (std::vector<int>{6000, 6001, 6002, 6003})) << "Node Type, Node ID, Macro, Node Name";
    auto* id = dynamic_cast<pqWizardPageSpinCtrl*>(Next(first));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->m_SpinCtrl->GetValue(), 42) << "the next free ID";
    EXPECT_EQ(id->m_Max, 65535);
    auto* macro = dynamic_cast<pqWizardPageRadio*>(Next(Next(first)));
    ASSERT_NE(macro, nullptr);
    ASSERT_GE(macro->m_RadioBox->GetCount(), 3u);
    EXPECT_EQ(macro->m_RadioBox->GetString(0), wxT("All Ports Disabled"));
    // Preset 2 brings in the First Universe page at 6003 and moves the name page to 6004.
    Pick(macro, 2);
    EXPECT_EQ(Route(first), (std::vector<int>{6000, 6001, 6002, 6003, 6004})) << "First Universe, then Node Name";
    auto* universe = dynamic_cast<pqWizardPageComboBox*>(Next(Next(Next(first))));
    ASSERT_NE(universe, nullptr);
    // The combo lists the three universes added above, and the first entry is the one named Stage.
    ASSERT_EQ(universe->m_ComboBox->GetCount(), 3u);
    EXPECT_EQ(universe->m_ComboBox->GetString(0), wxT("Stage"));

    // ResolveFirstUniverse reads either a universe name, or a kind letter followed by a number (as
    // in a5, S7 or n 3), or a bare number in the preferred type. "Stage" gives 5 because decimal
    // Art-Net shows the id 4 plus one. With two universes named "Twice", the later one, 21, is
    // taken. An empty text, an unknown letter, or a letter alone is unreadable.
    struct Case
    {
        const char* text;
        bool readable;
        int number, type;
    } cases[] = {
        {"Stage", true, 5, tbUNIVERSE_ARTNET},   // by name, in the notation shown
        {"a5", true, 5, tbUNIVERSE_ARTNET},      // the same typed
        {"S7", true, 7, tbUNIVERSE_SACN},
        {"n 3", true, 3, tbUNIVERSE_ORBALIS},
        {"12", true, 12, tbUNIVERSE_SACN},       // the preferred type
        {"Twice", true, 21, tbUNIVERSE_SACN},    // the later of two names
        {"", false, 0, 0},
        {"x5", false, 0, 0},
        {"a", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        w->m_FirstUniverse = wxString::FromUTF8(c.text);
        int number = -1, type = -1;
        EXPECT_EQ(w->ResolveFirstUniverse(number, type), c.readable);
        if (c.readable)
        {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(type, c.type);
        }
    }
    // With hexadecimal Art-Net, "a1F" reads as 0x1F = 31, and the name Stage gives its id 4
    // unchanged.
    tbPreferences::ms_ArtNetHex = true;
    w->m_FirstUniverse = wxT("a1F");
    int number = 0, type = 0;
    EXPECT_TRUE(w->ResolveFirstUniverse(number, type));
    EXPECT_EQ(number, 0x1F);
    w->m_FirstUniverse = wxT("Stage");
    EXPECT_TRUE(w->ResolveFirstUniverse(number, type));
    EXPECT_EQ(number, 4) << "with hexadecimal Art-Net the ID as it is";

    // The First Universe page is not left without a universe.
    w->m_FirstUniverse.clear();
    {
        // Counts the modal message that the refusal raises.
        ModalRecorder modal;
        // A forward page change (direction true) away from the First Universe page with an empty
        // text must be vetoed.
        wxWizardEvent leave(wxEVT_WIZARD_PAGE_CHANGING, w->GetId(), true, universe);
        w->ProcessWindowEvent(leave);
        EXPECT_FALSE(leave.IsAllowed());
        EXPECT_EQ(modal.Count(), 1u);
        EXPECT_EQ(w->ConfigureNewItem(), nullptr) << "no finish with an unreadable first universe";
    }
    // With "s9" and a typed name, the finished node gets preset 2, universe 9 of kind sACN, the
    // proposed ID 42 and the name "Rig".
    w->m_FirstUniverse = wxT("s9");
    Type(Next(Next(Next(Next(first)))), wxT("Rig"));
    tbNetworkItem* made = w->ConfigureNewItem();
    auto* node = dynamic_cast<RecordingRobin*>(made);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_Applied, (std::vector<int>{2, 9, tbUNIVERSE_SACN}));
    EXPECT_EQ(node->m_Id.GetValue(), 42u);
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Rig"));
    w->Destroy();
    PumpEvents();
    delete made;
}

TEST_F(WizardShow, ReplaceModeAsksOnlyForTheModel)
{
    // true makes a replacement wizard: only the model page is shown, and the item keeps the name
    // its model gives it.
    auto* w = new tbNetworkItemWizard(m_Frame, true);
    pqWizardPage* first = w->CreatePage(6000, nullptr);
    EXPECT_EQ(Route(first), (std::vector<int>{6000}));
    EXPECT_TRUE(w->IsReplacement());
    ASSERT_NE(w->GetNewItem(), nullptr);
    // SelectModel reports whether it took the named model; here the first name is taken and the
    // second is refused.
    EXPECT_TRUE(w->SelectModel(wxT("TPW Valta Curlew")));
    EXPECT_FALSE(w->SelectModel(wxT("RVT Tembra Robin")));
    // TakeNewItem gives the item to the caller; after that, ConfigureNewItem has nothing to finish
    // and returns null.
    std::unique_ptr<tbNetworkItem> item(w->TakeNewItem());
    ASSERT_NE(dynamic_cast<tbTPWCurlew*>(item.get()), nullptr);
    EXPECT_NE(item->m_Name.GetValue(), wxT("Valta Curlew")) << "the model's own name stays";
    EXPECT_EQ(w->ConfigureNewItem(), nullptr);
    w->Destroy();
    PumpEvents();
}

// The IP Address page is left only with four numbers from 0 to 255, or with
// nothing; what else was typed is named in a message and nothing is made.
TEST_F(WizardShow, AddNetworkItemRefusesAnAddressThatIsNotFourNumbers)
{
    tbPreferences::ms_DefaultNodeChoice = 1;
    auto* w = new tbNetworkItemWizard(m_Frame, false);
    pqWizardPage* first = w->CreatePage(6000, nullptr);
    pqWizardPage* address = Next(first);
    ASSERT_NE(dynamic_cast<pqWizardPageTextCtrl*>(address), nullptr);
    // Only four dot-separated decimal fields of 0 to 255 are accepted, with spaces allowed around
    // the whole text. A sign, a four-digit field, an empty field, an extra field or trailing
    // letters are refused. Blank text is accepted as no address.
    const struct
    {
        const char* text;
        bool accepted;
    } cases[] = {
        {"999.1.1", false}, {"1.2.3.256", false}, {"1.2.3", false},    {"1.2.3.4.5", false}, {"1..2.3", false},
        {"a.b.c.d", false}, {"1.2.3.4x", false},  {"+1.2.3.4", false}, {"0001.2.3.4", false}, {"1.2.3.-4", false},
        {"", true},         {"  ", true},         {"10.0.0.7", true},  {" 2.0.0.1 ", true},  {"0.0.0.0", true},
        {"255.255.255.255", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        Type(address, wxString::FromUTF8(c.text));
        // A fresh recorder for each case, so its count holds only this case's messages.
        ModalRecorder modal;
        wxWizardEvent leave(wxEVT_WIZARD_PAGE_CHANGING, w->GetId(), true, address);
        w->ProcessWindowEvent(leave);
        EXPECT_EQ(leave.IsAllowed(), c.accepted);
        // A refusal shows exactly one message, and that message quotes the typed text.
        ASSERT_EQ(modal.Count(), c.accepted ? 0u : 1u);
        if (!c.accepted)
            EXPECT_NE(modal.Requests()[0].message.Find(wxString::FromUTF8(c.text)), wxNOT_FOUND) << modal.Requests()[0].message;
        // Going back is always allowed.
        wxWizardEvent back(wxEVT_WIZARD_PAGE_CHANGING, w->GetId(), false, address);
        w->ProcessWindowEvent(back);
        EXPECT_TRUE(back.IsAllowed());
    }
    w->Destroy();
    PumpEvents();
}
