// The base port property: device universe codes, universe rows, user
// registrations, line status and port status.
#include "common/CustomProperties/PortFixture.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>
#include <vector>

using tbtest::TestPort;

namespace
{
class BasePort : public tbtest::UniverseShow
{
};

bool Registered(tbUniverse* u, pqObjectWithProperties* owner)
{
    return u && u->GetUsers() && u->GetUsers()->Contains(owner);
}
}  // namespace

// ------------------------------------------------------------ device codes

TEST_F(BasePort, DeviceCodesMakeSplitAndMatch)
{
    struct Case
    {
        const char* what;
        int kind, number;
        uint16_t code;
        int backKind, backNumber;  // what the code reads back as
    } cases[] = {
        {"none", -1, -1, 0x0000, -1, -1},
        {"sACN 0", 0, 0, 0x0300, 0, 0},
        {"sACN 1", 0, 1, 0x0301, 0, 1},
        {"sACN 63999", 0, 63999, 0xFCFF, 0, 63999},
        {"Art-Net 0", 1, 0, 0x0200, 1, 0},
        {"Art-Net 255", 1, 255, 0x02FF, 1, 255},
        {"Art-Net 256 has no code", 1, 256, 0x0000, -1, -1},
        {"Orbalis 0", 2, 0, 0x00FF, 2, 0},
        {"Orbalis 1", 2, 1, 0x0100, 2, 1},
        {"Orbalis 127", 2, 127, 0x017E, 2, 127},
    };
    TestPort port(nullptr, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint8_t field[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        port.MakeUniverseCode(field + 1, c.kind, c.number);
        EXPECT_EQ(field[0], 0xAA);
        EXPECT_EQ(field[1], c.code >> 8) << "big-endian";
        EXPECT_EQ(field[2], c.code & 0xFF);
        EXPECT_EQ(field[3], 0xAA);
        int kind = 99, number = 99;
        tbBasePortProperty::SplitUniverseCode(c.code, kind, number);
        EXPECT_EQ(kind, c.backKind);
        EXPECT_EQ(number, c.backNumber);
        EXPECT_EQ(tbBasePortProperty::MatchUniverseCode(c.code, c.backKind, c.backNumber), true);
    }
    // Code 0 matches only none, and a code matches no other universe.
    EXPECT_TRUE(tbBasePortProperty::MatchUniverseCode(0, -1, -1));
    EXPECT_TRUE(tbBasePortProperty::MatchUniverseCode(0, 1, -1));
    EXPECT_TRUE(tbBasePortProperty::MatchUniverseCode(0, -1, 5));
    EXPECT_FALSE(tbBasePortProperty::MatchUniverseCode(0, 2, 0)) << "Orbalis 0 is a universe";
    EXPECT_FALSE(tbBasePortProperty::MatchUniverseCode(0, 0, 0));
    EXPECT_FALSE(tbBasePortProperty::MatchUniverseCode(0, 1, 0));
    EXPECT_FALSE(tbBasePortProperty::MatchUniverseCode(0x00FF, -1, -1));
    EXPECT_FALSE(tbBasePortProperty::MatchUniverseCode(0x0300, 1, 0));
    EXPECT_FALSE(tbBasePortProperty::MatchUniverseCode(0x0200, 0, 0));
    // Art-Net above 255 is written as none, with a log line naming it.
    const std::vector<std::string> log = LogTexts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Art-Net"), std::string::npos) << log[0];
}

// ----------------------------------------------------------- grid choices

TEST_F(BasePort, GridChoicesKeepEveryUniverse)
{
    tbSettingsDialog::ms_ArtNetHex = false;
    // On one value scale each of these would read as another universe or none.
    Add(1, 0, wxT("Art zero"));
    Add(1, 257, wxT("Art high"));
    Add(2, 0, wxT("Orb zero"));
    Add(0, 0, wxT("Acn zero"));
    Add(0, 1, wxT("Acn one"));
    Add(2, 1, wxT("Orb one"));

    wxPGChoices choices;
    tbBasePortProperty::BuildUniverseChoices(choices);
    ASSERT_EQ(choices.GetCount(), 7u);
    EXPECT_EQ(choices.GetLabel(0), wxT("- None"));
    EXPECT_EQ(choices.GetValue(0), -1);
    EXPECT_EQ(choices.GetLabel(1), wxT("Art zero (1 Art-Net)"));
    EXPECT_EQ(choices.GetLabel(3), wxT("Orb zero (0 Orbalis)"));

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(500, 300));
    wxPropertyGrid* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(500, 300));
    wxPGProperty* row = grid->Append(new wxEditEnumProperty(wxT("Universe"), wxPG_LABEL, choices));
    frame->Show();

    struct Case
    {
        int kind, number;
        const char* label;
    } cases[] = {
        {1, 0, "Art zero (1 Art-Net)"}, {1, 257, "Art high (258 Art-Net)"}, {2, 0, "Orb zero (0 Orbalis)"},
        {0, 0, "Acn zero (0 sACN)"},    {0, 1, "Acn one (1 sACN)"},         {-1, -1, "- None"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        tbBasePortProperty::SetUniverseChoiceValue(row, c.number, c.kind);
        EXPECT_EQ(row->GetValueAsString(), wxString::FromUTF8(c.label));
        const int index = tbBasePortProperty::FindChoiceIndex(c.number, c.kind, choices);
        if (c.kind == -1)
            EXPECT_EQ(index, -1);
        else
            EXPECT_EQ(choices.GetLabel((unsigned)index), wxString::FromUTF8(c.label));
        // Merging the same universe leaves the row as it is.
        tbBasePortProperty::MergeUniverseGridValue(grid->GetRoot(), 0, c.kind, c.number);
        EXPECT_FALSE(row->IsValueUnspecified());
    }

    // A universe the show lacks shows its default name; another one merged
    // in marks the row unspecified.
    tbBasePortProperty::SetUniverseChoiceValue(row, 9, 0);
    EXPECT_EQ(row->GetValueAsString(), wxT("9 sACN"));
    tbBasePortProperty::MergeUniverseGridValue(grid->GetRoot(), 0, 0, 9);
    EXPECT_FALSE(row->IsValueUnspecified());
    tbBasePortProperty::MergeUniverseGridValue(grid->GetRoot(), 0, 0, 1);
    EXPECT_TRUE(row->IsValueUnspecified());

    // A chosen entry reads back as its own universe; Art-Net 257 and
    // Orbalis 0 have no device code and are refused from the grid, leaving
    // the port as it was.
    tbRVTNode node;
    TestPort port(&node, 0);
    const struct
    {
        unsigned entry;
        bool taken;
        int kind, number;
    } picks[] = {{1, true, 1, 0}, {3, false, 1, 0}, {6, true, 2, 1}, {4, true, 0, 0}, {2, false, 0, 0}, {0, true, -1, -1}};
    for (const auto& p : picks)
    {
        row->SetValue(wxVariant(choices.GetLabel(p.entry)));
        EXPECT_EQ(port.ReadUniverseFromGrid(row, port.m_Number, port.m_Kind), p.taken) << p.entry;
        EXPECT_EQ(port.m_Kind, p.kind) << p.entry;
        EXPECT_EQ(port.m_Number, p.number) << p.entry;
    }
    frame->Destroy();
    tbtest::PumpEvents();
}

