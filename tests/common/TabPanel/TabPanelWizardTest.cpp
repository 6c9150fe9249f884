// The new-tab wizard: the captions and filters of its eleven list kinds and
// three views, default filters with blanks, universe views with and without
// universes, and a run pressed straight through.
#include "common/TabPanel/TabPanelWizard.h"

#include "Library/Dialogs/FilterComboCtrl.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace
{
// Each test gets a 700x500 frame that is already shown, to be the wizard's parent. For the test's
// span, the global g_Pool points at the fixture's own pool, so any code that reads the global sees
// only the objects a test adds.
class WizardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old global is kept so TearDown can put it back, even when another fixture or main
        // set it.
        m_OldPool = g_Pool;
        g_Pool = &m_Pool;
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"), wxPoint(0, 0), wxSize(700, 500));
        m_Frame->Show();
    }
    void TearDown() override
    {
        // The order matters: the frame and its pages are destroyed, and the deferred deletions
        // pumped, before the pool is emptied. Windows that still refer to the pool are therefore
        // gone first. The global is restored last.
        m_Frame->Destroy();
        tbtest::PumpEvents();
        m_Pool.Clear(false, true);
        g_Pool = m_OldPool;
    }
    // Gives the base filter of a list page's filter combo. A page that is not a tbFilterList, or
    // has no combo, yields "<no list>", so a wrong page kind fails the comparison instead of
    // dereferencing null.
    static wxString ListFilter(wxWindow* page)
    {
        auto* list = dynamic_cast<tbFilterList*>(page);
        return list && list->GetFilterCombo() ? list->GetFilterCombo()->GetBaseFilter() : wxString(wxT("<no list>"));
    }
    // The type goes in through a variant of long, and ApplyIdRange runs after the ID and type are
    // set and before the universe enters the pool.
    tbUniverse* AddUniverse(int type, int id, const wxString& name)
    {
        auto* u = new tbUniverse();
        u->m_Id.SetValue((uint32_t)id);
        u->m_UniverseType.SetValueFromVariant(wxVariant((long)type));
        u->m_Name.SetValue(name);
        u->ApplyIdRange();
        m_Pool.Add(u, true, false);
        return u;
    }

    // The fixture owns this pool by value; it outlives the frame because TearDown clears it only
    // after the windows are destroyed.
    pqPool m_Pool;
    pqPool* m_OldPool = nullptr;
    wxFrame* m_Frame = nullptr;
};
}  // namespace

