// A universe view's tab state goes into a saved show and comes back when the
// show is opened again: the view of the same universe, its mode, the value
// views of Channel and Fixture mode and the shown span.
#include "Library/Object/Pool.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"
#include "common/PrivateNetwork.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Returns the first tab panel named "0" in the frame's AUI manager, or null when none has that
// name. The test looks it up again after each OpenShow instead of keeping an earlier pointer.
tbTabPanel* CentrePanel(tbMainFrame* frame)
{
    for (tbTabPanel* p : FindTabPanels(&frame->m_AuiManager))
        if (p->GetName() == wxT("0"))
            return p;
    return nullptr;
}

// Returns the first page that is a universe canvas. A null panel or a panel without one gives
// null, so this can take CentrePanel's result directly.
tbUniverseCanvas* FindView(tbTabPanel* panel)
{
    for (size_t i = 0; panel && i < panel->GetPageCount(); ++i)
        if (auto* view = dynamic_cast<tbUniverseCanvas*>(panel->GetPage(i)))
            return view;
    return nullptr;
}
}  // namespace

TEST(UniverseViewShowFile, TabStateRoundTripsThroughASavedAndReopenedShow)
{
    if (!tbtest::EnterPrivateNetwork())
        TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
    tbtest::TempDir home;
    const char* oldHome = getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    // HOME points into the temporary folder, so whatever the frame writes there, and the show
    // file, stay inside it.
    setenv("HOME", home.Path().utf8_str(), 1);
    tbtest::ModalRecorder modal(wxNO);
    auto* frame = new tbMainFrame();
    frame->Show();
    // Stopping the frame's timer keeps its ticks out of the event pumping below.
    frame->m_Timer.Stop();
    tbtest::PumpEvents();

    auto* universe = new tbUniverse();
    universe->m_Id.SetValue(12);
    universe->m_UniverseType.SetValueFromVariant(wxVariant((long)tbUNIVERSE_SACN));
    universe->m_Name.SetValue(wxT("Twelve"));
    universe->ApplyIdRange();
    g_Pool->Add(universe);
    tbTabPanel* centre = CentrePanel(frame);
    ASSERT_NE(centre, nullptr);
    auto* view = new tbUniverseCanvas(centre, wxID_ANY, wxT("View Twelve"), universe);
    centre->InsertTab(view, wxString(), -1);
    tbTabInfo state;
    state.Options = 0x26;  // History, hex in Fixture, percent in Channel
    state.Zoom = 37500;
    // Options and Zoom are applied here and must reappear below as the mode, the two value views
    // and the shown span 37500.
    view->RestoreTabInfo(state);

    const wxString path = home.File(wxT("show.tmb"));
    ASSERT_TRUE(frame->SaveShow(path, false));
    ASSERT_TRUE(frame->OpenShow(wxString()));  // a new, empty show
    tbtest::PumpEvents();
    EXPECT_EQ(FindView(CentrePanel(frame)), nullptr);
    ASSERT_TRUE(frame->OpenShow(path));
    tbtest::PumpEvents();

    // The panel and view are found afresh because reopening the show rebuilt them.
    tbUniverseCanvas* back = FindView(CentrePanel(frame));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetUniverse(), nullptr);
    EXPECT_EQ(back->GetUniverse()->GetId(), 12);
    EXPECT_EQ(back->GetUniverse()->GetUniverseName(), wxT("Twelve"));
    // The view is bound to the universe the reopened show put in the pool, not merely to a
    // universe with the same ID.
    EXPECT_TRUE(g_Pool->Contains(back->GetUniverse()));
    EXPECT_EQ(back->GetName(), wxT("View Twelve"));
    EXPECT_EQ(back->GetMode(), 2);
    EXPECT_EQ(back->GetValueView(0), 2);
    EXPECT_EQ(back->GetValueView(1), 1);
    EXPECT_EQ(back->GetShownSpan(), 37500);

    frame->Close(true);
    // Closing finishes over idle rounds. The wait ends once g_MainFrame is cleared, or after 200
    // rounds.
    for (int i = 0; i < 200 && g_MainFrame; ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents();
    }
    setenv("HOME", keptHome.c_str(), 1);
}
