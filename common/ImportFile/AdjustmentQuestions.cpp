/*
 * Builds the per-role Learn rows of the import dialogs and wraps loading and saving an adjustment
 * file around each dialog's own read and write functions. RoleLabelSlot maps a role to the member
 * that holds its label, so AddRoleRows fills the same members that GetRoleLabel later reads.
 * tbLoadAdjustment calls read only on a well-formed document. After a refusal or the other flavour
 * it empties the path, and tbSaveAdjustment then asks for a new path on the next save.
 */
#include "common/ImportFile/AdjustmentQuestions.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SavePath.h"
#include "common/Platform/AtomicFile.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

wxStaticText** tbImportRoleLabels::RoleLabelSlot(int role)
{
    // The slots are in tbImportRole order, so slots[role] is the member for that role; a role
    // outside 0..8 gets null.
    wxStaticText** const slots[tbROLE_COUNT] = {&m_IDLabel,       &m_ManufacturerLabel, &m_TypeLabel,
                                                &m_ModeLabel,     &m_UniverseLabel,     &m_AddressLabel,
                                                &m_NameLabel,     &m_LocationLabel,     &m_InfoLabel};
    return role >= 0 && role < tbROLE_COUNT ? slots[role] : nullptr;
}

wxStaticText* tbImportRoleLabels::GetRoleLabel(int role) const
{
    // The const getter reuses the one role-to-member table; the slot is only read through.
    wxStaticText** slot = const_cast<tbImportRoleLabels*>(this)->RoleLabelSlot(role);
    return slot ? *slot : nullptr;
}

wxButton* tbImportRoleLabels::GetRoleButton(int role) const
{
    wxButton* const buttons[tbROLE_COUNT] = {m_IDButton,       m_ManufacturerButton, m_TypeButton,
                                             m_ModeButton,     m_UniverseButton,     m_AddressButton,
                                             m_NameButton,     m_LocationButton,     m_InfoButton};
    return role >= 0 && role < tbROLE_COUNT ? buttons[role] : nullptr;
}

void tbImportRoleLabels::AddRoleRows(wxWindow* panel, wxSizer* sizer, int firstId, const wxChar* const* labels)
{
    wxButton** buttons[tbROLE_COUNT] = {&m_IDButton,      &m_ManufacturerButton, &m_TypeButton,
                                        &m_ModeButton,    &m_UniverseButton,     &m_AddressButton,
                                        &m_NameButton,    &m_LocationButton,     &m_InfoButton};
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        *buttons[role] = new wxButton(panel, firstId + role, wxT("Learn"));
        row->Add(*buttons[role], 0, wxALL, 2);
        wxStaticText* label = new wxStaticText(panel, wxID_ANY, labels[role]);
        *RoleLabelSlot(role) = label;
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
        // Only the first row gets a top border, so the rows sit close together under the widget
        // above.
        sizer->Add(row, 0, role == 0 ? (wxLEFT | wxTOP) : wxLEFT, 5);
    }
}

tbAdjustmentRead tbLoadAdjustment(wxString& path, const std::function<tbAdjustmentRead(const wxXmlDocument&)>& read,
                                  const wxString& otherFlavourMessage)
{
    wxXmlDocument document;
    tbAdjustmentRead result = tbAdjustmentFile::LoadDocument(path, document);
    if (result == tbAdjustmentRead::Read)
        result = read(document);
    if (result == tbAdjustmentRead::OtherFlavour)
        pqMessageBox(otherFlavourMessage, wxT("Message"), wxOK | wxCENTRE);
    // Nothing keeps the path, so a later save creates the file there.
    if (result == tbAdjustmentRead::Refused || result == tbAdjustmentRead::OtherFlavour)
        path.clear();
    return result;
}

wxString tbSaveAdjustment(wxWindow* parent, wxString& path, const std::function<std::string()>& bytes)
{
    if (path.empty())
    {
        // A cancelled question leaves the path empty, which the next check turns into an empty
        // result.
        path = pqAskSavePath(parent, wxT("Save Adjustment File"), tbAdjustmentFile::kDefaultName, tbAdjustmentFile::kWildcard, wxString());
    }
    if (path.empty())
        return wxString();
    wxString error;
    // bytes is called only once a path is known, so nothing is serialised when the user cancels.
    // On failure the path stays set, and the next save tries it again without asking.
    if (!tbAtomicFile::Write(path, bytes(), error))
    {
        pqMessageBox(wxString::Format(wxT("The adjustment file could not be saved:\n%s\n%s"), path, error), wxT("Message"),
                     wxOK | wxCENTRE);
        return wxString();
    }
    return path;
}
