/*
 * Tests tbFilterList as a tab hosted in a tab panel. The fixture builds a frame and a
 * RecordingTabPanel that captures AddTab calls. It adds a pool holding two items and a list tab
 * whose base filter is "GenericDescription==Fixture"; the first column is removed, so Name and
 * Number remain. TypeAndSettle drives the filter combo's delayed update with a fake clock.
 * ShiftReturn sends the key that turns the typed text into a new-tab request, and the tests follow
 * that request through a name dialog to the panel, as well as checking the look and the stored tab
 * description.
 */
#include "common/Dialogs/FilterList.h"
#include "common/TabPanel/TabInfo.h"
#include "common/TabPanel/TabPanel.h"

#include "../../Library/Dialogs/FilterTestKinds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include "common/Dialogs/StringDialogs.h"

#include <memory>

using filtertest::Item;

namespace
{
// A tab panel that records the tabs it is asked to add.
class RecordingTabPanel : public tbTabPanel
{
public:
    using tbTabPanel::tbTabPanel;
    // Stores a copy of the description rather than the pointer, so the recorded tabs stay readable
    // whatever the caller does afterwards; it always reports success.
    bool AddTab(tbTabInfo* description, int index) override
    {
        added.push_back(*description);
        indices.push_back(index);
        return true;
    }
    // added and indices run in parallel: entry n of each comes from the same AddTab call.
    std::vector<tbTabInfo> added;
    std::vector<int> indices;
};

class ListTabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("tabs"), wxDefaultPosition, wxSize(700, 400));
        panel = new RecordingTabPanel(frame, wxID_ANY, wxT("0"));
        items.push_back(std::make_unique<Item>(wxT("Fixture"), wxT("spot"), wxT("1")));
        items.push_back(std::make_unique<Item>(wxT("Universe"), wxT("u"), wxT("2")));
        for (auto& i : items)
            pool.Add(i.get(), false);
        tab = new tbFilterList(panel, -1, &pool, wxT("Fixtures"), wxT("GenericDescription==Fixture"));
        // A default Item serves as the template from which the columns are built.
        Item templ;
        tab->SetColumnsFromObject(&templ);
        tab->RemoveColumn(0);  // two shown columns: Name and Number
        tab->Refresh();
        panel->InsertTab(tab, wxEmptyString, -1);
        frame->Show();
    }
    void TearDown() override
    {
        // Deleting the frame also deletes its children, the panel and the tab, before the pool
        // they point at is cleared.
        delete frame;
        pool.Clear(false, false, false);
    }

    void TypeAndSettle(const wxString& text)
    {
        pqFilterComboCtrl* combo = tab->GetFilterCombo();
        long long now = 0;
        // The combo reads time from this lambda, so adding 300 to now makes its pending timer due
        // without real waiting. The clock is reset afterwards because the lambda captures a local
        // by reference.
        combo->SetClock([&now] { return now; });
        combo->GetTextCtrl()->SetValue(text);
        combo->GetTextCtrl()->SetInsertionPointEnd();
        now += 300;
        combo->RunDueTimer();
        combo->SetClock(nullptr);
    }
    void ShiftReturn()
    {
        // Builds a Shift+Return key-down and hands it straight to the text control's handler, as a
        // key press would.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.m_shiftDown = true;
        wxTextCtrl* text = tab->GetFilterCombo()->GetTextCtrl();
        key.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(key);
    }

    wxFrame* frame = nullptr;
    RecordingTabPanel* panel = nullptr;
    tbFilterList* tab = nullptr;
    pqPool pool;
    std::vector<std::unique_ptr<Item>> items;
};
}  // namespace

TEST_F(ListTabTest, HasTheDarkLookAndItsClassName)
{
    EXPECT_EQ(tab->GetBackgroundColour(), wxColour(30, 30, 30));
    EXPECT_EQ(tab->GetForegroundColour(), wxColour(150, 150, 150));
    EXPECT_EQ(tab->GetList()->GetBackgroundColour(), wxColour(30, 30, 30));
    EXPECT_EQ(wxString(tab->GetClassInfo()->GetClassName()), wxT("tbFilterList"));
}

