/*
 * A panel that lists a pqPool's objects that pass its filter entry, in a virtual list of cached
 * rows. Each pqListRow keeps the cell texts, icons, colours and search texts read from its object;
 * rows the filter removes are parked in m_Parked by object and come back when the filter lets
 * them, so texts are read once rather than on every keystroke. Pool notifications (OnPoolChanged)
 * and object events add, update and remove rows, deferring work during bulk updates and coalescing
 * rebuild requests on a timer. Every listed object holds a reference from the panel and every
 * parked one a reference from m_ParkedWatcher, whose change and deletion events mark parked rows
 * stale or drop them. Selecting a row deselects objects of another kind or not listed, with a
 * cached kind rule that skips the walk when nothing else changed.
 */
#include "Library/Dialogs/FilterList.h"

#include "Library/Object/DebugPrint.h"
#include "Library/Object/Pool.h"
#include "Library/Object/PoolPrint.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/thread.h>

#include <algorithm>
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
// Property whose text is taken as an object's kind by the selection rule.
const wxString kDescription = wxT("GenericDescription");

// Callers of this cast rely on the sender being a pqObjectWithProperties.
pqObjectWithProperties* EventObject(wxCommandEvent& event)
{
    return static_cast<pqObjectWithProperties*>(event.GetEventObject());
}
}  // namespace

// The default constructor leaves m_List null; the methods that touch rows check for it first.
pqFilterList::pqFilterList() = default;

pqFilterList::pqFilterList(wxWindow* parent, wxWindowID id, pqPool* pool, const wxString& name,
                           const wxString& baseFilter)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxT("panel"))
{
    // The watcher is a separate handler, so events from parked objects reach OnParkedObjectEvent
    // and not the panel's own object handlers.
    m_RebuildTimer.SetOwner(this, ID_TIMER);
    m_ParkedWatcher.Bind(pqEVT_OBJECT_CHANGED, &pqFilterList::OnParkedObjectEvent, this);
    m_ParkedWatcher.Bind(pqEVT_OBJECT_STATE_CHANGED, &pqFilterList::OnParkedObjectEvent, this);
    m_ParkedWatcher.Bind(pqEVT_OBJECT_DELETED, &pqFilterList::OnParkedObjectEvent, this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Auto-completion and the Refresh button are on; without a pool the entry starts with no
    // objects.
    m_FilterCombo = new pqFilterComboCtrl(this, ID_FILTER, pool ? &pool->GetList() : nullptr, baseFilter, true, true);
    sizer->Add(m_FilterCombo, 0, wxEXPAND | wxALL, 2);
    // A virtual list keeps its own order: the toolkit's sorted insertion
    // does not apply to it.
    m_List = new pqVirtualObjectList(this, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_NONE);
    // The list measures its first column's text with this panel's font.
    m_List->SetFirstColumnMeasure([this](const wxString& text) { return TextWidth(text); });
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

    // The destructor and SetPool undo this reference.
    if (m_ObjectPool)
        m_ObjectPool->AddReference(this);
    // No columns exist yet, so this goes to Rebuild, which lists nothing until columns are added
    // (AppendRow refuses rows without columns).
    Refresh();

    // Ctrl+Up and Ctrl+Down come in as menu commands, which OnMenu hands to MoveFocusedObject.
    wxAcceleratorEntry entries[2];
    entries[0].Set(wxACCEL_CTRL, WXK_UP, ID_MOVE_UP);
    entries[1].Set(wxACCEL_CTRL, WXK_DOWN, ID_MOVE_DOWN);
    SetAcceleratorTable(wxAcceleratorTable(2, entries));
}

pqFilterList::~pqFilterList()
{
    // The timer stops and the parked references go before the rows' references are released.
    m_RebuildTimer.Stop();
    DropParked();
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
        // A failed release is only logged.
        if (!m_ObjectPool->RemoveReference(this))
            DebugPrint(wxT("Remove Ref m_ObjectPool failed\n"));
    }
}

// ---------------------------------------------------------------------------
// Rows

long pqFilterList::FindRow(pqObjectWithProperties* object) const
{
    // -1 when there is no list or no row for the object.
    return m_List ? m_List->FindObjectRow(object) : -1;
}

int pqFilterList::TextWidth(const wxString& text) const
{
    return GetTextExtent(text).GetWidth();
}

void pqFilterList::ForgetShown(pqObjectWithProperties* object)
{
    // m_Shown marks the rows that count as shown for GetShownObjects and HasShownRow.
    if (pqListRow* row = m_List ? m_List->FindRowOf(object) : nullptr)
        row->m_Shown = false;
}

