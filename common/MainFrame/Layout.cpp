#include "common/MainFrame/Layout.h"

#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/OutsideXml.h"
#include "common/PropertyGridWithPool.h"
#include "common/TabPanel/TabPanel.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/Platform/RegularFile.h"
#include "common/ToolBar/ToolBar.h"

#include <wx/aui/framemanager.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(tbLayout, pqObjectWithProperties);

namespace
{
enum
{
    ID_LOAD_LAYOUT = 6099,
    ID_UPDATE_LAYOUT = 6100
};

const wxChar* const kDeleteName = wxT("~delete~");
// The default layout may be a whole show file: as large as a show gets.
const size_t kMaxDefaultLayoutFileSize = 256u << 20;

// A panel waiting for its deferred destruction belongs to no arrangement.
bool IsLivePanel(wxWindow* w)
{
    return dynamic_cast<tbTabPanel*>(w) && w->GetName() != kDeleteName && !w->IsBeingDeleted();
}

std::vector<wxWindow*> Snapshot(wxWindow* window)
{
    const wxWindowList& children = window->GetChildren();
    return std::vector<wxWindow*>(children.begin(), children.end());
}

bool IsFloatingFrame(wxWindow* w)
{
    return w->GetName() == wxT("frame") && !w->IsBeingDeleted();
}

// Destroys, once the current event is handled, every tab panel of the window
// marked for deletion; never while a walk over the children is under way,
// nor under a handler that runs inside one of those panels.
void DestroyMarkedPanelsLater(wxWindow* window)
{
    window->CallAfter([window]() {
        std::vector<wxWindow*> doomed;
        for (wxWindow* child : Snapshot(window))
        {
            if (dynamic_cast<tbTabPanel*>(child) && child->GetName() == kDeleteName)
                doomed.push_back(child);
            else if (IsFloatingFrame(child))
                for (wxWindow* inner : Snapshot(child))
                    if (dynamic_cast<tbTabPanel*>(inner) && inner->GetName() == kDeleteName)
                        doomed.push_back(inner);
        }
        for (wxWindow* w : doomed)
            w->Destroy();
    });
}

// The pane names a perspective holds, in its order.
std::vector<wxString> PerspectivePaneNames(const wxString& perspective)
{
    std::vector<wxString> names;
    for (const wxString& part : wxSplit(perspective, '|', '\\'))
        if (part.StartsWith(wxT("name=")))
            names.push_back(part.Mid(5).BeforeFirst(';'));
    return names;
}

// The manager's panes in the order the perspective names them (panes it does
// not name follow in their order), so that saving the arrangement again
// writes the perspective it was loaded from.
void KeepPerspectiveOrder(wxAuiManager* manager, const wxString& perspective)
{
    const std::vector<wxString> names = PerspectivePaneNames(perspective);
    wxAuiPaneInfoArray& panes = manager->GetAllPanes();
    wxAuiPaneInfoArray ordered;
    std::vector<bool> taken(panes.GetCount(), false);
    for (const wxString& name : names)
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (!taken[i] && panes[i].name == name)
            {
                ordered.Add(panes[i]);
                taken[i] = true;
                break;
            }
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (!taken[i])
            ordered.Add(panes[i]);
    panes = ordered;
}

// The record of one tab panel with its tabs and selected page.
std::unique_ptr<tbTabPanelInfo> DescribePanel(tbTabPanel* panel)
{
    auto record = std::make_unique<tbTabPanelInfo>();
    record->Name = panel->GetName();
    record->SelectedTab = panel->GetSelection();
    panel->StoreTabInfos(record->Tabs);
    return record;
}

// "%d" of a number from 0: the form of every panel name the program gives.
bool IsPanelNumber(const wxString& name)
{
    if (name.empty() || name.length() > 9 || (name[0] == wxT('0') && name.length() > 1))
        return false;
    for (wxUniChar c : name)
        if (c < wxT('0') || c > wxT('9'))
            return false;
    return true;
}

// Panel names read from a file are pane names of the manager: one that is no
// panel number could be a pane of the program ("Log") or the mark of a panel
// waiting for its deletion ("~delete~"), and a second panel of one name
// clashes with the first. Such a panel takes the smallest number that no
// panel of the layout bears; the first panel of a name keeps it.
void GiveClashingPanelsFreeNumbers(tbTabPanelInfoList& panels)
{
    std::set<wxString> taken;
    std::vector<tbTabPanelInfo*> renamed;
    for (auto& record : panels)
        if (!IsPanelNumber(record->Name) || !taken.insert(record->Name).second)
            renamed.push_back(record.get());
    long next = 0;
    for (tbTabPanelInfo* record : renamed)
    {
        while (taken.count(wxString::Format(wxT("%ld"), next)))
            ++next;
        record->Name = wxString::Format(wxT("%ld"), next);
        taken.insert(record->Name);
    }
}

wxString ShortcutLabel(int n)
{
    return wxString::Format(_("Ctrl + %d"), n);
}
}  // namespace

