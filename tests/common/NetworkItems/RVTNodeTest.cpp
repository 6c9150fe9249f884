// The native node base, the generation bases and the class tree of the
// device models.
#include "Library/PropertyGridBaseClasses/BoolProperty.h"
#include "common/NetworkItems/DeviceModels.h"
#include "common/App/Preferences.h"
#include "common/Socket/RvtnetSocket.h"
#include "common/CustomProperties/PortFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Strings(const wxArrayString& a)
{
    std::vector<std::string> out;
    for (const wxString& s : a)
        out.push_back(s.ToStdString());
    return out;
}

// A node with two ports and a row outside the "Port" category after them;
// it records which sequence its detection steps start.
class TwoPortNode : public tbRVTNodeV2
{
public:
    // Two test ports come before a category row and a bool row. BuildPortArray must count only the
    // two ports.
    TwoPortNode()
    {
        m_Port1.Init(this, wxT("Port 1"));
        AddProperty(&m_Port1);
        m_Port2.Init(this, wxT("Port 2"));
        AddProperty(&m_Port2);
        m_Other.Init(this, wxT("Other"));
        AddProperty(&m_Other);
        m_Extra.Init(this, wxT("Extra"));
        AddProperty(&m_Extra);
    }
    // These record which detection sequence a state change starts, instead of starting one.
    void StartRead() override { started.push_back("read"); }
    void StartVerify() override { started.push_back("verify"); }
    tbtest::TestPort m_Port1, m_Port2;
    pqCategoryProperty m_Other;
    pqBoolProperty m_Extra;
    std::vector<std::string> started;
};

bool ReadOnly(const pqProperty& p)
{
    return (p.GetFlags() & pqPROPERTY_READONLY) != 0;
}
}  // namespace

TEST(RVTNode, NewNodeDefaults)
{
    tbRVTNode node;
    EXPECT_EQ(node.m_ItemType.GetValue(), wxT("RVT Node"));
    EXPECT_EQ(node.m_NodeGeneration.GetValue(), 1u);
    EXPECT_EQ(node.m_SoftwareVersion.GetValue(), wxT("-"));
    EXPECT_EQ(node.m_SoftwareVersion.GetFlags(), 0x51u);
    EXPECT_FALSE(node.m_Lock.GetValue());
    EXPECT_EQ(node.m_Lock.GetFlags(), 0x200u);
    EXPECT_EQ(node.m_Backlight.GetValue(), 1);
    EXPECT_EQ(node.m_Backlight.GetChoiceLabel(), wxT("Always On"));
    EXPECT_EQ(node.m_Backlight.GetFlags(), 0x240u);
    EXPECT_EQ(node.m_NodeGeneration.GetFlags(), 0x01u);
    EXPECT_EQ(node.m_Name.GetFlags(), 0x240u);
    EXPECT_EQ(node.m_Id.GetFlags(), 0x240u);
    EXPECT_EQ(node.m_Colour.GetColour(), wxColour(34, 34, 150, 255));
    EXPECT_TRUE(node.m_IsNativeNode);
    EXPECT_TRUE(node.IsRVTNode());
    EXPECT_EQ(node.m_PendingLength, 0u);
    EXPECT_EQ(node.m_Operation, (uint32_t)tbNODE_IDLE);
    EXPECT_EQ(Strings(node.PortPresetNames()), (std::vector<std::string>{"All Ports Disabled", "All Ports Input",
                                                                          "All Ports Output",
                                                                          "Half Input, Half Output"}));
    // The node's rows belong to "Node Information", the ports to "Port".
    const wxString info = pqObjectWithProperties::MakeKey(wxT("Node Information"));
    for (const pqProperty* p : {(const pqProperty*)&node.m_SoftwareVersion, (const pqProperty*)&node.m_Lock,
                                (const pqProperty*)&node.m_NodeGeneration, (const pqProperty*)&node.m_Backlight})
        EXPECT_EQ(p->GetCategory(), info) << p->GetLabel();

    // The name is clipped to sixteen characters.
    node.m_Name.SetValue(wxT("A name longer than sixteen"));
    EXPECT_EQ(node.m_Name.GetValue(), wxT("A name longer th"));
    EXPECT_EQ(node.GetFirmwareName(), wxString()) << "no model word in \"RVT Node\"";
    // The value passed, 5, must appear at byte 8 of the 588-byte frame, and the call must report
    // success.
    uint8_t frame[588] = {};
    EXPECT_TRUE(node.FillTakeOverFrame(5, frame));
    EXPECT_EQ(frame[8], 5);
}

