/*
 * Implements two report lists through static event tables. The base only clears focus and lets a
 * left-button release climb to the parent windows. The derived list treats each row's item data as
 * an object pointer and copies list selection onto those objects with the modifier code of the
 * latest mouse event. It keeps m_Headings in step with its columns and sorts rows by the property
 * whose label heads the clicked column. Subclasses react through the virtual hooks.
 */
#include "Library/PropertyGridBaseClasses/BaseList.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <vector>

// The selection handlers are virtual and listed in the base table only, so a
// derived list's override runs once per event.
// clang-format off
wxBEGIN_EVENT_TABLE(pqBaseList, wxListCtrl)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, pqBaseList::OnItemSelected)
    EVT_LIST_ITEM_DESELECTED(wxID_ANY, pqBaseList::OnItemDeselected)
    EVT_MOUSE_EVENTS(pqBaseList::OnMouse)
    EVT_MAGNIFY(pqBaseList::OnMouse)
wxEND_EVENT_TABLE()

wxBEGIN_EVENT_TABLE(pqBaseListPropertyGrid, pqBaseList)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_CHANGED, pqBaseListPropertyGrid::OnListEvent)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, pqBaseListPropertyGrid::OnItemActivated)
    EVT_LIST_COL_CLICK(wxID_ANY, pqBaseListPropertyGrid::OnColumnClick)
    EVT_KEY_DOWN(pqBaseListPropertyGrid::OnKeyDown)
    EVT_MOUSE_EVENTS(pqBaseListPropertyGrid::OnMouseDown)
    EVT_MAGNIFY(pqBaseListPropertyGrid::OnMouseDown)
wxEND_EVENT_TABLE()
// clang-format on

// ---------------------------------------------------------------------------
// pqBaseList

pqBaseList::pqBaseList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, wxT("listCtrl"))
{
}

void pqBaseList::ClearFocus()
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(row, 0, wxLIST_STATE_FOCUSED);
}

void pqBaseList::OnItemSelected(wxListEvent&)
{
}

void pqBaseList::OnItemDeselected(wxListEvent&)
{
}

// Mouse events do not propagate to parents by default, so a left release is given full
// propagation; Skip keeps the list's own handling. This also runs after the derived list's
// OnMouseDown, which skips.
void pqBaseList::OnMouse(wxMouseEvent& event)
{
    if (event.LeftUp())
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    event.Skip();
}

// ---------------------------------------------------------------------------
// pqBaseListPropertyGrid

pqBaseListPropertyGrid::pqBaseListPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                               long style)
    : pqBaseList(parent, id, pos, size, style)
{
}

// m_Headings mirrors the columns by index so SortByColumn can map a column to a property label; an
// index past the end leaves m_Headings unchanged.
long pqBaseListPropertyGrid::InsertColumn(long column, const wxString& heading, int format, int width)
{
    const long result = pqBaseList::InsertColumn(column, heading, format, width);
    if (column >= 0 && static_cast<size_t>(column) <= m_Headings.GetCount())
        m_Headings.Insert(heading, column);
    return result;
}

bool pqBaseListPropertyGrid::DeleteColumn(int column)
{
    pqBaseList::DeleteColumn(column);
    if (column >= 0 && static_cast<size_t>(column) < m_Headings.GetCount())
        m_Headings.RemoveAt(column);
    return true;
}

// Returns null for -1 and other out-of-range rows, so event handlers need no check of their own.
pqObjectWithProperties* pqBaseListPropertyGrid::GetRowObject(long row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<pqObjectWithProperties*>(GetItemData(row));
}

long pqBaseListPropertyGrid::FindObjectRow(const pqObjectWithProperties* object) const
{
    // FindItem is not const, hence the cast; a null object returns -1 without a search.
    return object ? const_cast<pqBaseListPropertyGrid*>(this)->FindItem(-1, reinterpret_cast<wxUIntPtr>(object)) : -1;
}

namespace
{
// Lives on SortByColumn's stack and reaches CompareRows as the sort's callback data, so it is
// valid only during SortItems.
struct SortContext
{
    wxString key;
    bool ascending;
};

int wxCALLBACK CompareRows(wxIntPtr item1, wxIntPtr item2, wxIntPtr data)
{
    const auto* context = reinterpret_cast<const SortContext*>(data);
    auto* a = reinterpret_cast<pqObjectWithProperties*>(item1);
    auto* b = reinterpret_cast<pqObjectWithProperties*>(item2);
    pqProperty* pa = a ? a->FindPropertyByLabel(context->key) : nullptr;
    pqProperty* pb = b ? b->FindPropertyByLabel(context->key) : nullptr;
    // Rows lacking the property compare equal to any other row.
    if (!pa || !pb)
        return 0;
    const int result = pa->Compare(pb);
    return context->ascending ? result : -result;
}
}  // namespace

