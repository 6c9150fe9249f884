// The tab menu, the new-tab page, dragging tabs between panels and floating
// a tab out as a panel of its own. All of it shares g_DragTabInfo.
#include "Library/Dialogs/ModalSeam.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Canvas/FilterFixtureCanvas.h"
#include "common/Canvas/UniverseCanvas.h"
#include "common/Dialogs/FilterList.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/MainFrame/TembraMainFrame.h"

#include <wx/aui/framemanager.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

// While these are empty, MousePosition and HitTestAt fall back to wxGetMousePosition and the
// notebook's own HitTest.
std::function<wxPoint()> tbTabPanel::ms_MousePosition;
std::function<int(tbTabPanel*, const wxPoint&)> tbTabPanel::ms_HitTest;
tbTabPanelHost* tbTabPanel::ms_Host = nullptr;

namespace
{
// The main frame as the panels' host.
class MainFrameHost : public tbTabPanelHost
{
public:
    // Every call goes to g_MainFrame: while there is none, the pane manager is null and the layout
    // calls do nothing.
    wxWindow* GetHostWindow() override { return g_MainFrame; }
    wxAuiManager* GetPaneManager() override { return g_MainFrame ? &g_MainFrame->m_AuiManager : nullptr; }
    void SaveTemporaryLayout(wxWindow* window) override
    {
        if (g_MainFrame)
            g_MainFrame->SaveTemporaryLayout(window);
    }
    void ApplyTemporaryLayout() override
    {
        if (g_MainFrame)
            g_MainFrame->ApplyTemporaryLayout();
    }
};

// The tab that "Move to other panel" took: it leaves its panel once another
// (or the same) panel has built the copy, never before.
wxWeakRef<wxWindow> s_PendingMovePage;

// Whether the global cursor is the drag cursor now.
bool s_DragCursorShown = false;

// The drag cursor image in XPM form, read by wxImage in ShowDragCursor.
const char* const kDragCursorXpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #1E1E1E",
    "+ c #B2192A",
    "@ c #FFFFFF",
    "..              ",
    ".@.             ",
    ".@@.            ",
    ".@@@.           ",
    ".@@@@.          ",
    ".@@@@@.         ",
    ".@@@@@@.        ",
    ".@@@@..         ",
    ".@..@.          ",
    "..  .@. ++++++  ",
    "     .  +@@@@@+ ",
    "       ++@@@@@@+",
    "       +@@@@@@@+",
    "       +@@@@@@@+",
    "       +@@@@@@@+",
    "       +++++++++",
};

// The global cursor changes only when the wanted state differs from s_DragCursorShown, so
// OnUpdateUI can call this on every update. wxNullCursor brings back the normal cursor.
void ShowDragCursor(bool dragging)
{
    if (dragging == s_DragCursorShown)
        return;
    s_DragCursorShown = dragging;
    if (dragging)
    {
        // Built on the first drag and reused afterwards.
        static const wxCursor cursor{wxImage{kDragCursorXpm}};
        wxSetCursor(cursor);
    }
    else
        wxSetCursor(wxNullCursor);
}

// The description part of the record; the drag state stays.
void ClearDescription(tbTabInfo& record)
{
    // A default-made record supplies the cleared values. Only the description fields are reset;
    // the drag fields of the same record keep their values.
    tbTabInfo empty;
    record.Name = empty.Name;
    record.Filter = empty.Filter;
    record.Type = empty.Type;
    record.History = empty.History;
    record.ColumnLabels = empty.ColumnLabels;
    record.ColumnWidths = empty.ColumnWidths;
    record.UniverseID = empty.UniverseID;
    record.UniverseType = empty.UniverseType;
    record.NodeAddress = empty.NodeAddress;
    record.PortNumber = empty.PortNumber;
    record.PositionX = empty.PositionX;
    record.PositionY = empty.PositionY;
    record.Zoom = empty.Zoom;
    record.GridSize = empty.GridSize;
    record.Options = empty.Options;
}

// Empty for a null window or one without class info. BuildTabMenu tests the result for "Filter".
wxString ClassName(wxWindow* window)
{
    return window && window->GetClassInfo() ? wxString(window->GetClassInfo()->GetClassName()) : wxString();
}
}  // namespace

