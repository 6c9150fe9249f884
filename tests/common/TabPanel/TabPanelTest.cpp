#include "common/TabPanel/TabPanel.h"

#include "Library/Object/Pool.h"
#include "common/Dialogs/FilterList.h"
#include "common/TembraObjects/Universe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <memory>

// Before the show is cleared the frame empties the pool's listeners; the list
// tabs must then let go of the pool too, or their destruction reaches a pool
// that is gone.
TEST(TabPanel, ClearTabContentsReleasesThePoolOfEveryListTab)
{
    auto* pool = new pqPool();
    auto* universe = new tbUniverse();
    universe->m_Id.SetValue(4);
    pool->Add(universe);
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"));
    tbTabPanel* panel = new tbTabPanel(frame, wxID_ANY, wxT("0"));
    tbFilterList* first = new tbFilterList(panel, wxID_ANY, pool, wxT("Universes"), wxT("GenericDescription==Universe"));
    tbFilterList* second = new tbFilterList(panel, wxID_ANY, pool, wxT("All"), wxString());
    panel->InsertTab(first, wxString(), -1);
    panel->InsertTab(second, wxString(), -1);
    panel->InsertTab(new wxPanel(panel, wxID_ANY), wxT("other"), -1);
    ASSERT_EQ(first->GetPool(), pool);

    pool->RemoveAllReferences();
    panel->ClearTabContents();
    EXPECT_EQ(first->GetPool(), nullptr);
    EXPECT_EQ(second->GetPool(), nullptr);
    EXPECT_EQ(pool->GetReferenceCount(), 0u);

    pool->Clear(false, true);
    delete pool;
    frame->Destroy();
    tbtest::PumpEvents();
}

TEST(TabPanel, NewPanelNameTakesTheSmallestFreeNumber)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"));
    new tbTabPanel(frame, wxID_ANY, wxT("0"));
    new tbTabPanel(frame, wxID_ANY, wxT("2"));
    wxFrame* floating = new wxFrame(frame, wxID_ANY, wxT("floating"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
                                    wxT("frame"));
    new tbTabPanel(floating, wxID_ANY, wxT("1"));
    EXPECT_EQ(tbTabPanel::NewPanelName(frame->GetChildren()), wxString(wxT("3")));
    frame->Destroy();
    tbtest::PumpEvents();
}
