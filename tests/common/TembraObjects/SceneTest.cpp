// Scenes: capture, play and release on injected ticks, the "Scenes" section
// of the show file, duplicate and update from the context menu, and what a
// listener may do to the scene and its fixtures while it plays.
#include "common/CustomProperties/PatchShow.h"
#include "ObjectTestKit.h"

#include "common/ShowFile/ShowFile.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/SceneWizard.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using tbtest::PatchShow;

namespace
{
// An entry with these values.
std::unique_ptr<tbSceneFixture> Entry(int id, std::vector<std::int32_t> values)
{
    // AppendEntry takes this pointer over; the values hold one level per parameter in parameter
    // order, and the play tests treat -1 as "leave this parameter alone".
    auto e = std::make_unique<tbSceneFixture>();
    e->m_FixtureID = id;
    e->m_Values = std::move(values);
    return e;
}

// A listener that runs an action when its object tells of a change of state.
class OnStateChange : public wxEvtHandler
{
public:
    // The action runs on the first state-change notice only; later notices are still accepted but
    // do nothing.
    explicit OnStateChange(std::function<void()> action) : m_Action(std::move(action)) {}
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == pqEVT_OBJECT_STATE_CHANGED && m_Action)
        {
            // The action is moved out and cleared before it runs, so a state change raised by the
            // action itself, such as deleting a fixture or the scene, finds m_Action empty and
            // cannot start it a second time.
            auto action = std::move(m_Action);
            m_Action = nullptr;
            action();
        }
        // Every event counts as handled, whatever its type, so nothing is passed on past this
        // listener.
        return true;
    }

private:
    std::function<void()> m_Action;
};

}  // namespace

// The helpers build fixtures, scenes and show bytes on the shared g_Pool that PatchShow's Add,
// MakeBound, m_Library and LogTexts also serve.
class SceneTest : public PatchShow
{
protected:
    // A spot of the show patched at that text ("" unpatched).
    tbFixture* Spot(unsigned id, const wxString& patch = wxString())
    {
        tbFixture* f = MakeBound(wxT("Spot"), id);
        // An empty text leaves the fixture unpatched; a patch that does not read is an expected
        // failure, so the test goes on with whatever patch the fixture then has.
        if (!patch.empty())
        {
            EXPECT_TRUE(f->m_Patch.SetFromText(patch, nullptr));
            // RefreshPatch follows SetFromText here, as it does for the Bar in the capture test.
            f->RefreshPatch();
        }
        return f;
    }
    tbScene* AddScene(unsigned id, const wxString& name = wxT("S"))
    {
        auto* s = new tbScene(name);
        s->m_Id.SetValue(id);
        // From here the pool holds the scene; the tests never delete a scene they made this way,
        // and Clear or Remove in the pool lets go of it.
        g_Pool->Add(s, true, false);
        return s;
    }
    std::vector<tbScene*> Scenes() const
    {
        std::vector<tbScene*> scenes;
        // Scenes come back in pool order, so back() is the scene the pool added last, which the
        // duplicate and update tests rely on.
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (auto* s = dynamic_cast<tbScene*>(o))
                scenes.push_back(s);
        return scenes;
    }
    // The entry index must be below the scene's count of entries; the values are copied out.
    static std::vector<std::int32_t> Values(const tbScene* s, size_t entry) { return s->GetSceneFixtures()[entry]->m_Values; }
    // The direct layer's level of each parameter, -1 where it is not set.
    static std::vector<int> Direct(const tbFixture* f)
    {
        std::vector<int> levels;
        // One level per parameter, in m_Parameters order, so the vectors compare directly with the
        // play and release expectations.
        for (const tbFixtureParameter* p : f->m_Parameters)
            levels.push_back(p->GetLayerValue(tbLAYER_DIRECT));
        return levels;
    }
    void Tick(std::initializer_list<tbFixture*> fixtures, int ms)
    {
        // Time moves in 50 ms steps, each fixture getting OnTimer(50) per step, so ms rounds up to
        // a multiple of 50: 1500 gives 30 steps, 1520 would give 31, that is 1550 ms.
        for (int t = 0; t < ms; t += 50)
            for (tbFixture* f : fixtures)
                f->OnTimer(50);
    }
    std::string SaveShow()
    {
        tbShowContext context;
        context.m_Pool = g_Pool;
        // Only the pool goes into the context, so the bytes hold what the pool holds.
        return tbShowFileWriter::ToBytes(*tbShowFileWriter::Build(context, false));
    }
    void OpenShow(const std::string& bytes)
    {
        tbShowReadResult read = tbShowFileReader::Parse(bytes);
        // ASSERT in this void helper returns from it on failure, leaving the pool as it was.
        ASSERT_TRUE(read.Ok()) << read.m_Reason;
        // The pool is emptied before loading, so what the file holds does not join what the test
        // built and IDs do not collide.
        g_Pool->Clear(true, true);
        tbShowContext context;
        context.m_Pool = g_Pool;
        tbShowFileReader::Load(read.m_Document->GetRoot(), context);
    }
};

