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

// The client area of the display with the largest area (the first of equals);
// displays must not be empty.
const wxRect& LargestDisplay(const std::vector<wxRect>& displays)
{
    auto area = [](const wxRect& r) { return (long long)r.width * r.height; };
    return *std::max_element(displays.begin(), displays.end(),
                             [&area](const wxRect& a, const wxRect& b) { return area(a) < area(b); });
}

// A floating frame no larger than the largest display's client area: the
// window system takes no window past 32,767 pixels, and one that large takes
// the docked panes with it. One display, not the widest and the highest
// apart, so that the frame can lie wholly on it.
void FitFloatingPanes(wxAuiManager* manager, const std::vector<wxRect>& displays)
{
    if (displays.empty())
        return;
    const wxSize largest = LargestDisplay(displays).GetSize();
    if (largest.x <= 0 || largest.y <= 0)
        return;
    wxAuiPaneInfoArray& panes = manager->GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
    {
        wxAuiPaneInfo& pane = panes.Item(i);
        if (!pane.IsFloating())
            continue;
        pane.floating_size.DecTo(largest);
        pane.best_size.DecTo(largest);
        pane.min_size.DecTo(largest);
        if (pane.frame)
        {
            const wxSize size = pane.frame->GetSize();
            if (size.x > largest.x || size.y > largest.y)
                pane.frame->SetSize(wxSize(std::min(size.x, largest.x), std::min(size.y, largest.y)));
        }
    }
}
}  // namespace

// ---------------------------------------------------------------- geometry

namespace tbLayoutGeometry
{
namespace
{
bool OnSomeDisplay(const wxPoint& p, const std::vector<wxRect>& displays)
{
    for (const wxRect& d : displays)
        if (d.Contains(p))
            return true;
    return false;
}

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

// Every corner on some display: a frame that spans displays side by side
// stays where it was put.
bool CornersOnDisplays(const wxRect& r, const std::vector<wxRect>& displays)
{
    const long long right = std::max(0, r.width - 1);
    const long long bottom = std::max(0, r.height - 1);
    const wxPoint corners[] = {r.GetTopLeft(), Offset(r, right, 0), Offset(r, 0, bottom), Offset(r, right, bottom)};
    for (const wxPoint& p : corners)
        if (!OnSomeDisplay(p, displays))
            return false;
    return true;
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

wxPoint FloatingPosition(const wxPoint& position, const wxSize& size, const std::vector<wxRect>& displays)
{
    if (displays.empty())
        return position;
    const wxRect rect(position, size);
    const wxRect* display = TopEdgeDisplay(rect, displays);
    if (display && CornersOnDisplays(rect, displays))
        return position;
    wxPoint at = position;
    if (!display)
    {
        display = &displays.front();
        at = display->GetTopLeft() + wxPoint(200, 200);
    }
    // Larger than its own display: onto the display the size was fitted to.
    if (size.x > display->width || size.y > display->height)
        display = &LargestDisplay(displays);
    // Right and bottom edges onto the display, then left and top: a frame
    // that fits no display keeps its caption on one.
    long long x = std::min<long long>(at.x, (long long)display->x + display->width - size.x);
    long long y = std::min<long long>(at.y, (long long)display->y + display->height - size.y);
    x = std::max<long long>(x, display->x);
    y = std::max<long long>(y, display->y);
    return wxPoint((int)x, (int)y);
}

std::vector<wxRect> DisplayClientAreas()
{
    std::vector<wxRect> areas;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        areas.push_back(wxDisplay(i).GetClientArea());
    return areas;
}
}  // namespace tbLayoutGeometry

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

    struct Floating
    {
        wxString name;
        wxPoint position;
    };
    std::vector<Floating> floating;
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
            floating.push_back({record->Name, wxPoint(record->PositionX, record->PositionY)});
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
    FitFloatingPanes(manager, displays);
    manager->Update();

    for (const Floating& f : floating)
        for (wxWindow* child : Snapshot(window))
        {
            if (!IsFloatingFrame(child) || !child->FindWindow(f.name))
                continue;
            SetGreyForeground(child);
            SetDarkBackground(child);
            child->Move(tbLayoutGeometry::FloatingPosition(f.position, child->GetSize(), displays));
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
