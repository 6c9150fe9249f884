/*
 * Checks pqMessageDialog without a modal loop: the buttons each style flag makes, their order and
 * default, the flag each click or close writes into the return code, the width and placement of
 * its parts, and that Ask hands the question to the modal seam. Each dialog is held by DialogPtr.
 * A test shows the dialog with dlgtest::ShowAndSettle before each click, because a press hides it
 * and the next press needs it shown again. The last test runs a real modal loop through
 * dlgtest::RunRealModal, whose safety timer would end the loop with -999 instead of the button's
 * flag.
 */
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalTestUtil.h"
#include "Library/Dialogs/SharedLook.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <memory>
#include <vector>

namespace
{
// wx top-level windows are ended with Destroy rather than delete, so the unique_ptr calls it when
// a test's dialog leaves scope.
struct DialogCloser
{
    void operator()(wxDialog* d) const { d->Destroy(); }
};
using DialogPtr = std::unique_ptr<pqMessageDialog, DialogCloser>;

// Every dialog gets id 6094 and caption Message; the press loop checks that the id survives a
// click, and the seam test checks the caption.
DialogPtr Make(long style, const char* const* image = nullptr, const wxString& message = wxT("Delete the selected objects?"))
{
    return DialogPtr(new pqMessageDialog(nullptr, 6094, wxT("Message"), message, style, image));
}

// The buttons' labels from left to right.
std::vector<wxString> ButtonLabels(pqMessageDialog* dialog)
{
    // Layout sets the buttons' positions before they are read, and the sort by x depends on them.
    // Only direct children of m_Panel are searched.
    dialog->Layout();
    std::vector<wxButton*> buttons;
    for (wxWindow* child : dialog->m_Panel->GetChildren())
        if (wxButton* button = dynamic_cast<wxButton*>(child))
            buttons.push_back(button);
    std::sort(buttons.begin(), buttons.end(),
              [](wxButton* a, wxButton* b) { return a->GetPosition().x < b->GetPosition().x; });
    std::vector<wxString> labels;
    for (wxButton* button : buttons)
        labels.push_back(button->GetLabel());
    return labels;
}

// A missing default, or one that is not a button, reads as (none) so the case table can name it
// like a label.
wxString DefaultLabel(pqMessageDialog* dialog)
{
    wxButton* button = dynamic_cast<wxButton*>(dialog->GetDefaultItem());
    return button ? button->GetLabel() : wxString(wxT("(none)"));
}
}  // namespace

