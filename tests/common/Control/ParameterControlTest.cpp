// The fixture page's parameter controls on their own, made in a window of
// the test: captions, ranges, the Default/Release button with the fade rule,
// which selected fixtures a value reaches, the intensity row's buttons, the
// grouped control over matrix cells and the pan and tilt pad.
#include "FixturePageShow.h"

#include "common/Control/ControlPanelGroupedParameter.h"
#include "common/Control/ControlPanelPanTiltParameter.h"
#include "common/FixtureLibrary/LibFixture.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

using namespace tbtest;

namespace
{
// A fixture's status as a walk over all its values gives it.
int WalkedStatus(tbFixture* f)
{
    std::uint32_t status = 0;
    for (tbFixtureParameter* p : f->m_Parameters)
        status = std::max(status, p->GetActiveLayer(255));
    return (int)status;
}

class ParameterControl : public FixturePageShow
{
protected:
    void SetUp() override
    {
        FixturePageShow::SetUp();
        m_Window = new wxPanel(m_Frame, wxID_ANY);
    }
    void TearDown() override
    {
        m_Window->Destroy();
        m_Controls.clear();
        FixturePageShow::TearDown();
    }
    // A control with its windows in the test's window; the test owns it.
    template <class T>
    T* Make(T* control)
    {
        m_Controls.emplace_back(control);
        if (wxSizer* sizer = control->CreateControls(m_Window))
        {
            if (!m_Window->GetSizer())
                m_Window->SetSizer(new wxBoxSizer(wxVERTICAL));
            m_Window->GetSizer()->Add(sizer, 0, wxEXPAND);
        }
        return control;
    }
    tbControlPanelParameter* Plain(const wxString& type, const wxString& name, int index = -2)
    {
        tbLibFixture* lib = LibOf(type);
        return Make(new tbControlPanelParameter(m_Window, lib->FindParameter(name, false), lib->FindFineParameter(name, false),
                                                index));
    }
    void SelectOnlyFixtures(std::initializer_list<tbFixture*> fixtures)
    {
        g_Pool->DeselectAll(true);
        for (tbFixture* f : fixtures)
            f->SetSelected(true, true, 0);
    }

    wxPanel* m_Window = nullptr;
    // The windows go first (TearDown), then the controls.
    std::vector<std::unique_ptr<tbControlPanelParameter>> m_Controls;
};
}  // namespace

TEST_F(ParameterControl, CaptionsByIndex)
{
    const struct
    {
        int index;
        const char* caption;
    } cases[] = {{-2, "Dimmer"}, {-1, "Master Dimmer"}, {3, "Dimmer 3"}};
    for (const auto& c : cases)
        EXPECT_EQ(Plain(wxT("Plain"), wxT("Dimmer"), c.index)->GetName(), wxString(c.caption));
    // Without a library parameter: no caption, no windows.
    tbControlPanelParameter empty(m_Window, nullptr, nullptr, -2);
    EXPECT_TRUE(empty.GetName().empty());
    EXPECT_EQ(empty.CreateControls(m_Window), nullptr);
    // No ranges, no choice.
    EXPECT_EQ(Plain(wxT("Plain"), wxT("Gobo"))->GetRangeChoice(), nullptr);
}

TEST_F(ParameterControl, RangesSendTheirCentre)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    SelectOnlyFixtures({f});
    tbControlPanelParameter* dimmer = Plain(wxT("Plain"), wxT("Dimmer"));
    ASSERT_NE(dimmer->GetRangeChoice(), nullptr);
    // As made, the number has its blanks; every change writes it bare.
    EXPECT_EQ(dimmer->GetValueLabel()->GetLabel(), wxT("    0    "));
    const struct
    {
        int range;
        int value;  // -1: nothing happens
    } cases[] = {{0, 14}, {1, 10}, {2, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.range);
        dimmer->Release();
        Param(f, wxT("Dimmer"))->SetDirectValue(-1, 0);
        Choose(dimmer->GetRangeChoice(), c.range);
        if (c.value == -1)
        {
            EXPECT_FALSE(dimmer->IsHeld());
            EXPECT_EQ(Param(f, wxT("Dimmer"))->GetLayerValue(tbLAYER_DIRECT), -1);
            continue;
        }
        EXPECT_TRUE(dimmer->IsHeld());
        EXPECT_EQ(dimmer->GetValue(), c.value);
        EXPECT_EQ(dimmer->GetSlider()->GetValue(), c.value);
        EXPECT_EQ(dimmer->GetValueLabel()->GetLabel(), wxString::Format(wxT("%d"), c.value));
        EXPECT_EQ(Param(f, wxT("Dimmer"))->GetLayerValue(tbLAYER_DIRECT), c.value);
    }
    // A slider value picks the range it lies in.
    Move(dimmer->GetSlider(), 15);
    EXPECT_EQ(dimmer->GetRangeChoice()->GetSelection(), 0);
    EXPECT_EQ(dimmer->GetValueLabel()->GetLabel(), wxT("15"));
}