tbTabPanelHost* tbTabPanel::GetHost()
{
    // A set ms_Host wins; otherwise the main frame, or null while there is none, and callers then
    // do nothing.
    if (ms_Host)
        return ms_Host;
    static MainFrameHost mainFrame;
    return g_MainFrame ? &mainFrame : nullptr;
}

wxPoint tbTabPanel::MousePosition()
{
    return ms_MousePosition ? ms_MousePosition() : wxGetMousePosition();
}

int tbTabPanel::HitTestAt(tbTabPanel* panel, const wxPoint& local)
{
    if (!panel)
        return -1;
    // A negative hit or one past the last page becomes -1. The new-tab page's own tab counts as a
    // hit, at GetPageCount() - 1.
    const int hit = ms_HitTest ? ms_HitTest(panel, local) : panel->HitTest(local);
    return hit < 0 || (size_t)hit >= panel->GetPageCount() ? -1 : hit;
}

std::vector<tbTabPanel*> tbTabPanel::AllPanels(wxWindow* host)
{
    std::vector<tbTabPanel*> panels;
    if (!host)
        return panels;
    // Keeps only tab panels that are not being deleted.
    auto take = [&panels](wxWindow* w) {
        if (auto* panel = dynamic_cast<tbTabPanel*>(w))
            if (!w->IsBeingDeleted())
                panels.push_back(panel);
    };
    for (wxWindow* child : host->GetChildren())
    {
        // The panels inside a floating frame are taken before the frame itself, which take skips
        // unless it is a panel.
        if (child->GetName() == wxT("frame"))
            for (wxWindow* inner : child->GetChildren())
                take(inner);
        take(child);
    }
    return panels;
}

int tbTabPanel::FindDropTarget(const wxPoint& screen, tbTabPanel** target)
{
    *target = nullptr;
    tbTabPanelHost* host = GetHost();
    if (!host)
        return -1;
    for (tbTabPanel* panel : AllPanels(host->GetHostWindow()))
    {
        // Panels renamed by RemovePanelLater still exist until destroyed, and hidden ones cannot
        // be hit, so both are skipped.
        if (panel->GetName() == wxT("~delete~") || !panel->IsShown())
            continue;
        // For example, a screen point (500,300) over a panel at (400,250) gives (100,50). The
        // first panel that contains the point and has a tab under it wins.
        const wxPoint local = screen - panel->GetScreenPosition();
        const wxSize size = panel->GetSize();
        if (local.x < 0 || local.y < 0 || local.x >= size.x || local.y >= size.y)
            continue;
        const int hit = HitTestAt(panel, local);
        if (hit >= 0)
        {
            *target = panel;
            return hit;
        }
    }
    return -1;
}

bool tbTabPanel::IsFloatingPane() const
{
    tbTabPanelHost* host = GetHost();
    wxAuiManager* manager = host ? host->GetPaneManager() : nullptr;
    if (!manager)
        return false;
    // GetPane gives an invalid pane for a window the manager does not know, so such a panel counts
    // as not floating.
    wxAuiPaneInfo& pane = manager->GetPane(const_cast<tbTabPanel*>(this));
    return pane.IsOk() && pane.IsFloating();
}

// ---------------------------------------------------------------- tab menu

wxMenu* tbTabPanel::BuildTabMenu()
{
    const int sel = GetSelection();
    // No menu when nothing is selected or the new-tab page is.
    if (sel < 0 || GetPage((size_t)sel) == m_NewTabPage)
        return nullptr;
    auto* menu = new wxMenu();
    if (ClassName(GetPage((size_t)sel)).Contains(wxT("Filter")))
        menu->Append(ID_CHANGE_FILTER, _("Change filter"));
    menu->Append(ID_CHANGE_NAME, _("Change name"));
    menu->Append(ID_CREATE_COPY, _("Create copy"));
    const int pages = (int)GetPageCount();
    // Three pages means at least two tabs besides the new-tab page: closing and moving a tab away
    // need another to remain. With three pages, tab 0 offers "right" (0 < 1) and tab 1 offers only
    // "left".
    if (pages >= 3)
    {
        // Inserting at 0 puts the close command at the top.
        menu->Insert(0, ID_CLOSE_TAB, _("Close active tab"));
        menu->Append(ID_MOVE_TO_PANEL, _("Move to other panel"));
        if (sel != 0)
            menu->Append(ID_MOVE_LEFT, _("Move to the left"));
        if (sel < pages - 2)
            menu->Append(ID_MOVE_RIGHT, _("Move to the right"));
    }
    return menu;
}