TEST_F(BasePort, ChoiceListStartsWithNoneInAnEmptyShow)
{
    wxPGChoices choices;
    tbBasePortProperty::BuildUniverseChoices(choices);
    ASSERT_EQ(choices.GetCount(), 1u);
    EXPECT_EQ(choices.GetLabel(0), wxT("- None"));
    EXPECT_EQ(tbBasePortProperty::FindChoiceIndex(0, 0, choices), -1);
}

// ------------------------------------------------------------ registrations

TEST_F(BasePort, RegistrationsMoveOnlyTheirPort)
{
    tbUniverse* one = Add(0, 1);
    tbUniverse* two = Add(0, 2);
    auto* node = new tbRVTNode();
    g_Pool->Add(node, true, false);
    auto* a = new TestPort(node, 0);
    auto* b = new TestPort(node, 1);

    // Two ports on one universe.
    EXPECT_TRUE(a->ResolveUniverseText(wxT("s1"), a->m_Number, a->m_Kind));
    EXPECT_TRUE(b->ResolveUniverseText(wxT("s1"), b->m_Number, b->m_Kind));
    EXPECT_TRUE(Registered(one, node));
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(node, 1, 0), 2);

    // One changed: the other keeps the node on universe 1.
    EXPECT_TRUE(b->ResolveUniverseText(wxT("s2"), b->m_Number, b->m_Kind));
    EXPECT_TRUE(Registered(one, node));
    EXPECT_TRUE(Registered(two, node));

    // Undone (set back through the same move): universe 2 loses the node.
    b->SetUniverse(b->m_Number, b->m_Kind, 1, 0);
    EXPECT_TRUE(Registered(one, node));
    EXPECT_FALSE(Registered(two, node));

    // A universe the show lacks is made when a port names it.
    EXPECT_TRUE(a->ResolveUniverseText(wxT("s7"), a->m_Number, a->m_Kind));
    tbUniverse* seven = tbUniverse::FindInPool(7, 0);
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(Registered(seven, node));
    EXPECT_TRUE(Registered(one, node)) << "port b still names it";

    // Cleared by an empty text.
    EXPECT_TRUE(b->ResolveUniverseText(wxT(""), b->m_Number, b->m_Kind));
    EXPECT_EQ(b->m_Kind, -1);
    EXPECT_FALSE(Registered(one, node));

    // The node destroyed with its ports: no universe keeps it.
    delete a;
    delete b;
    EXPECT_FALSE(Registered(seven, node));
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(node, 7, 0), 0);
    g_Pool->Remove(node, true, false, true);
    EXPECT_EQ(seven->GetUsers()->GetCount(), 0u);
}

