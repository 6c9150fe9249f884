// The fixture page's Test tab: the address test that homes the selected
// fixtures one at a time on the test layer, the fixtures' own parameter and
// library tests, and the Skip, Repeat and Invert flags the parameter test
// reads.
#include "common/Control/ControlPanelFixture.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/FixtureLibrary/FixtureLibrary.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace
{
// Background of the status text while a test runs; stopping, or a fixture whose state text is
// empty, puts the grey back.
const wxColour kRunningRed(255, 0, 0);

// Makes a label with the shared grey foreground and a bold font of the given points. When no size
// is given, its minimum size comes from the text measured after the font change. An empty text is
// measured as a placeholder, so the label still keeps one line of height.
wxStaticText* MakeGreyBold(wxWindow* parent, const wxString& text, long style = 0, const wxSize& size = wxDefaultSize,
                           int points = 10)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, size, style);
    SetGreyForeground(label);
    label->SetFont(MakeBoldFont(points));
    // The room the text needs in the bold font (the toolkit measured it in
    // the font it was made with).
    if (size == wxDefaultSize)
        label->SetMinSize(label->GetTextExtent(text.empty() ? wxString(wxT("Xg")) : text));
    return label;
}

// Milliseconds each fixture stays homed in the address test, from the slider's range of 1 to 100.
// Speed 1 gives 5000, speed 50 gives 2550 (the header's starting interval) and speed 100 gives 50.
int AddressStep(int speed)
{
    return 5050 - 50 * speed;
}

// Step time handed to the fixtures' own tests, exactly four times the address step: speed 1 gives
// 20000, 50 gives 10200 and 100 gives 200.
int FixtureTestStep(int speed)
{
    return 20200 - 200 * speed;
}
}  // namespace

// Null until the Test tab is built, so every button update that goes through here does nothing
// before then.
wxWindow* tbControlPanelFixture::FindTestWindow(int id) const
{
    return m_Tabs[TAB_TEST] ? m_Tabs[TAB_TEST]->FindWindow(id) : nullptr;
}

