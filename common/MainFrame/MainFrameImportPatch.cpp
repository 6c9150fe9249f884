// The Import Patch command: the import wizard, then the import it chose.
#include "common/ImportFile/ImportFileWizard.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <memory>

void tbMainFrame::OnImportPatch(wxCommandEvent&)
{
    struct WizardDeleter
    {
        void operator()(tbImportFileWizard* w) const { w->Destroy(); }
    };
    std::unique_ptr<tbImportFileWizard, WizardDeleter> wizard(new tbImportFileWizard(this));
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        wizard->Import();
}
