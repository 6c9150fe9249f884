#include "Library/Dialogs/FilterList.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/thread.h>

#include <unordered_set>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(pqFilterList, wxPanel);

wxBEGIN_EVENT_TABLE(pqFilterList, wxPanel)
    EVT_CONTEXT_MENU(pqFilterList::ShowContextMenu)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_CHANGED, pqFilterList::OnObjectChanged)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_STATE_CHANGED, pqFilterList::OnObjectStateChanged)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_SELECTED, pqFilterList::OnObjectSelected)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DESELECTED, pqFilterList::OnObjectDeselected)
    EVT_COMMAND(wxID_ANY, pqEVT_OBJECT_DELETED, pqFilterList::OnObjectDeleted)
    EVT_COMMAND(wxID_ANY, pqEVT_FILTER_APPLIED, pqFilterList::OnFilterApplied)
    EVT_COMMAND(wxID_ANY, pqEVT_POOL_CHANGED, pqFilterList::OnPoolChanged)
    EVT_TIMER(pqFilterList::ID_TIMER, pqFilterList::OnTimer)
    EVT_LIST_KEY_DOWN(wxID_ANY, pqFilterList::OnListKeyDown)
    EVT_MENU(wxID_ANY, pqFilterList::OnMenu)
wxEND_EVENT_TABLE()

namespace
{
const wxString kDescription = wxT("GenericDescription");

pqObjectWithProperties* EventObject(wxCommandEvent& event)
{
    return static_cast<pqObjectWithProperties*>(event.GetEventObject());
}
}  // namespace

pqFilterList::pqFilterList() = default;

pqFilterList::pqFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name,
                           const wxString& baseFilter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxT("panel"))
{
    m_RebuildTimer.SetOwner(this, ID_TIMER);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_FilterCombo = new pqFilterComboCtrl(this, ID_FILTER, pool ? &pool->GetList() : nullptr, baseFilter, true, true);
    sizer->Add(m_FilterCombo, 0, wxEXPAND | wxALL, 2);
    m_List = new pqBaseListPropertyGrid(this, ID_LIST, wxDefaultPosition, wxDefaultSize,
                                        wxLC_REPORT | wxLC_SORT_ASCENDING | wxBORDER_NONE);
    sizer->Add(m_List, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);

    m_ObjectPool = pool;
    SetName(name);

    Bind(wxEVT_LIST_COL_RIGHT_CLICK, &pqFilterList::OnColumnRightClick, this, ID_LIST);
    Bind(wxEVT_LIST_ITEM_SELECTED, &pqFilterList::OnListItemSelected, this, ID_LIST);

    m_ImageList.Create(16, 16, true, 1);
    m_List->SetImageList(&m_ImageList, wxIMAGE_LIST_SMALL);

    if (m_ObjectPool)
        m_ObjectPool->AddReference(this);
    Refresh();

    wxAcceleratorEntry entries[2];
    entries[0].Set(wxACCEL_CTRL, WXK_UP, ID_MOVE_UP);
    entries[1].Set(wxACCEL_CTRL, WXK_DOWN, ID_MOVE_DOWN);
    SetAcceleratorTable(wxAcceleratorTable(2, entries));

    m_RebuildTimer.Start(ms_RebuildInterval, wxTIMER_CONTINUOUS);
}

pqFilterList::~pqFilterList()
{
    m_RebuildTimer.Stop();
    if (m_List)
    {
        m_List->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
        // Rows may show objects that already left the pool.
        for (long row = 0; row < m_List->GetItemCount(); ++row)
            if (pqObjectWithProperties* object = m_List->GetRowObject(row))
                object->RemoveReference(this);
    }
    if (m_ObjectPool)
    {
        pqObjectWithPropertiesPool* objects = &m_ObjectPool->GetList();
        for (auto node = objects->GetFirst(); node; node = node->GetNext())
            node->GetData()->RemoveReference(this);
        if (!m_ObjectPool->RemoveReference(this))
            DebugPrint(wxT("Remove Ref m_ObjectPool failed\n"));
    }
}

// ---------------------------------------------------------------------------
// Rows

long pqFilterList::FindRow(pqObjectWithProperties* object) const
{
    if (!m_List || m_RowSet.count(object) == 0)
        return -1;
    return m_List->FindItem(-1, reinterpret_cast<wxUIntPtr>(object));
}

int pqFilterList::TextWidth(const wxString& text) const
{
    return GetTextExtent(text).GetWidth();
}