// The choice's order is relied on elsewhere. Entry 0 is the address test, entry 1 the
// all-parameters test, and each entry n from 2 on is the library's test n - 2, as OnStartTest and
// StartParameterTest read them. At first only Start is enabled.
wxWindow* tbControlPanelFixture::BuildTestTab(wxPanel* tab)
{
    wxBoxSizer* sizer = nullptr;
    wxScrolledWindow* content = MakeScrolledContent(tab, sizer);
    auto* select = new wxStaticText(content, wxID_STATIC, _("Select Test"));
    select->SetBackgroundColour(GetBackgroundColour());
    select->SetFont(MakeBoldFont(10));
    sizer->Add(select, 0, wxLEFT, 5);

    wxArrayString tests;
    tests.Add(_("Address Test"));
    tests.Add(_("All Parameters (Except Skipped)"));
    if (g_FixtureLibrary)
        for (const wxString& name : g_FixtureLibrary->m_TestNames)
            tests.Add(name);
    m_TestChoice = new wxChoice(content, ID_TEST_CHOICE, wxDefaultPosition, wxDefaultSize, tests, 0, wxDefaultValidator,
                                wxT("choice"));
    m_TestChoice->SetSelection(0);
    sizer->Add(m_TestChoice, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    auto addRow = [&](std::initializer_list<std::pair<int, const char*>> buttons, bool enabled) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const auto& b : buttons)
        {
            auto* button = new wxButton(content, b.first, wxGetTranslation(b.second));
            button->SetForegroundColour(*wxBLACK);
            button->Enable(enabled || b.first == ID_START);
            row->Add(button, 1, wxEXPAND);
        }
        sizer->Add(row, 0, wxEXPAND | wxALL, 4);
    };
    addRow({{ID_START, "Start"}, {ID_STOP, "Stop"}, {ID_PAUSE, "Pause"}}, false);
    addRow({{ID_PREVIOUS, "Previous"}, {ID_NEXT, "Next"}}, false);

    sizer->Add(MakeGreyBold(content, _("Speed")), 0, wxEXPAND | wxTOP | wxLEFT, 5);
    m_SpeedSlider = new wxSlider(content, ID_SPEED, 50, 1, 100, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                                 wxDefaultValidator, wxT("slider"));
    SetGreyForeground(m_SpeedSlider);
    m_SpeedSlider->SetFont(MakeBoldFont(10));
    sizer->Add(m_SpeedSlider, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // Fixed size without auto-resize, so a changing number does not relayout the tab.
    m_SpeedLabel = MakeGreyBold(content, wxString::Format(wxT("%d"), m_SpeedSlider->GetValue()),
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxSize(100, 15));
    sizer->Add(m_SpeedLabel, 0, wxEXPAND);
    m_TestStatus = MakeGreyBold(content, _("No Test Running"), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxDefaultSize,
                                12);
    sizer->Add(m_TestStatus, 0, wxEXPAND | wxTOP, 4);

    auto* heads = new wxBoxSizer(wxHORIZONTAL);
    heads->Add(MakeGreyBold(content, _("Skip")), 0, wxEXPAND);
    heads->Add(MakeGreyBold(content, _("Repeat")), 0, wxEXPAND | wxLEFT, 7);
    sizer->Add(heads, 0, wxEXPAND | wxTOP | wxLEFT, 10);

    // Skip and Repeat boxes have 512 ids each: parameters past them get no row.
    unsigned i = 0;
    for (tbLibParameter* p : m_LibFixture->m_Parameters)
    {
        // ID_SKIP + 512 equals ID_REPEAT, so a 513th row would give its Skip box the first Repeat
        // box's id.
        if (i >= (unsigned)kMaxTestRows)
            break;
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // A box's id minus ID_SKIP or ID_REPEAT is the library parameter's index, which
        // OnSkipCheck and OnRepeatCheck use to find that parameter.
        auto* skip = new wxCheckBox(content, ID_SKIP + (int)i, wxString());
        skip->SetValue(p->m_Skip);
        row->Add(skip, 0, wxLEFT, 3);
        auto* repeat = new wxCheckBox(content, ID_REPEAT + (int)i, wxString());
        repeat->SetValue(p->m_TestOnly);
        skip->Enable(!p->m_TestOnly);
        row->Add(repeat, 0, wxLEFT, 14);
        wxString name = p->m_Name;
        if (p->m_Fine)
            name += wxT(", Fine");
        // The limit is shown only when it differs from 255; for example, a limit of 200 adds "
        // [Limit @ 200]".
        if (p->m_Limit != 255)
            name += wxString::Format(wxT(" [Limit @ %d]"), p->m_Limit);
        row->Add(MakeGreyBold(content, name), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 15);
        sizer->Add(row, 0, wxEXPAND | wxLEFT, 10);
        ++i;
    }
    auto* invert = new wxBoxSizer(wxHORIZONTAL);
    auto* invertBox = new wxCheckBox(content, ID_INVERT, wxString());
    invertBox->SetValue(m_Invert);
    invert->Add(invertBox, 0, wxLEFT, 3);
    invert->Add(MakeGreyBold(content, _("Invert All Parameters for the Parameter Test")), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                15);
    sizer->Add(invert, 0, wxEXPAND | wxTOP | wxLEFT, 10);
    FinishScrolledContent(tab, content, sizer);
    return content;
}

void tbControlPanelFixture::SetStatusBackground(const wxColour& colour)
{
    // The tick asks every 50 ms: a colour set again restyles the control.
    if (!m_TestStatus || m_TestStatus->GetBackgroundColour() == colour)
        return;
    m_TestStatus->SetBackgroundColour(colour);
    m_TestStatus->Refresh();
}

// Start takes the opposite state to Stop and Pause. Previous and Next are always disabled here;
// only a paused address test enables them, in OnPauseTest.
void tbControlPanelFixture::SetTestButtons(bool running)
{
    const struct
    {
        int id;
        bool enable;
    } states[] = {{ID_START, !running}, {ID_STOP, running}, {ID_PAUSE, running}, {ID_PREVIOUS, false}, {ID_NEXT, false}};
    for (const auto& s : states)
        if (wxWindow* button = FindTestWindow(s.id))
            button->Enable(s.enable);
}

// Selection 0 starts the address test and any other entry a parameter or library test; the buttons
// and the red status are set after either one starts.
void tbControlPanelFixture::OnStartTest(wxCommandEvent&)
{
    if (!m_TestChoice || !m_SpeedSlider)
        return;
    if (m_TestChoice->GetSelection() == 0)
        StartAddressTest();
    else
        StartParameterTest();
    tbWakeMainTimer();
    SetTestButtons(true);
    SetStatusBackground(kRunningRed);
    Refresh();
}

