// The program-or-read question alone: the pressed button becomes the answer
// and hides the dialog; nothing else answers.
#include "common/NetworkItems/ProgramNodeDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

namespace
{
struct Press
{
    int id;
    const char* label;
    uint32_t answer;
};

class ProgramNodeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("main"));
        m_Dialog = new tbProgramNodeDialog(m_Frame, 1, wxT("Inequalities Detected for 'Truss' (ID: 7)"),
                                           wxT("To (re)program the network node press [Program]"));
        m_Dialog->Show();
        tbtest::PumpEvents();
    }
    void TearDown() override
    {
        m_Dialog->Destroy();
        m_Frame->Destroy();
        tbtest::PumpEvents();
    }
    // A click on the dialog's button with that id, as the toolkit sends it.
    void Click(int id)
    {
        wxButton* button = wxDynamicCast(m_Dialog->FindWindow(id), wxButton);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    wxFrame* m_Frame = nullptr;
    tbProgramNodeDialog* m_Dialog = nullptr;
};
}  // namespace

TEST_F(ProgramNodeDialogTest, LayoutAndStartingAnswer)
{
    EXPECT_EQ(m_Dialog->GetId(), 1);
    EXPECT_EQ(m_Dialog->GetAnswer(), (uint32_t)tbPROGRAM_NODE_DISMISS);
    EXPECT_TRUE(m_Dialog->HasFlag(wxSTAY_ON_TOP));
    const Press buttons[] = {{wxID_YESTOALL, "Program All", 240}, {wxID_YES, "Program", 2},
                             {wxID_NO, "Read", 8},                {wxID_CANCEL, "Dismiss", 16}};
    for (const Press& b : buttons)
    {
        wxButton* button = wxDynamicCast(m_Dialog->FindWindow(b.id), wxButton);
        ASSERT_NE(button, nullptr) << b.label;
        EXPECT_EQ(button->GetLabel(), wxString::FromUTF8(b.label));
    }
    EXPECT_EQ(wxDynamicCast(m_Dialog->GetDefaultItem(), wxButton), m_Dialog->FindWindow(wxID_YES));
    // "Program All" at the left edge, the other three after it, in order.
    EXPECT_LT(m_Dialog->FindWindow(wxID_YESTOALL)->GetPosition().x, m_Dialog->FindWindow(wxID_YES)->GetPosition().x);
    EXPECT_LT(m_Dialog->FindWindow(wxID_YES)->GetPosition().x, m_Dialog->FindWindow(wxID_NO)->GetPosition().x);
    EXPECT_LT(m_Dialog->FindWindow(wxID_NO)->GetPosition().x, m_Dialog->FindWindow(wxID_CANCEL)->GetPosition().x);
}

TEST_F(ProgramNodeDialogTest, EachButtonAnswersAndHides)
{
    const Press presses[] = {{wxID_YESTOALL, "Program All", 240}, {wxID_YES, "Program", 2},
                             {wxID_NO, "Read", 8},                {wxID_CANCEL, "Dismiss", 16}};
    for (const Press& p : presses)
    {
        SCOPED_TRACE(p.label);
        // Start from another answer, so Dismiss is seen to set 16.
        m_Dialog->Show();
        Click(p.id == wxID_NO ? wxID_YES : wxID_NO);
        m_Dialog->Show();
        tbtest::PumpEvents();
        Click(p.id);
        EXPECT_EQ(m_Dialog->GetAnswer(), p.answer);
        EXPECT_FALSE(m_Dialog->IsShown());
    }
}

TEST_F(ProgramNodeDialogTest, AnotherIdChangesNothing)
{
    Click(wxID_NO);
    m_Dialog->Show();
    tbtest::PumpEvents();
    // A button of another id inside the dialog (no answer of the question).
    wxButton* other = new wxButton(m_Dialog, wxID_OK, wxT("Other"));
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(other);
    other->ProcessWindowEvent(click);
    EXPECT_EQ(m_Dialog->GetAnswer(), (uint32_t)tbPROGRAM_NODE_READ);
    EXPECT_TRUE(m_Dialog->IsShown());
}

TEST_F(ProgramNodeDialogTest, CloseBoxDismisses)
{
    Click(wxID_YES);
    m_Dialog->Show();
    tbtest::PumpEvents();
    // The close box: the toolkit presses the cancel button.
    m_Dialog->Close();
    tbtest::PumpEvents();
    EXPECT_EQ(m_Dialog->GetAnswer(), (uint32_t)tbPROGRAM_NODE_DISMISS);
    EXPECT_FALSE(m_Dialog->IsShown());
}
