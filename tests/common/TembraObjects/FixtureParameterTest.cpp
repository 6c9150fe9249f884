// The live values of a fixture's parameters: the layer that wins, fades on
// injected ticks, output to universe channels and native node ports, patch
// resolution with its universe users, and the fixture's status.
#include "common/CustomProperties/PatchShow.h"

#include "common/NetworkItems/RVTNode.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <tuple>
#include <vector>

using tbtest::PatchShow;

namespace
{
// A native node that records the take-over channels written into it.
class TakeOverNode : public tbRVTNode
{
public:
    void SetTakeOverChannel(uint16_t channel, uint32_t level, uint32_t port) override
    {
        m_Writes.emplace_back((int)channel, (int)level, (int)port);
    }
    std::vector<std::tuple<int, int, int>> m_Writes;
};
}  // namespace

class FixtureParameters : public PatchShow
{
protected:
    tbFixtureParameter* Intensity(tbFixture* f) { return f->FindParameterByName(wxT("Intensity")); }
};

TEST_F(FixtureParameters, TheWinningLayerAsATable)
{
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    tbFixtureParameter* p = Intensity(f);
    ASSERT_NE(p, nullptr);
    struct Step
    {
        const char* what;
        int direct, locked, test, highlight, macro;  // -2: leave
        int level;
        unsigned layer;
    } steps[] = {
        {"nothing set", -2, -2, -2, -2, -2, -1, 0},
        {"direct 200", 200, -2, -2, -2, -2, 200, 1},
        {"macro 50 wins", -2, -2, -2, -2, 50, 50, 16},
        {"macro released", -2, -2, -2, -2, -1, 200, 1},
        {"test 70 over direct", -2, -2, 70, -2, -2, 70, 4},
        {"test released", -2, -2, -1, -2, -2, 200, 1},
        {"300 changes nothing", 300, -2, -2, -2, -2, 200, 1},
        {"-2 changes nothing", -2, -2, -2, -2, -2, 200, 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.what);
        if (s.direct != -2)
            p->SetDirectValue(s.direct, 0);
        if (s.test != -2)
            p->SetTestValue(s.test, 0);
        if (s.macro != -2)
            p->SetMacroValue(s.macro);
        EXPECT_EQ(p->GetLayerValue(255), s.level);
        EXPECT_EQ(p->GetActiveLayer(255), s.layer);
    }
    // The locked layer ranks last: direct 100 over locked 30; mask 3 as the
    // control panel asks.
    p->m_LockedLevel = 30;
    p->m_Layers |= tbLAYER_LOCKED;
    p->SetDirectValue(100, 0);
    EXPECT_EQ(p->GetLayerValue(255), 100);
    p->SetDirectValue(-1, 0);
    EXPECT_EQ(p->GetLayerValue(3), 30);
    EXPECT_EQ(p->GetActiveLayer(255), (unsigned)tbLAYER_LOCKED);
}

TEST_F(FixtureParameters, StatusIsTheLargestWinningLayer)
{
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    struct Case
    {
        std::vector<std::pair<int, unsigned>> set;  // parameter index, layer
        int status;
    } cases[] = {
        {{}, 0},
        {{{0, tbLAYER_DIRECT}}, 1},
        {{{0, tbLAYER_DIRECT}, {1, tbLAYER_LOCKED}}, 2},  // a locked-only parameter: "Locked"
        {{{0, tbLAYER_DIRECT | tbLAYER_LOCKED}}, 1},      // controlled and locked counts as controlled
        {{{2, tbLAYER_TEST}, {1, tbLAYER_LOCKED}}, 4},
        {{{3, tbLAYER_HIGHLIGHT}}, 8},
        {{{3, tbLAYER_MACRO}, {0, tbLAYER_HIGHLIGHT}}, 16},
    };
    for (const Case& c : cases)
    {
        for (tbFixtureParameter* p : f->m_Parameters)
            p->m_Layers = 0;
        for (const auto& s : c.set)
            f->GetParameter((size_t)s.first)->m_Layers |= s.second;
        f->UpdateStatus();
        EXPECT_EQ(f->m_Status.GetValue(), c.status);
    }
}