// State 1 means running, 2 paused and 0 stopped; kind 0 is the address test. Fixtures left from an
// earlier address test get ApplyToParameters(0, -1, -1, 0) before the set is emptied and their
// watches dropped. The set is then refilled from the current selection, each fixture is watched,
// and the first is homed.
void tbControlPanelFixture::StartAddressTest()
{
    m_TestState = 1;
    m_TestKind = 0;
    m_StepInterval = AddressStep(m_SpeedSlider ? m_SpeedSlider->GetValue() : 50);
    m_StepElapsed = 0;
    for (pqObjectWithProperties* object : m_TestFixtures->GetList())
        if (tbFixture* fixture = tbFixture::FromObject(object))
            fixture->ApplyToParameters(0, -1, -1, 0);
    ForgetTestFixtures();
    bool continuing = false;
    for (tbFixture* fixture : tbFixture::GetSelectedFixtures())
    {
        m_TestFixtures->Add(fixture, false, continuing);
        continuing = true;
        WatchTestFixture(fixture);
    }
    TestStep(0);
}

// Direction 0 homes the set's first fixture. A direction of +1 or -1 moves from the homed fixture
// to the next or previous one, and falls back to the first when none is returned. With no homed
// fixture, any direction lands on the first.
void tbControlPanelFixture::TestStep(int direction)
{
    if (m_TestFixtures->GetCount() == 0)
        return;
    pqObjectWithProperties* first = m_TestFixtures->GetList().GetFirst()->GetData();
    pqObjectWithProperties* next = first;
    if (direction != 0 && m_HomedFixture)
    {
        next = direction > 0 ? m_TestFixtures->GetNext(m_HomedFixture, true) : m_TestFixtures->GetPrevious(m_HomedFixture, true);
        if (!next)
            next = first;
    }
    // The previous homed fixture gets 0 on the test layer before the new one gets 2; with
    // direction 0 the previous one is left as it is.
    if (direction != 0 && m_HomedFixture)
        m_HomedFixture->ApplyToParameters(0, -1, tbLAYER_TEST, 0);
    m_HomedFixture = tbFixture::FromObject(next);
    if (!m_HomedFixture)
        return;
    m_HomedFixture->ApplyToParameters(2, -1, tbLAYER_TEST, 0);
    if (m_TestStatus)
    {
        wxString text = wxString::Format(_("Homing Fixture %d @ "), (int)m_HomedFixture->m_Id.GetValue()) +
                        m_HomedFixture->m_Patch.GetValueAsString();
        // The "[Paused] " prefix keeps a manual step marked while paused, and OnPauseTest strips
        // it at the first ']' when the test resumes.
        if (m_TestState == 2)
            text = wxT("[Paused] ") + text;
        m_TestStatus->SetLabel(text);
    }
}

// Only a running address test counts time; a paused one keeps m_StepElapsed as it is. With 50 ms
// ticks and the 2550 ms interval, the 51st tick reaches 2550 and steps. The counter goes back to 0
// rather than dropping by the interval, so any overshoot is lost.
void tbControlPanelFixture::OnTimer(int elapsedMs)
{
    if (m_TestState == 1 && m_TestKind == 0)
    {
        m_StepElapsed += elapsedMs;
        if (m_StepElapsed >= m_StepInterval)
        {
            TestStep(+1);
            m_StepElapsed = 0;
        }
    }
    // Any running test refreshes the status text on each tick once the Test tab exists.
    if (m_TabBuilt[TAB_TEST] && m_TestState == 1)
        UpdateTestStatus(nullptr);
}

// Every selected fixture gets the step time and StartTest with entry - 2, which is -1 for the
// all-parameters entry and 0 or more for the library's tests. OnStartTest has already checked the
// slider and the choice.
void tbControlPanelFixture::StartParameterTest()
{
    m_TestState = 1;
    m_StepElapsed = 0;
    const int step = FixtureTestStep(m_SpeedSlider->GetValue());
    const int entry = m_TestChoice->GetSelection();
    for (tbFixture* fixture : tbFixture::GetSelectedFixtures())
    {
        fixture->m_TestStepTime = step;
        fixture->StartTest(entry - 2, step, m_Invert);
    }
    // For the all-parameters test the page's controls follow along: inverted defaults when Invert
    // is on, otherwise defaults for each control that is not held.
    if (entry == 1)
    {
        m_TestKind = 1;
        for (tbControlPanelParameter* control : m_Parameters)
        {
            if (m_Invert)
                control->SetToInvertedDefault();
            else if (!control->IsHeld())
                control->SetToDefault();
        }
    }
    else
    {
        if (m_TestStatus)
            m_TestStatus->SetLabel(m_TestChoice->GetStringSelection());
        m_TestKind = 2;
    }
}

