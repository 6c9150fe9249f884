// The bidirectional port in a real property grid: rows by type, mode, flags
// and generation, edits through the rows, the multi-selection merge over
// mixed types.
#include "tests/common/CustomProperties/BidiFixture.h"

#include <gtest/gtest.h>
#include <wx/propgrid/propgrid.h>

#include <set>
#include <string>

using namespace tbtest;
using Rows = std::set<std::string>;

namespace
{
// Fixture that adds a real wxPropertyGrid inside a shown frame on top of UniverseShow's setup, so
// port rows are added, hidden and edited as they would be in a live grid.
class BidiGrid : public tbtest::UniverseShow
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so whatever UniverseShow prepares already exists before any
        // port property is built into the grid.
        UniverseShow::SetUp();
        m_GridFrame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 700));
        // The grid is a child of the frame, so destroying the frame in TearDown also disposes of
        // the grid and every property added to it.
        m_Grid = new wxPropertyGrid(m_GridFrame, wxID_ANY, wxDefaultPosition, wxSize(600, 700));
        m_GridFrame->Show();
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred by wx until events are processed, so pumping
        // events lets the frame really go before the base teardown runs.
        m_GridFrame->Destroy();
        tbtest::PumpEvents();
        UniverseShow::TearDown();
    }
    wxFrame* m_GridFrame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};

// Collects the labels of top's direct children that lack wxPG_PROP_HIDDEN. It returns a set, so
// the row order in the grid is ignored and equal labels collapse into one; a property with no
// children gives an empty set.
Rows Shown(wxPGProperty* top)
{
    Rows names;
    for (unsigned i = 0; i < top->GetChildCount(); ++i)
        if (!top->Item(i)->HasFlag(wxPG_PROP_HIDDEN))
            names.insert(top->Item(i)->GetLabel().ToStdString());
    return names;
}

// Labels of every entry of a choices list as a set, so a test can check whether a type or mode is
// offered regardless of its position.
Rows Labels(const wxPGChoices& choices)
{
    Rows labels;
    for (unsigned i = 0; i < choices.GetCount(); ++i)
        labels.insert(choices.GetLabel(i).ToStdString());
    return labels;
}
}  // namespace