// ---------------------------------------------------------------- geometry

namespace tbLayoutGeometry
{
namespace
{
// Sizes and positions come from files: add in a wider type.
wxPoint Offset(const wxRect& r, long long dx, long long dy)
{
    const long long x = std::clamp<long long>((long long)r.x + dx, INT_MIN, INT_MAX);
    const long long y = std::clamp<long long>((long long)r.y + dy, INT_MIN, INT_MAX);
    return wxPoint((int)x, (int)y);
}

// The display on which a strip of the window's top edge lies, where it can be
// grabbed; null when there is none.
const wxRect* TopEdgeDisplay(const wxRect& r, const std::vector<wxRect>& displays)
{
    const wxPoint probes[] = {r.GetTopLeft(), Offset(r, std::max(0, r.width / 2), 0), Offset(r, std::max(0, r.width - 1), 0)};
    for (const wxPoint& p : probes)
        for (const wxRect& d : displays)
            if (d.Contains(p))
                return &d;
    return nullptr;
}

bool Reachable(const wxRect& r, const std::vector<wxRect>& displays)
{
    return TopEdgeDisplay(r, displays) != nullptr;
}

// The display a floating frame that does not lie wholly on the displays is
// fitted to, with the point it is moved from: the display its top edge lies
// on, or the first one, 200 pixels in, when it lies off every display. Null
// when the frame stays as it is.
const wxRect* FittingDisplay(const wxRect& r, const std::vector<wxRect>& displays, wxPoint* from)
{
    if (displays.empty() || WhollyOnDisplays(r, displays))
        return nullptr;
    *from = r.GetPosition();
    if (const wxRect* display = TopEdgeDisplay(r, displays))
        return display;
    *from = displays.front().GetTopLeft() + wxPoint(200, 200);
    return &displays.front();
}
}  // namespace

bool MainWindowRect(tbTabPanelInfo& record, const std::vector<wxRect>& displays, wxRect* rect)
{
    if (record.PositionX == -1 || record.PositionY == -1 || displays.empty())
        return false;
    const int count = (int)displays.size();
    if (record.DisplayNr < 0)
        record.DisplayNr = 0;
    // Lowered straight to the last display that exists (a number from a
    // file may be near the int limit).
    if (record.DisplayNr >= count)
        record.DisplayNr = count - 1;
    const wxRect area = displays[(size_t)record.DisplayNr];
    if (record.PositionX > area.width || record.PositionY > area.height)
    {
        record.PositionX = 0;
        record.PositionY = 0;
    }
    if (record.SizeX > area.width && record.SizeY > area.height)
    {
        *rect = area;
        return true;
    }
    if (record.PositionY < 1)
        record.PositionY = 22;
    // A size from a file is kept within the display: no window wider or
    // higher than the screen it is on, none without an area.
    wxRect r(record.PositionX, record.PositionY, std::min(record.SizeX, area.width), std::min(record.SizeY, area.height));
    if (r.width < 1)
        r.width = std::min(area.width, 800);
    if (r.height < 1)
        r.height = std::min(area.height, 350);
    if (!Reachable(r, displays))
    {
        // Placed off every display (an edited file, a display gone): back to
        // the top-left corner of the record's display, below the menu bar
        // line as a position of 0 is.
        r.SetPosition(area.GetTopLeft() + wxPoint(0, 22));
        record.PositionX = r.x;
        record.PositionY = r.y;
    }
    *rect = r;
    return true;
}

bool WhollyOnDisplays(const wxRect& rect, const std::vector<wxRect>& displays)
{
    // The displays' edges cut the rectangle into cells, each wholly inside or
    // wholly outside every display; corners alone miss a gap between
    // displays, and a sum of areas counts mirrored displays twice. Sizes and
    // positions come from files: work in a wider type.
    const long long left = rect.x, top = rect.y;
    const long long right = left + std::max(1, rect.width), bottom = top + std::max(1, rect.height);
    std::vector<long long> xs = {left, right}, ys = {top, bottom};
    for (const wxRect& d : displays)
    {
        for (const long long x : {(long long)d.x, (long long)d.x + d.width})
            if (x > left && x < right)
                xs.push_back(x);
        for (const long long y : {(long long)d.y, (long long)d.y + d.height})
            if (y > top && y < bottom)
                ys.push_back(y);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    auto covered = [&displays](long long x0, long long y0, long long x1, long long y1)
    {
        for (const wxRect& d : displays)
            if (d.x <= x0 && d.y <= y0 && (long long)d.x + d.width >= x1 && (long long)d.y + d.height >= y1)
                return true;
        return false;
    };
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j)
            if (!covered(xs[i], ys[j], xs[i + 1], ys[j + 1]))
                return false;
    return true;
}

wxRect FloatingRect(const wxRect& saved, const std::vector<wxRect>& displays)
{
    const wxRect rect(saved.GetPosition(), wxSize(std::max(1, saved.width), std::max(1, saved.height)));
    wxPoint from;
    const wxRect* display = FittingDisplay(rect, displays, &from);
    if (!display)
        return rect;
    const int width = std::max(1, std::min(rect.width, display->width));
    const int height = std::max(1, std::min(rect.height, display->height));
    // Right and bottom edges onto the display, then left and top.
    long long x = std::min<long long>(from.x, (long long)display->x + display->width - width);
    long long y = std::min<long long>(from.y, (long long)display->y + display->height - height);
    x = std::max<long long>(x, display->x);
    y = std::max<long long>(y, display->y);
    return wxRect((int)x, (int)y, width, height);
}

namespace
{
DisplaySource& Source()
{
    static DisplaySource source;
    return source;
}
}  // namespace

DisplaySource SetDisplaySource(DisplaySource source)
{
    std::swap(Source(), source);
    return source;
}

std::vector<wxRect> DisplayClientAreas()
{
    if (Source())
        return Source()();
    std::vector<wxRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        areas.push_back(wxDisplay(i).GetClientArea());
    return areas;
}
}  // namespace tbLayoutGeometry