// For every list kind, this checks the tab name and the list's base filter, once with no typed
// filter and once with a padded one.
TEST_F(WizardFixture, ListKindsGiveTheirCaptionsAndFilters)
{
    const struct
    {
        const char* caption;
        const char* condition;
    } kinds[] = {
        {"Fixtures", "GenericDescription==Fixture"},
        {"Universes", "GenericDescription==Universe"},
        {"Network Items", "GenericDescription==Network Item"},
        {"Groups", "GenericDescription==Group"},
        {"Layout", "GenericDescription==Layout"},
        {"RDM Devices", "GenericDescription==RDM Device"},
        {"Scenes", "GenericDescription==Scene"},
        {"Draw Objects", "GenericDescription==Draw Object"},
        {"VLANs", "GenericDescription==VLAN"},
        {"Shitlist", "GenericDescription==Fixture, GenericNote!="},
        {"Controlled", "GenericDescription==Fixture, GenericStatus!=Idle"},
    };
    // This keeps the table in step with the wizard: adding a list kind without a row here stops
    // the build.
    static_assert(sizeof(kinds) / sizeof(kinds[0]) == tbTabPanelWizard::LIST_KINDS, "every list kind");
    for (int kind = 0; kind < tbTabPanelWizard::LIST_KINDS; ++kind)
    {
        // The typed filter keeps its blanks in the tab name, but it is trimmed and put in front of
        // the kind's condition with ", ". For kind 0 and "  Name==x  ", the name is "  Name==x  "
        // and the filter is "Name==x, GenericDescription==Fixture".
        for (const char* typed : {"", "  Name==x  "})
        {
            tbTabPanelWizard wizard(m_Frame);
            wizard.m_TabType = tbTabPanelWizard::TAB_LIST;
            wizard.m_ListType = kind;
            wizard.m_DefaultFilter.SetValue(wxString::FromUTF8(typed));
            // Creating the filter page is what fills m_TabName from the typed text or the caption,
            // so it has to come before CreateTab.
            ASSERT_NE(wizard.CreatePage(tbTabPanelWizard::PAGE_LIST_FILTER, nullptr), nullptr);
            const wxString expectedName = *typed ? wxString::FromUTF8(typed) : wxString::FromUTF8(kinds[kind].caption);
            EXPECT_EQ(wizard.m_TabName.GetValue(), expectedName) << kind;
            wxWindow* page = wizard.CreateTab();
            ASSERT_NE(page, nullptr) << kind;
            // The page hangs under the wizard's parent frame, not under the wizard, so it survives
            // the wizard going out of scope.
            EXPECT_EQ(page->GetParent(), m_Frame);
            const wxString condition = wxString::FromUTF8(kinds[kind].condition);
            EXPECT_EQ(ListFilter(page), *typed ? wxT("Name==x, ") + condition : condition) << kind;
            EXPECT_EQ(page->GetName(), expectedName) << kind;
            // Each page is destroyed here, so pages from earlier rounds do not pile up under the
            // frame.
            page->Destroy();
        }
    }
}

TEST_F(WizardFixture, ViewKindsGiveTheirCaptionsAndFilters)
{
    // The plan view keeps only the trimmed typed filter, or an empty one. The fixture view appends
    // its own condition with a bare "," and no blank, unlike the list tabs' ", ".
    for (const char* typed : {"", " GenericType==Spot "})
    {
        const wxString filter = wxString::FromUTF8(typed);
        {
            tbTabPanelWizard wizard(m_Frame);
            wizard.m_TabType = tbTabPanelWizard::TAB_VIEW;
            wizard.m_ViewType = tbTabPanelWizard::VIEW_PLAN;
            wizard.m_DefaultFilter.SetValue(filter);
            wizard.CreatePage(tbTabPanelWizard::PAGE_VIEW_FILTER, nullptr);
            EXPECT_EQ(wizard.m_TabName.GetValue(), *typed ? filter : wxString(wxT("Plan View")));
            auto* plan = dynamic_cast<tbFilterCanvas*>(wizard.CreateTab());
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ(plan->GetFilter(), *typed ? wxString(wxT("GenericType==Spot")) : wxString());
            plan->Destroy();
        }
        {
            tbTabPanelWizard wizard(m_Frame);
            wizard.m_TabType = tbTabPanelWizard::TAB_VIEW;
            wizard.m_ViewType = tbTabPanelWizard::VIEW_FIXTURE;
            wizard.m_DefaultFilter.SetValue(filter);
            wizard.CreatePage(tbTabPanelWizard::PAGE_VIEW_FILTER, nullptr);
            EXPECT_EQ(wizard.m_TabName.GetValue(), *typed ? filter : wxString(wxT("Fixture View")));
            auto* fixtures = dynamic_cast<tbFilterFixtureCanvas*>(wizard.CreateTab());
            ASSERT_NE(fixtures, nullptr);
            EXPECT_EQ(fixtures->GetFilter(), *typed ? wxString(wxT("GenericType==Spot,GenericDescription==Fixture"))
                                                    : wxString(wxT("GenericDescription==Fixture")));
            fixtures->Destroy();
        }
    }
    // Unknown kinds make no page.
    tbTabPanelWizard wizard(m_Frame);
    wizard.m_TabType = tbTabPanelWizard::TAB_VIEW;
    // 7 is used here as a view kind the wizard does not know.
    wizard.m_ViewType = 7;
    EXPECT_EQ(wizard.CreateTab(), nullptr);
    // With a tab type it does not know, CreateTab gives null without reading the view kind.
    wizard.m_TabType = 5;
    EXPECT_EQ(wizard.CreateTab(), nullptr);
    EXPECT_EQ(wizard.CreatePage(6007, nullptr), nullptr);
}

