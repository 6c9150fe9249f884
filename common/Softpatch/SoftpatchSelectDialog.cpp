/*
 * Builds the pattern selection dialog on the base dialog's panel: five labelled spin controls
 * stacked in a column, then a row with Cancel and OK. The controls hold no logic. Whoever created
 * the dialog reads the five spin values through the public pointers once the dialog ends.
 */
#include "common/Softpatch/SoftpatchSelectDialog.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

// The dynamic class lets the toolkit create the dialog by class name. The default constructor then
// builds no controls, and every spin pointer stays null.
wxIMPLEMENT_DYNAMIC_CLASS(tbSoftpatchSelectDialog, tbBaseDialog);

tbSoftpatchSelectDialog::tbSoftpatchSelectDialog() = default;

tbSoftpatchSelectDialog::tbSoftpatchSelectDialog(wxWindow* parent, const wxString& title)
    : tbBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxT("dialogBox"))
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // Each row pairs a fixed-width label with its spin control. The spin is returned so the caller
    // can keep it, and border selects which sides get the 5-pixel gap.
    auto addRow = [&](const wxString& label, int id, int low, int high, int first, int border) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(m_Panel, wxID_ANY, label, wxDefaultPosition, wxSize(62, -1), 0, wxT("staticText")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
        wxSpinCtrl* spin = new wxSpinCtrl(m_Panel, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, low,
                                          high, first, wxT("wxSpinCtrl"));
        row->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
        column->Add(row, 0, border, 5);
        return spin;
    };
    // Only the first row gets a top border, which gives the column its top margin.
    m_ChannelsSpin = addRow(_("Channels:"), 6000, 1, 512, 1, wxLEFT | wxRIGHT | wxTOP);
    m_SkipSpin = addRow(_("Skip:"), 6001, 0, 512, 0, wxLEFT | wxRIGHT);
    m_RepeatSpin = addRow(_("Repeat:"), 6002, 1, 512, 1, wxLEFT | wxRIGHT);
    m_BeginSpin = addRow(_("Begin:"), 6003, 1, 512, 1, wxLEFT | wxRIGHT);
    // End starts at 512, so an untouched dialog lets the pattern reach the last row.
    m_EndSpin = addRow(_("End:"), 6004, 1, 512, 512, wxLEFT | wxRIGHT);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The standard ids let the caller tell OK from Cancel by the dialog's end code.
    buttons->Add(new wxButton(m_Panel, wxID_CANCEL, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxT("button")),
                 0, wxALL, 5);
    buttons->Add(new wxButton(m_Panel, wxID_OK, _("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, wxT("button")),
                 0, wxALL, 5);
    column->Add(buttons, 0, wxLEFT | wxRIGHT, 5);

    // The panel is sized to the column and given it as its minimum before FitToSizer sizes the
    // dialog around the panel.
    m_Panel->SetSizer(column, true);
    column->Fit(m_Panel);
    column->SetSizeHints(m_Panel);
    FitToSizer();
    const wxSize size = GetSize();
    // The extra 20 pixels must be added after FitToSizer, or fitting would undo them.
    SetSize(size.x, size.y + 20);
}

// The controls are children of the panel and go with the window tree, so nothing is freed here.
tbSoftpatchSelectDialog::~tbSoftpatchSelectDialog() = default;