// ---------------------------------------------------------------- floating panes

namespace
{
// Where floating tab panels were saved, by name; every other floating pane
// was saved at the perspective's floating position.
using SavedPositions = std::map<wxString, wxPoint>;

wxPoint SavedPosition(const wxAuiPaneInfo& pane, const SavedPositions& saved)
{
    const auto it = saved.find(pane.name);
    return it != saved.end() ? it->second : pane.floating_pos;
}

// Before the floating frames are made: each floating pane is fitted to the
// display it comes back on and placed wholly on it. No frame is made larger
// than that display: the window system takes no window past 32,767 pixels,
// and one that large takes the docked panes with it.
void FitFloatingPanes(wxAuiManager* manager, const std::vector<wxRect>& displays, const SavedPositions& saved)
{
    if (displays.empty())
        return;
    wxAuiPaneInfoArray& panes = manager->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo& pane = panes.Item(i);
        if (!pane.IsFloating())
            continue;
        const wxPoint at = SavedPosition(pane, saved);
        // A frame without a floating size is made as large as its best size.
        const bool sized = pane.floating_size.x > 0 && pane.floating_size.y > 0;
        const wxSize size = sized ? pane.floating_size : pane.best_size;
        const wxRect fitted = tbLayoutGeometry::FloatingRect(wxRect(at, size), displays);
        // Without a position the window system places the frame; it is
        // placed once it is made.
        if (at != wxDefaultPosition)
            pane.floating_pos = fitted.GetPosition();
        if (sized)
            pane.floating_size = fitted.GetSize();
        // What is cut off the frame is cut off the sizes it is made from.
        if (fitted.width < size.x)
        {
            pane.best_size.x = std::min(pane.best_size.x, fitted.width);
            pane.min_size.x = std::min(pane.min_size.x, fitted.width);
        }
        if (fitted.height < size.y)
        {
            pane.best_size.y = std::min(pane.best_size.y, fitted.height);
            pane.min_size.y = std::min(pane.min_size.y, fitted.height);
        }
    }
}

