#pragma once
#include "common/TabPanel/TabInfo.h"

#include <wx/notebook.h>

#include <vector>

class wxAuiManager;
class wxXmlNode;
struct tbTabPanelInfo;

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
    // The page that the description's type names, a child of this panel with
    // its settings restored but not inserted; null for other types.
    wxWindow* MakePage(const tbTabInfo& description);
    void InsertTab(wxWindow* page, const wxString& caption, int index);

    // pqEVT_FILTER_TEXT_CHANGED from a page, with a tbTabInfo as client data
    // that this handler owns: asks for the new tab's name and adds the tab.
    void OnAddTabRequest(wxCommandEvent& event);

    void StoreTabInfo(wxWindow* page, tbTabInfo* description);
    // Fills the record from the page at index; Type is the page's class name.
    void StoreTabInfo(int index, tbTabInfo* description);
    // Appends a record for every page, in page order.
    void StoreTabInfos(tbTabInfoList& list);
    // True when one of the list tabs has exactly this filter.
    bool HasListWithFilter(const wxString& filter) const;
    // Runs the new-tab wizard and inserts the page it makes.
    void RunNewTabWizard();

    // The "TabbedPanel" element of a layout: the panel's "AuiInfo" and its
    // "Tabs". They need no panel window, only the record and the element.
    static void SaveTabPanelInfoXml(const tbTabPanelInfo& info, wxXmlNode* element);
    static void SaveTabInfoXml(const tbTabInfo& tab, wxXmlNode* element);
    static void LoadTabPanelInfoXml(tbTabPanelInfo& info, wxXmlNode* element);
    static void LoadTabInfoXml(tbTabInfo& tab, wxXmlNode* element);

    // Before the show is cleared (the pool's listeners are gone already):
    // every list tab forgets its rows and lets go of the pool.
    void ClearTabContents();
    // The smallest number that no tab panel among the windows bears.
    static wxString NewPanelName(const wxWindowList& windows);

private:
    wxDECLARE_EVENT_TABLE();
};

// The tab panels of the manager's window in child order; a floating frame
// (window name "frame") stands for the panels inside it. Panels waiting to be
// destroyed are left out.
std::vector<tbTabPanel*> FindTabPanels(wxAuiManager* manager);
// True when a tab panel of the manager holds a list tab with the filter
// "GenericDescription==RDM Device".
bool FindRdmDeviceList(wxAuiManager* manager);
// The state icons of the kind whose class name is given into the list's
// image list (universes and network items have them; others nothing).
class pqFilterList;
void AddListStateIcons(pqFilterList* list, const wxString& className);
// Adds the tab to the first tab panel of the manager; nothing without one.
void AddRdmDeviceListTab(wxAuiManager* manager, const tbTabInfo& tab);