// Each mask bit selects one preset name: 0x21 has bits 0 and 5, giving the first and sixth
// presets. A zero mask gives none, and the Harrier's 0x3F gives all six.
TEST(RVTNode, PresetNamesFollowTheMask)
{
    tbRVTNode node;
    node.m_PresetMask = 0x21;
    EXPECT_EQ(Strings(node.PortPresetNames()),
              (std::vector<std::string>{"All Ports Disabled", "Splitter Mode: Port 1 Input, Rest Output"}));
    node.m_PresetMask = 0;
    EXPECT_TRUE(node.PortPresetNames().empty());
    tbRVTHarrier harrier;
    EXPECT_EQ(harrier.PortPresetNames().size(), 6u);
    tbRVTCondor condor;
    EXPECT_TRUE(condor.PortPresetNames().empty()) << "a switch offers no presets";
}

// Kind 1 gives "a" followed by the number, in hex when ms_ArtNetHex is set (255 gives "aff") and
// in decimal otherwise. Kinds 0 and 2 give "s" and "n" in decimal, and kinds 3 and -1 give
// nothing. The preference is restored at the end.
TEST(RVTNode, FormatUniverseShortName)
{
    const bool hex = tbPreferences::ms_ArtNetHex;
    struct Case
    {
        int number, kind;
        bool hex;
        const char* text;
    } cases[] = {
        {10, 1, true, "aa"}, {10, 1, false, "a10"}, {255, 1, true, "aff"}, {5, 0, true, "s5"},
        {7, 2, false, "n7"}, {1, 3, false, ""},     {1, -1, false, ""},
    };
    for (const Case& c : cases)
    {
        tbPreferences::ms_ArtNetHex = c.hex;
        EXPECT_EQ(tbRVTNode::FormatUniverseShortName(c.number, c.kind), wxString::FromUTF8(c.text))
            << c.number << " " << c.kind;
    }
    tbPreferences::ms_ArtNetHex = hex;
}

// GetPort returns null before the array is built and for any index outside 0 to 1, negative ones
// included. A second build adds no ports.
TEST(RVTNode, PortArrayAndGetPortBounds)
{
    TwoPortNode node;
    EXPECT_EQ(node.GetPort(0), nullptr) << "before the array exists";
    node.BuildPortArray();
    node.BuildPortArray();  // built again: still two ports
    EXPECT_EQ(node.m_PortCount, 2);
    ASSERT_EQ(node.GetPortList().size(), 2u);
    EXPECT_EQ(node.GetPort(0), &node.m_Port1);
    EXPECT_EQ(node.GetPort(1), &node.m_Port2);
    EXPECT_EQ(node.GetPort(-1), nullptr);
    EXPECT_EQ(node.GetPort(2), nullptr);
    EXPECT_EQ(node.GetPort(1 << 30), nullptr);
}

// A new node that is detected goes online and starts a read. A node coming back, or a loaded node
// seen on the network, starts a verify. The id row is read-only while detected and editable while
// lost.
TEST(RVTNode, IdRowIsReadOnlyExactlyWhileDetected)
{
    TwoPortNode node;
    node.m_State = tbNETWORK_ITEM_NEW;
    node.OnDetected();
    EXPECT_TRUE(ReadOnly(node.m_Id));
    EXPECT_EQ(node.m_State, (uint32_t)tbNETWORK_ITEM_ONLINE);
    node.OnLost();
    EXPECT_FALSE(ReadOnly(node.m_Id));
    EXPECT_EQ(node.m_State, (uint32_t)tbNETWORK_ITEM_LOST);
    node.OnBack();
    EXPECT_TRUE(ReadOnly(node.m_Id));
    node.OnLost();
    node.m_State = tbNETWORK_ITEM_LOADED;
    node.OnDetectedLoaded();
    EXPECT_TRUE(ReadOnly(node.m_Id));
    // New: read; back or loaded and seen: verified against the show.
    EXPECT_EQ(node.started, (std::vector<std::string>{"read", "verify", "verify"}));
    // Only the read-only bit may change across these transitions.
    EXPECT_EQ(node.m_Id.GetFlags() & ~(wxUint32)pqPROPERTY_READONLY, 0x240u) << "other flags untouched";
}