// After the floating frames are made: each wholly on the displays, at the
// position it was fitted to (where the window system put it when it had
// none), with the size it was made with when that fits. The pane keeps the
// frame's place, so that the manager's next update leaves it there.
void PlaceFloatingFrames(wxAuiManager* manager, const std::vector<wxRect>& displays)
{
    if (displays.empty())
        return;
    wxAuiPaneInfoArray& panes = manager->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo& pane = panes.Item(i);
        if (!pane.IsFloating() || !pane.frame)
            continue;
        wxPoint at = pane.floating_pos;
        if (at == wxDefaultPosition)
            at = pane.frame->GetPosition();
        const wxRect rect = tbLayoutGeometry::FloatingRect(wxRect(at, pane.frame->GetSize()), displays);
        if (pane.frame->GetRect() != rect)
            pane.frame->SetSize(rect);
        pane.floating_pos = rect.GetPosition();
        pane.floating_size = rect.GetSize();
    }
}
}  // namespace

// ---------------------------------------------------------------- the object

tbLayout::tbLayout() : pqObjectWithProperties(g_PropertyGrid)
{
    SetXmlName(wxT("Layout"));
    m_Generic.Init(this, _("Generic"));
    AddProperty(&m_Generic);
    m_Name.Init(this, _("Name"), wxPG_LABEL_STRING, pqPROPERTY_KEY, _("New Layout"));
    AddProperty(&m_Name);
    m_Description.Init(this, _("Description"), wxPG_LABEL_STRING, pqPROPERTY_READONLY, wxT("Layout"));
    AddProperty(&m_Description);
    wxPGChoices choices;
    choices.Add(_("None"), -1);
    for (int n = 0; n <= 9; ++n)
        choices.Add(ShortcutLabel(n), n);
    m_Shortcut.Init(this, _("Shortcut"), choices, wxPG_LABEL_STRING, pqPROPERTY_KEY, 0);
    AddProperty(&m_Shortcut);
}

tbLayout::tbLayout(wxAuiManager* manager, const wxString& name) : tbLayout()
{
    m_Name.SetValue(name);
    m_Manager = manager;
    CaptureCurrent();
}

tbLayout::~tbLayout() = default;

void tbLayout::SetShortcut(int value)
{
    m_Shortcut.SetValueFromVariant(wxVariant((long)value));
}

void tbLayout::CaptureCurrent()
{
    if (!m_Manager || !m_Manager->GetManagedWindow())
        return;
    wxWindow* window = m_Manager->GetManagedWindow();
    m_Perspective = m_Manager->SavePerspective();
    for (wxWindow* child : Snapshot(window))
    {
        if (IsFloatingFrame(child))
        {
            for (wxWindow* inner : Snapshot(child))
            {
                if (!IsLivePanel(inner))
                    continue;
                auto record = DescribePanel(static_cast<tbTabPanel*>(inner));
                record->Floating = true;
                record->DisplayNr = wxDisplay::GetFromWindow(inner);
                const wxPoint pos = child->GetPosition();
                const wxSize size = child->GetSize();
                record->PositionX = pos.x;
                record->PositionY = pos.y;
                record->SizeX = size.x;
                record->SizeY = size.y;
                record->Frame = child;
                m_TabPanels.push_back(std::move(record));
            }
        }
        if (IsLivePanel(child))
        {
            auto record = DescribePanel(static_cast<tbTabPanel*>(child));
            if (record->Name == wxT("0"))
            {
                const wxPoint pos = window->GetPosition();
                const wxSize size = window->GetSize();
                record->PositionX = pos.x;
                record->PositionY = pos.y;
                record->SizeX = size.x;
                record->SizeY = size.y;
            }
            m_TabPanels.push_back(std::move(record));
        }
    }
}