TEST_F(ParameterControl, SliderHoldsAndReachesOnlyThePageType)
{
    tbFixture* plain = Fixture(wxT("Plain"), 1);
    tbFixture* plain2 = Fixture(wxT("Plain"), 2);
    tbFixture* head = Fixture(wxT("Head"), 3);
    tbFixture* unselected = Fixture(wxT("Plain"), 4);
    SelectOnlyFixtures({plain, head, plain2});
    tbControlPanelParameter* intensity = Plain(wxT("Plain"), wxT("Intensity"));
    Move(intensity->GetSlider(), 180);
    for (tbFixture* f : {plain, plain2})
    {
        EXPECT_EQ(Param(f, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 180);
        EXPECT_EQ(Param(f, wxT("Intensity"), true)->GetLayerValue(tbLAYER_DIRECT), 180);  // the fine one too
        EXPECT_EQ(f->m_Status.GetValue(), 1);
    }
    EXPECT_EQ(Param(head, wxT("Intensity"))->GetLayerValue(255), -1);
    EXPECT_EQ(Param(unselected, wxT("Intensity"))->GetLayerValue(255), -1);
    // The next moves follow the selection: one fixture deselected, another
    // taken out of the show but still selected (as an undo step keeps it).
    plain2->SetSelected(false, true, 0);
    Move(intensity->GetSlider(), 20);
    EXPECT_EQ(Param(plain, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 20);
    EXPECT_EQ(Param(plain2, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 180);
    g_Pool->Remove(plain, true, false, false);
    Move(intensity->GetSlider(), 30);
    EXPECT_EQ(Param(plain, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 20);
    unselected->SetSelected(true, true, 0);
    Move(intensity->GetSlider(), 40);
    EXPECT_EQ(Param(unselected, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 40);
    delete plain;
    Move(intensity->GetSlider(), 50);
    EXPECT_EQ(Param(unselected, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 50);
    // Held at once, the caption follows at the next UI update.
    EXPECT_TRUE(intensity->IsHeld());
    EXPECT_EQ(intensity->GetHoldButton()->GetLabel(), wxT("Default"));
    intensity->UpdateHoldButton(false);
    EXPECT_EQ(intensity->GetHoldButton()->GetLabel(), wxT("Release"));
}

// A move works the status out from the two values it set, not from every
// value of the fixture: it must still end where a full walk would, also when
// a value's winning layer falls (direct beats locked) or the status did not
// come from the values (a copy takes its source's).
TEST_F(ParameterControl, SliderStatusMatchesAFullWalk)
{
    const struct
    {
        const char* name;
        std::function<tbFixture*()> make;
        int status;  // after the move
    } cases[] = {
        {"nothing set", [this] { return Fixture(wxT("Plain"), 1); }, 1},
        {"intensity locked only",
         [this] {
             tbFixture* f = Fixture(wxT("Plain"), 1);
             for (bool fine : {false, true})
             {
                 tbFixtureParameter* p = Param(f, wxT("Intensity"), fine);
                 p->m_LockedLevel = 50;
                 p->m_Layers |= tbLAYER_LOCKED;
             }
             f->UpdateStatus();
             EXPECT_EQ(f->m_Status.GetValue(), tbLAYER_LOCKED);
             return f;
         },
         tbLAYER_DIRECT},
        {"another value highlighted",
         [this] {
             tbFixture* f = Fixture(wxT("Plain"), 1);
             tbFixtureParameter* shutter = Param(f, wxT("Shutter"));
             shutter->m_HighlightLevel = 200;
             shutter->m_Layers |= tbLAYER_HIGHLIGHT;
             f->UpdateStatus();
             return f;
         },
         tbLAYER_HIGHLIGHT},
        {"intensity on the macro layer",
         [this] {
             tbFixture* f = Fixture(wxT("Plain"), 1);
             Param(f, wxT("Intensity"))->SetMacroValue(9);
             f->UpdateStatus();
             return f;
         },
         tbLAYER_MACRO},
        {"intensity set, the status never worked out",
         [this] {
             tbFixture* f = Fixture(wxT("Plain"), 1);
             Param(f, wxT("Intensity"))->SetDirectValue(30, 0);
             Param(f, wxT("Intensity"), true)->SetDirectValue(30, 0);
             EXPECT_EQ(f->m_Status.GetValue(), 0);
             return f;
         },
         tbLAYER_DIRECT},
        {"a copy of a fixture with a macro",
         [this] {
             tbFixture* source = Fixture(wxT("Plain"), 1);
             Param(source, wxT("Shutter"))->SetMacroValue(9);
             source->UpdateStatus();
             tbFixture* copy = Fixture(wxT("Plain"), 2);
             copy->CopyFrom(source, 1, 0);
             EXPECT_EQ(copy->m_Status.GetValue(), tbLAYER_MACRO);
             source->SetSelected(false, true, 0);
             return copy;
         },
         tbLAYER_DIRECT},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Pool->DeselectAll(true);
        tbFixture* f = c.make();
        f->SetSelected(true, true, 0);
        tbControlPanelParameter* intensity = Plain(wxT("Plain"), wxT("Intensity"));
        for (int value : {120, 0, 255})
        {
            Move(intensity->GetSlider(), value);
            EXPECT_EQ(Param(f, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), value);
            EXPECT_EQ(f->m_Status.GetValue(), c.status);
            EXPECT_EQ(f->m_Status.GetValue(), WalkedStatus(f));
        }
        // Parameters made anew (the library binding again) drop every layer:
        // the next move starts from what they hold then.
        f->SetLibraryFixture(LibOf(wxT("Plain")));
        Move(intensity->GetSlider(), 7);
        EXPECT_EQ(f->m_Status.GetValue(), WalkedStatus(f));
        EXPECT_EQ(f->m_Status.GetValue(), tbLAYER_DIRECT);
        g_Pool->Remove(f, true, false, false);
        delete f;
    }
}

// The values a slider sets are kept between moves: whatever happens to the
// show between two moves, the next one must end where a walk of the
// selection as it stands gives (every selected fixture of the page's type
// at the value, no other fixture touched, each status its values' largest
// layer), and must never reach a value that was ended.
TEST_F(ParameterControl, KeptValuesFollowTheShowBetweenMoves)
{
    const struct
    {
        const char* name;
        std::function<void(std::vector<tbFixture*>&)> act;
    } cases[] = {
        {"nothing", [](std::vector<tbFixture*>&) {}},
        {"one deselected", [](std::vector<tbFixture*>& f) { f[1]->SetSelected(false, true, 0); }},
        {"another selected", [](std::vector<tbFixture*>& f) { f[3]->SetSelected(true, true, 0); }},
        {"one deselected, another selected",
         [](std::vector<tbFixture*>& f) {
             f[1]->SetSelected(false, true, 0);
             f[3]->SetSelected(true, true, 0);
         }},
        {"a selected one deleted",
         [](std::vector<tbFixture*>& f) {
             g_Pool->Remove(f[1], true, false, false);
             delete f[1];
             f.erase(f.begin() + 1);
         }},
        {"the library bound again", [this](std::vector<tbFixture*>& f) { f[1]->SetLibraryFixture(LibOf(wxT("Plain"))); }},
        {"another type", [this](std::vector<tbFixture*>& f) { f[1]->SetLibraryFixture(LibOf(wxT("Twice"))); }},
        {"a type with the same parameters first",
         [this](std::vector<tbFixture*>& f) { f[2]->SetLibraryFixture(LibOf(wxT("Head"))); }},
        {"a copy of a fixture with a macro",
         [](std::vector<tbFixture*>& f) {
             Param(f[3], wxT("Shutter"))->SetMacroValue(9);
             f[3]->UpdateStatus();
             f[1]->CopyFrom(f[3], 0, 0);
         }},
        {"intensity released elsewhere",
         [](std::vector<tbFixture*>& f) {
             Param(f[0], wxT("Intensity"))->ReleaseLayer(-1, 0);
             Param(f[0], wxT("Intensity"), true)->ReleaseLayer(-1, 0);
             f[0]->UpdateStatus();
         }},
        {"intensity only locked elsewhere (its layer falls at the move)",
         [](std::vector<tbFixture*>& f) {
             for (bool fine : {false, true})
             {
                 tbFixtureParameter* p = Param(f[0], wxT("Intensity"), fine);
                 p->ReleaseLayer(-1, 0);
                 p->m_LockedLevel = 50;
                 p->m_Layers |= tbLAYER_LOCKED;
             }
             f[0]->UpdateStatus();
         }},
        {"a higher layer on the intensity elsewhere",
         [](std::vector<tbFixture*>& f) {
             Param(f[0], wxT("Intensity"))->SetMacroValue(3);
             f[0]->UpdateStatus();
         }},
        {"the show cleared, a new fixture selected",
         [this](std::vector<tbFixture*>& f) {
             g_Pool->Clear(true, true);
             f.clear();
             f.push_back(Fixture(wxT("Plain"), 1));
             f.back()->SetSelected(true, true, 0);
         }},
    };
    auto fixturesOfTheShow = [] {
        std::vector<tbFixture*> all;
        for (pqObjectWithProperties* o : g_Pool->GetList())
            if (tbFixture* f = tbFixture::FromObject(o))
                all.push_back(f);
        return all;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Pool->Clear(true, true);
        // Selected: three of the page's type and one of another; f[3] not.
        std::vector<tbFixture*> f = {Fixture(wxT("Plain"), 1), Fixture(wxT("Plain"), 2), Fixture(wxT("Plain"), 3),
                                     Fixture(wxT("Plain"), 4), Fixture(wxT("Head"), 5)};
        SelectOnlyFixtures({f[0], f[1], f[2], f[4]});
        tbControlPanelParameter* intensity = Plain(wxT("Plain"), wxT("Intensity"));
        Move(intensity->GetSlider(), 100);
        c.act(f);
        for (int value : {150, 0, 255})
        {
            SCOPED_TRACE(value);
            // What each fixture's intensity and status hold before the move.
            struct Before
            {
                tbFixture* fixture;
                int level, status;
            };
            std::vector<Before> before;
            for (tbFixture* fixture : fixturesOfTheShow())
                if (tbFixtureParameter* p = Param(fixture, wxT("Intensity")))
                    before.push_back({fixture, p->GetLayerValue(tbLAYER_DIRECT), fixture->m_Status.GetValue()});
            Move(intensity->GetSlider(), value);
            for (const Before& b : before)
            {
                tbFixture* fixture = b.fixture;
                const bool reached = fixture->IsSelected() && fixture->GetLibraryFixture() == LibOf(wxT("Plain"));
                EXPECT_EQ(Param(fixture, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), reached ? value : b.level)
                    << fixture->m_Name.GetValue();
                if (!reached)
                {
                    // Not the move's: left as it was.
                    EXPECT_EQ(fixture->m_Status.GetValue(), b.status) << fixture->m_Name.GetValue();
                    continue;
                }
                EXPECT_EQ(Param(fixture, wxT("Intensity"), true)->GetLayerValue(tbLAYER_DIRECT), value);
                EXPECT_EQ(fixture->m_Status.GetValue(), WalkedStatus(fixture)) << fixture->m_Name.GetValue();
            }
        }
    }
}

// A listener told of a status change during a move may end another selected
// fixture or move the slider again: the move goes on over the values as they
// are then, never over those that went.
TEST_F(ParameterControl, MoveSurvivesAListenerChangingTheShow)
{
    struct OnStateChange : wxEvtHandler
    {
        std::function<void()> action;
        bool ProcessEvent(wxEvent& event) override
        {
            if (event.GetEventType() == pqEVT_OBJECT_STATE_CHANGED && action)
                std::exchange(action, nullptr)();
            return true;
        }
    };
    const char* const kinds[] = {"deletes", "moves again"};
    for (const char* kind : kinds)
    {
        SCOPED_TRACE(kind);
        g_Pool->Clear(true, true);
        std::vector<tbFixture*> f;
        for (unsigned id = 1; id <= 4; ++id)
            f.push_back(Fixture(wxT("Plain"), id));
        SelectOnlyFixtures({f[0], f[1], f[2], f[3]});
        tbControlPanelParameter* intensity = Plain(wxT("Plain"), wxT("Intensity"));
        // The first fixture a move reaches tells; the last one goes.
        const std::vector<tbFixture*> order = tbSelectedFixturesAnyOrder();
        tbFixture* teller = order.front();
        tbFixture* victim = order.back();
        OnStateChange listener;
        if (kind == kinds[0])
            listener.action = [&] {
                g_Pool->Remove(victim, true, false, false);
                delete victim;
            };
        else
            listener.action = [&] { Move(intensity->GetSlider(), 5); };
        teller->AddReference(&listener);
        Move(intensity->GetSlider(), 100);
        teller->RemoveReference(&listener);
        for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
        {
            if (kind == kinds[0])
                EXPECT_EQ(Param(fixture, wxT("Intensity"))->GetLayerValue(tbLAYER_DIRECT), 100);
            EXPECT_EQ(fixture->m_Status.GetValue(), tbLAYER_DIRECT);
        }
        EXPECT_EQ(tbSelectedFixturesAnyOrder().size(), kind == kinds[0] ? 3u : 4u);
    }
}

// The pad and the grouped control set several values of each fixture and
// work the status out from those: it must end where a full walk would, when
// a value's winning layer falls too (direct beats locked).
TEST_F(ParameterControl, PadAndGroupedStatusMatchesAFullWalk)
{
    auto lock = [](tbFixtureParameter* p) {
        p->m_LockedLevel = 50;
        p->m_Layers |= tbLAYER_LOCKED;
    };
    const struct
    {
        const char* name;
        const char* type;
        std::function<void(tbFixture*)> prepare;
        int status;  // after the moves
    } cases[] = {
        {"pad, nothing set", "Head", [](tbFixture*) {}, tbLAYER_DIRECT},
        {"pad, every axis locked",
         "Head",
         [&](tbFixture* f) {
             for (bool fine : {false, true})
                 for (const wxChar* axis : {wxT("Pan"), wxT("Tilt")})
                     lock(Param(f, axis, fine));
         },
         tbLAYER_DIRECT},
        {"pad, tilt locked, Red locked",
         "Head",
         [&](tbFixture* f) {
             lock(Param(f, wxT("Tilt")));
             lock(Param(f, wxT("Red")));
         },
         tbLAYER_LOCKED},
        {"pad, Red highlighted",
         "Head",
         [](tbFixture* f) {
             Param(f, wxT("Red"))->m_HighlightLevel = 9;
             Param(f, wxT("Red"))->m_Layers |= tbLAYER_HIGHLIGHT;
         },
         tbLAYER_HIGHLIGHT},
        {"grouped, every cell locked",
         "Matrix",
         [&](tbFixture* f) {
             for (tbFixtureParameter* p : f->m_Parameters)
                 if (p->m_LibParameter->m_HasMatrixPosition && p->m_LibParameter->m_Name == wxT("Intensity"))
                     lock(p);
         },
         tbLAYER_DIRECT},
        {"grouped, the master locked", "Matrix", [&](tbFixture* f) { lock(Param(f, wxT("Intensity"))); }, tbLAYER_LOCKED},
        {"grouped, a Red cell on the macro layer",
         "Matrix",
         [](tbFixture* f) { Param(f, wxT("Red"))->SetMacroValue(4); },
         tbLAYER_MACRO},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Pool->Clear(true, true);
        const wxString type = wxString::FromUTF8(c.type);
        tbFixture* f = Fixture(type, 1);
        tbFixture* other = Fixture(type, 2);  // untouched: its status stays its own
        SelectOnlyFixtures({f, other});
        c.prepare(f);
        f->UpdateStatus();
        wxSlider* slider = nullptr;
        if (type == wxT("Head"))
            slider = Make(new tbControlPanelPanTiltParameter(m_Window, LibOf(type)))->GetPanSlider();
        else
            slider = Make(new tbControlPanelGroupedParameter(m_Window, LibOf(type), wxT("Intensity"), nullptr))->GetSlider();
        for (int value : {120, 0, 255})
        {
            Move(slider, value);
            EXPECT_EQ(f->m_Status.GetValue(), c.status) << value;
            EXPECT_EQ(f->m_Status.GetValue(), WalkedStatus(f)) << value;
            EXPECT_EQ(other->m_Status.GetValue(), WalkedStatus(other)) << value;
        }
        // Made anew between two moves, the values start from nothing.
        f->SetLibraryFixture(LibOf(type));
        Move(slider, 7);
        EXPECT_EQ(f->m_Status.GetValue(), tbLAYER_DIRECT);
        EXPECT_EQ(f->m_Status.GetValue(), WalkedStatus(f));
    }
}

// The button with the fade rule: AlwaysFade x Control key, Release and
// Default; Fade Out always takes 5000 ms.
TEST_F(ParameterControl, ButtonFollowsTheFadeRule)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    SelectOnlyFixtures({f});
    tbControlPanelParameter* shutter = Plain(wxT("Plain"), wxT("Shutter"));
    tbFixtureParameter* p = Param(f, wxT("Shutter"));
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
        // Released: Default sets the library default (40) on the direct layer.
        p->ReleaseLayer(-1, 0);
        p->SetDirectValue(200, 0);
        shutter->Release();
        Click(shutter->GetHoldButton());
        EXPECT_TRUE(shutter->IsHeld());
        EXPECT_EQ(shutter->GetValue(), 40);
        EXPECT_EQ(shutter->GetHoldButton()->GetLabel(), wxT("Release"));
        if (c.fadeMs)
        {
            EXPECT_FALSE(p->m_FadeDone);
            EXPECT_EQ(p->m_FadeTime, c.fadeMs);
            EXPECT_EQ(p->m_FadeTarget, 40);
            EXPECT_GE(f->m_FadeTimeLeft, c.fadeMs);
            for (int t = 0; t < c.fadeMs; t += 50)
                f->OnTimer(50);
        }
        EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 40);
        // Held: Release lets go of every layer.
        Click(shutter->GetHoldButton());
        EXPECT_FALSE(shutter->IsHeld());
        EXPECT_EQ(shutter->GetHoldButton()->GetLabel(), wxT("Default"));
        if (c.fadeMs)
        {
            EXPECT_FALSE(p->m_FadeDone);
            EXPECT_EQ(p->m_FadeTime, c.fadeMs);
            for (int t = 0; t < c.fadeMs; t += 50)
                f->OnTimer(50);
        }
        EXPECT_EQ(p->m_Layers, 0u);
    }
}

TEST_F(ParameterControl, DefaultWithoutALibraryDefaultStillSendsTheState)
{
    ms_ControlDown = true;  // at once
    tbFixture* f = Fixture(wxT("Head"), 1);
    SelectOnlyFixtures({f});
    tbControlPanelParameter* tilt = Plain(wxT("Head"), wxT("Tilt"));
    ASSERT_EQ(tilt->GetParameter()->m_Default, -1);
    Param(f, wxT("Tilt"))->SetDirectValue(90, 0);
    Click(tilt->GetHoldButton());
    EXPECT_FALSE(tilt->IsHeld());
    EXPECT_EQ(tilt->GetHoldButton()->GetLabel(), wxT("Default"));
    // The direct layer took the (missing) default: it no longer holds 90.
    EXPECT_NE(Param(f, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), 90);
    // The setters that need a value leave the control alone.
    tilt->SetToDefault();
    tilt->SetToInvertedDefault();
    tilt->SetToHighlight();
    EXPECT_FALSE(tilt->IsHeld());
}

TEST_F(ParameterControl, ShowValueLeavesTheControlReleased)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    SelectOnlyFixtures({f});
    tbControlPanelParameter* dimmer = Plain(wxT("Plain"), wxT("Dimmer"));
    dimmer->ShowValue(12, nullptr);
    EXPECT_EQ(dimmer->GetSlider()->GetValue(), 12);
    EXPECT_EQ(dimmer->GetValueLabel()->GetLabel(), wxT("12"));
    EXPECT_EQ(dimmer->GetRangeChoice()->GetSelection(), 0);
    EXPECT_FALSE(dimmer->IsHeld());
    EXPECT_EQ(dimmer->GetValue(), 0);
    EXPECT_EQ(Param(f, wxT("Dimmer"))->m_Layers, 0u);  // nothing sent
    // So the button applies the default state.
    ms_ControlDown = true;
    Click(dimmer->GetHoldButton());
    EXPECT_EQ(Param(f, wxT("Dimmer"))->GetLayerValue(tbLAYER_DIRECT), 0);
    EXPECT_TRUE(dimmer->IsHeld());

    // A fixture's direct, then locked, level is taken over as held.
    Param(f, wxT("Dimmer"))->ReleaseLayer(-1, 0);
    Param(f, wxT("Dimmer"))->m_LockedLevel = 66;
    Param(f, wxT("Dimmer"))->m_Layers = tbLAYER_LOCKED;
    dimmer->UpdateFromFixture(f, nullptr);
    EXPECT_TRUE(dimmer->IsHeld());
    EXPECT_EQ(dimmer->GetValue(), 66);
    EXPECT_EQ(dimmer->GetHoldButton()->GetLabel(), wxT("Release"));
    Param(f, wxT("Dimmer"))->ReleaseLayer(-1, 0);
    dimmer->UpdateFromFixture(f, nullptr);
    EXPECT_FALSE(dimmer->IsHeld());
    EXPECT_EQ(dimmer->GetHoldButton()->GetLabel(), wxT("Default"));
}

TEST_F(ParameterControl, IntensityRowZeroFullAndFadeOut)
{
    tbFixture* f = Fixture(wxT("Plain"), 1);
    SelectOnlyFixtures({f});
    tbLibFixture* lib = LibOf(wxT("Plain"));
    auto* row = Make(new tbControlPanelIntensityParameter(m_Window, lib->FindParameter(wxT("Intensity"), false),
                                                          lib->FindFineParameter(wxT("Intensity"), false), -2));
    tbFixtureParameter* p = Param(f, wxT("Intensity"));
    auto press = [&](int id) { Click(m_Window->FindWindow(id)); };
    press(tbControlPanelIntensityParameter::ID_FULL);
    EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 255);
    EXPECT_EQ(Param(f, wxT("Intensity"), true)->GetLayerValue(tbLAYER_DIRECT), 255);
    EXPECT_TRUE(row->IsHeld());
    EXPECT_EQ(row->GetValue(), 255);
    press(tbControlPanelIntensityParameter::ID_ZERO);
    EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 0);
    EXPECT_EQ(row->GetValue(), 0);

    // Fade Out: from the present level to 0 over 5000 ms whatever the fade
    // rule, and the direct layer stays set at 0.
    for (bool always : {true, false})
        for (bool down : {true, false})
        {
            SCOPED_TRACE(::testing::Message() << always << down);
            tbPreferences::ms_AlwaysFade = always;
            ms_ControlDown = down;
            p->SetDirectValue(200, 0);
            ::testing::internal::CaptureStdout();
            press(tbControlPanelIntensityParameter::ID_FADE_OUT);
            fflush(stdout);
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), "OnFadeOut\n");
            EXPECT_EQ(p->m_FadeTime, 5000);
            EXPECT_EQ(p->m_FadeStart, 200);
            for (int t = 0; t < 2500; t += 50)
                f->OnTimer(50);
            EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 100);
            for (int t = 2500; t < 5000; t += 50)
                f->OnTimer(50);
            EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 0);
            EXPECT_NE(p->m_Layers & tbLAYER_DIRECT, 0u);
            EXPECT_TRUE(row->IsHeld());
            EXPECT_EQ(row->GetValue(), 0);
        }
}

