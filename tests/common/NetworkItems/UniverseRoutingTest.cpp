// A universe's levels reach exactly the output ports that name it, through
// the routing index, while ports' universes are changed, undone and cleared
// and nodes are removed and deleted.
#include "ItemShow.h"
#include "OutputNode.h"

#include "common/TembraObjects/Universe.h"

#include <cstring>

using tbtest::OutputNode;

namespace
{
class UniverseRouting : public tbtest::ItemShow
{
protected:
    void SetUp() override
    {
        ItemShow::SetUp();
        g_UniverseList = new tbSingleTypeList(wxT("Universe"), g_Pool);
        g_Pool->AddReference(g_UniverseList);
    }
    void TearDown() override
    {
        tbtest::PumpEvents();
        g_Pool->Clear(true, true);
        g_Pool->RemoveReference(g_UniverseList);
        delete g_UniverseList;
        g_UniverseList = nullptr;
        ItemShow::TearDown();
    }
    // A node in the show whose port 1 names the universe text given.
    OutputNode* AddNode(const wxString& port, uint32_t ipv4)
    {
        auto* node = new OutputNode(2, ipv4);
        node->Port(0).FromPortString(port);
        g_Pool->Add(node, true);
        return node;
    }
    // Every channel of sACN universe `number` set to `level`.
    static void Send(int number, uint8_t level)
    {
        tbUniverseOutput output;
        output.m_UniverseId = (uint32_t)number;
        output.m_UniverseType = tbUNIVERSE_SACN;
        std::memset(output.m_Set, 1, 512);
        std::memset(output.m_Levels, level, 512);
        tbRVTNode::RouteUniverseOutput(output);
    }
    // What port 1 of the node took from its primary universe (channel 7).
    static int Level(OutputNode* node) { return node->Port(0).GetLayerLevel(0, 7); }
};
}  // namespace

TEST_F(UniverseRouting, PortsGetTheirOwnUniverseThroughChangeUndoAndClear)
{
    OutputNode* a = AddNode(wxT("s,s1"), 0x7F000001);
    OutputNode* b = AddNode(wxT("s,s2"), 0x7F000002);
    ASSERT_EQ(g_NetworkItemList->GetList().GetCount(), 2u);

    Send(1, 10);
    Send(2, 20);
    EXPECT_EQ(Level(a), 10);
    EXPECT_EQ(Level(b), 20);

    // Changed: universe 1 no longer reaches the port, universe 3 does.
    void* before = a->Port(0).CreateUndoState();
    a->Port(0).FromPortString(wxT("s,s3"));
    Send(1, 30);
    EXPECT_EQ(Level(a), 10);
    Send(3, 40);
    EXPECT_EQ(Level(a), 40);
    EXPECT_EQ(Level(b), 20);

    // Undone: back on universe 1, deaf to universe 3.
    a->Port(0).RestoreUndoState(before);
    a->Port(0).DeleteUndoState(before);
    Send(3, 50);
    EXPECT_EQ(Level(a), 40);
    Send(1, 60);
    EXPECT_EQ(Level(a), 60);

    // A second port of b takes universe 1 too; both nodes get it.
    b->Port(1).FromPortString(wxT("s,s1"));
    Send(1, 70);
    EXPECT_EQ(Level(a), 70);
    EXPECT_EQ(b->Port(1).GetLayerLevel(0, 7), 70);
    EXPECT_EQ(Level(b), 20);

    // Cleared: the port keeps what it had and hears no universe.
    a->Port(0).FromPortString(wxT("s,"));
    EXPECT_TRUE(a->Port(0).GetRegisteredUniverses().empty());
    Send(1, 80);
    EXPECT_EQ(Level(a), 70);
    EXPECT_EQ(b->Port(1).GetLayerLevel(0, 7), 80);
}

TEST_F(UniverseRouting, RemovedAndDeletedNodesAreLeftOut)
{
    OutputNode* a = AddNode(wxT("s,s1"), 0x7F000001);
    OutputNode* b = AddNode(wxT("s,s1"), 0x7F000002);
    Send(1, 10);
    ASSERT_EQ(Level(b), 10);

    // Out of the show (kept for undo): not routed; back in: routed again.
    g_Pool->Remove(b, true);
    EXPECT_EQ(g_NetworkItemList->GetList().GetCount(), 1u);
    Send(1, 20);
    EXPECT_EQ(Level(a), 20);
    EXPECT_EQ(Level(b), 10);
    g_Pool->Add(b, true);
    Send(1, 30);
    EXPECT_EQ(Level(b), 30);

    // Deleted (AddressSanitizer watches the index's pointers).
    g_Pool->Remove(b, true, false, true);
    Send(1, 40);
    EXPECT_EQ(Level(a), 40);

    // A node made after the index was built is found.
    OutputNode* c = AddNode(wxT("s,s1"), 0x7F000003);
    Send(1, 50);
    EXPECT_EQ(Level(a), 50);
    EXPECT_EQ(Level(c), 50);

    // Deleted together with the show.
    g_Pool->Clear(true, true);
    Send(1, 60);
}

TEST_F(UniverseRouting, UniverseTickHandsItsLevelsToItsPortsOnly)
{
    OutputNode* a = AddNode(wxT("s,s4"), 0x7F000001);
    OutputNode* b = AddNode(wxT("s,s5"), 0x7F000002);
    // The ports' registrations made the universes.
    tbUniverse* four = tbUniverse::FindInPool(4, tbUNIVERSE_SACN);
    ASSERT_NE(four, nullptr);
    four->SetChannel(7, 99);
    four->OnTimer(0);  // the universe tick hands changed levels on
    EXPECT_EQ(Level(a), 99);
    EXPECT_FALSE(b->Port(0).IsLayerChannelSet(0, 7));
}
