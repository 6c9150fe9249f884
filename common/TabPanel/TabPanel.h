#pragma once
#include "common/TabPanel/TabInfo.h"

#include <wx/notebook.h>

#include <functional>
#include <vector>

class wxAuiManager;
class wxMenu;
class wxPanel;
class wxXmlNode;
struct tbTabPanelInfo;

// What a tab panel needs of the window that manages the panels: the main
// frame in the program, a small stand-in in tests.
class tbTabPanelHost
{
public:
    virtual ~tbTabPanelHost() = default;
    // The managed window: parent of docked and floated panels.
    virtual wxWindow* GetHostWindow() = 0;
    virtual wxAuiManager* GetPaneManager() = 0;
    // Shows the window as a new floating pane.
    virtual void SaveTemporaryLayout(wxWindow* window) = 0;
    // Applies pane changes and puts floating panels back where they were.
    virtual void ApplyTemporaryLayout() = 0;
};

// A notebook of list and view tabs; its last page is the new-tab page "+"
// ("To here" while a copied or moved tab waits to be placed). Tabs are copied,
// moved, dragged and floated through one shared record, g_DragTabInfo.
class tbTabPanel : public wxNotebook
{
    wxDECLARE_DYNAMIC_CLASS(tbTabPanel);

public:
    enum
    {
        ID_NOTEBOOK = 6000,
        ID_CLOSE_TAB = 6001,
        ID_CHANGE_FILTER = 6002,
        ID_CHANGE_NAME = 6003,
        ID_MOVE_LEFT = 6004,
        ID_MOVE_RIGHT = 6005,
        ID_CREATE_COPY = 6006,
        ID_MOVE_TO_PANEL = 6007,
    };

    tbTabPanel();
    // The id is not used: every panel is the notebook 6000. With a
    // description, its tab is the first; the description stays the caller's.
    tbTabPanel(wxWindow* parent, wxWindowID id, const wxString& name, tbTabInfo* description = nullptr);
    ~tbTabPanel() override;

    // Builds the page that the description's Type names and inserts it at
    // index (-1: before the new-tab page). False when no page could be made.
    virtual bool AddTab(tbTabInfo* description, int index);
    // The page that the description's type names, a child of this panel with
    // its settings restored but not inserted; null for other types and
    // failed lookups.
    wxWindow* MakePage(const tbTabInfo& description);
    // Inserts the page selected: at index when that is a tab's position,
    // otherwise before the new-tab page. An empty caption becomes the page's
    // window name, in the caller's text too.
    void InsertTab(wxWindow* page, wxString& caption, int index);
    void InsertTab(wxWindow* page, const wxString& caption, int index);
    // Removes the tab of the page and destroys the page, as "Close active
    // tab" does: a selected tab hands the selection to the tab before it (the
    // one after, for the first), never to the new-tab page.
    void CloseTab(wxWindow* page);
    // Every tab's caption is its page's window name, shortened to fit.
    void FitTabCaptions();

    // The smallest number that no tab panel among the windows (and inside
    // floating frames among them) bears as its name.
    static wxString NewPanelName(const wxWindowList& windows);

    // Fills the record from the page at index; Type is the page's class name.
    void StoreTabInfo(int index, tbTabInfo* description);
    // Appends a record for every tab, in page order (new-tab page excluded).
    void StoreTabInfos(tbTabInfoList& list);
    // True when one of the list tabs has exactly this filter.
    bool HasListWithFilter(const wxString& filter) const;
    // Runs the new-tab wizard and inserts the page it makes.
    void RunNewTabWizard();
    // Before the show is cleared: every page lets go of the pool.
    void ClearTabContents();
    // The number of tabs, the new-tab page not counted.
    size_t GetTabCount() const { return GetPageCount() > 0 ? GetPageCount() - 1 : 0; }
    wxPanel* GetNewTabPage() const { return m_NewTabPage; }

    // The "TabbedPanel" element of a layout: the panel's "AuiInfo" and its
    // "Tabs". They need no panel window, only the record and the element.
    static void SaveTabPanelInfoXml(const tbTabPanelInfo& info, wxXmlNode* element);
    static void SaveTabInfoXml(const tbTabInfo& tab, wxXmlNode* element);
    static void LoadTabPanelInfoXml(tbTabPanelInfo& info, wxXmlNode* element);
    static void LoadTabInfoXml(tbTabInfo& tab, wxXmlNode* element);

    // The caption fitting without a window: the titles shortened until the
    // sum of their widths fits the budget of a panel of the given width.
    // prefixWidths gives, for a title, the width of each of its prefixes
    // (1, 2, ... characters); dotsWidth is the width of "..".
    static wxArrayString FitTitles(const wxArrayString& titles, int panelWidth,
                                   const std::function<std::vector<int>(const wxString&)>& prefixWidths, int dotsWidth);
    // The first title whose length is the greatest, when at least 3; -1.
    static int LongestNameIndex(const wxArrayString& titles);

    // --- tab menu and dragging ---
    // The tab menu for the selected tab, as it would pop up (caller owns it).
    wxMenu* BuildTabMenu();
    void ShowTabMenu(wxContextMenuEvent& event);
    void OnTabMenu(wxCommandEvent& event);
    // Carries out one of the commands 6001 to 6007; others are ignored.
    void ExecuteTabCommand(int id);
    // g_DragTabInfo takes the selected tab's description.
    void StoreSelectedTabInfo();
    void BeginTabDrag(int index);
    void OnMouse(wxMouseEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // Seams for the pointer: where the mouse is on the screen, and which tab
    // of a panel lies under a point in the panel's coordinates. Tests replace
    // them; empty functions restore the toolkit's.
    static std::function<wxPoint()> ms_MousePosition;
    static std::function<int(tbTabPanel*, const wxPoint&)> ms_HitTest;
    // The window that manages the panels; null: the main frame.
    static tbTabPanelHost* ms_Host;
    static tbTabPanelHost* GetHost();

    // The tab panel and tab under a screen position (target null and index
    // -1 when the position is over no tab of any panel).
    static int FindDropTarget(const wxPoint& screen, tbTabPanel** target);
    // The tab panels of the host window in child order; a floating frame
    // (window name "frame") stands for the panels inside it.
    static std::vector<tbTabPanel*> AllPanels(wxWindow* host);

protected:
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnSize(wxSizeEvent& event);
    // pqEVT_FILTER_TEXT_CHANGED from a page, with a tbTabInfo as client data
    // that this handler owns: asks for the new tab's name and adds the tab.
    void OnAddTabRequest(wxCommandEvent& event);

private:
    // The release of a drag and what it does; false when the event is to
    // be passed on.
    bool Drop(int dropIndex, bool modifier);
    void FloatOut(bool modifier);
    // The source lets the moved tab go: the page, or the whole panel when
    // that was its only tab (never panel "0"; the panel goes after the event).
    void GiveUpTab(wxWindow* page);
    void RemovePanelLater();
    void PlacePendingTab();
    bool IsFloatingPane() const;
    static int HitTestAt(tbTabPanel* panel, const wxPoint& local);
    static wxPoint MousePosition();

    wxPanel* m_NewTabPage = nullptr;
    bool m_PageInserted = false;
    bool m_NewTabLocked = false;
    bool m_ShowsPlus = true;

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