// ------------------------------------------------------------------ grouped

TEST_F(ParameterControl, GroupedMembersAreTheCellsOfTheName)
{
    ::testing::internal::CaptureStdout();
    auto* group = Make(new tbControlPanelGroupedParameter(m_Window, LibOf(wxT("Matrix")), wxT("Intensity"), nullptr));
    fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Size: 4\n");
    // The master Intensity is not a cell: four members, in cell order.
    ASSERT_EQ(group->GetMemberParameters().size(), 4u);
    for (tbLibParameter* p : group->GetMemberParameters())
    {
        EXPECT_TRUE(p->m_HasMatrixPosition);
        EXPECT_EQ(p->m_Name, wxT("Intensity"));
    }
    EXPECT_EQ(group->GetName(), wxT("All Intensity"));
    EXPECT_EQ(group->GetParameter(), group->GetMemberParameters()[0]);
    EXPECT_TRUE(group->GetMembers().empty());
    EXPECT_FALSE(group->MembersShown());

    Tick(group->GetShowAllCheck(), true);
    ASSERT_EQ(group->GetMembers().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(group->GetMembers()[i]->GetName(), wxString::Format(wxT("Intensity %d"), (int)i + 1));
    EXPECT_TRUE(group->MembersShown());
    EXPECT_TRUE(group->GetParameter()->m_ShowMembers);
    // Folding and unfolding reuses the controls.
    const tbControlPanelParameter* first = group->GetMembers()[0];
    Tick(group->GetShowAllCheck(), false);
    EXPECT_FALSE(group->MembersShown());
    Tick(group->GetShowAllCheck(), true);
    EXPECT_EQ(group->GetMembers()[0], first);
    group->GetParameter()->m_ShowMembers = false;
}

TEST_F(ParameterControl, GroupedActionsAreMirroredOnTheMembers)
{
    ms_ControlDown = true;  // at once
    tbFixture* matrix = Fixture(wxT("Matrix"), 1);
    SelectOnlyFixtures({matrix});
    auto* group = Make(new tbControlPanelGroupedParameter(m_Window, LibOf(wxT("Matrix")), wxT("Intensity"), nullptr));
    Tick(group->GetShowAllCheck(), true);
    const struct
    {
        const char* what;
        std::function<void()> act;
        bool held;
        int value;
    } steps[] = {
        {"slider", [&] { Move(group->GetSlider(), 77); }, true, 77},
        {"release button", [&] { Click(group->GetHoldButton()); }, false, 0},
        {"default button", [&] { Click(group->GetHoldButton()); }, true, 0},
        {"Release", [&] { group->Release(); }, false, 0},
        {"SetToDefault", [&] { group->SetToDefault(); }, true, 0},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(group->IsHeld(), s.held);
        for (tbControlPanelParameter* member : group->GetMembers())
        {
            EXPECT_EQ(member->IsHeld(), s.held);
            EXPECT_EQ(member->GetValue(), s.value);
            EXPECT_EQ(member->GetHoldButton()->GetLabel(), s.held ? wxT("Release") : wxT("Default"));
        }
    }
    // What the fixtures got: every cell, not the master.
    Move(group->GetSlider(), 150);
    int cells = 0;
    for (tbFixtureParameter* p : matrix->m_Parameters)
        if (p->m_LibParameter->m_HasMatrixPosition && p->m_LibParameter->m_Name == wxT("Intensity"))
        {
            ++cells;
            EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 150);
        }
        else
            EXPECT_EQ(p->GetLayerValue(255), -1) << p->m_LibParameter->m_Name;
    EXPECT_EQ(cells, 4);
    Click(group->GetHoldButton());
    for (tbFixtureParameter* p : matrix->m_Parameters)
        EXPECT_EQ(p->m_Layers, 0u);
    group->GetParameter()->m_ShowMembers = false;
}

