// The driver of tests/fixture-view-olad.sh: olad, in a neighbouring network
// namespace, sends a universe over Art-Net; the running main frame makes the
// universe from what it hears, a fixture patched to it is shown in a fixture
// view tab, and the view's row shows olad's levels in grey and the level this
// program sets in red beside them. Skipped unless the script runs it
// (TEMBRA_OLAD_PEER names olad's address).
#include "OladDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace tbtest;

TEST(OladFixtureView, LevelsFromOladInGreyAndOursInRed)
{
    const char* peer = getenv("TEMBRA_OLAD_PEER");
    if (!peer)
        GTEST_SKIP() << "run by tests/fixture-view-olad.sh";
    OladFrame show;
    tbUniverse* universe = show.WaitForOladUniverse();
    ASSERT_NE(universe, nullptr) << "no Art-Net universe heard from olad";
    tbFixture* fixture = show.AddFixture(universe, 7);
    ASSERT_NE(fixture, nullptr);
    tbFilterFixtureCanvas* host = show.AddFixtureView();
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->GetList().GetCount(), 1u);

    // olad sets 255 and 128; we set channel 2 to 200.
    universe->SetChannel(1, 200);
    ASSERT_TRUE(PumpUntil(
        [&] { return universe->GetState() >= tbUNIVERSE_STATE_RECEIVING && universe->GetSenderLevel(1) == 255 &&
                     universe->GetSenderLevel(2) == 128; },
        kOladWaitMs))
        << "state " << universe->GetState() << ", levels " << universe->GetSenderLevel(1) << " " << universe->GetSenderLevel(2);

    const wxImage image = OladFrame::PaintRows(host);
    if (const char* shot = getenv("TEMBRA_SHOT"))
    {
        if (*shot && !wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        if (*shot)
            image.SaveFile(wxString::FromUTF8(shot), wxBITMAP_TYPE_PNG);
    }
    bool grey = false, red = false;
    Ink(image, 60, 53, 100, &grey, &red);
    EXPECT_TRUE(grey) << "olad's 255 on the first parameter";
    EXPECT_FALSE(red);
    Ink(image, 60, 153, 200, &grey, &red);
    EXPECT_TRUE(grey) << "olad's 128 on the second parameter";
    Ink(image, 60, 203, 250, &grey, &red);
    EXPECT_TRUE(red) << "our 200 beside it";
    std::printf("fixture view: olad sends %d and %d, we set %d, state %u\n", universe->GetSenderLevel(1),
                universe->GetSenderLevel(2), universe->GetChannel(1), universe->GetState());

    g_Pool->Remove(fixture, true, false, true);
}
