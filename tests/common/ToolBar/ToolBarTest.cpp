// The tool bar: the grid of cells, the state colours, the context menu, the
// hidden fixed buttons, and the lifetimes of tool entries and button windows.
#include "ToolShow.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/TembraObjects/ObjectTestKit.h"
#include "common/ToolBar/ToolBar.h"
#include "common/UpdatePropList.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <memory>

using tbtest::ToolShow;

namespace
{
const wxColour kRed(180, 0, 0), kGreen(0, 180, 0), kGrey(150, 150, 150);

struct Fixed
{
    int id;
    const char* label;
    bool on;
    wxColour onColour, offColour;
};
const Fixed kFixed[] = {
    {6019, "Update Network Items", false, kRed, kGreen},
    {6017, "Detect sACN Universes", true, kGreen, kRed},
    {6021, "Highlight", true, kGrey, kGrey},
    {6020, "Enable RDM", true, kGrey, kGrey},
    {6085, "RDM Discovery", false, kGrey, kGrey},
    {6086, "RDM Additional Discovery", false, kGrey, kGrey},
    {6048, "Capture Scene", true, kGrey, kGrey},
    {6046, "Add Tool", true, kGrey, kGrey},
};

std::vector<wxString> Items(wxMenu* menu)
{
    std::vector<wxString> items;
    for (wxMenuItem* item : menu->GetMenuItems())
        items.push_back(item->IsSeparator() ? wxString(wxT("-")) : item->GetItemLabelText());
    return items;
}
}  // namespace

class ToolBarTest : public ToolShow
{
protected:
    void SetUp() override
    {
        ToolShow::SetUp();
        m_Window = new wxFrame(nullptr, wxID_ANY, wxT("bar"), wxDefaultPosition, wxSize(400, 600));
        // The bar keeps the size a test gives it (a frame sizes its only child).
        auto* holder = new wxPanel(m_Window);
        m_Bar = new tbToolBar(holder, wxID_ANY);
        int number = 0;
        for (const Fixed& f : kFixed)
            m_Bar->AddButton(f.id, wxString::FromUTF8(f.label), wxNullBitmap, f.on, f.onColour, f.offColour, number++);
        m_Window->Show();
        m_OldUpdates = g_UpdatePropList;
        g_UpdatePropList = &m_Updates;
    }
    void TearDown() override
    {
        g_UpdatePropList = m_OldUpdates;
        ToolShow::TearDown();
        m_Window->Destroy();
        tbtest::PumpEvents();
    }
    tbToolObject* AddTool(const wxString& name)
    {
        tbToolObject* t = Tool(tbToolObject::TOOL_SWITCH_NODE_CONFIG);
        t->m_Name.SetValue(name);
        m_Bar->AddTool(t);
        return t;
    }
    void Build(int width)
    {
        m_Bar->SetSize(width, 600);
        m_Bar->BuildButtons();
    }
    static void Click(wxBitmapButton* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }
    void Command(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        m_Bar->OnMenuCommand(e);
    }
    wxPoint Centre(tbToolBarEntry* e) { return e->m_Button->GetScreenRect().GetPosition() + wxPoint(5, 5); }

    wxFrame* m_Window = nullptr;
    tbToolBar* m_Bar = nullptr;
    tbUpdatePropList m_Updates;
    tbUpdatePropList* m_OldUpdates = nullptr;
};

TEST_F(ToolBarTest, CellsPerRowAndRows)
{
    EXPECT_EQ(tbToolBar::CellsPerRow(230), 3);
    EXPECT_EQ(tbToolBar::CellsPerRow(229), 2);
    EXPECT_EQ(tbToolBar::CellsPerRow(69), 0);
    EXPECT_EQ(tbToolBar::CellsPerRow(70), 1);
    for (const wxString& name : {wxT("one"), wxT("two"), wxT("three"), wxT("four")})
        AddTool(name);
    Build(230);
    EXPECT_EQ(m_Bar->GetRowCount(), 4);
    Build(229);
    EXPECT_EQ(m_Bar->GetRowCount(), 6);
    // Fixed buttons first, the tools after them in the order they came.
    EXPECT_EQ(m_Bar->GetEntry(8)->m_Label, wxT("one"));
    EXPECT_EQ(m_Bar->GetEntry(11)->m_Label, wxT("four"));
    EXPECT_EQ(m_Bar->GetEntry(8)->m_Id, -1);
    EXPECT_EQ(m_Bar->GetEntry(8)->m_Number, -1);
    // Narrower than one cell: nothing is shown.
    Build(60);
    EXPECT_EQ(m_Bar->GetRowCount(), 0);
    EXPECT_EQ(m_Bar->FindButton(6019)->m_Button, nullptr);
}

