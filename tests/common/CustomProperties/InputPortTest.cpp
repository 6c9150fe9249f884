// The input port: compact text, record per generation, show-file element and
// its grid rows.
#include "common/CustomProperties/InputPortProperty.h"
#include "common/TembraObjects/UniverseFixture.h"
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <vector>

using Bytes = std::vector<uint8_t>;

namespace
{
// A node holding two input ports of one generation. Both are created and added before
// BuildPortArray runs.
class TwoInputNode : public tbRVTNode
{
public:
    explicit TwoInputNode(int generation)
    {
        m_NodeGeneration.SetValue((uint32_t)generation);
        m_A.Create(this, wxT("Input 1"), wxPG_LABEL_STRING, generation, 512);
        AddProperty(&m_A);
        m_B.Create(this, wxT("Input 2"), wxPG_LABEL_STRING, generation, 512);
        AddProperty(&m_B);
        BuildPortArray();
    }
    // The destructor body runs before the member ports are destroyed, so the node lets go of them
    // while they still exist.
    ~TwoInputNode() override
    {
        RemoveProperty(&m_A);
        RemoveProperty(&m_B);
    }
    tbInputPortProperty m_A, m_B;
};

class InputPort : public tbtest::UniverseShow
{
};
}  // namespace

// Each text is read onto a port that starts in Backup on Art-Net 2 (kind 1). Mode, universe, kind
// and written text are then checked.
TEST_F(InputPort, CompactText)
{
    struct Case
    {
        const char* text;
        int mode;
        int number, kind;  // after reading
        const char* written;
    } cases[] = {
        {"b,5 sACN", tbINPUT_BACKUP, 5, 0, "b,5 sACN"},
        {"x,5 sACN", tbINPUT_DISABLED, 5, 0, "-"},
        {"N,s3", tbINPUT_NORMAL, 3, 0, "n,3 sACN"},
        {"s9", tbINPUT_NORMAL, 9, 0, "n,9 sACN"},
        {"-", tbINPUT_DISABLED, 2, 1, "-"},  // the universe stays
        {"n,s1,s2", tbINPUT_BACKUP, 2, 1, "b,02 Art-Net"},  // three parts change nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TwoInputNode node(3);
        node.m_A.FromPortString(wxT("b,a2"));
        node.m_A.FromPortString(wxString::FromUTF8(c.text));
        EXPECT_EQ(node.m_A.m_Mode, c.mode);
        EXPECT_EQ(node.m_A.m_UniverseNumber, c.number);
        EXPECT_EQ(node.m_A.m_UniverseKind, c.kind);
        // Art-Net numbers are written with two digits, as in "02 Art-Net".
        EXPECT_EQ(node.m_A.GetPortString(), wxString::FromUTF8(c.written));
        // A port read onto an sACN universe is expected to have priority 100.
        if (c.kind == 0)
            EXPECT_EQ(node.m_A.m_Priority, 100);
    }
}

