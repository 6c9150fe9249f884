#include "common/Layout.h"

#include "Library/Object/DebugPrint.h"

bool tbLayout::LoadDefaultLayoutFile(wxAuiManager* manager, const wxString& path)
{
    (void)manager;
    DebugPrint(wxT("Default layout file not read: ") + path + wxT("\n"));
    return false;
}
