// The filtered plan view and the filtered fixture view following the pool:
// exactly the shown objects are listened to, bulk changes are caught up
// once, a removed fixture is gone at once, and a closed view is called by
// nothing.
#include "PlanShow.h"

#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/Object/SortedPool.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/FixtureCanvas.h"
#include "common/TabPanel/TabInfo.h"

#include <gtest/gtest.h>

#include <vector>

using tbtest::PlanShow;

namespace
{
std::vector<pqObjectWithProperties*> Items(pqObjectWithPropertiesPool& list)
{
    std::vector<pqObjectWithProperties*> out;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
        out.push_back(node->GetData());
    return out;
}
}  // namespace

TEST_F(PlanShow, PlanViewListensToExactlyTheObjectsItShows)
{
    tbUniverse* u = AddUniverseAt(0, 1, 0, 0);
    tbFixture* f = AddFixture(1, 100, 0);
    tbNetworkItem* n = AddItem(wxT("10.0.0.2"), 200, 0);
    EXPECT_EQ(m_Canvas->GetShownCount(), 3u);
    EXPECT_TRUE(u->HasReference(m_Canvas));
    EXPECT_TRUE(f->HasReference(m_Canvas));

    m_View->SetFilter(wxT("GenericDescription==Universe"));
    EXPECT_EQ(m_Canvas->GetShownCount(), 1u);
    EXPECT_TRUE(u->HasReference(m_Canvas));
    EXPECT_FALSE(f->HasReference(m_Canvas));
    EXPECT_FALSE(n->HasReference(m_Canvas));

    // One changed object is placed alone: a renamed fixture that now matches
    // comes in without a rebuild.
    m_View->SetFilter(wxT("GenericName==Spot"));
    const int rebuilds = m_View->GetRebuildCount();
    EXPECT_EQ(m_Canvas->GetShownCount(), 0u);
    f->m_Name.SetValue(wxT("Spot"));
    g_Pool->NotifyChanged(f);
    EXPECT_TRUE(m_Canvas->IsObjectShown(f));
    EXPECT_TRUE(f->HasReference(m_Canvas));
    EXPECT_EQ(m_View->GetRebuildCount(), rebuilds);
    f->m_Name.SetValue(wxT("Wash"));
    g_Pool->NotifyChanged(f);
    EXPECT_FALSE(m_Canvas->IsObjectShown(f));
    EXPECT_FALSE(f->HasReference(m_Canvas));

    // Objects that are not canvas objects never reach the canvas.
    m_View->SetFilter(wxString());
    EXPECT_EQ(m_Canvas->GetShownCount(), 3u);
}

TEST_F(PlanShow, ClosedPlanTabIsCalledByNothingAfterItsFilterDroppedAnObject)
{
    tbFixture* f = AddFixture(1, 0, 0);
    tbUniverse* u = AddUniverseAt(0, 2, 100, 0);
    m_View->SetFilter(wxT("GenericDescription==Universe"));
    // The tab closes; the dropped fixture then changes, is selected and
    // deleted: under the sanitizers any call into the closed view shows.
    m_PlanFrame->Destroy();
    m_PlanFrame = nullptr;
    tbtest::PumpEvents();
    f->m_Name.SetValue(wxT("changed"));
    g_Pool->NotifyChanged(f);
    f->SetSelected(true, true);
    u->SetSelected(true, true);
    g_Pool->Remove(f, true, true, true);
    g_Pool->Remove(u, true, true, true);
    EXPECT_EQ(g_Pool->GetCount(), 0u);
}