bool pqFilterList::HasShownRow(pqObjectWithProperties* object) const
{
    const pqListRow* row = m_List ? m_List->FindRowOf(object) : nullptr;
    return row && row->m_Shown;
}

pqObjectWithPropertiesPool& pqFilterList::GetShownObjects()
{
    // Read from the rows when asked (printing): rows come and go by the
    // thousand with every keystroke.
    m_ShownObjects.Clear();
    if (m_List)
        for (const auto& row : m_List->GetRows())
            if (row->m_Shown)
                m_ShownObjects.Append(row->m_Object);
    return m_ShownObjects;
}

void pqFilterList::ForgetAllShown()
{
    m_ShownObjects.Clear();
    if (m_List)
        for (const auto& row : m_List->GetRows())
            row->m_Shown = false;
}

void pqFilterList::ClearRows()
{
    // ClearRows differs from DropAllRows by also clearing the list's focus; both release one
    // reference per row, and both invalidate the kind rule since the listed set changes.
    m_List->ClearFocus();
    ForgetAllShown();
    for (long row = 0; row < m_List->GetItemCount(); ++row)
        if (pqObjectWithProperties* object = m_List->GetRowObject(row))
            object->RemoveReference(this);
    m_List->RemoveAllRows();
    m_KindRuleClean = false;
}

void pqFilterList::DropAllRows()
{
    // Rows only: the objects keep their selection, and a new row of a
    // selected object comes back selected.
    for (size_t row = 0; row < m_List->GetRowCount(); ++row)
        if (pqObjectWithProperties* object = m_List->GetRowObject(static_cast<long>(row)))
            object->RemoveReference(this);
    ForgetAllShown();
    m_List->RemoveAllRows();
    m_KindRuleClean = false;
}

void pqFilterList::MeasureVisibleRows()
{
    // Measures from the top visible row over at least 50 rows: top row 100 with 20 rows per page
    // measures rows 100 to 150.
    const long top = std::max(0L, m_List->GetTopItem());
    m_List->MeasureRows(top, top + std::max(m_List->GetCountPerPage(), 50));
}

void pqFilterList::Refresh()
{
    if (!m_List)
        return;
    // A changed column set, or none at all, needs every row read again, so it takes the full
    // Rebuild; otherwise rows are added and removed incrementally.
    if (m_ColumnsChanged || m_ColumnNames.empty())
    {
        Rebuild();
        return;
    }
    m_List->ClearFocus();
    m_List->Freeze();
    ApplyFilter();
    m_List->Thaw();
    if (m_List->GetItemCount() > 0)
        m_List->EnsureVisible(0);
    MeasureVisibleRows();
    ++m_RebuildCount;
}

void pqFilterList::Rebuild(bool keepSelection)
{
    if (!m_List)
        return;
    // Parked rows are dropped first: their texts belong to the old column set.
    m_ColumnsChanged = false;
    DropParked();
    if (keepSelection)
        DropAllRows();
    ClearRows();
    pqObjectWithPropertiesPool found;
    // Filling also uses up a pending Alt+Return request to select the matches.
    m_FilterCombo->FillFiltered(found);
    // The rows are made in the cache and shown at once: nothing is drawn
    // row by row.
    m_List->Freeze();
    for (auto node = found.GetFirst(); node; node = node->GetNext())
        AppendRow(node->GetData());
    // Restores the list's kept order once, after all rows are in.
    m_List->SortByColumn(-1, true);
    m_List->Thaw();
    if (m_List->GetItemCount() > 0)
        m_List->EnsureVisible(0);
    MeasureVisibleRows();
    ++m_RebuildCount;
}

void pqFilterList::ReadCells(pqObjectWithProperties* object, std::vector<wxString>& texts, std::vector<int>& images,
                             wxListItem* first)
{
    // One text and one image per column, asked of the object by column name; c == 0 also hands
    // back the whole first cell, with its colours.
    texts.resize(m_ColumnNames.size());
    images.resize(m_ColumnNames.size());
    for (size_t c = 0; c < m_ColumnNames.size(); ++c)
    {
        wxListItem cell;
        cell.SetColumn(static_cast<int>(c));
        object->GetCellInfo(m_ColumnNames[c], cell);
        images[c] = cell.GetImage();
        if (c == 0 && first)
            *first = cell;
        // Swapping moves the text into the row without copying it.
        texts[c].swap(cell.m_text);
    }
}