void tbTabPanel::ShowTabMenu(wxContextMenuEvent&)
{
    // PopupMenu returns once the menu is dismissed, and the unique_ptr then deletes the menu.
    std::unique_ptr<wxMenu> menu(BuildTabMenu());
    if (menu)
        PopupMenu(menu.get(), ScreenToClient(MousePosition()));
}

void tbTabPanel::OnTabMenu(wxCommandEvent& event)
{
    // The ids 6001 to 6007 are contiguous in the enum; other commands pass on to other handlers.
    if (event.GetId() >= ID_CLOSE_TAB && event.GetId() <= ID_MOVE_TO_PANEL)
        ExecuteTabCommand(event.GetId());
    else
        event.Skip();
}

void tbTabPanel::ExecuteTabCommand(int id)
{
    const int sel = GetSelection();
    const int pages = (int)GetPageCount();
    // The new-tab page is no tab: no command concerns it.
    if (sel < 0 || sel >= pages - 1)
        return;
    wxWindow* page = GetPage((size_t)sel);
    switch (id)
    {
        case ID_CLOSE_TAB:
            // As in the menu, the last tab cannot be closed.
            if (pages < 3)
                return;
            CloseTab(page);
            break;
        case ID_CHANGE_FILTER:
        {
            const wxString type = ClassName(page);
            wxString current;
            // The current filter is read according to the page type, and other pages abandon the
            // command. A list without a filter combo starts from an empty text.
            if (auto* list = dynamic_cast<tbFilterList*>(page))
                current = list->GetFilterCombo() ? list->GetFilterCombo()->GetBaseFilter() : wxString();
            else if (auto* canvas = dynamic_cast<tbFilterCanvas*>(page))
                current = canvas->GetFilter();
            else if (auto* fixtures = dynamic_cast<tbFilterFixtureCanvas*>(page))
                current = fixtures->GetFilter();
            else
                return;
            tbStringDialog dialog(this, wxID_ANY, _("Change the default filter"), _("Filter"), current);
            // Cancelling leaves the filter unchanged.
            if (pqShowModal(&dialog) != wxID_OK)
                return;
            const wxString text = dialog.m_Text->GetValue();
            if (auto* list = dynamic_cast<tbFilterList*>(page))
                list->SetFilter(text);
            else if (auto* canvas = dynamic_cast<tbFilterCanvas*>(page))
                canvas->SetFilter(text);
            else if (auto* fixtures = dynamic_cast<tbFilterFixtureCanvas*>(page))
                fixtures->SetFilter(text);
            break;
        }
        case ID_CHANGE_NAME:
        {
            tbStringDialog dialog(this, wxID_ANY, _("Change the name"), _("Name"), page->GetName());
            if (pqShowModal(&dialog) != wxID_OK)
                return;
            // The caption is drawn from the window name, so FitTabCaptions must run afterwards.
            page->SetName(dialog.m_Text->GetValue());
            FitTabCaptions();
            break;
        }
        case ID_MOVE_LEFT:
        case ID_MOVE_RIGHT:
        {
            const int to = id == ID_MOVE_LEFT ? sel - 1 : sel + 1;
            // The target stays within the tab positions 0 to pages - 2, so a tab never passes the
            // new-tab page. With four pages, moving tab 2 right gives 3 and nothing happens.
            if (to < 0 || to > pages - 2)
                return;
            const wxString caption = GetPageText((size_t)sel);
            // RemovePage keeps the window alive, unlike DeletePage, so it can be reinserted with
            // its caption.
            RemovePage((size_t)sel);
            InsertPage((size_t)to, page, caption, false);
            SetSelection((size_t)to);
            break;
        }
        case ID_CREATE_COPY:
            // Filling the record and clearing m_NoTabPending makes every panel's new-tab page read
            // "To here". Choosing one builds the copy there, and with no pending move page nothing
            // is removed afterwards.
            StoreSelectedTabInfo();
            s_PendingMovePage = nullptr;
            g_DragTabInfo.m_NoTabPending = false;
            break;
        case ID_MOVE_TO_PANEL:
            StoreSelectedTabInfo();
            // The tab stays until the panel whose "To here" is chosen has
            // built it again.
            s_PendingMovePage = page;
            g_DragTabInfo.m_NoTabPending = false;
            break;
        default:
            break;
    }
}