TEST_F(SceneTest, NewScenesPropertiesAndKind)
{
    tbScene s;
    EXPECT_EQ(s.GetName(), wxT("New Scene"));
    EXPECT_EQ(tbScene(wxT("Look")).GetName(), wxT("Look"));
    // A default scene takes ID 1, the lowest value of the ID's range checked just below.
    EXPECT_EQ(s.GetId(), 1u);
    EXPECT_EQ(s.GetXmlName(), wxT("Scene"));
    // The ID is found under that name exactly as spelled, and not under GenericID.
    EXPECT_EQ(s.FindProperty(wxT("GenericScneneID")), &s.m_Id);
    EXPECT_EQ(s.FindProperty(wxT("GenericID")), nullptr);
    EXPECT_EQ(s.m_Id.GetFlags(), 0x48u);
    EXPECT_EQ(s.m_Id.GetMin(), 1u);
    EXPECT_EQ(s.m_Id.GetMax(), 10000u);
    EXPECT_EQ(s.m_Name.GetFlags(), 0x40u);
    EXPECT_EQ(s.m_Description.GetValue(), wxT("Scene"));
    EXPECT_EQ(s.m_OnlyControlledParameters.GetFlags(), 0x01u);
    EXPECT_FALSE(s.m_OnlyControlledParameters.GetValue());
    EXPECT_TRUE(s.GetSceneFixtures().empty());
    EXPECT_STREQ(s.GetClassInfo()->GetClassName(), wxT("tbScene"));
    // wxCreateDynamicObject finds the class by its name, so tbScene is registered with wx's class
    // info.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxT("tbScene")));
    EXPECT_NE(dynamic_cast<tbScene*>(made.get()), nullptr);

    // The scenes of the pool are what the section's filter picks.
    AddScene(4);
    Spot(1);
    pqObjectWithPropertiesPool picked;
    // Only the scene has the description Scene; the spot added just before it is left out.
    g_Pool->GetFiltered(&picked, wxT("GenericDescription==Scene"));
    ASSERT_EQ(picked.GetCount(), 1u);
    EXPECT_NE(dynamic_cast<tbScene*>(picked.GetFirst()->GetData()), nullptr);
}

TEST_F(SceneTest, CaptureStoresTheControlledLayersOrTheOutputLevels)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    // Channels 1 to 4 of the universe: a level set here, the rest from a sender.
    uint8_t frame[16] = {0};
    // frame[i] is 100 + i, so channel index 2 reads 102 and the idle spot at 1.11 reads 110 to 113
    // while the universe receives.
    for (int i = 0; i < 16; ++i)
        frame[i] = uint8_t(100 + i);
    s1->SelectSender(tbtest::Ip(10, 0, 0, 1), nullptr);
    s1->OnOrbalisFrame(tbtest::Ip(10, 0, 0, 1), frame, sizeof frame);
    // A level set here wins over the received one: channel index 0 captures 200, not 100.
    s1->SetChannel(0, 200);
    tbFixture* spot = Spot(1, wxT("1.1"));
    tbFixture* idle = Spot(4, wxT("1.11"));
    tbFixture* bar = MakeBound(wxT("Bar"), 2);  // its first cell unpatched, the second on a node port
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT(",12.C.100"), nullptr));
    bar->RefreshPatch();
    tbFixture* wash = MakeBound(wxT("Wash"), 3);  // unpatched
    // Layers spread over the fixtures: spot 1 direct 50 and spot 3 test 30, bar 3 direct 77, and
    // wash 0 macro 120 over direct 10; a controlled capture stores the macro's 120, the highest
    // set layer.
    spot->GetParameter(1)->SetDirectValue(50, 0);
    spot->GetParameter(3)->SetTestValue(30, 0);
    bar->GetParameter(3)->SetDirectValue(77, 0);
    wash->GetParameter(0)->SetMacroValue(120);
    wash->GetParameter(0)->SetDirectValue(10, 0);  // beneath the macro

    const struct Case
    {
        bool receiving;
        bool controlled;
        std::vector<std::vector<std::int32_t>> values;  // spot, idle, bar, wash
    } cases[] = {
        // The highest set layer; -1 where none is set.
        {true, true, {{-1, 50, -1, 30}, {-1, -1, -1, -1}, {-1, -1, -1, 77}, {120, -1}}},
        // The universe's level: set here, else received; -1 without a
        // universe (unpatched, node port).
        {true, false, {{200, 50, 102, 30}, {110, 111, 112, 113}, {-1, -1, -1, -1}, {-1, -1}}},
        // Not receiving: only the levels set here.
        {false, false, {{200, 50, -1, 30}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "receiving " << c.receiving << ", controlled " << c.controlled);
        // One universe changes state between cases; each case captures into a new scene, so
        // nothing carries over.
        s1->SetState(c.receiving ? tbUNIVERSE_STATE_RECEIVING : tbUNIVERSE_STATE_LOST);
        tbScene scene;
        scene.m_OnlyControlledParameters.SetValue(c.controlled);
        // Capture with a list replaces every entry: the 77 goes, and the entries follow the list's
        // order 1, 4, 2, 3, not the order of the IDs.
        scene.AppendEntry(Entry(77, {1}));  // replaced
        scene.Capture({spot, idle, bar, wash});
        ASSERT_EQ(scene.GetSceneFixtures().size(), 4u);
        EXPECT_EQ(scene.GetFixtureIDs(), (std::vector<std::int32_t>{1, 4, 2, 3}));
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(Values(&scene, i), c.values[i]) << i;
    }

    // Without a list: the pool's fixtures of the scene's IDs, in pool order,
    // captured again; IDs without a fixture drop out.
    tbScene again;
    // IDs 3, 99, 1, 3: capturing without a list takes the pool's fixtures in pool order, spot 1
    // before wash 3, drops 99, and keeps one entry for the twice-named 3.
    again.AppendEntry(Entry(3, {}));
    again.AppendEntry(Entry(99, {}));
    again.AppendEntry(Entry(1, {}));
    again.AppendEntry(Entry(3, {}));
    again.m_OnlyControlledParameters.SetValue(true);
    again.Capture();
    EXPECT_EQ(again.GetFixtureIDs(), (std::vector<std::int32_t>{1, 3}));
    // Entry 1 is the wash; with only controlled parameters it stores the macro's 120 and -1 for
    // the unset second parameter.
    EXPECT_EQ(Values(&again, 1), (std::vector<std::int32_t>{120, -1}));
}

