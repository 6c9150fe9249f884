// The fixture page in the control panel: which controls it makes for which
// library fixture and in which tab, the lazy building of tabs, fixtures of
// the same and of another type, the RDM tab, the buttons of the Basic tab
// with the fade rule and the macro stagger, and what it does when fixtures
// it names are deleted.
#include "FixturePageShow.h"

#include "common/Control/ControlPanelGroupedParameter.h"
#include "common/Control/ControlPanelPanTiltParameter.h"
#include "common/Control/ControlPanelRdmDevice.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibMacro.h"
#include "common/RDM/RdmLibrary.h"
#include "common/TembraObjects/RdmDevice.h"

#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

using namespace tbtest;

namespace
{
class FixturePage : public FixturePageShow
{
protected:
    // The tab a control's windows stand in.
    int TabOf(tbControlPanelParameter* control)
    {
        wxWindow* w = control->GetHoldButton();
        for (; w; w = w->GetParent())
            for (int tab = 0; tab < tbControlPanelFixture::TAB_COUNT; ++tab)
                if (w == Page()->GetTab(tab))
                    return tab;
        return -1;
    }
    // "Tab:Class:Caption" of every control, in the order made.
    std::vector<std::string> Plan()
    {
        std::vector<std::string> plan;
        for (tbControlPanelParameter* c : Page()->GetParameters())
            plan.push_back(std::to_string(TabOf(c)) + ":" + wxString(c->GetClassInfo()->GetClassName()).Mid(14).ToStdString() + ":" +
                           c->GetName().ToStdString());
        return plan;
    }
    tbControlPanelParameter* Control(const wxString& caption)
    {
        for (tbControlPanelParameter* c : Page()->GetParameters())
            if (c->GetName() == caption)
                return c;
        return nullptr;
    }
};
}  // namespace

TEST_F(FixturePage, TabPlanPerLibraryFixture)
{
    const struct
    {
        const char* type;
        std::vector<std::string> plan;
    } cases[] = {
        {"Plain",
         {"0:IntensityParameter:Intensity", "0:Parameter:Dimmer", "2:Parameter:Shutter", "3:Parameter:Gobo"}},
        // Pan and Tilt: the pad, no Pan or Tilt slider.
        {"Head", {"0:IntensityParameter:Intensity", "0:PanTiltParameter:Pan / Tilt", "1:Parameter:Red"}},
        {"PanOnly", {"0:IntensityParameter:Intensity", "0:Parameter:Pan"}},
        // A master "Intensity" and cells of it: the master row and one group.
        {"Matrix",
         {"0:IntensityParameter:Master Intensity", "0:GroupedParameter:All Intensity", "1:GroupedParameter:All Red"}},
        // Listed twice without cells: one row.
        {"Twice", {"0:IntensityParameter:Intensity"}},
        {"Pixels", {"1:GroupedParameter:All Red", "1:GroupedParameter:All Green", "1:GroupedParameter:All Blue"}},
    };
    unsigned id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        tbFixture* f = Fixture(wxString::FromUTF8(c.type), id++);
        SelectOnly({f});
        Page()->EnsureTabs();
        EXPECT_EQ(Plan(), c.plan);
        EXPECT_EQ(Page()->GetPanTilt() != nullptr, std::string(c.type) == "Head");
    }
}