void tbTabPanel::StoreSelectedTabInfo()
{
    const int sel = GetSelection();
    if (sel < 0 || GetPage((size_t)sel) == m_NewTabPage)
        return;
    wxWindow* page = GetPage((size_t)sel);
    // An earlier tab's settings must not ride along with this one.
    ClearDescription(g_DragTabInfo);
    // Name takes the caption; the page's own StoreTabInfo then adds its type's settings. Other
    // page types carry only the name.
    g_DragTabInfo.Name = GetPageText((size_t)sel);
    if (auto* list = dynamic_cast<tbFilterList*>(page))
        list->StoreTabInfo(&g_DragTabInfo);
    else if (auto* canvas = dynamic_cast<tbFilterCanvas*>(page))
        canvas->StoreTabInfo(&g_DragTabInfo);
    else if (auto* universe = dynamic_cast<tbUniverseCanvas*>(page))
        universe->StoreTabInfo(&g_DragTabInfo);
    else if (auto* fixtures = dynamic_cast<tbFilterFixtureCanvas*>(page))
        fixtures->StoreTabInfo(&g_DragTabInfo);
}

// ---------------------------------------------------------------- new-tab page

void tbTabPanel::OnUpdateUI(wxUpdateUIEvent&)
{
    // Runs on every UI update: the drag start, the new-tab page and its "+" or "To here" caption
    // are handled here, since no other event marks them.
    const size_t count = GetPageCount();
    if (count == 0)
        return;
    tbTabInfo& drag = g_DragTabInfo;
    ShowDragCursor(drag.m_Dragging);
    // A press on the selected tab, armed by OnMouse, becomes a drag once the pointer has left the
    // press position by as little as one pixel.
    if (drag.m_MouseState == 1 && drag.m_SourcePanel == this && MousePosition() != drag.m_PressScreenPos)
        BeginTabDrag(drag.m_PressIndex);

    // Selecting the last page, the new-tab page, triggers this. The lock stops AddTab, the
    // wizard's modal loop and the selection change from re-entering it through further updates.
    if (GetSelection() == (int)count - 1 && !m_NewTabLocked)
    {
        m_NewTabLocked = true;
        bool keepLocked = false;
        if (!drag.m_NoTabPending)
        {
            // Cleared before building, so the description is placed only once and every panel's
            // caption goes back to "+". AddTab works on a copy.
            drag.m_NoTabPending = true;
            tbTabInfo description = drag;
            if (AddTab(&description, -1))
            {
                // A moved tab leaves its panel now that its copy stands.
                wxWindow* moved = s_PendingMovePage.get();
                s_PendingMovePage = nullptr;
                auto* source = moved ? dynamic_cast<tbTabPanel*>(moved->GetParent()) : nullptr;
                const int at = source ? source->FindPage(moved) : -1;
                if (at >= 0)
                {
                    // The copy is already selected when the source is this panel. Another source
                    // must move its selection off the tab first: to the tab before it, or to the
                    // one after for the first.
                    if (source != this && source->GetSelection() == at)
                        source->SetSelection(at > 0 ? (size_t)at - 1 : (size_t)at + 1);
                    source->DeletePage((size_t)at);
                    source->FitTabCaptions();
                }
            }
        }
        else
        {
            // A plain "+" page: the wizard makes the tab.
            tbTabPanelWizard wizard(this);
            wizard.Run();
            wxWindow* page = wizard.GetReturnCode() == wxID_OK ? wizard.CreateTab() : nullptr;
            if (page)
                InsertTab(page, wxString(), -1);
            else if (GetPageCount() >= 2)
                SetSelection(GetPageCount() - 2);
            else
                keepLocked = true;  // no tab to fall back to: no wizard on every update
        }
        m_NewTabLocked = keepLocked;
    }

    // The caption changes only when the shared flag does. All panels read the same flag, so they
    // switch together.
    if (drag.m_NoTabPending != m_ShowsPlus)
    {
        m_ShowsPlus = drag.m_NoTabPending;
        SetPageText(GetPageCount() - 1, m_ShowsPlus ? wxString(wxT("+")) : _("To here"));
    }
}

