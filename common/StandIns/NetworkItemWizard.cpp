/*
 * Builds a resizable dialog that lists the network item type names with the first preselected. It
 * runs the dialog modally through pqShowModal, and on OK creates an item for the selected type
 * name and keeps it for the caller.
 */
#include "common/StandIns/NetworkItemWizard.h"

#include "Library/Dialogs/ModalSeam.h"
#include "common/NetworkItems/NetworkItem.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

tbNetworkItemWizard::tbNetworkItemWizard(wxWindow* parent, const wxString& title, bool replacement)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Replacement(replacement)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Choose the type of the new network item:")), 0, wxALL, 5);
    m_Models = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(300, 300), GetNetworkItemTypeNames(), wxLB_SINGLE);
    // An empty type list leaves nothing selected, so RunWizard makes no item even on OK.
    if (m_Models->GetCount() > 0)
        m_Models->SetSelection(0);
    sizer->Add(m_Models, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
}

// m_NewItem is not deleted here, because the caller takes ownership of it.
tbNetworkItemWizard::~tbNetworkItemWizard() = default;

bool tbNetworkItemWizard::SelectModel(const wxString& typeName)
{
    // The true argument makes the match case-sensitive.
    const int index = m_Models->FindString(typeName, true);
    if (index == wxNOT_FOUND)
        return false;
    m_Models->SetSelection(index);
    return true;
}

int tbNetworkItemWizard::RunWizard()
{
    const int code = pqShowModal(this);
    // An item is made only when the dialog ends with OK and a row is selected. Otherwise m_NewItem
    // keeps its earlier value.
    if (code == wxID_OK && m_Models->GetSelection() != wxNOT_FOUND)
        m_NewItem = CreateNetworkItemByTypeName(m_Models->GetStringSelection());
    return code;
}
