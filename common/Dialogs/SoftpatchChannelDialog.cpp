/*
 * Builds the softpatch source question on the base panel: a fixed-value check box, a value spin
 * control, the step radio box, loop and repeat spin controls, then Cancel and OK. Ticking the box
 * changes the value range at once in OnFixedValueToggled. The update-UI handler relabels the value
 * and turns the step and loop controls off or on. The getters read the controls after the dialog
 * ends and return defaults when a control was never made, as after the default constructor.
 */
#include "common/Dialogs/SoftpatchChannelDialog.h"
#include "common/MainFrame/UpdateUIMode.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdint>

wxIMPLEMENT_DYNAMIC_CLASS(tbSoftpatchChannelDialog, tbBaseDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(tbSoftpatchChannelDialog, tbBaseDialog)
    EVT_CHECKBOX(tbSoftpatchChannelDialog::ID_FIXED_VALUE, tbSoftpatchChannelDialog::OnFixedValueToggled)
    EVT_UPDATE_UI(wxID_ANY, tbSoftpatchChannelDialog::OnFixedValue)
wxEND_EVENT_TABLE()
// clang-format on

tbSoftpatchChannelDialog::tbSoftpatchChannelDialog() = default;

tbSoftpatchChannelDialog::tbSoftpatchChannelDialog(wxWindow* parent, uint32_t channel, const wxString& title)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxT("dialogBox"))
{
    // The value controls follow the fixed-value box at idle time (the
    // panel's event passes up to the dialog).
    wxPanel* p = m_Panel;
    tbAskForUpdateUI(p);
    const long spinStyle = wxSP_ARROW_KEYS;
    // With no channel the control starts at its lowest value.
    const int initial = channel == (uint32_t)-1 ? 0 : (int)std::min<uint32_t>(channel, 0x7fffffff);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    m_FixedValueCheck = new wxCheckBox(p, ID_FIXED_VALUE, _("Fixed Value"));
    column->Add(m_FixedValueCheck, 0, wxALL, 5);

    wxBoxSizer* valueRow = new wxBoxSizer(wxHORIZONTAL);
    m_ValueLabel = new wxStaticText(p, ID_VALUE_LABEL, _("Channel"));
    m_ValueCtrl = new wxSpinCtrl(p, ID_VALUE, wxEmptyString, wxDefaultPosition, wxDefaultSize, spinStyle, 1, 512, 1);
    m_ValueCtrl->SetValue(initial);
    valueRow->Add(m_ValueLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    valueRow->Add(m_ValueCtrl, 0, wxALL, 5);
    column->Add(valueRow, 0, wxEXPAND);

    wxArrayString steps;
    steps.Add(_("Decrement"));
    steps.Add(_("Same"));
    steps.Add(_("Increment"));
    m_AutoIncrementRadio =
        new wxRadioBox(p, ID_AUTO_INCREMENT, _("Auto Increment"), wxDefaultPosition, wxDefaultSize, steps, 1, wxRA_SPECIFY_COLS);
    // Index 2 is Increment; it matches the order the labels were added and the STEP_ enum.
    m_AutoIncrementRadio->SetSelection(STEP_INCREMENT);
    column->Add(m_AutoIncrementRadio, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer* loopRow = new wxBoxSizer(wxHORIZONTAL);
    m_LoopLabel = new wxStaticText(p, wxID_ANY, _("Loop"));
    m_LoopCtrl = new wxSpinCtrl(p, ID_LOOP, wxEmptyString, wxDefaultPosition, wxDefaultSize, spinStyle, 0, 512, 0);
    loopRow->Add(m_LoopLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    loopRow->Add(m_LoopCtrl, 0, wxALL, 5);
    column->Add(loopRow, 0, wxEXPAND);

    wxBoxSizer* repeatRow = new wxBoxSizer(wxHORIZONTAL);
    m_RepeatLabel = new wxStaticText(p, wxID_ANY, _("Repeat"));
    m_RepeatCtrl = new wxSpinCtrl(p, ID_REPEAT, wxEmptyString, wxDefaultPosition, wxDefaultSize, spinStyle, 1, 512, 1);
    repeatRow->Add(m_RepeatLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    repeatRow->Add(m_RepeatCtrl, 0, wxALL, 5);
    column->Add(repeatRow, 0, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(p, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(p, wxID_OK, _("OK")), 0, wxALL, 5);
    column->Add(buttons, 0, wxALIGN_RIGHT);

    p->SetSizer(column);
    FitToSizer();
    // Room below the buttons, as the borderless box has no frame of its own.
    SetSize(GetSize() + wxSize(0, 35));
}

bool tbSoftpatchChannelDialog::IsFixedValue() const
{
    return m_FixedValueCheck && m_FixedValueCheck->GetValue();
}

int tbSoftpatchChannelDialog::GetValue() const
{
    // The fallbacks follow the control defaults: value 0, step Increment, loop 0, and repeat 1,
    // which is the lowest repeat the control allows.
    return m_ValueCtrl ? m_ValueCtrl->GetValue() : 0;
}

int tbSoftpatchChannelDialog::GetStepKind() const
{
    return m_AutoIncrementRadio ? m_AutoIncrementRadio->GetSelection() : STEP_INCREMENT;
}

int tbSoftpatchChannelDialog::GetLoop() const
{
    return m_LoopCtrl ? m_LoopCtrl->GetValue() : 0;
}

int tbSoftpatchChannelDialog::GetRepeat() const
{
    return m_RepeatCtrl ? m_RepeatCtrl->GetValue() : 1;
}

void tbSoftpatchChannelDialog::OnFixedValueToggled(wxCommandEvent&)
{
    if (!m_ValueCtrl)
        return;
    // A level holds 0 to 255, a channel 1 to 512.
    if (m_FixedValueCheck->GetValue())
    {
        // The value is moved into the new range before the range narrows. For example, channel 300
        // becomes level 255, and back in channel mode a level of 0 becomes channel 1.
        if (m_ValueCtrl->GetValue() >= 256)
            m_ValueCtrl->SetValue(255);
        m_ValueCtrl->SetRange(0, 255);
    }
    else
    {
        if (m_ValueCtrl->GetValue() < 1)
            m_ValueCtrl->SetValue(1);
        m_ValueCtrl->SetRange(1, 512);
    }
}

void tbSoftpatchChannelDialog::OnFixedValue(wxUpdateUIEvent& event)
{
    // Skip is called first so other handlers of the event still run, even after the early return
    // below.
    event.Skip();
    if (!m_FixedValueCheck || !m_AutoIncrementRadio)
        return;
    const bool fixed = m_FixedValueCheck->GetValue();
    // The IsEnabled checks serve as the mode flag. The label and enable states are rewritten only
    // when the box and the controls disagree, not on every update event for every control id.
    if (fixed && m_AutoIncrementRadio->IsEnabled())
    {
        m_ValueLabel->SetLabel(_("Value"));
        m_AutoIncrementRadio->Enable(false);
        // Repeat stays enabled in both modes; only the step and loop controls depend on the fixed
        // value.
        m_LoopCtrl->Enable(false);
        m_LoopLabel->Enable(false);
    }
    else if (!fixed && !m_AutoIncrementRadio->IsEnabled())
    {
        m_ValueLabel->SetLabel(_("Channel"));
        m_AutoIncrementRadio->Enable(true);
        m_LoopCtrl->Enable(true);
        m_LoopLabel->Enable(true);
    }
}