// Each case lists the labels left to right, the default's label and the presses to try in turn on
// one dialog. For example, Yes|No|Cancel reads No, Cancel, Yes with Yes as default, while Ok and
// Ok|Cancel make no default.
TEST(MessageDialog, ButtonsDefaultAndAnswersPerStyle)
{
    struct Press
    {
        int id;
        int answer;
    };
    struct Case
    {
        long style;
        std::vector<wxString> labels;
        wxString defaultButton;
        std::vector<Press> presses;
    } cases[] = {
        {wxOK, {wxT("Ok")}, wxT("(none)"), {{wxID_OK, wxOK}}},
        {wxYES | wxNO, {wxT("No"), wxT("Yes")}, wxT("Yes"), {{wxID_NO, wxNO}, {wxID_YES, wxYES}}},
        {wxYES | wxNO | wxNO_DEFAULT, {wxT("No"), wxT("Yes")}, wxT("No"), {{wxID_NO, wxNO}, {wxID_YES, wxYES}}},
        {wxYES | wxCANCEL, {wxT("Cancel"), wxT("Yes")}, wxT("Yes"), {{wxID_CANCEL, wxCANCEL}, {wxID_YES, wxYES}}},
        {wxOK | wxCANCEL, {wxT("Cancel"), wxT("Ok")}, wxT("(none)"), {{wxID_OK, wxOK}, {wxID_CANCEL, wxCANCEL}}},
        {wxYES | wxNO | wxCANCEL, {wxT("No"), wxT("Cancel"), wxT("Yes")}, wxT("Yes"),
         {{wxID_NO, wxNO}, {wxID_CANCEL, wxCANCEL}, {wxID_YES, wxYES}}},
        {wxYES | wxNO | wxCANCEL | wxCANCEL_DEFAULT, {wxT("No"), wxT("Cancel"), wxT("Yes")}, wxT("Cancel"), {}},
        // both defaults asked for: Cancel is made default last and stays it
        {wxYES | wxNO | wxCANCEL | wxNO_DEFAULT | wxCANCEL_DEFAULT, {wxT("No"), wxT("Cancel"), wxT("Yes")}, wxT("Cancel"), {}},
        {wxYES | wxNO | wxCANCEL | wxOK, {wxT("No"), wxT("Cancel"), wxT("Yes"), wxT("Ok")}, wxT("Yes"), {{wxID_OK, wxOK}}},
        {wxICON_WARNING, {}, wxT("(none)"), {}},  // icon flags make no button
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxString::Format(wxT("style %#lx"), c.style).ToStdString());
        DialogPtr dialog = Make(c.style);
        // Before any press the return code is wxCANCEL; the Escape cases expect this same value
        // for styles where Escape writes nothing.
        EXPECT_EQ(dialog->GetReturnCode(), wxCANCEL);
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(ButtonLabels(dialog.get()), c.labels);
        EXPECT_EQ(DefaultLabel(dialog.get()), c.defaultButton);
        for (const Press& press : c.presses)
        {
            // Shown again before each press, because the previous press hid it.
            dlgtest::ShowAndSettle(dialog.get());
            // ASSERT ends the test when no button with that id was made, so later checks don't run
            // against a press that never happened.
            ASSERT_TRUE(dlgtest::Click(dialog.get(), press.id));
            tbtest::PumpEvents();
            EXPECT_EQ(dialog->GetReturnCode(), press.answer);
            EXPECT_FALSE(dialog->IsShown());  // hidden, not destroyed
            EXPECT_EQ(dialog->GetId(), 6094);
        }
    }
}

TEST(MessageDialog, ButtonsTheDialogDoesNotMakeStillAnswer)
{
    struct Case
    {
        int id;
        int answer;
    } cases[] = {{wxID_APPLY, wxAPPLY}, {wxID_CLOSE, wxCLOSE}, {wxID_HELP, wxHELP}};
    for (const Case& c : cases)
    {
        DialogPtr dialog = Make(wxOK);
        dlgtest::ShowAndSettle(dialog.get());
        // No button has these ids, so the event goes straight to the dialog's handler and carries
        // no event object. The dialog still maps the id to its flag, e.g. wxID_HELP to wxHELP, and
        // hides.
        wxCommandEvent click(wxEVT_BUTTON, c.id);
        dialog->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(dialog->GetReturnCode(), c.answer);
        EXPECT_FALSE(dialog->IsShown());
    }
}