TEST_F(SceneTest, PlayAtOnceAndWithAFadeLeavesWhatItDoesNotHold)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* a = Spot(1, wxT("1.1"));
    tbFixture* b = Spot(2, wxT("1.11"));
    tbFixture* c = Spot(3, wxT("1.21"));
    tbScene scene;
    // Three values for four parameters; Pan left alone (-1).
    scene.AppendEntry(Entry(1, {255, -1, 10}));
    scene.AppendEntry(Entry(2, {100, 100, 100, 100}));
    scene.AppendEntry(Entry(3, {1, 1, 1, 1}));
    scene.AppendEntry(Entry(99, {1, 2, 3, 4}));  // no such fixture
    a->GetParameter(1)->SetDirectValue(44, 0);
    a->GetParameter(3)->SetDirectValue(99, 0);
    // Fixture 3 is renumbered after it was captured: the scene finds
    // fixtures by ID only.
    c->m_Id.SetValue(5);

    // A time of 0 sets the levels at once, and the universe's channels show them without any
    // ticks.
    scene.Play(0);
    EXPECT_EQ(Direct(a), (std::vector<int>{255, 44, 10, 99}));
    EXPECT_EQ(s1->GetChannel(0), 255);
    EXPECT_EQ(s1->GetChannel(2), 10);
    // A fixture reached by the scene takes the direct layer as its status; fixture c, renumbered
    // to 5, is not reached and keeps status 0.
    EXPECT_EQ(a->m_Status.GetValue(), int(tbLAYER_DIRECT));
    EXPECT_EQ(Direct(b), (std::vector<int>{100, 100, 100, 100}));
    EXPECT_EQ(Direct(c), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(c->m_Status.GetValue(), 0);

    // Over 3000 ms from where each level stands; the fixture's fade time
    // covers it.
    tbScene fade;
    fade.AppendEntry(Entry(1, {55, -1, 210}));
    fade.Play(3000);
    // The fade time is set at once while the channel still shows 255; the levels only move as
    // ticks come.
    EXPECT_EQ(a->m_FadeTimeLeft, 3000);
    EXPECT_EQ(s1->GetChannel(0), 255);
    Tick({a}, 1500);
    // Half way through, each level stands half way: 255 toward 55 gives 155, 10 toward 210 gives
    // 110, while the -1 keeps channel 1 at 44.
    EXPECT_EQ(s1->GetChannel(0), 155);
    EXPECT_EQ(s1->GetChannel(2), 110);
    EXPECT_EQ(s1->GetChannel(1), 44);
    Tick({a}, 1500);
    EXPECT_EQ(Direct(a), (std::vector<int>{55, 44, 210, 99}));
    EXPECT_EQ(a->m_FadeTimeLeft, 0);

    // A fixture without stored values still gets the fade time and its
    // status; a scene without entries does nothing.
    tbScene nothing;
    nothing.AppendEntry(Entry(2, {}));
    // An entry without values still gives fixture b the fade time of 700 ms.
    nothing.Play(700);
    EXPECT_EQ(b->m_FadeTimeLeft, 700);
    tbScene empty;
    empty.Play(0);
    empty.Release(0);
    // Neither the empty Play nor the empty Release touched b's direct levels of 100.
    EXPECT_EQ(Direct(b), (std::vector<int>{100, 100, 100, 100}));
}

