// Listeners that change the pool while it tells them of a removal or of a
// deselection during a clear. The pool must never work on with an entry that
// such a listener took out (run under AddressSanitizer/UBSan).
#include "PoolTestObjects.h"

#include "Library/Object/Pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using pooltest::Item;
using pooltest::Names;

namespace
{
// Runs a callback on the pool's or an object's events.
class Hook : public wxEvtHandler
{
public:
    std::function<void(wxCommandEvent&)> onPool;
    std::function<void(wxCommandEvent&)> onDeselected;
    Hook()
    {
        Bind(pqEVT_POOL_CHANGED, [this](wxCommandEvent& e) {
            if (onPool)
                onPool(e);
        });
        Bind(pqEVT_OBJECT_DESELECTED, [this](wxCommandEvent& e) {
            if (onDeselected)
                onDeselected(e);
        });
    }
};

Item* Make(std::vector<std::unique_ptr<Item>>& owner, const wxChar* name)
{
    owner.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("1"), name));
    return owner.back().get();
}
}  // namespace

// A listener of 6003 removes (and deletes) the object that stands between two
// entries of the one being removed; the removal goes on over the list as it
// is now and still takes out the second entry.
TEST(PoolReentry, RemovedListenerThatRemovesAnotherObject)
{
    std::vector<std::unique_ptr<Item>> owner;
    Item* a = Make(owner, wxT("A"));
    Item* c = Make(owner, wxT("C"));
    auto* between = new Item(wxT("Fixture"), wxT("2"), wxT("B"));
    pqPool pool;
    pool.Add(a, false, true);
    pool.Add(between, false);
    pool.Add(a, false, true);
    pool.Add(c, false);
    ASSERT_EQ(Names(pool.GetList()), "A B A C");

    Hook hook;
    int removedA = 0;
    hook.onPool = [&](wxCommandEvent& e) {
        if (e.GetInt() != pqPOOL_OBJECT_REMOVED || e.GetClientData() != a)
            return;
        if (++removedA == 1)
            pool.Remove(between, false, false, true);
    };
    pool.AddReference(&hook);
    pool.Remove(a, true, false, false);
    EXPECT_EQ(removedA, 2);
    EXPECT_EQ(Names(pool.GetList()), "C");
    EXPECT_FALSE(pool.Contains(a));
    pool.RemoveReference(&hook);
}

// A deselect listener that takes the object out of the pool during a clear:
// the clear does not erase that entry again, does not delete the object that
// has left, and the pool ends empty.
TEST(PoolReentry, ClearWhoseDeselectListenerRemovesTheObject)
{
    pqPool pool;
    auto* first = new Item(wxT("Fixture"), wxT("1"), wxT("first"));
    auto* doomed = new Item(wxT("Fixture"), wxT("2"), wxT("doomed"));
    auto* last = new Item(wxT("Fixture"), wxT("3"), wxT("last"));
    for (Item* item : {first, doomed, last})
    {
        pool.Add(item, false);
        item->SetSelected(true, false, 0);
    }
    Hook hook;
    hook.onDeselected = [&](wxCommandEvent& e) {
        if (e.GetEventObject() == doomed)
            pool.Remove(doomed, false);
    };
    doomed->AddReference(&hook);

    const int destroyedBefore = Item::s_Destroyed;
    pool.Clear(true, true, true);
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_TRUE(pool.GetList().IsEmpty());
    EXPECT_EQ(Item::s_Destroyed - destroyedBefore, 2);
    EXPECT_EQ(doomed->magic, Item::Alive);
    EXPECT_FALSE(doomed->IsSelected());
    doomed->RemoveReference(&hook);
    delete doomed;
}

// A deselect listener that removes the object that follows: the clear goes
// on with the list as it now stands.
TEST(PoolReentry, ClearWhoseDeselectListenerRemovesTheNextObject)
{
    std::vector<std::unique_ptr<Item>> owner;
    Item* a = Make(owner, wxT("A"));
    Item* b = Make(owner, wxT("B"));
    Item* c = Make(owner, wxT("C"));
    pqPool pool;
    for (Item* item : {a, b, c})
    {
        pool.Add(item, false);
        item->SetSelected(true, false, 0);
    }
    Hook hook;
    hook.onDeselected = [&](wxCommandEvent&) { pool.Remove(b, false); };
    a->AddReference(&hook);
    pool.Clear(true, false, true);
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());  // it left before the clear reached it
    EXPECT_FALSE(c->IsSelected());
    a->RemoveReference(&hook);
}
