// The driver of tests/tool-olad.sh: olad, in a neighbouring network
// namespace, sends a universe over Art-Net with the levels the driver writes
// into a file. A fixture of the running main frame is patched to it; a
// "Lock" tool's button on the tool bar is clicked through xdotool; olad then
// sends other levels, and the universe goes on sending the locked ones.
// Skipped unless the script runs it. With TEMBRA_SHOT_DIR it keeps a
// screenshot of the bar there.
#include "OladDriver.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/ToolBar/ToolBar.h"
#include "common/ToolBar/ToolObject.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>

#include <cstdio>

using namespace tbtest;

namespace
{
class OladTool : public OladLevelsTest
{
protected:
    OladTool() : OladLevelsTest("tests/tool-olad.sh") {}
};
}  // namespace

TEST_F(OladTool, LockClickedOnTheBarHoldsOladsLevels)
{
    tbMainFrame* frame = m_Frame;
    tbUniverse* universe = m_Universe;
    tbFixture* fixture = m_Fixture;
    auto* lock = new tbToolObject();
    lock->m_Name.SetValue(wxT("Lock all"));
    lock->m_FixtureAction.SetValue(tbToolObject::FIXTURE_LOCK);
    lock->m_BitmapNr.SetValue(6);
    lock->SetBitmapByIndex(6);
    g_Pool->Add(lock, true);
    frame->m_ToolBar->AddTool(lock);
    frame->m_ToolBar->RebuildIfDirty();
    tbtest::PumpEvents(300);
    tbToolBarEntry* entry = frame->m_ToolBar->GetEntry(frame->m_ToolBar->GetEntryCount() - 1);
    ASSERT_EQ(entry->m_Tool, lock);
    ASSERT_NE(entry->m_Button, nullptr);
    ASSERT_TRUE(entry->m_Button->IsShownOnScreen()) << "the tool's button is not on screen";
    ScreenShot("tool-bar-lock.png");

    const pqModalHandler answering = pqSetModalHandler(nullptr);
    ClickCentre(entry->m_Button);
    const bool locked = PumpUntil([&] { return fixture->m_Status.GetValue() == int(tbLAYER_LOCKED); }, kOladWaitMs);
    pqSetModalHandler(answering);
    Shell(wxT("xdotool mousemove 0 0"));
    ASSERT_TRUE(locked) << "the click did not run the tool";
    EXPECT_EQ(universe->GetChannel(0), 40);
    EXPECT_EQ(universe->GetChannel(1), 90);

    // olad moves on; the universe keeps ours.
    OladSends(200, 100);
    ASSERT_TRUE(Receives(200, 100));
    EXPECT_EQ(universe->GetChannel(0), 40);
    EXPECT_EQ(universe->GetChannel(1), 90);
    std::printf("tool: locked %d,%d with a click on the bar; olad then sent %d,%d; held %d,%d\n", 40, 90, m_Dimmer->GetReceivedLevel(),
                m_Colour->GetReceivedLevel(), universe->GetChannel(0), universe->GetChannel(1));
    g_Pool->Remove(fixture, true, false, true);
}
