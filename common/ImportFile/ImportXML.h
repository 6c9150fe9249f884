#pragma once
// The dialog in which the user teaches the importer one kind of XML patch
// file, whatever its schema: the file shows as a tree of elements (blue)
// and of attributes and text contents (red); selecting red items and
// pressing a role's Learn keeps their locations for that role. What it is
// taught is the XML flavour of the adjustment data (tbXmlAdjustment, its
// base). The wizard either shows it to edit an adjustment file, or makes it
// without showing it and runs DoImport, which creates the show's fixtures
// from the fixture elements of the file.
#include "common/Dialogs/BaseDialog.h"
#include "common/ImportFile/AdjustmentFile.h"
#include "common/ImportFile/AdjustmentQuestions.h"
#include "common/ImportFile/XmlImportRun.h"

#include <wx/treebase.h>

#include <vector>

class wxTreeCtrl;
class wxTreeEvent;

class tbImportXML : public tbBaseDialog, public tbXmlImportRun, public tbImportRoleLabels
{
public:
    tbImportXML(wxWindow* parent, const wxString& patchFile, const wxString& adjustmentFile);
    ~tbImportXML() override;

    // --- the adjustment file ---
    // Reads an "xml" adjustment file; a file that exists but cannot be read
    // as one (another flavour too) is never written over: its path is
    // forgotten, so a save asks for a new one.
    void LoadAdjustmentFile(const wxString& path);
    // As tbImportCSV::SaveAdjustmentFile, for the "xml" flavour.
    wxString SaveAdjustmentFile();

    // --- the tree ---
    // Reads the patch file into the tree; a file that cannot be read leaves
    // it empty and says why (nothing for an empty path).
    void LoadPatchFileTree(const wxString& path);
    // The tree control's item of a patch-tree item, made (with its
    // ancestors) when it was not shown yet; and the way back.
    wxTreeItemId ShowItem(int item);
    int GetTreeItem(const wxTreeItemId& id) const;
    wxString GetItemPath(const wxTreeItemId& id) const;

    // --- teaching ---
    // Learn for the role of the button id (6000 to 6008) from the selection.
    void Learn(int buttonId);
    void ResetLocations();
    static wxString InitialRoleLabel(int role);

    // --- the import run ---
    void DoImport();

    // --- handlers ---
    void OnLearn(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnTreeItemExpanding(wxTreeEvent& event);

    wxString m_PatchFile;
    wxString m_AdjustmentFile;
    wxTreeCtrl* m_TreeCtrl = nullptr;

private:
    // Adds the children of a shown item that are not shown yet.
    void FillChildren(const wxTreeItemId& id);
    void SetRoleLabel(int role);

    // Patch-tree item per tree-control item and back; children are made
    // when their parent is first expanded.
    std::vector<wxTreeItemId> m_Shown;

    wxDECLARE_EVENT_TABLE();
};