bool pqFilterList::AppendRow(pqObjectWithProperties* object)
{
    // Refuses with no list, no columns, no object or a row already listed, so an object is never
    // listed twice.
    if (!m_List || m_ColumnNames.empty() || !object || m_List->HasRow(object))
        return false;
    // A parked row is reused (Unpark re-reads it if stale); only an object seen for the first time
    // is read here.
    auto row = Unpark(object);
    if (!row)
    {
        row = std::make_unique<pqListRow>();
        row->m_Object = object;
        ReadRow(*row);
    }
    row->m_Selected = object->IsSelected();
    row->m_Shown = true;
    // The reference is taken only once the list has accepted the row, so each listed row holds
    // exactly one.
    if (!m_List->AppendRow(std::move(row)))
        return false;
    object->AddReference(this);
    return true;
}

void pqFilterList::ReadRow(pqListRow& row)
{
    pqObjectWithProperties* object = row.m_Object;
    wxListItem first;
    ReadCells(object, row.m_Texts, row.m_Images, &first);
    // The first cell's colours are those of the whole row.
    row.m_Attr.reset();
    // A row gets its own attributes only when the first cell sets a colour; otherwise the list's
    // defaults apply.
    if (first.GetTextColour().IsOk() || first.GetBackgroundColour().IsOk())
        row.m_Attr = std::make_unique<wxItemAttr>(first.GetTextColour(), first.GetBackgroundColour(), GetFont());
    m_FilterCombo->ReadFilterTexts(object, row.m_Search);
    row.m_Stale = false;
    row.TextsChanged();
}

// Search texts for the filter: from the listed row, else from the parked row, else from a row read
// now and parked. Texts read under another column set are read again.
const pqFilterTexts* pqFilterList::CachedTexts(pqObjectWithProperties* object, unsigned long columns)
{
    pqListRow* row = m_List->FindRowOf(object);
    if (!row)
    {
        auto it = m_Parked.find(object);
        if (it == m_Parked.end())
        {
            // Read once; from now on the filter looks at its texts.
            auto fresh = std::make_unique<pqListRow>();
            fresh->m_Object = object;
            ReadRow(*fresh);
            row = fresh.get();
            Park(std::move(fresh));
            // The fresh row lives on only if Park kept it; an object outside the pool is refused
            // and its row destroyed, so null is returned instead of the dangling pointer.
            if (m_Parked.count(object) == 0)
                return nullptr;
            return &row->m_Search;
        }
        row = it->second.get();
        if (row->m_Stale)
            ReadRow(*row);
    }
    if (row->m_Search.m_Columns != columns)
        m_FilterCombo->ReadFilterTexts(object, row->m_Search);
    return &row->m_Search;
}

void pqFilterList::UpdateFlatRows()
{
    // The table of pool objects and their rows holds while the pool, its revision, the list's
    // dropped-row serial, the park serial and the object count are all unchanged; any difference
    // rebuilds the whole table.
    const bool valid = m_FlatPool == m_ObjectPool && m_FlatPoolRevision == m_ObjectPool->GetRevision() &&
                       m_FlatListSerial == m_List->GetDroppedSerial() && m_FlatParkSerial == m_ParkSerial &&
                       m_FlatObjects.size() == m_ObjectPool->GetCount();
    if (valid)
        return;
    m_FlatObjects.clear();
    m_FlatRows.clear();
    pqObjectWithPropertiesPool& objects = m_ObjectPool->GetList();
    for (auto node = objects.GetFirst(); node; node = node->GetNext())
    {
        pqObjectWithProperties* object = node->GetData();
        pqListRow* row = m_List->FindRowOf(object);
        if (!row)
        {
            auto it = m_Parked.find(object);
            if (it != m_Parked.end())
            {
                row = it->second.get();
            }
            else
            {
                // Read once; from now on the filter looks at its texts.
                auto fresh = std::make_unique<pqListRow>();
                fresh->m_Object = object;
                ReadRow(*fresh);
                // Parking a new object does not bump m_ParkSerial, so the table built in this loop
                // is still valid afterwards; a refused park bumps it and the null row is stored.
                Park(std::move(fresh));
                auto parked = m_Parked.find(object);
                row = parked != m_Parked.end() ? parked->second.get() : nullptr;
            }
        }
        m_FlatObjects.push_back(object);
        m_FlatRows.push_back(row);
    }
    m_FlatPool = m_ObjectPool;
    m_FlatPoolRevision = m_ObjectPool->GetRevision();
    m_FlatListSerial = m_List->GetDroppedSerial();
    m_FlatParkSerial = m_ParkSerial;
}