void pqFilterList::ForgetShown(pqObjectWithProperties* object)
{
    if (m_ShownSet.erase(object))
        m_ShownObjects.DeleteObject(object);
}

void pqFilterList::ClearRows()
{
    m_List->ClearFocus();
    m_ShownObjects.Clear();
    m_ShownSet.clear();
    for (long row = 0; row < m_List->GetItemCount(); ++row)
        if (pqObjectWithProperties* object = m_List->GetRowObject(row))
            object->RemoveReference(this);
    m_List->DeleteAllItems();
    m_RowSet.clear();
}

void pqFilterList::DropAllRows()
{
    // Rows only: the objects keep their selection, and a new row of a
    // selected object comes back selected.
    for (long row = 0; row < m_List->GetItemCount(); ++row)
        if (pqObjectWithProperties* object = m_List->GetRowObject(row))
            object->RemoveReference(this);
    m_ShownObjects.Clear();
    m_ShownSet.clear();
    m_List->DeleteAllItems();
    m_RowSet.clear();
}

void pqFilterList::Refresh()
{
    if (!m_List)
        return;
    ClearRows();
    pqObjectWithPropertiesPool found;
    m_FilterCombo->FillFiltered(found);
    m_List->Hide();
    for (auto node = found.GetFirst(); node; node = node->GetNext())
        AddObjectRow(node->GetData());
    m_List->SortByColumn(-1, true);
    m_List->Show();
    if (m_List->GetItemCount() > 0)
        m_List->EnsureVisible(0);
    ++m_RebuildCount;
}

void pqFilterList::AddObjectRow(pqObjectWithProperties* object)
{
    if (!m_List || m_ColumnNames.empty() || !object)
        return;
    wxListItem first;
    first.SetId(m_List->GetItemCount());
    first.SetColumn(0);
    object->GetCellInfo(m_ColumnNames[0], first);
    first.SetFont(GetFont());
    const long row = m_List->InsertItem(first);
    if (row < 0)
        return;
    object->AddReference(this);

    const int width = TextWidth(object->GetDisplayText(m_ColumnNames[0])) + 5;
    if (width > m_List->GetColumnWidth(0))
        m_List->SetColumnWidth(0, width);

    for (size_t c = 1; c < m_ColumnNames.size(); ++c)
    {
        wxListItem cell;
        cell.SetId(row);
        cell.SetColumn(static_cast<int>(c));
        object->GetCellInfo(m_ColumnNames[c], cell);
        cell.SetId(row);
        cell.SetColumn(static_cast<int>(c));
        m_List->SetItem(cell);
    }
    m_List->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(object));
    m_RowSet.insert(object);
    if (object->IsSelected())
        m_List->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    if (m_ShownSet.insert(object).second)
        m_ShownObjects.Append(object);
}

void pqFilterList::UpdateRow(long row)
{
    pqObjectWithProperties* object = m_List ? m_List->GetRowObject(row) : nullptr;
    if (!object)
        return;
    for (size_t c = 0; c < m_ColumnNames.size(); ++c)
    {
        wxListItem cell;
        cell.SetId(row);
        cell.SetColumn(static_cast<int>(c));
        object->GetCellInfo(m_ColumnNames[c], cell);
        m_List->SetItem(row, static_cast<int>(c), cell.GetText(), cell.GetImage());
    }
}

bool pqFilterList::MatchesFilter(pqObjectWithProperties* object, pqObjectWithPropertiesPool* list)
{
    if (list)
        return list->Find(object) != nullptr;
    if (!m_FilterCombo || !object)
        return false;
    // The filter runs over the pool's objects only.
    if (m_ObjectPool && !m_ObjectPool->Contains(object))
        return false;
    return m_FilterCombo->Matches(object);
}

pqObjectWithProperties* pqFilterList::FirstSelectedOrFirstRow() const
{
    if (!m_List || m_List->GetItemCount() == 0)
        return nullptr;
    const long selected = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return m_List->GetRowObject(selected != -1 ? selected : 0);
}

// ---------------------------------------------------------------------------
// Filter and pool

void pqFilterList::SetFilter(const wxString& text)
{
    if (!m_FilterCombo)
        return;
    m_FilterCombo->SetBaseFilter(text);
    Refresh();
}

