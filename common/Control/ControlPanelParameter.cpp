/*
 * Builds and drives a parameter control on the fixture page, plus an intensity variant that adds
 * Zero, Full and Fade Out buttons. The control is a titled slider from 0 to 255 with its number,
 * an optional range choice and a Default/Release button. Slider and range moves hold the value and
 * pass it to tbSelectedValues, which caches the matching parameters of the selected fixtures until
 * a stamp of pool, selection and values changes. A drag then only sets values, and works out
 * status again only where a winning layer moved. Button actions walk the selected fixtures through
 * FindMatches and apply a release, default or fade-out state, with the fade from tbGetControlFade.
 * DisplayValue, HoldAt, Release and UpdateHoldButton keep the slider, number, range choice and
 * button label in step with m_value and m_held.
 */
#include "common/Control/ControlPanelParameter.h"

#include "common/Control/ControlPanelFixture.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/App/Preferences.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelParameter, wxEvtHandler);
wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelIntensityParameter, tbControlPanelParameter);

namespace
{
// The default Control key reader; it is used until tbSetControlKeyReader installs another one.
bool KeyboardControlDown()
{
    return wxGetKeyState(WXK_CONTROL);
}
tbControlKeyReader g_ControlKeyReader = &KeyboardControlDown;

// The grey bold texts of a parameter control.
wxStaticText* MakeGreyText(wxWindow* parent, const wxString& text, long style = 0, const wxSize& size = wxDefaultSize)
{
    // A caller that passes a fixed size keeps it; only the default size is measured again below.
    auto* label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, size, style);
    SetGreyForeground(label);
    label->SetFont(MakeBoldFont(10));
    // The room the text needs in the bold font (the toolkit measured it in
    // the font it was made with).
    if (size == wxDefaultSize)
        label->SetMinSize(label->GetTextExtent(text.empty() ? wxString(wxT("Xg")) : text));
    return label;
}
}  // namespace

void tbSetControlKeyReader(tbControlKeyReader reader)
{
    // Passing null puts the keyboard reader back, so a test can undo its own reader.
    g_ControlKeyReader = reader ? reader : &KeyboardControlDown;
}

tbControlFade tbGetControlFade()
{
    tbControlFade fade;
    // There is a fade when AlwaysFade and the Control key disagree: AlwaysFade on with Control up
    // fades, both on acts at once, and AlwaysFade off with Control down fades.
    fade.fade = tbPreferences::ms_AlwaysFade.load() != g_ControlKeyReader();
    // The preference is in seconds: a fade time of 2 gives 2000 ms. No fade gives 0 ms.
    fade.ms = fade.fade ? tbPreferences::ms_ControlFadeTime.load() * 1000 : 0;
    return fade;
}

std::vector<tbFixture*> tbSelectedFixturesAnyOrder()
{
    // A slider drag asks for the same selection at every move: kept until
    // the selection or the show changes. Any new selection raises the
    // serial, a deselection (or an object's end) shortens the selection, and
    // an object leaving the show raises its revision, so a kept entry is
    // always a live fixture of the show.
    static std::vector<tbFixture*> kept;
    static const pqPool* keptPool = nullptr;
    static unsigned long keptSerial = 0, keptRevision = 0;
    // The count starts at (size_t)-1 so that the first call never matches and always builds the
    // list.
    static size_t keptCount = (size_t)-1;
    // With no pool the result is empty and the kept list is left as it is.
    if (!g_Pool)
        return {};
    const std::vector<pqObjectWithProperties*>& selected = pqObjectWithProperties::GetSelectedObjects();
    // Any one of the four keys differing builds the list again from the selection.
    if (keptPool != g_Pool || keptSerial != pqObjectWithProperties::GetSelectionSerial() || keptCount != selected.size() ||
        keptRevision != g_Pool->GetRevision())
    {
        kept.clear();
        // Keeps the selection's order and drops objects that are not fixtures or that the pool no
        // longer contains.
        for (pqObjectWithProperties* object : selected)
            if (tbFixture* fixture = tbFixture::FromObject(object))
                if (g_Pool->Contains(fixture))
                    kept.push_back(fixture);
        keptPool = g_Pool;
        keptSerial = pqObjectWithProperties::GetSelectionSerial();
        keptCount = selected.size();
        keptRevision = g_Pool->GetRevision();
    }
    return kept;
}

