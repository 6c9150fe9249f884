#pragma once
// What both import dialogs share: a label per import role, and what they do
// around their adjustment file: reading it (and forgetting a path whose file
// must not be written over) and saving it (asking for a path when there is
// none, replacing the file in one step and reporting a failure).
#include "common/ImportFile/AdjustmentFile.h"

#include <functional>
#include <string>

class wxStaticText;
class wxWindow;

// The label of each role, in role order; a dialog without a row for a role
// leaves its label null.
class tbImportRoleLabels
{
public:
    wxStaticText* GetRoleLabel(int role) const;

    wxStaticText* m_IDLabel = nullptr;
    wxStaticText* m_ManufacturerLabel = nullptr;
    wxStaticText* m_TypeLabel = nullptr;
    wxStaticText* m_ModeLabel = nullptr;
    wxStaticText* m_UniverseLabel = nullptr;
    wxStaticText* m_AddressLabel = nullptr;
    wxStaticText* m_NameLabel = nullptr;
    wxStaticText* m_LocationLabel = nullptr;
    wxStaticText* m_InfoLabel = nullptr;

protected:
    // Where each role's label is kept, for a dialog that makes them.
    wxStaticText** RoleLabelSlot(int role);
};

// Reads the file at path through read. A file that exists but is no
// adjustment file read can read (not XML, another root or version, the
// other flavour) empties path, so the next save asks for a new one instead
// of writing over it; the other flavour is told with otherFlavourMessage.
tbAdjustmentRead tbLoadAdjustment(wxString& path, const std::function<tbAdjustmentRead(const wxXmlDocument&)>& read,
                                  const wxString& otherFlavourMessage);

// Writes the bytes to path, asking for one first (parent the dialog) when it
// is empty. The path written; empty when the question was cancelled or the
// write failed (the failure is reported, the old file stays whole).
wxString tbSaveAdjustment(wxWindow* parent, wxString& path, const std::function<std::string()>& bytes);
