/*
 * Tests the shared dialog base and the assertion dialog built on it. The base test checks that a
 * tbBaseDialog starts with a grey panel and dark text, that its own sizer is attached only by
 * FitToSizer, and that fitting twice gives the same result. The assert test runs the dialog in a
 * real modal loop once for each way of closing it and expects wxID_OK every time. It also checks
 * the read-only, horizontally scrolling details field, including when the details are empty.
 */
#include "Library/Dialogs/ModalTestUtil.h"
#include "Library/Dialogs/SharedLook.h"
#include "common/Dialogs/AssertDialog.h"
#include "common/Dialogs/BaseDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

TEST(BaseDialog, GreyPanelWithDarkTextFittedToItsControls)
{
    tbBaseDialog* dialog = new tbBaseDialog(nullptr, wxID_ANY, wxT("Patch Check"));
    ASSERT_NE(dialog->m_Panel, nullptr);
    EXPECT_EQ(dialog->m_Panel->GetBackgroundColour(), GetGreyColour());
    EXPECT_EQ(dialog->m_Panel->GetForegroundColour(), GetDarkColour());
    // The same sizer pointer is later expected from GetSizer, so FitToSizer is what installs
    // m_Sizer as the dialog's sizer.
    EXPECT_EQ(dialog->GetSizer(), nullptr);  // not attached until FitToSizer

    wxBoxSizer* own = new wxBoxSizer(wxVERTICAL);
    // A 40-pixel border on every side of one button sets a floor on the fitted width: 40 + 40
    // gives at least 80, checked below.
    own->Add(new wxButton(dialog->m_Panel, wxID_OK, wxT("OK")), 0, wxALL, 40);
    dialog->m_Panel->SetSizer(own);
    dialog->FitToSizer();
    EXPECT_EQ(dialog->GetSizer(), dialog->m_Sizer);
    const wxSize fitted = dialog->GetClientSize();
    // Fitting a second time must keep the same sizer and the same client size, so repeated calls
    // change nothing.
    dialog->FitToSizer();
    EXPECT_EQ(dialog->GetSizer(), dialog->m_Sizer);
    EXPECT_EQ(dialog->GetClientSize(), fitted);
    EXPECT_GE(fitted.GetWidth(), 80);
    // After both fits, the dialog's own sizer still holds a single item.
    EXPECT_EQ(dialog->m_Sizer->GetItemCount(), 1u);
    dialog->Destroy();

    // a dialog that never attaches its sizer still cleans up
    tbBaseDialog* unfitted = new tbBaseDialog(nullptr, wxID_ANY, wxT("Unused"));
    unfitted->Destroy();
    // Destroy only schedules deletion of a top-level window, so events are pumped to let both
    // dialogs really go away before the test ends.
    tbtest::PumpEvents();
}

TEST(AssertDialog, DetailsFieldAndEnding)
{
    // The details look like an assertion report with a 300-character message line, long enough to
    // need the horizontal scroll bar.
    const wxString details =
        wxT("File: Pool.cpp\nLine: 42\nFunction: Add\nCondition: object\nMessage: ") + wxString(wxT('x'), 300) + wxT("\n");
    struct Case
    {
        const char* what;
        std::function<void(wxDialog*)> act;
    } cases[] = {
        {"OK", [](wxDialog* d) { dlgtest::Click(d, wxID_OK); }},
        {"Escape", [](wxDialog* d) { dlgtest::PressEscape(d); }},
        {"close box", [](wxDialog* d) { d->Close(); }},
    };
    // Every way of ending the dialog must give wxID_OK, because the dialog offers no Cancel
    // button, as checked below.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tbAssertDialog* dialog =
            new tbAssertDialog(nullptr, wxID_ANY, wxT("Sorry.."), wxT("A problem occurred; the program will try to continue."), details);
        EXPECT_EQ(dialog->GetTitle(), wxT("Sorry.."));
        wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(wxT("text")));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetValue(), details);
        EXPECT_FALSE(field->IsEditable());
        EXPECT_TRUE(field->IsMultiLine());
        EXPECT_TRUE(field->HasFlag(wxHSCROLL));  // long lines scroll instead of wrapping
        // The height is fixed at 120 whatever the length of the details.
        EXPECT_EQ(field->GetSize().GetHeight(), 120);
        EXPECT_EQ(dialog->FindWindow(wxID_CANCEL), nullptr);
        EXPECT_EQ(dlgtest::RunRealModal(dialog, [&] { c.act(dialog); }), wxID_OK);
        dialog->Destroy();
    }

    // Empty details still produce the named text field at the same fixed height.
    tbAssertDialog* empty = new tbAssertDialog(nullptr, wxID_ANY, wxT("Sorry.."), wxT("header"), wxEmptyString);
    wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(empty->FindWindow(wxT("text")));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetSize().GetHeight(), 120);
    empty->Destroy();
}