// A fresh dialog is made for each way of closing, so the Escape check never sees the return code
// the close box wrote.
TEST(MessageDialog, CloseBoxAndEscape)
{
    struct Case
    {
        long style;
        int closeAnswer;   // after the close box; the dialog is hidden every time
        int escapeAnswer;  // after Escape
        bool escapeHides;
    } cases[] = {
        {wxYES | wxCANCEL, wxCANCEL, wxCANCEL, true},
        {wxOK, wxOK, wxOK, true},
        {wxOK | wxCANCEL, wxCANCEL, wxCANCEL, true},
        {wxYES | wxNO, wxCANCEL, wxCANCEL, false},  // Escape finds neither Cancel nor Ok
        {0, wxCANCEL, wxCANCEL, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        {
            DialogPtr dialog = Make(c.style);
            dlgtest::ShowAndSettle(dialog.get());
            // Close sends the close event the close box would send; PumpEvents lets the resulting
            // hide happen before the checks.
            dialog->Close();
            tbtest::PumpEvents();
            EXPECT_FALSE(dialog->IsShown());
            EXPECT_EQ(dialog->GetReturnCode(), c.closeAnswer);
        }
        {
            DialogPtr dialog = Make(c.style);
            dlgtest::ShowAndSettle(dialog.get());
            dlgtest::PressEscape(dialog.get());
            tbtest::PumpEvents();
            // For Yes|No and for no buttons at all, Escape finds nothing to press, so the dialog
            // stays up and the return code keeps its initial wxCANCEL.
            EXPECT_EQ(dialog->IsShown(), !c.escapeHides);
            EXPECT_EQ(dialog->GetReturnCode(), c.escapeAnswer);
        }
    }
}

TEST(MessageDialog, WidthIsAtLeastFourHundred)
{
    // A short message with no image gives exactly the 400-pixel floor; 200 characters beside the
    // medium logo must widen it.
    DialogPtr shortOne = Make(wxOK, nullptr, wxT("Done."));
    EXPECT_EQ(shortOne->GetSize().GetWidth(), 400);
    DialogPtr longOne = Make(wxOK, GetLogoMedium(), wxString(wxT('x'), 200));
    EXPECT_GT(longOne->GetSize().GetWidth(), 400);
}

TEST(MessageDialog, ImageStandsLeftOfTheText)
{
    DialogPtr plain = Make(wxOK);
    plain->Layout();
    wxWindow* text = plain->m_Panel->FindWindow(wxT("staticText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPosition().x, 20);
    EXPECT_EQ(plain->m_Panel->FindWindow(wxT("staticBitmap")), nullptr);

    DialogPtr withImage = Make(wxOK, GetLogoMedium());
    withImage->Layout();
    wxStaticBitmap* bitmap = dynamic_cast<wxStaticBitmap*>(withImage->m_Panel->FindWindow(wxT("staticBitmap")));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetPosition(), wxPoint(20, 20));
    EXPECT_EQ(bitmap->GetBitmap().GetWidth(), 64);
    // 64 + 20 is the bitmap's width plus its left edge, so the text must start right of the
    // bitmap.
    EXPECT_GT(withImage->m_Panel->FindWindow(wxT("staticText"))->GetPosition().x, 64 + 20);
    EXPECT_TRUE(withImage->HasFlag(wxSTAY_ON_TOP));
}

TEST(MessageDialog, AskGoesThroughTheMessageBoxSeam)
{
    tbtest::ModalRecorder recorder;
    recorder.QueueAnswer(wxNO);
    DialogPtr dialog = Make(wxYES | wxNO);
    // The queued wxNO comes back from Ask and is also stored as the return code, with exactly one
    // request recorded.
    EXPECT_EQ(dialog->Ask(), wxNO);
    EXPECT_EQ(dialog->GetReturnCode(), wxNO);
    ASSERT_EQ(recorder.Count(), 1u);
    const pqModalRequest& request = recorder.Requests()[0];
    EXPECT_EQ(request.kind, pqModalRequest::MessageBox);
    EXPECT_EQ(request.caption, wxT("Message"));
    EXPECT_EQ(request.message, wxT("Delete the selected objects?"));
    EXPECT_EQ(request.style, wxYES | wxNO);
}

TEST(MessageDialog, AskInARealModalLoopEndsWithTheButtonsFlag)
{
    struct Case
    {
        long style;
        std::function<void(pqMessageDialog*)> act;
        int answer;
    } cases[] = {
        {wxYES | wxNO, [](pqMessageDialog* d) { dlgtest::Click(d, wxID_NO); }, wxNO},
        {wxYES | wxNO, [](pqMessageDialog* d) { dlgtest::Click(d, wxID_YES); }, wxYES},
        {wxOK | wxCANCEL, [](pqMessageDialog* d) { dlgtest::PressEscape(d); }, wxCANCEL},
        {wxOK, [](pqMessageDialog* d) { d->Close(); }, wxOK},
    };
    for (const Case& c : cases)
    {
        DialogPtr dialog = Make(c.style);
        pqMessageDialog* d = dialog.get();
        int answer = 0;
        // The action runs inside the loop, so answer holds the return code read before the loop
        // returned. An rc equal to the flag shows the loop ended through the button and not
        // through the safety timer's -999.
        const int rc = dlgtest::RunRealModal(d, [&] {
            c.act(d);
            answer = d->GetReturnCode();
        });
        EXPECT_EQ(rc, c.answer);
        EXPECT_EQ(answer, c.answer);
        EXPECT_FALSE(d->IsShown());
    }
}
