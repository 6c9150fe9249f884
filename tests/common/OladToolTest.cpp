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
#include <cstdlib>

using namespace tbtest;

namespace
{
bool Shell(const wxString& command)
{
    return system(command.utf8_str()) == 0;
}
}  // namespace

TEST(OladTool, LockClickedOnTheBarHoldsOladsLevels)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    if (!peer || !getenv("TEMBRA_OLAD_LEVELS"))
        GTEST_SKIP() << "run by tests/tool-olad.sh";
    if (!Shell(wxT("command -v xdotool >/dev/null 2>&1")))
        GTEST_SKIP() << "needs xdotool";
    OladFrame show;
    tbMainFrame* frame = show.m_Frame;
    OladSends(40, 90);
    tbUniverse* universe = show.WaitForOladUniverse();
    ASSERT_NE(universe, nullptr) << "no Art-Net universe heard from olad";
    tbFixture* fixture = show.AddFixture(universe, 7);
    ASSERT_NE(fixture, nullptr);
    tbFixtureParameter* dimmer = fixture->GetParameter(0);
    tbFixtureParameter* colour = fixture->GetParameter(1);
    ASSERT_NE(colour, nullptr);
    auto receives = [&](int first, int second) {
        return PumpUntil([&] { return dimmer->GetReceivedLevel() == first && colour->GetReceivedLevel() == second; }, 15000);
    };
    ASSERT_TRUE(receives(40, 90)) << dimmer->GetReceivedLevel() << " " << colour->GetReceivedLevel();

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
    if (const char* dir = getenv("TEMBRA_SHOT_DIR"))
        if (*dir)
            Shell(wxString::Format(wxT("import -window root '%s/tool-bar-lock.png' >/dev/null 2>&1"), wxString::FromUTF8(dir)));

    const pqModalHandler answering = pqSetModalHandler(nullptr);
    const wxRect r = entry->m_Button->GetScreenRect();
    Shell(wxString::Format(wxT("xdotool mousemove %d %d click 1"), r.x + r.width / 2, r.y + r.height / 2));
    const bool locked = PumpUntil([&] { return fixture->m_Status.GetValue() == int(tbLAYER_LOCKED); }, 10000);
    pqSetModalHandler(answering);
    Shell(wxT("xdotool mousemove 0 0"));
    ASSERT_TRUE(locked) << "the click did not run the tool";
    EXPECT_EQ(universe->GetChannel(0), 40);
    EXPECT_EQ(universe->GetChannel(1), 90);

    // olad moves on; the universe keeps ours.
    OladSends(200, 100);
    ASSERT_TRUE(receives(200, 100));
    EXPECT_EQ(universe->GetChannel(0), 40);
    EXPECT_EQ(universe->GetChannel(1), 90);
    std::printf("tool: locked %d,%d with a click on the bar; olad then sent %d,%d; held %d,%d\n", 40, 90, dimmer->GetReceivedLevel(),
                colour->GetReceivedLevel(), universe->GetChannel(0), universe->GetChannel(1));
    g_Pool->Remove(fixture, true, false, true);
}