TEST_F(ToolBarTest, EveryFixedLabelIsReadableInItsCell)
{
    // Four cells a row; tall enough for every row, then so short that the
    // grid scrolls and its scroll bar takes width.
    for (const int height : {600, 90})
    {
        m_Bar->SetSize(310, height);
        m_Bar->BuildButtons();
        tbtest::PumpEvents(100);
        for (const Fixed& f : kFixed)
        {
            tbToolBarEntry* e = m_Bar->FindButton(f.id);
            ASSERT_NE(e, nullptr);
            wxStaticText* label = e->m_LabelCtrl;
            ASSERT_NE(label, nullptr) << f.label;
            const wxString where = wxString::Format(wxT("%s at height %d"), f.label, height);
            EXPECT_EQ(label->GetSize().x, int(tbToolBar::kCellWidth)) << where;
            // Every line within the cell, so that it wraps no further, and
            // every line within the label's height.
            wxWindow* grid = label->GetParent();
            wxClientDC dc(label);
            dc.SetFont(label->GetFont());
            const wxArrayString lines = wxSplit(label->GetLabel(), wxT('\n'), 0);
            wxString words;
            for (const wxString& line : lines)
            {
                EXPECT_LT(dc.GetTextExtent(line).x, label->GetSize().x) << where << ": " << line;
                words += (words.empty() ? wxString() : wxString(wxT(" "))) + line;
            }
            EXPECT_EQ(words, e->m_Label) << where;
            wxCoord textWidth = 0, textHeight = 0;
            dc.GetMultiLineTextExtent(label->GetLabel(), &textWidth, &textHeight);
            EXPECT_LE(textHeight, label->GetSize().y) << where;
            // The cell lies in the visible part of the grid, not under its
            // scroll bar.
            EXPECT_LE(label->GetRect().GetRight(), grid->GetClientSize().x - 1) << where;
            EXPECT_GE(label->GetRect().GetLeft(), 0) << where;
        }
    }
}

TEST_F(ToolBarTest, ButtonStatesAndTheirColours)
{
    Build(230);
    m_Bar->RebuildIfDirty();
    // A button added since the last rebuild has no window yet: nothing changes.
    m_Bar->AddButton(7000, wxT("Late"), wxNullBitmap, false, kRed, kGreen, 8);
    m_Bar->SetButtonState(7000, true);
    EXPECT_FALSE(m_Bar->FindButton(7000)->m_On);
    m_Bar->RebuildIfDirty();
    tbToolBarEntry* update = m_Bar->FindButton(6019);
    EXPECT_EQ(update->m_LabelCtrl->GetForegroundColour(), kGreen);
    EXPECT_FALSE(update->m_Button->IsThisEnabled());
    m_Bar->SetButtonState(6019, true);
    EXPECT_TRUE(update->m_On);
    EXPECT_EQ(update->m_LabelCtrl->GetForegroundColour(), kRed);
    EXPECT_TRUE(update->m_Button->IsThisEnabled());
    m_Bar->SetButtonState(6019, false);
    EXPECT_EQ(update->m_LabelCtrl->GetForegroundColour(), kGreen);
    EXPECT_FALSE(update->m_Button->IsThisEnabled());
    EXPECT_FALSE(m_Bar->IsDirty());

    // A hidden button keeps its state.
    Command(6017);
    Build(230);
    EXPECT_EQ(m_Bar->FindButton(6017)->m_Button, nullptr);
    m_Bar->SetButtonState(6017, false);
    EXPECT_TRUE(m_Bar->FindButton(6017)->m_On);
}