void pqFilterList::OnFilterApplied(wxCommandEvent&)
{
    if (!m_List)
        return;
    // A tab that is not the current page stays hidden afterwards.
    const bool wasShown = IsShown();
    Hide();
    pqObjectWithPropertiesPool found;
    m_FilterCombo->FillFiltered(found);
    std::unordered_set<pqObjectWithProperties*> rest;
    for (auto node = found.GetFirst(); node; node = node->GetNext())
        rest.insert(node->GetData());

    std::vector<long> dropped;
    for (long row = 0; row < m_List->GetItemCount(); ++row)
    {
        pqObjectWithProperties* object = m_List->GetRowObject(row);
        if (rest.erase(object))
            continue;
        if (object)
            object->RemoveReference(this);
        dropped.push_back(row);
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
    {
        pqObjectWithProperties* object = m_List->GetRowObject(*it);
        ForgetShown(object);
        m_RowSet.erase(object);
        m_List->RemoveItem(*it, true);
    }
    for (auto node = found.GetFirst(); node; node = node->GetNext())
        if (rest.erase(node->GetData()) && m_RowSet.count(node->GetData()) == 0)
            AddObjectRow(node->GetData());
    if (m_List->GetItemCount() > 0)
    {
        m_List->SortByColumn(-1, true);
        if (m_List->GetItemCount() > 0)
            m_List->EnsureVisible(0);
    }
    if (wasShown)
        Show();
}

void pqFilterList::OnPoolChanged(wxCommandEvent& event)
{
    // A worker thread may raise the bulk codes; the rows are touched on the
    // GUI thread only.
    if (!wxThread::IsMain())
    {
        wxQueueEvent(this, event.Clone());
        return;
    }
    if (!m_List)
        return;
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case pqPOOL_OBJECT_ADDED:
        if (m_BulkUpdate)
            return;
        if (!m_ColumnNames.empty() && object && MatchesFilter(object) && m_ShownSet.count(object) == 0)
            AddObjectRow(object);
        m_List->SortByColumn(-1, true);
        break;
    case pqPOOL_OBJECT_REMOVED:
    {
        if (m_BulkUpdate)
            return;
        const long row = FindRow(object);
        if (row == -1)
            return;
        m_RowSet.erase(object);
        m_List->RemoveItem(row, false);
        object->RemoveReference(this);
        ForgetShown(object);
        break;
    }
    case pqPOOL_OBJECT_CHANGED:
        if (m_BulkUpdate || m_RebuildPending || !object)
            return;
        ObjectChanged(object);
        break;
    case pqPOOL_CLEARED:
        if (m_BulkUpdate)
            return;
        // Whatever the pool deleted has already left through its deletion
        // event; drop every remaining row at once.
        DropAllRows();
        break;
    case pqPOOL_BEGIN_UPDATE:
        m_BulkUpdate = true;
        break;
    case pqPOOL_END_UPDATE:
        m_BulkUpdate = false;
        DropAllRows();
        Refresh();
        break;
    case pqPOOL_REBUILD:
        m_RebuildPending = true;
        break;
    default:
        Refresh();
        break;
    }
}

void pqFilterList::OnTimer(wxTimerEvent&)
{
    if (!m_RebuildPending || !m_List)
        return;
    m_RebuildPending = false;
    DropAllRows();
    Refresh();
}

void pqFilterList::SetPool(pqPool* pool)
{
    if (m_ObjectPool)
        m_ObjectPool->RemoveReference(this);
    if (pool)
        pool->AddReference(this);
    m_ObjectPool = pool;
    if (m_FilterCombo)
        m_FilterCombo->SetObjects(pool ? &pool->GetList() : nullptr);
}

void pqFilterList::ResetPool()
{
    m_ObjectPool = nullptr;
    m_ShownObjects.Clear();
    m_ShownSet.clear();
}

// ---------------------------------------------------------------------------
// Object events

void pqFilterList::ObjectChanged(pqObjectWithProperties* object)
{
    const long row = FindRow(object);
    if (row == -1)
    {
        if (MatchesFilter(object))
            AddObjectRow(object);
        return;
    }
    if (MatchesFilter(object))
    {
        UpdateRow(row);
        return;
    }
    object->RemoveReference(this);
    object->SetSelected(false, true, 0);
    // The deselection may have moved rows.
    const long now = FindRow(object);
    if (now != -1)
    {
        m_RowSet.erase(object);
        m_List->RemoveItem(now, false);
    }
    ForgetShown(object);
}

void pqFilterList::OnObjectChanged(wxCommandEvent& event)
{
    if (pqObjectWithProperties* object = EventObject(event))
        ObjectChanged(object);
}

void pqFilterList::OnObjectStateChanged(wxCommandEvent& event)
{
    const long row = FindRow(EventObject(event));
    if (row != -1)
        UpdateRow(row);
}

