/*
 * Both functions only print a debug message: the default-layout file is never read and always
 * reported as failed, and no layout is written.
 */
#include "common/Layout.h"

#include "Library/Object/DebugPrint.h"

bool tbLayout::LoadDefaultLayoutFile(wxAuiManager* manager, const wxString& path)
{
    (void)manager;
    DebugPrint(wxT("Default layout file not read: ") + path + wxT("\n"));
    return false;
}

void tbLayout::SaveCurrentLayout(wxXmlNode* parent, wxAuiManager* manager)
{
    (void)parent;
    (void)manager;
    DebugPrint(wxT("Current layout not written\n"));
}