TEST_F(ToolBarTest, ContextMenus)
{
    tbToolObject* tool = AddTool(wxT("Smoke"));
    // Before the first rebuild the new entry has no button.
    std::unique_ptr<wxMenu> early(m_Bar->BuildContextMenu(wxPoint(-1000, -1000)));
    EXPECT_EQ(Items(early.get()).size(), 10u);
    Build(230);
    tbtest::PumpEvents();

    std::unique_ptr<wxMenu> overTool(m_Bar->BuildContextMenu(Centre(m_Bar->GetEntry(8))));
    std::vector<wxString> expected = {wxT("Add Tool"), wxT("Delete Tool"), wxT("Edit Tool"), wxT("-")};
    for (const Fixed& f : kFixed)
        expected.push_back(wxT("Show ") + wxString::FromUTF8(f.label));
    EXPECT_EQ(Items(overTool.get()), expected);
    EXPECT_EQ(m_Bar->GetContextTool(), tool);
    EXPECT_TRUE(overTool->IsChecked(6085));

    std::unique_ptr<wxMenu> empty(m_Bar->BuildContextMenu(wxPoint(-1000, -1000)));
    EXPECT_EQ(Items(empty.get()).size(), 10u);
    EXPECT_EQ(m_Bar->GetContextTool(), nullptr);

    // "Show Properties to Update" only over the first fixed button and only
    // with properties waiting.
    std::unique_ptr<wxMenu> noneWaiting(m_Bar->BuildContextMenu(Centre(m_Bar->FindButton(6019))));
    EXPECT_EQ(noneWaiting->FindItem(tbToolBar::ID_SHOW_UPDATE_PROPERTIES), nullptr);
    tbGroup* someone = Group(2, {});
    m_Updates.Add(someone, wxT("Port A"));
    std::unique_ptr<wxMenu> waiting(m_Bar->BuildContextMenu(Centre(m_Bar->FindButton(6019))));
    EXPECT_NE(waiting->FindItem(tbToolBar::ID_SHOW_UPDATE_PROPERTIES), nullptr);
    std::unique_ptr<wxMenu> elsewhere(m_Bar->BuildContextMenu(Centre(m_Bar->FindButton(6017))));
    EXPECT_EQ(elsewhere->FindItem(tbToolBar::ID_SHOW_UPDATE_PROPERTIES), nullptr);
    m_Updates.m_Entries.clear();
}

TEST_F(ToolBarTest, ShowItemsHideFixedButtonsForLayouts)
{
    Build(230);
    Command(6085);
    EXPECT_TRUE(m_Bar->IsDirty());
    EXPECT_EQ(m_Bar->GetHiddenToolNumbers(), std::vector<int>{4});
    m_Bar->RebuildIfDirty();
    EXPECT_EQ(m_Bar->FindButton(6085)->m_Button, nullptr);
    // Reading a layout hides the saved numbers again, and never shows one.
    Command(6085);
    EXPECT_TRUE(m_Bar->GetHiddenToolNumbers().empty());
    m_Bar->HideTool(4);
    m_Bar->HideTool(2);
    EXPECT_EQ(m_Bar->GetHiddenToolNumbers(), (std::vector<int>{2, 4}));
    // A tool entry never counts, whatever its number says.
    tbToolObject* tool = AddTool(wxT("Tool"));
    (void)tool;
    m_Bar->HideTool(-1);
    EXPECT_TRUE(m_Bar->GetEntry(8)->m_Shown);
}

TEST_F(ToolBarTest, DeleteToolGoesWithThePoolsNotice)
{
    tbToolObject* keep = AddTool(wxT("keep"));
    tbToolObject* gone = AddTool(wxT("gone"));
    gone->m_Confirmation.SetValue(true);
    Build(230);
    wxBitmapButton* oldButton = m_Bar->GetEntry(9)->m_Button;
    // Its question is open when it goes.
    Click(oldButton);
    EXPECT_TRUE(gone->m_ConfirmPending);
    tbtest::PoolCodes codes;
    g_Pool->AddReference(&codes);
    std::unique_ptr<wxMenu> menu(m_Bar->BuildContextMenu(Centre(m_Bar->GetEntry(9))));
    ASSERT_EQ(m_Bar->GetContextTool(), gone);
    Command(tbToolBar::ID_DELETE_TOOL);
    g_Pool->RemoveReference(&codes);
    EXPECT_EQ(codes.codes, std::vector<int>{pqPOOL_OBJECT_REMOVED});
    EXPECT_EQ(m_Bar->GetEntryCount(), 9u);
    EXPECT_EQ(m_Bar->GetContextTool(), nullptr);
    tbtest::PumpEvents();
    EXPECT_TRUE(Questions().empty());
    // Its old button runs nothing until the rebuild takes it.
    Click(oldButton);
    EXPECT_TRUE(m_PartialLoads.empty());
    m_Bar->RebuildIfDirty();
    EXPECT_EQ(m_Bar->GetEntry(8)->m_Tool, keep);

    // Whatever deletes a tool drops its entry: a cleared pool too.
    g_Pool->Clear(true, true);
    EXPECT_EQ(m_Bar->GetEntryCount(), 8u);
    m_Bar->RebuildIfDirty();
    // RemoveTools keeps the fixed buttons and marks the bar.
    AddTool(wxT("x"));
    m_Bar->RebuildIfDirty();
    m_Bar->RemoveTools();
    EXPECT_EQ(m_Bar->GetEntryCount(), 8u);
    EXPECT_TRUE(m_Bar->IsDirty());
}

