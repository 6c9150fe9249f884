// The output port in a real property grid: rows by mode and generation, the
// edits, the multi-selection merge; and, with TEMBRA_SCREENSHOT_HOLD set, a
// window to look at before and after a save and open.
#include "common/CustomProperties/OutputPortProperty.h"
#include "common/TembraObjects/UniverseFixture.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Each Rig holds one node with one output port of the given generation. The port is declared after
// the node, so the language destroys the port first, while the node it was added to still exists.
struct Rig
{
    explicit Rig(int generation)
    {
        // The node's generation is set before Create is called, and Create is given the same
        // generation, so the node and the port agree.
        node.m_NodeGeneration.SetValue((uint32_t)generation);
        port.Create(&node, wxT("Port 1"), wxPG_LABEL_STRING, generation, 512, 1, 0);
        node.AddProperty(&port);
        // The port array is rebuilt only after AddProperty, so the rebuilt array includes this
        // port.
        node.BuildPortArray();
    }
    tbRVTNode node;
    tbOutputPortProperty port;
};

// Each test gets a shown 600 by 500 frame holding one property grid, which is the grid the ports
// add their rows to.
class OutputGrid : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        UniverseShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 500));
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(600, 500));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        // Destroying a top-level wx frame is deferred to idle time. Pumping events here makes the
        // frame and its grid go before the universe show is torn down.
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        UniverseShow::TearDown();
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

// Returns the labels of the direct children that are not flagged hidden. A set is used, so the row
// order does not matter, and two rows with the same label would count once.
std::set<std::string> Shown(wxPGProperty* top)
{
    std::set<std::string> names;
    for (unsigned i = 0; i < top->GetChildCount(); ++i)
        if (!top->Item(i)->HasFlag(wxPG_PROP_HIDDEN))
            names.insert(top->Item(i)->GetLabel().ToStdString());
    return names;
}

// The labels are kept in order, so the mode tests check the order of the choices as well as which
// choices are offered.
std::vector<std::string> Labels(const wxPGChoices& choices)
{
    std::vector<std::string> labels;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        labels.push_back(choices.GetLabel(i).ToStdString());
    return labels;
}
}  // namespace

// The shared modes come first and Softpatch comes last in every generation. Generation 1 also
// offers LTP and Dual Custom, generation 2 drops Dual Custom, and generation 3 drops LTP as well.
TEST_F(OutputGrid, ModesOfferedPerGeneration)
{
    EXPECT_EQ(Labels(tbOutputPortProperty::ModeChoices(1)),
              (std::vector<std::string>{"Disabled", "Out Zero", "Single", "Priority", "HTP", "LTP", "Dual Custom",
                                        "Softpatch"}));
    EXPECT_EQ(Labels(tbOutputPortProperty::ModeChoices(2)),
              (std::vector<std::string>{"Disabled", "Out Zero", "Single", "Priority", "HTP", "LTP", "Softpatch"}));
    EXPECT_EQ(Labels(tbOutputPortProperty::ModeChoices(3)),
              (std::vector<std::string>{"Disabled", "Out Zero", "Single", "Priority", "HTP", "Softpatch"}));
}

