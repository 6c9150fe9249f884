#pragma once
// The XML import dialog, so far only as far as the import wizard needs it:
// it reads and writes the XML flavour of the adjustment file (tbXmlAdjustment,
// its base) and shows what the file has learned per role. The tree of the
// patch file, Learn and Reset, and the import run are still to come:
// DoImport imports nothing yet.
#include "common/Dialogs/BaseDialog.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/AdjustmentQuestions.h"

class tbImportXML : public tbBaseDialog, public tbXmlAdjustment, public tbImportRoleLabels
{
public:
    tbImportXML(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile);
    ~tbImportXML() override;

    // Reads an "xml" adjustment file; a file that exists but cannot be read
    // as one (another flavour too) is never written over: its path is
    // forgotten, so a save asks for a new one.
    void LoadAdjustmentFile(const wxString& path);
    // As tbImportCSV::SaveAdjustmentFile, for the "xml" flavour.
    wxString SaveAdjustmentFile();
    void DoImport();

    wxString m_PatchFile;
    wxString m_AdjustmentFile;
};