TEST_F(ListTabTest, StoresItsDescription)
{
    // A custom width on the first column must come back unchanged in the stored widths.
    tab->GetList()->SetColumnWidth(0, 133);
    TypeAndSettle(wxT("spot"));
    tab->GetFilterCombo()->AddToHistory(wxT("spot"));
    tbTabInfo info;
    info.Name = wxT("to be replaced");
    tab->StoreTabInfo(&info);
    EXPECT_EQ(info.Type, wxT("tbFilterList"));
    EXPECT_EQ(info.Name, wxT("Fixtures"));
    EXPECT_EQ(info.Filter, wxT("GenericDescription==Fixture"));  // without the typed text
    EXPECT_EQ(info.History, filtertest::Strings({wxT("spot")}));
    // Only the shown columns are stored, with the first one already removed in SetUp.
    EXPECT_EQ(info.ColumnLabels, filtertest::Strings({wxT("Name"), wxT("Number")}));
    ASSERT_EQ(info.ColumnWidths.size(), 2u);
    EXPECT_EQ(info.ColumnWidths[0], 133);
    EXPECT_EQ(info.ColumnWidths[1], tab->GetList()->GetColumnWidth(1));

    // An independent copy.
    tab->RemoveColumn(1);
    EXPECT_EQ(info.ColumnLabels.size(), 2u);
}

TEST_F(ListTabTest, ShiftReturnAsksThePanelForANewTab)
{
    TypeAndSettle(wxT("spot"));
    tbtest::ModalRecorder modal;
    wxString proposed, title;
    // Answers only a tbStringDialog and returns -1 for any other dialog. It records the title and
    // the proposed name, then renames the tab to Spots and confirms.
    modal.OnDialog([&](wxDialog* dialog) {
        auto* entry = dynamic_cast<tbStringDialog*>(dialog);
        if (!entry)
            return -1;
        title = dialog->GetTitle();
        proposed = entry->m_Text->GetValue();
        entry->m_Text->SetValue(wxT("Spots"));
        return static_cast<int>(wxID_OK);
    });
    ShiftReturn();
    ASSERT_EQ(modal.Count(), 1u);
    EXPECT_EQ(title, wxT("New Tab Name"));
    // The proposal joins the typed text and the tab's name: "spot", a space, then "Fixtures".
    EXPECT_EQ(proposed, wxT("spot Fixtures"));
    ASSERT_EQ(panel->added.size(), 1u);
    EXPECT_EQ(panel->added[0].Name, wxT("Spots"));
    // The new tab's filter is the tab's base filter followed by a comma and the typed text.
    EXPECT_EQ(panel->added[0].Filter, wxT("GenericDescription==Fixture,spot"));
    EXPECT_EQ(panel->added[0].Type, wxT("tbFilterList"));
    EXPECT_EQ(panel->indices[0], -1);
}

TEST_F(ListTabTest, CancelledTabRequestAddsNothing)
{
    TypeAndSettle(wxT("spot"));
    tbtest::ModalRecorder modal;  // answers every dialog with Cancel
    ShiftReturn();
    EXPECT_EQ(modal.Count(), 1u);
    EXPECT_TRUE(panel->added.empty());
}

TEST_F(ListTabTest, RequestWithoutATabPanelIsDropped)
{
    // Its parent is the frame, not a tab panel, so a request raised by this tab has no panel to
    // reach.
    auto* loose = new tbFilterList(frame, -1, &pool, wxT("Loose"), wxEmptyString);
    wxCommandEvent request(pqEVT_FILTER_TEXT_CHANGED, 6001);
    request.SetString(wxT("x"));
    loose->GetEventHandler()->ProcessEvent(request);  // the description is freed here (ASan checks)
    // After handling, the event holds no client data.
    EXPECT_EQ(request.GetClientData(), nullptr);
}