void pqFilterList::OnObjectSelected(wxCommandEvent& event)
{
    const long row = FindRow(EventObject(event));
    if (row != -1)
        m_List->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void pqFilterList::OnObjectDeselected(wxCommandEvent& event)
{
    const long row = FindRow(EventObject(event));
    if (row != -1)
        m_List->SetItemState(row, 0, wxLIST_STATE_SELECTED);
}

void pqFilterList::OnObjectDeleted(wxCommandEvent& event)
{
    // The sender is being destroyed: compare addresses only, never call it.
    void* sender = event.GetEventObject();
    if (sender == static_cast<void*>(m_ObjectPool))
    {
        m_ObjectPool = nullptr;
        if (m_FilterCombo)
            m_FilterCombo->SetObjects(nullptr);
        return;
    }
    if (!m_List)
        return;
    for (auto it = m_RowSet.begin(); it != m_RowSet.end(); ++it)
    {
        if (static_cast<void*>(*it) != sender)
            continue;
        pqObjectWithProperties* object = *it;
        m_RowSet.erase(it);
        const long row = m_List->FindItem(-1, reinterpret_cast<wxUIntPtr>(object));
        if (row != -1)
        {
            m_List->SetItemPtrData(row, 0);
            m_List->DeleteItem(row);
        }
        ForgetShown(object);
        return;
    }
}

// ---------------------------------------------------------------------------
// Selection

void pqFilterList::OnListItemSelected(wxListEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen() || !m_ObjectPool)
        return;
    pqObjectWithProperties* selected = m_List->GetRowObject(event.GetIndex());
    if (!selected)
        return;
    const wxString kind = selected->GetValueText(kDescription);
    if (kind == wxT("Group"))
        return;
    std::vector<pqObjectWithProperties*> others;
    pqObjectWithPropertiesPool* objects = &m_ObjectPool->GetList();
    for (auto node = objects->GetFirst(); node; node = node->GetNext())
        if (node->GetData() != selected && node->GetData()->IsSelected())
            others.push_back(node->GetData());
    for (pqObjectWithProperties* other : others)
        if (other->GetValueText(kDescription) != kind || m_ShownSet.count(other) == 0)
            other->SetSelected(false, true, 0);
}

void pqFilterList::SyncSelectionToObjects()
{
    if (!m_List)
        return;
    for (long row = 0; row < m_List->GetItemCount(); ++row)
        if (pqObjectWithProperties* object = m_List->GetRowObject(row))
            object->SetSelected(true, true, 0);
}

void pqFilterList::OnListKeyDown(wxListEvent& event)
{
    event.Skip();
}

// ---------------------------------------------------------------------------
// Columns

void pqFilterList::AddColumn(const wxString& label, int width, const wxString& name, int format)
{
    if (!m_List)
        return;
    m_ColumnLabels.Add(label);
    m_ColumnNames.Add(name.empty() ? label : name);
    if (width == -1)
        width = TextWidth(label) + 70;
    m_List->InsertColumn(m_List->GetColumnCount(), label, format, width);
    m_FilterCombo->AddFilterChoice(label, m_ColumnNames.Last());
}

void pqFilterList::RemoveColumn(int index)
{
    if (!m_List || index < 0 || static_cast<size_t>(index) >= m_ColumnLabels.size())
        return;
    m_FilterCombo->RemoveFilterChoice(m_ColumnLabels[index], m_ColumnNames[index]);
    m_ColumnLabels.RemoveAt(index);
    m_ColumnNames.RemoveAt(index);
    m_List->DeleteColumn(index);
}

void pqFilterList::SetColumnsFromObject(pqObjectWithProperties* templateObject)
{
    if (!templateObject || !m_List)
        return;
    while (m_List->GetColumnCount() > 0)
        RemoveColumn(0);
    pqPropertyList keys;
    templateObject->GetKeyProperties(keys);
    for (auto node = keys.GetFirst(); node; node = node->GetNext())
    {
        pqProperty* property = node->GetData();
        m_AllColumnLabels.Add(property->GetLabel());
        m_AllColumnNames.Add(property->GetName());
        AddColumn(property->GetLabel(), -1, property->GetName(), 0);
    }
}

void pqFilterList::SetColumns(const wxArrayString& labels, const wxArrayInt& widths)
{
    if (!m_List || labels.empty() || labels.size() != widths.size())
        return;
    while (m_List->GetColumnCount() > 0)
        RemoveColumn(0);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const int offered = m_AllColumnLabels.Index(labels[i], true, false);
        const wxString name = offered == wxNOT_FOUND ? wxString() : m_AllColumnNames[offered];
        AddColumn(labels[i], widths[i], name, 0);
    }
}