TEST_F(FixturePage, TabsAreBuiltWhenNeededAndKeptForTheType)
{
    tbFixture* first = Fixture(wxT("Plain"), 1, wxT("Front & (left)"));
    tbFixture* second = Fixture(wxT("Plain"), 2, wxT("Front right"));
    tbFixture* head = Fixture(wxT("Head"), 3);
    SelectOnly({first});
    tbControlPanelFixture* page = Page();
    EXPECT_EQ(page->GetHeader()->GetLabel(), wxT("1 Front & (left)"));
    // Only the tab in view.
    for (int tab = 0; tab < tbControlPanelFixture::TAB_COUNT; ++tab)
        EXPECT_EQ(page->IsTabBuilt(tab), tab == tbControlPanelFixture::TAB_BASIC) << tab;
    EXPECT_EQ(Plan().size(), 2u);
    page->GetNotebook()->SetSelection(tbControlPanelFixture::TAB_BEAM);
    PumpEvents();
    EXPECT_TRUE(page->IsTabBuilt(tbControlPanelFixture::TAB_BEAM));
    EXPECT_FALSE(page->IsTabBuilt(tbControlPanelFixture::TAB_EXTRA));
    // A button needs them all.
    Press(page, tbControlPanelFixture::ID_GRAB);
    for (int tab = 0; tab < tbControlPanelFixture::TAB_RDM; ++tab)
        EXPECT_TRUE(page->IsTabBuilt(tab)) << tab;
    const std::vector<tbControlPanelParameter*> controls = page->GetParameters();

    // Another fixture of the type: the same controls show its direct and
    // locked values.
    Param(second, wxT("Dimmer"))->SetDirectValue(44, 0);
    tbFixtureParameter* shutter = Param(second, wxT("Shutter"));
    shutter->m_LockedLevel = 55;
    shutter->m_Layers |= tbLAYER_LOCKED;
    SelectOnly({second});
    EXPECT_EQ(page->GetParameters(), controls);
    EXPECT_EQ(page->GetHeader()->GetLabel(), wxT("2 Front right"));
    EXPECT_TRUE(Control(wxT("Dimmer"))->IsHeld());
    EXPECT_EQ(Control(wxT("Dimmer"))->GetValue(), 44);
    EXPECT_EQ(Control(wxT("Shutter"))->GetValue(), 55);
    EXPECT_FALSE(Control(wxT("Gobo"))->IsHeld());
    EXPECT_EQ(Control(wxT("Dimmer"))->GetHoldButton()->GetLabel(), wxT("Release"));
    EXPECT_FALSE(page->SetFixture(first));
    EXPECT_FALSE(Control(wxT("Dimmer"))->IsHeld());

    // Another type: built anew, only the tab in view (Beam, still selected).
    SelectOnly({head});
    EXPECT_EQ(page->GetLibFixture(), LibOf(wxT("Head")));
    EXPECT_TRUE(page->IsTabBuilt(tbControlPanelFixture::TAB_BEAM));
    EXPECT_FALSE(page->IsTabBuilt(tbControlPanelFixture::TAB_BASIC));
    EXPECT_TRUE(page->GetParameters().empty());  // Head has no beam parameter
    EXPECT_EQ(page->GetPanTilt(), nullptr);
    // The marks of the old type's records were cleared.
    for (tbLibParameter* p : LibOf(wxT("Plain"))->m_Parameters)
        EXPECT_FALSE(p->m_HasControl);
}

