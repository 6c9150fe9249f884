#pragma once
// What both import dialogs share: a label per import role, and what they do
// around their adjustment file: reading it (and forgetting a path whose file
// must not be written over) and saving it (asking for a path when there is
// none, replacing the file in one step and reporting a failure).
#include "common/ImportFile/AdjustmentFile.h"

#include <functional>
#include <string>

class wxButton;
class wxSizer;
class wxStaticText;
class wxWindow;

// The row of each role, in role order: a Learn button and a label; a
// dialog without a row for a role leaves both null.
class tbImportRoleLabels
{
public:
    wxStaticText* GetRoleLabel(int role) const;
    wxButton* GetRoleButton(int role) const;
    // Adds the nine rows to the sizer, the buttons with the ids from
    // firstId on, the labels with their first texts.
    void AddRoleRows(wxWindow* panel, wxSizer* sizer, int firstId, const wxChar* const* labels);

    wxStaticText* m_IDLabel = nullptr;
    wxStaticText* m_ManufacturerLabel = nullptr;
    wxStaticText* m_TypeLabel = nullptr;
    wxStaticText* m_ModeLabel = nullptr;
    wxStaticText* m_UniverseLabel = nullptr;
    wxStaticText* m_AddressLabel = nullptr;
    wxStaticText* m_NameLabel = nullptr;
    wxStaticText* m_LocationLabel = nullptr;
    wxStaticText* m_InfoLabel = nullptr;
    wxButton* m_IDButton = nullptr;
    wxButton* m_ManufacturerButton = nullptr;
    wxButton* m_TypeButton = nullptr;
    wxButton* m_ModeButton = nullptr;
    wxButton* m_UniverseButton = nullptr;
    wxButton* m_AddressButton = nullptr;
    wxButton* m_NameButton = nullptr;
    wxButton* m_LocationButton = nullptr;
    wxButton* m_InfoButton = nullptr;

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