TEST_F(SceneTest, TwoEntriesOfOneFixturePlayTheFirst)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    Spot(5, wxT("1.1"));
    auto doc = tbtest::ParseXml("<Scenes><Scene><Generic ID=\"1\" Name=\"Twice\"/><SceneFixtures>"
                     "<SceneFixture ID=\"5\" ParameterCount=\"1\" Val1=\"10\"/>"
                     "<SceneFixture ID=\"5\" ParameterCount=\"1\" Val1=\"20\"/>"
                     "</SceneFixtures></Scene></Scenes>");
    ASSERT_TRUE(doc);
    tbScene::LoadScenes(doc->GetRoot());
    ASSERT_EQ(Scenes().size(), 1u);
    tbScene* scene = Scenes()[0];
    // Loading keeps both entries of fixture 5, and the lookup by ID returns the first.
    EXPECT_EQ(scene->GetFixtureIDs(), (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(scene->FindFixtureEntry(5), scene->GetSceneFixtures()[0].get());
    scene->Play(0);
    // Channel 0 shows the first entry's 10, not the second's 20.
    EXPECT_EQ(s1->GetChannel(0), 10);

    // Saved and read again, the entries keep their order: the first still plays.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Scenes"));
    // XmlText hands root to a document of its own, so this test never deletes it.
    scene->SaveToXml(root);
    // The scene leaves the pool before reading back, so the scene read is the only one left.
    g_Pool->Remove(scene, true, false, true);
    auto again = tbtest::ParseXml(tbtest::XmlText(root));
    ASSERT_TRUE(again);
    tbScene::LoadScenes(again->GetRoot());
    ASSERT_EQ(Scenes().size(), 1u);
    EXPECT_EQ(Values(Scenes()[0], 0), (std::vector<std::int32_t>{10}));
    // The channel is cleared first, so the 10 checked after it comes from the scene that was read
    // again.
    s1->SetChannel(0, -1);
    Scenes()[0]->Play(0);
    EXPECT_EQ(s1->GetChannel(0), 10);
}

TEST_F(SceneTest, ReleaseLetsGoOfEveryDirectLevel)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* a = Spot(1, wxT("1.1"));
    tbFixture* b = Spot(2, wxT("1.11"));
    tbFixture* outside = Spot(3, wxT("1.21"));
    tbScene scene;
    // Nothing stored for fixture 1: its direct levels, set by others, go all
    // the same; a locked level stays.
    scene.AppendEntry(Entry(1, {-1, -1, -1, -1}));
    scene.AppendEntry(Entry(2, {7}));
    // The outside fixture is set too, to show that Release reaches only the fixtures the scene
    // names.
    for (tbFixture* f : {a, b, outside})
        for (tbFixtureParameter* p : f->m_Parameters)
            p->SetDirectValue(100, 0);
    tbFixtureParameter* locked = a->GetParameter(3);
    locked->m_LockedLevel = 5;
    // The locked layer is set by hand, so UpdateStatus is called to bring the status in line with
    // it.
    locked->m_Layers |= tbLAYER_LOCKED;
    a->UpdateStatus();

    scene.Release(0);
    EXPECT_EQ(Direct(a), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(Direct(b), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(Direct(outside), (std::vector<int>{100, 100, 100, 100}));
    EXPECT_EQ(locked->GetLayerValue(255), 5);
    // With direct gone, the status of a falls to the locked layer that remains, and b's falls to
    // 0.
    EXPECT_EQ(a->m_Status.GetValue(), int(tbLAYER_LOCKED));
    EXPECT_EQ(b->m_Status.GetValue(), 0);
    EXPECT_EQ(s1->GetChannel(10), -1);

    // With a fade: from 100 down to nothing received, then released; -1 is
    // the preference's seconds.
    const int kept = tbPreferences::ms_ControlFadeTime.load();
    tbPreferences::ms_ControlFadeTime = 2;
    b->GetParameter(0)->SetDirectValue(100, 0);
    // A time of -1 uses the preference in seconds: 2 gives 2000 ms of fade.
    scene.Release(-1);
    EXPECT_EQ(b->m_FadeTimeLeft, 2000);
    Tick({b}, 1000);
    // After 1000 of the 2000 ms, channel 10 has gone from 100 half way to nothing, that is 50, and
    // it reads -1 once the fade ends.
    EXPECT_EQ(s1->GetChannel(10), 50);
    Tick({b}, 1000);
    EXPECT_EQ(s1->GetChannel(10), -1);
    EXPECT_EQ(Direct(b)[0], -1);
    tbPreferences::ms_ControlFadeTime = kept;
}

TEST_F(SceneTest, AListenerMayDeleteFixturesOrTheSceneWhileItPlays)
{
    Add(tbUNIVERSE_SACN, 1);
    struct Case
    {
        const char* what;
        // What the first fixture's listener does; the fixtures played after it.
        std::function<void(tbScene*&, std::vector<tbFixture*>&)> act;
        std::vector<bool> played;
    } cases[] = {
        {"the next fixture deleted",
         [](tbScene*&, std::vector<tbFixture*>& f) {
             // Removed with the last argument true and nulled here, so neither the checks nor the
             // cleanup below touch it again.
             g_Pool->Remove(f[1], true, false, true);
             f[1] = nullptr;
         },
         {true, false, true}},
        {"the next fixture out of the show",
         [](tbScene*&, std::vector<tbFixture*>& f) { g_Pool->Remove(f[1], true, false, false); }, {true, false, true}},
        {"the scene deleted",
         [](tbScene*& s, std::vector<tbFixture*>&) {
             // Once the scene is gone, Play must stop: only the first fixture, whose listener ran,
             // got its 9.
             g_Pool->Remove(s, true, false, true);
             s = nullptr;
         },
         {true, false, false}},
        {"the scene captured again", [](tbScene*& s, std::vector<tbFixture*>&) { s->Capture(); }, {true, false, false}},
        {"a fixture added", [](tbScene*&, std::vector<tbFixture*>&) { g_Pool->Add(new tbFixture(), true, false); },
         {true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case builds its fixtures and scene anew, since the pool is cleared at the end of
        // the case.
        std::vector<tbFixture*> fixtures = {Spot(1, wxT("1.1")), Spot(2, wxT("1.11")), Spot(3, wxT("1.21"))};
        tbScene* scene = AddScene(1);
        for (int id : {1, 2, 3})
            scene->AppendEntry(Entry(id, {9}));
        // A second list of the pointers serves the cleanup, since an action may null entries in
        // fixtures.
        std::vector<tbFixture*> kept = fixtures;
        // The lambda captures scene and fixtures by reference, so act's changes reach this loop's
        // variables.
        OnStateChange listener([&] { c.act(scene, fixtures); });
        // Only the first fixture has the listener, and Play reaches it first, so the action runs
        // before the other two are played.
        fixtures[0]->AddReference(&listener);
        scene->Play(0);
        for (size_t i = 0; i < 3; ++i)
            if (fixtures[i] && g_Pool->Contains(fixtures[i]))
                EXPECT_EQ(fixtures[i]->GetParameter(0)->GetLayerValue(tbLAYER_DIRECT), c.played[i] ? 9 : -1) << i;
        // The listener is a local, so it comes off the fixture before the fixture can outlive the
        // loop pass.
        fixtures[0]->RemoveReference(&listener);
        // Where act nulled a fixture, that fixture is dropped from kept; the rest that are out of
        // the pool are deleted here, and those still in it go with Clear.
        for (size_t i = 0; i < 3; ++i)
            if (kept[i] && !fixtures[i])
                kept[i] = nullptr;
        for (tbFixture* f : kept)
            if (f && !g_Pool->Contains(f))
                delete f;
        g_Pool->Clear(true, true);
    }
}

// ---------------------------------------------------------------- show file

TEST_F(SceneTest, TheSceneElementAsWrittenAndItsOrder)
{
    // The name holds characters that XML must escape, and bytes beyond ASCII, to show they are
    // written escaped and read back alike.
    tbScene scene(wxString::FromUTF8("Front & <w\xC3\xA4sh>"));
    scene.m_Id.SetValue(3);
    scene.AppendEntry(Entry(12, {255, -1, 0}));
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Scenes"));
    scene.SaveToXml(root);
    // The text starts with the newline left after the declaration that XmlText cuts off; values
    // are numbered from Val1, with the count written in front, and -1 is written as it stands.
    EXPECT_EQ(tbtest::XmlText(root), "\n<Scenes><Scene><Generic ID=\"3\" Name=\"Front &amp; &lt;w\xC3\xA4sh&gt;\" Description=\"Scene\" "
                         "Only_Controlled_Parameters=\"False\"/><SceneFixtures><SceneFixture ID=\"12\" ParameterCount=\"3\" "
                         "Val1=\"255\" Val2=\"-1\" Val3=\"0\"/></SceneFixtures></Scene></Scenes>\n");

    // An empty scene writes no list; several entries stand in their order,
    // and read back in it.
    tbScene empty;
    // A new root each time, since XmlText's document took over the last one.
    root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Scenes"));
    empty.SaveToXml(root);
    // A scene without entries writes no SceneFixtures element at all.
    EXPECT_EQ(tbtest::XmlText(root), "\n<Scenes><Scene><Generic ID=\"1\" Name=\"New Scene\" Description=\"Scene\" "
                         "Only_Controlled_Parameters=\"False\"/></Scene></Scenes>\n");
    scene.AppendEntry(Entry(4, {}));
    // An entry without values writes a count of 0 and no Val attributes, and a negative ID is
    // written as it is.
    scene.AppendEntry(Entry(-1, {7}));
    scene.m_OnlyControlledParameters.SetValue(true);
    root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Scenes"));
    scene.SaveToXml(root);
    const std::string written = tbtest::XmlText(root);
    EXPECT_NE(written.find("Only_Controlled_Parameters=\"True\"/><SceneFixtures><SceneFixture ID=\"12\" ParameterCount=\"3\" "
                           "Val1=\"255\" Val2=\"-1\" Val3=\"0\"/><SceneFixture ID=\"4\" ParameterCount=\"0\"/>"
                           "<SceneFixture ID=\"-1\" ParameterCount=\"1\" Val1=\"7\"/></SceneFixtures>"),
              std::string::npos)
        << written;
    auto doc = tbtest::ParseXml(written);
    ASSERT_TRUE(doc);
    tbScene::LoadScenes(doc->GetRoot());
    ASSERT_EQ(Scenes().size(), 1u);
    tbScene* read = Scenes()[0];
    EXPECT_EQ(read->GetFixtureIDs(), (std::vector<std::int32_t>{12, 4, -1}));
    EXPECT_EQ(Values(read, 0), (std::vector<std::int32_t>{255, -1, 0}));
    EXPECT_TRUE(read->m_OnlyControlledParameters.GetValue());
    EXPECT_EQ(read->GetName(), scene.GetName());
    root = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Scenes"));
    read->SaveToXml(root);
    // Writing what was read gives the same text back, order and escaping included.
    EXPECT_EQ(tbtest::XmlText(root), written);
}

TEST_F(SceneTest, EntriesReadFromAFile)
{
    const struct Case
    {
        const char* what;
        const char* element;
        std::int32_t id;
        std::vector<std::int32_t> values;
    } cases[] = {
        {"a value missing reads 0", "ID=\"7\" ParameterCount=\"3\" Val1=\"1\" Val3=\"3\"", 7, {1, 0, 3}},
        {"values that do not read are 0", "ID=\"7\" ParameterCount=\"3\" Val1=\"12abc\" Val2=\"\" Val3=\" \"", 7, {0, 0, 0}},
        {"levels out of range are clamped", "ID=\"7\" ParameterCount=\"4\" Val1=\"300\" Val2=\"-7\" Val3=\"-1\" Val4=\"99999999999\"", 7,
         {255, -1, -1, 255}},
        {"only the numbers as written count", "ID=\"7\" ParameterCount=\"2\" Val0=\"5\" Val01=\"5\" Val-1=\"5\" val2=\"5\" Val3=\"5\"",
         7, {0, 0}},
        {"an ID that does not read is -1", "ID=\"x12\" ParameterCount=\"1\" Val1=\"4\"", -1, {4}},
        {"an ID past 32 bits is -1", "ID=\"4294967308\"", -1, {}},
        {"a negative ID is kept", "ID=\"-5\"", -5, {}},
        {"no ID", "ParameterCount=\"1\" Val1=\"4\"", -1, {4}},
        {"no count: no values", "ID=\"7\" Val1=\"4\"", 7, {}},
        {"a count that does not read: no values", "ID=\"7\" ParameterCount=\"two\" Val1=\"4\"", 7, {}},
        {"a negative count: no values", "ID=\"7\" ParameterCount=\"-3\" Val1=\"4\"", 7, {}},
        {"a zero count", "ID=\"7\" ParameterCount=\"0\" Val1=\"4\"", 7, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto doc =
            tbtest::ParseXml(std::string("<Scenes><Scene><SceneFixtures><SceneFixture ") + c.element + "/></SceneFixtures></Scene></Scenes>");
        ASSERT_TRUE(doc);
        tbScene::LoadScenes(doc->GetRoot());
        ASSERT_EQ(Scenes().size(), 1u);
        tbScene* s = Scenes()[0];
        ASSERT_EQ(s->GetSceneFixtures().size(), 1u);
        EXPECT_EQ(s->GetFixtureIDs(), (std::vector<std::int32_t>{c.id}));
        EXPECT_EQ(Values(s, 0), c.values);
        // The pool is emptied after each case, so Scenes() finds only that case's scene.
        g_Pool->Clear(true, true);
    }

    // A count past any fixture is held to the limit; the values beyond it
    // are not read.
    std::string huge = "<Scenes><Scene><SceneFixtures><SceneFixture ID=\"1\" ParameterCount=\"2147483648000\" Val4096=\"9\" "
                       "Val4097=\"9\"/></SceneFixtures></Scene></Scenes>";
    auto doc = tbtest::ParseXml(huge);
    ASSERT_TRUE(doc);
    tbScene::LoadScenes(doc->GetRoot());
    ASSERT_EQ(Scenes().size(), 1u);
    const std::vector<std::int32_t> values = Values(Scenes()[0], 0);
    ASSERT_EQ(values.size(), size_t(tbScene::kMaxParameterCount));
    EXPECT_EQ(values.back(), 9);
    // Val1 is missing, so the first value reads 0, while the last comes from Val4096.
    EXPECT_EQ(values[0], 0);
}

TEST_F(SceneTest, TheScenesSectionSkipsWhatIsNoSceneAndKeepsIdsUnique)
{
    // Scene A's description is written as something else, yet it reads back as Scene; its other
    // children, the Fixture element, the text and the second SceneFixtures list with 9 are
    // skipped, and so are the lower-case scene and the Group.
    auto doc = tbtest::ParseXml("<Scenes>"
                     "<Scene><Generic ID=\"2\" Name=\"A\" Description=\"Not a scene\" Only_Controlled_Parameters=\"True\"/>"
                     "<Other/><SceneFixtures><SceneFixture ID=\"1\"/><Fixture ID=\"2\"/>text<SceneFixture ID=\"3\"/></SceneFixtures>"
                     "<SceneFixtures><SceneFixture ID=\"9\"/></SceneFixtures></Scene>"
                     "<scene><Generic ID=\"5\"/></scene><Group/>"
                     "<Scene><Generic ID=\"2\" Name=\"B\"/></Scene>"
                     "<Scene/>"
                     "</Scenes>");
    ASSERT_TRUE(doc);
    tbtest::PoolCodes codes;
    g_Pool->AddReference(&codes);
    tbScene::LoadScenes(doc->GetRoot());
    g_Pool->RemoveReference(&codes);
    // Reading the section sends the pool no notices.
    EXPECT_TRUE(codes.codes.empty()) << "read without notices";
    const std::vector<tbScene*> scenes = Scenes();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0]->GetName(), wxT("A"));
    EXPECT_EQ(scenes[0]->m_Description.GetValue(), wxT("Scene"));
    EXPECT_TRUE(scenes[0]->m_OnlyControlledParameters.GetValue());
    EXPECT_EQ(scenes[0]->GetFixtureIDs(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(scenes[0]->GetId(), 2u);
    // B asks for ID 2, which A holds, and gets 3; the bare Scene keeps the default ID 1 and the
    // default name.
    EXPECT_EQ(scenes[1]->GetId(), 3u) << "a taken ID moves up";
    EXPECT_EQ(scenes[2]->GetId(), 1u);
    EXPECT_EQ(scenes[2]->GetName(), wxT("New Scene"));
}

TEST_F(SceneTest, AShowWithScenesSavedOpenedAndSavedAgainIsByteIdentical)
{
    Add(tbUNIVERSE_SACN, 1);
    Spot(3, wxT("1.1"));
    Spot(1, wxT("1.5"));
    tbScene* look = AddScene(7, wxString::FromUTF8("L\xC3\xB6ok & <more>"));
    look->AppendEntry(Entry(3, {255, -1, 0, 12}));
    look->AppendEntry(Entry(1, {1, 2}));
    // Two entries of fixture 3 stay separate and keep their order through saving and opening.
    look->AppendEntry(Entry(3, {4}));
    look->m_OnlyControlledParameters.SetValue(true);
    AddScene(2, wxT("Empty"));
    const std::string first = SaveShow();
    // The section is indented in the saved show, and scene 7 comes first because it was added to
    // the pool first.
    EXPECT_NE(first.find("<Scenes>\n    <Scene>\n      <Generic ID=\"7\""), std::string::npos) << first;
    OpenShow(first);
    ASSERT_EQ(Scenes().size(), 2u);
    EXPECT_EQ(Scenes()[0]->GetFixtureIDs(), (std::vector<std::int32_t>{3, 1, 3}));
    EXPECT_EQ(SaveShow(), first);
}

TEST_F(SceneTest, AFixtureOfMoreParametersThanAnEntryHoldsIsCapturedAsItReopens)
{
    const size_t most = size_t(tbScene::kMaxParameterCount);
    std::string library = tbtest::PatchLibraryText();
    // The library gets a fixture with four parameters more than an entry can hold; it is written
    // to the library file and reloaded so MakeBound can find Huge.
    library += "fixture = Huge, Std\n";
    for (size_t i = 1; i <= most + 4; ++i)
        library += "parameter = P" + std::to_string(i) + "\n";
    tbtest::WriteFile(tbPreferences::ms_FixtureLibraryLocation, library);
    m_Library->Reload();
    tbFixture* huge = MakeBound(wxT("Huge"), 9);
    ASSERT_EQ(huge->m_Parameters.size(), most + 4);
    tbFixture* spot = Spot(3);
    tbScene* scene = AddScene(1, wxT("Big"));
    scene->Capture({huge, spot});
    // The capture keeps the first kMaxParameterCount levels of Huge and logs it once under the
    // scene's name, while the spot's four are stored whole.
    EXPECT_EQ(Values(scene, 0).size(), most);
    EXPECT_EQ(Values(scene, 1).size(), 4u);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Scene Big: fixture 9 has 4100 parameters; only the first 4096 are stored"}));

    const std::string first = SaveShow();
    OpenShow(first);
    ASSERT_EQ(Scenes().size(), 1u);
    // The shortened entry is written and read back at the same length, so the second save matches
    // the first.
    EXPECT_EQ(Values(Scenes()[0], 0).size(), most);
    EXPECT_EQ(SaveShow(), first);
}

// ---------------------------------------------------------------- context menu

TEST_F(SceneTest, DuplicateTwiceGivesCopiesWithFreeIds)
{
    tbScene* look = AddScene(1, wxT("Look"));
    AddScene(2, wxT("Other"));
    look->AppendEntry(Entry(5, {1, 2}));
    tbtest::PoolCodes codes;
    g_Pool->AddReference(&codes);
    wxCommandEvent duplicate(wxEVT_MENU, tbScene::ID_DUPLICATE_SCENE);
    // Duplicating puts the copy at the end of the pool, so back() finds it; the copy is then
    // duplicated in turn.
    look->OnContextMenu(duplicate, nullptr);
    tbScene* copy = Scenes().back();
    ASSERT_NE(copy, look);
    copy->OnContextMenu(duplicate, nullptr);
    g_Pool->RemoveReference(&codes);
    // Each duplicate gives the pool one add notice, and nothing else.
    EXPECT_EQ(codes.codes, (std::vector<int>{pqPOOL_OBJECT_ADDED, pqPOOL_OBJECT_ADDED}));
    const std::vector<tbScene*> scenes = Scenes();
    ASSERT_EQ(scenes.size(), 4u);
    std::vector<wxString> names;
    std::vector<unsigned> ids;
    for (tbScene* s : scenes)
    {
        names.push_back(s->GetName());
        ids.push_back(s->GetId());
    }
    // A copy takes its source's name with " (Copy)" added, so the copy of the copy gets it twice.
    EXPECT_EQ(names, (std::vector<wxString>{wxT("Look"), wxT("Other"), wxT("Look (Copy)"), wxT("Look (Copy) (Copy)")}));
    // The copies take 3 and 4, the next IDs free after 1 and 2.
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3, 4}));
    for (size_t i : {2u, 3u})
    {
        EXPECT_EQ(scenes[i]->GetFixtureIDs(), (std::vector<std::int32_t>{5}));
        EXPECT_EQ(Values(scenes[i], 0), (std::vector<std::int32_t>{1, 2}));
        // Each copy owns new entries with the same IDs and values, not the original's entries.
        EXPECT_NE(scenes[i]->GetSceneFixtures()[0].get(), look->GetSceneFixtures()[0].get());
    }

    // The menu's two entries; other ids are not the scene's.
    wxMenu menu;
    look->AppendContextMenu(&menu);
    ASSERT_EQ(menu.GetMenuItemCount(), 2u);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetId(), 6101);
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), wxT("Update Scene"));
    EXPECT_EQ(menu.FindItemByPosition(0)->GetHelp(), wxT("Update the scene"));
    EXPECT_EQ(menu.FindItemByPosition(1)->GetId(), 6102);
    EXPECT_EQ(menu.FindItemByPosition(1)->GetItemLabelText(), wxT("Duplicate Scene"));
    EXPECT_EQ(menu.FindItemByPosition(1)->GetHelp(), wxT("Duplicate the scene"));
    // A menu ID other than the scene's two does nothing: the count of scenes stays at 4.
    wxCommandEvent other(wxEVT_MENU, 6103);
    look->OnContextMenu(other, nullptr);
    EXPECT_EQ(Scenes().size(), 4u);
}

