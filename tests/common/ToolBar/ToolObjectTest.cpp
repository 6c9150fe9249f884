// User tools: what a run acts on for each tool type and selection, the
// confirmation question answered on the timer, the "Tools" section of the
// show file, and tools deleted while their question is open or their run
// is queued.
#include "ToolShow.h"

#include "common/ShowFile/ShowFile.h"
#include "common/TembraObjects/ObjectTestKit.h"
#include "common/ToolBar/ToolBar.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/xml/xml.h>

#include <set>
#include <string>

using tbtest::ToolShow;

namespace
{
// Reads one parameter's value on the direct layer; these tests take -1 to mean the layer was
// released, and any other number to mean it still holds a level.
int Direct(const tbFixture* f, size_t parameter = 0)
{
    return f->m_Parameters[parameter]->GetLayerValue(tbLAYER_DIRECT);
}
// Advances the given fixtures in 50 ms steps until at least `ms` has passed, so Tick(..., 1000)
// makes 20 calls and Tick(..., 2550) makes 51; two calls add up, e.g. 1000 then 1050 is 2050 ms in
// all.
void Tick(const std::vector<tbFixture*>& fixtures, int ms)
{
    for (int t = 0; t < ms; t += 50)
        for (tbFixture* f : fixtures)
            f->OnTimer(50);
}
}  // namespace

// Four spots and one group in the pool, each with a held direct level, so that after a tool run
// each fixture shows whether the run reached it.
class ToolObjectTest : public ToolShow
{
protected:
    // ToolShow::SetUp must run first, since Spot and Group add to the pool it prepares.
    void SetUp() override
    {
        ToolShow::SetUp();
        // Pool order: A(1), B(2), C(3), D(2) — two fixtures share ID 2.
        m_A = Spot(1, wxT("A"));
        m_B = Spot(2, wxT("B"));
        m_C = Spot(3, wxT("C"));
        m_D = Spot(4, wxT("D"));
        // D takes B's ID, so a lookup by ID finds two fixtures; the SELECT_FIXTURE case expects
        // only B, the one earlier in the pool.
        m_D->m_Id.SetValue(2);
        // Group 4 lists 3, 1 and 77; 77 matches no fixture, so a group run acts on C and A only
        // and must skip the missing member.
        Group(4, {3, 1, 77});
        // After these two loops every fixture's direct layer holds 100, so a released one reads -1
        // and stands apart from the rest.
        for (tbFixture* f : All())
            f->ApplyToParameters(2, -1, tbLAYER_DIRECT, 0);
        for (tbFixture* f : All())
            f->SetParameterValue(100, -1, tbLAYER_DIRECT);
    }
    // Pool order A, B, C, D; Released and the setup loops walk fixtures in this order.
    std::vector<tbFixture*> All() const { return {m_A, m_B, m_C, m_D}; }
    // The fixtures whose direct layer the run released.
    std::set<std::string> Released() const
    {
        std::set<std::string> names;
        for (tbFixture* f : All())
            if (Direct(f) == -1)
                names.insert(f->m_Name.GetValue().ToStdString());
        return names;
    }
    // Owned by the pool; the fixture only keeps their addresses.
    tbFixture *m_A = nullptr, *m_B = nullptr, *m_C = nullptr, *m_D = nullptr;
};

