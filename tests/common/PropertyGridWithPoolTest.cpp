// The application's grid over the show's pool: a bulk change suspends it, and
// its end resynchronises the shown objects with the pool's selection.
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/PropertyGridWithPool.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>
#include <vector>

namespace
{
// Each item gives the grid one category property and one text property holding its name; the tests
// later look up the row "GenericName" and check its value against these names.
class Item : public pqObjectWithProperties
{
public:
    Item(pqPropertyGrid* grid, const wxString& name) : pqObjectWithProperties(grid)
    {
        m_Generic.Init(this, wxT("Generic"));
        AddProperty(&m_Generic);
        m_Name.Init(this, wxT("Name"), wxPG_LABEL, 0, name);
        AddProperty(&m_Name);
    }
    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
};

// Shows a frame holding the grid bound to m_Pool, with items named a to d added to the pool in
// that order, so At(i) is the i-th object in pool order.
class PropertyGridWithPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(400, 400));
        m_Grid = new tbPropertyGridWithPool(m_Frame, &m_Pool);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Grid, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->Show();
        for (const wxChar* name : {wxT("a"), wxT("b"), wxT("c"), wxT("d")})
        {
            m_Items.push_back(std::make_unique<Item>(m_Grid, name));
            m_Pool.Add(m_Items.back().get());
        }
        // Lets the frame and grid handle the events from showing and from the four additions
        // before any test begins.
        tbtest::PumpEvents(150);
    }
    void TearDown() override
    {
        // Both the pool and the items drop their references before the frame is destroyed and its
        // events run; the items themselves are freed by m_Items last, after the pool has been
        // cleared.
        m_Pool.RemoveAllReferences();
        for (auto& item : m_Items)
            item->RemoveAllReferences();
        m_Frame->Destroy();
        tbtest::PumpEvents();
        m_Pool.Clear(false);
        m_Items.clear();
    }
    // Copies the grid's current objects so tests can compare them, order included, with an
    // expected list.
    std::vector<pqObjectWithProperties*> Shown()
    {
        pqObjectWithPropertiesPool list;
        m_Grid->GetObjects(list);
        return std::vector<pqObjectWithProperties*>(list.begin(), list.end());
    }
    Item* At(size_t i) { return m_Items[i].get(); }
    // Waits 260 ms, then up to 30 more rounds of 100 ms while a refill is still pending, so about
    // 3.26 s at most.
    void Settle()
    {
        tbtest::PumpEvents(260);
        for (int i = 0; i < 30 && m_Grid->IsRefillPending(); ++i)
            tbtest::PumpEvents(100);
    }

    pqPool m_Pool;
    wxFrame* m_Frame = nullptr;
    tbPropertyGridWithPool* m_Grid = nullptr;
    std::vector<std::unique_ptr<Item>> m_Items;
};
}  // namespace

TEST_F(PropertyGridWithPoolTest, ABulkChangeSuspendsAndItsEndShowsThePoolsSelection)
{
    EXPECT_TRUE(m_Pool.HasReference(m_Grid));
    EXPECT_EQ(m_Grid->GetPool(), &m_Pool);
    EXPECT_EQ(m_Grid->GetName(), wxT("wxPropertyGrid"));
    At(3)->SetSelected(true);
    ASSERT_EQ(Shown(), (std::vector<pqObjectWithProperties*>{At(3)}));

    m_Pool.BeginUpdate();
    EXPECT_TRUE(m_Grid->IsSuspended());
    At(2)->SetSelected(true);
    At(0)->SetSelected(true);
    At(3)->SetSelected(false);
    // While suspended, a direct deselection is refused and At(3) stays shown.
    EXPECT_FALSE(m_Grid->ObjectDeselected(At(3), true));
    EXPECT_EQ(Shown(), (std::vector<pqObjectWithProperties*>{At(3)})) << "selection changes are ignored";

    // The end of the update shows At(0) then At(2), pool order, though they were selected 2 then
    // 0.
    m_Pool.EndUpdate();
    EXPECT_FALSE(m_Grid->IsSuspended());
    EXPECT_EQ(Shown(), (std::vector<pqObjectWithProperties*>{At(0), At(2)})) << "the pool's selection, in pool order";
    Settle();
    // With two differently named objects shown, the name row holds no single value.
    ASSERT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName")));
    EXPECT_TRUE(m_Grid->GetPropertyByName(wxT("GenericName"))->IsValueUnspecified());

    // Following the selection again.
    At(1)->SetSelected(true);
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(PropertyGridWithPoolTest, AnEndWithoutABeginResynchronisesToo)
{
    At(1)->SetSelected(true);
    // The grid drops At(1) while it stays selected, so grid and pool disagree before the unpaired
    // EndUpdate.
    m_Grid->ObjectDeselected(At(1), false);  // the grid lost track of it
    ASSERT_TRUE(Shown().empty());
    m_Pool.EndUpdate();
    EXPECT_EQ(Shown(), (std::vector<pqObjectWithProperties*>{At(1)}));

    m_Grid->Suspend();
    At(2)->SetSelected(true);
    EXPECT_EQ(Shown().size(), 1u);
    // A change notice other than an update's end does not lift the suspension started by
    // Suspend().
    m_Pool.NotifyChanged(At(2));  // other codes leave the state alone
    EXPECT_TRUE(m_Grid->IsSuspended());
}

TEST_F(PropertyGridWithPoolTest, AnObjectDeletedDuringABulkChangeLeavesAtOnce)
{
    At(0)->SetSelected(true);
    At(2)->SetSelected(true);
    m_Pool.BeginUpdate();
    Item* doomed = At(2);
    m_Pool.Remove(doomed, true, false, false);
    // The item is freed while the grid is suspended; the grid must have dropped it already, or
    // Shown() would hold a freed pointer.
    m_Items.erase(m_Items.begin() + 2);  // deletes it
    EXPECT_EQ(Shown(), (std::vector<pqObjectWithProperties*>{At(0)})) << "deleted while suspended: gone at once";
    m_Pool.EndUpdate();
    EXPECT_EQ(Shown(), (std::vector<pqObjectWithProperties*>{At(0)}));
    Settle();
    // Only "a" remains shown, so the name row takes its value.
    EXPECT_EQ(m_Grid->GetPropertyByName(wxT("GenericName"))->GetValueAsString(), wxT("a"));
}

TEST(PropertyGridWithPoolDefault, MadeByClassNameWithoutAPool)
{
    // Created by class name with no parent or pool, the grid starts pool-less, unsuspended and
    // empty.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject(wxT("tbPropertyGridWithPool")));
    auto* grid = wxDynamicCast(made.get(), tbPropertyGridWithPool);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->GetPool(), nullptr);
    EXPECT_FALSE(grid->IsSuspended());
    EXPECT_EQ(grid->GetObjectCount(), 0u);
}