void tbLayout::Apply(wxAuiManager* manager)
{
    if (m_TabPanels.empty() || !manager || !manager->GetManagedWindow())
        return;
    wxWindow* window = manager->GetManagedWindow();

    // The panels of the current arrangement go; detaching a floating one
    // moves it back into the window and closes its floating frame.
    std::vector<wxWindow*> old;
    for (wxWindow* child : Snapshot(window))
    {
        if (IsFloatingFrame(child))
        {
            for (wxWindow* inner : Snapshot(child))
                if (IsLivePanel(inner))
                    old.push_back(inner);
        }
        else if (IsLivePanel(child))
            old.push_back(child);
    }
    for (wxWindow* panel : old)
    {
        manager->DetachPane(panel);
        panel->SetName(kDeleteName);
        panel->Hide();
    }

    SavedPositions floating;
    std::vector<std::pair<tbTabPanel*, const tbTabPanelInfo*>> built;
    const std::vector<wxRect> displays = tbLayoutGeometry::DisplayClientAreas();
    for (auto& record : m_TabPanels)
    {
        tbTabPanel* panel = new tbTabPanel(window, -1, wxT("1000"));
        built.emplace_back(panel, record.get());
        panel->SetName(record->Name);
        for (auto& tab : record->Tabs)
            panel->AddTab(tab.get(), -1);
        wxAuiPaneInfo pane;
        pane.PinButton(false).Name(record->Name);
        if (record->Name == wxT("0"))
        {
            pane.CloseButton(false);
            // A floating panel "0" holds its floating frame's geometry, not
            // the main window's: the main window then stays as it is.
            wxRect rect;
            if (!record->Floating && tbLayoutGeometry::MainWindowRect(*record, displays, &rect))
                window->SetSize(rect);
        }
        // The new-tab page is never the selected tab of a loaded panel: its
        // selection would run the tab wizard.
        const int tabs = (int)panel->GetTabCount();
        if (tabs > 0)
            panel->SetSelection((size_t)std::clamp(record->SelectedTab, 0, tabs - 1));
        manager->AddPane(panel, pane);
        if (record->Floating)
            floating[record->Name] = wxPoint(record->PositionX, record->PositionY);
    }

    if (manager->LoadPerspective(m_Perspective, false))
    {
        // The perspective hides every pane it does not name: a panel renamed
        // when it was read is shown where its record puts it.
        const std::vector<wxString> named = PerspectivePaneNames(m_Perspective);
        for (const auto& [panel, record] : built)
        {
            if (std::find(named.begin(), named.end(), panel->GetName()) != named.end())
                continue;
            wxAuiPaneInfo& pane = manager->GetPane(panel);
            if (!pane.IsOk())
                continue;
            pane.Show().MinSize(150, 50);
            if (record->Floating)
                pane.Float().FloatingSize(record->SizeX, record->SizeY);
        }
    }
    // Every floating pane comes back wholly on a display, the fixed panes that
    // the perspective alone places as well as the tab panels.
    FitFloatingPanes(manager, displays, floating);
    manager->Update();
    PlaceFloatingFrames(manager, displays);

    for (const auto& f : floating)
        for (wxWindow* child : Snapshot(window))
        {
            if (!IsFloatingFrame(child) || !child->FindWindow(f.first))
                continue;
            SetGreyForeground(child);
            SetDarkBackground(child);
        }

    KeepPerspectiveOrder(manager, m_Perspective);
    DestroyMarkedPanelsLater(window);
    manager->Update();
}

void tbLayout::Update()
{
    if (!m_Manager)
        return;
    m_TabPanels.clear();
    CaptureCurrent();
}

tbToolBar* tbLayout::FindToolBar(wxAuiManager* manager)
{
    if (manager)
    {
        wxAuiPaneInfo& pane = manager->GetPane(wxT("ToolBar"));
        if (pane.IsOk())
            if (tbToolBar* bar = dynamic_cast<tbToolBar*>(pane.window))
                return bar;
    }
    return g_MainFrame ? g_MainFrame->m_ToolBar : nullptr;
}