// Selected objects are gathered before sorting because rows move; afterwards each is found again
// by its item data and reselected.
void pqBaseListPropertyGrid::SortByColumn(int column, bool ascending)
{
    if (column == -1)
        column = m_SortColumn;

    std::vector<pqObjectWithProperties*> selected;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(GetRowObject(row));

    SortContext context;
    if (column >= 0 && static_cast<size_t>(column) < m_Headings.GetCount())
        context.key = m_Headings[column];
    context.ascending = ascending;
    SortItems(&CompareRows, reinterpret_cast<wxIntPtr>(&context));

    for (pqObjectWithProperties* object : selected)
    {
        const long row = FindObjectRow(object);
        if (row != -1)
            SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

// The object is read before DeleteItem, after which the row index names a different row or none.
bool pqBaseListPropertyGrid::RemoveItem(long row, bool deselectFirst)
{
    if (deselectFirst)
    {
        pqObjectWithProperties* object = GetRowObject(row);
        if (object && object->IsSelected())
            object->SetSelected(false, true, 0);
    }
    DeleteItem(row);
    return true;
}

// Also deselects each selected row's object with modifier code 0, while the rows stay selected in
// the list.
void pqBaseListPropertyGrid::ClearFocus()
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        SetItemState(row, 0, wxLIST_STATE_FOCUSED);
        if (pqObjectWithProperties* object = GetRowObject(row))
            object->SetSelected(false, true, 0);
    }
}

// Passes the code stored by the last mouse handler, not one taken from this event, so keyboard
// selection reuses it.
void pqBaseListPropertyGrid::OnItemSelected(wxListEvent& event)
{
    if (pqObjectWithProperties* object = GetRowObject(event.GetIndex()))
    {
        object->SetSelected(true, true, m_SelectModifiers);
        ObjectSelectedHook(object);
    }
    event.Skip();
}

void pqBaseListPropertyGrid::OnItemDeselected(wxListEvent& event)
{
    if (pqObjectWithProperties* object = GetRowObject(event.GetIndex()))
    {
        object->SetSelected(false, true, m_DeselectModifiers);
        ObjectDeselectedHook(object);
    }
    event.Skip();
}

void pqBaseListPropertyGrid::OnItemActivated(wxListEvent& event)
{
    if (pqObjectWithProperties* object = GetRowObject(event.GetIndex()))
        object->OnActivated();
    event.Skip();
}

// The direction flips on every click, whatever the column: from the initial true, the first click
// sorts descending and the next ascending.
void pqBaseListPropertyGrid::OnColumnClick(wxListEvent& event)
{
    m_Ascending = !m_Ascending;
    SortByColumn(event.GetColumn(), m_Ascending);
    m_SortColumn = event.GetColumn();
}

// Keys are OR-ed and at most one button is added: Ctrl and Shift with a left press give 1 | 2 + 8
// = 11.
int pqBaseListPropertyGrid::ModifierCode(const wxMouseEvent& event)
{
    int code = 0;
    if (event.ControlDown())
        code |= pqMODIFIER_CONTROL;
    if (event.ShiftDown())
        code |= pqMODIFIER_SHIFT;
    if (event.AltDown())
        code |= pqMODIFIER_ALT;
    if (event.LeftDown())
        code += pqMODIFIER_LEFT_BUTTON;
    else if (event.RightDown())
        code += pqMODIFIER_RIGHT_BUTTON;
    else if (event.MiddleDown())
        code += pqMODIFIER_MIDDLE_BUTTON;
    return code;
}

// Runs for every mouse event, including motion and releases, which carry no button bit;
// deselection keeps only the Control bit.
void pqBaseListPropertyGrid::OnMouseDown(wxMouseEvent& event)
{
    m_SelectModifiers = ModifierCode(event);
    m_DeselectModifiers = static_cast<wxUint8>(m_SelectModifiers & pqMODIFIER_CONTROL);
    event.Skip();
}

// Ctrl+A selects every row's object with code 0, and this handler sets no list row state; Skip
// lets the list handle the key too.
void pqBaseListPropertyGrid::OnKeyDown(wxKeyEvent& event)
{
    if (event.ControlDown() && (event.GetKeyCode() == 'A' || event.GetKeyCode() == 'a'))
    {
        for (long row = 0; row < GetItemCount(); ++row)
            if (pqObjectWithProperties* object = GetRowObject(row))
                object->SetSelected(true, true, 0);
    }
    event.Skip();
}

// Receives pqEVT_OBJECT_CHANGED from the table above; it is empty here, and subclasses override
// it.
void pqBaseListPropertyGrid::OnListEvent(wxCommandEvent&)
{
}

void pqBaseListPropertyGrid::ObjectSelectedHook(pqObjectWithProperties*)
{
}

void pqBaseListPropertyGrid::ObjectDeselectedHook(pqObjectWithProperties*)
{
}
