/*
 * Tests of pqObjectWithReference, which holds an ordered set of wxEvtHandler listeners and sends
 * them events, either at once through NotifyListeners or queued through PostToListeners. It also
 * tells each listener when it is destroyed. Each Listener appends what it receives to one shared
 * log of Seen records, and Tags reduces that log to the order of arrival, so most checks compare
 * that order. Other tests cover delivery while the listener set changes mid-walk, skipped events,
 * the object's own lazily made handler when two threads ask for it, and queued events whose object
 * or listener is gone before the loop runs.
 */
#include "Library/Object/ObjectWithReference.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// A command event type used only here, bound next to pqEVT_OBJECT_DELETED so that one handler logs
// both kinds.
wxDEFINE_EVENT(TEST_EVT_A, wxCommandEvent);

// One received event as the listener saw it, tagged with the listener that got it.
struct Seen
{
    int listener;
    wxEventType type;
    wxObject* object;
    void* clientData;
    int integer;
    wxString text;
    int id;
};

// A listener that records what it receives into a shared log and can run an
// action while it handles an event.
class Listener : public wxEvtHandler
{
public:
    // The log is held by reference, so it must outlive the listener; every test declares its log
    // before its listeners, so the log is destroyed last.
    Listener(int tag, std::vector<Seen>& log) : m_Tag(tag), m_Log(log)
    {
        Bind(TEST_EVT_A, &Listener::OnEvent, this);
        Bind(pqEVT_OBJECT_DELETED, &Listener::OnEvent, this);
    }
    // Optional hook run after the event is logged, letting a test change the sending object in the
    // middle of a delivery.
    std::function<void()> onEvent;

private:
    void OnEvent(wxCommandEvent& e)
    {
        m_Log.push_back({m_Tag, e.GetEventType(), e.GetEventObject(), e.GetClientData(), e.GetInt(), e.GetString(),
                         e.GetId()});
        if (onEvent)
            onEvent();
    }
    int m_Tag;
    std::vector<Seen>& m_Log;
};

// A listener wired through a static event table, as windows do it.
class TableListener : public wxEvtHandler
{
public:
    // Counts deletion notices that arrive through a static event table rather than Bind, so both
    // kinds of wiring are shown to be reached.
    int count = 0;
    void OnDeleted(wxCommandEvent&) { ++count; }
    wxDECLARE_EVENT_TABLE();
};
// wxID_ANY in EVT_COMMAND matches any id, so the notice's id of -1 still reaches OnDeleted.
wxBEGIN_EVENT_TABLE(TableListener, wxEvtHandler)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DELETED, TableListener::OnDeleted)
wxEND_EVENT_TABLE()

std::vector<int> Tags(const std::vector<Seen>& log)
{
    // Tags keeps only the listener tags in arrival order; for example, a log from listeners 1 then
    // 2 becomes {1, 2}.
    std::vector<int> tags;
    for (const auto& s : log)
        tags.push_back(s.listener);
    return tags;
}
}  // namespace

TEST(ObjectWithReference, RegistersEachListenerOnceAndRemovesIt)
{
    std::vector<Seen> log;
    Listener a(1, log), b(2, log);
    pqObjectWithReference object;
    object.AddReference(&a);
    object.AddReference(&b);
    // A listener that is already held is not added again, so the count stays at 2 and a delivery
    // gives {1, 2}, not {1, 2, 1}.
    object.AddReference(&a);
    EXPECT_EQ(object.GetReferenceCount(), 2u);

    object.NotifyListeners(TEST_EVT_A);
    EXPECT_EQ(Tags(log), (std::vector<int>{1, 2}));

    EXPECT_TRUE(object.RemoveReference(&a));
    // a is already gone, so this second removal reports false.
    EXPECT_FALSE(object.RemoveReference(&a));
    EXPECT_FALSE(object.HasReference(&a));
    EXPECT_TRUE(object.HasReference(&b));
    object.RemoveAllReferences();
    EXPECT_EQ(object.GetReferenceCount(), 0u);
    log.clear();
    // With the set emptied, the notice reaches no one and the log stays empty.
    object.NotifyListeners(TEST_EVT_A);
    EXPECT_TRUE(log.empty());
}

TEST(ObjectWithReference, NotifyCarriesTheFieldsToEveryListenerInOrder)
{
    std::vector<Seen> log;
    Listener a(1, log), b(2, log), c(3, log);
    pqObjectWithReference object;
    for (auto* l : {&a, &b, &c})
        object.AddReference(l);
    int marker = 0;
    // The pointer, number and text travel in the event's client data, int and string, and each
    // copy names the sending object as its event object.
    object.NotifyListeners(TEST_EVT_A, &marker, 42, wxT("hello"));
    ASSERT_EQ(Tags(log), (std::vector<int>{1, 2, 3}));
    for (const auto& s : log)
    {
        EXPECT_EQ(s.type, TEST_EVT_A);
        EXPECT_EQ(s.object, &object);
        EXPECT_EQ(s.clientData, &marker);
        EXPECT_EQ(s.integer, 42);
        EXPECT_EQ(s.text, wxT("hello"));
        EXPECT_EQ(s.id, -1);
    }
}

