#pragma once
// Named window layouts.
#include <wx/aui/framemanager.h>

class wxXmlNode;

class tbLayout
{
public:
    // Applies the "CurrentLayout" of a default-layout file; false when the
    // file cannot be used.
    static bool LoadDefaultLayoutFile(wxAuiManager* manager, const wxString& path);
    // Writes the current arrangement as one "Layout" named "Current" under parent.
    static void SaveCurrentLayout(wxXmlNode* parent, wxAuiManager* manager);
};