TEST_F(BasePort, ArtNetAboveCodeRangeIsRefusedFromText)
{
    tbSettingsDialog::ms_ArtNetHex = false;
    tbRVTNode node;
    TestPort port(&node, 0);
    port.SetUniverse(port.m_Number, port.m_Kind, 3, 0);
    EXPECT_FALSE(port.ResolveUniverseText(wxT("a258"), port.m_Number, port.m_Kind));
    EXPECT_EQ(port.m_Kind, 0) << "kept";
    EXPECT_EQ(port.m_Number, 3);
    EXPECT_EQ(LogTexts().size(), 1u);
    EXPECT_TRUE(port.ResolveUniverseText(wxT("a256"), port.m_Number, port.m_Kind));
    EXPECT_EQ(port.m_Kind, 1);
    EXPECT_EQ(port.m_Number, 255);
}

// ------------------------------------------------------------- show file

TEST_F(BasePort, UniverseElement)
{
    TestPort port(nullptr, 0);
    wxXmlNode parent(wxXML_ELEMENT_NODE, wxT("Port_1"));
    struct Case
    {
        int kind, number;
        const char* id;
        const char* type;
    } cases[] = {{0, 5, "5", "sACN"}, {1, 0, "0", "Art-Net"}, {2, 0, "0", "Orbalis"}, {-1, -1, "-1", "Art-Net"}};
    for (const Case& c : cases)
    {
        wxXmlNode* e = port.WriteUniverseElement(c.number, c.kind, wxT("Primary"), &parent);
        EXPECT_EQ(e->GetParent(), &parent);
        EXPECT_EQ(e->GetName(), wxT("Primary"));
        EXPECT_EQ(e->GetAttribute(wxT("UniverseID")), wxString::FromUTF8(c.id));
        EXPECT_EQ(e->GetAttribute(wxT("UniverseType")), wxString::FromUTF8(c.type));
    }
}

// ------------------------------------------------------------- line status

namespace
{
// A keep-alive reply with the given records (line state, port index).
std::vector<uint8_t> KeepAlive(std::vector<std::pair<uint8_t, uint8_t>> records, uint8_t status = 0)
{
    std::vector<uint8_t> p(16 + 28 * records.size(), 0);
    p[6] = status;  // status byte: bit 0x40 makes the port ignore the reply
    p[7] = 0x1F;    // opcode low byte
    p[8] = (uint8_t)records.size();
    for (size_t i = 0; i < records.size(); ++i)
    {
        p[16 + 28 * i + 20] = records[i].first;   // line state
        p[16 + 28 * i + 21] = records[i].second;  // port index
    }
    return p;
}
}  // namespace

