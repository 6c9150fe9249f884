#include "Library/Object/PoolTestObjects.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/MultiProperty.h"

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
// A text property shown as another text than the one it holds.
class ShownAsUniverse : public pqStringProperty
{
public:
    wxString GetDisplayString() const override { return wxT("Universe"); }
};

// A multi property that answers names of other properties as child names.
class AnyNameProperty : public pqMultiProperty
{
public:
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, pqProperty*) override { return false; }
    void SetValueFromVariant(const wxVariant&, int) override {}
    void MergeGridValue(wxPGProperty*) override {}
    wxString GetValueAsString() const override { return wxT("Universe"); }
    int Compare(const pqProperty*) const override { return 0; }
    wxVariant GetValueAsVariant() const override { return wxVariant(GetValueAsString()); }
    bool HasChildName(const wxString& name) const override { return m_ChildNames.Index(name) != wxNOT_FOUND; }
    bool ChildNamesFollowName() const override { return false; }
    void Answer(const wxString& name) { m_ChildNames.Add(name); }
};

// An object whose "GenericDescription" is whatever property it is given (or
// none), optionally behind another property, with "GenericName" and
// "GenericNote" after it.
class Odd : public pqObjectWithProperties
{
public:
    Odd(std::unique_ptr<pqProperty> description, const wxString& name, const wxString& note,
        std::unique_ptr<pqProperty> before = nullptr)
        : m_Before(std::move(before)), m_Description(std::move(description))
    {
        m_Generic.Init(this, wxT("Generic"));
        AddProperty(&m_Generic);
        if (m_Before)
            AddProperty(m_Before.get());
        if (m_Description)
            AddProperty(m_Description.get());
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, pqPROPERTY_KEY, name);
        m_Note.Init(this, wxT("Note"), wxPG_LABEL, 0, note);
        AddProperty(&m_Name);
        AddProperty(&m_Note);
    }

private:
    pqCategoryProperty m_Generic;
    std::unique_ptr<pqProperty> m_Before;
    std::unique_ptr<pqProperty> m_Description;
    pqStringProperty m_Name, m_Note;
};