TEST_F(ToolBarTest, NoRebuildTakesTheButtonWhoseClickIsBeingHandled)
{
    tbToolObject* asking = AddTool(wxT("asks"));
    Build(230);
    // The clicked button is followed by a weak reference, which its
    // destruction clears: an address would not tell it from its successor,
    // as the allocator hands a freed block on.
    wxWeakRef<wxBitmapButton> clicked(m_Bar->GetEntry(8)->m_Button);
    ASSERT_TRUE(clicked);
    bool stillDirty = false, aliveDuringRun = false;
    // The run asks a modal question, and the one-second rebuild and a size
    // change come due while it is open.
    tbToolObject::ms_LoadPartialFile = [&](wxString&) {
        m_Bar->MarkDirty();
        m_Bar->RebuildIfDirty();
        m_Bar->SetSize(300, 600);
        wxSizeEvent size(wxSize(300, 600));
        m_Bar->ProcessWindowEvent(size);
        stillDirty = m_Bar->IsDirty();
        aliveDuringRun = clicked.get() != nullptr;
    };
    Click(clicked.get());
    EXPECT_TRUE(aliveDuringRun);
    EXPECT_TRUE(stillDirty);
    ASSERT_TRUE(clicked);
    // Both live, so the same address is the same button.
    EXPECT_EQ(m_Bar->GetEntry(8)->m_Button, clicked.get());
    m_Bar->RebuildIfDirty();
    EXPECT_FALSE(clicked);
    EXPECT_NE(m_Bar->GetEntry(8)->m_Button, nullptr);
    EXPECT_FALSE(m_Bar->IsDirty());
    (void)asking;
}

TEST_F(ToolBarTest, FixedButtonClicksReachTheParentAndRunNoTool)
{
    AddTool(wxT("t"));
    Build(230);
    int heard = 0;
    m_Window->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++heard; }, 6048);
    Click(m_Bar->FindButton(6048)->m_Button);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(m_PartialLoads.empty());
    Click(m_Bar->GetEntry(8)->m_Button);
    EXPECT_EQ(m_PartialLoads.size(), 1u);
    EXPECT_EQ(heard, 1);
}

TEST_F(ToolBarTest, UpdatePropertiesDialogListsTheWaitingProperties)
{
    tbGroup* unnamed = Group(3, {});
    unnamed->m_Name.SetValue(wxT("Node & (1)"));
    m_Updates.Add(unnamed, wxT("Port B Universe"));
    int rows = -1;
    wxString title;
    pqModalHandler old = pqSetModalHandler([&](const pqModalRequest& r) {
        if (r.kind == pqModalRequest::Dialog)
        {
            title = r.dialog->GetTitle();
            if (auto* list = dynamic_cast<wxListCtrl*>(r.dialog->FindWindow(wxT("listCtrl"))))
            {
                rows = list->GetItemCount();
                EXPECT_EQ(list->GetItemText(0, 0), wxT("3"));
                EXPECT_EQ(list->GetItemText(0, 1), wxT("Node & (1)"));
                EXPECT_EQ(list->GetItemText(0, 2), wxT("Port B Universe"));
            }
            // With TEMBRA_SHOT_DIR the dialog is kept as a screenshot there.
            const char* dir = getenv("TEMBRA_SHOT_DIR");
            if (dir && *dir)
            {
                r.dialog->Show();
                tbtest::PumpEvents(500);
                const wxString command =
                    wxString::Format(wxT("import -window root '%s/update-properties.png' >/dev/null 2>&1"), wxString::FromUTF8(dir));
                EXPECT_EQ(system(command.utf8_str()), 0);
                r.dialog->Hide();
            }
        }
        return wxID_OK;
    });
    Command(tbToolBar::ID_SHOW_UPDATE_PROPERTIES);
    pqSetModalHandler(old);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(title, wxT("Update Properties"));
    m_Updates.m_Entries.clear();
}
