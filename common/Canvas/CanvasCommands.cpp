// The plan canvas's commands: its buttons, menus, keys, the context menu over
// selected objects, the delete question and the double click.
#include "common/Canvas/Canvas.h"

#include "Library/Canvas/CanvasObjectWithProperties.h"
#include "Library/Canvas/DrawObject.h"
#include "Library/Canvas/DrawObjectConnection.h"
#include "Library/Dialogs/MessageDialog.h"
#include "Library/Dialogs/ModalSeam.h"
#include "Library/Dialogs/SharedLook.h"
#include "Library/Object/DialogList.h"
#include "Library/Object/Pool.h"
#include "Library/PropertyGridBaseClasses/NumberText.h"
#include "common/Canvas/DrawObjectWizard.h"
#include "common/Dialogs/StringDialogs.h"
#include "common/NetworkItems/NetworkItem.h"
#include "common/PropertyGridWithPool.h"
#include "common/ShowFile/RemoveSelected.h"
#include "common/MainFrame/TembraMainFrame.h"
#include "common/TembraObjects/Fixture.h"

#include <wx/menu.h>
#include <wx/textctrl.h>

#include <cmath>
#include <vector>

namespace
{
// Each zoom button multiplies or divides the current zoom by this factor: from 1.0, zoom in gives
// 1.25 and zoom out gives 0.8.
constexpr float kZoomStep = 1.25f;
constexpr int kZoomMs = 125;
// Each arrow key moves the pan target by this amount. For example, Left from a pan X of 100 aims
// at 50.
constexpr float kArrowStep = 50.0f;

// Decides by the text of the GenericDescription property, not by the C++ type; a null object gives
// false. The hybrid commands check this text together with a dynamic_cast, so both must agree.
bool IsFixture(pqObjectWithProperties* object)
{
    return object && object->GetValueText(wxT("GenericDescription")) == wxT("Fixture");
}

bool IsNetworkItem(pqObjectWithProperties* object)
{
    return object && object->GetValueText(wxT("GenericDescription")) == wxT("Network Item");
}
}  // namespace