TEST_F(SceneTest, UpdateCapturesAgainAndMovesTheSceneToTheEnd)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    Spot(1, wxT("1.1"));
    tbScene* first = AddScene(1, wxT("First"));
    AddScene(2, wxT("Second"));
    AddScene(7, wxT("Seventh"));
    first->AppendEntry(Entry(1, {0, 0, 0, 0}));
    // Channel index 0 stands at 123 while the stored entry holds 0, so the values show whether the
    // update captured again.
    s1->SetChannel(0, 123);

    tbtest::ModalRecorder rec;
    // Only the scene wizard is answered OK, after its title and its choice of the original
    // fixtures are checked; any other dialog is cancelled.
    rec.OnDialog([](wxDialog* d) {
        auto* wizard = dynamic_cast<tbSceneWizard*>(d);
        if (!wizard)
            return int(wxID_CANCEL);
        EXPECT_EQ(wizard->GetTitle(), wxT("Update Scene"));
        EXPECT_EQ(wizard->m_FixtureChoice, tbSceneWizard::CHOICE_ORIGINAL);
        return int(wxID_OK);
    });
    tbtest::PoolCodes codes;
    g_Pool->AddReference(&codes);
    wxCommandEvent update(wxEVT_MENU, tbScene::ID_UPDATE_SCENE);
    first->OnContextMenu(update, nullptr);
    g_Pool->RemoveReference(&codes);
    // The update reaches the pool as a single add notice, which puts the scene at the end.
    EXPECT_EQ(codes.codes, (std::vector<int>{pqPOOL_OBJECT_ADDED}));
    const std::vector<tbScene*> scenes = Scenes();
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes.back(), first);
    // The updated scene takes ID 8, one above the 7 of Seventh, not its own old 1.
    EXPECT_EQ(first->GetId(), 8u);
    EXPECT_EQ(Values(first, 0), (std::vector<std::int32_t>{123, -1, -1, -1}));
    const std::string show = SaveShow();
    // The saved show follows pool order, so First is now written after Seventh.
    EXPECT_LT(show.find("Name=\"Seventh\""), show.find("Name=\"First\"")) << show;
}