TEST_F(OutputGrid, RowsShownPerModeAndGeneration)
{
    // rdm is written into m_RdmMode before the rows are built. In generation 2 with "z", the value
    // 0 shows the RDM Mode row and the value -1 hides it. value is the top row's text: the mode
    // name, then one "| n sACN" for each universe row shown. A missing generation-3 tertiary shows
    // as "-".
    struct Case
    {
        int generation;
        const char* text;
        int rdm;
        std::set<std::string> rows;
        const char* value;
    } cases[] = {
        {2, "-", 0, {"Output Mode", "Alias"}, "Disabled"},
        {1, "z", 0, {"Output Mode", "Rate", "Alias"}, "Out Zero"},
        {2, "z", 0, {"Output Mode", "Rate", "Resend", "Hold", "RDM Mode", "Alias"}, "Out Zero"},
        {2, "z", -1, {"Output Mode", "Rate", "Resend", "Hold", "Alias"}, "Out Zero"},
        {2, "s,s1", 0, {"Output Mode", "Primary", "Rate", "Resend", "Hold", "RDM Mode", "Alias"}, "Single | 1 sACN"},
        {2, "p,s1,s2", 0, {"Output Mode", "Primary", "Secondary", "Rate", "Resend", "Hold", "RDM Mode", "Alias"},
         "Priority | 1 sACN | 2 sACN"},
        {3, "p,s1,s2", 0,
         {"Output Mode", "Primary", "Secondary", "Tertiary", "Rate", "Resend", "Hold", "RDM Mode", "Alias"},
         "Priority | 1 sACN | 2 sACN | -"},
        {1, "d,s1,s2", 0, {"Output Mode", "Primary", "Secondary", "Dual Custom", "Rate", "Alias"},
         "Dual Custom | 1 sACN | 2 sACN"},
        {2, "sp,s1,s2", 0,
         {"Output Mode", "Primary", "Secondary", "Softpatch", "Rate", "Resend", "Hold", "RDM Mode", "Alias"},
         "Softpatch | 1 sACN | 2 sACN"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.generation) + " " + c.text);
        // Each case builds a fresh node and port, so no mode or universe carries over from the
        // case before.
        Rig rig(c.generation);
        rig.port.FromPortString(wxString::FromUTF8(c.text));
        rig.port.m_RdmMode = c.rdm;
        m_Grid->Clear();
        wxPGProperty* top = rig.port.AddPropertyToPropertyGrid(m_Grid);
        // The top property always has all 11 rows. A mode or generation only shows or hides rows
        // through the hidden flag; it never adds or removes them.
        ASSERT_EQ(top->GetChildCount(), 11u);
        EXPECT_EQ(Shown(top), c.rows);
        EXPECT_EQ(top->GetValueAsString(), wxString::FromUTF8(c.value));
        // The grid's top row and the port must produce the same text.
        EXPECT_EQ(rig.port.GetValueAsString(), wxString::FromUTF8(c.value));
        m_Grid->Clear();
    }
}

TEST_F(OutputGrid, EditsThroughTheRows)
{
    Rig rig(3);
    rig.port.FromPortString(wxT("p,s1,s2"));
    wxPGProperty* top = rig.port.AddPropertyToPropertyGrid(m_Grid);
    EXPECT_EQ(top->GetName(), rig.port.GetName());
    // A row's name is the port's name followed by "." and the row, as in "Port 1.Secondary".
    EXPECT_EQ(top->Item(tbOUTPUT_ROW_SECONDARY)->GetName(), rig.port.GetName() + wxT(".Secondary"));

    // A typed universe in the Tertiary row.
    wxPGProperty* tertiary = top->Item(tbOUTPUT_ROW_TERTIARY);
    // The blanks around the text are trimmed, so "  s9 " is read as sACN 9. The row then shows the
    // written form "9 sACN", and the top row gains it as the fourth part.
    tertiary->SetValue(wxVariant(wxT("  s9 ")));
    // SetValueFromGrid returns false for this edit, yet the universe is still taken.
    EXPECT_FALSE(rig.port.SetValueFromGrid(tertiary, nullptr));
    EXPECT_EQ(rig.port.m_UniverseNumber[2], 9);
    EXPECT_EQ(tertiary->GetValueAsString(), wxT("9 sACN"));
    EXPECT_EQ(top->GetValueAsString(), wxT("Priority | 1 sACN | 2 sACN | 9 sACN"));

    // The alias shows in the top row's label, and leaves it when cleared.
    wxPGProperty* alias = top->Item(tbOUTPUT_ROW_ALIAS);
    alias->SetValue(wxVariant(wxT("Truss")));
    rig.port.SetValueFromGrid(alias, nullptr);
    // A non-empty alias is added to the top row's label in parentheses. Setting it back to empty
    // restores the plain "Port 1".
    EXPECT_EQ(top->GetLabel(), wxT("Port 1 (Truss)"));
    EXPECT_EQ(rig.port.GetAlias(), wxT("Truss"));
    alias->SetValue(wxVariant(wxT("")));
    rig.port.SetValueFromGrid(alias, nullptr);
    EXPECT_EQ(top->GetLabel(), wxT("Port 1"));

    // The rate row.
    wxPGProperty* rate = top->Item(tbOUTPUT_ROW_RATE);
    // The rate row holds a long, and -2 reaches m_Rate unchanged.
    rate->SetValue(wxVariant((long)-2));
    rig.port.SetValueFromGrid(rate, nullptr);
    EXPECT_EQ(rig.port.m_Rate, -2);

    // The mode row: Single hides Secondary and Tertiary.
    wxPGProperty* mode = top->Item(tbOUTPUT_ROW_MODE);
    // The mode row's value is the mode number itself, passed as a long.
    mode->SetValue(wxVariant((long)tbOUTPUT_SINGLE));
    rig.port.SetValueFromGrid(mode, nullptr);
    EXPECT_EQ(rig.port.m_OutputMode, tbOUTPUT_SINGLE);
    EXPECT_EQ(Shown(top).count("Secondary"), 0u);

    // "-" typed into the top row: Disabled, only Output Mode and Alias.
    top->SetValueFromString(wxT("-"));
    rig.port.SetValueFromGrid(top, nullptr);
    EXPECT_EQ(rig.port.m_OutputMode, tbOUTPUT_DISABLED);
    EXPECT_EQ(Shown(top), (std::set<std::string>{"Output Mode", "Alias"}));
    EXPECT_EQ(top->GetValueAsString(), wxT("Disabled"));

    // A row of another property changes nothing.
    wxPGProperty* stranger = m_Grid->Append(new wxStringProperty(wxT("Other"), wxT("Other"), wxT("p,s1,s2")));
    rig.port.SetValueFromGrid(stranger, nullptr);
    EXPECT_EQ(rig.port.m_OutputMode, tbOUTPUT_DISABLED);
}