const pqFilterTexts* pqFilterList::FlatTexts(size_t index, unsigned long columns)
{
    // Null for an object whose row could not be parked.
    pqListRow* row = m_FlatRows[index];
    if (!row)
        return nullptr;
    // Only parked rows are re-read here; listed rows are kept current by UpdateRow.
    if (row->m_Parked && row->m_Stale)
        ReadRow(*row);
    if (row->m_Search.m_Columns != columns)
        m_FilterCombo->ReadFilterTexts(row->m_Object, row->m_Search);
    return &row->m_Search;
}

void pqFilterList::Park(std::unique_ptr<pqListRow> row)
{
    pqObjectWithProperties* object = row ? row->m_Object : nullptr;
    // Only the pool's objects come back through the filter.
    if (!object || !m_ObjectPool || !m_ObjectPool->Contains(object))
    {
        // A row of an object outside the pool is destroyed, and the serial bump makes the flat
        // table rebuild without it.
        ++m_ParkSerial;
        return;
    }
    auto it = m_Parked.find(object);
    if (it != m_Parked.end())
    {
        // Replacing a parked row keeps the watcher reference already taken for it.
        ++m_ParkSerial;  // the row held before goes
        row->m_Parked = true;
        it->second = std::move(row);
        return;
    }
    row->m_Parked = true;
    // Nodes of unparked rows are used again: rows move in and out by the
    // thousand with every keystroke.
    if (m_SpareParkedNodes.empty())
    {
        m_Parked.emplace(object, std::move(row));
    }
    else
    {
        // Reuses a node extracted by Unpark, so parking allocates no map node.
        auto node = std::move(m_SpareParkedNodes.back());
        m_SpareParkedNodes.pop_back();
        node.key() = object;
        node.mapped() = std::move(row);
        m_Parked.insert(std::move(node));
    }
    // Taken only for a new entry, so each parked object holds one watcher reference.
    object->AddReference(&m_ParkedWatcher);
}

std::unique_ptr<pqListRow> pqFilterList::Unpark(pqObjectWithProperties* object)
{
    auto it = m_Parked.find(object);
    if (it == m_Parked.end())
        return nullptr;
    // The node is kept for reuse. The serial is not bumped: the row object itself moves into the
    // list, so the flat table's pointer to it stays valid.
    auto node = m_Parked.extract(it);
    std::unique_ptr<pqListRow> row = std::move(node.mapped());
    m_SpareParkedNodes.push_back(std::move(node));
    row->m_Parked = false;
    object->RemoveReference(&m_ParkedWatcher);
    if (row->m_Stale)
        ReadRow(*row);
    return row;
}

// release is false when the watcher's reference must not be touched.
void pqFilterList::ForgetParked(const void* object, bool release)
{
    auto it = m_Parked.find(object);
    if (it == m_Parked.end())
        return;
    if (release)
        it->second->m_Object->RemoveReference(&m_ParkedWatcher);
    m_Parked.erase(it);
    ++m_ParkSerial;
}

void pqFilterList::DropParked()
{
    // A parked object that was deleted has left already (its deletion event).
    for (auto& entry : m_Parked)
        entry.second->m_Object->RemoveReference(&m_ParkedWatcher);
    m_Parked.clear();
    ++m_ParkSerial;
}

void pqFilterList::OnParkedObjectEvent(wxCommandEvent& event)
{
    // The sender may be in its destructor: by address first.
    auto it = m_Parked.find(event.GetEventObject());
    if (it == m_Parked.end())
        return;
    if (event.GetEventType() == pqEVT_OBJECT_DELETED)
    {
        // A deleted object's entry is erased without calling the dying object; any other event
        // marks the row stale, so it is read again when it is next used or unparked.
        m_Parked.erase(it);
        ++m_ParkSerial;
    }
    else
        it->second->m_Stale = true;
}

void pqFilterList::AddObjectRow(pqObjectWithProperties* object)
{
    if (!AppendRow(object))
        return;
    // Only the new last row is measured.
    m_List->MeasureRow(static_cast<long>(m_List->GetRowCount()) - 1);
    m_List->ShowRows();
}

void pqFilterList::UpdateRow(long row)
{
    pqObjectWithProperties* object = m_List ? m_List->GetRowObject(row) : nullptr;
    if (!object || m_ColumnNames.empty())
        return;
    // Texts and icons only: the colours given at insertion stay.
    std::vector<wxString> texts;
    std::vector<int> images;
    ReadCells(object, texts, images, nullptr);
    // The search texts are read again too, so the next filtering pass sees the change.
    if (pqListRow* r = m_List->GetRow(row))
        m_FilterCombo->ReadFilterTexts(object, r->m_Search);
    m_List->UpdateRow(row, std::move(texts), std::move(images));
}

