// The plan canvas: construction, view state, drawing and the shown objects.
// Its commands are in CanvasCommands.cpp.
#include "common/Canvas/Canvas.h"

#include "Library/Canvas/CanvasFont.h"
#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DialogList.h"
#include "common/NetworkItems/RVTNode.h"
#include "common/App/Preferences.h"
#include "common/TabPanel/TabInfo.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Universe.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Null until something sets it.
void (*tbCanvas::ms_MenuSeam)(tbCanvas*, wxMenu*, const wxPoint&) = nullptr;

namespace
{
// The canvas buttons: icon kinds of the handler, in button order.
const int kButtonIcons[] = {2, 1, 4, 0, 3, 6};

// Maps a node's universe role to its connection colour: 1 brand red, 2, 3 and 4 pure red, green
// and blue; any other role gives wxNullColour, which DrawConnections treats as no line.
wxColour RoleColour(int role)
{
    switch (role)
    {
    case 1:
        return GetBrandRedColour();
    case 2:
        return wxColour(255, 0, 0);
    case 3:
        return wxColour(0, 255, 0);
    case 4:
        return wxColour(0, 0, 255);
    default:
        return wxNullColour;
    }
}
}  // namespace

tbCanvas::tbCanvas(wxWindow* parent, wxWindowID id, const wxString&) : pqBaseCanvas(parent, id)
{
    m_Questions = new pqDialogList(nullptr);
    const float grid = static_cast<float>(tbSettingsDialog::ms_GridSize.load());
    // A grid setting of 0, below 0 or not finite falls back to DefaultGridSize.
    m_GridSize = std::isfinite(grid) && grid > 0 ? grid : DefaultGridSize;
    // The option value handed to every object's details: matrix pixels.
    m_ShowDetails = true;
    m_ButtonHandler.m_Font = CanvasBoldFont(12);
    m_ButtonHandler.m_Colour = GetGreyColour();
    // One button is made per entry, so button i draws icon kind kButtonIcons[i].
    for (int icon : kButtonIcons)
    {
        auto* button = new pqCanvasButton(16, wxString(), true);
        button->m_IconType = icon;
        m_ButtonHandler.m_Buttons.Append(button);
    }
    Bind(wxEVT_MENU, &tbCanvas::OnMenuEvent, this);
    Bind(pqEVT_OBJECT_DELETED, &tbCanvas::OnShownObjectDeleted, this);
    // A press whose release comes while another window has the keys ends
    // there.
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_PressedCommands.clear();
        event.Skip();
    });
}

void tbCanvas::OnShownObjectDeleted(wxCommandEvent& event)
{
    // The base handler erases the object's node; the index must not keep it.
    const void* object = event.GetEventObject();
    m_ObjectNodes.erase(object);
    // Skipped so the base handler still runs and erases the node from m_Objects.
    event.Skip();
}

tbCanvas::~tbCanvas()
{
    // Questions still open are child windows and go with the canvas; the
    // list only forgets them.
    delete m_Questions;
    m_Questions = nullptr;
    // The shown objects drop their reference to this canvas.
    UnregisterFromObjects();
    m_ObjectNodes.clear();
}

// ---------------------------------------------------------------------------
// Look

wxColour tbCanvas::GetCanvasHighlightColour()
{
    return GetBrandRedColour();
}

wxColour tbCanvas::GetCanvasDefaultColour()
{
    return GetGreyColour();
}

wxColour tbCanvas::GetCanvasBackgroundColour()
{
    return GetDarkColour();
}

wxFont tbCanvas::GetCanvasFont(int pointSize)
{
    return CanvasBoldFont(pointSize);
}

const char* const* tbCanvas::GetCanvasLogo(int)
{
    // The size argument is ignored; the logo is always fetched with 218.
    return GetLogo(218);
}

// ---------------------------------------------------------------------------
// View state