// Lowercase letters are folded to uppercase, so 'g' and 'G' both give ID_GRID_ON. The arrow key
// codes lie outside 'a'..'z' and pass through unchanged.
int tbCanvas::CommandForKey(int keyCode)
{
    if (keyCode >= 'a' && keyCode <= 'z')
        keyCode += 'A' - 'a';
    switch (keyCode)
    {
    case 'A':
        return ID_ARRANGE;
    case 'C':
        return ID_SHOW_CONNECTIONS;
    case 'D':
        return ID_SHOW_DETAILS;
    case 'G':
        return ID_GRID_ON;
    case 'L':
        return ID_DRAG_LOCK;
    case 'M':
        return ID_SHOW_MOUSE;
    case 'O':
        return ID_ADD_DRAW_OBJECT;
    case 'S':
        return ID_SNAP_TO_GRID;
    case 'Z':
        return ID_FIT;
    case WXK_LEFT:
        return ID_PAN_LEFT;
    case WXK_RIGHT:
        return ID_PAN_RIGHT;
    case WXK_UP:
        return ID_PAN_UP;
    case WXK_DOWN:
        return ID_PAN_DOWN;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Buttons

void tbCanvas::OnCanvasButton(int index)
{
    // Buttons 0 and 1 zoom in and out, 2 toggles pan mode, 3 fits, 4 and 5 pop up the options and
    // draw-object menus. Any other index only resets the cursor.
    switch (index)
    {
    case 0:
    case 1:
        PanBy(0, 0, 0);
        SetZoom(kZoomMs, index == 0 ? m_Zoom.m_Value * kZoomStep : m_Zoom.m_Value / kZoomStep);
        // A manual zoom clears the fit flag, so the next fit (button 3 or Z) toggles it back to
        // true.
        m_FitAll = false;
        break;
    case 2:
        // Any nonzero pan mode becomes 0; 0 becomes 1.
        m_PanMode = m_PanMode ? 0 : 1;
        break;
    case 3:
        ZoomToFit();
        m_FitAll = !m_FitAll;
        break;
    case 4:
        // The menu opens 8 right and 10 below the button's position.
        PopUp(BuildOptionsMenu(), m_ButtonHandler.GetButtonPosition(4) + wxPoint(8, 10));
        break;
    case 5:
        PopUp(BuildDrawObjectMenu(), m_ButtonHandler.GetButtonPosition(5) + wxPoint(8, 10));
        break;
    default:
        break;
    }
    // Runs after every button, even an unknown index, so the cursor always matches the pan mode.
    SetCursor(wxCursor(m_PanMode ? wxCURSOR_SIZING : wxCURSOR_ARROW));
}

// ---------------------------------------------------------------------------
// Menus

wxMenu* tbCanvas::BuildOptionsMenu() const
{
    // Each check mark shows the current flag, and each ID comes back through OnMenuCommand, which
    // toggles that flag. Show Details is m_DetailsOn, while Show Matrix Pixels is the base's
    // m_ShowDetails; the two flags are distinct.
    auto* menu = new wxMenu();
    menu->AppendCheckItem(ID_GRID_ON, _("Grid On"), _("If checked, the grid is visible"))->Check(m_GridOn);
    menu->AppendCheckItem(ID_SNAP_TO_GRID, _("Snap To Grid On"), _("If checked, the objects snap to the grid when dragging"))
        ->Check(m_SnapToGrid);
    menu->AppendCheckItem(ID_DRAG_LOCK, _("Drag Lock On"), _("If checked, the objects can't be dragged"))->Check(m_DragLock);
    menu->AppendCheckItem(ID_SHOW_MOUSE, _("Show Mouse Position"), _("If checked, the mouse position is displayed"))
        ->Check(m_ShowMousePosition);
    menu->AppendCheckItem(ID_SHOW_CONNECTIONS, _("Show Connections"),
                          _("If checked, the connections from Network Items to Universes are shown"))
        ->Check(m_ShowConnections);
    menu->AppendCheckItem(ID_SHOW_DETAILS, _("Show Details"), _("If checked, the details of the objects are shown"))
        ->Check(m_DetailsOn);
    menu->AppendCheckItem(ID_SHOW_MATRIX, _("Show Matrix Pixels"),
                          _("If checked, all the individual pixels are shown in the Fixture Details"))
        ->Check(m_ShowDetails);
    menu->Append(ID_GRID_SIZE, _("Set Grid Size"), _("Set the grid size"));
    menu->Append(ID_ARRANGE, _("Arrange Selected Objects"), _("Arrange the selected objects"));
    menu->Append(ID_SET_ORIGIN, _("Set Origin"), _("Select a new position for the (0,0) co\u00f6rdinate"));
    menu->Append(ID_ROTATE, _("Rotate Plan View"), _("Rotate the Plan View 90 degrees clockwise around the Origin"));
    return menu;
}

wxMenu* tbCanvas::BuildDrawObjectMenu() const
{
    auto* menu = new wxMenu();
    menu->Append(ID_ADD_DRAW_OBJECT, _("Add Draw Object"), _("Add a Line, Rectangle, etc."));
    menu->AppendCheckItem(ID_DISABLE_SELECT_DRAW, _("Disable Select Draw Object"), _("Disables the selection of Draw Objects"))
        ->Check(m_DrawObjectsLocked);
    menu->AppendCheckItem(ID_SHOW_DRAW_OBJECTS, _("Show Draw Objects"), _("If checked, the plan view shows the Draw Objects"))
        ->Check(m_ShowDrawObjects);
    return menu;
}

wxMenu* tbCanvas::BuildContextMenu(pqObjectWithProperties* object) const
{
    auto* menu = new wxMenu();
    // The first three entries are always present. Add Connection appears from two selected objects
    // up. Create Hybrid appears only for exactly two, one fixture and one network item, in either
    // order.
    menu->Append(ID_REMOVE_SELECTED, _("Remove Selected Objects"), _("Remove the selected objects"));
    menu->Append(ID_REMOVE_HYBRID, _("Remove Hybrid Partner"), _("Remove the hybrid partnership from these objects"));
    menu->Append(ID_ARRANGE, _("Arrange Objects"), _("Arrange the selected objects"));
    const size_t selected = m_Selection.GetCount();
    if (selected >= 2)
        menu->Append(ID_ADD_CONNECTION, _("Add Connection"), _("Connect the selected objects"));
    if (selected == 2)
    {
        pqObjectWithProperties* first = m_Selection.GetFirst()->GetData();
        pqObjectWithProperties* last = m_Selection.GetLast()->GetData();
        if ((IsFixture(first) && IsNetworkItem(last)) || (IsNetworkItem(first) && IsFixture(last)))
            menu->Append(ID_CREATE_HYBRID, _("Create Hybrid Fixture"), _("Create a hybrid fixture from the selected objects"));
    }
    // The object's own entries follow the separator. Their IDs fall outside the canvas range, so
    // OnMenuCommand hands them back to the object under the pointer.
    menu->AppendSeparator();
    if (object)
        object->AppendContextMenu(menu);
    return menu;
}

// Takes ownership of the menu and deletes it once the popup or the seam returns, so the seam must
// not keep it.
void tbCanvas::PopUp(wxMenu* menu, const wxPoint& at)
{
    if (ms_MenuSeam)
        ms_MenuSeam(this, menu, at);
    else
        PopupMenu(menu, at);
    delete menu;
}

void tbCanvas::OnObjectContextMenu(pqObjectWithProperties* object)
{
    PopUp(BuildContextMenu(object), ScreenToClient(wxGetMousePosition()));
}

void tbCanvas::OnMenuEvent(wxCommandEvent& event)
{
    OnMenuCommand(event);
}

// Builds a menu event so that keys and tests go through the same switch as the menus.
void tbCanvas::RunCommand(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(this);
    OnMenuCommand(event);
}

void tbCanvas::OnMenuCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The canvas's own IDs are 6000 to 6023. Anything else goes to the object hit at the last
    // mouse position; with nothing there, the event is dropped.
    if (id < ID_GRID_ON || id > ID_PAN_DOWN)
    {
        // An entry that the object under the pointer added to the menu.
        if (pqCanvasObjectWithProperties* object = HitTestObject(m_MousePos.x, m_MousePos.y))
            object->OnContextMenu(event, this);
        return;
    }
    switch (id)
    {
    case ID_GRID_ON:
        // Only the grid, connections, draw objects, grid size and pan commands call RenderBuffer;
        // the other toggles rely on the Refresh at the end.
        m_GridOn = !m_GridOn;
        RenderBuffer();
        break;
    case ID_SNAP_TO_GRID:
        m_SnapToGrid = !m_SnapToGrid;
        break;
    case ID_DRAG_LOCK:
        m_DragLock = !m_DragLock;
        break;
    case ID_SHOW_MOUSE:
        m_ShowMousePosition = !m_ShowMousePosition;
        break;
    case ID_SHOW_CONNECTIONS:
        m_ShowConnections = !m_ShowConnections;
        RenderBuffer();
        break;
    case ID_SHOW_DETAILS:
        m_DetailsOn = !m_DetailsOn;
        break;
    case ID_SHOW_MATRIX:
        m_ShowDetails = !m_ShowDetails;
        break;
    case ID_DISABLE_SELECT_DRAW:
        m_DrawObjectsLocked = !m_DrawObjectsLocked;
        break;
    case ID_SHOW_DRAW_OBJECTS:
        m_ShowDrawObjects = !m_ShowDrawObjects;
        RenderBuffer();
        break;
    case ID_GRID_SIZE:
    {
        // The dialog is prefilled with the current size at two decimals, so 50 shows as "50.00".
        auto* dialog = new tbStringDialog(this, wxID_ANY, _("Set grid size"), _("Grid size"),
                                          pqFormatCDouble(m_GridSize, 2), false);
        // Cancel or unusable text leaves the size unchanged. RenderBuffer still runs either way.
        if (pqShowModal(dialog) == wxID_OK)
            SetGridSizeText(dialog->m_Text->GetValue());
        dialog->Destroy();
        RenderBuffer();
        break;
    }
    case ID_ARRANGE:
        ArrangeSelection();
        break;
    case ID_REMOVE_SELECTED:
        DeleteSelectedObjects();
        break;
    case ID_SET_ORIGIN:
        m_ArrangeMode = true;
        m_SetOriginMode = true;
        m_ArrangeSnap = 1;
        m_ArrangeStep = 0;
        break;
    case ID_ROTATE:
        RotateAll90();
        break;
    case ID_ADD_DRAW_OBJECT:
    {
        // The new object is placed at the current pan values.
        tbDrawObjectWizard wizard(this, m_PanX.m_Value, m_PanY.m_Value);
        wizard.Run();
        pqDrawObject* object = wizard.CreateDrawObject();
        // The object is kept only if it exists, the wizard ended with OK and the pool accepts it.
        // Otherwise it is deleted here, also when there is no pool. CreateDrawObject has already
        // handed ownership over.
        if (object && wizard.GetReturnCode() == wxID_OK && g_Pool && g_Pool->Add(object, true))
        {
            object->SetSelected(true, true);
            object->UpdateSize();
        }
        else
            delete object;
        break;
    }
    case ID_ADD_CONNECTION:
    {
        auto* connection = new pqDrawObjectConnection();
        connection->SetOwner(g_PropertyGrid);
        connection->ConnectSelection();
        // The pool owns the connection once Add succeeds; otherwise it is freed here.
        if (!g_Pool || !g_Pool->Add(connection, true))
            delete connection;
        break;
    }
    case ID_CREATE_HYBRID:
    {
        // With one selected object, first and last are the same object, so both casts look at it.
        if (m_Selection.GetCount() < 1)
            break;
        pqObjectWithProperties* first = m_Selection.GetFirst()->GetData();
        pqObjectWithProperties* last = m_Selection.GetLast()->GetData();
        const bool firstIsFixture = IsFixture(first);
        // Which end is the fixture follows the first object's description. For [item, fixture],
        // the fixture is the last and the item the first.
        auto* fixture = dynamic_cast<tbFixture*>(firstIsFixture ? first : last);
        auto* item = dynamic_cast<tbNetworkItem*>(firstIsFixture ? last : first);
        if (!fixture || !item)
            break;
        // Both sides are linked, so each points at the other.
        fixture->LinkPartner(item);
        item->LinkPartner(fixture);
        break;
    }
    case ID_REMOVE_HYBRID:
    {
        // Works on a snapshot of the selection taken before any unlinking.
        std::vector<pqObjectWithProperties*> selected;
        for (auto node = m_Selection.GetFirst(); node; node = node->GetNext())
            selected.push_back(node->GetData());
        for (pqObjectWithProperties* object : selected)
        {
            // An object counts only if its C++ type and its description agree.
            if (auto* fixture = dynamic_cast<tbFixture*>(object); fixture && IsFixture(object))
            {
                // Both sides go: the item must not keep pointing at it.
                if (tbNetworkItem* partner = fixture->m_PartnerItem)
                    partner->UnlinkPartner();
                fixture->UnlinkPartner();
            }
            else if (auto* item = dynamic_cast<tbNetworkItem*>(object); item && IsNetworkItem(object))
                item->UnlinkPartner();
        }
        break;
    }
    case ID_FIT:
        ZoomToFit();
        m_FitAll = !m_FitAll;
        break;
    case ID_PAN_LEFT:
    case ID_PAN_RIGHT:
        // Left subtracts 50 from the current pan X and Right adds 50; up and down do the same on
        // Y.
        m_PanX.AnimateTo(0, m_PanX.m_Value + (id == ID_PAN_LEFT ? -kArrowStep : kArrowStep));
        m_ViewChanged = true;
        RenderBuffer();
        break;
    case ID_PAN_UP:
    case ID_PAN_DOWN:
        m_PanY.AnimateTo(0, m_PanY.m_Value + (id == ID_PAN_UP ? -kArrowStep : kArrowStep));
        m_ViewChanged = true;
        RenderBuffer();
        break;
    default:
        break;
    }
    // Every in-range ID ends here, including 6008, which no case handles.
    Refresh(false);
}

bool tbCanvas::SetGridSizeText(const wxString& text)
{
    // The text is trimmed and parsed with a dot decimal, then must be finite and above 0 both as a
    // double and after narrowing to float. " 25.5 " gives 25.5. "1e300" is a finite double but
    // overflows float, and "1e-50" becomes 0 as a float; both are rejected.
    double value = 0;
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (!trimmed.ToCDouble(&value) || !std::isfinite(value) || value <= 0 || !std::isfinite(static_cast<float>(value)) ||
        static_cast<float>(value) <= 0)
        return false;
    m_GridSize = static_cast<float>(value);
    m_ViewChanged = true;
    return true;
}

// ---------------------------------------------------------------------------
// Keys, timer, double click

void tbCanvas::OnKeyDown(wxKeyEvent& event)
{
    pqBaseCanvas::OnKeyDown(event);
    // Delete does not remove anything here. It queues a Yes/Cancel question that OnTimer answers
    // later, and each press adds another question. Without a selection or a question list, nothing
    // happens.
    if (event.GetKeyCode() == WXK_DELETE && !m_Selection.IsEmpty() && m_Questions)
    {
        auto* question = new pqMessageDialog(this, ID_DELETE_QUESTION, _("Warning"),
                                             _("Are you sure you want to delete the selected objects?"), wxYES | wxCANCEL,
                                             GetLogoMedium());
        m_Questions->Add(question, true);
    }
    // A letter or arrow acts when this press ends (OnKeyUp); only a press
    // that begins here without Ctrl or Alt counts.
    const int command = CommandForKey(event.GetKeyCode());
    if (command >= 0 && !event.ControlDown() && !event.AltDown() && !event.MetaDown())
        m_PressedCommands.insert(command);
}

void tbCanvas::OnKeyUp(wxKeyEvent& event)
{
    pqBaseCanvas::OnKeyUp(event);
    // The one path for letters and arrows, so a press runs its command once,
    // and only the end of a plain press that began here: Ctrl+Z is the
    // menu's even when Ctrl is let go before Z, and a key pressed in another
    // window does nothing here when it is released.
    const int command = CommandForKey(event.GetKeyCode());
    // Key repeat inserts the same command into a set, so a held key still runs once. A release
    // without a recorded press does nothing.
    if (command < 0 || m_PressedCommands.erase(command) == 0)
        return;
    // The entry is already erased here, so a release with Ctrl held cancels the press without
    // leaving it pending.
    if (event.ControlDown() || event.AltDown() || event.MetaDown())
        return;
    RunCommand(command);
}

void tbCanvas::OnTimer(wxTimerEvent& event)
{
    pqBaseCanvas::OnTimer(event);
    // Drains every closed dialog on each tick and destroys them all. Only a Yes to the delete
    // question acts, and it deletes the selection as it is when the answer arrives.
    while (wxDialog* closed = m_Questions ? m_Questions->PopClosed() : nullptr)
    {
        if (closed->GetId() == ID_DELETE_QUESTION && closed->GetReturnCode() == wxYES)
            DeleteSelectedObjects();
        closed->Destroy();
    }
}

// The argument is ignored, and the hit test at the last mouse position decides. A new target,
// empty space included, sets the fit flag to false. Double-clicking the same target again flips
// it: false, true, false.
void tbCanvas::OnObjectDoubleClick(pqObjectWithProperties*)
{
    pqCanvasObjectWithProperties* hit = HitTestObject(m_MousePos.x, m_MousePos.y);
    SelectOnly(hit);
    if (hit != m_DoubleClickedObject)
    {
        m_DoubleClickedObject = hit;
        m_FitAll = false;
    }
    else
        m_FitAll = !m_FitAll;
    ZoomToFit();
}

// ---------------------------------------------------------------------------
// Acting on the whole show

void tbCanvas::DeleteSelectedObjects()
{
    // Without a pool nothing happens; the toolbar is passed only when a main frame exists.
    if (g_Pool)
        tbRemoveSelected(*g_Pool, g_MainFrame ? g_MainFrame->m_ToolBar : nullptr);
}

void tbCanvas::SelectOnly(pqObjectWithProperties* object)
{
    // Selects against the whole show's list, not just the shown objects. Without a pool, it falls
    // back to the base.
    if (g_Pool)
        SelectOnlyInList(object, g_Pool->GetList());
    else
        pqBaseCanvas::SelectOnly(object);
}

// Rotating and moving the origin act on the whole show. Without a pool, they do nothing and have
// no fallback.
void tbCanvas::RotateAll90()
{
    if (g_Pool)
        RotateObjects90(g_Pool->GetList());
}

void tbCanvas::MoveOrigin(double x, double y)
{
    if (g_Pool)
        MoveObjectsOrigin(g_Pool->GetList(), x, y);
}