TEST_F(PlanShow, BulkChangeIsFollowedOnceAtItsEnd)
{
    AddUniverseAt(0, 1, 0, 0);
    const int rebuilds = m_View->GetRebuildCount();
    g_Pool->BeginUpdate();
    EXPECT_TRUE(m_View->IsUpdating());
    for (int i = 0; i < 3; ++i)
        AddFixture(10 + i, 50.0 * i, 100);
    g_Pool->NotifyChanged(g_Pool->GetList().GetFirst()->GetData());
    EXPECT_EQ(m_Canvas->GetShownCount(), 1u);
    EXPECT_EQ(m_View->GetRebuildCount(), rebuilds);
    g_Pool->EndUpdate();
    EXPECT_EQ(m_View->GetRebuildCount(), rebuilds + 1);
    EXPECT_EQ(m_Canvas->GetShownCount(), 4u);

    // A removal during a bulk change leaves the canvas at once.
    tbFixture* gone = dynamic_cast<tbFixture*>(g_Pool->GetList().GetLast()->GetData());
    g_Pool->BeginUpdate();
    g_Pool->Remove(gone, true, true, true);
    EXPECT_EQ(m_Canvas->GetShownCount(), 3u);
    g_Pool->EndUpdate();

    // After detaching, the view shows nothing and follows nothing.
    m_View->DetachObjects();
    EXPECT_EQ(m_Canvas->GetShownCount(), 0u);
    AddFixture(99, 0, 0);
    EXPECT_EQ(m_Canvas->GetShownCount(), 0u);
    EXPECT_FALSE(g_Pool->HasReference(m_View));
}

TEST_F(PlanShow, FilterColumnsComeOncePerKind)
{
    AddFixture(1, 0, 0);
    const wxArrayString afterFixture = m_View->GetFilterCombo()->GetWords();
    EXPECT_NE(afterFixture.Index(wxT("Name")), wxNOT_FOUND);
    // A second object of a kind already seen offers nothing new.
    AddFixture(2, 10, 0);
    EXPECT_EQ(m_View->GetFilterCombo()->GetWords().size(), afterFixture.size());
    // A new kind offers its columns on its first notification.
    AddItem(wxT("10.0.0.7"), 0, 50);
    EXPECT_GT(m_View->GetFilterCombo()->GetWords().size(), afterFixture.size());
}

// ---------------------------------------------------------------------------
// The fixture view

class FixtureViewShow : public PlanShow
{
protected:
    tbFixture* AddNamed(unsigned id, const wxString& manufacturer, const wxString& name)
    {
        // Named before it joins the show, as a loaded or added fixture is.
        auto* f = new tbFixture();
        f->m_Id.SetValue(id);
        f->SetOwner(g_PropertyGrid);
        f->m_Manufacturer.SetValue(manufacturer);
        f->m_Name.SetValue(name);
        g_Pool->Add(f, true, false);
        return f;
    }
    tbFilterFixtureCanvas* MakeView(const wxString& filter)
    {
        return new tbFilterFixtureCanvas(m_PlanFrame, wxID_ANY, g_Pool, wxT("Levels"), filter);
    }
};

TEST_F(FixtureViewShow, FixtureConditionIsAddedUnlessPresent)
{
    const struct
    {
        const char* given;
        const char* kept;
    } cases[] = {
        {"", "GenericDescription==Fixture"},
        {"GenericType==Spot", "GenericType==Spot,GenericDescription==Fixture"},
        {"GenericName==A, GenericDescription==Fixture", "GenericName==A, GenericDescription==Fixture"},
        {"GenericDescription==Fixture,GenericName==A", "GenericDescription==Fixture,GenericName==A"},
    };
    for (const auto& c : cases)
    {
        tbFilterFixtureCanvas* view = MakeView(wxString::FromUTF8(c.given));
        EXPECT_EQ(view->GetFilter(), wxString::FromUTF8(c.kept)) << c.given;
        view->SetFilter(wxString::FromUTF8(c.given));
        EXPECT_EQ(view->GetFilter(), wxString::FromUTF8(c.kept)) << c.given;
        view->Destroy();
    }
}

