// "Set Password" in a real frame: asked once for every selected online
// native node, refused when a text is too long, never asked without one.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/Platform/ResourceLocator.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"
#include "tests/common/NetworkItems/OutputNode.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Starts the frame with no fixture library, then each test adds nodes to the pool and runs the
// command with scripted answers to its question.
class SetPasswordTest : public tbtest::MainFrameHomeTest
{
protected:
    void SetUp() override { StartFrame(nullptr); }
    tbtest::OutputNode* AddNode(uint32_t lastOctet, bool online, bool selected)
    {
        // The address is on loopback: 0x7F000000 ORed with lastOctet, so 5 gives 0x7F000005, that
        // is 127.0.0.5.
        auto* node = new tbtest::OutputNode(1, 0x7F000000u | lastOctet);
        // A node marked lost counts as offline, and the command must leave it idle.
        if (!online)
            node->m_State = tbNETWORK_ITEM_LOST;
        g_Pool->Add(node, true);
        node->SetSelected(selected, false);
        return node;
    }
    // Runs the command, typing the two texts into the question.
    size_t SetPassword(const wxString& oldText, const wxString& newText, tbtest::ModalRecorder& rec)
    {
        size_t asked = 0;
        // Only a two-text tbMultiStringDialog counts as the question; any other dialog, such as
        // the error message, is cancelled and not counted.
        rec.OnDialog([&](wxDialog* d) {
            auto* question = dynamic_cast<tbMultiStringDialog*>(d);
            if (!question || question->m_Texts.size() != 2)
                return (int)wxID_CANCEL;
            ++asked;
            EXPECT_EQ(question->GetTitle(), wxT("Set Password  (max 8 characters)"));
            question->m_Texts[0]->SetValue(oldText);
            question->m_Texts[1]->SetValue(newText);
            return (int)wxID_OK;
        });
        wxCommandEvent event(wxEVT_MENU, 6080);
        m_Frame->OnSetPassword(event);
        // This is how often the question was shown: 1 when at least one selected online node has
        // an address, 0 when none does.
        return asked;
    }
};
}  // namespace

TEST_F(SetPasswordTest, AskedOnceForAllSelectedOnlineNodes)
{
    auto* a = AddNode(5, true, true);
    auto* b = AddNode(6, true, true);
    auto* lost = AddNode(7, false, true);
    auto* other = AddNode(8, true, false);
    // Of these nodes, only a and b should get the operation: lost is offline, other is not
    // selected, and noAddress has address 0.
    auto* noAddress = AddNode(9, true, true);
    noAddress->SetIpAddress(0);  // nothing goes to address 0
    {
        tbtest::ModalRecorder rec;
        EXPECT_EQ(SetPassword(wxT("old"), wxT("new"), rec), 1u);
    }
    for (tbRVTNode* n : {a, b})
    {
        EXPECT_EQ(n->m_Operation, (uint32_t)tbNODE_PASSWORD);
        EXPECT_EQ(n->m_NewPassword, wxT("new"));
    }
    for (tbRVTNode* n : {lost, other, noAddress})
        EXPECT_EQ(n->m_Operation, (uint32_t)tbNODE_IDLE);
}

TEST_F(SetPasswordTest, TooLongOrNothingOnline)
{
    auto* node = AddNode(5, true, true);
    {
        tbtest::ModalRecorder rec;
        // "123456789" is nine characters, one more than the title allows, so the question is
        // followed by a second modal, the error message.
        EXPECT_EQ(SetPassword(wxT("old"), wxT("123456789"), rec), 1u);
        ASSERT_EQ(rec.Count(), 2u);
        EXPECT_EQ(rec.Requests().back().message, wxT("New Password to long"));
    }
    {
        tbtest::ModalRecorder rec;
        EXPECT_EQ(SetPassword(wxT("123456789"), wxT("new"), rec), 1u);
        EXPECT_EQ(rec.Requests().back().message, wxT("Old Password to long"));
    }
    // Neither refused text queued an operation on the node.
    EXPECT_EQ(node->m_Operation, (uint32_t)tbNODE_IDLE);
    // Deselecting the only node leaves nothing to ask for, so no modal of any kind is shown.
    node->SetSelected(false, false);
    {
        tbtest::ModalRecorder rec;
        EXPECT_EQ(SetPassword(wxT("old"), wxT("new"), rec), 0u);
        EXPECT_EQ(rec.Count(), 0u);
    }
}