// Table-driven test: each case builds a port from port text plus a status LED mode and an RDM
// mode, on a node of a given generation with or without the Serial LED and Korvalink flags. It
// then compares the visible rows and the offered choices with the expected ones.
TEST_F(BidiGrid, RowsByTypeModeAndFlags)
{
    struct Case
    {
        // what names the case in failure output; gen, led and korvalink go to the node's
        // constructor; text is parsed by FromPortString; ledMode and rdm are written straight into
        // the port's fields afterwards.
        const char* what;
        int gen;
        bool led, korvalink;
        const char* text;
        int ledMode;
        int rdm;
        Rows rows;
    } cases[] = {
        {"disabled", 3, true, true, "-", 1, 0, {"Type", "Alias"}},
        {"input sacn", 3, true, false, "i,n,s1", 3, 0, {"Type", "Alias", "Input Mode", "Universe", "Priority",
                                                       "Status LED Mode"}},
        {"input disabled sacn", 3, false, false, "i,n,s1", 3, 0, {"Type", "Alias", "Input Mode", "Universe",
                                                                  "Priority"}},
        {"input art-net", 3, true, false, "i,b,a1", 2, 0, {"Type", "Alias", "Input Mode", "Universe",
                                                          "Status LED Mode", "Status LED Address"}},
        {"output disabled", 3, true, false, "o,-", 1, 0, {"Type", "Alias", "Output Mode", "Status LED Mode",
                                                         "Status LED Colour"}},
        {"out zero gen 2", 2, false, false, "o,z", 1, 1, {"Type", "Alias", "Output Mode", "Rate", "Hold", "Resend",
                                                          "RDM Mode"}},
        {"out zero gen 1", 1, false, false, "o,z", 1, 1, {"Type", "Alias", "Output Mode", "Rate", "Hold"}},
        {"single no rdm", 3, false, false, "o,s,s1", 1, -1, {"Type", "Alias", "Output Mode", "Rate", "Hold",
                                                             "Resend", "Primary"}},
        {"priority gen 3", 3, false, false, "o,p,s1,s2,s3", 1, 0, {"Type", "Alias", "Output Mode", "Rate", "Hold",
                                                                    "Resend", "RDM Mode", "Primary", "Secondary"}},
        {"htp gen 3", 3, false, false, "o,h,s1,s2,s3", 1, 0, {"Type", "Alias", "Output Mode", "Rate", "Hold",
                                                               "Resend", "RDM Mode", "Primary", "Secondary",
                                                               "Tertiary"}},
        {"softpatch gen 2", 2, false, false, "o,sp,s1,s2", 1, 0, {"Type", "Alias", "Output Mode", "Rate", "Hold",
                                                                   "Resend", "RDM Mode", "Primary", "Secondary",
                                                                   "Softpatch"}},
        {"dual custom gen 1", 1, false, false, "o,d,s1,s2", 1, 0, {"Type", "Alias", "Output Mode", "Rate", "Hold",
                                                                    "Primary", "Secondary", "Dual Custom"}},
        {"korvalink", 3, false, true, "v,5", 1, 0, {"Type", "Alias", "Area ID"}},
        {"serial 512", 3, true, false, "s,s1,s2,s3", 3, 0, {"Type", "Alias", "Serial LED Mode", "Primary",
                                                           "Secondary", "Tertiary", "Hold", "Serial Protocol",
                                                           "Softpatch", "Status LED Mode"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh node for each case, so the port state of one case never carries into the next.
        TwoBidiNode node(c.gen, c.led, c.korvalink);
        tbBidirectionalPortProperty& p = node.m_A;
        p.FromPortString(wxString::FromUTF8(c.text));
        p.m_StatusLedMode = c.ledMode;
        p.m_RdmMode = c.rdm;
        wxPGProperty* top = p.AddPropertyToPropertyGrid(m_Grid);
        // The full set of tbBIDI_ROW_COUNT rows is created whatever the type; rows are only shown
        // or hidden, which is why Shown filters by flag instead of counting children.
        ASSERT_EQ(top->GetChildCount(), (unsigned)tbBIDI_ROW_COUNT);
        EXPECT_EQ(Shown(top), c.rows);
        // The top row's summary text must match the port's own string form.
        EXPECT_EQ(top->GetValueAsString(), p.GetValueAsString());
        // The Type row offers Korvalink and Serial LED only with their flags.
        const Rows types = Labels(top->Item(tbBIDI_ROW_TYPE)->GetChoices());
        EXPECT_EQ(types.count("Korvalink"), c.korvalink ? 1u : 0u);
        EXPECT_EQ(types.count("Serial LED"), c.led ? 1u : 0u);
        // Output modes by generation; Disabled only while the type is Output.
        const Rows modes = Labels(top->Item(tbBIDI_ROW_OUTPUT_MODE)->GetChoices());
        // For example, with gen 1 or 2 LTP is offered, with gen 3 it is not; Dual Custom is
        // offered only in gen 1.
        EXPECT_EQ(modes.count("LTP"), c.gen <= 2 ? 1u : 0u);
        EXPECT_EQ(modes.count("Dual Custom"), c.gen == 1 ? 1u : 0u);
        // Whether Disabled is offered follows the parsed type: the "o,-", "o,z" and other "o,"
        // cases list it, while "-", "i,..." and "s,..." do not.
        EXPECT_EQ(modes.count("Disabled"), p.m_Type == tbBIDI_OUTPUT ? 1u : 0u);
        // Clearing removes this case's top property, so the next case adds its own into an empty
        // grid.
        m_Grid->Clear();
    }
}

// Each row is set as an editor would set it, and SetValueFromGrid then carries the value into the
// port; the lambda expects false back for every child-row edit.
TEST_F(BidiGrid, EditsThroughTheRows)
{
    TwoBidiNode node(3, true, true);
    tbBidirectionalPortProperty& p = node.m_A;
    wxPGProperty* top = p.AddPropertyToPropertyGrid(m_Grid);
    // Captures top and p by reference; row is a tbBIDI_ROW_ index into top's children.
    auto edit = [&](int row, const wxVariant& value) {
        top->Item(row)->SetValue(value);
        EXPECT_FALSE(p.SetValueFromGrid(top->Item(row), nullptr));
    };
    edit(tbBIDI_ROW_TYPE, wxVariant((long)tbBIDI_OUTPUT));
    EXPECT_EQ(p.m_Type, tbBIDI_OUTPUT);
    edit(tbBIDI_ROW_OUTPUT_MODE, wxVariant((long)tbOUTPUT_HTP));
    // Universe rows take the short "s4" form; the port string then holds the long "4 sACN" form,
    // as checked below.
    edit(tbBIDI_ROW_PRIMARY, wxVariant(wxT("s4")));
    edit(tbBIDI_ROW_SECONDARY, wxVariant(wxT("s5")));
    edit(tbBIDI_ROW_TERTIARY, wxVariant(wxT("s6")));
    edit(tbBIDI_ROW_RATE, wxVariant(25L));
    edit(tbBIDI_ROW_HOLD, wxVariant(60L));
    // The resend universe is not part of the port string; it lands in m_ResendNumber and appears
    // at the end of the top summary as "Resend as 7 sACN".
    edit(tbBIDI_ROW_RESEND, wxVariant(wxT("s7")));
    edit(tbBIDI_ROW_ALIAS, wxVariant(wxT("Wing")));
    EXPECT_EQ(p.GetPortString(), wxT("o,h,4 sACN,5 sACN,6 sACN"));
    EXPECT_EQ(p.m_Rate, 25);
    EXPECT_EQ(p.m_Hold, 60);
    EXPECT_EQ(p.m_ResendNumber, 7);
    // The alias edit relabels the top row, with the alias in parentheses after the port name.
    EXPECT_EQ(top->GetLabel(), wxT("Port 1 (Wing)"));
    EXPECT_EQ(top->GetValueAsString(), wxT("Output | HTP | 4 sACN | 5 sACN | 6 sACN | Resend as 7 sACN"));
    EXPECT_TRUE(Shown(top).count("Tertiary"));
    // Any output mode but Single clears RDM active.
    p.m_RdmActive = true;
    // Switching to Single leaves m_RdmActive as it was, while switching to Priority clears it.
    edit(tbBIDI_ROW_OUTPUT_MODE, wxVariant((long)tbOUTPUT_SINGLE));
    EXPECT_TRUE(p.m_RdmActive);
    edit(tbBIDI_ROW_OUTPUT_MODE, wxVariant((long)tbOUTPUT_PRIORITY));
    EXPECT_FALSE(p.m_RdmActive);
    // Type change keeps the output settings.
    edit(tbBIDI_ROW_TYPE, wxVariant((long)tbBIDI_INPUT));
    edit(tbBIDI_ROW_INPUT_MODE, wxVariant(1L));
    edit(tbBIDI_ROW_UNIVERSE, wxVariant(wxT("s9")));
    // Priority text is clamped to 0..255: 300 becomes 255 both in the port and in the row, and -5
    // becomes 0.
    edit(tbBIDI_ROW_PRIORITY, wxVariant(wxT("300")));
    EXPECT_EQ(p.m_Priority, 255);
    EXPECT_EQ(top->Item(tbBIDI_ROW_PRIORITY)->GetValueAsString(), wxT("255"));
    edit(tbBIDI_ROW_PRIORITY, wxVariant(wxT("-5")));
    EXPECT_EQ(p.m_Priority, 0);
    edit(tbBIDI_ROW_TYPE, wxVariant((long)tbBIDI_OUTPUT));
    EXPECT_EQ(p.GetPortString(), wxT("o,p,4 sACN,5 sACN,6 sACN"));
    // Status LED rows.
    edit(tbBIDI_ROW_LED_MODE, wxVariant((long)tbSTATUS_LED_ADDRESS));
    EXPECT_TRUE(Shown(top).count("Status LED Address"));
    edit(tbBIDI_ROW_LED_ADDRESS, wxVariant(200L));
    EXPECT_EQ(p.m_StatusLedAddress, 200);
    // For Korvalink, the Area ID row sets the number in the port string, which takes the "v, 33"
    // form; the status LED rows stay visible while the LED mode is still address.
    edit(tbBIDI_ROW_TYPE, wxVariant((long)tbBIDI_KORVALINK));
    edit(tbBIDI_ROW_AREA_ID, wxVariant(33L));
    EXPECT_EQ(p.GetPortString(), wxT("v, 33"));
    EXPECT_EQ(Shown(top), (Rows{"Type", "Alias", "Area ID", "Status LED Mode", "Status LED Address"}));
    // The top row takes a compact text.
    top->SetValueFromString(wxT("Output | HTP"));
    p.SetValueFromGrid(top, nullptr);
    EXPECT_EQ(p.m_Type, tbBIDI_DISABLED);
    EXPECT_EQ(top->GetValueAsString(), wxT("Disabled"));
    top->SetValueFromString(wxT("s,s1,s2"));
    p.SetValueFromGrid(top, nullptr);
    EXPECT_EQ(p.m_Type, tbBIDI_SERIAL_LED);
    // Rows of another port are not taken.
    wxPGProperty* other = node.m_B.AddPropertyToPropertyGrid(m_Grid);
    other->Item(tbBIDI_ROW_TYPE)->SetValue(wxVariant((long)tbBIDI_OUTPUT));
    EXPECT_FALSE(p.SetValueFromGrid(other->Item(tbBIDI_ROW_TYPE), nullptr));
    EXPECT_EQ(p.m_Type, tbBIDI_SERIAL_LED);
}

// MergeGridValue folds another port's values into rows already built for a first port. A row whose
// values differ becomes unspecified, the way a multi-selection shows mixed values.
TEST_F(BidiGrid, MergeAcrossMixedTypes)
{
    TwoBidiNode n1(3), n2(3), n3(3);
    n1.m_A.FromPortString(wxT("o,h,s1,s2,s3"));
    n2.m_A.FromPortString(wxT("o,h,s1,s2,s4"));
    n2.m_A.m_Rate = 25;
    n3.m_A.FromPortString(wxT("i,n,s1"));
    wxPGProperty* top = n1.m_A.AddPropertyToPropertyGrid(m_Grid);
    // n1 and n2 differ only in the tertiary universe (s3 against s4) and the rate, so the top
    // summary, Rate and Tertiary go unspecified, while Secondary and Type keep their values.
    n2.m_A.MergeGridValue(top);
    EXPECT_TRUE(top->IsValueUnspecified());
    EXPECT_TRUE(top->Item(tbBIDI_ROW_RATE)->IsValueUnspecified());
    EXPECT_TRUE(top->Item(tbBIDI_ROW_TERTIARY)->IsValueUnspecified());
    EXPECT_FALSE(top->Item(tbBIDI_ROW_SECONDARY)->IsValueUnspecified());
    EXPECT_FALSE(top->Item(tbBIDI_ROW_TYPE)->IsValueUnspecified());
    // A port of another type: only Type stays, blank.
    n3.m_A.MergeGridValue(top->Item(tbBIDI_ROW_RATE));
    EXPECT_TRUE(top->Item(tbBIDI_ROW_TYPE)->IsValueUnspecified());
    EXPECT_EQ(Shown(top), (Rows{"Type"}));
    // Once the types are mixed, merging a port that matches n1 again does not bring the hidden
    // rows back.
    n2.m_A.MergeGridValue(top);
    EXPECT_EQ(Shown(top), (Rows{"Type"}));
    m_Grid->Clear();
    // Two inputs with other priorities: only the priority row blanks.
    n1.m_A.FromPortString(wxT("i,n,s1"));
    // n3 still holds "i,n,s1", so the priority is the only field that differs.
    n3.m_A.m_Priority = 7;
    top = n1.m_A.AddPropertyToPropertyGrid(m_Grid);
    n3.m_A.MergeGridValue(top);
    EXPECT_TRUE(top->Item(tbBIDI_ROW_PRIORITY)->IsValueUnspecified());
    EXPECT_FALSE(top->IsValueUnspecified());
    EXPECT_FALSE(top->Item(tbBIDI_ROW_UNIVERSE)->IsValueUnspecified());
}

// CreateUndoState takes a snapshot that RestoreUndoState brings back, including the merge table;
// the registration made between the two calls is gone after the restore.
TEST_F(BidiGrid, UndoStepAndQueries)
{
    TwoBidiNode node(3, true, true);
    tbBidirectionalPortProperty& p = node.m_A;
    p.FromPortString(wxT("o,h,s1,s2,s3"));
    // Merge entry 5 is set before the snapshot and changed after it, which shows that the tables
    // are part of the restored state.
    p.EditTables().m_Merge[5] = 3;
    void* undo = p.CreateUndoState();
    p.FromPortString(wxT("v,4"));
    p.EditTables().m_Merge[5] = 0;
    p.FromPortString(wxT("o,s,s8"));
    // Parsing "o,s,s8" registers the port for universe 8 of kind 0 with the node: the count is 1
    // before the restore and 0 after it.
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 8, 0), 1);
    p.RestoreUndoState(undo);
    p.DeleteUndoState(undo);
    // Deleting a null undo state is accepted.
    p.DeleteUndoState(nullptr);
    EXPECT_EQ(p.GetPortString(), wxT("o,h,1 sACN,2 sACN,3 sACN"));
    EXPECT_EQ(p.GetTables().m_Merge[5], 3u);
    EXPECT_EQ(tbBasePortProperty::CountRegistrations(&node, 8, 0), 0);
    EXPECT_EQ(p.m_GroupId, 0) << "a fresh port's group";
    // Take-over and enabled by type.
    struct Case
    {
        const char* text;
        bool takeOver, enabled;
    } cases[] = {{"-", false, false}, {"i,n,s1", false, true}, {"o,s,s1", true, true},
                 {"o,-", true, false}, {"v,1", true, true},   {"s,s1", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        p.FromPortString(wxString::FromUTF8(c.text));
        EXPECT_EQ(p.CanTakeOver(), c.takeOver);
        EXPECT_EQ(p.IsEnabled(), c.enabled);
    }
    p.FromPortString(wxT("-"));
    // Even a Disabled port reports its resend universe: after it is set to 3 of kind 1, the role
    // for that universe is 1.
    p.SetUniverse(p.m_ResendNumber, p.m_ResendKind, 3, 1);
    EXPECT_EQ(p.GetUniverseRole(3, 1), 1u) << "a Disabled port's resend universe";
}

// MergeUniverseDmx copies a universe's set channels and levels into a layer of a port that takes
// over. For example, universe 2 is the secondary of "o,h,s1,s2,s3" and lands in layer 1, while as
// the primary of "o,s,s2" it lands in layer 0.
TEST_F(BidiGrid, UniverseLevelsReachTheLayersOfPortsThatTakeOver)
{
    TwoBidiNode node(3);
    tbBidirectionalPortProperty& p = node.m_A;
    tbUniverseOutput out;
    // Universe 2 of kind 0, with only channel 4 set, at level 77.
    out.m_UniverseId = 2;
    out.m_UniverseType = 0;
    out.m_Set[4] = 1;
    out.m_Levels[4] = 77;
    struct Case
    {
        const char* text;
        bool routed;
        uint32_t layer;
    } cases[] = {{"o,h,s1,s2,s3", true, 1}, {"o,s,s2", true, 0}, {"i,n,s2", false, 0},
                 {"s,s2,s2,s2", false, 0},  {"o,z", false, 0},  {"o,-", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case first parses "o,s,s2" and then the case's text, so the routing is decided by
        // the new type and mode: an input, a Serial LED port, "o,z" and "o,-" all get nothing.
        TwoBidiNode fresh(3);
        fresh.m_A.FromPortString(wxT("o,s,s2"));
        fresh.m_A.FromPortString(wxString::FromUTF8(c.text));
        fresh.m_A.MergeUniverseDmx(out);
        EXPECT_EQ(fresh.m_A.IsLayerChannelSet(c.layer, 4), c.routed);
        if (c.routed)
            EXPECT_EQ(fresh.m_A.GetLayerLevel(c.layer, 4), 77);
    }
    // A Korvalink port takes over, and routes by the output settings it keeps.
    p.FromPortString(wxT("o,s,s2"));
    // The Korvalink port keeps the single s2 output from the previous text and routes universe 2
    // to layer 0.
    p.FromPortString(wxT("v,3"));
    p.MergeUniverseDmx(out);
    EXPECT_TRUE(p.IsLayerChannelSet(0, 4));
    // Without take-over nothing is routed.
    p.m_TakeOverAllowed = false;
    p.SetTakeOverChannel(4, 0xFFFFFFFFu, 0);
    p.MergeUniverseDmx(out);
    EXPECT_FALSE(p.IsLayerChannelSet(0, 4));
    // GetSourceUniverse maps a layer to the pooled universe object; layer 3 has no source on a
    // Single output and gives nullptr.
    EXPECT_EQ(p.GetSourceUniverse(0), tbUniverse::FindInPool(2, 0));
    EXPECT_EQ(p.GetSourceUniverse(3), nullptr);
}
