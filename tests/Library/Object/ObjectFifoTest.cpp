/*
 * Tests pqObjectFifo, a first-in first-out queue of object pointers with a capacity fixed at
 * construction, and pqLabelList, which hands back one stored string per distinct text. A refused
 * push prints a line to stdout, which the tests capture, flushing before they read it.
 */
#include "Library/Object/ObjectFifo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

TEST(ObjectFifo, RefusesAPushAtCapacityUntilOneIsPopped)
{
    // 1025 objects: one more than the capacity.
    std::vector<pqObject> objects(1025);
    pqObjectFifo fifo(1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(fifo.Push(&objects[i]));

    testing::internal::CaptureStdout();
    const bool pushed = fifo.Push(&objects[1024]);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pushed);
    EXPECT_EQ(out, "FiFo is Full!\n");
    EXPECT_EQ(fifo.GetCount(), 1024u);

    // Popping the oldest frees room, and the object refused before then lands at the tail.
    EXPECT_EQ(fifo.Pop(), &objects[0]);
    EXPECT_TRUE(fifo.Push(&objects[1024]));
    EXPECT_EQ(fifo.GetQueue().GetLast()->GetData(), &objects[1024]);
}

TEST(ObjectFifo, FirstInFirstOutWithRepeatedEntries)
{
    pqObject a, b;
    pqObjectFifo fifo(8);
    EXPECT_EQ(fifo.Pop(), nullptr);
    EXPECT_EQ(fifo.GetCount(), 0u);

    fifo.Push(&a);
    fifo.Push(&b);
    fifo.Push(&a);
    fifo.Remove(&a, false);  // only the older entry
    EXPECT_EQ(fifo.Pop(), &b);
    EXPECT_EQ(fifo.Pop(), &a);
    EXPECT_EQ(fifo.Pop(), nullptr);

    fifo.Push(&a);
    fifo.Push(&b);
    fifo.Push(&a);
    // With true every entry of a goes, leaving only b.
    fifo.Remove(&a, true);
    fifo.Remove(&a, true);  // not queued: ignored
    EXPECT_EQ(fifo.GetCount(), 1u);
    EXPECT_EQ(fifo.Pop(), &b);

    // A capacity of zero refuses even the first push.
    pqObjectFifo none(0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(none.Push(&a));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FiFo is Full!\n");
}

TEST(LabelList, GetOrAddReturnsTheStoredText)
{
    pqLabelList labels;
    wxString* dimmer = labels.GetOrAdd(wxT("Dimmer"));
    EXPECT_EQ(*dimmer, wxT("Dimmer"));
    EXPECT_EQ(labels.GetOrAdd(wxString(wxT("Dimmer"))), dimmer);
    // Lookup is case sensitive, so three texts are stored in all.
    wxString* lower = labels.GetOrAdd(wxT("dimmer"));
    EXPECT_NE(lower, dimmer);
    EXPECT_EQ(labels.GetOrAdd(wxT("Dimmer\u00e9")), labels.GetOrAdd(wxT("Dimmer\u00e9")));
    EXPECT_EQ(labels.GetCount(), 3u);
    EXPECT_EQ(g_LabelList.GetOrAdd(wxT("Pan")), g_LabelList.GetOrAdd(wxT("Pan")));
}
