/*
 * Shows error lines in a dark virtual report list on the base dialog's panel, with an OK button
 * below. ErrorList keeps its own copy of the lines and gives the control a row's text only when
 * the control asks for it. The count set at construction fixes how many rows exist.
 */
#include "common/Dialogs/PatchErrorsDialog.h"

#include "Library/Dialogs/SharedLook.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
class ErrorList : public wxListCtrl
{
public:
    ErrorList(wxWindow* parent, const std::vector<wxString>& lines)
        : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_VIRTUAL,
                     wxDefaultValidator, wxT("listCtrl")),
          m_Lines(lines)
    {
        InsertColumn(0, _("Error"), wxLIST_FORMAT_LEFT, 580);
        SetDarkBackground(this);
        m_Grey.SetTextColour(GetGreyColour());
        m_Grey.SetBackgroundColour(GetDarkColour());
        SetItemCount((long)m_Lines.size());
    }
    wxString OnGetItemText(long item, long) const override
    {
        // An index outside the copied lines gives an empty row instead of reading out of range.
        return item >= 0 && (size_t)item < m_Lines.size() ? m_Lines[(size_t)item] : wxString();
    }
    // Every row shares one grey-on-dark attribute; it is mutable because this const override hands
    // out a non-const pointer.
    wxItemAttr* OnGetItemAttr(long) const override { return &m_Grey; }

private:
    std::vector<wxString> m_Lines;
    mutable wxItemAttr m_Grey;
};
}  // namespace

tbPatchErrorsDialog::tbPatchErrorsDialog(wxWindow* parent, const std::vector<wxString>& lines)
    : tbBaseDialog(parent, wxID_ANY, _("Patch Errors"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialogBox"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(m_Panel, wxID_ANY, _("The following patch errors were found:")), 0, wxALL, 5);
    m_List = new ErrorList(m_Panel, lines);
    sizer->Add(m_List, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(new wxButton(m_Panel, wxID_OK, _("Ok")), 0, wxALL | wxALIGN_RIGHT, 10);
    m_Panel->SetSizer(sizer);
    sizer->Fit(m_Panel);
    FitToSizer();
    // The fixed 600 by 600 size replaces the fitted one, and the 580-pixel column fits inside it.
    SetSize(600, 600);
    Centre(wxBOTH);
}