bool pqFilterList::MatchesFilter(pqObjectWithProperties* object, pqObjectWithPropertiesPool* list)
{
    // With a list, the test is membership in it; without, the combined filter runs on this one
    // object.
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
    // The first selected row, or row 0 when none is selected.
    return m_List->GetRowObject(selected != -1 ? selected : 0);
}

// ---------------------------------------------------------------------------
// Filter and pool

void pqFilterList::SetFilter(const wxString& text)
{
    if (!m_FilterCombo)
        return;
    // A new base filter keeps the typed text and applies both through Refresh.
    m_FilterCombo->SetBaseFilter(text);
    Refresh();
}

void pqFilterList::OnFilterApplied(wxCommandEvent&)
{
    if (!m_List)
        return;
    // The panel stays shown (a hidden notebook page makes the notebook switch
    // tabs); its drawing waits until the rows have settled.
    Freeze();
    ApplyFilter();
    if (m_List->GetItemCount() > 0)
        m_List->EnsureVisible(0);
    MeasureVisibleRows();
    Thaw();
}

void pqFilterList::ApplyFilter()
{
    // The listed set is about to change, so the kind rule no longer holds.
    m_KindRuleClean = false;
    if (m_ColumnNames.empty())
    {
        m_List->ShowRows();
        return;
    }
    // The pass's lists keep their storage from one keystroke to the next (a
    // nested pass, from a listener, starts with empty ones).
    std::vector<pqObjectWithProperties*> found, coming, dropped, selected;
    // The scratch vectors are swapped out for the pass and back at its end, so a nested pass
    // started by a listener finds them empty and cannot disturb this one's.
    found.swap(m_Scratch[0]);
    coming.swap(m_Scratch[1]);
    dropped.swap(m_Scratch[2]);
    selected.swap(m_Scratch[3]);
    std::vector<std::unique_ptr<pqListRow>> taken;
    taken.swap(m_ScratchRows);
    coming.clear();
    dropped.clear();
    selected.clear();
    taken.clear();

    // Search texts read under another column stamp are read again during the pass.
    const unsigned long columns = m_FilterCombo->GetFilterColumnsStamp();
    // Each row that passes is stamped with this pass number; rows left with an older stamp are the
    // ones dropped below.
    const unsigned long pass = ++m_Pass;
    // When the entry filters the pool's own list, objects are matched by index through the cached
    // flat table; otherwise through CachedTexts, found by object.
    if (m_ObjectPool && m_FilterCombo->GetObjects() == &m_ObjectPool->GetList())
    {
        // Over the pool's objects with their rows, found once and kept.
        UpdateFlatRows();
        m_FilterCombo->FillFilteredAt(m_FlatKept, m_FlatObjects, [this, columns](size_t i) {
            return FlatTexts(i, columns);
        });
        // Rows that pass keep their place; the others go, from the last to
        // the first, and wait parked until the filter lets them back.
        // Listeners of the selection the filter may make could drop rows.
        const bool rowsKept = m_FlatListSerial == m_List->GetDroppedSerial() && m_FlatParkSerial == m_ParkSerial;
        for (size_t i : m_FlatKept)
        {
            pqListRow* row = rowsKept ? m_FlatRows[i] : m_List->FindRowOf(m_FlatObjects[i]);
            // A passing object whose row is parked or absent is queued to be appended.
            if (row && !row->m_Parked)
                row->m_Pass = pass;
            else
                coming.push_back(m_FlatObjects[i]);
        }
    }
    else
    {
        m_FilterCombo->FillFiltered(found, [this, columns](pqObjectWithProperties* object) {
            return CachedTexts(object, columns);
        });
        for (pqObjectWithProperties* object : found)
        {
            if (pqListRow* row = m_List->FindRowOf(object))
                row->m_Pass = pass;
            else
                coming.push_back(object);
        }
    }
    for (const auto& row : m_List->GetRows())
        if (row->m_Pass != pass)
        {
            pqObjectWithProperties* object = row->m_Object;
            // A dropped row gives up its reference and stops counting as shown before it leaves
            // the list.
            object->RemoveReference(this);
            row->m_Shown = false;
            dropped.push_back(object);
            if (object->IsSelected())
                selected.push_back(object);
        }
    // With no selected object among the dropped, the unstamped rows go quietly; otherwise they go
    // with notification, last to first.
    if (selected.empty())
    {
        m_List->TakeUnmarkedRows(pass, taken);
    }
    else
    {
        // Selected objects are deselected with notification first, from the
        // last row to the first; a listener may change the rows meanwhile.
        std::reverse(dropped.begin(), dropped.end());
        taken = m_List->TakeRows(dropped, true);
    }
    // The removed rows are parked, so a later keystroke can bring them back without reading them
    // again.
    for (auto& row : taken)
        Park(std::move(row));
    for (pqObjectWithProperties* object : coming)
        AppendRow(object);

    taken.clear();
    m_ScratchRows.swap(taken);
    found.swap(m_Scratch[0]);
    coming.swap(m_Scratch[1]);
    dropped.swap(m_Scratch[2]);
    selected.swap(m_Scratch[3]);
    // An empty list only needs showing; a non-empty one is put back in its kept order.
    if (m_List->GetRowCount() > 0)
        m_List->SortByColumn(-1, true);
    else
        m_List->ShowRows();
}