TEST_F(FixtureParameters, FadesOnInjectedTicks)
{
    EXPECT_EQ(tbFixtureParameter::FadeLevel(0, 255, 500, 1000), 127);
    EXPECT_EQ(tbFixtureParameter::FadeLevel(100, -1, 500, 1000), 50);
    EXPECT_EQ(tbFixtureParameter::FadeLevel(-1, 255, 0, 1000), 0);
    // 64 bits: a fade over more than two hours does not overflow.
    EXPECT_EQ(tbFixtureParameter::FadeLevel(0, 255, 8'000'000, 8'280'000), 246);

    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.10"), nullptr));
    f->RefreshPatch();
    tbFixtureParameter* p = Intensity(f);
    p->SetDirectValue(255, 1000);  // from what the universe received: 0
    EXPECT_EQ(f->m_FadeTimeLeft, 1000);
    EXPECT_EQ(s1->GetChannel(9), 0);
    f->OnTimer(500);
    EXPECT_EQ(s1->GetChannel(9), 127);
    f->OnTimer(500);
    EXPECT_EQ(s1->GetChannel(9), 255);
    EXPECT_TRUE(p->m_FadeDone);

    // A direct value at once during a fade stays.
    p->SetDirectValue(0, 1000);
    f->OnTimer(250);
    p->SetDirectValue(40, 0);
    f->OnTimer(250);
    EXPECT_EQ(s1->GetChannel(9), 40);

    // Release of all layers over 2000 ms with nothing received: down to 0,
    // then released.
    p->SetDirectValue(200, 0);
    f->ApplyToParameters(0, -1, -1, 2000);
    EXPECT_EQ(f->m_Status.GetValue(), 1);
    f->OnTimer(1000);
    EXPECT_EQ(s1->GetChannel(9), 100);
    f->OnTimer(1000);
    EXPECT_EQ(s1->GetChannel(9), -1);
    EXPECT_EQ(p->m_Layers, 0u);
    EXPECT_EQ(f->m_Status.GetValue(), 0);

    // The same value with a fade: at once, no fade.
    p->SetDirectValue(128, 0);
    p->SetDirectValue(128, 1000);
    EXPECT_TRUE(p->m_FadeDone);
}

TEST_F(FixtureParameters, ReleasesWhileHighlighted)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1"), nullptr));
    f->RefreshPatch();
    tbFixtureParameter* p = Intensity(f);
    p->m_LibParameter->m_Highlight = 255;
    p->SetDirectValue(100, 0);
    p->SetLayerToHighlight(tbLAYER_HIGHLIGHT, 0);
    EXPECT_EQ(s1->GetChannel(0), 255);

    // Over a fade the highlight stays and is output; the direct fade runs beneath.
    p->ReleaseLayer(-1, 2000);
    EXPECT_EQ(s1->GetChannel(0), 255);
    EXPECT_TRUE(p->m_Layers & tbLAYER_HIGHLIGHT);
    EXPECT_FALSE(p->m_FadeDone);
    // At once everything goes, the highlight too.
    p->ReleaseLayer(-1, 0);
    EXPECT_EQ(p->m_Layers, 0u);
    EXPECT_EQ(s1->GetChannel(0), -1);

    // Without a library highlight level nothing happens.
    tbFixtureParameter* pan = f->FindParameterByName(wxT("Pan"));
    pan->SetLayerToHighlight(tbLAYER_HIGHLIGHT, 0);
    EXPECT_EQ(pan->m_Layers, 0u);
    p->m_LibParameter->m_Highlight = -1;
}

TEST_F(FixtureParameters, HighlightFollowsTheSelection)
{
    tbFixture* a = MakeBound(wxT("Spot"), 1);
    tbFixture* b = MakeBound(wxT("Spot"), 2);
    Intensity(a)->m_LibParameter->m_Highlight = 200;
    a->SetSelected(true, false);
    tbFixture::HighlightSelected();
    EXPECT_TRUE(g_HighlightOn);
    EXPECT_EQ(a->m_Status.GetValue(), 8);
    EXPECT_EQ(b->m_Status.GetValue(), 0);
    b->SetSelected(true, false);
    EXPECT_EQ(b->m_Status.GetValue(), 8);
    a->SetSelected(false, false);
    EXPECT_EQ(a->m_Status.GetValue(), 0);
    tbFixture::UnhighlightSelected();
    EXPECT_FALSE(g_HighlightOn);
    EXPECT_EQ(b->m_Status.GetValue(), 0);
    Intensity(a)->m_LibParameter->m_Highlight = -1;
}