int tbCanvas::GetOptions() const
{
    // Each view flag becomes one bit; SetOptions reads the same bits back, so StoreTabInfo and
    // RestoreTabInfo round-trip the options.
    int options = 0;
    if (m_GridOn)
        options |= OPT_GRID;
    if (m_DragLock)
        options |= OPT_DRAG_LOCK;
    if (m_SnapToGrid)
        options |= OPT_SNAP;
    if (m_ShowMousePosition)
        options |= OPT_MOUSE;
    if (m_ShowConnections)
        options |= OPT_CONNECTIONS;
    if (m_DetailsOn)
        options |= OPT_DETAILS;
    if (m_ShowDrawObjects)
        options |= OPT_DRAW_OBJECTS;
    if (m_DrawObjectsLocked)
        options |= OPT_NO_SELECT_DRAW;
    // m_ShowDetails maps to OPT_MATRIX, while m_DetailsOn maps to OPT_DETAILS.
    if (m_ShowDetails)
        options |= OPT_MATRIX;
    return options;
}

void tbCanvas::SetOptions(int options)
{
    m_GridOn = (options & OPT_GRID) != 0;
    m_DragLock = (options & OPT_DRAG_LOCK) != 0;
    m_SnapToGrid = (options & OPT_SNAP) != 0;
    m_ShowMousePosition = (options & OPT_MOUSE) != 0;
    m_ShowConnections = (options & OPT_CONNECTIONS) != 0;
    m_DetailsOn = (options & OPT_DETAILS) != 0;
    m_ShowDrawObjects = (options & OPT_DRAW_OBJECTS) != 0;
    m_DrawObjectsLocked = (options & OPT_NO_SELECT_DRAW) != 0;
    m_ShowDetails = (options & OPT_MATRIX) != 0;
}

void tbCanvas::StoreTabInfo(tbTabInfo* description)
{
    if (!description)
        return;
    // The current pan and zoom values are stored.
    description->PositionX = m_PanX.m_Value;
    description->PositionY = m_PanY.m_Value;
    description->Zoom = m_Zoom.m_Value;
    description->GridSize = m_GridSize;
    description->Options = GetOptions();
}

void tbCanvas::RestoreTabInfo(const tbTabInfo& description)
{
    // A grid that is not a finite size above 0 would divide the grid drawing
    // and the snapping by nothing: the default instead.
    const float grid = description.GridSize;
    m_GridSize = std::isfinite(grid) && grid > 0 ? grid : DefaultGridSize;
    // A stored zoom of 0 becomes 1, since drawing scales by 1/zoom.
    SetZoom(0, description.Zoom == 0 ? 1.0f : description.Zoom);
    const float x = static_cast<float>(description.PositionX), y = static_cast<float>(description.PositionY);
    // A pan that is not finite leaves the current pan in place.
    if (std::isfinite(x) && std::isfinite(y))
    {
        m_PanX.AnimateTo(0, x);
        m_PanY.AnimateTo(0, y);
    }
    SetOptions(description.Options);
    // Makes the next Paint render the buffer again.
    m_ViewChanged = true;
    Refresh(false);
}

// ---------------------------------------------------------------------------
// Shown objects