void pqFilterList::OnPoolChanged(wxCommandEvent& event)
{
    // A worker thread may raise the bulk codes; the rows are touched on the
    // GUI thread only.
    if (!wxThread::IsMain())
    {
        // The clone is queued to this panel and handled again on the GUI thread.
        wxQueueEvent(this, event.Clone());
        return;
    }
    if (!m_List)
        return;
    auto* object = static_cast<pqObjectWithProperties*>(event.GetClientData());
    switch (event.GetInt())
    {
    case pqPOOL_OBJECT_ADDED:
        // Additions during a bulk update are skipped: the update's end rebuilds the list.
        if (m_BulkUpdate)
            return;
        if (!m_ColumnNames.empty() && object && !HasShownRow(object) && MatchesFilter(object) &&
            AppendRow(object))
            m_List->MeasureRow(static_cast<long>(m_List->GetRowCount()) - 1);
        // The new row takes its place in the kept order.
        m_List->SortByColumn(-1, true);
        break;
    case pqPOOL_OBJECT_REMOVED:
    {
        // The parked entry is forgotten even during a bulk update, with its watcher reference
        // released.
        ForgetParked(object, true);
        if (m_BulkUpdate)
            return;
        const long row = FindRow(object);
        if (row == -1)
            return;
        if (m_RemovingSelected)
        {
            // Removing the selected objects: their rows go together at the
            // end. Until then a row only shows the texts it has read.
            if (m_RemovedRows.insert(object).second)
            {
                object->RemoveReference(this);
                ForgetShown(object);
            }
            return;
        }
        // The reference is released after the row leaves the list.
        m_List->RemoveItem(row, false);
        object->RemoveReference(this);
        ForgetShown(object);
        break;
    }
    case pqPOOL_OBJECT_CHANGED:
        // Skipped while a rebuild waits, since the rebuild reads every row again.
        if (m_BulkUpdate || m_RebuildPending || !object)
            return;
        ObjectChanged(object);
        break;
    case pqPOOL_CLEARED:
        if (m_BulkUpdate)
            return;
        // Whatever the pool deleted has already left through its deletion
        // event; drop every remaining row at once.
        DropParked();
        DropAllRows();
        break;
    case pqPOOL_BEGIN_UPDATE:
        m_BulkUpdate = true;
        break;
    case pqPOOL_END_UPDATE:
        m_BulkUpdate = false;
        // The rebuild after a bulk update keeps object selection.
        Rebuild(true);
        break;
    case pqPOOL_REBUILD:
        m_RebuildPending = true;
        // The timer runs only while a rebuild waits: an idle list costs no
        // wake-ups.
        if (!m_RebuildTimer.IsRunning())
            m_RebuildTimer.StartOnce(ms_RebuildInterval);
        break;
    // Any other code rebuilds the list from scratch.
    default:
        Rebuild();
        break;
    }
}

void pqFilterList::OnTimer(wxTimerEvent&)
{
    // Nothing happens when the pending request was already served or there is no list.
    if (!m_RebuildPending || !m_List)
        return;
    m_RebuildPending = false;
    Rebuild(true);
}

void pqFilterList::SetPool(pqPool* pool)
{
    // Parked rows belong to the old pool and are released first.
    DropParked();
    if (m_ObjectPool)
        m_ObjectPool->RemoveReference(this);
    if (pool)
        pool->AddReference(this);
    m_ObjectPool = pool;
    m_KindRuleClean = false;
    if (m_FilterCombo)
        m_FilterCombo->SetObjects(pool ? &pool->GetList() : nullptr);
}

void pqFilterList::ResetPool()
{
    m_ObjectPool = nullptr;
    DropParked();
    ForgetAllShown();
    m_KindRuleClean = false;
}

// ---------------------------------------------------------------------------
// Object events