// With no universe, the choice stays empty and the name is "View " with its trailing blank. A
// universe's name keeps its double blank all the way into the tab's name.
TEST_F(WizardFixture, UniverseViewIsNamedAfterItsUniverseBlanksIncluded)
{
    {
        // No universe in the show: an empty choice, "View " and no universe.
        tbTabPanelWizard wizard(m_Frame);
        wizard.m_TabType = tbTabPanelWizard::TAB_VIEW;
        wizard.m_ViewType = tbTabPanelWizard::VIEW_UNIVERSE;
        ASSERT_NE(wizard.CreatePage(tbTabPanelWizard::PAGE_VIEW_FILTER, nullptr), nullptr);
        EXPECT_EQ(wizard.m_UniverseText, wxString());
        EXPECT_EQ(wizard.m_TabName.GetValue(), wxT("View "));
        auto* view = dynamic_cast<tbUniverseCanvas*>(wizard.CreateTab());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetUniverse(), nullptr);
        view->Destroy();
    }
    AddUniverse(0, 3, wxT("Front"));
    // The double blank inside this name checks that blanks are not collapsed anywhere between the
    // entry, the tab name and the canvas.
    tbUniverse* truss = AddUniverse(1, 5, wxT("Upstage truss  left"));
    tbTabPanelWizard wizard(m_Frame);
    wizard.m_TabType = tbTabPanelWizard::TAB_VIEW;
    wizard.m_ViewType = tbTabPanelWizard::VIEW_UNIVERSE;
    wizard.CreatePage(tbTabPanelWizard::PAGE_VIEW_FILTER, nullptr);
    // Entries come in pool order, each as the universe's name followed by its default name in
    // brackets.
    const wxArrayString entries = tbTabPanelWizard::UniverseEntries(m_Pool.GetList());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], wxT("Upstage truss  left (") + tbUniverse::MakeDefaultName(1, 5) + wxT(")"));
    // The view filter page preselects the first entry.
    EXPECT_EQ(wizard.m_UniverseText, entries[0]);
    wizard.m_UniverseText = entries[1];
    // Building the universe name page from the chosen entry gives "View " plus the name, without
    // the bracketed part. CreateTab then finds that same universe object from the entry.
    wizard.CreatePage(tbTabPanelWizard::PAGE_UNIVERSE_NAME, nullptr);
    EXPECT_EQ(wizard.m_TabName.GetValue(), wxT("View Upstage truss  left"));
    auto* view = dynamic_cast<tbUniverseCanvas*>(wizard.CreateTab());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetUniverse(), truss);
    EXPECT_EQ(view->GetName(), wxT("View Upstage truss  left"));
    view->Destroy();
}

TEST_F(WizardFixture, NextThroughEveryPageMakesAFixtureList)
{
    // The recorder's callback answers each dialog it is given with wxID_OK.
    tbtest::ModalRecorder rec(0x0004, wxID_OK);
    rec.OnDialog([](wxDialog*) { return (int)wxID_OK; });
    tbTabPanelWizard wizard(m_Frame);
    EXPECT_EQ(wizard.GetTitle(), wxT("Create new tab"));
    // Pressing through with the wizard's own defaults ends with a list tab of the first kind and
    // no typed filter, so the result is the "Fixtures" list.
    wizard.Run();
    ASSERT_EQ(wizard.GetReturnCode(), wxID_OK);
    wxWindow* page = wizard.CreateTab();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), wxT("Fixtures"));
    EXPECT_EQ(ListFilter(page), wxT("GenericDescription==Fixture"));
    page->Destroy();
}