// ---------------------------------------------------------------- XML

void tbLayout::SaveExtraXml(wxXmlNode* element)
{
    wxXmlNode* perspective = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Perspective"));
    perspective->AddAttribute(wxT("Info"), m_Perspective);
    element->AddChild(perspective);
    // The panels stand before "Perspective" in record order, so a layout read
    // back has its panels in the order it was saved with.
    for (auto& record : m_TabPanels)
    {
        wxXmlNode* panel = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("TabbedPanel"));
        element->InsertChild(panel, perspective);
        tbTabPanel::SaveTabPanelInfoXml(*record, panel);
    }
    tbToolBar* bar = FindToolBar(m_Manager);
    const std::vector<int> hidden = bar ? bar->GetHiddenToolNumbers() : std::vector<int>();
    if (hidden.empty())
        return;
    wxXmlNode* toolbar = new wxXmlNode(wxXML_ELEMENT_NODE, wxT("Toolbar"));
    element->InsertChildAfter(toolbar, perspective);
    DebugPrint(wxString::Format(wxT("Tool Count = %d\n"), (int)hidden.size()));
    for (int number : hidden)
        new wxXmlNode(toolbar, wxXML_ELEMENT_NODE, wxT("HiddenTool"), wxEmptyString,
                      new wxXmlAttribute(wxT("ToolNr"), wxString::Format(wxT("%d"), number)));
}

void tbLayout::LoadExtraXml(wxXmlNode* element)
{
    for (wxXmlNode* child = element ? element->GetChildren() : nullptr; child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == wxT("TabbedPanel"))
        {
            auto record = std::make_unique<tbTabPanelInfo>();
            tbTabPanel::LoadTabPanelInfoXml(*record, child);
            m_TabPanels.push_back(std::move(record));
        }
        else if (child->GetName() == wxT("Perspective"))
            m_Perspective = child->GetAttribute(wxT("Info"), wxT("None.."));
        else if (child->GetName() == wxT("Toolbar"))
        {
            tbToolBar* bar = FindToolBar(m_Manager);
            for (wxXmlNode* tool = child->GetChildren(); tool; tool = tool->GetNext())
            {
                if (tool->GetType() != wxXML_ELEMENT_NODE || tool->GetName() != wxT("HiddenTool"))
                    continue;
                long number = 0;
                if (!tool->GetAttribute(wxT("ToolNr"), wxT("-1")).ToLong(&number))
                    number = 0;
                if (number != -1 && bar)
                    bar->HideTool((int)number);
            }
            if (bar)
                bar->MarkDirty();
        }
    }
    GiveClashingPanelsFreeNumbers(m_TabPanels);
}

void tbLayout::AppendContextMenu(wxMenu* menu)
{
    menu->Append(ID_LOAD_LAYOUT, _("Load Layout"), _("Loads the selected layout"));
    menu->Append(ID_UPDATE_LAYOUT, _("Update Layout"), _("Updates the selected layout"));
}

void tbLayout::OnContextMenu(wxCommandEvent& event, wxWindow*)
{
    if (!m_Manager)
        return;
    if (event.GetId() == ID_LOAD_LAYOUT)
        Apply(m_Manager);
    else if (event.GetId() == ID_UPDATE_LAYOUT)
        Update();
}

// ---------------------------------------------------------------- class-level operations

void tbLayout::FreeShortcuts(const std::vector<int>& used, wxArrayString* labels, std::vector<int>* values)
{
    labels->clear();
    values->clear();
    labels->Add(_("No shortcut"));
    values->push_back(-1);
    for (int n = 0; n <= 9; ++n)
    {
        if (std::find(used.begin(), used.end(), n) != used.end())
            continue;
        labels->Add(ShortcutLabel(n));
        values->push_back(n);
    }
}

