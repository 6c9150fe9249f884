#pragma once
// Named window layouts: the pane perspective, one description per tab panel
// with its tabs, and the main window's geometry (kept with panel "0").
#include "Library/PropertyGridBaseClasses/CategoryProperty.h"
#include "Library/PropertyGridBaseClasses/EnumProperty.h"
#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"
#include "common/TabPanel/TabInfo.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class wxAuiManager;
class wxWindow;
class wxXmlDocument;
class wxXmlNode;
class tbToolBar;

// Plain record describing one tab panel of a layout; the field names are
// those of the "AuiInfo" attributes.
struct tbTabPanelInfo
{
    wxString Name;
    tbTabInfoList Tabs;
    int SelectedTab = 0;
    bool Floating = false;
    int DisplayNr = 0;
    int PositionX = 0;
    int PositionY = 0;
    int SizeX = 500;
    int SizeY = 400;
    wxWindow* Frame = nullptr;  // the floating frame at capture time; never saved
};
using tbTabPanelInfoList = std::vector<std::unique_ptr<tbTabPanelInfo>>;

// Where a layout puts windows, worked out from the displays' client areas
// alone (no window needed).
namespace tbLayoutGeometry
{
// The main window's rectangle for the record of panel "0", correcting the
// record as it goes (display number, position); false when the record names
// no position (-1) and the window stays as it is. A rectangle that would lie
// off every display is moved onto the record's display.
bool MainWindowRect(tbTabPanelInfo& record, const std::vector<wxRect>& displays, wxRect* rect);
// Every point of the rectangle on some display (a size below 1 counts as 1).
bool WhollyOnDisplays(const wxRect& rect, const std::vector<wxRect>& displays);
// Where a floating frame saved at this rectangle comes back: as saved when all
// of it lies on the displays; otherwise fitted to the display its top edge
// lies on (the first display, 200 pixels in, when it lies off every display)
// and moved wholly onto that display. A size below 1 counts as 1.
wxRect FloatingRect(const wxRect& saved, const std::vector<wxRect>& displays);
// The client areas of the displays, in display order.
std::vector<wxRect> DisplayClientAreas();
// Where DisplayClientAreas() takes the displays from: the toolkit when the
// source is empty, which it is at start. Returns the source in place before.
using DisplaySource = std::function<std::vector<wxRect>()>;
DisplaySource SetDisplaySource(DisplaySource source);
}  // namespace tbLayoutGeometry

class tbLayout : public pqObjectWithProperties
{
    wxDECLARE_DYNAMIC_CLASS(tbLayout);

public:
    // An empty layout named "New Layout" with no pane manager.
    tbLayout();
    // A layout of the current arrangement of the manager's window.
    tbLayout(wxAuiManager* manager, const wxString& name);
    ~tbLayout() override;

    void CaptureCurrent();
    // Rebuilds the tab panels and the arrangement; a layout without tab
    // panel descriptions changes nothing.
    void Apply(wxAuiManager* manager);
    // Captures the current arrangement again (name and shortcut stay).
    void Update();

    void SaveExtraXml(wxXmlNode* element) override;
    void LoadExtraXml(wxXmlNode* element) override;
    void AppendContextMenu(wxMenu* menu) override;
    // A layout has no tick of its own: the main timer's walk leaves it out.
    bool NeedsTick() const override { return false; }
    void OnContextMenu(wxCommandEvent& event, wxWindow* window = nullptr) override;

    int GetShortcut() const { return m_Shortcut.GetValue(); }
    void SetShortcut(int value);

    // Asks for a name and a free shortcut, captures the arrangement and adds
    // the new layout to g_Pool; null when cancelled (or the pool is full).
    static tbLayout* SaveNewLayout(wxAuiManager* manager);
    // The choice labels and values the save dialog offers, given the
    // layouts' shortcuts in use.
    static void FreeShortcuts(const std::vector<int>& used, wxArrayString* labels, std::vector<int>* values);
    // Every "Layout" child of a show's "Layouts" section into g_Pool.
    static void LoadLayouts(wxXmlNode* section, wxAuiManager* manager);
    // Writes the current arrangement as one "Layout" named "Current" under parent.
    static void SaveCurrentLayout(wxXmlNode* parent, wxAuiManager* manager);
    // Applies every "Layout" child of a "CurrentLayout" element in turn.
    static void ApplyFromXml(wxXmlNode* element, wxAuiManager* manager);
    // Reads a default-layout file: the first "CurrentLayout" of a "Tembra"
    // root of version "4.0". Null, with the reason, when it cannot be used.
    static wxXmlNode* ReadDefaultLayoutFile(const wxString& path, wxXmlDocument& doc, wxString* reason);
    // Applies the "CurrentLayout" of a default-layout file; false, with the
    // reason, when the file cannot be used (nothing changes then).
    static bool LoadDefaultLayoutFile(wxAuiManager* manager, const wxString& path, wxString* reason = nullptr);
    // The tool bar whose hidden tools ride along with every saved layout.
    static tbToolBar* FindToolBar(wxAuiManager* manager);

    pqCategoryProperty m_Generic;
    pqStringProperty m_Name;
    pqStringProperty m_Description;
    pqEnumProperty m_Shortcut;

    tbTabPanelInfoList m_TabPanels;
    wxString m_Perspective;
    wxAuiManager* m_Manager = nullptr;
};
