// The main frame's panes: the built-in arrangement, the default-layout file,
// floating panes and the pane and layout commands.
#include "TembraMainFrame.h"

#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/Pool.h"
#include "common/Canvas/FilterCanvas.h"
#include "common/Control/ControlPanel.h"
#include "common/Dialogs/FilterList.h"
#include "common/MainFrame/Layout.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/PropertyGridWithPool.h"
#include "common/Socket/ChatPanel.h"
#include "common/TabPanel/TabPanel.h"
#include "common/TabPanel/TabPanelWizard.h"
#include "common/App/TembraLog.h"
#include "common/TembraObjects/Fixture.h"
#include "common/TembraObjects/Universe.h"
#include "common/ToolBar/ToolBar.h"

#include <wx/intl.h>

#include <vector>

namespace
{
// Snapshot copies the child list into a vector, so the loops that detach, rename or destroy
// windows walk a fixed copy rather than the live list those calls may change.
std::vector<wxWindow*> Snapshot(wxWindow* window)
{
    const wxWindowList& children = window->GetChildren();
    return std::vector<wxWindow*>(children.begin(), children.end());
}

// Panes of these five kinds survive a rebuild: BuildDefaultArrangement detaches them and adds them
// back. Tab panels are removed instead.
bool IsFixedPane(wxWindow* w)
{
    return dynamic_cast<tbPropertyGridWithPool*>(w) || dynamic_cast<tbControlPanel*>(w) || dynamic_cast<tbToolBar*>(w) ||
           dynamic_cast<tbLog*>(w) || dynamic_cast<tbChatPanel*>(w);
}

// The first layout of the pool, in pool order, whose shortcut is n.
tbLayout* FindLayoutByShortcut(int n)
{
    // With no pool there are no layouts, so no shortcut matches. Objects that pass the filter but
    // are not tbLayout are skipped, and when two layouts share a shortcut, the first one in pool
    // order wins.
    if (!g_Pool)
        return nullptr;
    pqObjectWithPropertiesPool layouts;
    g_Pool->GetFiltered(&layouts, wxT("GenericDescription==Layout"));
    for (pqObjectWithProperties* o : layouts)
        if (tbLayout* layout = dynamic_cast<tbLayout*>(o))
            if (layout->GetShortcut() == n)
                return layout;
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------- default arrangement

void tbMainFrame::LoadDefaultLayout(int mode)
{
    // Mode -1, the menu command, forces the file. Mode 0 uses it only when the setting asks for
    // it, and any other mode, or an empty path, builds the built-in arrangement. For example, mode
    // 0 with ms_UseDefaultLayout false goes straight to BuildDefaultArrangement.
    const wxString path = tbSettingsDialog::ms_DefaultLayoutLocation;
    if (!path.empty() && (mode == -1 || (mode == 0 && tbSettingsDialog::ms_UseDefaultLayout)))
    {
        wxString reason;
        if (tbLayout::LoadDefaultLayoutFile(&m_AuiManager, path, &reason))
            return;
        // A file that cannot be used leaves the user with the built-in
        // arrangement rather than whatever was on screen, and says why.
        if (g_Log)
            g_Log->AddLog(wxString::Format(_("The default layout file %s cannot be used (%s); the built-in layout is used."), path, reason),
                          nullptr, false);
    }
    BuildDefaultArrangement();
}

wxString tbMainFrame::DefaultPerspective()
{
    // The tool bar is as high as its buttons need in the right column, and
    // the log shows several rows.
    const int toolBarHeight = std::max(80, m_ToolBar->GetHeightForWidth(300));
    // The four %d are the tool bar's best, minimum and maximum height, and that height plus 30 as
    // its floating height. For example, a height of 80 gives floath=110. Panes in the string are
    // matched by name to panes the manager holds.
    return wxString::Format(
        wxT("layout2|name=0;caption=;state=2044;dir=5;layer=0;row=0;pos=0;prop=100000;bestw=150;besth=50;minw=150;minh=50;maxw=-1;maxh=-1;"
            "floatx=-1;floaty=-1;floatw=500;floath=300|name=ControlPanel;caption=Control;state=2099196;dir=2;layer=1;row=0;pos=2;prop=117019;"
            "bestw=300;besth=60;minw=150;minh=150;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=500;floath=300|name=PropertyGrid;caption="
            "Properties;state=2115580;dir=2;layer=1;row=0;pos=1;prop=112098;bestw=300;besth=60;minw=150;minh=150;maxw=-1;maxh=-1;floatx=-1;"
            "floaty=-1;floatw=300;floath=300|name=ToolBar;caption=ToolBar;state=2099196;dir=2;layer=1;row=0;pos=0;prop=70883;bestw=300;"
            "besth=%d;minw=15;minh=%d;maxw=-1;maxh=%d;floatx=921;floaty=132;floatw=300;floath=%d|name=Log;caption=Log;state=2099196;dir=3;"
            "layer=0;row=0;pos=0;prop=100000;bestw=80;besth=150;minw=80;minh=80;maxw=-1;maxh=-1;floatx=-1;floaty=-1;floatw=400;floath=200|"
            "dock_size(5,0,0)=152|dock_size(2,1,0)=314|dock_size(3,0,0)=160|"),
        toolBarHeight, toolBarHeight, toolBarHeight, toolBarHeight + 30);
}

// Panes are searched among the frame's children and also inside any child window named "frame".
// Fixed panes are detached so they can be added again, and tab panels are collected to be removed.
void tbMainFrame::BuildDefaultArrangement()
{
    // Tab panels that go are hidden, renamed and destroyed once the event
    // being handled is over: a command from inside one of them may be what
    // runs this.
    std::vector<wxWindow*> doomed;
    for (wxWindow* w : Snapshot(this))
    {
        if (w->GetName() == wxT("frame"))
            for (wxWindow* c : Snapshot(w))
            {
                if (IsFixedPane(c))
                    m_AuiManager.DetachPane(c);
                else if (dynamic_cast<tbTabPanel*>(c))
                    doomed.push_back(c);
            }
        if (IsFixedPane(w))
            m_AuiManager.DetachPane(w);
        else if (dynamic_cast<tbTabPanel*>(w))
            doomed.push_back(w);
    }
    // Each doomed panel leaves the manager first, so the new arrangement cannot include it. The
    // "~delete~" name marks it for the deferred pass.
    for (wxWindow* w : doomed)
    {
        m_AuiManager.DetachPane(w);
        w->SetName(wxT("~delete~"));
        w->Hide();
    }
    // The deferred pass takes a fresh snapshot and picks panels by the "~delete~" name rather than
    // keeping pointers.
    if (!doomed.empty())
        CallAfter([this]() {
            for (wxWindow* w : Snapshot(this))
                if (dynamic_cast<tbTabPanel*>(w) && w->GetName() == wxT("~delete~"))
                    w->Destroy();
        });

    g_DragTabInfo.m_NoTabPending = true;
    // The new panel's name comes from NewPanelName over the frame's other children that are not
    // being deleted, so the panel itself and windows being destroyed do not count.
    tbTabPanel* panel = new tbTabPanel(this, wxID_ANY, wxT("1000"));
    wxWindowList fresh;
    for (wxWindow* w : GetChildren())
        if (w != panel && !w->IsBeingDeleted())
            fresh.push_back(w);
    panel->SetName(tbTabPanel::NewPanelName(fresh));
    panel->InsertTab(new tbFilterCanvas(panel, wxID_ANY, g_Pool, _("Plan View"), wxString()), wxString(), -1);
    // Each list takes its columns from a template object of its kind, made
    // here with no undo controller so that nothing it does is recorded.
    tbFixture fixtureTemplate;
    tbUniverse universeTemplate;
    tbNetworkItem networkItemTemplate;
    const struct
    {
        const char* name;
        const wxChar* filter;
        pqObjectWithProperties* templateObject;
    } lists[] = {
        {"Fixtures", wxT("GenericDescription==Fixture"), &fixtureTemplate},
        {"Universes", wxT("GenericDescription==Universe"), &universeTemplate},
        {"Network Items", wxT("GenericDescription==Network Item"), &networkItemTemplate},
    };
    // Each list shows the pool through its filter, takes its columns and state icons from its
    // template's class, and is sorted ascending on its first column.
    for (const auto& l : lists)
    {
        l.templateObject->SetUndoController(nullptr);
        tbFilterList* list = new tbFilterList(panel, wxID_ANY, g_Pool, wxGetTranslation(wxString::FromUTF8(l.name)), l.filter);
        panel->InsertTab(list, wxString(), -1);
        list->SetColumnsFromObject(l.templateObject);
        AddListStateIcons(list, l.templateObject->GetClassInfo()->GetClassName());
        list->Refresh();
        list->GetList()->SortByColumn(0, true);
    }

    // As the centre pane without pin or close button, the tab panel cannot be closed or pinned
    // from its caption.
    m_AuiManager.AddPane(panel, wxAuiPaneInfo()
                                    .Name(panel->GetName())
                                    .MinSize(150, 50)
                                    .FloatingSize(500, 300)
                                    .CentrePane()
                                    .Caption(wxString())
                                    .CaptionVisible(true)
                                    .PinButton(false)
                                    .CloseButton(false));
    // This is the same height DefaultPerspective computes, never less than 80, so the pane info
    // and the perspective agree.
    const int toolBarHeight = std::max(80, m_ToolBar->GetHeightForWidth(300));
    struct Pane
    {
        wxWindow* window;
        const char* caption;
        int dock;
        int layer;
        wxSize best, min, max, floating;
    };
    const Pane panes[] = {
        {m_ControlPanel, "Control", wxAUI_DOCK_RIGHT, 1, {300, 60}, {150, 150}, {-1, -1}, {500, 300}},
        {g_PropertyGrid, "Properties", wxAUI_DOCK_RIGHT, 1, {300, 60}, {150, 150}, {-1, -1}, {300, 300}},
        {m_ToolBar, "ToolBar", wxAUI_DOCK_RIGHT, 1, {300, toolBarHeight}, {15, toolBarHeight}, {-1, toolBarHeight}, {300, toolBarHeight + 30}},
        {g_Log, "Log", wxAUI_DOCK_BOTTOM, 0, {80, 150}, {80, 80}, {-1, -1}, {400, 200}},
        {g_ChatPanel, "Chat", wxAUI_DOCK_BOTTOM, 0, {80, 80}, {80, 80}, {80, 80}, {200, 80}},
    };
    for (const Pane& p : panes)
    {
        // A pane whose window does not exist is left out rather than added with a null window.
        if (!p.window)
            continue;
        m_AuiManager.AddPane(p.window, wxAuiPaneInfo()
                                           .Name(p.window->GetName())
                                           .Caption(wxGetTranslation(wxString::FromUTF8(p.caption)))
                                           .Direction(p.dock)
                                           .Layer(p.layer)
                                           .BestSize(p.best)
                                           .MinSize(p.min)
                                           .MaxSize(p.max)
                                           .FloatingSize(p.floating));
    }
    m_AuiManager.Update();
    // The perspective then sets sizes, docks and positions by pane name, and its own update flag
    // together with the Update after it lay out the result.
    m_AuiManager.LoadPerspective(DefaultPerspective(), true);
    m_AuiManager.Update();
}

// ---------------------------------------------------------------- floating panes

void tbMainFrame::SaveTemporaryLayout(wxWindow* window)
{
    // A null window does nothing.
    if (!window)
        return;
    // The floating window's title: the caption of the panel's tab (a new
    // panel and a tab dragged out both bring one), else the window's name.
    wxString caption = window->GetName();
    if (auto* panel = dynamic_cast<tbTabPanel*>(window); panel && panel->GetTabCount() > 0 && panel->GetPage(0))
        caption = panel->GetPage(0)->GetName();
    wxAuiPaneInfo pane;
    // The pane floats 200 pixels right of and below the frame's position, at 500×300. For example,
    // a frame at (100, 50) puts the pane at (300, 250). The pane is destroyed when closed.
    pane.Name(window->GetName())
        .Caption(caption)
        .MinSize(150, 50)
        .Float()
        .FloatingPosition(GetPosition() + wxPoint(200, 200))
        .FloatingSize(500, 300)
        .DestroyOnClose(true);
    // The window is shown before it is added, because panels come here hidden from OnAddPanel.
    window->Show();
    m_AuiManager.AddPane(window, pane);
    ApplyTemporaryLayout();
}

void tbMainFrame::ApplyTemporaryLayout()
{
    // The temporary layout is recorded before Update. Floating tab-panel frames are then coloured
    // and moved back to the positions recorded at that point.
    const tbLayout temporary(&m_AuiManager, wxT("-temp-"));
    m_AuiManager.Update();
    for (const auto& record : temporary.m_TabPanels)
    {
        if (!record->Floating || !record->Frame)
            continue;
        SetGreyForeground(record->Frame);
        SetDarkBackground(record->Frame);
        record->Frame->Move(record->PositionX, record->PositionY);
    }
}

// ---------------------------------------------------------------- commands

void tbMainFrame::OnAddPanel(wxCommandEvent&)
{
    // The panel is created hidden so nothing appears while the wizard runs. A cancelled wizard, or
    // one that makes no tab, leads to the panel being destroyed.
    tbTabPanel* panel = new tbTabPanel(this, -1, wxT("1000"));
    panel->Hide();
    wxWindow* page = nullptr;
    {
        // The wizard lives in its own block, so it is gone before the panel is destroyed or shown.
        tbTabPanelWizard wizard(panel);
        wizard.SetTitle(_("Create new Panel"));
        wizard.Run();
        if (wizard.GetReturnCode() == wxID_OK)
            page = wizard.CreateTab();
    }
    if (!page)
    {
        panel->Destroy();
        return;
    }
    wxWindowList others;
    for (wxWindow* w : GetChildren())
        if (w != panel)
            others.push_back(w);
    wxString name = tbTabPanel::NewPanelName(others);
    // A name that a pane still bears is taken.
    long n = 0;
    name.ToLong(&n);
    // The suggested name is raised while a pane still bears it. For example, a suggestion of "3"
    // while pane "3" still exists becomes "4".
    while (m_AuiManager.GetPane(name).IsOk())
        name = wxString::Format(wxT("%d"), (int)++n);
    panel->SetName(name);
    panel->InsertTab(page, wxString(), -1);
    SaveTemporaryLayout(panel);
}

void tbMainFrame::OnAddTab(wxCommandEvent&)
{
    // The search walks from the focused window up through its parents, stopping at the frame. With
    // no focus, or focus outside every tab panel, nothing happens.
    for (wxWindow* w = wxWindow::FindFocus(); w && w != this; w = w->GetParent())
        if (tbTabPanel* panel = dynamic_cast<tbTabPanel*>(w))
        {
            panel->RunNewTabWizard();
            return;
        }
}

void tbMainFrame::ShowFixedPane(wxWindow* window)
{
    if (!window)
        return;
    wxAuiPaneInfo& current = m_AuiManager.GetPane(window);
    // A null window, one the manager does not hold, or one already shown is left alone.
    if (!current.IsOk() || current.IsShown())
        return;
    // The copy is needed because DetachPane removes the entry that current refers to.
    wxAuiPaneInfo copy = current;
    copy.Show();
    // The property grid is filled from the selection before it reappears.
    if (window == g_PropertyGrid)
        g_PropertyGrid->FillFromSelection();
    // A fresh pane description from the saved text of the copy keeps every
    // other setting of the pane.
    wxAuiPaneInfo fresh;
    m_AuiManager.LoadPaneInfo(m_AuiManager.SavePaneInfo(copy), fresh);
    m_AuiManager.DetachPane(window);
    m_AuiManager.AddPane(window, fresh);
    // The three right-column panes go through ApplyTemporaryLayout, which updates the manager and
    // puts floating tab panels back where they were. Other panes only need Update.
    if (window == g_PropertyGrid || window == m_ControlPanel || window == m_ToolBar)
        ApplyTemporaryLayout();
    else
        m_AuiManager.Update();
}

void tbMainFrame::OnShowPropertyPanel(wxCommandEvent&)
{
    ShowFixedPane(g_PropertyGrid);
}

void tbMainFrame::OnShowControlPanel(wxCommandEvent&)
{
    ShowFixedPane(m_ControlPanel);
    // The control panel is rebuilt after it is shown, and only when it exists.
    if (m_ControlPanel)
        m_ControlPanel->Rebuild();
}

void tbMainFrame::OnShowToolBar(wxCommandEvent&)
{
    ShowFixedPane(m_ToolBar);
}

void tbMainFrame::OnShowLog(wxCommandEvent&)
{
    ShowFixedPane(g_Log);
}

void tbMainFrame::OnShowChatPanel(wxCommandEvent&)
{
    ShowFixedPane(g_ChatPanel);
}

void tbMainFrame::OnLoadDefaultLayout(wxCommandEvent&)
{
    // -1 loads the default file even when the setting to use it is off.
    LoadDefaultLayout(-1);
}

void tbMainFrame::OnSaveLayout(wxCommandEvent&)
{
    tbLayout::SaveNewLayout(&m_AuiManager);
}

void tbMainFrame::OnLoadLayoutShortcut(wxCommandEvent& event)
{
    // Ids 6060 to 6069 map to shortcuts 0 to 9; for example, id 6063 applies the layout with
    // shortcut 3. When no layout has that shortcut, nothing happens.
    if (tbLayout* layout = FindLayoutByShortcut(event.GetId() - 6060))
        layout->Apply(&m_AuiManager);
}

void tbMainFrame::OnUpdateLayoutShortcut(wxCommandEvent& event)
{
    // Ids 6070 to 6079 map to shortcuts 0 to 9, and the layout found records the current
    // arrangement through its Update.
    if (tbLayout* layout = FindLayoutByShortcut(event.GetId() - 6070))
        layout->Update();
}

void tbMainFrame::SaveCurrentLayout(wxXmlNode* currentLayout)
{
    tbLayout::SaveCurrentLayout(currentLayout, &m_AuiManager);
}