// Ports a and b differ only in their rate (25 on b). Merging b marks the Rate row and the top row
// unspecified, and leaves Mode and Secondary set because those values are equal.
TEST_F(OutputGrid, MultiSelectionMerge)
{
    Rig a(2), b(2), c(2);
    a.port.FromPortString(wxT("p,s1,s2"));
    b.port.FromPortString(wxT("p,s1,s2"));
    b.port.m_Rate = 25;
    c.port.FromPortString(wxT("s,s1"));
    wxPGProperty* top = a.port.AddPropertyToPropertyGrid(m_Grid);
    b.port.MergeGridValue(top);
    EXPECT_TRUE(top->Item(tbOUTPUT_ROW_RATE)->IsValueUnspecified());
    EXPECT_TRUE(top->IsValueUnspecified());
    EXPECT_FALSE(top->Item(tbOUTPUT_ROW_MODE)->IsValueUnspecified());
    EXPECT_FALSE(top->Item(tbOUTPUT_ROW_SECONDARY)->IsValueUnspecified()) << "same universe";
    m_Grid->Clear();

    top = a.port.AddPropertyToPropertyGrid(m_Grid);
    // Port c is in Single and a is in Priority. Even when handed only the Rate row, the merge
    // marks the mode row unspecified and hides every row except Output Mode.
    c.port.MergeGridValue(top->Item(tbOUTPUT_ROW_RATE));
    EXPECT_TRUE(top->Item(tbOUTPUT_ROW_MODE)->IsValueUnspecified());
    EXPECT_EQ(Shown(top), (std::set<std::string>{"Output Mode"}));
    b.port.MergeGridValue(top);  // the mode row is already unspecified: nothing more
    EXPECT_EQ(Shown(top), (std::set<std::string>{"Output Mode"}));
}

