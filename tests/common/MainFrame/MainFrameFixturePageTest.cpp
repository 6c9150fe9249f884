// The fixture page in the control pane of a real frame: a moving head's
// Basic tab with its pad, a matrix fixture's Colour tab with a grouped
// control unfolded, the Test tab during an address test and the RDM tab of
// a matched fixture, and the range choices of every tab as they first
// appear. With TEMBRA_SHOT_DIR set it keeps screenshots of each there.
#include "common/PrivateNetwork.h"
#include "Library/Object/Pool.h"
#include "common/Control/ControlPanel.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/Control/ControlPanelGroupedParameter.h"
#include "common/Control/ControlPanelPanTiltParameter.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/RdmDevice.h"
#include "support/FrameHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Runs each test in a real main frame. SetUp writes a fixture library and a parameter-to-tab file,
// builds and shows the frame, then gives the control pane the whole of its dock side. The helpers
// add fixtures to the pool, select them and flip notebook tabs, pumping events after each step so
// the control panel can catch up.
class MainFrameFixturePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When this returns early, m_Home stays null, and TearDown uses that to tell that no frame
        // was made.
        if (!tbtest::EnterPrivateNetwork())
            TEMBRA_SKIP_ENV() << "needs a private network namespace (run under unshare)";
        // The second test expects four members in the Batten's "All Red" group, one for each Red
        // among the twelve colour parameters after its matrix line. Each of Spot's Colour, Gobo
        // and Control lists a non-zero range before its "Open" range at 0.
        m_Home = std::make_unique<tbtest::FrameHome>("manufacturer = Acme\n"
                                                     "fixture = Head, Standard\n"
                                                     "parameter = Intensity\n"
                                                     "parameter = Pan\n"
                                                     "parameter = Pan, fine\n"
                                                     "parameter = Tilt\n"
                                                     "parameter = Tilt, fine\n"
                                                     "parameter = Colour\n"
                                                     "range = 0, 9, Open\n"
                                                     "range = 10, 19, Red\n"
                                                     "range = 20, 29, Blue\n"
                                                     "parameter = Gobo\n"
                                                     "macro = Lamp On\n"
                                                     "step = set, Intensity, 255, 0\n"
                                                     "fixture = Batten, Standard\n"
                                                     "parameter = Intensity\n"
                                                     "matrix = 4, 1, ul, h\n"
                                                     "parameter = Red\n"
                                                     "parameter = Green\n"
                                                     "parameter = Blue\n"
                                                     "parameter = Red\n"
                                                     "parameter = Green\n"
                                                     "parameter = Blue\n"
                                                     "parameter = Red\n"
                                                     "parameter = Green\n"
                                                     "parameter = Blue\n"
                                                     "parameter = Red\n"
                                                     "parameter = Green\n"
                                                     "parameter = Blue\n"
                                                     // A range at 0 on every tab, and on matrix cells;
                                                     // not always the first range listed.
                                                     "fixture = Spot, Standard\n"
                                                     "parameter = Intensity\n"
                                                     "parameter = Shutter\n"
                                                     "range = 0, 9, Open\n"
                                                     "range = 10, 255, Strobe\n"
                                                     "parameter = Colour\n"
                                                     "range = 10, 19, Red\n"
                                                     "range = 0, 9, Open\n"
                                                     "parameter = Gobo\n"
                                                     "range = 10, 19, Dots\n"
                                                     "range = 0, 9, Open\n"
                                                     "parameter = Control\n"
                                                     "range = 10, 19, Reset\n"
                                                     "range = 0, 9, Open\n"
                                                     "fixture = Cells, Standard\n"
                                                     "matrix = 2, 1, ul, h\n"
                                                     "parameter = Colour\n"
                                                     "range = 10, 19, Red\n"
                                                     "range = 0, 9, Open\n"
                                                     "parameter = Colour\n"
                                                     "range = 10, 19, Red\n"
                                                     "range = 0, 9, Open\n");
        // Control appears under no heading here, and the second test looks for it on the Extra
        // tab. Shutter is listed as basic, so Spot's Shutter lands on the Basic tab.
        tbtest::WriteFile(m_Home->GetLibraryFolder() + wxT("/parameter.txt"),
                          "basic = Intensity\nbasic = Pan\nbasic = Tilt\nbasic = Shutter\ncolour = Red\ncolour = Green\n"
                          "colour = Blue\ncolour = Colour\nbeam = Gobo\n");
        m_Frame = new tbMainFrame(nullptr, wxID_ANY);
        m_Frame->SetSize(0, 0, 1400, 950);
        m_Frame->Show();
        // Lets the first layout settle before the pane sizes are changed.
        tbtest::PumpEvents(300);
        // A control pane tall enough for the pad.
        wxAuiPaneInfo& pane = m_Frame->m_AuiManager.GetPane(m_Frame->m_ControlPanel);
        // Every other pane docked on the control pane's side is hidden, so the control pane can
        // take the full height.
        wxAuiPaneInfoArray& panes = m_Frame->m_AuiManager.GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (panes.Item(i).dock_direction == pane.dock_direction && panes.Item(i).window != m_Frame->m_ControlPanel)
                panes.Item(i).Hide();
        // 860 pixels gives the Basic tab room for the pan/tilt pad.
        pane.MinSize(wxSize(420, 860)).BestSize(wxSize(420, 860));
        m_Frame->m_AuiManager.Update();
        tbtest::PumpEvents(200);
        // The library is read again after the frame is up and before any AddFixture looks up a
        // library fixture.
        g_FixtureLibrary->Reload();
    }
    void TearDown() override
    {
        // SetUp skipped before the home was made, so there is no frame to close.
        if (!m_Home)
            return;
        tbtest::CloseMainFrame(m_Frame);
        // Closing the frame must also clear the global g_MainFrame pointer.
        EXPECT_EQ(g_MainFrame, nullptr);
        // The home is dropped only after the frame that used it is gone.
        m_Home.reset();
    }
    // Builds a fixture of the given Acme type in Standard mode, named after its type and id, and
    // adds it to the pool. For example, AddFixture(10, "Batten") gives "Batten 10".
    tbFixture* AddFixture(unsigned id, const wxString& type)
    {
        auto* f = new tbFixture();
        f->AttachToShow();
        f->m_Id.SetValue(id);
        f->m_Manufacturer.SetValue(wxT("Acme"));
        f->m_Type.SetValue(type);
        f->m_Mode.SetValue(wxT("Standard"));
        f->m_Name.SetValue(type + wxString::Format(wxT(" %u"), id));
        // The type must be one of the four in the library text (Head, Batten, Spot or Cells), or
        // there is no library fixture to attach.
        f->SetLibraryFixture(g_FixtureLibrary->GetLibFixture(wxT("Acme"), type, wxT("Standard")));
        g_Pool->Add(f, true, false);
        return f;
    }
    // Leaves exactly the given objects selected. It then calls the panel's timer handler directly,
    // so the fixture page is rebuilt now rather than on the panel's next timer tick.
    void SelectOnly(std::initializer_list<pqObjectWithProperties*> objects)
    {
        g_Pool->DeselectAll(true);
        for (pqObjectWithProperties* o : objects)
            o->SetSelected(true, true, 0);
        m_Frame->m_ControlPanel->OnTimer(100);
        tbtest::PumpEvents(100);
    }
    // Null until a fixture has been selected. The second test relies on this on its first pass.
    tbControlPanelFixture* Page() { return m_Frame->m_ControlPanel->m_FixturePage; }
    void Select(int tab)
    {
        // The page is selected directly on the notebook, and the pump after it lets the newly
        // shown tab build its controls.
        Page()->GetNotebook()->SetSelection(tab);
        tbtest::PumpEvents(100);
    }
    // With TEMBRA_SHOT_DIR set: the screen as it stands into that folder.
    static void Shot(const char* name)
    {
        const char* dir = getenv("TEMBRA_SHOT_DIR");
        // An unset or empty variable turns off screenshots altogether.
        if (!dir || !*dir)
            return;
        // Gives the frame time to repaint before the capture.
        tbtest::PumpEvents(400);
        // Captures the whole root window into the folder, quoting the path for the shell. All
        // output is thrown away.
        const std::string command = std::string("import -window root '") + dir + "/" + name + "' >/dev/null 2>&1";
        // A capture that exits non-zero is reported as a test failure, but the test still goes on.
        if (system(command.c_str()) != 0)
            ADD_FAILURE() << command;
    }

    std::unique_ptr<tbtest::FrameHome> m_Home;
    tbMainFrame* m_Frame = nullptr;
};
}  // namespace

