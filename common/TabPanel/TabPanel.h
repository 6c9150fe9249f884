#pragma once
#include <wx/notebook.h>

class wxAuiManager;
struct tbTabInfo;

// The record all tab panels share for dragging, moving and copying a tab.
struct tbTabDragState
{
    bool m_Dragging = false;
    int m_MouseDragPhase = 0;
    bool m_NoMovePending = true;  // the new-tab page runs the tab wizard
};
extern tbTabDragState g_TabDragState;

// A notebook of list and view tabs. Holds so far what the list tabs call on
// it: adding a tab from a description and the new-tab request of a page.
class tbTabPanel : public wxNotebook
{
public:
    tbTabPanel(wxWindow* parent, wxWindowID id, const wxString& name, tbTabInfo* description = nullptr);
    ~tbTabPanel() override = default;

    // Builds the page that the description's type names and inserts it at
    // index (-1: at the end). False when no page could be made.
    virtual bool AddTab(tbTabInfo* description, int index);
    void InsertTab(wxWindow* page, const wxString& caption, int index);

    // pqEVT_FILTER_TEXT_CHANGED from a page, with a tbTabInfo as client data
    // that this handler owns: asks for the new tab's name and adds the tab.
    void OnAddTabRequest(wxCommandEvent& event);

    void StoreTabInfo(wxWindow* page, tbTabInfo* description);

    // Before the show is cleared (the pool's listeners are gone already):
    // every list tab forgets its rows and lets go of the pool.
    void ClearTabContents();
    // The smallest number that no tab panel among the windows bears.
    static wxString NewPanelName(const wxWindowList& windows);

private:
    wxDECLARE_EVENT_TABLE();
};

// Adds the "RDM Device List" tab to the first tab panel of the manager.
void AddRdmDeviceListTab(wxAuiManager* manager, tbTabInfo* info);