TEST_F(BasePort, LineStatusTexts)
{
    const char* texts[] = {
        "",
        "Port 3 Line changed (Open)",
        "Port 3 Terminated",
        "Pin 1 & 2 Short Circuit on port 3",
        "Pin 1 & 3 Short Circuit on port 3",
        "Pin 2 & 3 Short Circuit on port 3",
        "Low Voltage on port 3",
        "High Voltage on port 3",
        "Voltage Changed on port 3",
        "Error on port 3",
        "",
    };
    for (int state = 0; state <= 10; ++state)
    {
        SCOPED_TRACE(state);
        TestPort port(nullptr, 2);
        // The first report after construction only sets the state.
        std::vector<uint8_t> first = KeepAlive({{(uint8_t)(state == 1 ? 2 : 1), 2}});
        EXPECT_EQ(port.ReportLineStatus(first.data(), (uint32_t)first.size(), 0), wxString());
        std::vector<uint8_t> r = KeepAlive({{(uint8_t)state, 2}});
        EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size(), 0), wxString::FromUTF8(texts[state]));
        EXPECT_EQ(port.m_LineState, (uint32_t)state);
        // A repeat is silent.
        EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size(), 0), wxString());
    }
}

TEST_F(BasePort, LineStatusRefusals)
{
    TestPort port(nullptr, 0);
    std::vector<uint8_t> r = KeepAlive({{2, 0}, {3, 0}});
    EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size(), 0), wxString());
    // Bit 0x40 of the status byte: nothing read, nothing changed.
    std::vector<uint8_t> ignored = KeepAlive({{3, 0}, {3, 0}}, 0x40);
    EXPECT_EQ(port.ReportLineStatus(ignored.data(), (uint32_t)ignored.size(), 1), wxString());
    EXPECT_EQ(port.m_LineState, 2u);
    // A record past the datagram is not read.
    EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size() - 1, 1), wxString());
    EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size(), 2), wxString());
    EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size(), 0xFFFFFFFFu), wxString());
    EXPECT_EQ(port.m_LineState, 2u);
    EXPECT_EQ(port.ReportLineStatus(r.data(), (uint32_t)r.size(), 1), wxT("Pin 1 & 2 Short Circuit on port 1"));
}

TEST_F(BasePort, NodeLogsLineStatusOfItsPorts)
{
    tbRVTNode node;
    TestPort a(&node, 0), b(&node, 1);
    node.AddProperty(&a);
    node.AddProperty(&b);
    a.SetCategory(node.m_PortCategory.GetName());
    b.SetCategory(node.m_PortCategory.GetName());
    node.BuildPortArray();
    ASSERT_EQ(node.GetPortList().size(), 2u);
    std::vector<uint8_t> r = KeepAlive({{2, 0}, {2, 1}, {2, 9}});
    node.OnKeepAliveReply(r.data(), (uint32_t)r.size());
    EXPECT_TRUE(LogTexts().empty());
    r = KeepAlive({{6, 1}, {2, 0}});
    r[8] = 200;  // a count that lies: only the records present are read
    node.OnKeepAliveReply(r.data(), (uint32_t)r.size());
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Low Voltage on port 2"});
}

// ------------------------------------------------------------- port status

TEST_F(BasePort, PortStatusFillsTheMonitorUniverse)
{
    TestPort port(nullptr, 0);
    std::vector<uint8_t> p(602, 0);
    p[7] = 0x80;  // opcode low byte
    p[8] = 0;     // port position
    const uint8_t senders[16] = {10, 0, 0, 1, 10, 0, 0, 2, 10, 0, 0, 3, 192, 168, 1, 4};
    std::copy(senders, senders + 16, p.begin() + 10);  // primary, secondary, tertiary, control
    p[26] = 77;          // level of channel 0
    p[26 + 511] = 99;    // level of channel 511
    p[538] = 0x01;       // mask: channel 0 set
    p[538 + 63] = 0x80;  // channel 511 set
    p[27] = 55;          // channel 1: level without mask bit

    port.m_Output = false;
    EXPECT_FALSE(port.ReadPortStatus(p.data(), 602, 0)) << "not outputting";
    EXPECT_EQ(port.GetMonitorUniverse()->m_PortSenders[0], 0u);
    port.m_Output = true;
    EXPECT_FALSE(port.ReadPortStatus(p.data(), 601, 0)) << "one byte short";
    EXPECT_EQ(port.GetMonitorUniverse()->m_PortSenders[0], 0u);
    EXPECT_TRUE(port.ReadPortStatus(p.data(), 602, tbtest::Ip(10, 0, 0, 9)));
    EXPECT_EQ(port.GetMonitorUniverse()->m_PortSenders[0], tbtest::Ip(10, 0, 0, 1));
    EXPECT_EQ(port.GetMonitorUniverse()->m_PortSenders[3], tbtest::Ip(192, 168, 1, 4));
    EXPECT_EQ(port.GetMonitorUniverse()->GetChannel(0), 77);
    EXPECT_EQ(port.GetMonitorUniverse()->GetChannel(511), 99);
    EXPECT_EQ(port.GetMonitorUniverse()->GetChannel(1), -1) << "mask bit clear";
    EXPECT_EQ(port.GetMonitorUniverse()->m_Private, 1);
    EXPECT_EQ(port.GetMonitorUniverse()->GetState(), (uint32_t)tbUNIVERSE_STATE_RECEIVING);
    EXPECT_EQ(g_UniverseList->GetList().GetCount(), 0u) << "never in the universe list";
}

