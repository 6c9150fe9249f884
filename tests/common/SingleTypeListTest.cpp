#include "Library/Object/PoolTestObjects.h"

#include "SingleTypeList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using pooltest::Item;
using pooltest::Names;

namespace
{
struct LiveListFixture : ::testing::Test
{
    LiveListFixture() : universes(wxT("Universe"), &pool) { pool.AddReference(&universes); }
    ~LiveListFixture() override
    {
        pool.RemoveReference(&universes);
        pool.Clear(false, true, false);
    }
    Item* Make(const wxString& description, const wxString& name)
    {
        return new Item(description, wxT("1"), name);
    }
    std::string Live()
    {
        wxMutexLocker lock(universes.GetLock());
        return Names(universes.GetList());
    }

    pqPool pool;
    tbSingleTypeList universes;
};
}  // namespace

// The objects of a type come from the live list when it follows the pool and
// is up to date, and from the pool itself otherwise: the same objects in
// pool order either way.
TEST_F(LiveListFixture, ObjectsOfATypeFromTheListOrThePool)
{
    pool.Add(Make(wxT("Universe"), wxT("U1")));
    pool.Add(Make(wxT("Network Item"), wxT("N1")));
    pool.Add(Make(wxT("Universe"), wxT("U2")));
    pqPool otherPool;
    otherPool.Add(Make(wxT("Universe"), wxT("Other")));
    auto of = [&](tbSingleTypeList* live, pqPool* from, const wxString& type) {
        pqObjectWithPropertiesPool out;
        tbGetObjectsOfType(live, from, type, out);
        return Names(out);
    };
    const struct
    {
        const char* what;
        tbSingleTypeList* live;
        pqPool* pool;
        const wxChar* type;
        std::string expected;
    } cases[] = {
        {"the live list", &universes, &pool, wxT("Universe"), "U1 U2"},
        {"no list", nullptr, &pool, wxT("Universe"), "U1 U2"},
        {"a list of another type", &universes, &pool, wxT("Network Item"), "N1"},
        {"a list of another pool", &universes, &otherPool, wxT("Universe"), "Other"},
        {"no pool", &universes, nullptr, wxT("Universe"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(of(c.live, c.pool, c.type), c.expected) << c.what;

    // During a bulk change the list waits for its end: the pool answers.
    pool.BeginUpdate();
    pool.Add(Make(wxT("Universe"), wxT("U3")), false);
    EXPECT_EQ(of(&universes, &pool, wxT("Universe")), "U1 U2 U3");
    pool.EndUpdate();
    EXPECT_EQ(Live(), "U1 U2 U3");
    EXPECT_EQ(of(&universes, &pool, wxT("Universe")), "U1 U2 U3");
    otherPool.Clear(false, true, false);
}

TEST_F(LiveListFixture, FollowsAddedAndRemovedObjectsOfItsType)
{
    Item* u1 = Make(wxT("Universe"), wxT("U1"));
    pool.Add(u1);
    pool.Add(Make(wxT("Network Item"), wxT("N1")));
    pool.Add(Make(wxT("universe"), wxT("lower")));
    Item* u2 = Make(wxT("Universe"), wxT("U2"));
    pool.Add(u2);
    EXPECT_EQ(Live(), "U1 U2");

    pool.Add(u1);  // moved in the pool, once in the list
    EXPECT_EQ(Live(), "U1 U2");
    pool.Add(Make(wxT("Universe"), wxT("quiet")), false);
    EXPECT_EQ(Live(), "U1 U2");

    pool.Remove(u1, true, false, true);
    EXPECT_EQ(Live(), "U2");

    // A change of the description does not move an object in or out.
    u2->description.SetValue(wxT("Fixture"));
    pool.NotifyChanged(u2);
    EXPECT_EQ(Live(), "U2");
    universes.Rebuild();
    EXPECT_EQ(Live(), "quiet");
}

TEST_F(LiveListFixture, BulkChangeIgnoresAdditionsAndRebuildsInPoolOrder)
{
    pool.Add(Make(wxT("Universe"), wxT("U1")));
    Item* u2 = Make(wxT("Universe"), wxT("U2"));
    pool.Add(u2);
    pool.BeginUpdate();
    EXPECT_TRUE(universes.IsSuspended());
    pool.AddFirst(Make(wxT("Universe"), wxT("U0")));
    EXPECT_EQ(Live(), "U1 U2");
    // A removal is followed even now: the object may be gone right after.
    pool.Remove(u2, true, false, true);
    EXPECT_EQ(Live(), "U1");
    pool.EndUpdate();
    EXPECT_FALSE(universes.IsSuspended());
    EXPECT_EQ(Live(), "U0 U1");
}

TEST_F(LiveListFixture, ClearEmptiesTheListEvenDuringABulkChange)
{
    pool.Add(Make(wxT("Universe"), wxT("U1")));
    pool.BeginUpdate();
    pool.Clear(true, true, true);
    EXPECT_EQ(Live(), "");
    pool.Add(Make(wxT("Universe"), wxT("U2")));
    EXPECT_EQ(Live(), "");
    pool.EndUpdate();
    EXPECT_EQ(Live(), "U2");

    // A silent clear that deletes the objects does not leave them listed.
    pool.Clear(false, true, false);
    EXPECT_EQ(Live(), "");
}

TEST_F(LiveListFixture, ASecondLockOnTheSameThreadIsReportedAndTheChangeStillMade)
{
    universes.GetLock().Lock();
    testing::internal::CaptureStdout();
    pool.Add(Make(wxT("Universe"), wxT("U1")));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Lock Error..\n");
    EXPECT_EQ(Names(universes.GetList()), "U1");
    universes.GetLock().Unlock();
}

// A worker walks the list under its lock while the GUI thread adds, removes
// (deleting) and clears (deleting): it must never meet a deleted object.
TEST_F(LiveListFixture, WorkerWalksWhileThePoolChanges)
{
    std::atomic<bool> stop{false};
    std::atomic<long> walked{0};
    std::atomic<long> bad{0};
    std::thread worker([&] {
        while (!stop)
        {
            wxMutexLocker lock(universes.GetLock());
            for (auto node = universes.GetList().GetFirst(); node; node = node->GetNext())
            {
                auto* item = static_cast<Item*>(node->GetData());
                if (item->magic != Item::Alive)
                    ++bad;
                ++walked;
            }
        }
    });

    for (int round = 0; round < 200; ++round)
    {
        std::vector<Item*> added;
        for (int i = 0; i < 20; ++i)
        {
            Item* item = Make(i % 3 ? wxT("Universe") : wxT("Network Item"), wxString::Format(wxT("u%d"), i));
            pool.Add(item);
            added.push_back(item);
        }
        for (int i = 0; i < 20; i += 4)
            pool.Remove(added[i], true, false, true);
        if (round % 10 == 5)
        {
            pool.BeginUpdate();
            pool.Remove(added[1], true, false, true);
            pool.EndUpdate();
        }
        pool.Clear(round % 2 == 0, true, true);
    }
    stop = true;
    worker.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GT(walked, 0);
}

// A pool clear on the GUI thread holds the lock; a receive thread that
// appends or empties meanwhile must wait for it, not take the clear's hold
// for its own.
TEST_F(LiveListFixture, ClearOnOneThreadKeepsOtherThreadsOut)
{
    Item* u1 = Make(wxT("Universe"), wxT("U1"));
    pool.Add(u1, false);
    struct Case
    {
        const char* what;
        std::function<void()> before;
        std::function<void()> change;
        const char* after;
    } cases[] = {
        {"append", [&] { universes.Empty(); }, [&] { universes.Append(u1); }, "U1"},
        {"empty", [&] { universes.Rebuild(); }, [&] { universes.Empty(); }, ""},
    };
    for (const Case& c : cases)
    {
        c.before();
        universes.BeginPoolClear(&pool);
        std::atomic<bool> done{false};
        std::thread receiver([&] {
            c.change();
            done = true;
        });
        // Long enough for an unguarded change to finish many times over.
        for (int i = 0; i < 50 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_FALSE(done) << c.what << " changed the list while the clear held it";
        universes.EndPoolClear(&pool, false);
        receiver.join();
        EXPECT_TRUE(done);
        EXPECT_EQ(Live(), c.after) << c.what;
    }
}