TEST_F(OutputGrid, UndoOfAGridEditRestoresRegistrations)
{
    Rig rig(2);
    rig.port.FromPortString(wxT("s,s1"));
    wxPGProperty* top = rig.port.AddPropertyToPropertyGrid(m_Grid);
    // The snapshot is an opaque pointer that the caller owns until DeleteUndoState. It is taken
    // before the edit so that it holds sACN 1 as the primary.
    void* before = rig.port.CreateUndoState();
    wxPGProperty* primary = top->Item(tbOUTPUT_ROW_PRIMARY);
    primary->SetValue(wxVariant(wxT("s4")));
    rig.port.SetValueFromGrid(primary, nullptr);
    tbUniverse* one = tbUniverse::FindInPool(1, 0);
    tbUniverse* four = tbUniverse::FindInPool(4, 0);
    ASSERT_TRUE(one && four);
    EXPECT_FALSE(one->GetUsers()->Contains(&rig.node));
    EXPECT_TRUE(four->GetUsers()->Contains(&rig.node));
    // Restoring moves the node's registration from universe 4 back to universe 1. DeleteUndoState
    // then frees the snapshot, which is not used after that.
    rig.port.RestoreUndoState(before);
    rig.port.DeleteUndoState(before);
    EXPECT_TRUE(one->GetUsers()->Contains(&rig.node));
    EXPECT_FALSE(four->GetUsers()->Contains(&rig.node));
}

// A look at the rows of three ports, before and after a save and open.
TEST_F(OutputGrid, Screenshot)
{
    // The environment value is read in seconds and multiplied by 1000 for the pump. With atoi,
    // text that is not a number gives 0, so there is no hold.
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the rows";
    tbSettingsDialog::ms_ArtNetHex = false;
    Add(1, 0, wxT("Front Art-Net zero"));
    Add(2, 0, wxT("Orbalis zero"));
    Add(0, 3, wxT("Back sACN"));
    struct Setup
    {
        int generation;
        const char* text;
    } setups[] = {{1, "d,a1,n0"}, {2, "sp,a1,n0"}, {3, "p,a1,n0,s3"}};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Output ports"), wxPoint(0, 0), wxSize(1600, 1000));
    auto* rows = new wxBoxSizer(wxVERTICAL);
    std::vector<std::unique_ptr<Rig>> rigs;
    // Pass 0 sets up three rigs by hand. Pass 1 makes three new rigs, each loaded from the XML of
    // the pass-0 rig of the same generation.
    for (int pass = 0; pass < 2; ++pass)
    {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        rows->Add(new wxStaticText(frame, wxID_ANY, pass == 0 ? wxT("Before save") : wxT("After save and open")));
        for (const Setup& s : setups)
        {
            auto* rig = new Rig(s.generation);
            // The rigs vector owns every rig until the test ends. That is after the frame and its
            // grids are destroyed and pumped at the bottom, so no grid outlives the port it shows.
            rigs.emplace_back(rig);
            if (pass == 0)
            {
                rig->port.FromPortString(wxString::FromUTF8(s.text));
                rig->port.m_FlexMode = 2;
                rig->port.m_FlexChannel = 5;
                rig->port.m_Rate = 25;
                rig->port.m_Alias = wxT("Truss");
            }
            else
            {
                // The new rig has just been pushed, so the element four from the end is the rig in
                // the same column of pass 0. For example, the first column of pass 1 sees size 4
                // and takes index 0, the generation-1 rig.
                Rig* saved = rigs[rigs.size() - 4].get();
                // The saved node writes its element as a child of this temporary root, and the new
                // node loads from the root's first child.
                wxXmlNode root(wxXML_ELEMENT_NODE, wxT("NetworkItems"));
                saved->node.SaveToXml(&root);
                rig->node.LoadFromXml(root.GetChildren());
            }
            auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(520, 420));
            wxPGProperty* top = rig->port.AddPropertyToPropertyGrid(grid);
            grid->Expand(top);
            grid->SetSplitterPosition(170);
            auto* cell = new wxBoxSizer(wxVERTICAL);
            cell->Add(new wxStaticText(frame, wxID_ANY, wxString::Format(wxT("Generation %d"), s.generation)));
            cell->Add(grid);
            line->Add(cell, 0, wxALL, 4);
        }
        rows->Add(line);
    }
    frame->SetSizer(rows);
    frame->Show();
    frame->Layout();
    tbtest::PumpEvents(atoi(hold) * 1000);
    // The frame's destruction is deferred, so events are pumped once more to destroy the frame and
    // its three grids before the rigs are freed.
    frame->Destroy();
    tbtest::PumpEvents();
}