void tbCanvas::SetObjects(pqObjectWithPropertiesPool* list)
{
    // Non-canvas objects and duplicates are skipped; a list A, B, A gives next A, B.
    std::unordered_set<const void*> kept;
    pqObjectWithPropertiesPool next;
    if (list)
        for (auto node = list->GetFirst(); node; node = node->GetNext())
        {
            pqObjectWithProperties* object = node->GetData();
            if (!IsCanvasObject(object) || !kept.insert(object).second)
                continue;
            next.Append(object);
        }
    // Objects that leave stop calling this canvas; those that come start.
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        if (!kept.count(node->GetData()))
            node->GetData()->RemoveReference(this);
    // Only objects missing from the old index gain a reference, so an object shown before and
    // after keeps exactly one; both passes read the old list and index, which is why they run
    // before the rebuild.
    for (auto node = next.GetFirst(); node; node = node->GetNext())
        if (!m_ObjectNodes.count(node->GetData()))
            node->GetData()->AddReference(this);
    m_Objects.Clear();
    m_ObjectNodes.clear();
    // Each object maps to its list node, so removing one later erases its node without a search.
    for (auto node = next.GetFirst(); node; node = node->GetNext())
        m_ObjectNodes[node->GetData()] = m_Objects.Append(node->GetData());
    // What left must not stay selected, dragged or double-clicked here; what
    // came selected counts as selected here.
    std::vector<pqObjectWithProperties*> leftSelected;
    // Collected first and deselected afterwards, so m_Selection is not walked while the
    // deselection handler runs.
    for (auto node = m_Selection.GetFirst(); node; node = node->GetNext())
        if (!m_ObjectNodes.count(node->GetData()))
            leftSelected.push_back(node->GetData());
    for (pqObjectWithProperties* object : leftSelected)
    {
        wxCommandEvent deselected(pqEVT_OBJECT_DESELECTED);
        deselected.SetEventObject(object);
        OnObjectDeselected(deselected);
    }
    // Only shown objects that are selected but not yet in m_Selection get a selection event, so
    // none is announced twice.
    std::unordered_set<const void*> listed;
    for (auto node = m_Selection.GetFirst(); node; node = node->GetNext())
        listed.insert(node->GetData());
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        if (node->GetData()->IsSelected() && !listed.count(node->GetData()))
        {
            wxCommandEvent selected(pqEVT_OBJECT_SELECTED);
            selected.SetEventObject(node->GetData());
            OnObjectSelected(selected);
        }
    auto keepShown = [this](pqObjectWithPropertiesPool& list) {
        for (auto node = list.GetFirst(); node;)
        {
            // The next node is fetched before Erase, because erasing frees the current node.
            auto following = node->GetNext();
            if (!m_ObjectNodes.count(node->GetData()))
                list.Erase(node);
            node = following;
        }
    };
    keepShown(m_MovedObjects);
    keepShown(m_ArrangeObjects);
    if (m_DragObject && !m_ObjectNodes.count(m_DragObject))
        m_DragObject = nullptr;
    if (m_DoubleClickedObject && !m_ObjectNodes.count(m_DoubleClickedObject))
        m_DoubleClickedObject = nullptr;
    m_Dirty = true;
    m_ViewChanged = true;
    // The visible lists are collected again before the next drawing.
    m_VisibleObjects.Clear();
    m_VisibleDrawObjects.Clear();
    Refresh(false);
}

bool tbCanvas::AddShownObject(pqObjectWithProperties* object)
{
    // Non-canvas objects and ones already shown give false and gain no second reference.
    if (!IsCanvasObject(object) || m_ObjectNodes.count(object))
        return false;
    object->AddReference(this);
    m_ObjectNodes.emplace(object, m_Objects.Append(object));
    if (object->IsSelected())
    {
        wxCommandEvent selected(pqEVT_OBJECT_SELECTED);
        selected.SetEventObject(object);
        OnObjectSelected(selected);
    }
    m_Dirty = true;
    m_ViewChanged = true;
    return true;
}

