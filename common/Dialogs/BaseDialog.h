#pragma once
// The application's dialog base: one grey panel with dark text fills the
// dialog; a derived dialog puts its own sizer with its controls on m_Panel
// and then calls FitToSizer.

#include <wx/dialog.h>

class wxBoxSizer;
class wxPanel;

class tbBaseDialog : public wxDialog
{
public:
    // Empty dialog for two-step creation, without panel and sizer.
    tbBaseDialog();
    tbBaseDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = wxT("dialog"));
    ~tbBaseDialog() override;

    // Makes m_Sizer the dialog's sizer (replacing any other), fits the dialog
    // to it and takes the size hints from it.
    void FitToSizer();

    wxPanel* m_Panel = nullptr;
    wxBoxSizer* m_Sizer = nullptr;
};
