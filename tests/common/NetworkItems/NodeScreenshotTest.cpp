// A look as a user would have it, against the fake device on loopback: a
// verify's program-or-read question, then, after "Read", the property grid
// with the values read. Runs only with TEMBRA_SCREENSHOT_HOLD set (seconds
// to keep each view up, for a screen capture); otherwise skipped.
#include "common/NetworkItems/NodeGenerations.h"
#include "common/NetworkItems/ProgramNodeDialog.h"
#include "common/PropertyGridWithPool.h"
#include "tests/common/NetworkItems/NodeWire.h"

#include <wx/sizer.h>

#include <cstdlib>
#include <iostream>

using namespace tbtest;

TEST_F(NodeWireTest, ScreenshotQuestionAndRead)
{
    const char* hold = getenv("TEMBRA_SCREENSHOT_HOLD");
    if (IsSkipped())
        return;
    if (!hold)
        GTEST_SKIP() << "set TEMBRA_SCREENSHOT_HOLD to look at the question and the grid";
    const int ms = atoi(hold) * 1000;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Node"), wxPoint(20, 20), wxSize(520, 700));
    auto* grid = new tbPropertyGridWithPool(frame, g_Pool);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();

    auto* node = new TestNode<tbRVTNodeV3>(2);
    node->SetOwner(grid);
    node->m_Name.SetValue(wxT("Stage left"));
    node->m_Id.SetValue(12);
    node->m_ItemType.SetValue(wxT("RVT Tembra Harrier"));
    Add(node);
    node->SetSelected(true, true);
    // The device holds other settings than the show.
    const Bytes general = GeneralReply("Balcony", 0x03, 2, 4, "v3.21");
    m_Device->script = [general](const Bytes& r) { return DeviceAnswers(r, general); };
    node->StartVerify();
    ASSERT_TRUE(RunToIdle(node));
    node->OnTimer(50);
    auto* question = dynamic_cast<tbProgramNodeDialog*>(node->m_Dialogs.FindById(tbNODE_DIALOG_PROGRAM));
    ASSERT_NE(question, nullptr);
    question->Move(560, 120);
    std::cout << "SHOT question" << std::endl;
    PumpEvents(ms);

    wxCommandEvent read(wxEVT_BUTTON, wxID_NO);
    read.SetEventObject(question);
    question->ProcessWindowEvent(read);
    node->OnTimer(50);
    ASSERT_TRUE(RunToIdle(node));
    PumpEvents(300);
    EXPECT_EQ(node->m_Name.GetValue(), wxT("Balcony"));
    std::cout << "SHOT grid" << std::endl;
    PumpEvents(ms);
    g_Pool->Remove(node, true, false, true);
    g_Pool->RemoveAllReferences();
    frame->Destroy();
    PumpEvents();
}