TEST_F(BasePort, ConstructionDefaults)
{
    const int mode = tbSettingsDialog::ms_RdmMode.load();
    tbSettingsDialog::ms_RdmMode = 2;
    TestPort plain;
    EXPECT_EQ(plain.m_PortIndex, 0xFFFFFFFFu);
    EXPECT_FALSE(plain.CanTakeOver());
    EXPECT_EQ(plain.m_RdmMode, 2);
    EXPECT_EQ(plain.m_LineState, 0u);
    EXPECT_TRUE(plain.m_MismatchText.empty());
    EXPECT_FALSE(plain.HasTakeOverChannels());
    EXPECT_FALSE(plain.ServiceRdm());
    TestPort full(nullptr, 5, true);
    EXPECT_EQ(full.m_PortIndex, 5u);
    EXPECT_TRUE(full.CanTakeOver());
    tbSettingsDialog::ms_RdmMode = mode;
    // The base's hooks.
    uint8_t record[164] = {};
    EXPECT_TRUE(plain.CompareDeviceConfig(record, 164, false));
    EXPECT_EQ(plain.BuildDeviceConfig(0, record), 0u);
    EXPECT_EQ(plain.GetUniverseRole(1, 0), 0u);
    EXPECT_EQ(plain.GetSourceUniverse(0), nullptr);
    EXPECT_TRUE(plain.GetValueAsVariant().IsNull());
}

TEST_F(BasePort, PortListDeletesOnlyWhenTold)
{
    {
        tbBasePortPropertyList list;
        list.DeleteContents(true);
        list.push_back(new TestPort(nullptr, 0));
        list.push_back(new TestPort(nullptr, 1));
    }  // deleted here (LeakSanitizer would tell)
    TestPort member(nullptr, 0);
    {
        tbBasePortPropertyList list;
        list.push_back(&member);
    }
    EXPECT_EQ(member.m_PortIndex, 0u);
}

// ---------------------------------------------------------- the node's side

namespace
{
// A port that records the universe records and roles it is asked about.
class RoutingPort : public TestPort
{
public:
    RoutingPort(pqObjectWithProperties* owner, uint32_t index, uint32_t role) : TestPort(owner, index), m_Role(role) {}
    void MergeUniverseDmx(const tbUniverseOutput& output) override { m_Merged.push_back(output.m_UniverseId); }
    uint32_t GetUniverseRole(uint32_t number, uint32_t) const override { return number == 4 ? m_Role : 0; }
    uint32_t m_Role;
    std::vector<uint32_t> m_Merged;
};

class ThreePortNode : public tbRVTNode
{
public:
    ThreePortNode() : m_A(this, 0, 0), m_B(this, 1, 3), m_C(this, 2, 4)
    {
        for (RoutingPort* p : {&m_A, &m_B, &m_C})
            AddProperty(p);
        BuildPortArray();
    }
    RoutingPort m_A, m_B, m_C;
};
}  // namespace