// Property lookups are checked by key against the member's address. Defaults are checked too: ID 1
// with a maximum of 6000, Description "Tool" and Macro "Lamp On".
TEST_F(ToolObjectTest, PropertiesNamesAndDefaults)
{
    tbToolObject t;
    EXPECT_EQ(t.GetXmlName(), wxT("Tool"));
    EXPECT_STREQ(t.GetClassInfo()->GetClassName(), wxT("tbToolObject"));
    EXPECT_EQ(t.FindProperty(wxT("GenericToolID")), &t.m_Id);
    EXPECT_EQ(t.FindProperty(wxT("UniverseToolUniverse ID")), &t.m_UniverseId);
    EXPECT_EQ(t.FindProperty(wxT("FixtureToolSelectNr")), &t.m_SelectNr);
    EXPECT_EQ(t.FindProperty(wxT("SceneToolFade Time")), &t.m_FadeTime);
    EXPECT_EQ(t.FindProperty(wxT("SwitchToolPartial File")), &t.m_PartialFile);
    EXPECT_EQ(t.m_Id.GetFlags(), 0x08u);
    EXPECT_EQ(t.m_Id.GetValue(), 1u);
    EXPECT_EQ(t.m_Id.GetMax(), 6000u);
    EXPECT_EQ(t.m_Name.GetFlags(), 0u);
    EXPECT_EQ(t.m_Description.GetFlags(), 0u);
    EXPECT_EQ(t.m_Description.GetValue(), wxT("Tool"));
    EXPECT_EQ(t.m_Macro.GetValue(), wxT("Lamp On"));
    EXPECT_TRUE(t.m_FixtureIDs.empty());
    EXPECT_FALSE(t.m_ConfirmPending);
    // The bitmap choice has nine entries, and the last is "Smoke Off"; ImagesHaveTheirSizes
    // expects the image list to hold the same count.
    EXPECT_EQ(tbToolObject::FillBitmapChoice().size(), 9u);
    EXPECT_EQ(tbToolObject::FillBitmapChoice()[8], wxT("Smoke Off"));
}

// Each row gives a selection type, its number and a custom ID list, and the set of fixture names
// whose direct layer the run must release.
TEST_F(ToolObjectTest, FixtureSelectionsAsATable)
{
    struct Case
    {
        int select;
        unsigned number;
        std::vector<int> custom;
        std::set<std::string> released;
    };
    const std::vector<Case> cases = {
        {tbToolObject::SELECT_ALL, 0, {}, {"A", "B", "C", "D"}},
        {tbToolObject::SELECT_GROUP, 4, {}, {"A", "C"}},   // members in pool order; 77 names no fixture
        {tbToolObject::SELECT_GROUP, 9, {}, {}},           // no such group
        {tbToolObject::SELECT_FIXTURE, 2, {}, {"B"}},      // the first fixture of that ID only
        {tbToolObject::SELECT_FIXTURE, 77, {}, {}},
        {tbToolObject::SELECT_CUSTOM, 0, {3, 99, 3}, {"C"}},
        {tbToolObject::SELECT_CUSTOM, 0, {}, {}},          // an empty custom selection acts on none
        {tbToolObject::SELECT_LIVE, 0, {}, {"D"}},         // the selection at run time
    };
    // Each case starts with all four levels back at 100 and nothing selected, so one case leaves
    // nothing behind for the next.
    for (const Case& c : cases)
    {
        for (tbFixture* f : All())
        {
            f->SetParameterValue(100, -1, tbLAYER_DIRECT);
            f->SetSelected(false, false);
        }
        tbToolObject* tool = Tool(tbToolObject::TOOL_FIXTURE);
        tool->m_SelectType.SetValue(c.select);
        tool->m_SelectNr.SetValue(c.number);
        for (int id : c.custom)
            tool->m_FixtureIDs.Add(id);
        // B is selected and then deselected, and D stays selected; the live-selection case expects
        // only D, so a fixture selected earlier but not now must not count.
        m_B->SetSelected(true, false);
        m_B->SetSelected(false, false);
        m_D->SetSelected(true, false);
        // A null parent means no confirmation question, so the run happens within this call.
        tool->Execute(nullptr);
        EXPECT_EQ(Released(), c.released) << "select " << c.select << " number " << c.number;
    }
}