// With no pool the stamp keeps its defaults (null pool, zero counts). Build stores this stamp, and
// SetDirect compares it with a fresh one to tell whether the lists are stale.
tbSelectedValues::Stamp tbSelectedValues::Stamp::Now()
{
    Stamp stamp;
    if (!g_Pool)
        return stamp;
    stamp.pool = g_Pool;
    stamp.selection = pqObjectWithProperties::GetSelectionSerial();
    stamp.selected = pqObjectWithProperties::GetSelectedObjects().size();
    stamp.revision = g_Pool->GetRevision();
    // The values generation makes a new binding or a deleted value invalidate the lists even when
    // the selection is unchanged.
    stamp.values = tbFixture::GetValuesGeneration();
    return stamp;
}

void tbSelectedValues::Add(tbFixtureParameter* value, unsigned kind)
{
    m_values.push_back(value);
    m_kinds.push_back((unsigned char)kind);
}

// Each selected fixture adds its values through the control's PickValues. A fixture that adds
// nothing gets no entry in m_ends, so m_ends holds one end for each contributing fixture. Example:
// A gives 2 values, B none, C 1; then m_values is [a1,a2,c1], m_ends is [2,3] and m_before has
// room for 2.
void tbSelectedValues::Build(const tbControlPanelParameter& control)
{
    m_values.clear();
    m_kinds.clear();
    m_ends.clear();
    size_t most = 0;
    for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
    {
        const size_t begin = m_values.size();
        control.PickValues(fixture, *this);
        if (m_values.size() == begin)
            continue;
        m_ends.push_back((std::uint32_t)m_values.size());
        most = std::max(most, m_values.size() - begin);
    }
    // m_before is scratch for one fixture at a time, so it only needs the size of the largest
    // group.
    m_before.resize(most);
    m_stamp = Stamp::Now();
    m_built = true;
    // A fresh build has not reported any status yet, so the next SetDirect reports every fixture
    // once.
    m_statusChecked = false;
    // SetDirect compares this counter before and after a status call to detect a rebuild made by a
    // listener.
    ++m_builds;
}

void tbSelectedValues::SetDirect(const tbControlPanelParameter& control, const int* levels)
{
    if (!g_Pool)
        return;
    // A listener of a status change may change the selection or the show,
    // or move this control again: the walk then starts over on the values
    // as they are (setting a value twice changes nothing).
    for (int pass = 0; pass < 4; ++pass)
    {
        // The lists are built on first use, after Forget, or whenever the stamp no longer matches
        // the show.
        if (!m_built || !(m_stamp == Stamp::Now()))
            Build(control);
        const unsigned long builds = m_builds;
        // On the first walk after a build every fixture counts as moved, so each fixture's status
        // is computed once.
        const bool everyStatus = !m_statusChecked;
        bool again = false;
        std::uint32_t begin = 0;
        for (size_t f = 0; f < m_ends.size(); ++f)
        {
            const std::uint32_t end = m_ends[f];
            bool layerMoved = everyStatus;
            for (std::uint32_t i = begin; i < end; ++i)
            {
                tbFixtureParameter* value = m_values[i];
                // Records each value's winning layer before the set, so a change can be detected
                // and passed to the status update.
                const std::uint32_t before = value->GetActiveLayer(255);
                m_before[i - begin] = before;
                // levels is indexed by kind. SendValueToFixtures passes a single level, so its
                // values must all be kind 0.
                value->SetDirectValue(levels[m_kinds[i]], 0);
                layerMoved |= value->GetActiveLayer(255) != before;
            }
            if (layerMoved)
            {
                // Copies: a listener the call tells may make the lists again
                // (only the first move after they were made, or a layer's
                // change, comes here).
                const std::vector<tbFixtureParameter*> changed(m_values.begin() + begin, m_values.begin() + end);
                const std::vector<std::uint32_t> before(m_before.begin(), m_before.begin() + (end - begin));
                // The fixture of the group's first value gets its changed values and their layers
                // from before the set.
                changed[0]->m_Fixture->UpdateStatusAfter(changed.data(), before.data(), (int)changed.size());
                // If the listener rebuilt the lists or changed the show, the remaining indices may
                // be stale: the pass stops and the next one starts over.
                if (builds != m_builds || !(m_stamp == Stamp::Now()))
                {
                    again = true;
                    break;
                }
            }
            begin = end;
        }
        // Every fixture was walked without interruption; later moves report status only for
        // fixtures whose winning layer changes. If all four passes are interrupted, the method
        // returns with m_statusChecked still false.
        if (!again)
        {
            m_statusChecked = true;
            return;
        }
    }
}