// ---------------------------------------------------------------- dragging

void tbTabPanel::BeginTabDrag(int index)
{
    tbTabInfo& drag = g_DragTabInfo;
    // Ignored while a drag runs or for an index outside the pages.
    if (index == -1 || drag.m_Dragging || index < 0 || (size_t)index >= GetPageCount())
        return;
    drag.m_Dragging = true;
    drag.m_DragIndex = index;
    drag.m_SourcePanel = this;
    // The page itself is kept rather than its index; Drop finds its current index again with
    // FindPage.
    drag.m_DragPage = GetPage((size_t)index);
    // The drag's description replaces a pending one; a pending move then
    // leaves its tab where it is.
    s_PendingMovePage = nullptr;
    // The press only arms on the selected tab (OnMouse), so the selected tab is the dragged one.
    StoreSelectedTabInfo();
}

void tbTabPanel::OnMouse(wxMouseEvent& event)
{
    tbTabInfo& drag = g_DragTabInfo;
    const wxPoint screen = MousePosition();
    // Any release first disarms the press, so a press that never moved cannot start a drag in a
    // later OnUpdateUI.
    if (event.LeftUp())
        drag.m_MouseState = 0;

    tbTabPanel* target = nullptr;
    const int dropIndex = FindDropTarget(screen, &target);
    // A tab of a floating panel is only reordered within its own tab row:
    // leaving the tabs ends the drag.
    if (dropIndex == -1 && drag.m_SourcePanel && drag.m_SourcePanel->IsFloatingPane())
    {
        drag.m_Dragging = false;
        ShowDragCursor(false);
        return;
    }

    if (event.LeftDown())
    {
        const int hit = HitTestAt(this, event.GetPosition());
        // Only a press on the already selected tab arms a drag. A press on another tab just
        // selects it, since Skip passes the event on to the notebook.
        if (hit >= 0 && GetPage((size_t)hit) != m_NewTabPage && hit == GetSelection())
        {
            drag.m_MouseState = 1;
            drag.m_PressScreenPos = screen;
            drag.m_PressIndex = hit;
            drag.m_SourcePanel = drag.m_TargetPanel = this;
        }
        event.Skip();
        return;
    }
    if (event.LeftUp())
    {
        // Released over no tab: the target falls back to the source, and Drop then floats the tab
        // out.
        drag.m_TargetPanel = target ? target : drag.m_SourcePanel;
        if (!drag.m_Dragging)
        {
            event.Skip();
            return;
        }
        // CmdDown is Ctrl (Cmd on macOS). When floating out it keeps the tab in its source, making
        // a copy.
        Drop(dropIndex, event.CmdDown());
        return;
    }
    // Motion during a press is kept from the notebook.
    if (event.Dragging())
        return;
    event.Skip();
    if (event.LeftDClick())
        if (auto* list = dynamic_cast<tbFilterList*>(GetCurrentPage()))
            list->SyncSelectionToObjects();
}