// For each generation, the Backup input on sACN 7 with priority 42 must build the exact byte
// record shown. Applying that record to a fresh node must give the same port and register universe
// 7.
TEST_F(InputPort, RecordsPerGeneration)
{
    for (int gen = 1; gen <= 3; ++gen)
    {
        SCOPED_TRACE(gen);
        TwoInputNode node(gen);
        node.m_A.FromPortString(wxT("b,s7"));
        node.m_A.m_Priority = 42;
        // The 0xEE filler shows which bytes the record leaves untouched, and the returned length
        // must end exactly where the expected bytes do.
        Bytes b(30, 0xEE);
        const uint32_t n = node.m_A.BuildDeviceConfig(3, b.data());
        Bytes want = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,  // header, the node's
                      0x00, 0x30,                          // opcode
                      0x03,                                // port index
                      0x01,                                // type Input
                      0x01,                                // 1
                      0x02,                                // mode + 1: Backup
                      0x03, 0x07};                         // sACN 7
        // Only generation 3 adds a priority byte and seven zero bytes, which makes 22 bytes
        // instead of 14.
        if (gen == 3)
            want.insert(want.end(), {0x2A,                              // priority 42
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // 15-21 zero
        ASSERT_EQ(n, want.size());
        b.resize(n);
        EXPECT_EQ(b, want);
        TwoInputNode read(gen);
        read.m_A.ApplyDeviceConfig(b.data(), (int32_t)n);
        EXPECT_EQ(read.m_A.GetPortString(), wxT("b,7 sACN"));
        // Older records carry no priority, so the read port keeps 100.
        EXPECT_EQ(read.m_A.m_Priority, gen == 3 ? 42 : 100);
        EXPECT_TRUE(read.m_A.CompareDeviceConfig(b.data(), (int32_t)n, false));
        EXPECT_EQ(tbBasePortProperty::CountRegistrations(&read, 7, 0), 1) << "the node uses the universe";
    }
    // Byte 14 differs: equal unless the universe is sACN.
    TwoInputNode node(3);
    node.m_A.FromPortString(wxT("n,a1"));
    Bytes b(22, 0);
    node.m_A.BuildDeviceConfig(0, b.data());
    b[14] = 9;
    EXPECT_TRUE(node.m_A.CompareDeviceConfig(b.data(), 22, false));
    node.m_A.FromPortString(wxT("n,s1"));
    node.m_A.BuildDeviceConfig(0, b.data());
    b[14] = 9;
    EXPECT_FALSE(node.m_A.CompareDeviceConfig(b.data(), 22, false));
    EXPECT_EQ(node.m_A.m_MismatchText, wxT("Input 1 Priority"));
    // Byte 11 holds the mode.
    b[11] = 0;
    EXPECT_FALSE(node.m_A.CompareDeviceConfig(b.data(), 22, false));
    EXPECT_EQ(node.m_A.m_MismatchText, wxT("Input 1 Mode"));
    // A short record or another type is not taken.
    node.m_A.ApplyDeviceConfig(b.data(), 13);
    EXPECT_EQ(node.m_A.m_Mode, tbINPUT_NORMAL);
    b[9] = 2;
    node.m_A.ApplyDeviceConfig(b.data(), 22);
    EXPECT_EQ(node.m_A.m_Mode, tbINPUT_NORMAL);
}

// Each port writes an element named after its number. The Universe child carries a priority
// attribute only for sACN, and reading the element back restores alias, text and priority.
TEST_F(InputPort, ShowFileElement)
{
    TwoInputNode node(3);
    node.m_A.FromPortString(wxT("n,a3"));
    node.m_A.m_Alias = wxT("FOH");
    node.m_B.FromPortString(wxT("b,s4"));
    node.m_B.m_Priority = 120;
    wxXmlNode category(wxXML_ELEMENT_NODE, wxT("Port"));
    node.m_A.SaveToXml(&category);
    node.m_B.SaveToXml(&category);
    wxXmlNode* a = tbtest::Child(&category, wxT("Input_1"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(tbtest::AttributeNames(a), (std::vector<std::string>{"Alias", "Mode"}));
    wxXmlNode* u = tbtest::Child(a, wxT("Universe"));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(tbtest::AttributeNames(u), (std::vector<std::string>{"UniverseID", "UniverseType"}))
        << "no priority for Art-Net";
    EXPECT_EQ(tbtest::AttributeNames(tbtest::Child(tbtest::Child(&category, wxT("Input_2")), wxT("Universe"))),
              (std::vector<std::string>{"UniverseID", "UniverseType", "UniversePriority"}));

    TwoInputNode back(3);
    back.m_A.LoadValueFromXml(&category);
    back.m_B.LoadValueFromXml(&category);
    EXPECT_EQ(back.m_A.m_Alias, wxT("FOH"));
    EXPECT_EQ(back.m_A.GetPortString(), node.m_A.GetPortString());
    EXPECT_EQ(back.m_B.GetPortString(), node.m_B.GetPortString());
    EXPECT_EQ(back.m_B.m_Priority, 120);
    // Art-Net without priority: -1, sent as 255.
    EXPECT_EQ(back.m_A.m_Priority, -1);
    Bytes b(22, 0);
    back.m_A.BuildDeviceConfig(0, b.data());
    EXPECT_EQ(b[14], 0xFF);
    // An sACN universe without priority gets 100.
    u->AddAttribute(wxT("UniverseType"), wxT("sACN"));
    u->DeleteAttribute(wxT("UniverseType"));
    u->AddAttribute(wxT("UniverseType"), wxT("sACN"));
    // The edited element now names sACN with no priority attribute, and the port read from it is
    // expected to get 100.
    TwoInputNode sacn(3);
    sacn.m_A.LoadValueFromXml(&category);
    EXPECT_EQ(sacn.m_A.m_UniverseKind, 0);
    EXPECT_EQ(sacn.m_A.m_Priority, 100);
}

TEST_F(InputPort, GridRows)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("input"));
    wxPropertyGrid* grid = new wxPropertyGrid(frame, wxID_ANY);
    TwoInputNode node(3);
    node.m_A.FromPortString(wxT("n,s1"));
    wxPGProperty* top = node.m_A.AddPropertyToPropertyGrid(grid);
    // The top row has four child rows, indexed by the tbINPUT_ROW_ constants.
    ASSERT_EQ(top->GetChildCount(), 4u);
    EXPECT_EQ(top->GetValueAsString(), wxT("Normal | 1 sACN"));
    EXPECT_FALSE(top->Item(tbINPUT_ROW_PRIORITY)->HasFlag(wxPG_PROP_HIDDEN));
    // Priority clamps.
    wxPGProperty* priority = top->Item(tbINPUT_ROW_PRIORITY);
    // Grid priorities are kept within 0 to 255: 300 becomes 255, -5 becomes 0, and the row shows
    // the stored value.
    for (auto c : {std::make_pair("300", 255), std::make_pair("-5", 0), std::make_pair("77", 77)})
    {
        priority->SetValueFromString(wxString::FromUTF8(c.first));
        node.m_A.SetValueFromGrid(priority, nullptr);
        EXPECT_EQ(node.m_A.m_Priority, c.second);
        EXPECT_EQ(priority->GetValueAsString(), wxString::Format(wxT("%d"), c.second));
    }
    // Mode Disabled leaves the rows until the grid is rebuilt.
    wxPGProperty* mode = top->Item(tbINPUT_ROW_MODE);
    mode->SetValue(wxVariant((long)tbINPUT_DISABLED));
    node.m_A.SetValueFromGrid(mode, nullptr);
    // Changing the mode does not hide rows at once; they are hidden only when the grid rows are
    // built again.
    EXPECT_FALSE(top->Item(tbINPUT_ROW_UNIVERSE)->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_EQ(top->GetValueAsString(), wxT("Disabled"));
    grid->Clear();
    top = node.m_A.AddPropertyToPropertyGrid(grid);
    EXPECT_TRUE(top->Item(tbINPUT_ROW_UNIVERSE)->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_TRUE(top->Item(tbINPUT_ROW_PRIORITY)->HasFlag(wxPG_PROP_HIDDEN));
    // The top row takes a compact text.
    top->SetValueFromString(wxT("b,a6"));
    node.m_A.SetValueFromGrid(top, nullptr);
    EXPECT_EQ(node.m_A.m_Mode, tbINPUT_BACKUP);
    EXPECT_EQ(top->GetValueAsString(), node.m_A.GetValueAsString());
    EXPECT_TRUE(top->Item(tbINPUT_ROW_PRIORITY)->HasFlag(wxPG_PROP_HIDDEN)) << "Art-Net has no priority";
    // Undo brings mode and universe back, with the registration.
    void* undo = node.m_A.CreateUndoState();
    node.m_A.FromPortString(wxT("n,s9"));
    node.m_A.RestoreUndoState(undo);
    node.m_A.DeleteUndoState(undo);
    EXPECT_EQ(node.m_A.GetPortString(), wxT("b,06 Art-Net"));
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 9, 0), 0);
    // The grid is cleared before its frame is destroyed.
    grid->Clear();
    frame->Destroy();
}