// The address test lets go of its homed fixture only. Other tests release each fixture selected at
// this moment, which may differ from those the test started on. m_TestKind is kept, so it still
// names the stopped test.
void tbControlPanelFixture::StopTest(wxCommandEvent&)
{
    m_TestState = 0;
    if (m_TestStatus)
        m_TestStatus->SetLabel(_("No Test Running"));
    SetTestButtons(false);
    SetStatusBackground(GetGreyColour());
    Refresh();
    if (m_TestKind == 0)
    {
        ReleaseHomed();
        return;
    }
    for (tbFixture* fixture : tbFixture::GetSelectedFixtures())
        fixture->Release();
    ReleaseSelectedWithFadeRule();
}

void tbControlPanelFixture::ReleaseHomed()
{
    if (m_HomedFixture)
        m_HomedFixture->ApplyToParameters(0, -1, tbLAYER_TEST, 0);
}

// Parameter and library tests pause inside each selected fixture and leave m_TestState as it is;
// the address test toggles itself between 1 and 2.
void tbControlPanelFixture::OnPauseTest(wxCommandEvent&)
{
    if (m_TestKind != 0)
    {
        for (tbFixture* fixture : tbFixture::GetSelectedFixtures())
            fixture->TogglePause();
        UpdateTestStatus(nullptr);
        return;
    }
    const bool paused = m_TestState == 2;
    m_TestState = paused ? 1 : 2;
    tbWakeMainTimer();
    if (m_TestStatus)
    {
        wxString text = m_TestStatus->GetLabel();
        // Resuming drops everything up to the first ']' and trims the rest, so "[Paused] Homing
        // Fixture 3 @ ..." becomes "Homing Fixture 3 @ ...".
        if (paused)
            text = text.AfterFirst(wxT(']')).Strip(wxString::both);
        else
            text = wxT("[Paused] ") + text;
        m_TestStatus->SetLabel(text);
    }
    // Previous and Next are enabled only while paused, so the address test is stepped by hand only
    // when OnTimer is not stepping it.
    for (int id : {ID_PREVIOUS, ID_NEXT})
        if (wxWindow* button = FindTestWindow(id))
            button->Enable(!paused);
}

// Does nothing unless the last test started was the address test.
void tbControlPanelFixture::OnPreviousFixture(wxCommandEvent&)
{
    if (m_TestKind == 0)
        TestStep(-1);
}

void tbControlPanelFixture::OnNextFixture(wxCommandEvent&)
{
    if (m_TestKind == 0)
        TestStep(+1);
}

// The label follows the slider at any time, but a new speed takes effect only while a test runs;
// moved during a pause, the old interval stays. For the address test the new interval applies at
// the next tick's comparison, and the elapsed count is kept.
void tbControlPanelFixture::OnSpeed(wxCommandEvent&)
{
    if (!m_SpeedSlider)
        return;
    const int speed = m_SpeedSlider->GetValue();
    if (m_SpeedLabel)
        m_SpeedLabel->SetLabel(wxString::Format(wxT("%d"), speed));
    if (m_TestState != 1)
        return;
    if (m_TestKind == 0)
        m_StepInterval = AddressStep(speed);
    else
        for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
            fixture->m_TestStepTime = FixtureTestStep(speed);
}

void tbControlPanelFixture::OnInvertCheck(wxCommandEvent&)
{
    m_Invert = !m_Invert;
}

// The flag lives in the library parameter, so every fixture of that library fixture shares it and
// it survives tab rebuilds.
void tbControlPanelFixture::OnSkipCheck(wxCommandEvent& event)
{
    const int i = event.GetId() - ID_SKIP;
    tbLibParameter* parameter = m_LibFixture && i >= 0 ? m_LibFixture->GetParameter((unsigned)i) : nullptr;
    auto* box = wxDynamicCast(FindTestWindow(event.GetId()), wxCheckBox);
    if (parameter && box)
        parameter->m_Skip = box->GetValue();
}