TEST_F(FixturePage, RdmTabFollowsTheMatch)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    auto* device = new tbRdmDevice();
    device->m_UidText.SetValue(wxT("0102-03040506"));
    g_Pool->Add(device, true);
    device->MatchFixture(f, false);
    auto* other = new tbRdmDevice();
    other->m_UidText.SetValue(wxT("0102-03040507"));
    g_Pool->Add(other, true);
    // The model lists status messages: the page's status text shows what
    // reached it.
    wxArrayInt statusPid;
    statusPid.Add(0x0030);
    for (tbRdmDevice* d : {device, other})
        g_RdmLibrary.FindOrCreateDevice(d, 0x0102, 1, 1, 1)->SetSupportedPids(statusPid);
    SelectOnly({f});
    tbControlPanelFixture* page = Page();
    ASSERT_EQ(page->GetNotebook()->GetPageCount(), 6u);
    ASSERT_NE(page->GetRdmPage(), nullptr);
    EXPECT_TRUE(page->GetRdmPage()->m_Embedded);
    EXPECT_EQ(page->GetRdmPage()->GetRdmDevice(), device);

    // Replies: only the shown fixture's device, only with the tab in view.
    uint8_t message[256] = {};
    message[21] = 0x30;  // STATUS_MESSAGES
    wxStaticText* status = page->GetRdmPage()->m_StatusText;
    ASSERT_NE(status, nullptr);
    status->SetLabel(wxT("old"));
    page->OnRdmReply(device, message);
    EXPECT_EQ(status->GetLabel(), wxT("old"));
    page->GetNotebook()->SetSelection(tbControlPanelFixture::TAB_RDM);
    PumpEvents();
    page->OnRdmReply(other, message);
    EXPECT_EQ(status->GetLabel(), wxT("old"));
    page->OnRdmReply(device, message);
    EXPECT_EQ(status->GetLabel(), device->FormatStatusMessage());

    // The match lost while the tab is in view: the tab goes, the Basic tab
    // is shown and built.
    device->UnlinkFixture(false);
    ASSERT_EQ(f->m_RdmDevice, nullptr);
    page->SetFixture(f);
    EXPECT_EQ(page->GetNotebook()->GetPageCount(), 5u);
    EXPECT_EQ(page->GetNotebook()->GetSelection(), (int)tbControlPanelFixture::TAB_BASIC);
    EXPECT_EQ(page->GetRdmPage(), nullptr);
    EXPECT_TRUE(page->IsTabBuilt(tbControlPanelFixture::TAB_BASIC));
    EXPECT_FALSE(page->IsTabBuilt(tbControlPanelFixture::TAB_RDM));
    page->OnRdmReply(device, message);

    // Matched again, then the device deleted.
    other->MatchFixture(f, false);
    page->SetFixture(f);
    ASSERT_EQ(page->GetNotebook()->GetPageCount(), 6u);
    EXPECT_EQ(page->GetRdmPage()->GetRdmDevice(), other);
    g_Pool->Remove(other, true, false, true);
    EXPECT_EQ(page->GetRdmPage()->GetRdmDevice(), nullptr);
    page->SetFixture(f);
    EXPECT_EQ(page->GetNotebook()->GetPageCount(), 5u);
}

TEST_F(FixturePage, ReleaseOnGrabAndLockActOnTheSelection)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* a = Fixture(wxT("Plain"), 1);
    tbFixture* b = Fixture(wxT("Plain"), 2);
    tbFixture* head = Fixture(wxT("Head"), 3);
    ASSERT_TRUE(a->m_Patch.SetFromText(wxT("1.1"), nullptr));
    a->RefreshPatch();
    SelectOnly({a, b, head});
    tbControlPanelFixture* page = Page();
    ms_ControlDown = true;  // at once

    // On: every control at its default, every parameter's direct layer too.
    Press(page, tbControlPanelFixture::ID_ON);
    EXPECT_EQ(Control(wxT("Shutter"))->GetValue(), 40);
    EXPECT_TRUE(Control(wxT("Gobo"))->IsHeld());
    for (tbFixture* f : {a, b, head})
        for (tbFixtureParameter* p : f->m_Parameters)
            EXPECT_EQ(p->GetActiveLayer(255), (uint32_t)tbLAYER_DIRECT);
    EXPECT_EQ(Param(b, wxT("Shutter"))->GetLayerValue(255), 40);
    // Release: every control and every layer.
    Press(page, tbControlPanelFixture::ID_RELEASE);
    for (tbControlPanelParameter* c : page->GetParameters())
        EXPECT_FALSE(c->IsHeld());
    for (tbFixture* f : {a, b, head})
        for (tbFixtureParameter* p : f->m_Parameters)
            EXPECT_EQ(p->m_Layers, 0u);

    // Grab shows what the first fixture receives and writes nothing; a held
    // control keeps its value.
    uint8_t frame[512] = {};
    frame[0] = 11;  // Intensity
    frame[2] = 33;  // Dimmer
    frame[3] = 44;  // Shutter
    s1->SelectSender(Ip(10, 0, 0, 1), nullptr);
    s1->OnSacnFrame(Ip(10, 0, 0, 1), 100, frame, 512);
    s1->SetState(tbUNIVERSE_STATE_RECEIVING);
    Control(wxT("Shutter"))->SetValue(200, page);
    Press(page, tbControlPanelFixture::ID_GRAB);
    EXPECT_EQ(Control(wxT("Dimmer"))->GetSlider()->GetValue(), 33);
    EXPECT_FALSE(Control(wxT("Dimmer"))->IsHeld());
    EXPECT_EQ(Control(wxT("Shutter"))->GetSlider()->GetValue(), 200);
    for (tbFixture* f : {a, b, head})
        for (tbFixtureParameter* p : f->m_Parameters)
            EXPECT_EQ(p->m_Layers, 0u);
    EXPECT_EQ(s1->GetChannel(2), -1);

    // Lock: every selected fixture locks what it receives; the controls
    // show the first fixture's levels as held.
    Press(page, tbControlPanelFixture::ID_LOCK);
    EXPECT_EQ(Param(a, wxT("Dimmer"))->GetLayerValue(tbLAYER_LOCKED), 33);
    EXPECT_EQ(a->m_Status.GetValue(), 2);
    EXPECT_TRUE(Control(wxT("Dimmer"))->IsHeld());
    EXPECT_EQ(Control(wxT("Dimmer"))->GetValue(), 33);
    EXPECT_EQ(Control(wxT("Intensity"))->GetValue(), 11);
}

