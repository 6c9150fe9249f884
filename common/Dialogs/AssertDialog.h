#pragma once
// Shows the details of a failed assertion so the user can copy and report
// them; the program goes on afterwards. OK, Escape and the close box all end
// it with wxID_OK.

#include <wx/dialog.h>

class tbAssertDialog : public wxDialog
{
public:
    tbAssertDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& header, const wxString& details);
};