// Each action is run on fixture 1 (A) and timed by Tick, so the fade lengths can be read off the
// points where the level changes.
TEST_F(ToolObjectTest, FixtureActions)
{
    // The default control fade of 2 s: A still holds after 1000 ms, and is released once 2050 ms
    // have passed.
    tbSettingsDialog::ms_ControlFadeTime = 2;
    tbToolObject* tool = Tool(tbToolObject::TOOL_FIXTURE);
    tool->m_SelectType.SetValue(tbToolObject::SELECT_FIXTURE);
    tool->m_SelectNr.SetValue(1);

    // Release with Use Fade: every layer over the default fade of 2 s.
    tool->m_UseFade.SetValue(true);
    tool->Execute(nullptr);
    EXPECT_EQ(Direct(m_A), 100);
    Tick({m_A}, 1000);
    EXPECT_NE(Direct(m_A), -1);
    Tick({m_A}, 1050);
    EXPECT_EQ(Direct(m_A), -1);

    // Default: the library default on the direct layer (at once without the fade).
    tool->m_UseFade.SetValue(false);
    // With Use Fade off, Default puts a value on the direct layer at once. It is neither the
    // released -1 nor the 100 set earlier.
    tool->m_FixtureAction.SetValue(tbToolObject::FIXTURE_DEFAULT);
    tool->Execute(nullptr);
    EXPECT_NE(Direct(m_A), -1);
    EXPECT_NE(Direct(m_A), 100);

    // Fade Out: Intensity to 0 over 5 s, whatever Fade Time and Use Fade say.
    m_A->SetParameterValue(200, 0, tbLAYER_DIRECT);
    tool->m_FadeTime.SetValue(100);
    tool->m_UseFade.SetValue(true);
    tool->m_FixtureAction.SetValue(tbToolObject::FIXTURE_FADE_OUT);
    tool->Execute(nullptr);
    Tick({m_A}, 2500);
    EXPECT_GT(Direct(m_A), 0);
    Tick({m_A}, 2550);
    EXPECT_EQ(Direct(m_A), 0);

    // Release Fade Out: then the direct layer lets go.
    m_A->SetParameterValue(200, 0, tbLAYER_DIRECT);
    tool->m_FixtureAction.SetValue(tbToolObject::FIXTURE_RELEASE_FADE_OUT);
    tool->Execute(nullptr);
    Tick({m_A}, 2500);
    EXPECT_GT(Direct(m_A), 0);
    Tick({m_A}, 2550);
    EXPECT_EQ(Direct(m_A), -1);
}

// Fade types 1 and 2 each get a fresh spot (IDs 11 and 12). The macro is held back as a delayed
// name with 5000 ms, and starts only after the fade ends: not yet at 2500 ms, but running by 5100
// ms.
TEST_F(ToolObjectTest, MacroWithFadeOutAndFadeInBehaveAlike)
{
    for (int fadeType : {1, 2})
    {
        tbFixture* f = Spot(10 + fadeType, wxT("M"));
        f->SetParameterValue(200, 0, tbLAYER_DIRECT);
        tbToolObject* tool = Tool(tbToolObject::TOOL_FIXTURE);
        tool->m_SelectType.SetValue(tbToolObject::SELECT_FIXTURE);
        tool->m_SelectNr.SetValue(10 + fadeType);
        tool->m_FixtureAction.SetValue(tbToolObject::FIXTURE_MACRO);
        tool->m_Macro.SetValue(wxT("Strobe"));
        tool->m_FadeIntensityType.SetValue(fadeType);
        tool->Execute(nullptr);
        EXPECT_EQ(f->m_RunningMacro, nullptr) << fadeType;
        EXPECT_EQ(f->m_DelayedMacroName, wxT("Strobe")) << fadeType;
        EXPECT_EQ(f->m_DelayedMacroTime, 5000) << fadeType;
        Tick({f}, 2500);
        EXPECT_GT(Direct(f), 0) << fadeType;
        EXPECT_EQ(f->m_RunningMacro, nullptr) << fadeType;
        Tick({f}, 2600);
        EXPECT_NE(f->m_RunningMacro, nullptr) << fadeType;
    }
    // No fade: the macro starts at once.
    tbToolObject* tool = Tool(tbToolObject::TOOL_FIXTURE);
    tool->m_SelectType.SetValue(tbToolObject::SELECT_FIXTURE);
    tool->m_SelectNr.SetValue(3);
    tool->m_FixtureAction.SetValue(tbToolObject::FIXTURE_MACRO);
    tool->m_Macro.SetValue(wxT("Strobe"));
    tool->Execute(nullptr);
    EXPECT_NE(m_C->m_RunningMacro, nullptr);
}

