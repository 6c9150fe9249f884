#pragma once
// "Select Items": one check box per kind of object, all ticked at the start,
// then OK and Cancel. The section import and the CSV report ask with it.
#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class wxCheckBox;

class tbSelectItemsDialog : public wxDialog
{
public:
    tbSelectItemsDialog(wxWindow* parent, const wxArrayString& labels);

    bool IsTicked(size_t index) const;

    std::vector<wxCheckBox*> m_Boxes;
};