TEST(ObjectWithReference, DeliveryWalksASnapshot)
{
    std::vector<Seen> log;
    Listener a(1, log), b(2, log), c(3, log), late(4, log);
    pqObjectWithReference object;
    for (auto* l : {&a, &b, &c})
        object.AddReference(l);

    // The first removes itself and the third, and adds a fourth: this delivery
    // still reaches the snapshot (1, 2, 3) and not the newcomer.
    a.onEvent = [&] {
        object.RemoveReference(&a);
        object.RemoveReference(&c);
        object.AddReference(&late);
    };
    object.NotifyListeners(TEST_EVT_A);
    EXPECT_EQ(Tags(log), (std::vector<int>{1, 2, 3}));

    log.clear();
    a.onEvent = nullptr;
    object.NotifyListeners(TEST_EVT_A);
    // The second delivery uses the list as the hook left it: a and c are gone and late was
    // appended after b, giving {2, 4}.
    EXPECT_EQ(Tags(log), (std::vector<int>{2, 4}));
}

TEST(ObjectWithReference, SkippedEventStillReachesTheOthers)
{
    std::vector<Seen> log;
    Listener b(2, log);
    // A plain handler with a bound lambda that only counts and calls Skip, so the event is not
    // marked as processed.
    wxEvtHandler skipper;
    int skips = 0;
    skipper.Bind(TEST_EVT_A, [&](wxCommandEvent& e) {
        ++skips;
        e.Skip();
    });
    pqObjectWithReference object;
    object.AddReference(&skipper);
    object.AddReference(&b);
    // Although the first listener skipped the event, delivery still goes on to b.
    object.NotifyListeners(TEST_EVT_A);
    EXPECT_EQ(skips, 1);
    EXPECT_EQ(Tags(log), (std::vector<int>{2}));
}

TEST(ObjectWithReference, DestructionTellsEveryListenerInOrder)
{
    std::vector<Seen> log;
    Listener a(1, log), b(2, log), c(3, log);
    TableListener table;
    auto object = std::make_unique<pqObjectWithReference>();
    // Kept only for comparison with the event object after the reset; it is never dereferenced
    // once the object is gone.
    pqObjectWithReference* identity = object.get();
    for (auto* l : {&a, &b, &c})
        object->AddReference(l);
    object->AddReference(&table);
    // The destructor sends pqEVT_OBJECT_DELETED to a, b, c and then table, in the order they were
    // added.
    object.reset();

    ASSERT_EQ(Tags(log), (std::vector<int>{1, 2, 3}));
    for (const auto& s : log)
    {
        EXPECT_EQ(s.type, pqEVT_OBJECT_DELETED);
        EXPECT_EQ(s.object, identity);
        EXPECT_EQ(s.clientData, nullptr);
        // A deletion notice carries no client data, an int of -1 and an empty text.
        EXPECT_EQ(s.integer, -1);
        EXPECT_TRUE(s.text.empty());
    }
    EXPECT_EQ(table.count, 1);

    // Without listeners nothing is sent; the handlers outlive the object.
    log.clear();
    { pqObjectWithReference lonely; }
    EXPECT_TRUE(log.empty());
}

TEST(ObjectWithReference, PostedEventsArriveLaterThroughTheEventLoop)
{
    std::vector<Seen> log;
    Listener a(1, log), b(2, log);
    pqObjectWithReference object;
    object.AddReference(&a);
    object.AddReference(&b);
    int marker = 0;
    // Posting only queues the events, so nothing has reached a listener when the call returns.
    object.PostToListeners(TEST_EVT_A, &marker, 7, wxT("later"));
    EXPECT_TRUE(log.empty());

    // A loaded machine may need more than one round of the loop.
    for (int i = 0; i < 200 && log.size() < 2; ++i)
        tbtest::PumpEvents(10);
    // Once the loop has run, both copies arrive in the order the listeners were added, with the
    // same fields a direct notify carries.
    ASSERT_EQ(Tags(log), (std::vector<int>{1, 2}));
    for (const auto& s : log)
    {
        EXPECT_EQ(s.type, TEST_EVT_A);
        EXPECT_EQ(s.object, &object);
        EXPECT_EQ(s.clientData, &marker);
        EXPECT_EQ(s.integer, 7);
        EXPECT_EQ(s.text, wxT("later"));
        EXPECT_EQ(s.id, -1);
    }
}