TEST_F(FixturePage, ReleaseFollowsTheFadeRule)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    SelectOnly({f});
    const struct
    {
        bool alwaysFade, controlDown;
        int fadeMs;
    } cases[] = {{true, false, 1000}, {true, true, 0}, {false, false, 0}, {false, true, 1000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.alwaysFade << " " << c.controlDown);
        tbPreferences::ms_AlwaysFade = c.alwaysFade;
        ms_ControlDown = c.controlDown;
        tbFixtureParameter* p = Param(f, wxT("Dimmer"));
        p->SetDirectValue(200, 0);
        Press(Page(), tbControlPanelFixture::ID_RELEASE);
        if (c.fadeMs)
        {
            EXPECT_EQ(p->m_FadeTime, c.fadeMs);
            EXPECT_FALSE(p->m_FadeDone);
            for (int t = 0; t < c.fadeMs; t += 50)
                f->OnTimer(50);
        }
        EXPECT_EQ(p->m_Layers, 0u);
    }
}

TEST_F(FixturePage, RunStaggersTheMacroOverTenFixtures)
{
    std::vector<tbFixture*> fixtures;
    for (unsigned id = 1; id <= 12; ++id)
        fixtures.push_back(Fixture(wxT("Plain"), id));
    SelectOnly({fixtures[0]});
    for (tbFixture* f : fixtures)
        f->SetSelected(true, true, 0);
    ASSERT_EQ(Page()->GetMacroChoice()->GetStringSelection(), wxT("Lamp On"));
    Press(Page(), tbControlPanelFixture::ID_RUN_MACRO);
    const int delays[] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 0, 500};
    for (size_t i = 0; i < fixtures.size(); ++i)
    {
        SCOPED_TRACE(i);
        if (delays[i] == 0)
        {
            EXPECT_NE(fixtures[i]->m_RunningMacro, nullptr);
            EXPECT_EQ(Param(fixtures[i], wxT("Intensity"))->GetLayerValue(tbLAYER_MACRO), 255);
        }
        else
        {
            EXPECT_EQ(fixtures[i]->m_DelayedMacroTime, delays[i]);
            EXPECT_EQ(fixtures[i]->m_DelayedMacroName, wxT("Lamp On"));
            EXPECT_EQ(fixtures[i]->m_DelayedMacroLayer, (uint32_t)tbLAYER_MACRO);
        }
    }
}