// C is patched to sACN universe 1 at address 1, and the received frame carries 33 in its first
// slot. After the lock the test expects status 2 on C, and 33 as the universe's first output
// channel.
TEST_F(ToolObjectTest, LockHoldsTheReceivedLevels)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    ASSERT_TRUE(m_C->m_Patch.SetFromText(wxT("1.1"), nullptr));
    m_C->RefreshPatch();
    m_C->ApplyToParameters(0, -1, -1, 0);
    uint8_t frame[512] = {};
    frame[0] = 33;
    s1->SelectSender(tbtest::Ip(10, 0, 0, 1), nullptr);
    s1->OnSacnFrame(tbtest::Ip(10, 0, 0, 1), 100, frame, 512);
    s1->SetState(tbUNIVERSE_STATE_RECEIVING);
    tbToolObject* tool = Tool(tbToolObject::TOOL_FIXTURE);
    tool->m_SelectType.SetValue(tbToolObject::SELECT_CUSTOM);
    tool->m_FixtureIDs.Add(3);
    tool->m_FixtureAction.SetValue(tbToolObject::FIXTURE_LOCK);
    tool->Execute(nullptr);
    EXPECT_EQ(m_C->m_Status.GetValue(), 2);
    EXPECT_EQ(s1->GetChannel(0), 33);
}

// Universe 7 exists both as sACN (type 0) and as Art-Net (type 1), each with every channel set: 10
// and 20. This shows the tool picks its universe by number and type together.
TEST_F(ToolObjectTest, UniverseReleaseAndControl)
{
    tbUniverse* s7 = Add(tbUNIVERSE_SACN, 7);
    tbUniverse* a7 = Add(tbUNIVERSE_ARTNET, 7);
    for (int c = 0; c < 512; ++c)
    {
        s7->SetChannel(c, 10);
        a7->SetChannel(c, 20);
    }
    // Slot index 5 of the frame is read back below as received level 6. The received-level lookup
    // counts from one, while GetChannel counts from zero.
    uint8_t frame[512] = {};
    frame[5] = 99;
    s7->SelectSender(tbtest::Ip(10, 0, 0, 1), nullptr);
    s7->OnSacnFrame(tbtest::Ip(10, 0, 0, 1), 100, frame, 512);
    tbToolObject* tool = Tool(tbToolObject::TOOL_UNIVERSE);
    tool->m_UniverseId.SetValue(7);
    tool->m_UniverseType.SetValue(0);
    tool->Execute(nullptr);
    EXPECT_FALSE(s7->HasSetChannels());
    EXPECT_EQ(s7->GetReceivedLevel(6), 99);  // received levels stay
    for (int c : {0, 255, 511})
        EXPECT_EQ(a7->GetChannel(c), 20);  // the Art-Net universe 7 is another one

    // Action 1 sends the control string to the matching universe, and the fixture records the call
    // in m_Commands; type 1 picks the Art-Net universe this time.
    tool->m_UniverseAction.SetValue(1);
    tool->m_UniverseControlString.SetValue(wxT("1 > 24 @ 50"));
    tool->m_UniverseType.SetValue(1);
    tool->Execute(nullptr);
    ASSERT_EQ(m_Commands.size(), 1u);
    EXPECT_EQ(m_Commands[0].first, a7);
    EXPECT_EQ(m_Commands[0].second, wxT("1 > 24 @ 50"));
    // No universe of that number and type: nothing.
    tool->m_UniverseType.SetValue(2);
    tool->Execute(nullptr);
    EXPECT_EQ(m_Commands.size(), 1u);
}

