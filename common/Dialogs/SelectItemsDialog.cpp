/*
 * Builds one ticked check box per label, in label order, so a box's index in m_Boxes matches its
 * label's index; IsTicked answers by that index.
 */
#include "common/Dialogs/SelectItemsDialog.h"

#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

tbSelectItemsDialog::tbSelectItemsDialog(wxWindow* parent, const wxArrayString& labels)
    : wxDialog(parent, wxID_ANY, _("Select Items"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (const wxString& label : labels)
    {
        auto* box = new wxCheckBox(this, wxID_ANY, wxGetTranslation(label), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                   wxT("check"));
        box->SetValue(true);
        sizer->Add(box, 0, wxALL, 5);
        m_Boxes.push_back(box);
    }
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL, 5);
    SetSizer(sizer);
    sizer->Fit(this);
    // The fitted size becomes the minimum, so the boxes and buttons stay visible.
    SetMinSize(GetSize());
    Centre();
}

bool tbSelectItemsDialog::IsTicked(size_t index) const
{
    // An index past the last box reads as unticked: with three labels, index 3 gives false.
    return index < m_Boxes.size() && m_Boxes[index]->GetValue();
}