// A port makes its monitor universe when first asked for, by a view or a
// reply: a reply before any view is what the view then shows, each port has
// its own, a view asking again gets the same one, and after the port list
// changes an index names the monitor of the port now listed there. The node
// ends with monitors made and never made (AddressSanitizer).
TEST_F(BasePort, MonitorUniverseIsMadeWhenFirstAskedFor)
{
    auto node = std::make_unique<ThreePortNode>();
    std::vector<uint8_t> status(602, 0);
    status[8] = 1;      // port position
    status[26] = 42;    // level of channel 1
    status[538] = 1;    // mask: channel 1 taken over
    node->ForwardToPort(status.data(), 602, 0);
    tbUniverse* second = node->GetPortMonitorUniverse(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetChannel(0), 42) << "the reply that came before the view";
    EXPECT_EQ(node->GetPortMonitorUniverse(1), second);
    tbUniverse* third = node->GetPortMonitorUniverse(2);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->GetChannel(0), -1);
    EXPECT_EQ(third->m_Private, 1);
    EXPECT_EQ(third->GetState(), (uint32_t)tbUNIVERSE_STATE_RECEIVING);
    EXPECT_EQ(g_UniverseList->GetList().GetCount(), 0u) << "never in the universe list";
    EXPECT_EQ(node->GetPortMonitorUniverse(3), nullptr);

    node->RemoveProperty(&node->m_A);
    node->BuildPortArray();
    EXPECT_EQ(node->GetPortMonitorUniverse(0), second) << "the port moved to the first place";
    node->ForwardToPort(status.data(), 602, 0);
    EXPECT_EQ(third->GetChannel(0), 42) << "the reply for position 1 reaches the port listed there now";
    node.reset();
}

TEST_F(BasePort, NodeHandsItsPortsFlagsLevelsAndPackets)
{
    ThreePortNode node;
    ASSERT_EQ(node.GetPortList().size(), 3u);
    EXPECT_EQ(node.GetPort(2), &node.m_C);

    node.SetPortFlag(true);
    node.SetFlagOnAllPorts(1);
    for (tbBasePortProperty* p : node.GetPortList())
    {
        EXPECT_EQ(p->m_NodePortFlag, 1);
        EXPECT_EQ(p->m_SerialLedFlag, 1);
    }
    node.SetPortFlag(false);
    EXPECT_EQ(node.m_B.m_NodePortFlag, 0);

    // A fixture level goes into layer 3 of the port named; no port, nothing.
    node.SetTakeOverChannel(17, 99, 1);
    EXPECT_TRUE(node.m_B.IsLayerChannelSet(3, 17));
    EXPECT_EQ(node.m_B.GetLayerLevel(3, 17), 99);
    EXPECT_FALSE(node.m_A.HasTakeOverChannels());
    node.SetTakeOverChannel(17, 99, 3);
    node.SetTakeOverChannel(17, 99, 0xFFFFFFFFu);
    node.SetTakeOverChannel(17, 0xFFFFFFFFu, 1);
    EXPECT_FALSE(node.m_B.HasTakeOverChannels());

    // A universe no port names reaches no port; one that a port names
    // reaches every port, each deciding for itself.
    tbUniverseOutput output;
    output.m_UniverseId = 4;
    node.MergeUniverseDmx(output);
    EXPECT_TRUE(node.m_A.m_Merged.empty());
    node.m_C.SetUniverse(node.m_C.m_Number, node.m_C.m_Kind, 4, 0);
    node.MergeUniverseDmx(output);
    for (RoutingPort* p : {&node.m_A, &node.m_B, &node.m_C})
        EXPECT_EQ(p->m_Merged, std::vector<uint32_t>{4});
    EXPECT_EQ(node.GetUniverseRole(4, 0), 3u) << "the first non-zero role in port order";
    EXPECT_EQ(node.GetUniverseRole(5, 0), 0u);

    // A port-status packet reaches the port at the position of byte 8.
    std::vector<uint8_t> status(602, 0);
    status[8] = 2;
    status[26] = 42;
    status[538] = 1;
    node.ForwardToPort(status.data(), 602, 0);
    EXPECT_EQ(node.m_C.GetMonitorUniverse()->GetChannel(0), 42);
    EXPECT_EQ(node.m_A.GetMonitorUniverse()->GetChannel(0), -1);
    status[8] = 3;
    node.ForwardToPort(status.data(), 602, 0);  // no such port
    node.ForwardToPort(status.data(), 8, 0);    // too short for byte 8

    node.m_C.m_PortViewOpen = true;
    node.ClearPortView(2);
    EXPECT_FALSE(node.m_C.m_PortViewOpen.load());
    node.ClearPortView(7);
}
