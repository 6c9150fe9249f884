/*
 * Implements both lists with handlers bound in their constructors. Each row's item data is an
 * object pointer. List selection is copied onto those objects with the modifier code of the last
 * left or right press. m_Headings tracks the columns so a column click can sort by the property
 * that carries that heading's label, and subclasses react through the virtual hooks.
 */
#include "Library/PropertyGridBaseClasses/BaseListPropertyGrid.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"

#include <vector>

pqBaseList::pqBaseList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, wxT("listCtrl"))
{
    // Binding a pointer to the virtual base member still dispatches to a derived override.
    Bind(wxEVT_LIST_ITEM_SELECTED, &pqBaseList::OnItemSelected, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &pqBaseList::OnItemDeselected, this);
}

void pqBaseList::ClearFocus()
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(row, 0, wxLIST_STATE_FOCUSED);
}

void pqBaseList::OnItemSelected(wxListEvent&) {}
void pqBaseList::OnItemDeselected(wxListEvent&) {}

void pqBaseList::OnMouse(wxMouseEvent& event)
{
    event.Skip();
}

pqBaseListPropertyGrid::pqBaseListPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style)
    : pqBaseList(parent, id, pos, size, style)
{
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &pqBaseListPropertyGrid::OnItemActivated, this);
    Bind(wxEVT_LIST_COL_CLICK, &pqBaseListPropertyGrid::OnColumnClick, this);
    Bind(wxEVT_KEY_DOWN, &pqBaseListPropertyGrid::OnKeyDown, this);
    // Only left and right presses update the modifier codes; motion and releases leave them as
    // they were.
    Bind(wxEVT_LEFT_DOWN, &pqBaseListPropertyGrid::OnMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &pqBaseListPropertyGrid::OnMouseDown, this);
}

pqObjectWithProperties* pqBaseListPropertyGrid::GetRowObject(long row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<pqObjectWithProperties*>(GetItemData(row));
}

// m_Headings mirrors the columns by index so SortByColumn can map a column to a label; an index
// past the end is not recorded.
long pqBaseListPropertyGrid::InsertColumn(long column, const wxString& heading, int format, int width)
{
    const long r = wxListCtrl::InsertColumn(column, heading, format, width);
    if (column >= 0 && static_cast<size_t>(column) <= m_Headings.size())
        m_Headings.Insert(heading, column);
    return r;
}

bool pqBaseListPropertyGrid::DeleteColumn(int column)
{
    wxListCtrl::DeleteColumn(column);
    if (column >= 0 && static_cast<size_t>(column) < m_Headings.size())
        m_Headings.RemoveAt(column);
    return true;
}

namespace
{
struct SortData
{
    wxString key;
    bool ascending;
};

// Item data are object pointers; a row lacking the property compares equal, and descending order
// negates the result.
int wxCALLBACK CompareRows(wxIntPtr a, wxIntPtr b, wxIntPtr data)
{
    const auto* sd = reinterpret_cast<const SortData*>(data);
    auto* oa = reinterpret_cast<pqObjectWithProperties*>(a);
    auto* ob = reinterpret_cast<pqObjectWithProperties*>(b);
    pqProperty* pa = oa ? oa->FindPropertyByLabel(sd->key) : nullptr;
    pqProperty* pb = ob ? ob->FindPropertyByLabel(sd->key) : nullptr;
    if (!pa || !pb)
        return 0;
    const int c = pa->Compare(pb);
    return sd->ascending ? c : -c;
}
}  // namespace

// Selected objects are collected first because rows move; each is then found again by its item
// data and reselected.
void pqBaseListPropertyGrid::SortByColumn(int column, bool ascending)
{
    if (column == -1)
        column = m_SortColumn;
    std::vector<pqObjectWithProperties*> selected;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(GetRowObject(row));
    // SortData lives on this stack frame and is read by CompareRows only during SortItems.
    SortData sd{column >= 0 && static_cast<size_t>(column) < m_Headings.size() ? m_Headings[column] : wxString(),
                ascending};
    SortItems(&CompareRows, reinterpret_cast<wxIntPtr>(&sd));
    for (pqObjectWithProperties* o : selected)
    {
        const long row = FindItem(-1, reinterpret_cast<wxUIntPtr>(o));
        if (row != -1)
            SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

// The object is fetched before DeleteItem, while the row index still names it.
bool pqBaseListPropertyGrid::RemoveItem(long row, bool deselect)
{
    pqObjectWithProperties* o = GetRowObject(row);
    if (deselect && o && o->IsSelected())
        o->SetSelected(false, true, 0);
    DeleteItem(row);
    return true;
}

// Deselects each selected row's object with code 0 but leaves the rows selected in the list.
void pqBaseListPropertyGrid::ClearFocus()
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    {
        SetItemState(row, 0, wxLIST_STATE_FOCUSED);
        if (pqObjectWithProperties* o = GetRowObject(row))
            o->SetSelected(false, true, 0);
    }
}

// Uses the code from the last bound mouse press, so keyboard selection reuses a stale one.
void pqBaseListPropertyGrid::OnItemSelected(wxListEvent& event)
{
    if (pqObjectWithProperties* o = GetRowObject(event.GetIndex()))
    {
        o->SetSelected(true, true, m_SelectModifiers);
        ObjectSelectedHook(o);
    }
    event.Skip();
}

void pqBaseListPropertyGrid::OnItemDeselected(wxListEvent& event)
{
    if (pqObjectWithProperties* o = GetRowObject(event.GetIndex()))
    {
        o->SetSelected(false, true, m_DeselectModifiers);
        ObjectDeselectedHook(o);
    }
    event.Skip();
}

void pqBaseListPropertyGrid::OnItemActivated(wxListEvent& event)
{
    if (pqObjectWithProperties* o = GetRowObject(event.GetIndex()))
        o->OnActivated();
    event.Skip();
}

// The direction flips on every click, whatever the column, so the first click sorts descending.
void pqBaseListPropertyGrid::OnColumnClick(wxListEvent& event)
{
    m_Ascending = !m_Ascending;
    SortByColumn(event.GetColumn(), m_Ascending);
    m_SortColumn = event.GetColumn();
}

// Bits 1, 2 and 4 stand for Ctrl, Shift and Alt, plus 8 or 16 for the press: Shift with a right
// press gives 2 + 16 = 18.
void pqBaseListPropertyGrid::OnMouseDown(wxMouseEvent& event)
{
    int code = 0;
    if (event.ControlDown())
        code |= 1;
    if (event.ShiftDown())
        code |= 2;
    if (event.AltDown())
        code |= 4;
    if (event.LeftDown())
        code += 8;
    if (event.RightDown())
        code += 16;
    m_SelectModifiers = code;
    // Deselection keeps only the Control bit.
    m_DeselectModifiers = static_cast<unsigned char>(code & 1);
    event.Skip();
}

void pqBaseListPropertyGrid::OnKeyDown(wxKeyEvent& event)
{
    // Needs Control alone, so Ctrl+Shift+A does not match. Selects every row's object with code 0
    // and sets no list row state.
    if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'A')
        for (long row = 0; row < GetItemCount(); ++row)
            if (pqObjectWithProperties* o = GetRowObject(row))
                o->SetSelected(true, true, 0);
    event.Skip();
}

void pqBaseListPropertyGrid::ObjectSelectedHook(pqObjectWithProperties*) {}
void pqBaseListPropertyGrid::ObjectDeselectedHook(pqObjectWithProperties*) {}
