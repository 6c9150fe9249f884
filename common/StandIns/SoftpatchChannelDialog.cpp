/*
 * Lays out the softpatch channel dialog on the base dialog's panel: a check box, a labelled
 * channel spin, a one-column radio box of three step modes, two more spins and the Cancel and OK
 * buttons, stacked top to bottom. The panel is sized to its sizer before the dialog fits itself to
 * the panel.
 */
#include "common/StandIns/SoftpatchChannelDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

tbSoftpatchChannelDialog::tbSoftpatchChannelDialog(wxWindow* parent, int channel, const wxString& title)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxT("dialogBox"))
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxCheckBox(m_Panel, 6000, _("Fixed Value")), 0, wxALL, 5);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(m_Panel, 6001, _("Channel")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // A negative channel, the -1 for none, is passed as 0.
    row->Add(new wxSpinCtrl(m_Panel, 6002, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 512,
                            channel < 0 ? 0 : channel),
             0, wxALL, 5);
    column->Add(row);
    const wxString choices[] = {_("Decrement"), _("Same"), _("Increment")};
    // With one as the major dimension the three choices stand in one column; their indexes 0, 1
    // and 2 follow the order of choices.
    column->Add(new wxRadioBox(m_Panel, 6003, _("Auto Increment"), wxDefaultPosition, wxDefaultSize, 3, choices, 1), 0, wxALL, 5);
    column->Add(new wxSpinCtrl(m_Panel, 6004, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 512, 0), 0, wxALL, 5);
    column->Add(new wxSpinCtrl(m_Panel, 6005, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 512, 1), 0, wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(m_Panel, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(m_Panel, wxID_OK, _("OK")), 0, wxALL, 5);
    column->Add(buttons);
    // The panel must have its sizer and its fitted size before FitToSizer, so that the dialog is
    // sized to the finished layout.
    m_Panel->SetSizer(column);
    column->Fit(m_Panel);
    column->SetSizeHints(m_Panel);
    FitToSizer();
}