TEST_F(ParameterControl, GroupedReachesEveryMatrixTypeWithCellsOfTheName)
{
    tbFixture* pixels = Fixture(wxT("Pixels"), 1);
    tbFixture* strip = Fixture(wxT("Strip"), 2);
    tbFixture* head = Fixture(wxT("Head"), 3);  // Red, but not a cell
    SelectOnlyFixtures({pixels, strip, head});
    auto* group = Make(new tbControlPanelGroupedParameter(m_Window, LibOf(wxT("Pixels")), wxT("Red"), nullptr));
    Move(group->GetSlider(), 60);
    int reds = 0;
    for (tbFixture* f : {pixels, strip})
        for (tbFixtureParameter* p : f->m_Parameters)
            if (p->m_LibParameter->m_Name == wxT("Red"))
            {
                ++reds;
                EXPECT_EQ(p->GetLayerValue(tbLAYER_DIRECT), 60);
            }
            else
                EXPECT_EQ(p->GetLayerValue(255), -1);
    EXPECT_EQ(reds, 7);
    EXPECT_EQ(Param(head, wxT("Red"))->GetLayerValue(255), -1);
}

// ------------------------------------------------------------------ pad

TEST_F(ParameterControl, PadLevelsFromThePointer)
{
    const struct
    {
        int position, size, level;
    } cases[] = {
        {125, 250, 127}, {249, 250, 253}, {250, 250, 255}, {400, 250, 255}, {0, 250, 0}, {-30, 250, 0},
        // A pad with no room divides by nothing and stays in range.
        {0, 0, 0},       {5, 0, 255},     {0, 1, 0},       {1, 1, 255},     {-1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tbControlPanelPanTiltParameter::PadLevel(c.position, c.size), c.level) << c.position << " of " << c.size;
}

TEST_F(ParameterControl, PadClicksDragsSlidersAndButtons)
{
    tbFixture* head = Fixture(wxT("Head"), 1);
    tbFixture* other = Fixture(wxT("PanOnly"), 2);
    SelectOnlyFixtures({head, other});
    auto* pad = Make(new tbControlPanelPanTiltParameter(m_Window, LibOf(wxT("Head"))));
    m_Window->SetSize(400, 500);
    m_Window->Layout();
    pad->GetPad()->SetSize(250, 250);
    ASSERT_EQ(pad->GetPad()->GetClientSize(), wxSize(250, 250));
    auto mouse = [&](wxEventType type, int x, int y, bool left) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = left;
        event.SetEventObject(pad->GetPad());
        pad->GetPad()->GetEventHandler()->ProcessEvent(event);
    };
    const struct
    {
        int x, y, pan, tilt;
    } clicks[] = {{125, 125, 127, 127}, {249, 0, 253, 0}, {300, -20, 255, 0}, {-5, 260, 0, 255}};
    for (const auto& c : clicks)
    {
        mouse(wxEVT_LEFT_DOWN, c.x, c.y, true);
        EXPECT_EQ(pad->GetPan(), c.pan);
        EXPECT_EQ(pad->GetTilt(), c.tilt);
        EXPECT_EQ(pad->GetPanSlider()->GetValue(), c.pan);
        EXPECT_EQ(pad->GetTiltSlider()->GetValue(), c.tilt);
        EXPECT_EQ(Param(head, wxT("Pan"))->GetLayerValue(tbLAYER_DIRECT), c.pan);
        EXPECT_EQ(Param(head, wxT("Pan"), true)->GetLayerValue(tbLAYER_DIRECT), c.pan);
        EXPECT_EQ(Param(head, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), c.tilt);
        EXPECT_EQ(Param(head, wxT("Tilt"), true)->GetLayerValue(tbLAYER_DIRECT), c.tilt);
    }
    // Another type's Pan is not reached; a move without the button is passed on.
    EXPECT_EQ(Param(other, wxT("Pan"))->GetLayerValue(255), -1);
    mouse(wxEVT_MOTION, 10, 10, false);
    EXPECT_EQ(pad->GetPan(), 0);
    EXPECT_TRUE(pad->IsPanHeld() && pad->IsTiltHeld());

    // The pan slider holds pan and sends both axes; tilt keeps its state.
    pad->Release();
    pad->UpdateHoldButton(false);
    Move(pad->GetTiltSlider(), 40);  // held tilt, then released below
    pad->Release();
    pad->GetTiltSlider()->SetValue(33);
    Move(pad->GetPanSlider(), 90);
    EXPECT_TRUE(pad->IsPanHeld());
    EXPECT_FALSE(pad->IsTiltHeld());
    EXPECT_EQ(Param(head, wxT("Pan"))->GetLayerValue(tbLAYER_DIRECT), 90);
    EXPECT_EQ(Param(head, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), 33);
    pad->UpdateHoldButton(false);
    EXPECT_EQ(pad->GetHoldButton()->GetLabel(), wxT("P/T Release"));
    EXPECT_EQ(pad->GetPanButton()->GetLabel(), wxT("Pan Release"));
    EXPECT_EQ(pad->GetTiltButton()->GetLabel(), wxT("Tilt Default"));
}

