#pragma once
// One fixture parameter set live from the fixture page: a name, a slider
// 0..255, the value, the named ranges and a Default/Release button. Not a
// window: it makes its controls in a window the page gives it, returns their
// sizer and handles their events. Values go to the direct layer of every
// selected fixture whose parameters are bound to its library records. GUI
// thread.
#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class tbControlPanelFixture;
class tbFixture;
class tbFixtureParameter;
class tbLibParameter;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxWindow;

// The fade of a release or default action: ControlFadeTime seconds when
// AlwaysFade differs from whether the Control key is down, else at once.
struct tbControlFade
{
    bool fade = false;
    int ms = 0;
};
tbControlFade tbGetControlFade();
// Whether the Control key is down; the keyboard by default, tests set
// their own.
using tbControlKeyReader = bool (*)();
void tbSetControlKeyReader(tbControlKeyReader reader);

// The selected fixtures of the show in no particular order (read from the
// selection, not from a walk of the show): for actions whose order nobody
// sees.
std::vector<tbFixture*> tbSelectedFixturesAnyOrder();

class tbControlPanelParameter;

// The values that a control sets on the selected fixtures, kept between two
// moves in one vector, fixture after fixture: a drag over a thousand
// fixtures then reads their values alone, and a fixture object only when
// one of its values changed its winning layer. Made again when the show,
// the selection or the values of any fixture (a new binding, a delete)
// change.
class tbSelectedValues
{
public:
    // What the control's PickValues gives for one fixture; kind indexes the
    // levels of SetDirect.
    void Add(tbFixtureParameter* value, unsigned kind = 0);
    // Every value's direct layer at levels[kind], at once, and the status of
    // each fixture after.
    void SetDirect(const tbControlPanelParameter& control, const int* levels);
    // Made again at the next use.
    void Forget() { m_built = false; }

private:
    struct Stamp
    {
        const void* pool = nullptr;
        unsigned long selection = 0, revision = 0, values = 0;
        size_t selected = 0;
        static Stamp Now();
        bool operator==(const Stamp& o) const
        {
            return pool == o.pool && selection == o.selection && revision == o.revision && values == o.values &&
                   selected == o.selected;
        }
    };
    void Build(const tbControlPanelParameter& control);

    std::vector<tbFixtureParameter*> m_values;
    std::vector<unsigned char> m_kinds;
    // Where each fixture's values end in m_values.
    std::vector<std::uint32_t> m_ends;
    std::vector<std::uint32_t> m_before;
    Stamp m_stamp;
    // Counts the builds: a listener called from a move may make it again.
    unsigned long m_builds = 0;
    bool m_built = false;
    // Each fixture's status was worked out from its values since the build:
    // one whose values kept their winning layers keeps its status.
    bool m_statusChecked = false;
};

class tbControlPanelParameter : public wxEvtHandler
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelParameter);

public:
    enum
    {
        ID_HOLD = 6499,
        ID_RANGE = 6500,
        ID_SLIDER = 6501,
    };
    // States of ApplyStateToFixtures.
    enum
    {
        STATE_RELEASE = 0,
        STATE_DEFAULT = 2,
        STATE_FADE_OUT = 3,
    };

    tbControlPanelParameter();
    // index -2 plain, -1 master ("Master " + name), 0.. numbered (name + " %d").
    tbControlPanelParameter(wxWindow* parent, tbLibParameter* parameter, tbLibParameter* fineParameter, int index);
    ~tbControlPanelParameter() override = default;

    virtual wxSizer* CreateControls(wxWindow* parent);
    virtual void SetToDefault();
    virtual void SetToInvertedDefault();
    virtual void SetToHighlight();
    virtual void Release();
    virtual void SetValue(int value, tbControlPanelFixture* page);
    virtual void ShowValue(int value, tbControlPanelFixture* page);
    virtual void UpdateHoldButton(bool force);
    virtual void UpdateFromFixture(tbFixture* fixture, tbControlPanelFixture* page);
    virtual void OnSlider(wxCommandEvent& event);
    virtual void OnRangeChoice(wxCommandEvent& event);
    virtual void OnDefaultButton(wxCommandEvent& event);
    virtual void SendValueToFixtures(int value);
    virtual void ApplyStateToFixtures(int state);
    // The values of one selected fixture that the control sets (none for
    // another library fixture).
    virtual void PickValues(tbFixture* fixture, tbSelectedValues& values) const;

    // What the page and the tests read.
    const wxString& GetName() const { return m_name; }
    tbLibParameter* GetParameter() const { return m_parameter; }
    tbLibParameter* GetFineParameter() const { return m_fineParameter; }
    int GetValue() const { return m_value; }
    bool IsHeld() const { return m_held; }
    wxSlider* GetSlider() const { return m_slider; }
    wxStaticText* GetValueLabel() const { return m_valueLabel; }
    wxChoice* GetRangeChoice() const { return m_rangeChoice; }
    wxButton* GetHoldButton() const { return m_holdButton; }

protected:
    // Moves slider, number and range choice to the value.
    void DisplayValue(int value);
    // The range choice (when there is one) on the range the library finds
    // for the value; left as it is when it finds none.
    void SelectRangeOf(int value);
    // Held at the value and shown; -1 changes nothing.
    void HoldAt(int value);
    // The fixture's parameters bound to the control's records (none for
    // another library fixture); found by the records' place in the library
    // fixture, so a slider move reads only those values.
    int FindMatches(tbFixture* fixture, tbFixtureParameter* found[2]) const;
    // The state on one fixture parameter (a matching one).
    static void ApplyState(tbFixtureParameter* parameter, int state, int fadeMs);
    static void Repaint(wxWindow* window);

    // The values a move sets, kept between moves.
    tbSelectedValues m_selectedValues;
    wxString m_name;
    wxStaticText* m_valueLabel = nullptr;
    wxChoice* m_rangeChoice = nullptr;
    wxButton* m_holdButton = nullptr;
    wxSlider* m_slider = nullptr;
    tbLibParameter* m_parameter = nullptr;
    tbLibParameter* m_fineParameter = nullptr;
    int m_value = 0;
    int m_index = -2;
    bool m_held = false;
    bool m_shownHeld = false;
};

// The page's controls, owned by the page.
using tbControlPanelParameterList = std::vector<tbControlPanelParameter*>;

// The intensity row: a parameter control with Zero, Full and Fade Out.
class tbControlPanelIntensityParameter : public tbControlPanelParameter
{
    wxDECLARE_DYNAMIC_CLASS(tbControlPanelIntensityParameter);

public:
    enum
    {
        ID_ZERO = 6503,
        ID_FULL = 6504,
        ID_FADE_OUT = 6505,
    };
    tbControlPanelIntensityParameter() = default;
    tbControlPanelIntensityParameter(wxWindow* parent, tbLibParameter* parameter, tbLibParameter* fineParameter, int index)
        : tbControlPanelParameter(parent, parameter, fineParameter, index)
    {
    }

    wxSizer* CreateControls(wxWindow* parent) override;
    void OnZero(wxCommandEvent& event);
    void OnFull(wxCommandEvent& event);
    void OnFadeOut(wxCommandEvent& event);
};
