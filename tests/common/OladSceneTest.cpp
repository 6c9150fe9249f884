// The driver of tests/scene-olad.sh: olad, in a neighbouring network
// namespace, sends a universe over Art-Net with the levels the driver writes
// into a file (the script's feeder passes them on). In the running main frame
// a fixture patched to that universe receives them; Capture Scene runs its
// real wizard, driven by the pointer and keys through xdotool, and stores
// them; olad moves on to other levels; Play puts the stored levels on the
// fixture, and the fixture view shows them in red beside olad's in grey.
// Skipped unless the script runs it (TEMBRA_OLAD_PEER names olad's address,
// TEMBRA_OLAD_LEVELS the file of levels). With TEMBRA_SHOT_DIR it keeps
// screenshots of the wizard's pages and of the fixture view there.
#include "OladDriver.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/TembraObjects/Scene.h"
#include "common/TembraObjects/SceneWizard.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tbtest;

namespace
{
tbSceneWizard* OpenSceneWizard()
{
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* wizard = dynamic_cast<tbSceneWizard*>(w))
            if (wizard->IsShown() && wizard->IsModal())
                return wizard;
    return nullptr;
}

class OladScene : public OladLevelsTest
{
protected:
    OladScene() : OladLevelsTest("tests/scene-olad.sh") {}
};
}  // namespace

TEST_F(OladScene, CapturedThroughTheWizardAndPlayedOverOladsLevels)
{
    OladFrame& show = *m_Show;
    tbMainFrame* frame = m_Frame;
    tbUniverse* universe = m_Universe;
    tbFixture* fixture = m_Fixture;
    fixture->m_Name.SetValue(wxT("Spot 7"));

    // Capture Scene through its window: Next on "All Fixtures", Next on
    // "All Parameters", a name typed, Finish. A timer inside the wizard's
    // modal loop watches which page shows and acts on it.
    int step = 0, waited = 0;
    bool busy = false;
    wxString trace;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        tbSceneWizard* wizard = OpenSceneWizard();
        if (!wizard || busy)
            return;
        auto* page = dynamic_cast<pqWizardPage*>(wizard->GetCurrentPage());
        wxWindow* next = wizard->FindWindow(wxID_FORWARD);
        if (!page || !next)
            return;
        const int shown = dynamic_cast<pqWizardPageTextCtrl*>(page) ? 3 : (page->GetPrev() ? 2 : 1);
        if (shown != step + 1)
        {
            // A click that went astray is made again.
            if (shown == step && ++waited > 10)
            {
                waited = 0;
                trace << wxT(" again");
                ClickCentre(next);
            }
            return;
        }
        busy = true;
        waited = 0;
        trace << wxString::Format(wxT(" page %d"), shown);
        switch (shown)
        {
        case 1: ScreenShot("scene-wizard-1-fixtures.png"); break;
        case 2: ScreenShot("scene-wizard-2-parameters.png"); break;
        case 3:
        {
            auto* name = static_cast<pqWizardPageTextCtrl*>(page);
            Shell(wxT("xdotool search --name '^Add Scene$' windowfocus --sync >/dev/null 2>&1"));
            ClickCentre(name->m_Text);
            Shell(wxT("xdotool key ctrl+a && xdotool type --delay 20 'Olad look'"));
            if (!PumpUntil([&] { return wizard->m_SceneName.GetValue() == wxT("Olad look"); }, 5000))
                trace << wxT(" (name not typed: ") << wizard->m_SceneName.GetValue() << wxT(")");
            ScreenShot("scene-wizard-3-name.png");
            break;
        }
        }
        ++step;
        ClickCentre(next);
        busy = false;
    });
    wxTimer safety;
    safety.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (tbSceneWizard* wizard = OpenSceneWizard())
            wizard->EndModal(wxID_CANCEL);
    });
    const pqModalHandler answering = pqSetModalHandler(nullptr);
    driver.Start(300);
    safety.StartOnce(40000);
    wxCommandEvent capture(wxEVT_MENU, 6048);
    frame->ProcessWindowEvent(capture);
    driver.Stop();
    safety.Stop();
    pqSetModalHandler(answering);
    Shell(wxT("xdotool mousemove 0 0"));

    tbScene* scene = nullptr;
    for (pqObjectWithProperties* o : g_Pool->GetList())
        if (auto* s = dynamic_cast<tbScene*>(o))
            scene = s;
    ASSERT_NE(scene, nullptr) << "the wizard did not finish:" << trace;
    EXPECT_EQ(scene->GetName(), wxT("Olad look")) << trace;
    EXPECT_EQ(scene->GetId(), 1u);
    ASSERT_EQ(scene->GetSceneFixtures().size(), 1u);
    EXPECT_EQ(scene->GetSceneFixtures()[0]->m_Values, (std::vector<std::int32_t>{40, 90}));

    // olad moves on; the fixture view shows its levels.
    OladSends(200, 100);
    ASSERT_TRUE(Receives(200, 100));
    tbFilterFixtureCanvas* host = show.AddFixtureView();
    ASSERT_NE(host, nullptr);

    // Play puts the stored levels on the fixture's direct layer: the
    // universe sends ours, beside what olad sends.
    scene->Play(0);
    EXPECT_EQ(universe->GetChannel(0), 40);
    EXPECT_EQ(universe->GetChannel(1), 90);
    EXPECT_EQ(fixture->m_Status.GetValue(), int(tbLAYER_DIRECT));
    tbtest::PumpEvents(300);
    ScreenShot("fixture-view-after-play.png");
    const wxImage image = OladFrame::PaintRows(host);
    if (const char* dir = getenv("TEMBRA_SHOT_DIR"))
        if (*dir)
        {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                wxImage::AddHandler(new wxPNGHandler);
            image.SaveFile(wxString::FromUTF8(dir) + wxT("/fixture-view-row.png"), wxBITMAP_TYPE_PNG);
        }
    // Olad's level, then ours, in each parameter's column.
    bool grey = false, red = false;
    for (int column : {53, 153})
    {
        Ink(image, 60, column, column + 47, &grey, &red);
        EXPECT_TRUE(grey) << "olad's level at " << column;
        Ink(image, 60, column + 50, column + 97, &grey, &red);
        EXPECT_TRUE(red) << "ours beside it at " << column;
    }

    // Release: olad's levels alone again.
    scene->Release(0);
    EXPECT_EQ(universe->GetChannel(0), -1);
    EXPECT_EQ(universe->GetLevel(0), 200);
    std::printf("scene: captured %d,%d through the wizard;%s; olad then sent %d,%d; played %d,%d; released\n", 40, 90,
                static_cast<const char*>(trace.utf8_str()), universe->GetSenderLevel(1), universe->GetSenderLevel(2), 40, 90);

    g_Pool->Remove(fixture, true, false, true);
}