// Repeat is exclusive within a library fixture. Checking one clears every other parameter's Repeat
// flag and box and re-enables their Skip boxes, while the parameter's own Skip box is disabled.
// Parameters past the 512 rows have no boxes, but their flags are cleared all the same.
void tbControlPanelFixture::OnRepeatCheck(wxCommandEvent& event)
{
    const int i = event.GetId() - ID_REPEAT;
    tbLibParameter* parameter = m_LibFixture && i >= 0 ? m_LibFixture->GetParameter((unsigned)i) : nullptr;
    auto* box = wxDynamicCast(FindTestWindow(event.GetId()), wxCheckBox);
    if (!parameter || !box)
        return;
    wxWindow* skip = FindTestWindow(ID_SKIP + i);
    if (!box->GetValue())
    {
        parameter->m_TestOnly = false;
        if (skip)
            skip->Enable(true);
        return;
    }
    if (skip)
        skip->Enable(false);
    int j = 0;
    for (tbLibParameter* other : m_LibFixture->m_Parameters)
    {
        if (j != i)
        {
            if (auto* otherBox = wxDynamicCast(FindTestWindow(ID_REPEAT + j), wxCheckBox))
                otherBox->SetValue(false);
            if (wxWindow* otherSkip = FindTestWindow(ID_SKIP + j))
                otherSkip->Enable(true);
            other->m_TestOnly = false;
        }
        ++j;
    }
    parameter->m_TestOnly = true;
}

// The Next button's presence shows that the Test tab is built. A null fixture, or one with an
// empty state text, counts as not running.
void tbControlPanelFixture::UpdateTestButtons(tbFixture* fixture)
{
    if (!FindTestWindow(ID_NEXT))
        return;
    SetTestButtons(fixture && !fixture->GetStateText().empty());
    UpdateTestStatus(fixture);
}

// Falls back to the shown fixture. The label and colour change only when they differ, since this
// runs on every tick.
void tbControlPanelFixture::UpdateTestStatus(tbFixture* fixture)
{
    if (!fixture)
        fixture = m_Fixture;
    if (!fixture || !m_TestStatus)
        return;
    // During an address test the status text belongs to TestStep, so a fixture in the test set
    // leaves it alone.
    if (m_TestState != 0 && m_TestKind == 0 && m_TestFixtures->Contains(fixture))
        return;
    const wxString state = fixture->GetStateText();
    if (!state.empty())
    {
        if (m_TestStatus->GetLabel() != state)
            m_TestStatus->SetLabel(state);
        SetStatusBackground(kRunningRed);
    }
    else
    {
        if (m_TestStatus->GetLabel() != _("No Test Running"))
            m_TestStatus->SetLabel(_("No Test Running"));
        SetStatusBackground(GetGreyColour());
    }
}

// ------------------------------------------------------------------ deleted fixtures

void tbControlPanelFixture::WatchTestFixture(tbFixture* fixture)
{
    // Keyed by the wxObject pointer that the deletion event carries. A duplicate emplace fails, so
    // each fixture takes at most one reference.
    pqObjectWithProperties* entry = fixture;
    if (m_TestKeys.emplace(static_cast<const wxObject*>(fixture), entry).second)
        fixture->AddReference(&m_TestWatch);
}

// Drops every watch, empties the set and forgets the homed fixture; StartAddressTest calls it
// before refilling the set.
void tbControlPanelFixture::ForgetTestFixtures()
{
    for (const auto& key : m_TestKeys)
        key.second->RemoveReference(&m_TestWatch);
    m_TestKeys.clear();
    m_TestFixtures->Clear(false, false, false);
    m_HomedFixture = nullptr;
}

// Objects not in the map are ignored. A deleted fixture leaves the set and, if it was homed, the
// homed slot too, so the next step starts again from the first fixture.
void tbControlPanelFixture::OnTestFixtureDeleted(wxCommandEvent& event)
{
    auto found = m_TestKeys.find(event.GetEventObject());
    if (found == m_TestKeys.end())
        return;
    // Only the pointer's value is used: the fixture is half gone.
    pqObjectWithProperties* entry = found->second;
    m_TestKeys.erase(found);
    if (static_cast<pqObjectWithProperties*>(m_HomedFixture) == entry)
        m_HomedFixture = nullptr;
    m_TestFixtures->RemoveObject(entry);
    // An address test whose set runs empty stops as StopTest would, but releases nothing.
    if (m_TestFixtures->GetCount() == 0 && m_TestState != 0 && m_TestKind == 0)
    {
        m_TestState = 0;
        if (m_TestStatus)
            m_TestStatus->SetLabel(_("No Test Running"));
        SetTestButtons(false);
        SetStatusBackground(GetGreyColour());
    }
}