TEST(ObjectWithReference, OwnHandlerRunsQueuedCallsUnlessTheObjectWentFirst)
{
    // The handler is made at the first call, so calls queued on it must
    // still run while the object lives and be dropped once it is gone.
    struct Case
    {
        const char* what;
        bool deleteFirst;
        int runs;
    };
    for (const Case& c : {Case{"object lives", false, 2}, Case{"object deleted before the loop", true, 0}})
    {
        auto object = std::make_unique<pqObjectWithReference>();
        wxEvtHandler* handler = object->GetEventHandler();
        ASSERT_NE(handler, nullptr) << c.what;
        // A second call returns the handler made by the first.
        EXPECT_EQ(object->GetEventHandler(), handler) << c.what;
        int runs = 0;
        handler->CallAfter([&runs] { ++runs; });
        // Both calls are queued on the same handler. In the deleted case the reset drops them, and
        // 0 runs are expected.
        object->GetEventHandler()->CallAfter([&runs] { ++runs; });
        if (c.deleteFirst)
            object.reset();
        for (int i = 0; i < 200 && runs < c.runs; ++i)
            tbtest::PumpEvents(10);
        // One more pump after the wait. In the deleted case runs < 0 is false at once, so the loop
        // never pumps, and only this pump would let a stray call show up.
        tbtest::PumpEvents(10);
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

TEST(ObjectWithReference, OwnHandlerAskedFromTwoThreadsAtOnceIsOne)
{
    // Repeated so that the two first calls have many chances to overlap.
    for (int round = 0; round < 50; ++round)
    {
        pqObjectWithReference object;
        std::atomic<bool> go{false};
        wxEvtHandler* seen[2] = {nullptr, nullptr};
        std::thread other([&] {
            // Spins until the main thread releases it, so both calls start as close together as
            // possible.
            while (!go.load())
            {
            }
            seen[1] = object.GetEventHandler();
        });
        go.store(true);
        seen[0] = object.GetEventHandler();
        other.join();
        ASSERT_NE(seen[0], nullptr);
        // Both threads got the same handler, and a later call returns it too.
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(object.GetEventHandler(), seen[0]);
    }
}

// An object deleted before the loop delivers what it queued names nothing
// afterwards: its listeners hear of its end, and nothing more.
TEST(ObjectWithReference, WhatAnObjectQueuedGoesWithIt)
{
    std::vector<Seen> log;
    Listener a(1, log), b(2, log);
    // Allocated on the heap so it can be deleted before the loop delivers what it posted.
    auto* object = new pqObjectWithReference;
    object->AddReference(&a);
    object->AddReference(&b);
    object->PostToListeners(TEST_EVT_A);
    // The destructor tells a and b at once, which makes log entries 0 and 1.
    delete object;
    // Posts to a only, so a third entry of TEST_EVT_A shows that the loop did run.
    pqObjectWithReference kept;
    kept.AddReference(&a);
    kept.PostToListeners(TEST_EVT_A);
    for (int i = 0; i < 200 && log.size() < 3; ++i)
        tbtest::PumpEvents(10);
    // An extra pump so that a copy left over from the deleted object would appear as a fourth
    // entry and fail the size check.
    tbtest::PumpEvents(20);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].type, pqEVT_OBJECT_DELETED);
    EXPECT_EQ(log[1].type, pqEVT_OBJECT_DELETED);
    EXPECT_EQ(log[2].type, TEST_EVT_A);
    EXPECT_EQ(log[2].object, &kept);
    // Emptied so that kept's destructor sends no deletion notice to a when the test ends.
    kept.RemoveAllReferences();
}

// A listener that goes before the loop delivers takes its copy with it; the
// others still get theirs.
TEST(ObjectWithReference, AListenerThatGoesTakesItsQueuedCopyWithIt)
{
    std::vector<Seen> log;
    auto* gone = new Listener(1, log);
    Listener stays(2, log);
    pqObjectWithReference object;
    object.AddReference(gone);
    object.AddReference(&stays);
    object.PostToListeners(TEST_EVT_A);
    // Taken out of the set before it is deleted.
    object.RemoveReference(gone);
    delete gone;
    for (int i = 0; i < 200 && log.empty(); ++i)
        tbtest::PumpEvents(10);
    // An extra pump, so any copy still queued for the deleted listener would have its chance to
    // show up.
    tbtest::PumpEvents(20);
    ASSERT_EQ(Tags(log), (std::vector<int>{2}));
    EXPECT_EQ(log[0].type, TEST_EVT_A);
    // Emptied so that the object's destructor tells no listener at scope end.
    object.RemoveAllReferences();
}