bool tbTabPanel::Drop(int dropIndex, bool modifier)
{
    tbTabInfo& drag = g_DragTabInfo;
    // Whatever follows, the drag ends here.
    drag.m_Dragging = false;
    ShowDragCursor(false);
    tbTabPanel* source = drag.m_SourcePanel;
    wxWindow* page = drag.m_DragPage;
    // The page's current index; it may have moved since the press.
    const int dragIndex = source && page ? source->FindPage(page) : -1;
    // The dragged tab must still stand in its panel.
    if (dragIndex < 0 || page == source->m_NewTabPage)
        return true;
    // Released over no tab: the tab becomes a floating panel of its own.
    if (dropIndex == -1)
    {
        source->FloatOut(modifier);
        return true;
    }
    tbTabPanel* target = drag.m_TargetPanel ? drag.m_TargetPanel : source;
    if (target == source)
    {
        if (dropIndex == dragIndex)
            return true;
        const wxString caption = source->GetPageText((size_t)dragIndex);
        source->RemovePage((size_t)dragIndex);
        // For tabs A B C + with A dropped at 2: removing A leaves B C +, and inserting at 2 gives
        // B C A +. An index beyond the tabs after removal lands just before the new-tab page.
        source->ChangeSelection(0);
        source->InsertTab(page, caption, dropIndex);
        return true;
    }
    // Another panel builds the tab from its description first; only a tab
    // that now stands there leaves the source.
    tbTabInfo description = drag;
    // Should the target fail to build the tab, the source keeps it.
    if (!target->AddTab(&description, dropIndex))
        return true;
    source->GiveUpTab(page);
    return true;
}

void tbTabPanel::GiveUpTab(wxWindow* page)
{
    // Nothing may later refer to the page through the record once it has left.
    if (g_DragTabInfo.m_DragPage == page)
        g_DragTabInfo.m_DragPage = nullptr;
    // With two pages, the page is the panel's only tab: it is not deleted, since the panel goes
    // with it or panel "0" keeps it.
    if (GetPageCount() <= 2)
    {
        // The main panel keeps its only tab; another panel goes with it.
        if (GetName() != wxT("0"))
            RemovePanelLater();
        return;
    }
    const int at = FindPage(page);
    if (at < 0)
        return;
    // The selection moves to a neighbour before the deletion. ChangeSelection sends no
    // page-changing events.
    ChangeSelection(at > 0 ? (size_t)at - 1 : (size_t)at + 1);
    DeletePage((size_t)FindPage(page));
    // Should the deletion leave no selection, or the new-tab page selected, the first tab is
    // chosen, so the wizard does not open.
    if (GetSelection() < 0 || GetSelection() == (int)GetPageCount() - 1)
        ChangeSelection(0);
    FitTabCaptions();
}

void tbTabPanel::RemovePanelLater()
{
    tbTabPanelHost* host = GetHost();
    // Detached first, so applying the layout no longer includes this panel.
    if (wxAuiManager* manager = host ? host->GetPaneManager() : nullptr)
        manager->DetachPane(this);
    // The panel may be the one whose event is being handled: it goes once
    // that event is over, and meanwhile belongs to no arrangement.
    SetName(wxT("~delete~"));
    Hide();
    if (host)
        host->ApplyTemporaryLayout();
    // Until Destroy runs, the "~delete~" name makes FindDropTarget skip the panel.
    CallAfter([this]() { Destroy(); });
}

void tbTabPanel::FloatOut(bool modifier)
{
    tbTabPanelHost* host = GetHost();
    wxWindow* window = host ? host->GetHostWindow() : nullptr;
    wxWindow* page = g_DragTabInfo.m_DragPage;
    if (!window || !page)
        return;
    tbTabInfo description = g_DragTabInfo;
    // The panel is built from a copy of the description, named "1000" for now and kept hidden
    // until the host shows it.
    auto* panel = new tbTabPanel(window, wxID_ANY, wxT("1000"), &description);
    panel->Hide();
    // No tab means AddTab failed for this description.
    if (panel->GetTabCount() == 0)
    {
        // Its description yields no tab: the source keeps it.
        panel->Destroy();
        return;
    }
    // Without the modifier this is a move; with it, a copy.
    if (!modifier)
        GiveUpTab(page);
    // NewPanelName picks the smallest number unused among the host's children; the loop then steps
    // past names the pane manager already holds. If "2" is taken there and "3" is not, the name
    // becomes "3".
    wxString name = NewPanelName(window->GetChildren());
    if (wxAuiManager* manager = host->GetPaneManager())
    {
        long n = 0;
        name.ToLong(&n);
        while (manager->GetPane(name).IsOk())
            name = wxString::Format(wxT("%d"), (int)++n);
    }
    panel->SetName(name);
    // The host shows the panel as a new floating pane.
    host->SaveTemporaryLayout(panel);
}