TEST_F(FixtureViewShow, LoadIsShownSortedAboutHalfASecondAfterItEnds)
{
    tbFilterFixtureCanvas* view = MakeView(wxString());
    EXPECT_EQ(view->GetList().GetCount(), 0u);
    const int poolRebuilds = view->GetPoolRebuildCount();
    g_Pool->BeginUpdate();
    tbFixture* c = AddNamed(3, wxT("Corvo"), wxT("c"));
    tbFixture* a = AddNamed(1, wxT("Alto"), wxT("b"));
    tbFixture* b = AddNamed(2, wxT("Alto"), wxT("a"));
    AddUniverseAt(0, 1, 0, 0);
    EXPECT_EQ(view->GetList().GetCount(), 0u);
    EXPECT_EQ(view->GetPoolRebuildCount(), poolRebuilds) << "nothing followed during the load";
    EXPECT_FALSE(view->IsRefreshPending());
    g_Pool->EndUpdate();
    EXPECT_EQ(view->GetPoolRebuildCount(), poolRebuilds + 1);
    EXPECT_TRUE(view->IsRefreshPending());
    EXPECT_EQ(view->GetList().GetCount(), 0u) << "the shown list waits for the refresh";
    for (int i = 0; i < 40 && view->IsRefreshPending(); ++i)
        tbtest::PumpEvents(50);
    EXPECT_EQ(Items(view->GetList()), (std::vector<pqObjectWithProperties*>{b, a, c}));

    // A removed fixture is gone at once, also within a bulk change.
    g_Pool->BeginUpdate();
    g_Pool->Remove(a, true, true, true);
    EXPECT_EQ(Items(view->GetList()), (std::vector<pqObjectWithProperties*>{b, c}));
    EXPECT_EQ(view->GetFixturePool()->GetCount(), 2u);
    g_Pool->EndUpdate();
    // Outside a bulk change an added fixture is placed alone, sorted.
    const int rebuilt = view->GetPoolRebuildCount();
    tbFixture* d = AddNamed(4, wxT("Bravo"), wxT("d"));
    EXPECT_EQ(view->GetPoolRebuildCount(), rebuilt);
    EXPECT_EQ(Items(view->GetFixturePool()->GetList()), (std::vector<pqObjectWithProperties*>{b, d, c}));
    g_Pool->Remove(d, true, true, true);
    EXPECT_EQ(Items(view->GetList()), (std::vector<pqObjectWithProperties*>{b, c}));
    view->Rebuild();
    EXPECT_EQ(Items(view->GetList()), (std::vector<pqObjectWithProperties*>{b, c}));

    // A detached view ignores the pool, filters and its timer.
    view->DetachObjects();
    EXPECT_TRUE(view->IsDetached());
    EXPECT_EQ(view->GetList().GetCount(), 0u);
    AddNamed(5, wxT("Echo"), wxT("e"));
    view->SetFilter(wxT("GenericName==e"));
    EXPECT_FALSE(view->IsRefreshPending());
    view->Rebuild();
    EXPECT_EQ(view->GetList().GetCount(), 0u);
    view->Destroy();
    tbtest::PumpEvents();
}

TEST_F(FixtureViewShow, EmptyPoolLeavesTheListEmptyAndTabDescriptionKeepsFilter)
{
    tbFilterFixtureCanvas* view = MakeView(wxT("GenericType==Spot"));
    view->Rebuild();
    EXPECT_EQ(view->GetList().GetCount(), 0u);
    tbTabInfo tab;
    view->StoreTabInfo(&tab);
    EXPECT_EQ(tab.Type, wxT("tbFilterFixtureCanvas"));
    EXPECT_EQ(tab.Name, wxT("Levels"));
    EXPECT_EQ(tab.Filter, wxT("GenericType==Spot,GenericDescription==Fixture"));
    view->Destroy();
    tbtest::PumpEvents();
}

// The shown list drops a removed fixture through its own index of nodes:
// first, middle and last of the list, within a bulk change, and again after
// a rebuild made the list anew. A stale node would be a use after free here.
TEST_F(FixtureViewShow, ShownFixturesRemovedAnywhereLeaveTheRestInOrder)
{
    std::vector<tbFixture*> f;
    for (unsigned i = 0; i < 7; ++i)
        f.push_back(AddNamed(i + 1, wxT("Alto"), wxString::Format(wxT("n%u"), i)));
    tbFilterFixtureCanvas* view = MakeView(wxString());
    std::vector<pqObjectWithProperties*> expected(f.begin(), f.end());
    ASSERT_EQ(Items(view->GetList()), expected);
    auto remove = [&](size_t at) {
        pqObjectWithProperties* gone = expected[at];
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        g_Pool->Remove(gone, true, true, true);
        EXPECT_EQ(Items(view->GetList()), expected);
    };
    remove(0);                    // first
    remove(2);                    // middle
    remove(expected.size() - 1);  // last
    g_Pool->BeginUpdate();
    remove(1);
    g_Pool->EndUpdate();
    view->Rebuild();
    EXPECT_EQ(Items(view->GetList()), expected);
    while (!expected.empty())
        remove(0);
    EXPECT_EQ(view->GetList().GetCount(), 0u);
    view->Destroy();
    tbtest::PumpEvents();
}