tbLayout* tbLayout::SaveNewLayout(wxAuiManager* manager)
{
    std::vector<int> used;
    if (g_Pool)
    {
        pqObjectWithPropertiesPool layouts;
        g_Pool->GetFiltered(&layouts, wxT("GenericDescription==Layout"));
        for (pqObjectWithProperties* o : layouts)
            if (tbLayout* l = dynamic_cast<tbLayout*>(o))
                used.push_back(l->GetShortcut());
    }
    wxArrayString labels;
    std::vector<int> values;
    FreeShortcuts(used, &labels, &values);
    tbStringAndOptionsDialog dialog(manager ? manager->GetManagedWindow() : nullptr, -1, _("New Layout"), _("Layout name"), labels,
                                    _("Available Shortcuts"), wxString());
    if (pqShowModal(&dialog) != wxID_OK || !g_Pool)
        return nullptr;
    const int chosen = dialog.m_Choice ? dialog.m_Choice->GetSelection() : 0;
    tbLayout* layout = new tbLayout(manager, dialog.m_Text->GetValue());
    layout->SetShortcut(values[(size_t)std::clamp(chosen, 0, (int)values.size() - 1)]);
    if (!g_Pool->Add(layout, true, false))
    {
        delete layout;
        return nullptr;
    }
    return layout;
}

void tbLayout::LoadLayouts(wxXmlNode* section, wxAuiManager* manager)
{
    if (!section || !g_Pool)
        return;
    for (wxXmlNode* child = section->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Layout"))
            continue;
        tbLayout* layout = new tbLayout();
        layout->m_Manager = manager;
        layout->LoadFromXml(child);
        // The kind text picks the layout's section when the show is saved again.
        layout->m_Description.SetValue(wxT("Layout"));
        if (!g_Pool->Add(layout, false, false))
            delete layout;
    }
}

void tbLayout::SaveCurrentLayout(wxXmlNode* parent, wxAuiManager* manager)
{
    if (!parent)
        return;
    tbLayout current(manager, wxT("Current"));
    current.SaveToXml(parent);
}

void tbLayout::ApplyFromXml(wxXmlNode* element, wxAuiManager* manager)
{
    if (!element)
        return;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != wxT("Layout"))
            continue;
        tbLayout layout;
        layout.m_Manager = manager;
        layout.LoadFromXml(child);
        layout.Apply(manager);
    }
}

wxXmlNode* tbLayout::ReadDefaultLayoutFile(const wxString& path, wxXmlDocument& doc, wxString* reason)
{
    auto fail = [reason](const wxString& why) -> wxXmlNode* {
        if (reason)
            *reason = why;
        return nullptr;
    };
    std::string bytes;
    wxString error;
    switch (tbRegularFile::Read(path, kMaxDefaultLayoutFileSize, bytes, &error))
    {
    case tbRegularFile::Done: break;
    case tbRegularFile::Missing: return fail(_("no such file"));
    case tbRegularFile::NotRegular: return fail(_("not a regular file"));
    case tbRegularFile::TooLarge: return fail(_("the file is too large"));
    case tbRegularFile::Failed: return fail(error);
    }
    {
        wxLogNull quiet;
        const tbOutsideXml::Load load = tbOutsideXml::Parse(doc, bytes);
        if (load == tbOutsideXml::Load::TooDeep)
            return fail(_("not a readable XML file") + wxT(": ") + tbOutsideXml::TooDeepText());
        if (load == tbOutsideXml::Load::TooLarge)
            return fail(_("not a readable XML file") + wxT(": ") + tbOutsideXml::TooLargeText());
        if (load != tbOutsideXml::Load::Loaded)
            return fail(_("not a readable XML file"));
    }
    wxXmlNode* root = doc.GetRoot();
    if (root->GetName() != wxT("Tembra"))
        return fail(_("not a Tembra file"));
    if (root->GetAttribute(wxT("version"), wxString()) != wxT("4.0"))
        return fail(_("wrong version"));
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == wxT("CurrentLayout"))
            return child;
    return fail(_("no current layout in the file"));
}

bool tbLayout::LoadDefaultLayoutFile(wxAuiManager* manager, const wxString& path, wxString* reason)
{
    wxXmlDocument doc;
    wxXmlNode* current = ReadDefaultLayoutFile(path, doc, reason);
    if (!current)
        return false;
    ApplyFromXml(current, manager);
    return true;
}