void pqFilterList::ObjectChanged(pqObjectWithProperties* object)
{
    // Its kind may have changed.
    m_KindRuleClean = false;
    // A parked row is marked stale even if the object no longer matches, so it is read again if it
    // returns.
    auto parked = m_Parked.find(object);
    if (parked != m_Parked.end())
        parked->second->m_Stale = true;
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
    // A listed object that no longer passes loses its reference and its selection; the deselection
    // notifies, so its row is looked up again before removal.
    object->RemoveReference(this);
    object->SetSelected(false, true, 0);
    // The deselection may have moved rows.
    const long now = FindRow(object);
    if (now != -1)
        m_List->RemoveItem(now, false);
    ForgetShown(object);
}

void pqFilterList::OnObjectChanged(wxCommandEvent& event)
{
    if (pqObjectWithProperties* object = EventObject(event))
        ObjectChanged(object);
}

void pqFilterList::OnObjectStateChanged(wxCommandEvent& event)
{
    // State changes refresh texts and icons; the row's colours stay.
    const long row = FindRow(EventObject(event));
    if (row != -1)
        UpdateRow(row);
}

void pqFilterList::OnObjectSelected(wxCommandEvent& event)
{
    pqObjectWithProperties* object = EventObject(event);
    const long row = FindRow(object);
    if (row == -1)
        return;
    // The one selection since the rule last ran is a listed object of the
    // rule's kind: the rule still holds without a walk.
    if (m_KindRuleClean && pqObjectWithProperties::GetSelectionSerial() == m_KindRuleSerial + 1 &&
        object->GetValueText(kDescription) == m_KindRuleKind)
        ++m_KindRuleSerial;
    m_List->SelectRow(row, true);
}

void pqFilterList::OnObjectDeselected(wxCommandEvent& event)
{
    const long row = FindRow(EventObject(event));
    if (row != -1)
        m_List->SelectRow(row, false);
}

void pqFilterList::OnObjectDeleted(wxCommandEvent& event)
{
    // The sender is being destroyed: compare addresses only, never call it.
    void* sender = event.GetEventObject();
    // The pool itself is being deleted: the panel forgets it and leaves the entry with no objects,
    // without releasing anything.
    if (sender == static_cast<void*>(m_ObjectPool))
    {
        m_ObjectPool = nullptr;
        if (m_FilterCombo)
            m_FilterCombo->SetObjects(nullptr);
        return;
    }
    if (!m_List)
        return;
    pqListRow* row = m_List->FindRowOf(sender);
    if (!row)
        return;
    pqObjectWithProperties* object = row->m_Object;
    // A deleted object's row is removed by address, with no reference released on it.
    m_List->RemoveRows({object}, false);
    ForgetShown(object);
}

// ---------------------------------------------------------------------------
// Selection

void pqFilterList::OnListItemSelected(wxListEvent& event)
{
    // Skipped first so other handlers also get the selection, whichever way this returns.
    event.Skip();
    if (!IsShownOnScreen() || !m_ObjectPool)
        return;
    pqObjectWithProperties* selected = m_List->GetRowObject(event.GetIndex());
    if (!selected)
        return;
    const wxString kind = selected->GetValueText(kDescription);
    // Group objects never trigger the rule.
    if (kind == wxT("Group"))
        return;
    // Same kind and no selection change since the rule was recorded: every selected object is
    // already a listed one of this kind.
    if (m_KindRuleClean && kind == m_KindRuleKind &&
        pqObjectWithProperties::GetSelectionSerial() == m_KindRuleSerial)
        return;
    // The others are collected before any is deselected, so the walk does not run while selections
    // change.
    std::vector<pqObjectWithProperties*> others;
    pqObjectWithPropertiesPool* objects = &m_ObjectPool->GetList();
    for (auto node = objects->GetFirst(); node; node = node->GetNext())
        if (node->GetData() != selected && node->GetData()->IsSelected())
            others.push_back(node->GetData());
    for (pqObjectWithProperties* other : others)
        if (other->GetValueText(kDescription) != kind || !HasShownRow(other))
            other->SetSelected(false, true, 0);
    // Every selected object is now a listed one of this kind.
    m_KindRuleClean = true;
    m_KindRuleKind = kind;
    m_KindRuleSerial = pqObjectWithProperties::GetSelectionSerial();
}

void pqFilterList::SyncSelectionToObjects()
{
    if (!m_List)
        return;
    // Selects every listed object, notifying each.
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
    // The next Refresh then rebuilds every row for the new column set.
    m_ColumnsChanged = true;
    m_ColumnLabels.Add(label);
    // The name defaults to the label, and a width of -1 becomes the label's text width plus 70
    // pixels.
    m_ColumnNames.Add(name.empty() ? label : name);
    if (width == -1)
        width = TextWidth(label) + 70;
    m_List->InsertColumn(m_List->GetColumnCount(), label, format, width);
    // The column becomes a search column of the filter and its label a completion word.
    m_FilterCombo->AddFilterChoice(label, m_ColumnNames.Last());
}