TEST_F(FixtureParameters, OutputToNodePortsOfEveryNodeWithThatId)
{
    auto* first = new TakeOverNode();
    auto* second = new TakeOverNode();
    auto* other = new TakeOverNode();
    first->m_Id.SetValue(12);
    second->m_Id.SetValue(12);
    other->m_Id.SetValue(13);
    for (tbRVTNode* node : {first, second, other})
        g_Pool->Add(node, true, false);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("12.C.100"), nullptr));
    f->RefreshPatch();
    tbFixtureParameter* pan = f->FindParameterByName(wxT("Pan"));
    EXPECT_EQ(pan->m_Universe, nullptr);  // a node port gives no universe
    pan->SetDirectValue(77, 0);
    const std::vector<std::tuple<int, int, int>> expected = {{100, 77, 2}};
    EXPECT_EQ(first->m_Writes, expected);
    EXPECT_EQ(second->m_Writes, expected);
    second->m_Writes.clear();
    EXPECT_TRUE(other->m_Writes.empty());
    pan->ReleaseLayer(-1, 0);
    EXPECT_EQ(std::get<1>(first->m_Writes.back()), -1);

    // A node added, a node that took the ID, a node deleted: each write finds
    // the nodes of that ID as they are now.
    auto* added = new TakeOverNode();
    added->m_Id.SetValue(12);
    g_Pool->Add(added, true, false);
    other->m_Id.SetValue(12);
    wxMilliSleep(3);
    g_Pool->Remove(second, true, false, true);
    pan->SetDirectValue(5, 0);
    EXPECT_EQ(std::get<1>(added->m_Writes.back()), 5);
    EXPECT_EQ(std::get<1>(other->m_Writes.back()), 5);
    EXPECT_EQ(std::get<1>(first->m_Writes.back()), 5);
    first->m_Id.SetValue(14);  // checked on every write
    first->m_Writes.clear();
    pan->SetDirectValue(6, 0);
    EXPECT_TRUE(first->m_Writes.empty());

    // A part at address 0 puts the first channel outside the port: no output.
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("12.C.0"), nullptr));
    f->RefreshPatch();
    first->m_Writes.clear();
    Intensity(f)->SetDirectValue(9, 0);
    EXPECT_TRUE(first->m_Writes.empty());
    EXPECT_EQ(Intensity(f)->GetReceivedLevel(), -1);
}

TEST_F(FixtureParameters, TwoCellsOnOneUniverseOneMovedTheUniverseDeleted)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* bar = MakeBound(wxT("Bar"), 1);
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT("1.1,1.3"), nullptr));
    bar->RefreshPatch();
    ASSERT_EQ(bar->m_Parameters.size(), 4u);
    EXPECT_EQ(bar->GetParameter(2)->m_Channel, 2);  // the second cell's Red
    EXPECT_EQ(bar->GetUniverses().size(), 1u);
    bar->SetParameterValue(50, -1, tbLAYER_DIRECT);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(s1->GetChannel(c), 50) << c;

    // One cell moves: the fixture stays a user of both.
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT(",2.7"), nullptr));
    bar->OnPropertyChanged(wxT("Patch_InformationPatch"));
    tbUniverse* s2 = tbUniverse::FindInPool(2, 0);
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(bar->GetUniverses().size(), 2u);
    EXPECT_TRUE(s1->GetUsers()->Contains(bar));
    EXPECT_TRUE(s2->GetUsers()->Contains(bar));
    EXPECT_EQ(bar->GetParameter(2)->m_Universe, s2);

    // The universe goes; its parameters output nothing from then on.
    g_Pool->Remove(s1, true, false, true);
    EXPECT_EQ(bar->GetParameter(0)->m_Universe, nullptr);
    EXPECT_EQ(bar->GetUniverses().size(), 1u);
    bar->SetParameterValue(60, -1, tbLAYER_DIRECT);
    EXPECT_EQ(s2->GetChannel(6), 60);
    bar->RefreshPatch();  // resolving again finds no universe 1 either
    EXPECT_EQ(bar->GetParameter(0)->m_Universe, nullptr);
    // Deleting the fixture releases its channels and leaves its users.
    g_Pool->Remove(bar, true, false, true);
    EXPECT_EQ(s2->GetChannel(6), -1);
    EXPECT_EQ(s2->GetUsers()->GetCount(), 0u);
}

TEST_F(FixtureParameters, RebindingReleasesTheChannelsFirst)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1"), nullptr));
    f->RefreshPatch();
    f->SetParameterValue(200, -1, tbLAYER_DIRECT);
    EXPECT_EQ(s1->GetChannel(3), 200);
    f->SetLibraryFixture(Lib(wxT("Bar")));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(s1->GetChannel(c), -1) << c;
    EXPECT_EQ(f->m_Parameters.size(), 4u);
    EXPECT_EQ(f->GetParameter(0)->m_Universe, nullptr);  // the new patch is unpatched
}

TEST_F(FixtureParameters, UndoOfThePatchResolvesTheParametersAgain)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1"), nullptr));
    f->RefreshPatch();
    void* state = f->m_Patch.CreateUndoState();
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("2.1"), nullptr));
    f->RefreshPatch();
    tbUniverse* s2 = tbUniverse::FindInPool(2, 0);
    EXPECT_EQ(Intensity(f)->m_Universe, s2);
    f->m_Patch.RestoreUndoState(state);
    f->m_Patch.DeleteUndoState(state);
    EXPECT_EQ(Intensity(f)->m_Universe, s1);
    // Universe 2 deleted afterwards: nothing keeps it.
    g_Pool->Remove(s2, true, false, true);
    EXPECT_EQ(Intensity(f)->m_Universe, s1);
}

