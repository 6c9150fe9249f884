#pragma once
// The pan and tilt pad of a moving head: a painted square on which a click
// or drag with the left button sets pan (across) and tilt (down) together, a
// tilt slider at its left, a pan slider below, and Default/Release buttons
// for both axes, pan alone and tilt alone. Coarse and fine parameter of an
// axis take the same value. GUI thread.
#include "common/Control/ControlPanelParameter.h"

class tbLibFixture;
class wxGraphicsContext;
class wxMouseEvent;
class wxPaintEvent;
class wxPanel;

class tbControlPanelPanTiltParameter : public tbControlPanelParameter
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelPanTiltParameter);

public:
    enum
    {
        ID_TILT_SLIDER = 6503,
        ID_PAN_SLIDER = 6504,
        ID_BOTH_BUTTON = 6505,
        ID_PAN_BUTTON = 6506,
        ID_TILT_BUTTON = 6507,
    };
    // Axes of ApplyStateToAxes.
    enum
    {
        AXES_BOTH = 0,
        AXES_PAN = 1,
        AXES_TILT = 2,
    };

    tbControlPanelPanTiltParameter() = default;
    tbControlPanelPanTiltParameter(wxWindow* parent, tbLibFixture* libFixture);

    wxSizer* CreateControls(wxWindow* parent) override;
    void SetToDefault() override;
    void SetToInvertedDefault() override;
    void SetToHighlight() override;
    void Release() override;
    void SetValue(int value, tbControlPanelFixture* page) override;
    void ShowValue(int value, tbControlPanelFixture* page) override;
    void UpdateHoldButton(bool force) override;
    void UpdateFromFixture(tbFixture* fixture, tbControlPanelFixture* page) override;
    void OnSlider(wxCommandEvent& event) override;
    void OnDefaultButton(wxCommandEvent& event) override;
    void SendValueToFixtures(int value) override;
    void ApplyStateToFixtures(int state) override;
    void PickValues(tbFixture* fixture, tbSelectedValues& values) const override;

    void OnPaint(wxPaintEvent& event);
    // The pad's picture for a client size.
    void DrawPad(wxGraphicsContext* gc, const wxSize& size) const;
    void OnPadMouse(wxMouseEvent& event);
    void SendValuesToFixtures(int pan, int tilt);
    void ApplyStateToAxes(int state, int axes);

    // The position a pad point gives for a client size (0 or 1 pixel wide
    // or high divides by nothing), 0..255.
    static int PadLevel(int position, int size);

    int GetPan() const { return m_pan; }
    int GetTilt() const { return m_tilt; }
    bool IsPanHeld() const { return m_panHeld; }
    bool IsTiltHeld() const { return m_tiltHeld; }
    bool ReceivedShown() const { return m_receivedShown; }
    wxPanel* GetPad() const { return m_pad; }
    wxSlider* GetPanSlider() const { return m_panSlider; }
    wxSlider* GetTiltSlider() const { return m_tiltSlider; }
    wxButton* GetPanButton() const { return m_panButton; }
    wxButton* GetTiltButton() const { return m_tiltButton; }

private:
    // Each axis from its library value (default, inverted default or
    // highlight), tilt first; an axis without one stays as it is.
    enum class Source
    {
        Default,
        Inverted,
        Highlight
    };
    void TakeLibraryValues(Source source, bool pan, bool tilt);
    void ReleaseAxis(bool pan);
    void MoveSliders();

    int m_pan = 32767;
    int m_tilt = 32767;
    tbLibFixture* m_libFixture = nullptr;
    tbLibParameter* m_panParameter = nullptr;
    tbLibParameter* m_panFineParameter = nullptr;
    tbLibParameter* m_tiltParameter = nullptr;
    tbLibParameter* m_tiltFineParameter = nullptr;
    wxPanel* m_pad = nullptr;
    wxSlider* m_panSlider = nullptr;
    wxSlider* m_tiltSlider = nullptr;
    wxButton* m_panButton = nullptr;
    wxButton* m_tiltButton = nullptr;
    bool m_panHeld = false;
    bool m_tiltHeld = false;
    bool m_shownPanHeld = false;
    bool m_shownTiltHeld = false;
    bool m_receivedShown = false;
    bool m_padDirty = true;
};