TEST_F(ParameterControl, PadButtonsAndReceivedLevels)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* head = Fixture(wxT("Head"), 1);
    ASSERT_TRUE(head->m_Patch.SetFromText(wxT("1.1"), nullptr));
    head->RefreshPatch();
    SelectOnlyFixtures({head});
    auto* pad = Make(new tbControlPanelPanTiltParameter(m_Window, LibOf(wxT("Head"))));
    ms_ControlDown = true;  // at once

    // P/T Default: pan has a default (100), tilt none; both axes get state 2.
    Param(head, wxT("Tilt"))->SetDirectValue(70, 0);
    Click(pad->GetHoldButton());
    EXPECT_TRUE(pad->IsPanHeld());
    EXPECT_FALSE(pad->IsTiltHeld());
    EXPECT_EQ(pad->GetPan(), 100);
    EXPECT_EQ(Param(head, wxT("Pan"))->GetLayerValue(tbLAYER_DIRECT), 100);
    EXPECT_NE(Param(head, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), 70);
    pad->UpdateHoldButton(false);
    EXPECT_EQ(pad->GetHoldButton()->GetLabel(), wxT("P/T Release"));

    // Pan Release: only pan and pan fine, with the fade rule.
    ms_ControlDown = false;  // AlwaysFade on: 1000 ms
    Param(head, wxT("Tilt"))->SetDirectValue(70, 0);
    Click(pad->GetPanButton());
    EXPECT_FALSE(pad->IsPanHeld());
    EXPECT_EQ(pad->GetPan(), 127);
    EXPECT_EQ(Param(head, wxT("Pan"))->m_FadeTime, 1000);
    EXPECT_FALSE(Param(head, wxT("Pan"))->m_FadeDone);
    EXPECT_FALSE(Param(head, wxT("Pan"), true)->m_FadeDone);
    EXPECT_EQ(Param(head, wxT("Tilt"))->GetLayerValue(tbLAYER_DIRECT), 70);
    pad->UpdateHoldButton(false);
    EXPECT_EQ(pad->GetPanButton()->GetLabel(), wxT("Pan Default"));
    EXPECT_EQ(pad->GetHoldButton()->GetLabel(), wxT("P/T Default"));  // tilt was not held

    // Received levels shown: the cross stays drawn (in red) after a release.
    uint8_t frame[512] = {};
    frame[1] = 20;  // Pan
    frame[3] = 220; // Tilt
    s1->SelectSender(Ip(10, 0, 0, 1), nullptr);
    s1->OnSacnFrame(Ip(10, 0, 0, 1), 100, frame, 512);
    s1->SetState(tbUNIVERSE_STATE_RECEIVING);
    auto* page = new tbControlPanelFixture(m_Window);
    page->SetFixture(head);
    pad->ShowValue(0, page);
    EXPECT_EQ(pad->GetPan(), 20);
    EXPECT_EQ(pad->GetTilt(), 220);
    EXPECT_TRUE(pad->ReceivedShown());
    pad->Release();
    EXPECT_TRUE(pad->ReceivedShown());
    // The pad paints without a fault, held or not, on a shown window.
    m_Frame->Show();
    pad->GetPad()->Refresh();
    pad->GetPad()->Update();
    PumpEvents(50);
    m_Frame->Hide();
    page->Destroy();
}