TEST_F(MainFrameFixturePageTest, TabsOfAHeadAMatrixATestAndAnRdmDevice)
{
    ASSERT_NE(m_Frame->m_ControlPanel, nullptr);
    // Three heads are needed for the address test, and fixture 10 is the matrix batten.
    tbFixture* head = AddFixture(1, wxT("Head"));
    tbFixture* second = AddFixture(2, wxT("Head"));
    tbFixture* third = AddFixture(3, wxT("Head"));
    tbFixture* batten = AddFixture(10, wxT("Batten"));

    // The moving head: the pad in the Basic tab, a position set by a click.
    SelectOnly({head});
    ASSERT_NE(Page(), nullptr);
    // The page must really be on screen, not only built, before the pad is clicked.
    ASSERT_TRUE(Page()->IsShownOnScreen());
    tbControlPanelPanTiltParameter* pad = Page()->GetPanTilt();
    ASSERT_NE(pad, nullptr);
    const wxSize size = pad->GetPad()->GetClientSize();
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // The click lands 30% across and 60% down the pad's client area.
    click.SetPosition(wxPoint(size.GetWidth() * 3 / 10, size.GetHeight() * 6 / 10));
    // Marks the left button as held down, as a real press would.
    click.m_leftDown = true;
    pad->GetPad()->GetEventHandler()->ProcessEvent(click);
    // Refreshes the hold button's caption straight away, without waiting for idle time.
    pad->UpdateHoldButton(false);
    // The click must have written the pad's pan into the head's direct layer.
    EXPECT_EQ(head->FindParameterByName(wxT("Pan"))->GetLayerValue(tbLAYER_DIRECT), pad->GetPan());
    EXPECT_EQ(pad->GetHoldButton()->GetLabel(), wxT("P/T Release"));
    // The captions follow in the frame's idle time.
    tbControlPanelParameter* intensity = Page()->GetParameters().front();
    ASSERT_EQ(intensity->GetName(), wxT("Intensity"));
    // SetValue on a wxSlider sends no event, so the wxEVT_SLIDER event is built and sent by hand.
    intensity->GetSlider()->SetValue(180);
    wxCommandEvent moved(wxEVT_SLIDER, intensity->GetSlider()->GetId());
    moved.SetEventObject(intensity->GetSlider());
    intensity->GetSlider()->GetEventHandler()->ProcessEvent(moved);
    EXPECT_EQ(head->FindParameterByName(wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 180);
    // Waits at most 20 rounds of idle processing plus a 20 ms pump for the caption to change.
    for (int i = 0; i < 20 && intensity->GetHoldButton()->GetLabel() != wxT("Release"); ++i)
    {
        wxTheApp->ProcessIdle();
        tbtest::PumpEvents(20);
    }
    EXPECT_EQ(intensity->GetHoldButton()->GetLabel(), wxT("Release"));
    Shot("basic-tab-pad.png");

    // The matrix fixture's Colour tab with the Red cells unfolded.
    SelectOnly({batten});
    // The page for the batten is rebuilt, so the Colour tab is chosen again.
    Select(tbControlPanelFixture::TAB_COLOUR);
    tbControlPanelGroupedParameter* red = nullptr;
    // The grouped control for the four Red cells is found by name, and the last match wins.
    for (tbControlPanelParameter* c : Page()->GetParameters())
        if (c->GetName() == wxT("All Red"))
            red = dynamic_cast<tbControlPanelGroupedParameter*>(c);
    ASSERT_NE(red, nullptr);
    // Setting the check box sends no event either. SetInt(1) makes the sent event report itself as
    // checked.
    red->GetShowAllCheck()->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, red->GetShowAllCheck()->GetId());
    tick.SetEventObject(red->GetShowAllCheck());
    tick.SetInt(1);
    red->GetShowAllCheck()->GetEventHandler()->ProcessEvent(tick);
    // There is one member for each Red cell of the four-cell matrix.
    EXPECT_EQ(red->GetMembers().size(), 4u);
    EXPECT_TRUE(red->MembersShown());
    Shot("colour-tab-grouped.png");
    // Folds the group again by clearing its flag directly, without sending an event.
    red->GetParameter()->m_ShowMembers = false;

    // The address test over three heads.
    SelectOnly({head, second, third});
    Select(tbControlPanelFixture::TAB_TEST);
    // Pressing Start is simulated by a button event with the page's start id, sent to the page.
    wxCommandEvent start(wxEVT_BUTTON, tbControlPanelFixture::ID_START);
    Page()->GetEventHandler()->ProcessEvent(start);
    // The first of the selected heads is the one being homed.
    EXPECT_EQ(Page()->GetHomedFixture(), head);
    // Only the start of the status text is checked. The part after the "@" is left open.
    EXPECT_TRUE(Page()->GetTestStatus()->GetLabel().StartsWith(wxT("Homing Fixture 1 @ ")));
    Shot("test-tab-address-test.png");
    // Stops the test so it is not still running during the RDM steps.
    wxCommandEvent stop(wxEVT_BUTTON, tbControlPanelFixture::ID_STOP);
    Page()->GetEventHandler()->ProcessEvent(stop);

    // A matched RDM device: the RDM tab with the embedded device page.
    auto* device = new tbRdmDevice();
    device->m_UidText.SetValue(wxT("4A54-00000101"));
    g_Pool->Add(device, true);
    // Matching the device to the second head is what gives that head an RDM tab.
    device->MatchFixture(second, false);
    SelectOnly({second});
    // Six tabs means the RDM tab is present for the matched fixture.
    ASSERT_EQ(Page()->GetNotebook()->GetPageCount(), 6u);
    Select(tbControlPanelFixture::TAB_RDM);
    ASSERT_NE(Page()->GetRdmPage(), nullptr);
    EXPECT_EQ(Page()->GetRdmPage()->GetRdmDevice(), device);
    EXPECT_TRUE(Page()->GetRdmPage()->IsShownOnScreen());
    Shot("rdm-tab.png");
}

