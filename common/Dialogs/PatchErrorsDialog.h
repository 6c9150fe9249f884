#pragma once
// "Patch Errors": the lines a patch check found, one row each, in a list
// that asks for the rows it shows (a show may give thousands).
#include "common/Dialogs/BaseDialog.h"

#include <wx/string.h>

#include <vector>

class wxListCtrl;

class tbPatchErrorsDialog : public tbBaseDialog
{
public:
    tbPatchErrorsDialog(wxWindow* parent, const std::vector<wxString>& lines);

    wxListCtrl* m_List = nullptr;
};