// One test covers three tool types in turn: scene apply and release, group select, and
// partial-file switch.
TEST_F(ToolObjectTest, SceneGroupSelectAndPartialFile)
{
    auto* scene = new tbScene(wxT("Look"));
    scene->m_Id.SetValue(5);
    g_Pool->Add(scene, true, false);
    m_A->SetParameterValue(180, 0, tbLAYER_DIRECT);
    scene->m_OnlyControlledParameters.SetValue(true);
    // Only A's controlled parameters are captured. A is then cleared, so the scene's 180 can only
    // come from the tool.
    scene->Capture({m_A});
    m_A->ApplyToParameters(0, -1, -1, 0);

    tbToolObject* tool = Tool(tbToolObject::TOOL_SCENE);
    tool->m_SceneId.SetValue(5);
    tool->m_SceneAction.SetValue(1);
    // Action 1 with Fade Time 0 puts the captured 180 on A at once. Action 0 with 3000 ms releases
    // it: A still holds after 1500 ms and reads -1 by 3050 ms.
    tool->Execute(nullptr);  // Fade Time 0: at once
    EXPECT_EQ(Direct(m_A), 180);
    tool->m_SceneAction.SetValue(0);
    tool->m_FadeTime.SetValue(3000);
    tool->Execute(nullptr);
    Tick({m_A}, 1500);
    EXPECT_NE(Direct(m_A), -1);
    Tick({m_A}, 1550);
    EXPECT_EQ(Direct(m_A), -1);
    // A missing scene ID makes the run do nothing, so A stays released.
    tool->m_SceneId.SetValue(6);  // no such scene
    tool->m_SceneAction.SetValue(1);
    tool->Execute(nullptr);
    EXPECT_EQ(Direct(m_A), -1);

    // Group select selects the members of group 4 (A and C) and drops the earlier selection of B.
    tbToolObject* select = Tool(tbToolObject::TOOL_GROUP_SELECT);
    select->m_SelectNr.SetValue(4);
    m_B->SetSelected(true, false);
    select->Execute(nullptr);
    EXPECT_TRUE(m_A->IsSelected());
    EXPECT_TRUE(m_C->IsSelected());
    EXPECT_FALSE(m_B->IsSelected());

    tbToolObject* partial = Tool(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
    // The path has spaces, parentheses and an ampersand; it must reach the partial-load hook
    // unchanged.
    partial->m_PartialFile.SetValue(wxT("/shows/a (b) & c.tmb"));
    partial->Execute(nullptr);
    ASSERT_EQ(m_PartialLoads.size(), 1u);
    EXPECT_EQ(m_PartialLoads[0], wxT("/shows/a (b) & c.tmb"));
}

// ---------------------------------------------------------------- confirmation

class ToolConfirmationTest : public ToolShow
{
protected:
    // A tool with a parent window asks before it runs. The name holds "&" and parentheses, and the
    // question must show them as they are.
    void SetUp() override
    {
        ToolShow::SetUp();
        m_Parent = new wxFrame(nullptr, wxID_ANY, wxT("bar"));
        m_Tool = Tool(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
        m_Tool->m_Confirmation.SetValue(true);
        m_Tool->m_Name.SetValue(wxT("Rig & (B)"));
    }
    // The frame is destroyed only after the tool fixture is torn down. Destroy is deferred, so the
    // events are pumped to finish it.
    void TearDown() override
    {
        ToolShow::TearDown();
        m_Parent->Destroy();
        tbtest::PumpEvents();
    }
    // The timer step alone does not run an answered tool; the pump afterwards does, as
    // TheYesRunsAfterTheTimersWalkNotInsideIt shows.
    void Tick()
    {
        m_Tool->OnTimer(50);
        tbtest::PumpEvents();
    }
    wxFrame* m_Parent = nullptr;
    tbToolObject* m_Tool = nullptr;
};

// Button 0 stands for closing the window. Only Yes runs the tool, and each answer must clear the
// pending flag and remove the question.
TEST_F(ToolConfirmationTest, AnswersAsATable)
{
    struct Case
    {
        const char* name;
        int button;  // 0: the window is closed
        size_t runs;
    };
    // One tool serves all three cases; each case clears the run record and asks again.
    for (const Case& c : {Case{"yes", wxID_YES, 1}, Case{"cancel", wxID_CANCEL, 0}, Case{"closed", 0, 0}})
    {
        m_PartialLoads.clear();
        m_Tool->Execute(m_Parent);
        EXPECT_TRUE(m_Tool->m_ConfirmPending) << c.name;
        ASSERT_EQ(Questions().size(), 1u) << c.name;
        pqMessageDialog* q = Questions()[0];
        EXPECT_EQ(q->GetTitle(), wxT("Warning"));
        EXPECT_EQ(q->GetMessage(), wxT("Are you sure you want to execute this tool:\n'Rig & (B)'"));
        Tick();
        EXPECT_TRUE(m_PartialLoads.empty()) << c.name;  // nothing runs while it is open
        if (c.button)
            Answer(q, c.button);
        else
            q->Close();
        Tick();
        EXPECT_EQ(m_PartialLoads.size(), c.runs) << c.name;
        EXPECT_FALSE(m_Tool->m_ConfirmPending) << c.name;
        tbtest::PumpEvents();
        EXPECT_TRUE(Questions().empty()) << c.name;
    }
}

// A second Execute while the question is open runs at once and opens no second question. A later
// Yes still runs the tool, so two runs.
TEST_F(ToolConfirmationTest, ASecondClickRunsAtOnceAndALaterYesOnceMore)
{
    m_Tool->Execute(m_Parent);
    m_Tool->Execute(m_Parent);
    EXPECT_EQ(m_PartialLoads.size(), 1u);
    EXPECT_EQ(Questions().size(), 1u);
    Answer(Questions()[0], wxID_YES);
    Tick();
    EXPECT_EQ(m_PartialLoads.size(), 2u);
    // Without a parent (the web remote) it never asks.
    m_Tool->Execute(nullptr);
    EXPECT_EQ(m_PartialLoads.size(), 3u);
    EXPECT_TRUE(Questions().empty());
}

// OnTimer only queues the answered run; it happens on the next event pump, not inside the timer
// call.
TEST_F(ToolConfirmationTest, TheYesRunsAfterTheTimersWalkNotInsideIt)
{
    m_Tool->Execute(m_Parent);
    Answer(Questions()[0], wxID_YES);
    m_Tool->OnTimer(50);
    EXPECT_TRUE(m_PartialLoads.empty());
    tbtest::PumpEvents();
    EXPECT_EQ(m_PartialLoads.size(), 1u);
}

// Three orders of teardown are covered: removing a tool whose question is open must also remove
// the question. Removing one whose run is queued must drop the run.
TEST_F(ToolConfirmationTest, ToolDeletedWithItsQuestionOpenOrItsRunQueued)
{
    m_Tool->Execute(m_Parent);
    g_Pool->Remove(m_Tool, true, true, true);
    tbtest::PumpEvents();
    EXPECT_TRUE(Questions().empty());

    tbToolObject* queued = Tool(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
    queued->m_Confirmation.SetValue(true);
    queued->Execute(m_Parent);
    Answer(Questions()[0], wxID_YES);
    queued->OnTimer(50);
    g_Pool->Remove(queued, true, true, true);
    tbtest::PumpEvents();
    EXPECT_TRUE(m_PartialLoads.empty());

    // The parent goes first (the bar with the main window); the tool after it.
    tbToolObject* orphan = Tool(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
    orphan->m_Confirmation.SetValue(true);
    auto* parent = new wxFrame(nullptr, wxID_ANY, wxT("other"));
    orphan->Execute(parent);
    delete parent;
    g_Pool->Remove(orphan, true, true, true);
    tbtest::PumpEvents();
}

// ---------------------------------------------------------------- file

class ToolXmlTest : public ToolShow
{
protected:
    // The show document is built from the pool alone, with no tool bar in the context, and written
    // out as bytes.
    std::string SaveShow()
    {
        tbShowContext context;
        context.m_Pool = g_Pool;
        return tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    }
    // The bytes are parsed before the pool is cleared, so a failed parse stops the test with the
    // pool untouched. The bar, if given, receives an entry for each loaded tool.
    void OpenShow(const std::string& bytes, tbToolBar* bar = nullptr)
    {
        tbShowReadResult read = tbShowFileReader::Parse(bytes);
        ASSERT_TRUE(read.Ok()) << read.m_Reason;
        g_Pool->Clear(true, true);
        tbShowContext context;
        context.m_Pool = g_Pool;
        context.m_ToolBar = bar;
        tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    }
    // The tools in pool order, with every other kind of object skipped.
    std::vector<tbToolObject*> Tools()
    {
        std::vector<tbToolObject*> tools;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* t = dynamic_cast<tbToolObject*>(o))
                tools.push_back(t);
        return tools;
    }
};

TEST_F(ToolXmlTest, FixtureIdsBitmapAndElementOrder)
{
    // The first tool's ID list has a non-numeric ID, an element with no ID, and a non-Fixture
    // element. The second tool reuses ID 3 and has an out-of-range Universe_Action. A non-Tool
    // element sits between the two tools.
    const std::string show = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tembra version=\"4.0\"><Tools>"
                             "<Tool><Generic ID=\"3\" Name=\"Smoke\" Description=\"Tool\" Bitmap=\"12\" Tool_Type=\"0\"/>"
                             "<FixtureTool Select_Type=\"3\"/>"
                             "<FixtureIDs><Fixture ID=\"12\"/><Fixture ID=\"x\"/><Other ID=\"30\"/><Fixture/></FixtureIDs></Tool>"
                             "<NotATool/>"
                             "<Tool><Generic ID=\"3\" Name=\"Second\" Description=\"Tool\" Bitmap=\"7\"/><UniverseTool Univeser_Type=\"2\" Universe_Action=\"9\"/></Tool>"
                             "</Tools></Tembra>";
    wxFrame frame(nullptr, wxID_ANY, wxT("f"));
    tbToolBar* bar = new tbToolBar(&frame, wxID_ANY);
    OpenShow(show, bar);
    std::vector<tbToolObject*> tools = Tools();
    // The non-Tool element was skipped, so two tools loaded. The IDs kept are 12 and 30: the Other
    // element's ID counts, while "x" and the element with no ID are dropped.
    ASSERT_EQ(tools.size(), 2u);
    ASSERT_EQ(tools[0]->m_FixtureIDs.size(), 2u);
    EXPECT_EQ(tools[0]->m_FixtureIDs[0], 12);
    EXPECT_EQ(tools[0]->m_FixtureIDs[1], 30);
    // Bitmap 12 is out of range, so it falls back to index 0 at 32 px.
    EXPECT_EQ(tools[0]->GetBitmapIndex(), 0);  // Bitmap 12: "No Image"
    EXPECT_EQ(tools[0]->GetBitmap().GetWidth(), 32);
    EXPECT_EQ(tools[1]->GetBitmapIndex(), 7);
    // The duplicate ID 3 is moved on to 4. Universe_Action 9 is not one of the choices and becomes
    // 0.
    EXPECT_EQ(tools[1]->m_Id.GetValue(), 4u);  // tool numbers are unique among tools
    EXPECT_EQ(tools[1]->m_UniverseType.GetValue(), 2);
    EXPECT_EQ(tools[1]->m_UniverseAction.GetValue(), 0);  // no choice: the first one
    ASSERT_EQ(bar->GetEntryCount(), 2u);
    EXPECT_EQ(bar->GetEntry(0)->m_Tool, tools[0]);
    EXPECT_EQ(bar->GetEntry(1)->m_Label, wxT("Second"));

    // A round trip is byte-identical; the element order is the categories, then the IDs.
    const std::string first = SaveShow();
    EXPECT_NE(first.find("<SwitchTool Partial_File=\"\"/>\n      <FixtureIDs>"), std::string::npos) << first;
    OpenShow(first, bar);
    EXPECT_EQ(SaveShow(), first);
    ASSERT_EQ(Tools().size(), 2u) << first;
    // Loading into the same bar clears the pool first, and the old tools' entries go with them, so
    // the count stays 2.
    EXPECT_EQ(bar->GetEntryCount(), 2u);  // the deleted tools' entries went with them

    // A custom list is written only for a Custom Selection tool.
    Tools()[0]->m_SelectType.SetValue(tbToolObject::SELECT_GROUP);
    EXPECT_EQ(SaveShow().find("FixtureIDs"), std::string::npos);
    // A tool whose Description was changed keeps its button but is not saved.
    Tools()[1]->m_Description.SetValue(wxT("Mine"));
    EXPECT_EQ(SaveShow().find("Second"), std::string::npos);
    // Clearing the pool empties the bar, too.
    g_Pool->Clear(true, true);
    EXPECT_EQ(bar->GetEntryCount(), 0u);
}

// Images 1, 2, 3 and 5 are 64 px bitmaps at scale factor 2; the rest are 32 px at scale 1. Image
// 0's centre pixel is fully transparent, and the image list gets nine images.
TEST_F(ToolXmlTest, ImagesHaveTheirSizes)
{
    for (unsigned i = 0; i < 10; ++i)
    {
        const wxBitmap b = tbToolObject::MakeBitmap(i);
        const bool large = i == 1 || i == 2 || i == 3 || i == 5;
        EXPECT_EQ(b.GetWidth(), large ? 64 : 32) << i;
        EXPECT_EQ(b.GetScaleFactor(), large ? 2.0 : 1.0) << i;
    }
    const wxImage none = tbToolObject::MakeBitmap(0).ConvertToImage();
    ASSERT_TRUE(none.HasAlpha());
    EXPECT_EQ(none.GetAlpha(16, 16), 0);
    wxImageList list(32, 32, true);
    tbToolObject::FillImageList(&list);
    EXPECT_EQ(list.GetImageCount(), 9);
}
