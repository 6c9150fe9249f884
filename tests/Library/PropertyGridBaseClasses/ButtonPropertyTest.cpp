// Button rows in a real grid: a click on the row's button reaches the property
// that made the row; typing does not; a default row has no button.
#include "Library/PropertyGridBaseClasses/ButtonProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
// A property whose rows have a button; it counts the clicks it is handed.
template <typename Row>
class ClickCounting : public pqStringProperty
{
public:
    // clicks counts every OnGridButton call, and lastGrid keeps the grid handed to the latest one.
    // Together they let the test prove the click arrived at this property and carried the hosting
    // grid.
    int clicks = 0;
    wxPropertyGrid* lastGrid = nullptr;
    // Makes a row of type Row whose owner is this property. The row is appended only for a
    // non-null grid, and it is returned either way so callers can inspect it.
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override
    {
        wxPGProperty* row = new Row(this, GetLabel(), GetName());
        if (grid)
            grid->Append(row);
        return row;
    }
    // Counts the click and keeps the grid; the tests check only these two effects, not the return
    // value.
    bool OnGridButton(wxPropertyGrid* grid, wxWindow*, wxEvent&) override
    {
        ++clicks;
        lastGrid = grid;
        return true;
    }
};

// A property that keeps the base OnGridButton.
class Plain : public pqStringProperty
{
public:
    wxPGProperty* AddPropertyToPropertyGrid(wxPropertyGrid* grid) override
    {
        // Plain does not override OnGridButton, so a click on this row reaches the base class
        // handler.
        wxPGProperty* row = new pqButtonProperty(this, GetLabel(), GetName());
        if (grid)
            grid->Append(row);
        return row;
    }
};

class ButtonPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame has no parent, and the grid fills it through the sizer. After Show, events are
        // pumped so the grid is laid out before rows are selected and their editors created.
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("buttons"), wxDefaultPosition, wxSize(400, 300));
        m_Grid = new wxPropertyGrid(m_Frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Grid, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->Show();
        tbtest::PumpEvents(30);
    }
    void TearDown() override
    {
        // Destroy of a top-level window is deferred until idle. Pumping afterwards lets the frame,
        // the grid and the rows the grid owns be deleted before the next test.
        m_Frame->Destroy();
        tbtest::PumpEvents();
    }
    // Selects the row so its editor exists; returns the editor's button or null.
    wxWindow* ButtonOf(wxPGProperty* row)
    {
        m_Grid->SelectProperty(row, true);
        tbtest::PumpEvents();
        // For a button row this is the editor's button. For a row without one it is null, which
        // DefaultRowsShowNoButton relies on.
        return m_Grid->GetEditorControlSecondary();
    }
    static void Send(wxWindow* control, wxEventType type)
    {
        // Sends a command event carrying the control's id straight to the control's own handler.
        // This acts as a keystroke or click synchronously, with no real input needed.
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_Frame = nullptr;
    wxPropertyGrid* m_Grid = nullptr;
};
}  // namespace

TEST_F(ButtonPropertyTest, AClickReachesTheOwningPropertyTypingDoesNot)
{
    ClickCounting<pqButtonProperty> text;
    text.Init(nullptr, wxT("Filter"));
    ClickCounting<pqButtonEnumProperty> choice;
    choice.Init(nullptr, wxT("Mode"));
    wxPGProperty* textRow = text.AddPropertyToPropertyGrid(m_Grid);
    wxPGProperty* choiceRow = choice.AddPropertyToPropertyGrid(m_Grid);
    // The row keeps a pointer back to the property that made it.
    ASSERT_EQ(static_cast<pqButtonProperty*>(textRow)->GetOwner(), &text);
    // The enum row gets no choices from the string property, so it starts at value 0 with an empty
    // list.
    EXPECT_EQ(choiceRow->GetValue().GetLong(), 0);
    EXPECT_EQ(choiceRow->GetChoices().GetCount(), 0u);

    // Each row is selected in turn. A text event goes to the editor first, then two button events;
    // only the clicks may count, so each property ends at 2.
    for (auto* c : {static_cast<pqStringProperty*>(&text), static_cast<pqStringProperty*>(&choice)})
    {
        wxPGProperty* row = m_Grid->GetPropertyByName(c->GetName());
        wxWindow* button = ButtonOf(row);
        ASSERT_TRUE(button) << "a button row has a button";
        ASSERT_TRUE(m_Grid->GetEditorControl());
        Send(m_Grid->GetEditorControl(), wxEVT_TEXT);
        Send(button, wxEVT_BUTTON);
        Send(button, wxEVT_BUTTON);
    }
    EXPECT_EQ(text.clicks, 2);
    EXPECT_EQ(choice.clicks, 2);
    EXPECT_EQ(text.lastGrid, m_Grid) << "the grid is the parent for the property's dialog";
    m_Grid->ClearSelection();
}

TEST_F(ButtonPropertyTest, APropertyWithoutItsOwnHandlerIgnoresTheClick)
{
    Plain plain;
    plain.Init(nullptr, wxT("Note"), wxPG_LABEL, 0, wxT("kept"));
    wxPGProperty* row = plain.AddPropertyToPropertyGrid(m_Grid);
    wxWindow* button = ButtonOf(row);
    ASSERT_TRUE(button);
    Send(button, wxEVT_BUTTON);
    EXPECT_EQ(plain.GetValue(), wxT("kept"));
    EXPECT_TRUE(row->GetValueAsString().empty()) << "the row's text is untouched";
    m_Grid->ClearSelection();
}

TEST_F(ButtonPropertyTest, DefaultRowsShowNoButton)
{
    // A default-constructed row has no owning property and no button editor.
    wxPGProperty* text = m_Grid->Append(new pqButtonProperty());
    text->SetLabel(wxT("a"));
    EXPECT_FALSE(ButtonOf(text));
    wxPGProperty* choice = m_Grid->Append(new pqButtonEnumProperty());
    EXPECT_FALSE(ButtonOf(choice));
    EXPECT_EQ(static_cast<pqButtonProperty*>(text)->GetOwner(), nullptr);
    m_Grid->ClearSelection();
}