TEST_F(FixtureParameters, LockTakesTheReceivedLevel)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("1.1"), nullptr));
    f->RefreshPatch();
    // Nothing received: Lock leaves the values.
    f->Lock();
    EXPECT_EQ(Intensity(f)->m_Layers, 0u);
    uint8_t frame[512] = {};
    frame[0] = 33;
    frame[1] = 44;
    s1->SelectSender(tbtest::Ip(10, 0, 0, 1), nullptr);
    s1->OnSacnFrame(tbtest::Ip(10, 0, 0, 1), 100, frame, 512);
    s1->SetState(tbUNIVERSE_STATE_RECEIVING);
    EXPECT_EQ(Intensity(f)->GetReceivedLevel(), 33);
    f->Lock();
    f->UpdateStatus();
    EXPECT_EQ(f->m_Status.GetValue(), 2);
    EXPECT_EQ(s1->GetChannel(1), 44);
    f->Release();
    EXPECT_EQ(s1->GetChannel(1), -1);
    EXPECT_EQ(s1->GetLevel(1), 44);  // the received level shows through
    EXPECT_EQ(f->m_Status.GetValue(), 0);
}

TEST_F(FixtureParameters, AClearThatDeletesNodesBeforeTheirFixtureWritesToNoDeletedNode)
{
    auto* node = new TakeOverNode();
    node->m_Id.SetValue(12);
    g_Pool->Add(node, true, false);
    tbFixture* f = MakeBound(wxT("Spot"), 1);
    ASSERT_TRUE(f->m_Patch.SetFromText(wxT("12.A.1"), nullptr));
    f->RefreshPatch();
    f->SetParameterValue(50, -1, tbLAYER_DIRECT);
    ASSERT_FALSE(node->m_Writes.empty());
    // The node goes first; the fixture releasing its channels must not reach it.
    g_Pool->Clear(true, true);
}

// A fixture's tick writes all its values in one batch, which finds the nodes
// of a node ID once: each part must still reach the nodes of its own ID, and
// the next tick must see nodes renumbered or deleted in between.
TEST_F(FixtureParameters, ATickReachesTheNodesOfEachPartAsTheyAreAtThatTick)
{
    auto* a = new TakeOverNode();
    auto* b = new TakeOverNode();
    auto* c = new TakeOverNode();
    a->m_Id.SetValue(12);
    b->m_Id.SetValue(12);
    c->m_Id.SetValue(13);
    for (tbRVTNode* node : {a, b, c})
        g_Pool->Add(node, true, false);
    tbFixture* bar = MakeBound(wxT("Bar"), 1);
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT("12.A.1,13.B.10"), nullptr));
    bar->RefreshPatch();
    ASSERT_EQ(bar->m_Parameters.size(), 4u);
    for (tbFixtureParameter* p : bar->m_Parameters)
        p->SetDirectValue(200, 2000);
    using Writes = std::vector<std::tuple<int, int, int>>;
    auto tick = [&] {
        for (TakeOverNode* node : {a, b, c})
            if (node)
                node->m_Writes.clear();
        bar->OnTimer(500);
    };
    tick();
    EXPECT_EQ(a->m_Writes, (Writes{{0, 50, 0}, {1, 50, 0}}));
    EXPECT_EQ(b->m_Writes, a->m_Writes);
    EXPECT_EQ(c->m_Writes, (Writes{{9, 50, 1}, {10, 50, 1}}));

    // Both parts on ID 12; between two ticks c takes ID 12 and b is deleted
    // (a pointer to it kept from the tick before would be reported by the
    // sanitizers).
    ASSERT_TRUE(bar->m_Patch.SetFromText(wxT("12.A.1,12.B.10"), nullptr));
    bar->RefreshPatch();
    tick();
    EXPECT_EQ(b->m_Writes, (Writes{{0, 100, 0}, {1, 100, 0}, {9, 100, 1}, {10, 100, 1}}));
    EXPECT_TRUE(c->m_Writes.empty());
    c->m_Id.SetValue(12);
    g_Pool->Remove(b, true, false, true);
    b = nullptr;
    wxMilliSleep(3);
    tick();
    const Writes third = {{0, 150, 0}, {1, 150, 0}, {9, 150, 1}, {10, 150, 1}};
    EXPECT_EQ(a->m_Writes, third);
    EXPECT_EQ(c->m_Writes, third);
}