std::unique_ptr<pqProperty> Text(const wxString& value)
{
    auto p = std::make_unique<pqStringProperty>();
    p->Init(nullptr, wxT("Description"), wxPG_LABEL, 0, value);
    return p;
}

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
    // A second list, told right after the first: both are filled together.
    tbSingleTypeList items(wxT("Network Item"), &pool);
    pool.AddReference(&items);
    std::atomic<bool> stop{false};
    std::atomic<long> walked{0};
    std::atomic<long> bad{0};
    std::thread worker([&] {
        while (!stop)
        {
            for (tbSingleTypeList* list : {&universes, &items})
            {
                wxMutexLocker lock(list->GetLock());
                for (auto node = list->GetList().GetFirst(); node; node = node->GetNext())
                {
                    auto* item = static_cast<Item*>(node->GetData());
                    if (item->magic != Item::Alive)
                        ++bad;
                    ++walked;
                }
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
            pool.Add(Make(wxT("Universe"), wxT("bulk")), false);
            pool.Add(Make(wxT("Network Item"), wxT("bulk")), false);
            pool.EndUpdate();
        }
        pool.Clear(round % 2 == 0, true, true);
    }
    stop = true;
    worker.join();
    pool.RemoveReference(&items);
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

namespace
{
// The objects the filter "GenericDescription == type" gives, as the lists
// were filled from before.
std::string Filtered(pqPool& pool, const wxString& type)
{
    pqFilterQuery query;
    query.Where(wxT("GenericDescription"), pqFILTER_EQUAL, type);
    pqObjectWithPropertiesPool out;
    pool.GetFiltered(&out, query);
    return Names(out);
}
}  // namespace

// A bulk change that only added new objects at the end of the pool (a node's
// table of RDM devices) takes those in without a walk of the whole pool;
// anything else in the bulk change, or nothing at all, refills the list.
TEST_F(LiveListFixture, BulkChangeThatOnlyAppendsTakesInTheNewObjectsWithoutARefill)
{
    struct Case
    {
        const char* what;
        std::function<void(Item* first)> change;
        bool refilled;
        const char* live;
    } cases[] = {
        {"appended",
         [&](Item*) {
             pool.Add(Make(wxT("Universe"), wxT("U3")), false);
             pool.Add(Make(wxT("Network Item"), wxT("N")), false);
             pool.Add(Make(wxT("Universe"), wxT("U4")), false);
         },
         false, "U1 U2 U3 U4"},
        {"one appended with its notice",
         [&](Item*) { pool.Add(Make(wxT("Universe"), wxT("U3"))); }, false, "U1 U2 U3"},
        {"added at the front", [&](Item*) { pool.AddFirst(Make(wxT("Universe"), wxT("U0")), false); }, true,
         "U0 U1 U2"},
        {"moved to the end", [&](Item* first) { pool.Add(first, false); }, true, "U2 U1"},
        {"appended and one removed",
         [&](Item* first) {
             pool.Add(Make(wxT("Universe"), wxT("U3")), false);
             pool.Remove(first, false, false, true);
         },
         true, "U2 U3"},
        {"nothing", [&](Item*) {}, true, "U1 U2"},
        // A loader that rebuilds the list itself, and a universe made during
        // the read that is listed at once: each stands here once.
        {"appended and the list rebuilt meanwhile",
         [&](Item*) {
             pool.Add(Make(wxT("Universe"), wxT("U3")), false);
             universes.Rebuild();
         },
         true, "U1 U2 U3"},
        {"appended and listed at once",
         [&](Item*) {
             Item* made = Make(wxT("Universe"), wxT("U3"));
             pool.Add(made, false);
             universes.Append(made);
         },
         true, "U1 U2 U3"},
    };
    for (const Case& c : cases)
    {
        pool.Clear(true, true, false);
        Item* first = Make(wxT("Universe"), wxT("U1"));
        pool.Add(first);
        for (int i = 0; i < 100; ++i)
            pool.Add(Make(wxT("Fixture"), wxT("F")));
        pool.Add(Make(wxT("Universe"), wxT("U2")));
        const unsigned long refills = universes.GetRefillCount();
        pool.BeginUpdate();
        c.change(first);
        pool.EndUpdate();
        EXPECT_EQ(universes.GetRefillCount() != refills, c.refilled) << c.what;
        EXPECT_EQ(Live(), c.live) << c.what;
        EXPECT_EQ(Live(), Filtered(pool, wxT("Universe"))) << c.what;
    }
}

// The lists are filled without asking the filter for every object, yet hold
// exactly what it finds, however an object shows its description.
TEST_F(LiveListFixture, FilledWithWhatTheFilterFinds)
{
    tbSingleTypeList items(wxT("Network Item"), &pool);
    pool.AddReference(&items);
    // An empty description is read from the search column of that title.
    pool.GetFilter()->AddColumn(wxT("GenericDescription"), wxT("GenericNote"));

    wxPGChoices choices;
    choices.Add(wxT("Network Item"), 3);
    choices.Add(wxT("Universe"), 7);
    auto choice = [&](int value) {
        auto p = std::make_unique<pqEnumProperty>();
        p->Init(nullptr, wxT("Description"), choices, wxPG_LABEL, 0, value);
        return p;
    };
    auto shown = [](const wxString& held) {
        auto p = std::make_unique<ShownAsUniverse>();
        p->Init(nullptr, wxT("Description"), wxPG_LABEL, 0, held);
        return p;
    };
    auto answering = [] {
        auto p = std::make_unique<AnyNameProperty>();
        p->Init(nullptr, wxT("Ports"));
        p->Answer(wxT("GenericDescription"));
        return p;
    };
    Item* twice = new Item(wxT("Universe"), wxT("1"), wxT("twice"));
    pool.BeginUpdate();
    std::vector<pqObjectWithProperties*> objects = {
        new Item(wxT("Universe"), wxT("1"), wxT("plain")),
        new Item(wxT("universe"), wxT("1"), wxT("lower")),
        new Item(wxT("Universe "), wxT("1"), wxT("blank")),
        new Item(wxT("Network Item"), wxT("1"), wxT("item")),
        new Item(wxT(""), wxT("1"), wxT("byColumn"), wxT("Universe")),
        new Item(wxT("Fixture"), wxT("1"), wxT("columnUnread"), wxT("Universe")),
        new Odd(nullptr, wxT("noDescription"), wxT("Universe")),
        new Odd(nullptr, wxT("nothing"), wxT("")),
        new Odd(choice(7), wxT("choice"), wxT("")),
        new Odd(choice(3), wxT("itemChoice"), wxT("")),
        new Odd(shown(wxT("Fixture")), wxT("shown"), wxT("")),
        new Odd(Text(wxT("Network Item")), wxT("behindAnswer"), wxT(""), answering()),
        new Odd(Text(wxT("")), wxT("emptyBehindAnswer"), wxT("Network Item"), answering()),
        twice,
    };
    for (pqObjectWithProperties* o : objects)
        pool.Add(o, false);
    pool.Add(twice, false, true);
    pool.EndUpdate();

    EXPECT_EQ(Live(), "plain byColumn noDescription choice shown twice twice");
    EXPECT_EQ(Live(), Filtered(pool, wxT("Universe")));
    {
        wxMutexLocker lock(items.GetLock());
        EXPECT_EQ(Names(items.GetList()), "item itemChoice behindAnswer emptyBehindAnswer");
        EXPECT_EQ(Names(items.GetList()), Filtered(pool, wxT("Network Item")));
    }
    for (const wxChar* type : {wxT("Universe"), wxT("Network Item"), wxT("Fixture"), wxT("")})
    {
        pqObjectWithPropertiesPool out;
        tbAppendObjectsOfType(&pool, type, out);
        EXPECT_EQ(Names(out), Filtered(pool, type)) << type;
    }

    // One entry of the object held twice goes, then the other.
    pool.Remove(twice, true, true);
    EXPECT_EQ(Live(), "plain byColumn noDescription choice shown twice");
    pool.Remove(twice, true, false, true);
    EXPECT_EQ(Live(), "plain byColumn noDescription choice shown");
    pool.RemoveReference(&items);
}

// After every load the lists hold what the filter finds then: objects whose
// description changed, moved, added and deleted since the last load, and a
// load into a cleared pool.
TEST_F(LiveListFixture, EveryLoadRefillsBothListsInPoolOrder)
{
    tbSingleTypeList items(wxT("Network Item"), &pool);
    pool.AddReference(&items);
    auto check = [&](const char* when, const std::string& universesThen, const std::string& itemsThen) {
        EXPECT_EQ(Live(), universesThen) << when;
        EXPECT_EQ(Live(), Filtered(pool, wxT("Universe"))) << when;
        wxMutexLocker lock(items.GetLock());
        EXPECT_EQ(Names(items.GetList()), itemsThen) << when;
        EXPECT_EQ(Names(items.GetList()), Filtered(pool, wxT("Network Item"))) << when;
    };
    auto load = [&](std::vector<Item*> objects) {
        pool.BeginUpdate();
        for (Item* o : objects)
            pool.Add(o, false);
        pool.EndUpdate();
    };
    Item* u1 = Make(wxT("Universe"), wxT("U1"));
    Item* n1 = Make(wxT("Network Item"), wxT("N1"));
    Item* f1 = Make(wxT("Fixture"), wxT("F1"));
    Item* u2 = Make(wxT("Universe"), wxT("U2"));
    load({u1, n1, f1, u2});
    check("first load", "U1 U2", "N1");

    // Descriptions changed: lists follow at the next bulk change's end.
    u1->description.SetValue(wxT("Network Item"));
    f1->description.SetValue(wxT("Universe"));
    pool.NotifyChanged(u1);
    pool.NotifyChanged(f1);
    load({});
    check("renamed", "F1 U2", "U1 N1");

    // Added and moved (the move is seen at the next rebuild), deleted.
    pool.Add(Make(wxT("Universe"), wxT("U3")));
    pool.Add(Make(wxT("Network Item"), wxT("N2")));
    check("added", "F1 U2 U3", "U1 N1 N2");
    pool.Add(u2);
    pool.Add(n1);
    load({});
    check("moved", "F1 U3 U2", "U1 N2 N1");
    pool.Remove(f1, true, false, true);
    pool.Remove(u1, true, false, true);
    check("deleted", "U3 U2", "N2 N1");

    pool.Clear(true, true, true);
    check("cleared", "", "");
    load({Make(wxT("Network Item"), wxT("N4")), Make(wxT("Universe"), wxT("U4")),
          Make(wxT("Network Item"), wxT("N5"))});
    check("second load", "U4", "N4 N5");
    pool.RemoveReference(&items);
}

// Lists told one right after the other at the end of a bulk change are filled
// together; a listener between them that changes the pool at that end is
// seen by the lists told after it, as when each list filled itself.
TEST(LiveLists, FilledAtTheEndOfABulkChangeInAnyOrderOfListeners)
{
    struct Arrangement
    {
        const char* what;
        std::vector<int> order;  // 0 universes, 1 items, 2 the changer
        const char* universes;
        const char* items;
    } arrangements[] = {
        {"universes, items", {0, 1}, "U1 U2", "N1"},
        {"items, universes", {1, 0}, "U1 U2", "N1"},
        {"universes, changer, items", {0, 2, 1}, "U1 U2", "U2 N1 late"},
        {"changer, universes, items", {2, 0, 1}, "U1", "U2 N1 late"},
        {"items, changer, universes", {1, 2, 0}, "U1", "N1"},
    };
    for (const Arrangement& a : arrangements)
    {
        pqPool pool;
        tbSingleTypeList universes(wxT("Universe"), &pool);
        tbSingleTypeList items(wxT("Network Item"), &pool);
        Item* u2 = new Item(wxT("Universe"), wxT("1"), wxT("U2"));
        // At the end of the bulk change: an item added without a notice and
        // a universe renamed into an item.
        wxEvtHandler changer;
        bool changed = false;
        changer.Bind(pqEVT_POOL_CHANGED, [&](wxCommandEvent& e) {
            if (e.GetInt() != pqPOOL_END_UPDATE || changed)
                return;
            changed = true;
            pool.Add(new Item(wxT("Network Item"), wxT("1"), wxT("late")), false);
            u2->description.SetValue(wxT("Network Item"));
        });
        wxEvtHandler* listeners[] = {&universes, &items, &changer};
        for (int i : a.order)
            pool.AddReference(listeners[i]);
        pool.BeginUpdate();
        pool.Add(new Item(wxT("Universe"), wxT("1"), wxT("U1")), false);
        pool.Add(u2, false);
        pool.Add(new Item(wxT("Network Item"), wxT("1"), wxT("N1")), false);
        pool.EndUpdate();
        EXPECT_FALSE(universes.IsSuspended()) << a.what;
        EXPECT_FALSE(items.IsSuspended()) << a.what;
        EXPECT_EQ(Names(universes.GetList()), a.universes) << a.what;
        EXPECT_EQ(Names(items.GetList()), a.items) << a.what;

        // The next bulk change (the changer quiet) sees everything.
        pool.BeginUpdate();
        pool.EndUpdate();
        EXPECT_EQ(Names(universes.GetList()), Filtered(pool, wxT("Universe"))) << a.what;
        EXPECT_EQ(Names(items.GetList()), Filtered(pool, wxT("Network Item"))) << a.what;
        for (wxEvtHandler* l : listeners)
            pool.RemoveReference(l);
        pool.Clear(false, true, false);
    }
}