TEST_F(FixturePage, UpdateUiBringsTheCaptionsInLine)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    SelectOnly({f});
    tbControlPanelParameter* dimmer = Control(wxT("Dimmer"));
    Move(dimmer->GetSlider(), 99);
    EXPECT_EQ(dimmer->GetHoldButton()->GetLabel(), wxT("Default"));
    UpdateUI(Page());
    EXPECT_EQ(dimmer->GetHoldButton()->GetLabel(), wxT("Release"));
    EXPECT_EQ(Param(f, wxT("Dimmer"))->GetLayerValue(tbLAYER_DIRECT), 99);
}

TEST_F(FixturePage, GroupedFlagSurvivesAnotherFixtureAndARebuild)
{
    tbFixture* m1 = Fixture(wxT("Matrix"), 1);
    tbFixture* m2 = Fixture(wxT("Matrix"), 2);
    tbFixture* plain = Fixture(wxT("Plain"), 3);
    SelectOnly({m1});
    auto* group = dynamic_cast<tbControlPanelGroupedParameter*>(Control(wxT("All Intensity")));
    ASSERT_NE(group, nullptr);
    // A cell fading to 50 on the direct layer shows 50, held, when unfolded.
    tbFixtureParameter* cell = nullptr;
    for (tbFixtureParameter* p : m1->m_Parameters)
        if (p->m_LibParameter->m_HasMatrixPosition && p->m_LibParameter->m_Name == wxT("Intensity"))
        {
            cell = p;
            break;
        }
    ASSERT_NE(cell, nullptr);
    cell->SetDirectValue(50, 3000);
    m1->OnTimer(100);
    Tick(group->GetShowAllCheck(), true);
    ASSERT_EQ(group->GetMembers().size(), 4u);
    EXPECT_TRUE(group->GetMembers()[0]->IsHeld());
    EXPECT_EQ(group->GetMembers()[0]->GetValue(), 50);
    EXPECT_FALSE(group->GetMembers()[1]->IsHeld());

    SelectOnly({m2});
    EXPECT_EQ(Control(wxT("All Intensity")), group);
    EXPECT_TRUE(group->GetShowAllCheck()->GetValue());
    EXPECT_FALSE(group->GetMembers()[0]->IsHeld());  // m2's cell is free
    SelectOnly({plain});
    SelectOnly({m1});
    group = dynamic_cast<tbControlPanelGroupedParameter*>(Control(wxT("All Intensity")));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->GetShowAllCheck()->GetValue());
    EXPECT_EQ(group->GetMembers().size(), 4u);
    EXPECT_TRUE(group->MembersShown());
    group->GetParameter()->m_ShowMembers = false;
}

// Fixtures of one model made before and after reloads of the library share
// its record, so the page's controls reach them all, whichever of them the
// page was built for.
TEST_F(FixturePage, ControlsReachFixturesOfOneModelMadeOnBothSidesOfAReload)
{
    tbFixture* before = Fixture(wxT("Plain"), 1);
    m_Library->Reload();
    tbFixture* after = Fixture(wxT("Plain"), 2);
    m_Library->Reload();
    tbFixture* later = Fixture(wxT("Plain"), 3);
    int level = 60;
    for (tbFixture* shown : {before, later})
    {
        SCOPED_TRACE(shown->m_Id.GetValue());
        SelectOnly({before, after, later});
        Page()->SetFixture(shown);
        tbControlPanelParameter* dimmer = Control(wxT("Dimmer"));
        ASSERT_NE(dimmer, nullptr);
        Move(dimmer->GetSlider(), ++level);
        for (tbFixture* f : {before, after, later})
            EXPECT_EQ(Param(f, wxT("Dimmer"))->GetLayerValue(tbLAYER_DIRECT), level) << f->m_Id.GetValue();
        // Release reaches them too (at once: the Control key is down).
        ms_ControlDown = true;
        Click(dimmer->GetHoldButton());
        ms_ControlDown = false;
        for (tbFixture* f : {before, after, later})
            EXPECT_EQ(Param(f, wxT("Dimmer"))->m_Layers, 0u) << f->m_Id.GetValue();
    }
}
