// The list of open modeless questions, with real dialogs under a real frame.
#include "Library/Object/DialogList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace
{
// Each test gets a shown frame as the dialogs' parent; TearDown destroys every dialog made, then
// the frame, and pumps events so the deferred destruction completes.
class DialogListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, wxT("owner"));
        m_Frame->Show();
    }
    void TearDown() override
    {
        for (wxDialog* d : m_Made)
            d->Destroy();
        m_Frame->Destroy();
        tbtest::PumpEvents();
    }
    // Makes a hidden dialog under the frame with the given id and records it for TearDown.
    wxDialog* Make(wxWindowID id)
    {
        auto* d = new wxDialog(m_Frame, id, wxT("question"));
        m_Made.push_back(d);
        return d;
    }
    wxFrame* m_Frame = nullptr;
    std::vector<wxDialog*> m_Made;
};
}  // namespace

TEST_F(DialogListTest, ClosedDialogsComeBackOldestFirst)
{
    pqDialogList list(m_Frame);
    EXPECT_FALSE(list.HasDialogs());
    EXPECT_EQ(list.PopClosed(), nullptr);

    wxDialog* older = Make(6001);
    wxDialog* open = Make(6002);
    wxDialog* newer = Make(6003);
    // Add with true shows the dialog; PopClosed hands back only dialogs that are hidden.
    list.Add(older, true);
    list.Add(open, true);
    list.Add(newer, true);
    EXPECT_TRUE(older->IsShown());
    EXPECT_TRUE(list.HasDialogs());
    EXPECT_EQ(list.PopClosed(), nullptr) << "every dialog is still shown";

    // The owner answers one itself, found by its id; the user closes another.
    ASSERT_EQ(list.FindById(6003), newer);
    EXPECT_EQ(list.FindById(7000), nullptr);
    newer->Hide();
    older->Hide();
    // Popping follows the order of adding, so older comes first although it was hidden after
    // newer.
    EXPECT_EQ(list.PopClosed(), older);
    EXPECT_EQ(list.PopClosed(), newer) << "a shown dialog in between is skipped";
    EXPECT_EQ(list.PopClosed(), nullptr);
    EXPECT_TRUE(list.HasDialogs()) << "the shown dialog stays listed";
    EXPECT_EQ(list.FindById(6003), nullptr) << "a popped dialog is no longer listed";

    open->Hide();
    EXPECT_EQ(list.PopClosed(), open);
    EXPECT_FALSE(list.HasDialogs());
}

TEST_F(DialogListTest, AddWithoutShowListsAClosedDialog)
{
    pqDialogList list(m_Frame);
    wxDialog* d = Make(6010);
    // Add with false lists the dialog without showing it, so it can be popped at once.
    list.Add(d, false);
    EXPECT_FALSE(d->IsShown());
    EXPECT_TRUE(list.HasDialogs());
    EXPECT_EQ(list.PopClosed(), d);

    // The list forgets its dialogs when it goes; it destroys none of them.
    {
        // A list with no owner that goes out of scope leaves the dialog alive and under its frame.
        pqDialogList shortLived(nullptr);
        shortLived.Add(d, false);
    }
    EXPECT_FALSE(d->IsBeingDeleted());
    EXPECT_EQ(d->GetParent(), m_Frame);
}
