/*
 * Builds the import wizard's two pages and runs the final import. CreatePage chains the patch-file
 * page to the adjustment-file page, and that page to the end. Both pages write their paths into
 * the wizard's m_PatchFile and m_AdjustmentFile through pointers. The adjustment page copies the
 * patch path that m_PatchFile holds when the page is made. On that page, Edit and New open the XML
 * or CSV teaching dialog modally and keep the path it saved. Import then makes the dialog that the
 * patch file's ending selects, without showing it, and runs its import.
 */
#include "common/ImportFile/ImportFileWizard.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Dialogs/WizardPages.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/ImportCSV.h"
#include "common/ImportFile/ImportXML.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{
// The dialogs are top-level windows made with new. unique_ptr calls Destroy on them instead of
// delete, on every way out of the block.
struct DialogDestroyer
{
    void operator()(wxDialog* dialog) const { dialog->Destroy(); }
};
}  // namespace

tbImportFileWizard::tbImportFileWizard(wxWindow* parent) : pqWizard(parent, _("Import Patch File"), pqGetLogoBitmap(218))
{
    SetTitle(_("Import Patch File"));
    // The width is 400, and the height is left to the pages.
    SetPageSize(wxSize(400, -1));
}

tbImportFileWizard::~tbImportFileWizard() = default;

pqWizardPage* tbImportFileWizard::CreatePage(int pageId, pqWizardPage* previous)
{
    switch (pageId)
    {
    case PAGE_PATCH_FILE:
        // Page ids chain from PAGE_PATCH_FILE to PAGE_ADJUSTMENT_FILE to PAGE_END. PAGE_END and
        // any other id get no page.
        return new pqWizardPageFileSelect(this, PAGE_ADJUSTMENT_FILE, previous, _("Select Patch File"),
                                          wxT("patch file(*.csv;*.xml)|*.csv;*.xml"), &m_PatchFile, wxString());
    case PAGE_ADJUSTMENT_FILE:
        return new tbWizardPageEditAdjust(this, PAGE_END, previous, _("Select Adjustment File"), tbAdjustmentFile::kWildcard,
                                          &m_AdjustmentFile, m_PatchFile, wxString());
    default: return nullptr;
    }
}

void tbImportFileWizard::Import()
{
    // Without an adjustment path, nothing is imported.
    if (m_AdjustmentFile.empty())
    {
        pqMessageBox(wxT("No adjustment file selected."), wxT("Message"), wxOK | wxCENTRE);
        return;
    }
    // EndsWith is case-sensitive, so a ".CSV" file reaches the last message.
    if (m_PatchFile.EndsWith(wxT(".xml")))
    {
        std::unique_ptr<tbImportXML, DialogDestroyer> dialog(new tbImportXML(this, m_PatchFile, m_AdjustmentFile));
        dialog->DoImport();
    }
    else if (m_PatchFile.EndsWith(wxT(".csv")))
    {
        std::unique_ptr<tbImportCSV, DialogDestroyer> dialog(new tbImportCSV(this, m_PatchFile, m_AdjustmentFile));
        dialog->ImportWithPicking();
    }
    else
        pqMessageBox(wxT("No valid Patch file selected."), wxT("Message"), wxOK | wxCENTRE);
}

tbWizardPageEditAdjust::tbWizardPageEditAdjust(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& message,
                                               const wxString& wildcard, wxString* path, const wxString& patchFile,
                                               const wxString& title)
    : pqWizardPage(wizard, nextPageId, previous, title), m_Path(path), m_Message(message), m_Wildcard(wildcard),
      m_PatchFile(patchFile)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, m_Message), 0, wxTOP, 7);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    m_SelectButton = new wxButton(this, 6001, wxT("Select File"));
    row->Add(m_SelectButton, 0, wxALL, 5);
    // The text shows the current path, and only ChangeValue updates it.
    m_PathText = new wxTextCtrl(this, 6000, m_Path ? *m_Path : wxString(), wxDefaultPosition, wxSize(250, 20), wxTE_READONLY);
    row->Add(m_PathText, 0, wxEXPAND | wxALL, 5);
    sizer->Add(row, 0, wxALL, 5);
    sizer->AddSpacer(30);
    m_EditButton = new wxButton(this, 6002, wxT("Edit Adjustment File"));
    // Edit stays off until a file is selected or a save returns a path. New is always enabled.
    m_EditButton->Enable(false);
    sizer->Add(m_EditButton, 0, wxALL, 5);
    m_NewButton = new wxButton(this, 6003, wxT("New Adjustment File"));
    sizer->Add(m_NewButton, 0, wxALL, 5);
    sizer->Add(m_hintSizer, 0, wxALL, 5);
    SetSizer(sizer);

    m_SelectButton->Bind(wxEVT_BUTTON, &tbWizardPageEditAdjust::OnSelectFile, this);
    m_EditButton->Bind(wxEVT_BUTTON, &tbWizardPageEditAdjust::OnEditAdjustmentFile, this);
    m_NewButton->Bind(wxEVT_BUTTON, &tbWizardPageEditAdjust::OnNewAdjustmentFile, this);
    m_PathText->SetSelection(-1, -1);
}

tbWizardPageEditAdjust::~tbWizardPageEditAdjust() = default;

void tbWizardPageEditAdjust::OnSelectFile(wxCommandEvent&)
{
    wxFileDialog dialog(this, m_Message, wxString(), wxString(), m_Wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition,
                        wxDefaultSize, wxT("filedlg"));
    // A cancelled dialog leaves the path and the buttons as they were.
    if (pqShowModal(&dialog) != wxID_OK)
        return;
    const wxString path = pqGetChosenPath(dialog);
    if (m_Path)
        *m_Path = path;
    m_PathText->ChangeValue(path);
    m_EditButton->Enable(true);
    RebuildNext();
}

bool tbWizardPageEditAdjust::EditWith(const wxString& adjustmentFile)
{
    wxString saved;
    // Here, any ending other than ".xml" opens the CSV dialog, while Import refuses endings other
    // than ".xml" and ".csv".
    if (m_PatchFile.EndsWith(wxT(".xml")))
    {
        std::unique_ptr<tbImportXML, DialogDestroyer> dialog(new tbImportXML(this, m_PatchFile, adjustmentFile));
        if (pqShowModal(dialog.get()) != wxID_OK)
            return false;
        // After Ok, the save asks for a path when there is none. An empty result from a cancel or
        // a failed write still replaces the page's path, and Import then refuses to run.
        saved = dialog->SaveAdjustmentFile();
    }
    else
    {
        std::unique_ptr<tbImportCSV, DialogDestroyer> dialog(new tbImportCSV(this, m_PatchFile, adjustmentFile));
        if (pqShowModal(dialog.get()) != wxID_OK)
            return false;
        saved = dialog->SaveAdjustmentFile();
    }
    if (m_Path)
        *m_Path = saved;
    m_PathText->ChangeValue(saved);
    if (!saved.empty())
        m_EditButton->Enable(true);
    // This is true even when the save returned nothing. Only a dialog ended without Ok gives
    // false.
    return true;
}

void tbWizardPageEditAdjust::OnEditAdjustmentFile(wxCommandEvent&)
{
    // Edit passes the current path. New passes an empty one, so the dialog starts without a file
    // and its save asks for a path.
    EditWith(m_Path ? *m_Path : wxString());
}

void tbWizardPageEditAdjust::OnNewAdjustmentFile(wxCommandEvent&)
{
    // Only a new file rebuilds the next step, and only after the dialog ended with Ok.
    if (EditWith(wxString()))
        RebuildNext();
}