wxArrayInt pqFilterList::GetColumnWidths() const
{
    wxArrayInt widths;
    if (m_List)
        for (int c = 0; c < m_List->GetColumnCount(); ++c)
            widths.Add(m_List->GetColumnWidth(c));
    return widths;
}

wxMenu* pqFilterList::BuildColumnMenu()
{
    auto* menu = new wxMenu;
    for (size_t i = 0; i < m_AllColumnLabels.size(); ++i)
    {
        menu->AppendCheckItem(ID_COLUMN_FIRST + static_cast<int>(i), m_AllColumnLabels[i]);
        menu->Check(ID_COLUMN_FIRST + static_cast<int>(i),
                    m_ColumnLabels.Index(m_AllColumnLabels[i], true, false) != wxNOT_FOUND);
    }
    return menu;
}

void pqFilterList::ShowColumnMenu(wxListEvent&)
{
    wxMenu* menu = BuildColumnMenu();
    PopupMenu(menu);
    delete menu;
}

void pqFilterList::OnColumnRightClick(wxListEvent& event)
{
    ShowColumnMenu(event);
}

// ---------------------------------------------------------------------------
// Menus and commands

wxString pqFilterList::GetPrintTitle()
{
    return wxString();
}

wxString pqFilterList::GetPrintSubtitle()
{
    return wxString();
}

wxMenu* pqFilterList::BuildContextMenu()
{
    auto* menu = new wxMenu;
    const int rows = m_List ? m_List->GetItemCount() : 0;
    const int selected = m_List ? m_List->GetSelectedItemCount() : 0;
    menu->Append(ID_STATUS, wxString::Format(_("%d Items, %d Selected"), rows, selected));
    menu->Enable(ID_STATUS, false);
    menu->Append(ID_PRINT, _("Print"));
    if (selected > 0)
        menu->Append(ID_REMOVE, _("Remove"));
    if (pqObjectWithProperties* object = FirstSelectedOrFirstRow())
        object->AppendContextMenu(menu);
    return menu;
}

void pqFilterList::ShowContextMenu(wxContextMenuEvent&)
{
    wxMenu* menu = BuildContextMenu();
    PopupMenu(menu);
    delete menu;
}

void pqFilterList::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == ID_MOVE_UP || id == ID_MOVE_DOWN)
    {
        MoveFocusedObject(id == ID_MOVE_UP);
        return;
    }
    if (id >= ID_COLUMN_FIRST && id < ID_COLUMN_FIRST + static_cast<int>(m_AllColumnLabels.size()))
    {
        const size_t i = static_cast<size_t>(id - ID_COLUMN_FIRST);
        const wxString label = m_AllColumnLabels[i];
        const int shown = m_ColumnLabels.Index(label, true, false);
        if (shown == wxNOT_FOUND)
            AddColumn(label, -1, m_AllColumnNames[i], 0);
        else
            RemoveColumn(shown);
        Refresh();
        return;
    }
    if (id == ID_REMOVE)
    {
        RemoveSelectedObjects();
        return;
    }
    if (id == ID_RESERVED)
        return;
    if (id == ID_PRINT)
    {
        pqPoolPrint::Print(this, GetPrintTitle(), GetPrintSubtitle(), m_ShownObjects, true, true);
        return;
    }
    if (pqObjectWithProperties* object = FirstSelectedOrFirstRow())
        object->OnContextMenu(event, this);
}

void pqFilterList::MoveFocusedObject(bool up)
{
    if (!m_List)
        return;
    const long row = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    pqObjectWithProperties* object = m_List->GetRowObject(row);
    if (!object)
        return;
    object->MoveOrder(up);
    Refresh();
    const long now = FindRow(object);
    if (now == -1)
        return;
    m_List->SetItemState(now, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_List->EnsureVisible(now + 1 < m_List->GetItemCount() ? now + 1 : now);
}

void pqFilterList::RemoveSelectedObjects()
{
    if (!m_List)
        return;
    std::vector<pqObjectWithProperties*> objects;
    for (long row = m_List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = m_List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        objects.push_back(m_List->GetRowObject(row));
    m_List->ClearFocus();
    if (!m_ObjectPool)
        return;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (*it)
            m_ObjectPool->Remove(*it, true, false, true);
}
