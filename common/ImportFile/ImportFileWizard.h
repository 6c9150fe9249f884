#pragma once
// The import wizard: the patch file (CSV or XML), then the adjustment file,
// which the second page can also create or edit by teaching the import
// dialog on the chosen patch file. After Finish, Import runs the import that
// the patch file's ending chooses.
#include "Library/Dialogs/Wizard.h"

class wxButton;
class wxTextCtrl;

class tbImportFileWizard : public pqWizard
{
public:
    enum
    {
        PAGE_PATCH_FILE = 6000,
        PAGE_ADJUSTMENT_FILE = 6002,
        PAGE_END = 6003
    };

    explicit tbImportFileWizard(wxWindow* parent);
    ~tbImportFileWizard() override;

    pqWizardPage* CreatePage(int pageId, pqWizardPage* previous) override;
    void Import();

    wxString m_PatchFile;
    wxString m_AdjustmentFile;
};

class tbWizardPageEditAdjust : public pqWizardPage
{
public:
    tbWizardPageEditAdjust(pqWizard* wizard, int nextPageId, pqWizardPage* previous, const wxString& message,
                           const wxString& wildcard, wxString* path, const wxString& patchFile, const wxString& title);
    ~tbWizardPageEditAdjust() override;

    void OnSelectFile(wxCommandEvent& event);
    void OnEditAdjustmentFile(wxCommandEvent& event);
    void OnNewAdjustmentFile(wxCommandEvent& event);

    wxString* m_Path;
    wxString m_Message;
    wxString m_Wildcard;
    wxString m_PatchFile;
    wxTextCtrl* m_PathText = nullptr;
    wxButton* m_SelectButton = nullptr;
    wxButton* m_EditButton = nullptr;
    wxButton* m_NewButton = nullptr;

private:
    // Teaches the patch file's import dialog on the adjustment file (none:
    // a new one) and keeps the path its save returns; false when the dialog
    // ended without Ok.
    bool EditWith(const wxString& adjustmentFile);
};