bool tbCanvas::RemoveShownObject(pqObjectWithProperties* object)
{
    // Null and objects that are not shown give false.
    auto found = object ? m_ObjectNodes.find(object) : m_ObjectNodes.end();
    if (found == m_ObjectNodes.end())
        return false;
    object->RemoveReference(this);
    m_Objects.Erase(found->second);
    m_ObjectNodes.erase(found);
    // A selected object goes through the deselection handler; otherwise it is just dropped from
    // m_Selection.
    if (object->IsSelected())
    {
        wxCommandEvent deselected(pqEVT_OBJECT_DESELECTED);
        deselected.SetEventObject(object);
        OnObjectDeselected(deselected);
    }
    else if (!m_Selection.IsEmpty())
        m_Selection.DeleteObject(object);  // deselected without notice
    // The visible lists are collected again before the next drawing.
    m_VisibleObjects.Clear();
    m_VisibleDrawObjects.Clear();
    m_MovedObjects.DeleteObject(object);
    m_ArrangeObjects.DeleteObject(object);
    // As in SetObjects, a removed object must not stay the drag or double-click target.
    if (m_DragObject == object)
        m_DragObject = nullptr;
    if (m_DoubleClickedObject == object)
        m_DoubleClickedObject = nullptr;
    m_Dirty = true;
    m_ViewChanged = true;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

void tbCanvas::DrawScene(wxGraphicsContext* gc, float zoom, double width, double height, double panX, double panY,
                         pqObjectWithPropertiesPool& objects, pqObjectWithPropertiesPool&)
{
    // Nothing is drawn while loading or without a context.
    if (g_Loading || !gc)
        return;
    const wxColour background = ParseColour(tbSettingsDialog::ms_BackgroundColour);
    gc->SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
    gc->SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    // The state is saved before the transforms so PopState hands the caller an untouched context.
    gc->PushState();
    gc->DrawRectangle(0, 0, width, height);
    // Grid lines closer than 2 pixels would only fill the window.
    if (m_GridOn && m_GridSize / zoom >= 2)
        DrawGrid(gc, ParseColour(tbSettingsDialog::ms_GridColour), zoom, width, height, panX, panY);
    // After these three steps pixel = (plan − pan)/zoom + half the window, so zoom is plan units
    // per pixel: with zoom 2, panX 100 and width 800, plan x 100 lands at pixel 400 and plan x 300
    // at 500. At zoom 8 a grid of 10 is 1.25 pixels apart, so the grid is skipped.
    gc->Translate(width / 2, height / 2);
    gc->Scale(1 / zoom, 1 / zoom);
    gc->Translate(-panX, -panY);
    if (m_ShowDrawObjects)
        DrawDrawObjects(gc, false);
    DrawObjects(gc, objects, false);
    if (m_ShowConnections)
    {
        // The view in plan units, widened by what a line's width, round caps
        // and smoothing can reach (the pen is one unit wide; a pixel is zoom
        // units).
        const double margin = 1 + 3 * static_cast<double>(zoom);
        // For width 800 and zoom 2: margin = 1 + 6 = 7, so halfW = 800 + 7 = 807 and the view
        // spans panX − 807 to panX + 807.
        const double halfW = width / 2 * zoom + margin, halfH = height / 2 * zoom + margin;
        const wxRect2DDouble view(panX - halfW, panY - halfH, 2 * halfW, 2 * halfH);
        // Culling happens only when m_CullConnections is set; otherwise every line is stroked.
        DrawConnections(gc, m_CullConnections ? &view : nullptr);
    }
    gc->PopState();
}

namespace
{
// Whether the segment comes into the rectangle (Liang-Barsky clipping).
bool SegmentMeetsRect(double x1, double y1, double x2, double y2, const wxRect2DDouble& rect)
{
    // [t0, t1] is the part of the segment still inside; p and q hold, per edge (left, right, top,
    // bottom), the direction and the distance from the start to that edge.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - rect.m_x, rect.m_x + rect.m_width - x1, y1 - rect.m_y, rect.m_y + rect.m_height - y1};
    for (int i = 0; i < 4; ++i)
    {
        // A segment parallel to an edge lies wholly outside it when q is below 0.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p enters through that edge and raises t0; a positive p leaves and lowers t1.
        // For (0,0) to (10,0) against x 5 to 8, the range becomes [0.5, 0.8], so the segment meets
        // the rectangle.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        // An empty range means no part lies inside.
        if (t0 > t1)
            return false;
    }
    return true;
}
}  // namespace

void tbCanvas::DrawConnections(wxGraphicsContext* gc, const wxRect2DDouble* view)
{
    // A line is drawn for a universe and a node when one of them is
    // selected: an unselected universe only asks the selected nodes, in the
    // same order, so the lines and their overlaps come out as before. A line
    // that touches no pixel of the view is passed over before the node is
    // asked for its role.
    struct Node
    {
        tbRVTNode* rvt;
        double x, y;
    };
    std::vector<Node> nodes, selectedNodes;
    std::vector<tbUniverse*> universes;
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
    {
        pqObjectWithProperties* object = node->GetData();
        if (auto* rvt = dynamic_cast<tbRVTNode*>(object))
        {
            // Moved nodes and universes get no lines.
            if (rvt->m_Moved)
                continue;
            Node n{rvt, 0, 0};
            rvt->GetPosition(n.x, n.y);
            nodes.push_back(n);
            if (rvt->IsSelected())
                selectedNodes.push_back(n);
        }
        else if (auto* universe = dynamic_cast<tbUniverse*>(object))
            if (!universe->m_Moved)
                universes.push_back(universe);
    }
    if (nodes.empty())
        return;
    // Starts invalid, so the first line sets the pen; after that the pen changes only when the
    // colour does.
    wxColour penColour;
    for (tbUniverse* universe : universes)
    {
        // A selected universe connects to every node; an unselected one only to the selected
        // nodes.
        const std::vector<Node>& candidates = universe->IsSelected() ? nodes : selectedNodes;
        if (candidates.empty())
            continue;
        double ux = 0, uy = 0;
        universe->GetPosition(ux, uy);
        int isUniverse = -1;  // asked once, when a line would show
        for (const Node& n : candidates)
        {
            if (view && !SegmentMeetsRect(ux, uy, n.x, n.y, *view))
                continue;
            // The description is read only once a line survives culling; if it is not "Universe",
            // break skips all of this object's lines.
            if (isUniverse < 0)
                isUniverse = universe->GetValueText(wxT("GenericDescription")) == wxT("Universe");
            if (!isUniverse)
                break;
            const wxColour colour = RoleColour((int)n.rvt->GetUniverseRole((uint32_t)universe->GetId(), (uint32_t)universe->GetType()));
            // Roles without a colour draw no line.
            if (!colour.IsOk())
                continue;
            if (colour != penColour)
            {
                gc->SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
                penColour = colour;
            }
            gc->StrokeLine(ux, uy, n.x, n.y);
        }
    }
}

wxString tbCanvas::MouseText() const
{
    // A mouse state of 0 shows no position.
    if (m_MouseState == 0)
        return wxT("Mouse: N/A");
    return wxString::Format(wxT("Mouse: %.0f, %.0f"), m_MousePos.x, m_MousePos.y);
}

void tbCanvas::Paint(wxGraphicsContext* gc, float zoom)
{
    if (g_Loading || !gc)
        return;
    // The buffer is rendered again only after the view changed; otherwise the last one is reused.
    if (m_ViewChanged)
        RenderBuffer();
    DrawCurrentView(gc);
    const bool animating = IsAnimating();
    const wxSize client = GetClientSize();
    gc->PushState();
    gc->Translate(client.x / 2, client.y / 2);
    gc->Scale(1 / zoom, 1 / zoom);
    gc->Translate(-m_PanX.m_Value, -m_PanY.m_Value);
    // Details are left out while the view animates; moved objects' details are drawn after the
    // visible objects.
    if (m_DetailsOn && !animating)
        DrawObjectsDetails(gc, m_VisibleObjects, false);
    DrawObjects(gc, m_VisibleObjects, true);
    if (m_DetailsOn && !animating)
        DrawObjectsDetails(gc, m_MovedObjects, true);
    if (m_ShowDrawObjects)
        DrawDrawObjects(gc, true);
    gc->PopState();

    // Mouse state 3 draws the selection rectangle: solid when dragged rightward, long-dashed when
    // dragged leftward.
    if (m_MouseState == 3)
    {
        const bool right = m_MousePos.x > m_PressPos.x;
        gc->SetPen(wxPen(wxColour(200, 200, 200, 255), 1, right ? wxPENSTYLE_SOLID : wxPENSTYLE_LONG_DASH));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        const int runX = static_cast<int>((m_MousePos.x - m_PressPos.x) / zoom);
        const int runY = static_cast<int>((m_MousePos.y - m_PressPos.y) / zoom);
        gc->PushState();
        gc->Translate(client.x / 2, client.y / 2);
        // std::min starts the rectangle at the smaller corner: with zoom 1 and pan 0, a press at x
        // 100 and the mouse at 40 give runX −60, so x = 100 − 60 = 40 and the width is 60.
        const int x = static_cast<int>((m_PressPos.x - m_PanX.m_Value) / zoom) + std::min(runX, 0);
        const int y = static_cast<int>((m_PressPos.y - m_PanY.m_Value) / zoom) + std::min(runY, 0);
        gc->DrawRectangle(x, y, std::abs(runX), std::abs(runY));
        gc->PopState();
    }
    if (m_ArrangeMode)
        DrawArrangeOverlay(gc);
    // The buttons are drawn last, at the top left above everything; the mouse text goes below them
    // at y 25.
    gc->SetBrush(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    gc->SetPen(wxPen(GetForegroundColour(), 2));
    m_ButtonHandler.Draw(gc, 5, 5);
    if (m_ShowMousePosition)
    {
        gc->SetFont(CanvasBoldFont(10), GetForegroundColour());
        gc->DrawText(MouseText(), 5, 25);
    }
}
