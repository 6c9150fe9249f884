#include "common/ImportFile/ImportXML.h"

#include "Library/Object/DebugPrint.h"
#include "common/ImportFile/AdjustmentQuestions.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
const wxChar* const kRoleLabels[tbROLE_INFO] = {
    wxT("ID Attributes: Unknown"),       wxT("Manufacturer Attributes: Unknown"), wxT("Type Attributes: Unknown"),
    wxT("Mode Attributes: Unknown"),     wxT("Universe Attributes: Unknown"),     wxT("Address Attributes: Unknown"),
    wxT("Name Attributes: Unknown"),     wxT("Location Attributes: Unknown")};
}  // namespace

tbImportXML::tbImportXML(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile)
    : tbBaseDialog(parent, wxID_ANY, _("Import XML file"), wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxT("dialogBox")),
      m_PatchFile(patchFile), m_AdjustmentFile(adjustmentFile)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // No row for the Info role: its locations are kept without a label.
    for (int role = 0; role < tbROLE_INFO; ++role)
    {
        wxStaticText* label = new wxStaticText(m_Panel, wxID_ANY, kRoleLabels[role]);
        *RoleLabelSlot(role) = label;
        sizer->Add(label, 0, wxLEFT | wxTOP, 5);
    }
    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->AddStretchSpacer(1);
    bottom->Add(new wxButton(m_Panel, wxID_CANCEL, wxT("Cancel")), 0, wxALL, 5);
    bottom->Add(new wxButton(m_Panel, wxID_OK, wxT("Ok")), 0, wxALL, 5);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 5);
    m_Panel->SetSizer(sizer);
    sizer->Fit(m_Panel);
    FitToSizer();
    Centre(wxBOTH);

    LoadAdjustmentFile(adjustmentFile);
}

tbImportXML::~tbImportXML() = default;

void tbImportXML::LoadAdjustmentFile(const wxString& path)
{
    m_AdjustmentFile = path;
    const tbAdjustmentRead result = tbLoadAdjustment(
        m_AdjustmentFile, [this](const wxXmlDocument& document) { return ReadDocument(document); },
        wxT("This adjustment file is not compatible with the .xml patch files. Please create a new one."));
    if (result != tbAdjustmentRead::Read)
        return;
    for (int role = 0; role < tbROLE_COUNT; ++role)
    {
        wxStaticText* label = GetRoleLabel(role);
        const wxArrayString& locations = RoleAttributes(role);
        if (!label || locations.empty())
            continue;
        wxString text = label->GetLabel().BeforeFirst(wxT(':')) + wxT(": ");
        for (size_t i = 0; i < locations.size(); ++i)
            text += (i > 0 ? wxT(" and ") : wxT("")) + locations[i];
        text.Replace(wxT("~"), wxT("->"));
        label->SetLabel(text);
    }
}

wxString tbImportXML::SaveAdjustmentFile()
{
    return tbSaveAdjustment(this, m_AdjustmentFile, [this]() { return Write(); });
}

void tbImportXML::DoImport()
{
    DebugPrint(wxT("The XML patch import is not available yet\n"));
}
