// List tabs as pages of a tab panel: re-applying a page's filter neither
// changes the current tab nor loses a tab, and pages that are not current
// stay hidden.
#include "common/Dialogs/FilterList.h"
#include "common/TabPanel/TabPanel.h"

#include "../../Library/Dialogs/FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>

using filtertest::Item;

namespace
{
// Fixture: a frame with a tab panel named "0", three "Fixture" items in a pool, and three list
// tabs over that pool, with the middle tab selected.
class ListTabInNotebook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"), wxDefaultPosition, wxSize(800, 500));
        notebook = new tbTabPanel(frame, wxID_ANY, wxT("0"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(notebook, 1, wxEXPAND);
        frame->SetSizer(sizer);
        for (const wxChar* name : {wxT("spot 1"), wxT("spot 2"), wxT("wash")})
        {
            items.push_back(std::make_unique<Item>(wxT("Fixture"), name, wxT("1")));
            // The items stay owned by the items vector; the pool is emptied in TearDown after the
            // frame is gone.
            pool.Add(items.back().get(), false);
        }
        for (const wxChar* name : {wxT("Universes"), wxT("Fixtures"), wxT("All")})
        {
            auto* tab = new tbFilterList(notebook, -1, &pool, name, wxString());
            Item templ;
            tab->SetColumnsFromObject(&templ);
            tab->Refresh();
            // The panel also holds a new-tab page, which gives the four pages the test counts.
            notebook->InsertTab(tab, name, -1);
            tabs.push_back(tab);
        }
        frame->Show();
        frame->Layout();
        notebook->SetSelection(1);
        tbtest::PumpEvents(50);
    }
    void TearDown() override
    {
        // The frame, and with it the tabs built over &pool, is deleted before the pool is cleared.
        delete frame;
        pool.Clear(false, false, false);
    }
    void TypeAndSettle(tbFilterList* tab, const wxString& text)
    {
        pqFilterComboCtrl* combo = tab->GetFilterCombo();
        long long now = 0;
        // A fake clock starting at 0 stands in for the real one; advancing it by 300 and running
        // the due timer applies the typed filter at once rather than after real time passes.
        combo->SetClock([&now] { return now; });
        combo->GetTextCtrl()->SetValue(text);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += 300;
        combo->RunDueTimer();
        // The clock is reset before returning because the lambda refers to the local now.
        combo->SetClock(nullptr);
    }

    wxFrame* frame = nullptr;
    tbTabPanel* notebook = nullptr;
    std::vector<tbFilterList*> tabs;
    pqPool pool;
    std::vector<std::unique_ptr<Item>> items;
};
}  // namespace

TEST_F(ListTabInNotebook, ReapplyingTheFilterKeepsTheCurrentTabAndEveryTab)
{
    ASSERT_EQ(notebook->GetSelection(), 1);
    for (const wxChar* text : {wxT("spot"), wxT("spot 1"), wxT(""), wxT("wash")})
    {
        TypeAndSettle(tabs[1], text);
        tbtest::PumpEvents(20);
        EXPECT_EQ(notebook->GetSelection(), 1) << "after typing '" << wxString(text) << "'";
        EXPECT_EQ(notebook->GetPageCount(), 4u);  // with the new-tab page
        EXPECT_TRUE(tabs[1]->IsShown());
        EXPECT_FALSE(tabs[0]->IsShown());
        EXPECT_FALSE(tabs[2]->IsShown());
    }
    // After "wash", one of the three items matches.
    EXPECT_EQ(tabs[1]->GetList()->GetItemCount(), 1);

    // A page that is not current re-applies its filter and stays hidden.
    TypeAndSettle(tabs[2], wxT("spot"));
    EXPECT_EQ(notebook->GetSelection(), 1);
    EXPECT_FALSE(tabs[2]->IsShown());
    // "spot" matches "spot 1" and "spot 2", so the hidden page still lists 2.
    EXPECT_EQ(tabs[2]->GetList()->GetItemCount(), 2);
}
