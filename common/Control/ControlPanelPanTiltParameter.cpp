/*
 * Runs the pan and tilt pad of a moving head's page. The constructor looks up coarse and fine Pan
 * and Tilt records in the library fixture, and CreateControls builds the pad, two sliders and
 * three Default/Release buttons. Slider moves and left-button drags on the pad set m_pan and
 * m_tilt (0..255), mark axes held and send both levels to the selected fixtures through
 * m_selectedValues. The buttons either release held axes or take library defaults, then apply that
 * state to the matching parameters. Updates from the fixture set the held flags from its direct or
 * locked layer, and UpdateHoldButton later brings captions and pad up to date.
 */
#include "common/Control/ControlPanelPanTiltParameter.h"

#include "Library/Dialogs/SharedLook.h"
#include "common/Control/ControlPanelFixture.h"
#include "common/FixtureLibrary/LibFixture.h"
#include "common/FixtureLibrary/LibParameter.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(tbControlPanelPanTiltParameter, tbControlPanelParameter);

tbControlPanelPanTiltParameter::tbControlPanelPanTiltParameter(wxWindow* parent, tbLibFixture* libFixture)
    : tbControlPanelParameter(parent, nullptr, nullptr, -2), m_libFixture(libFixture)
{
    m_name = _("Pan / Tilt");
    if (!libFixture)
        return;
    // Any of the four records may be null when the library fixture lacks it; later code either
    // checks for null or only compares pointers.
    m_panParameter = libFixture->FindParameter(wxT("Pan"), false);
    m_panFineParameter = libFixture->FindFineParameter(wxT("Pan"), false);
    m_tiltParameter = libFixture->FindParameter(wxT("Tilt"), false);
    m_tiltFineParameter = libFixture->FindFineParameter(wxT("Tilt"), false);
    // The base class's m_parameter points at the pan record; the tilt records are kept only in
    // this class's members.
    m_parameter = m_panParameter;
}

int tbControlPanelPanTiltParameter::PadLevel(int position, int size)
{
    // Example: x = 125 in a 250 pixel pad gives 127.5, truncated to 127; a drag past the right
    // edge to x = 300 clamps to 255, and a negative position clamps to 0.
    const double level = 255.0 * (double)position / (double)std::max(size, 1);
    return (int)std::min(255.0, std::max(0.0, level));
}