// A first-generation model hides lock and backlight. The Heron takes its generation from the
// preference at construction: 2 and then 3. The Harrier, built at 3, reports generation 3 and
// preset mask 0x3F.
TEST(RVTNode, GenerationBases)
{
    const int preference = tbPreferences::ms_SoftpatchGeneration;
    tbRVTFinch v1;
    EXPECT_EQ(v1.m_NodeGeneration.GetValue(), 1u);
    EXPECT_EQ(v1.m_Lock.GetFlags(), (wxUint32)pqPROPERTY_HIDDEN);
    EXPECT_EQ(v1.m_Backlight.GetFlags(), (wxUint32)pqPROPERTY_HIDDEN);
    EXPECT_EQ(v1.m_Backlight.GetValue(), 0);
    EXPECT_FALSE(v1.IsGeneration3());

    tbPreferences::ms_SoftpatchGeneration = 2;
    tbRVTHeron two;
    tbPreferences::ms_SoftpatchGeneration = 3;
    tbRVTHeron three;
    tbRVTHarrier v3;
    tbPreferences::ms_SoftpatchGeneration = preference;
    EXPECT_EQ(two.m_NodeGeneration.GetValue(), 2u);
    EXPECT_EQ(three.m_NodeGeneration.GetValue(), 3u);
    EXPECT_EQ(two.m_Backlight.GetFlags(), 0x240u);
    EXPECT_EQ(v3.m_NodeGeneration.GetValue(), 3u);
    EXPECT_EQ(v3.m_NodeGeneration.GetFlags(), 0x12u);
    EXPECT_EQ(v3.m_PresetMask, 0x3Fu);
    EXPECT_TRUE(v3.IsGeneration3());
}

// Each type name must create a node whose direct base, switch test and OEM code match the table,
// and which derives from tbRVTNode.
TEST(RVTNode, ModelClassTree)
{
    struct Case
    {
        const char* type;
        const wxClassInfo* base;
        bool switchV2;
        uint32_t code;
    } cases[] = {
        {"RVT Tembra Finch", wxCLASSINFO(tbRVTNodeV1), false, 0x92},
        {"RVT Tembra Robin", wxCLASSINFO(tbRVTNodeV1), false, 0x90},
        {"RVT Tembra Egret", wxCLASSINFO(tbRVTNodeV1), false, 0x91},
        {"RVT Tembra Kestrel", wxCLASSINFO(tbRVTNodeV2), false, 0x94},
        {"RVT Tembra Merlin", wxCLASSINFO(tbRVTNodeV2), false, 0x9B},
        {"RVT Tembra Falcon", wxCLASSINFO(tbRVTNodeV2), false, 8},
        {"TPW Valta Starling", wxCLASSINFO(tbRVTLinnet), false, 0xB10},
        {"Aldeven Quensa Pelican", wxCLASSINFO(tbRVTNodeV2), false, 0x12E4},
        {"RVT Tembra Harrier", wxCLASSINFO(tbRVTNodeV3), false, 0x9E},
        {"RVT Tembra Condor", wxCLASSINFO(tbRVTSwitchV2), true, 241},
        {"RVT Tembra Gannet", wxCLASSINFO(tbRVTSwitchV2), true, 241},
        {"RVT Tembra Petrel", wxCLASSINFO(tbRVTNodeV3), false, 243},
        {"RVT Tembra Albatross", wxCLASSINFO(tbRVTNodeV3), false, 243},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<tbNetworkItem> item(CreateNetworkItemByTypeName(wxString::FromUTF8(c.type)));
        ASSERT_NE(item, nullptr) << c.type;
        EXPECT_EQ(item->GetClassInfo()->GetBaseClass1(), c.base) << c.type;
        EXPECT_EQ(tbRvtnetSocket::IsSwitchV2(item.get()), c.switchV2) << c.type;
        EXPECT_EQ(item->m_OemCode, c.code) << c.type;
        EXPECT_TRUE(item->IsKindOf(wxCLASSINFO(tbRVTNode))) << c.type;
    }
    // The third-generation switches answer with their base's class.
    tbRVTPetrel petrel;
    EXPECT_EQ(petrel.GetClassInfo(), wxCLASSINFO(tbRVTSwitchV3));
    // No class is registered under the name tbRVTPetrel, so it cannot be created from that name.
    EXPECT_EQ(wxCreateDynamicObject(wxT("tbRVTPetrel")), nullptr);
    tbRVTKestrel kestrel;
    // The firmware name is the lowercased model word, whereas a plain "RVT Node" gives none.
    EXPECT_EQ(kestrel.GetFirmwareName(), wxT("kestrel"));
}