tbControlPanelParameter::tbControlPanelParameter() = default;

// The parent window is not used here; the controls are made later by CreateControls.
tbControlPanelParameter::tbControlPanelParameter(wxWindow*, tbLibParameter* parameter, tbLibParameter* fineParameter, int index)
    : m_parameter(parameter), m_fineParameter(fineParameter), m_index(index)
{
    if (!parameter)
        return;
    // Example with the name "Dimmer": -2 gives "Dimmer", -1 gives "Master Dimmer" and 2 gives
    // "Dimmer 2".
    if (index == -2)
        m_name = parameter->m_Name;
    else if (index == -1)
        m_name = _("Master ") + parameter->m_Name;
    else
        m_name = parameter->m_Name + wxString::Format(wxT(" %d"), index);
}

// Returns null without a library record or a parent. Otherwise it stacks four rows in a vertical
// sizer: the title with a line, the slider, the 0/value/max numbers, and the buttons.
wxSizer* tbControlPanelParameter::CreateControls(wxWindow* parent)
{
    if (!m_parameter || !parent)
        return nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(MakeGreyText(parent, m_name), 0, wxALIGN_CENTER_VERTICAL);
    title->Add(new wxStaticLine(parent, wxID_STATIC), 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    sizer->Add(title, 0, wxEXPAND | wxTOP, 5);

    // The slider starts at m_value, so a value held before the controls exist shows at once.
    m_slider = new wxSlider(parent, ID_SLIDER, m_value, 0, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    SetGreyForeground(m_slider);
    m_slider->SetFont(MakeBoldFont(10));
    m_slider->Bind(wxEVT_SLIDER, &tbControlPanelParameter::OnSlider, this);
    sizer->Add(m_slider, 0, wxEXPAND);

    auto* numbers = new wxBoxSizer(wxHORIZONTAL);
    numbers->Add(MakeGreyText(parent, wxT("0")), 1, wxEXPAND);
    // The value label has a fixed size and no auto-resize, so a changing number does not re-layout
    // the row.
    m_valueLabel = MakeGreyText(parent, wxString::Format(wxT("    %d    "), m_slider->GetValue()),
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE, wxSize(100, 15));
    numbers->Add(m_valueLabel, 0);
    numbers->Add(MakeGreyText(parent, wxString::Format(wxT("%d"), m_slider->GetMax()), wxALIGN_RIGHT), 1, wxEXPAND);
    sizer->Add(numbers, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_holdButton = new wxButton(parent, ID_HOLD, _("Default"));
    m_holdButton->Bind(wxEVT_BUTTON, &tbControlPanelParameter::OnDefaultButton, this);
    buttons->Add(m_holdButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 3);
    // The range choice exists only when the library gives range names; the range-handling methods
    // check it for null.
    const wxArrayString ranges = m_parameter->GetRangeNames();
    if (!ranges.IsEmpty())
    {
        m_rangeChoice = new wxChoice(parent, ID_RANGE, wxDefaultPosition, wxDefaultSize, ranges);
        m_rangeChoice->Bind(wxEVT_CHOICE, &tbControlPanelParameter::OnRangeChoice, this);
        buttons->Add(m_rangeChoice, 1, wxALIGN_CENTER_VERTICAL);
        // The slider starts at m_value: its range shows from the start, as
        // for every later value (a tab built when first opened is given no
        // value to show).
        SelectRangeOf(m_value);
    }
    sizer->Add(buttons, 0, wxEXPAND);
    return sizer;
}

// Only the display changes. m_value and m_held stay as they are, which is what ShowValue needs.
void tbControlPanelParameter::DisplayValue(int value)
{
    if (m_slider)
        m_slider->SetValue(value);
    if (m_valueLabel)
        m_valueLabel->SetLabel(wxString::Format(wxT("%d"), value));
    SelectRangeOf(value);
}

void tbControlPanelParameter::SelectRangeOf(int value)
{
    if (!m_rangeChoice || !m_parameter)
        return;
    const int range = m_parameter->FindRange(value);
    // A range of -1, or an index past the choice's entries, leaves the current selection.
    if (range >= 0 && (unsigned)range < m_rangeChoice->GetCount())
        m_rangeChoice->SetSelection(range);
}

void tbControlPanelParameter::HoldAt(int value)
{
    // -1: the library has no such value; the control stays as it is.
    if (value == -1)
        return;
    m_value = value;
    m_held = true;
    DisplayValue(m_value);
}

void tbControlPanelParameter::SetToDefault()
{
    if (m_parameter)
        HoldAt(m_parameter->m_Default);
}

void tbControlPanelParameter::SetToInvertedDefault()
{
    // A default of -1 is skipped because 255 - (-1) would give 256, outside the slider's range.
    // Example: a default of 40 gives 215.
    if (m_parameter && m_parameter->m_Default != -1)
        HoldAt(255 - m_parameter->m_Default);
}

void tbControlPanelParameter::SetToHighlight()
{
    if (m_parameter)
        HoldAt(m_parameter->m_Highlight);
}

// Only the control is reset, to 0 and not held. The fixtures are released through
// ApplyStateToFixtures.
void tbControlPanelParameter::Release()
{
    m_value = 0;
    m_held = false;
    DisplayValue(m_value);
}

void tbControlPanelParameter::SetValue(int value, tbControlPanelFixture*)
{
    m_value = value;
    m_held = true;
    DisplayValue(m_value);
}

void tbControlPanelParameter::ShowValue(int value, tbControlPanelFixture*)
{
    DisplayValue(value);
}

void tbControlPanelParameter::Repaint(wxWindow* window)
{
    if (window)
        window->Refresh();
}

// Restyles only when the held state differs from what is shown, unless force is set. A held value
// shows white and a free one grey.
void tbControlPanelParameter::UpdateHoldButton(bool force)
{
    if (m_shownHeld == m_held && !force)
        return;
    m_shownHeld = m_held;
    if (m_holdButton)
        m_holdButton->SetLabel(m_held ? _("Release") : _("Default"));
    if (m_valueLabel)
        m_valueLabel->SetForegroundColour(m_held ? *wxWHITE : GetGreyColour());
    Repaint(m_slider);
    Repaint(m_valueLabel);
    Repaint(m_holdButton);
}

void tbControlPanelParameter::UpdateFromFixture(tbFixture* fixture, tbControlPanelFixture* page)
{
    tbFixtureParameter* parameter = fixture && m_parameter ? fixture->FindParameterByLibParameter(m_parameter) : nullptr;
    // A level of -1 (no matching parameter, or nothing on the direct or locked layer) shows the
    // control as released.
    const int level = parameter ? parameter->GetLayerValue(tbLAYER_DIRECT | tbLAYER_LOCKED) : -1;
    if (level == -1)
        Release();
    else
        SetValue(level, page);
    // Forced, because SetValue and Release change m_held without restyling the button or the
    // number.
    UpdateHoldButton(true);
    if (page)
        page->Refresh();
}

// Updates the number and the range directly rather than through DisplayValue, which would set the
// slider that is being dragged. The hold button's label is not updated here.
void tbControlPanelParameter::OnSlider(wxCommandEvent& event)
{
    if (event.GetId() != ID_SLIDER || !m_slider)
        return;
    m_value = m_slider->GetValue();
    if (m_valueLabel)
        m_valueLabel->SetLabel(wxString::Format(wxT("%d"), m_value));
    SelectRangeOf(m_value);
    m_held = true;
    // A new colour restyles the control: only when it changes.
    if (m_valueLabel && m_valueLabel->GetForegroundColour() != *wxWHITE)
        m_valueLabel->SetForegroundColour(*wxWHITE);
    SendValueToFixtures(m_value);
}

// Choosing a range moves the slider to that range's centre and sends it. A centre of -1 leaves
// everything unchanged.
void tbControlPanelParameter::OnRangeChoice(wxCommandEvent&)
{
    if (!m_rangeChoice || !m_parameter || m_rangeChoice->GetSelection() < 0)
        return;
    const int centre = m_parameter->GetRangeCentre((unsigned)m_rangeChoice->GetSelection());
    if (centre == -1)
        return;
    m_value = centre;
    if (m_valueLabel)
        m_valueLabel->SetLabel(wxString::Format(wxT("%d"), m_value));
    if (m_slider)
        m_slider->SetValue(m_value);
    m_held = true;
    SendValueToFixtures(m_value);
}

// Works as a toggle: a held control is released on the fixtures, and a free one is set to its
// default. If the default is -1, the control stays free while the fixtures still get
// STATE_DEFAULT.
void tbControlPanelParameter::OnDefaultButton(wxCommandEvent&)
{
    int state = STATE_DEFAULT;
    if (m_held)
    {
        Release();
        state = STATE_RELEASE;
    }
    else
        SetToDefault();
    ApplyStateToFixtures(state);
    UpdateHoldButton(false);
}

// The fixture must not be null. Each record is first looked up by its m_Index and checked through
// m_LibParameter, and only when that fails by a search. A fine record that resolves to the same
// parameter as the coarse one is not added twice, so the result is 0, 1 or 2.
int tbControlPanelParameter::FindMatches(tbFixture* fixture, tbFixtureParameter* found[2]) const
{
    // The records belong to one library fixture: others have none of them.
    if (!m_parameter || fixture->GetLibraryFixture() != m_parameter->m_Owner)
        return 0;
    int count = 0;
    for (const tbLibParameter* record : {m_parameter, m_fineParameter})
    {
        if (!record)
            continue;
        tbFixtureParameter* p = record->m_Index >= 0 ? fixture->GetParameter((size_t)record->m_Index) : nullptr;
        if (!p || p->m_LibParameter != record)
            p = fixture->FindParameterByLibParameter(record);
        if (p && (count == 0 || found[0] != p))
            found[count++] = p;
    }
    return count;
}

// Coarse and fine values are both added as kind 0, so both get the same level.
void tbControlPanelParameter::PickValues(tbFixture* fixture, tbSelectedValues& values) const
{
    tbFixtureParameter* found[2];
    const int count = FindMatches(fixture, found);
    for (int i = 0; i < count; ++i)
        values.Add(found[i]);
}

// A single level, so only kind 0 may be read; nothing is sent without a library record.
void tbControlPanelParameter::SendValueToFixtures(int value)
{
    if (m_parameter)
        m_selectedValues.SetDirect(*this, &value);
}

// STATE_FADE_OUT ignores fadeMs and always fades over 5000 ms; unknown states do nothing.
void tbControlPanelParameter::ApplyState(tbFixtureParameter* parameter, int state, int fadeMs)
{
    switch (state)
    {
    case STATE_RELEASE: parameter->ReleaseLayer(-1, fadeMs); break;
    case STATE_DEFAULT: parameter->SetLayerToDefault(tbLAYER_DIRECT, fadeMs); break;
    case STATE_FADE_OUT:
    {
        // The fade starts from the level currently set on any of these layers, otherwise from the
        // level received.
        int level = parameter->GetLayerValue(tbLAYER_DIRECT | tbLAYER_LOCKED | tbLAYER_TEST | tbLAYER_HIGHLIGHT | tbLAYER_MACRO);
        if (level == -1)
            level = parameter->GetReceivedLevelSigned();
        // Nothing set and nothing heard: the fade starts from 0.
        parameter->SetDirectValue(level == -1 ? 0 : level, 0);
        // The first call pins the direct layer at the current level at once, and this one fades it
        // from there to 0.
        parameter->SetDirectValue(0, 5000);
        break;
    }
    default: break;
    }
}

// Unlike slider moves, this does not use the cached lists: it matches each selected fixture again
// and updates the status of every fixture that has a match.
void tbControlPanelParameter::ApplyStateToFixtures(int state)
{
    if (!m_parameter)
        return;
    const tbControlFade fade = tbGetControlFade();
    for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
    {
        tbFixtureParameter* found[2];
        const int count = FindMatches(fixture, found);
        if (count == 0)
            continue;
        for (int i = 0; i < count; ++i)
            ApplyState(found[i], state, fade.ms);
        fixture->UpdateStatus();
        if (fade.fade)
            fixture->RaiseFadeToDefault();
    }
}

// ------------------------------------------------------------------ intensity row

wxSizer* tbControlPanelIntensityParameter::CreateControls(wxWindow* parent)
{
    // Null from the base (no record or no parent) is passed on, and no buttons are made.
    wxSizer* base = tbControlPanelParameter::CreateControls(parent);
    if (!base)
        return nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(base, 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // One table row per button, each bound to its own handler on this control.
    const struct
    {
        int id;
        const wxChar* caption;
        void (tbControlPanelIntensityParameter::*handler)(wxCommandEvent&);
    } buttons[] = {
        {ID_ZERO, wxT("Zero"), &tbControlPanelIntensityParameter::OnZero},
        {ID_FULL, wxT("Full"), &tbControlPanelIntensityParameter::OnFull},
        {ID_FADE_OUT, wxT("Fade Out"), &tbControlPanelIntensityParameter::OnFadeOut},
    };
    for (const auto& b : buttons)
    {
        auto* button = new wxButton(parent, b.id, b.caption);
        button->Bind(wxEVT_BUTTON, b.handler, this);
        row->Add(button, 1, wxEXPAND);
    }
    sizer->Add(row, 0, wxEXPAND);
    return sizer;
}

void tbControlPanelIntensityParameter::OnZero(wxCommandEvent&)
{
    // Shows and holds 0 before sending it, so the control and the fixtures agree.
    SetValue(0, nullptr);
    SendValueToFixtures(0);
}

void tbControlPanelIntensityParameter::OnFull(wxCommandEvent&)
{
    SetValue(255, nullptr);
    SendValueToFixtures(255);
}

void tbControlPanelIntensityParameter::OnFadeOut(wxCommandEvent&)
{
    DebugPrint(wxT("OnFadeOut\n"));
    // The control shows 0 at once while the fixtures fade over five seconds.
    SetValue(0, nullptr);
    ApplyStateToFixtures(STATE_FADE_OUT);
}