wxSizer* tbControlPanelPanTiltParameter::CreateControls(wxWindow* parent)
{
    if (!parent)
        return nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* title = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxStaticText(parent, wxID_STATIC, m_name);
    SetGreyForeground(label);
    label->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    title->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    title->Add(new wxStaticLine(parent, wxID_STATIC), 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
    sizer->Add(title, 0, wxEXPAND | wxTOP | wxLEFT, 5);

    auto* padRow = new wxBoxSizer(wxHORIZONTAL);
    // Both sliders start at 127, the pad's centre, the same level ReleaseAxis restores.
    m_tiltSlider = new wxSlider(parent, ID_TILT_SLIDER, 127, 0, 255, wxDefaultPosition, wxDefaultSize, wxSL_VERTICAL);
    m_tiltSlider->Bind(wxEVT_SLIDER, &tbControlPanelPanTiltParameter::OnSlider, this);
    padRow->Add(m_tiltSlider, 0, wxEXPAND);
    m_pad = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 250), wxNO_BORDER);
    // It starts at 250 x 250 and takes the spare room, but gives way in a
    // narrow pane, where the row would otherwise run past the pane's edge.
    m_pad->SetMinSize(wxSize(100, 100));
    // Painted whole by the pad's handler: no background erase.
    m_pad->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pad->Bind(wxEVT_PAINT, &tbControlPanelPanTiltParameter::OnPaint, this);
    // The pad gets every mouse event kind it may see; OnPadMouse acts only while the left button
    // is down and skips the rest.
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                             wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        m_pad->Bind(type, &tbControlPanelPanTiltParameter::OnPadMouse, this);
    padRow->Add(m_pad, 1, wxEXPAND | wxALL, 7);
    sizer->Add(padRow, 1, wxEXPAND | wxALL, 5);

    m_panSlider = new wxSlider(parent, ID_PAN_SLIDER, 127, 0, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL);
    m_panSlider->Bind(wxEVT_SLIDER, &tbControlPanelPanTiltParameter::OnSlider, this);
    sizer->Add(m_panSlider, 0, wxEXPAND | wxLEFT, 20);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // As wide as their captions need (not the toolkit's wider standard
    // button), so that the three share a narrow pane.
    m_holdButton = new wxButton(parent, ID_BOTH_BUTTON, _("P/T Default"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_panButton = new wxButton(parent, ID_PAN_BUTTON, _("Pan Default"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    m_tiltButton = new wxButton(parent, ID_TILT_BUTTON, _("Tilt Default"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    for (wxButton* button : {m_holdButton, m_panButton, m_tiltButton})
    {
        button->Bind(wxEVT_BUTTON, &tbControlPanelPanTiltParameter::OnDefaultButton, this);
        buttons->Add(button, 1, wxLEFT, 5);
    }
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    return sizer;
}

void tbControlPanelPanTiltParameter::MoveSliders()
{
    // The range checks keep the 32767 start values of m_pan and m_tilt off the 0..255 sliders.
    if (m_panSlider && m_pan >= 0 && m_pan <= 255)
        m_panSlider->SetValue(m_pan);
    if (m_tiltSlider && m_tilt >= 0 && m_tilt <= 255)
        m_tiltSlider->SetValue(m_tilt);
}

void tbControlPanelPanTiltParameter::TakeLibraryValues(Source source, bool pan, bool tilt)
{
    // A missing record, or a default of -1, gives -1, which the range checks below reject, so that
    // axis keeps its value and held flag. Example: default 100 inverted gives 155.
    auto value = [source](const tbLibParameter* p) {
        if (!p)
            return -1;
        switch (source)
        {
        case Source::Default: return p->m_Default;
        case Source::Inverted: return p->m_Default == -1 ? -1 : 255 - p->m_Default;
        case Source::Highlight: return p->m_Highlight;
        }
        return -1;
    };
    const int t = tilt ? value(m_tiltParameter) : -1;
    if (t >= 0 && t <= 255)
    {
        m_tilt = t;
        m_tiltHeld = true;
    }
    const int p = pan ? value(m_panParameter) : -1;
    if (p >= 0 && p <= 255)
    {
        m_pan = p;
        m_panHeld = true;
    }
    // Recomputed from both axes, so an axis already held stays counted when the other has no
    // library value.
    m_held = m_panHeld || m_tiltHeld;
    // Only the stored state and the sliders change here; nothing is sent to fixtures, and the pad
    // is repainted at the next UpdateHoldButton.
    m_padDirty = true;
    MoveSliders();
}

void tbControlPanelPanTiltParameter::SetToDefault()
{
    TakeLibraryValues(Source::Default, true, true);
}

void tbControlPanelPanTiltParameter::SetToInvertedDefault()
{
    TakeLibraryValues(Source::Inverted, true, true);
}

void tbControlPanelPanTiltParameter::SetToHighlight()
{
    TakeLibraryValues(Source::Highlight, true, true);
}

void tbControlPanelPanTiltParameter::ReleaseAxis(bool pan)
{
    if (pan)
    {
        m_panHeld = false;
        // A released axis goes back to the centre, 127, so the slider and pad show it there.
        m_pan = 127;
    }
    else
    {
        m_tiltHeld = false;
        m_tilt = 127;
    }
    m_held = m_panHeld || m_tiltHeld;
    m_padDirty = true;
    MoveSliders();
}

void tbControlPanelPanTiltParameter::Release()
{
    ReleaseAxis(true);
    ReleaseAxis(false);
}

void tbControlPanelPanTiltParameter::SetValue(int, tbControlPanelFixture* page)
{
    // The value argument is ignored; each axis reads its own level from the page's fixture.
    tbFixture* fixture = page ? page->GetFixture() : nullptr;
    if (!page)
        return;
    const struct
    {
        const wxChar* name;
        bool pan;
    } axes[] = {{wxT("Pan"), true}, {wxT("Tilt"), false}};
    for (const auto& axis : axes)
    {
        tbFixtureParameter* parameter = fixture ? fixture->FindParameterByName(axis.name) : nullptr;
        const int level = parameter ? parameter->GetLayerValue(tbLAYER_DIRECT | tbLAYER_LOCKED) : -1;
        // -1 from the direct or locked layer means nothing holds the axis there, so it is released
        // to 127; otherwise the fixture's level becomes the control's level and the axis is held.
        if (level == -1)
        {
            ReleaseAxis(axis.pan);
            continue;
        }
        (axis.pan ? m_pan : m_tilt) = level;
        (axis.pan ? m_panHeld : m_tiltHeld) = true;
        // The caption is written anew at the next update.
        (axis.pan ? m_shownPanHeld : m_shownTiltHeld) = false;
        m_held = true;
        MoveSliders();
    }
    // Recomputed after the loop, because a released axis followed by a held one, or the reverse,
    // must leave m_held true only while at least one axis is held.
    m_held = m_panHeld || m_tiltHeld;
    m_padDirty = true;
}

void tbControlPanelPanTiltParameter::ShowValue(int, tbControlPanelFixture* page)
{
    if (!page)
        return;
    tbFixture* fixture = page->GetFixture();
    tbFixtureParameter* pan = fixture ? fixture->FindParameterByName(wxT("Pan")) : nullptr;
    tbFixtureParameter* tilt = fixture ? fixture->FindParameterByName(wxT("Tilt")) : nullptr;
    // Nothing heard on an axis shows it at 0.
    m_pan = std::max(pan ? pan->GetReceivedLevel() : 0, 0);
    m_tilt = std::max(tilt ? tilt->GetReceivedLevel() : 0, 0);
    MoveSliders();
    // Nothing in this file clears this flag, so from now on the pad keeps drawing both position
    // lines even when no axis is held.
    m_receivedShown = true;
    m_padDirty = true;
    UpdateHoldButton(false);
}

void tbControlPanelPanTiltParameter::UpdateHoldButton(bool)
{
    bool changed = false;
    // Each caption is rewritten only when its held flag differs from the one last shown, so
    // repeated updates leave the labels alone.
    if (m_shownHeld != m_held)
    {
        m_shownHeld = m_held;
        if (m_holdButton)
            m_holdButton->SetLabel(m_held ? _("P/T Release") : _("P/T Default"));
        changed = true;
    }
    if (m_shownPanHeld != m_panHeld)
    {
        m_shownPanHeld = m_panHeld;
        if (m_panButton)
            m_panButton->SetLabel(m_panHeld ? _("Pan Release") : _("Pan Default"));
        changed = true;
    }
    if (m_shownTiltHeld != m_tiltHeld)
    {
        m_shownTiltHeld = m_tiltHeld;
        if (m_tiltButton)
            m_tiltButton->SetLabel(m_tiltHeld ? _("Tilt Release") : _("Tilt Default"));
        changed = true;
    }
    if (changed)
        for (wxWindow* w : {(wxWindow*)m_panSlider, (wxWindow*)m_tiltSlider, (wxWindow*)m_holdButton, (wxWindow*)m_pad})
            Repaint(w);
    // A pad marked dirty by any value change is repainted here once and the mark cleared, even
    // when no caption changed.
    if (m_padDirty)
    {
        Repaint(m_pad);
        m_padDirty = false;
    }
}

void tbControlPanelPanTiltParameter::UpdateFromFixture(tbFixture* fixture, tbControlPanelFixture* page)
{
    auto level = [fixture](tbLibParameter* record) {
        tbFixtureParameter* p = fixture && record ? fixture->FindParameterByLibParameter(record) : nullptr;
        return p ? p->GetLayerValue(tbLAYER_DIRECT | tbLAYER_LOCKED) : -1;
    };
    // Both axes are released only when neither pan nor tilt has a direct or locked level;
    // otherwise SetValue reads both and releases just the axis without one.
    if (level(m_panParameter) == -1 && level(m_tiltParameter) == -1)
        Release();
    else
        SetValue(0, page);
    UpdateHoldButton(false);
}

void tbControlPanelPanTiltParameter::OnSlider(wxCommandEvent& event)
{
    // Both sliders must exist, since both levels are read and sent together even when only one
    // slider moved.
    if (!m_panSlider || !m_tiltSlider)
        return;
    m_held = true;
    m_padDirty = true;
    // Only the moved slider's axis becomes held, yet both levels are sent, so the other axis gets
    // its current slider value too.
    if (event.GetId() == ID_TILT_SLIDER)
        m_tiltHeld = true;
    else if (event.GetId() == ID_PAN_SLIDER)
        m_panHeld = true;
    m_tilt = m_tiltSlider->GetValue();
    m_pan = m_panSlider->GetValue();
    SendValuesToFixtures(m_pan, m_tilt);
}

void tbControlPanelPanTiltParameter::OnPadMouse(wxMouseEvent& event)
{
    // Motion without the left button, right and middle clicks, the wheel and enter or leave events
    // go on to other handlers unchanged.
    if (!event.LeftIsDown() || !m_pad)
    {
        event.Skip();
        return;
    }
    const wxPoint at = event.GetPosition();
    const wxSize size = m_pad->GetClientSize();
    // A pad click holds both axes at once: x maps to pan and y to tilt, so the top-left corner is
    // 0,0 and the bottom-right 255,255.
    m_held = m_panHeld = m_tiltHeld = true;
    m_pan = PadLevel(at.x, size.GetWidth());
    m_tilt = PadLevel(at.y, size.GetHeight());
    MoveSliders();
    SendValuesToFixtures(m_pan, m_tilt);
    m_padDirty = true;
}

void tbControlPanelPanTiltParameter::OnDefaultButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id != ID_BOTH_BUTTON && id != ID_PAN_BUTTON && id != ID_TILT_BUTTON)
        return;
    // The both-button acts on pan and tilt, the pan button on pan only, the tilt button on tilt
    // only.
    const bool pan = id != ID_TILT_BUTTON, tilt = id != ID_PAN_BUTTON;
    // The both-button goes by m_held, which is true if either axis is held: with only pan held,
    // P/T Release releases both rather than setting defaults.
    const bool held = id == ID_BOTH_BUTTON ? m_held : (id == ID_PAN_BUTTON ? m_panHeld : m_tiltHeld);
    int state = STATE_DEFAULT;
    if (held)
    {
        if (pan)
            ReleaseAxis(true);
        if (tilt)
            ReleaseAxis(false);
        state = STATE_RELEASE;
    }
    else
        TakeLibraryValues(Source::Default, pan, tilt);
    // Example: the pan button with pan not held takes pan's library default, then applies
    // STATE_DEFAULT to the coarse and fine pan parameters of every selected fixture of this
    // library fixture.
    ApplyStateToAxes(state, id == ID_BOTH_BUTTON ? AXES_BOTH : (pan ? AXES_PAN : AXES_TILT));
}

void tbControlPanelPanTiltParameter::SendValueToFixtures(int value)
{
    // A single value goes to both axes.
    SendValuesToFixtures(value, value);
}

void tbControlPanelPanTiltParameter::ApplyStateToFixtures(int state)
{
    ApplyStateToAxes(state, AXES_BOTH);
}

void tbControlPanelPanTiltParameter::PickValues(tbFixture* fixture, tbSelectedValues& values) const
{
    // Kind 0 takes the pan level, kind 1 the tilt level.
    if (!m_libFixture || fixture->GetLibraryFixture() != m_libFixture)
        return;
    // Coarse and fine records of an axis get the same kind, so both receive the same level.
    for (tbFixtureParameter* parameter : fixture->m_Parameters)
    {
        const tbLibParameter* record = parameter->m_LibParameter;
        if (!record)
            continue;
        if (record == m_panParameter || record == m_panFineParameter)
            values.Add(parameter, 0);
        else if (record == m_tiltParameter || record == m_tiltFineParameter)
            values.Add(parameter, 1);
    }
}

void tbControlPanelPanTiltParameter::SendValuesToFixtures(int pan, int tilt)
{
    const int levels[2] = {pan, tilt};
    // Pan comes first and tilt second in levels, matching kinds 0 and 1 that PickValues gives.
    m_selectedValues.SetDirect(*this, levels);
}

void tbControlPanelPanTiltParameter::ApplyStateToAxes(int state, int axes)
{
    // The fade setting is read once, so every parameter in this pass uses the same fade time.
    const tbControlFade fade = tbGetControlFade();
    for (tbFixture* fixture : tbSelectedFixturesAnyOrder())
    {
        if (!m_libFixture || fixture->GetLibraryFixture() != m_libFixture)
            continue;
        for (tbFixtureParameter* parameter : fixture->m_Parameters)
        {
            const tbLibParameter* record = parameter->m_LibParameter;
            if (!record)
                continue;
            const bool pan = record == m_panParameter || record == m_panFineParameter;
            const bool tilt = record == m_tiltParameter || record == m_tiltFineParameter;
            const bool match = axes == AXES_PAN ? pan : axes == AXES_TILT ? tilt : (pan || tilt);
            // Only release and default are applied; any other state leaves the parameters
            // untouched, though UpdateStatus still runs for each fixture.
            if (match && (state == STATE_RELEASE || state == STATE_DEFAULT))
                ApplyState(parameter, state, fade.ms);
        }
        // Each fixture's status is updated once after all of its parameters, then a fade to
        // default is raised when the fade setting asks for one.
        fixture->UpdateStatus();
        if (fade.fade)
            fixture->RaiseFadeToDefault();
    }
}

void tbControlPanelPanTiltParameter::OnPaint(wxPaintEvent&)
{
    if (!m_pad)
        return;
    wxAutoBufferedPaintDC dc(m_pad);
    // The paint DC is made before this return, since a paint handler must create one even when it
    // draws nothing.
    if (!m_pad->IsShownOnScreen())
        return;
    wxGraphicsContext* gc = wxGraphicsContext::Create(dc);
    wxCHECK_RET(gc, wxT("no graphics context for the pad"));
    DrawPad(gc, m_pad->GetClientSize());
    delete gc;
}

void tbControlPanelPanTiltParameter::DrawPad(wxGraphicsContext* gc, const wxSize& size) const
{
    const int w = size.GetWidth(), h = size.GetHeight();
    gc->SetBrush(wxBrush(wxColour(50, 50, 50)));
    gc->SetPen(wxPen(GetBrandRedColour(), 1));
    // Background, red border and the centre cross are drawn on every paint.
    gc->DrawRectangle(0, 0, w - 1, h - 1);
    gc->StrokeLine(0, h / 2, w, h / 2);
    gc->StrokeLine(w / 2, 0, w / 2, h);
    // Before any hold or received level the pad shows only the empty grid, so the 32767 start
    // values are never drawn.
    if (!m_held && !m_receivedShown)
        return;
    // The drawn position never leaves the pad on the right or at the bottom.
    const float x = std::min((float)m_pan * (float)w / 255.0f, (float)(w - 1));
    // Example: tilt 255 in a 250 pixel high pad gives 250, which is clamped to 249.
    const float y = std::min((float)m_tilt * (float)h / 255.0f, (float)(h - 1));
    // White marks a held position; red marks a position shown from received levels.
    const wxColour colour = m_held ? *wxWHITE : GetBrandRedColour();
    gc->SetPen(wxPen(colour, 1));
    gc->SetFont(MakeBoldFont(10), colour);
    if (m_panHeld || m_receivedShown)
    {
        gc->StrokeLine(x, 0, x, h);
        gc->DrawText(wxString::Format(wxT("Pan: %d"), m_pan), 5, 5);
    }
    if (m_tiltHeld || m_receivedShown)
    {
        gc->StrokeLine(0, y, w, y);
        gc->DrawText(wxString::Format(wxT("Tilt: %d"), m_tilt), 5, 18);
    }
}
