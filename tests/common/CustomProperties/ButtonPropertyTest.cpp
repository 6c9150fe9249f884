// The application's button rows behave as the library's: the click reaches the
// owning property.
#include "common/CustomProperties/ButtonProperty.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>

namespace
{
// A string property that counts the grid button clicks routed to it and reports each one as
// handled.
class Counting : public pqStringProperty
{
public:
    int clicks = 0;
    bool OnGridButton(wxPropertyGrid*, wxWindow*, wxEvent&) override
    {
        ++clicks;
        return true;
    }
};
}  // namespace

TEST(TbButtonProperty, ClicksReachTheOwningProperty)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("buttons"), wxDefaultPosition, wxSize(300, 200));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 200));
    // The frame is shown so that selecting a row creates real editor controls.
    frame->Show();
    Counting owner;
    // Both kinds of button row are given the same owner, so each click should land in one counter.
    wxPGProperty* rows[] = {grid->Append(new tbButtonProperty(&owner, wxT("Filter"), wxT("Filter"))),
                            grid->Append(new tbButtonEnumProperty(&owner, wxT("Mode"), wxT("Mode")))};
    for (wxPGProperty* row : rows)
    {
        grid->SelectProperty(row, true);
        tbtest::PumpEvents();
        // The button of a selected row is the grid's secondary editor control.
        wxWindow* button = grid->GetEditorControlSecondary();
        ASSERT_TRUE(button);
        // The click is a button event sent straight to the button's handler, without going through
        // the platform's input.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    // One click per row.
    EXPECT_EQ(owner.clicks, 2);
    // The selection is cleared before the frame goes, and the events are pumped so the frame's
    // deferred destruction runs within this test.
    grid->ClearSelection();
    frame->Destroy();
    tbtest::PumpEvents();
}