namespace
{
// The pad's picture at 250 x 250.
wxImage DrawPad(const tbControlPanelPanTiltParameter& pad)
{
    wxBitmap bitmap(250, 250, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        pad.DrawPad(gc.get(), wxSize(250, 250));
    }
    return bitmap.ConvertToImage();
}

// The colour near the point (lines may fall on either pixel).
bool Near(const wxImage& image, int x, int y, const wxColour& colour)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
        {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight())
                continue;
            if (image.GetRed(px, py) == colour.Red() && image.GetGreen(px, py) == colour.Green() &&
                image.GetBlue(px, py) == colour.Blue())
                return true;
        }
    return false;
}
// Pixels of the colour where the numbers stand (top left, clear of the
// centre cross).
int Inked(const wxImage& image, const wxColour& colour)
{
    int n = 0;
    for (int x = 2; x < 110; ++x)
        for (int y = 2; y < 40; ++y)
            n += image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                 image.GetBlue(x, y) == colour.Blue();
    return n;
}
}  // namespace

// The cross of the position: white while held, red for received levels,
// and still red after the axes are released; capped inside the pad.
TEST_F(ParameterControl, PadPictureOfHeldAndReceivedPositions)
{
    tbUniverse* s1 = Add(tbUNIVERSE_SACN, 1);
    tbFixture* head = Fixture(wxT("Head"), 1);
    ASSERT_TRUE(head->m_Patch.SetFromText(wxT("1.1"), nullptr));
    head->RefreshPatch();
    SelectOnlyFixtures({head});
    auto* pad = Make(new tbControlPanelPanTiltParameter(m_Window, LibOf(wxT("Head"))));
    const wxColour red = GetBrandRedColour(), grey(50, 50, 50);

    // Nothing held or received: the centre cross only.
    wxImage image = DrawPad(*pad);
    EXPECT_TRUE(Near(image, 40, 125, red));  // centre line across
    EXPECT_TRUE(Near(image, 60, 60, grey));  // the pad's fill
    EXPECT_EQ(Inked(image, red), 0);         // no numbers
    // Held at pan 51, tilt 204: white lines at 50 and 200.
    pad->GetPanSlider()->SetValue(51);
    pad->GetTiltSlider()->SetValue(204);
    Move(pad->GetPanSlider(), 51);
    Move(pad->GetTiltSlider(), 204);
    image = DrawPad(*pad);
    EXPECT_TRUE(Near(image, 50, 100, *wxWHITE));
    EXPECT_TRUE(Near(image, 100, 200, *wxWHITE));
    // At 255 the line stays on the last column.
    Move(pad->GetPanSlider(), 255);
    image = DrawPad(*pad);
    EXPECT_TRUE(Near(image, 249, 100, *wxWHITE));

    // Received levels shown, then everything released: red, and it stays.
    uint8_t frame[512] = {};
    frame[1] = 102;  // Pan: x 100
    frame[3] = 51;   // Tilt: y 50
    s1->SelectSender(Ip(10, 0, 0, 1), nullptr);
    s1->OnSacnFrame(Ip(10, 0, 0, 1), 100, frame, 512);
    s1->SetState(tbUNIVERSE_STATE_RECEIVING);
    auto* page = new tbControlPanelFixture(m_Window);
    page->SetFixture(head);
    pad->Release();
    pad->ShowValue(0, page);
    ASSERT_EQ(pad->GetPan(), 102);
    ASSERT_EQ(pad->GetTilt(), 51);
    image = DrawPad(*pad);
    EXPECT_TRUE(Near(image, 100, 180, red));
    EXPECT_TRUE(Near(image, 180, 50, red));
    EXPECT_FALSE(Near(image, 100, 180, *wxWHITE));
    EXPECT_GT(Inked(image, red), 0);
    // Released (both axes at 127): the cross and its numbers stay, in red.
    pad->Release();
    image = DrawPad(*pad);
    EXPECT_FALSE(Near(image, 100, 180, red));
    EXPECT_GT(Inked(image, red), 0);
    EXPECT_EQ(Inked(image, *wxWHITE), 0);
    page->Destroy();
}