void pqFilterList::RemoveColumn(int index)
{
    if (!m_List || index < 0 || static_cast<size_t>(index) >= m_ColumnLabels.size())
        return;
    m_ColumnsChanged = true;
    // The filter drops the column under the same label and name before the arrays lose them.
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
        // The object's key properties are recorded as the columns the column menu offers, and each
        // is shown.
        m_AllColumnLabels.Add(property->GetLabel());
        m_AllColumnNames.Add(property->GetName());
        AddColumn(property->GetLabel(), -1, property->GetName(), 0);
    }
}

void pqFilterList::SetColumns(const wxArrayString& labels, const wxArrayInt& widths)
{
    // Labels and widths must pair up one to one, and there must be at least one.
    if (!m_List || labels.empty() || labels.size() != widths.size())
        return;
    while (m_List->GetColumnCount() > 0)
        RemoveColumn(0);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        // A label not among the offered columns gets an empty name, which AddColumn replaces with
        // the label.
        const int offered = m_AllColumnLabels.Index(labels[i], true, false);
        const wxString name = offered == wxNOT_FOUND ? wxString() : m_AllColumnNames[offered];
        AddColumn(labels[i], widths[i], name, 0);
    }
}

wxArrayInt pqFilterList::GetColumnWidths() const
{
    wxArrayInt widths;
    // Widths come in column order, matching what SetColumns takes.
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
        // Item ids are ID_COLUMN_FIRST plus the offered column's index; OnMenu maps them back, and
        // a column shown now is checked.
        menu->AppendCheckItem(ID_COLUMN_FIRST + static_cast<int>(i), m_AllColumnLabels[i]);
        menu->Check(ID_COLUMN_FIRST + static_cast<int>(i),
                    m_ColumnLabels.Index(m_AllColumnLabels[i], true, false) != wxNOT_FOUND);
    }
    return menu;
}

void pqFilterList::ShowColumnMenu(wxListEvent&)
{
    wxMenu* menu = BuildColumnMenu();
    // The menu is shown modally and deleted by this method.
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
    // The status line is a disabled item, and Remove is offered only while rows are selected.
    menu->Append(ID_STATUS, wxString::Format(_("%d Items, %d Selected"), rows, selected));
    menu->Enable(ID_STATUS, false);
    menu->Append(ID_PRINT, _("Print"));
    if (selected > 0)
        menu->Append(ID_REMOVE, _("Remove"));
    // The object adds its own items; OnMenu hands unknown ids to the same object.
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
    // A column item toggles that column, and Refresh then rebuilds because the column set changed.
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
        // Prints only the objects whose rows count as shown.
        pqPoolPrint::Print(this, GetPrintTitle(), GetPrintSubtitle(), GetShownObjects(), true, true);
        return;
    }
    // Any other id goes to the first selected object, or the first row's object.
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
    // The object changes its order, and the rebuild puts its row where that order now places it.
    object->MoveOrder(up);
    Rebuild();
    const long now = FindRow(object);
    if (now == -1)
        return;
    m_List->SelectRow(now, true);
    // The following row is scrolled into view too when there is one.
    m_List->EnsureVisible(now + 1 < m_List->GetItemCount() ? now + 1 : now);
}

void pqFilterList::RemoveSelectedObjects()
{
    if (!m_List)
        return;
    // The selected objects are collected first because removing them changes the rows.
    std::vector<pqObjectWithProperties*> objects;
    for (size_t row = 0; row < m_List->GetRowCount(); ++row)
        if (m_List->IsRowSelected(static_cast<long>(row)))
            objects.push_back(m_List->GetRowObject(static_cast<long>(row)));
    m_List->ClearFocus();
    if (!m_ObjectPool)
        return;
    // While set, OnPoolChanged gathers the removed objects' rows in m_RemovedRows instead of
    // removing them one by one; removal runs from the last selected row to the first.
    m_RemovingSelected = true;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (*it)
            m_ObjectPool->Remove(*it, true, false, true);
    m_RemovingSelected = false;
    // By address only: the objects are deleted.
    std::vector<pqObjectWithProperties*> gone(m_RemovedRows.begin(), m_RemovedRows.end());
    m_RemovedRows.clear();
    // All gathered rows go in one call, by address.
    m_List->RemoveRows(gone, false);
}