// Every range choice shows the range of the value its control shows from
// the moment its tab first appears, on the tab in view when the fixture is
// chosen and on the tabs opened later, and on the cells of a grouped control
// unfolded later.
TEST_F(MainFrameFixturePageTest, RangeChoicesShowTheRangeOfTheValueFromTheFirstShowing)
{
    ASSERT_NE(m_Frame->m_ControlPanel, nullptr);
    // Spot supplies the four single controls, and Cells supplies the grouped one.
    tbFixture* spot = AddFixture(1, wxT("Spot"));
    tbFixture* cells = AddFixture(2, wxT("Cells"));
    // Each case names the fixture, the tab and the control to check. In every case the range at 0
    // is called "Open".
    const struct
    {
        tbFixture* fixture;
        int tab;
        const char* control;
    } cases[] = {
        {spot, tbControlPanelFixture::TAB_BASIC, "Shutter"},
        {spot, tbControlPanelFixture::TAB_COLOUR, "Colour"},
        {spot, tbControlPanelFixture::TAB_BEAM, "Gobo"},
        {spot, tbControlPanelFixture::TAB_EXTRA, "Control"},
        {cells, tbControlPanelFixture::TAB_COLOUR, "All Colour"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.control);
        // Each fixture chosen anew: its tabs are built anew, the tab in view
        // first, the others when opened.
        if (Page() == nullptr || Page()->GetFixture() != c.fixture)
        {
            // Basic goes back into view on the old page before the next fixture is chosen.
            if (Page())
                Select(tbControlPanelFixture::TAB_BASIC);
            SelectOnly({c.fixture});
        }
        ASSERT_NE(Page(), nullptr);
        Select(c.tab);
        // The tab must be on screen, so its controls exist before they are searched for.
        ASSERT_TRUE(Page()->GetTab(c.tab)->IsShownOnScreen());
        tbControlPanelParameter* control = nullptr;
        for (tbControlPanelParameter* p : Page()->GetParameters())
            if (p->GetName() == wxString::FromUTF8(c.control))
                control = p;
        ASSERT_NE(control, nullptr);
        ASSERT_NE(control->GetRangeChoice(), nullptr);
        // Nothing has been set, so each control starts at 0, which falls inside the 0 to 9 "Open"
        // range.
        EXPECT_EQ(control->GetSlider()->GetValue(), 0);
        // For Colour, Gobo and Control, "Open" is the second range listed, so the choice has to
        // follow the value rather than take the first entry.
        EXPECT_EQ(control->GetRangeChoice()->GetStringSelection(), wxT("Open"));
        // Only the Cells' "All Colour" control is grouped. All the other cases end here.
        auto* group = dynamic_cast<tbControlPanelGroupedParameter*>(control);
        if (!group)
            continue;
        group->GetShowAllCheck()->SetValue(true);
        wxCommandEvent tick(wxEVT_CHECKBOX, group->GetShowAllCheck()->GetId());
        tick.SetEventObject(group->GetShowAllCheck());
        tick.SetInt(1);
        group->GetShowAllCheck()->GetEventHandler()->ProcessEvent(tick);
        // The pump lets the member controls be built after the group unfolds.
        tbtest::PumpEvents(100);
        // There is one member per cell of the two-cell matrix.
        ASSERT_EQ(group->GetMembers().size(), 2u);
        for (tbControlPanelParameter* member : group->GetMembers())
        {
            ASSERT_NE(member->GetRangeChoice(), nullptr);
            // Each cell's choice also has to show "Open" from its first showing.
            EXPECT_EQ(member->GetRangeChoice()->GetStringSelection(), wxT("Open")) << member->GetName();
        }
        // Folds the group again without an event, as the first test does.
        group->GetParameter()->m_ShowMembers = false;
    }
}
