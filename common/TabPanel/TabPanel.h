#pragma once
// The user's tab panels: notebooks of list and view tabs.
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>

class tbTabInfo;

struct tbTabDragState
{
    bool m_Dragging = false;
    int m_MouseDragPhase = 0;
    bool m_NoMovePending = true;  // the new-tab page runs the tab wizard
};
extern tbTabDragState g_TabDragState;

class tbTabPanel : public wxAuiNotebook
{
public:
    tbTabPanel(wxWindow* parent, wxWindowID id, const wxString& name, tbTabInfo* info = nullptr);

    void InsertTab(wxWindow* page, const wxString& caption, int index);
    void ClearTabContents() {}
    // The smallest number that no tab panel among the windows bears.
    static wxString NewPanelName(const wxWindowList& windows);
};

void AddRdmDeviceListTab(wxAuiManager* manager, tbTabInfo* info);
