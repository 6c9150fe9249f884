#include "Library/PropertyGridBaseClasses/VirtualObjectList.h"

#include "Library/PropertyGridBaseClasses/ObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/StringProperty.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

namespace
{
// Rows out of place are placed (one by one, or sorted and merged) unless
// they outnumber the kept ones.
bool PlacingIsCheaper(size_t outOfPlace, size_t rows)
{
    return outOfPlace <= rows;
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The character as a signed 8-bit value, as the text property weighs it.
int SignedByte(wchar_t c)
{
    const auto v = static_cast<wxUint32>(c);
    if (v < 128)
        return static_cast<int>(v);
    if (v < 256)
        return static_cast<int>(v) - 256;
    return -128;
}

// A whole, finite decimal number (C locale); hexadecimal forms are no decimal.
bool ReadDecimal(const wxString& text, double& value)
{
    if (text.empty() || text.find_first_of(wxT("xXpP")) != wxString::npos)
        return false;
    return text.ToCDouble(&value) && std::isfinite(value);
}

// Two runs of digits that end their texts, by value: -1, 0 or 1.
int CompareDigitRuns(const std::wstring& a, size_t ia, const std::wstring& b, size_t ib)
{
    while (ia + 1 < a.size() && a[ia] == L'0')
        ++ia;
    while (ib + 1 < b.size() && b[ib] == L'0')
        ++ib;
    const size_t la = a.size() - ia, lb = b.size() - ib;
    if (la != lb)
        return la < lb ? -1 : 1;
    const int c = a.compare(ia, la, b, ib, lb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

pqVirtualObjectList::pqVirtualObjectList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style)
    : pqBaseListPropertyGrid(parent, id, pos, size, style | wxLC_VIRTUAL)
{
    Bind(wxEVT_LIST_CACHE_HINT, &pqVirtualObjectList::OnCacheHint, this);
    Bind(wxEVT_LIST_ITEM_FOCUSED, &pqVirtualObjectList::OnItemFocused, this);
}

pqVirtualObjectList::~pqVirtualObjectList()
{
    // The toolkit's list window, destroyed after this part, still reports
    // its current row going.
    Unbind(wxEVT_LIST_ITEM_FOCUSED, &pqVirtualObjectList::OnItemFocused, this);
}

// ---------------------------------------------------------------------------
// Rows

pqListRow* pqVirtualObjectList::GetRow(long row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return nullptr;
    return m_Rows[static_cast<size_t>(row)].get();
}

pqListRow* pqVirtualObjectList::FindRowOf(const void* object) const
{
    auto it = m_ByObject.find(object);
    return it == m_ByObject.end() ? nullptr : it->second;
}

pqObjectWithProperties* pqVirtualObjectList::GetRowObject(long row) const
{
    const pqListRow* r = GetRow(row);
    return r ? r->m_Object : nullptr;
}

void pqVirtualObjectList::Invalidate(size_t from)
{
    m_IndexValidTo = std::min(m_IndexValidTo, from);
    m_SyncFrom = std::min(m_SyncFrom, from);
}

long pqVirtualObjectList::IndexOf(const pqListRow* row) const
{
    if (row->m_Index < m_IndexValidTo && m_Rows[row->m_Index].get() == row)
        return static_cast<long>(row->m_Index);
    // Positions behind the earliest change are numbered again once.
    for (size_t i = m_IndexValidTo; i < m_Rows.size(); ++i)
        m_Rows[i]->m_Index = i;
    m_IndexValidTo = m_Rows.size();
    return static_cast<long>(row->m_Index);
}

long pqVirtualObjectList::FindObjectRow(const pqObjectWithProperties* object) const
{
    const pqListRow* row = object ? FindRowOf(object) : nullptr;
    return row ? IndexOf(row) : -1;
}

bool pqVirtualObjectList::AppendRow(std::unique_ptr<pqListRow> row)
{
    if (!row || !row->m_Object || HasRow(row->m_Object))
    {
        ++m_DroppedSerial;
        return false;
    }
    row->m_Index = m_Rows.size();
    row->m_OutOfPlace = true;
    ++m_OutOfPlace;
    ++m_AppendedTail;
    if (row->m_Selected)
        ++m_SelectedRows;
    m_ByObject[row->m_Object] = row.get();
    if (m_IndexValidTo == m_Rows.size())
        ++m_IndexValidTo;
    m_Rows.push_back(std::move(row));
    return true;
}

void pqVirtualObjectList::UpdateRow(long row, std::vector<wxString> texts, std::vector<int> images)
{
    pqListRow* r = GetRow(row);
    if (!r)
        return;
    r->m_Texts = std::move(texts);
    r->m_Images = std::move(images);
    r->TextsChanged();
    r->m_Stale = false;
    if (!r->m_OutOfPlace)
    {
        r->m_OutOfPlace = true;
        ++m_OutOfPlace;
    }
    RefreshItem(row);
}

void pqVirtualObjectList::RemoveRows(const std::vector<pqObjectWithProperties*>& objects, bool deselectFirst)
{
    ++m_DroppedSerial;
    TakeRows(objects, deselectFirst);
}

template <class Leaves>
bool pqVirtualObjectList::SweepRows(size_t start, Leaves leaves, std::vector<std::unique_ptr<pqListRow>>& taken)
{
    const size_t tailFrom = m_Rows.size() - m_AppendedTail;
    size_t first = m_Rows.size();
    size_t out = start;
    size_t tail = start > tailFrom ? start - tailFrom : 0;  // untouched rows of the appended block
    for (size_t i = start; i < m_Rows.size(); ++i)
    {
        pqListRow& row = *m_Rows[i];
        if (leaves(row))
        {
            first = std::min(first, i);
            if (row.m_OutOfPlace)
            {
                row.m_OutOfPlace = false;
                --m_OutOfPlace;
            }
            if (row.m_Selected)
                --m_SelectedRows;
            taken.push_back(std::move(m_Rows[i]));
            continue;
        }
        if (i >= tailFrom)
            ++tail;
        if (out != i)
            m_Rows[out] = std::move(m_Rows[i]);
        ++out;
    }
    if (first == m_Rows.size())
        return false;
    m_Rows.resize(out);
    m_AppendedTail = std::min(m_AppendedTail, tail);
    Invalidate(first);
    ShowRows();
    return true;
}

std::vector<std::unique_ptr<pqListRow>> pqVirtualObjectList::TakeRows(
    const std::vector<pqObjectWithProperties*>& objects, bool deselectFirst)
{
    std::vector<std::unique_ptr<pqListRow>> taken;
    if (deselectFirst)
        for (pqObjectWithProperties* object : objects)
            // A listener of an earlier deselection may have removed this row.
            if (HasRow(object) && object->IsSelected())
                object->SetSelected(false, true, 0);

    size_t first = m_Rows.size();
    size_t marked = 0;
    for (pqObjectWithProperties* object : objects)
    {
        auto it = m_ByObject.find(object);
        if (it == m_ByObject.end())
            continue;
        pqListRow* row = it->second;
        m_ByObject.erase(it);
        first = std::min(first, static_cast<size_t>(IndexOf(row)));
        row->m_Pass = 0;
        row->m_Taken = true;  // marks it for the compaction below
        ++marked;
    }
    if (marked == 0)
        return taken;
    taken.reserve(marked);
    SweepRows(first,
              [](pqListRow& row) {
                  if (!row.m_Taken)
                      return false;
                  row.m_Taken = false;
                  return true;
              },
              taken);
    return taken;
}

void pqVirtualObjectList::TakeUnmarkedRows(unsigned long pass, std::vector<std::unique_ptr<pqListRow>>& taken)
{
    // One sweep in row order: no lookup per row and no second walk.
    SweepRows(0,
              [this, pass](pqListRow& row) {
                  if (row.m_Pass == pass)
                      return false;
                  m_ByObject.erase(row.m_Object);
                  row.m_Pass = 0;
                  return true;
              },
              taken);
}

bool pqVirtualObjectList::RemoveItem(long row, bool deselectFirst)
{
    if (pqObjectWithProperties* object = GetRowObject(row))
        RemoveRows({object}, deselectFirst);
    return true;
}

void pqVirtualObjectList::RemoveAllRows()
{
    ++m_DroppedSerial;
    m_Rows.clear();
    m_ByObject.clear();
    m_IndexValidTo = 0;
    m_SyncFrom = 0;
    m_OutOfPlace = 0;
    m_AppendedTail = 0;
    m_SelectedRows = 0;
    ShowRows();
}

// ---------------------------------------------------------------------------
// Selection

void pqVirtualObjectList::SetToolkitSelection(size_t row, bool select)
{
    m_Quiet = true;
    SetItemState(static_cast<long>(row), select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    m_Quiet = false;
    m_ToolkitSelected[row] = select;
}

void pqVirtualObjectList::SetRowSelected(pqListRow& row, bool select)
{
    if (row.m_Selected == select)
        return;
    row.m_Selected = select;
    if (select)
        ++m_SelectedRows;
    else
        --m_SelectedRows;
}

void pqVirtualObjectList::SyncSelection(size_t from)
{
    // Nothing selected on either side: nothing to walk.
    if (m_SelectedRows == 0 && GetSelectedItemCount() == 0)
    {
        std::fill(m_ToolkitSelected.begin(), m_ToolkitSelected.end(), 0);
        return;
    }
    // The toolkit keeps a sorted array of selected items: deselecting from
    // the last and selecting from the first keeps it from shifting.
    const size_t end = std::min(m_Rows.size(), m_ToolkitCount);
    if (end == 0)
        return;
    // Whole-list changes in one step each (the toolkit sends no event per
    // item for them).
    if (m_SelectedRows == m_Rows.size() && end == m_Rows.size())
    {
        m_Quiet = true;
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_Quiet = false;
        std::fill(m_ToolkitSelected.begin(), m_ToolkitSelected.end(), 1);
        return;
    }
    size_t deselect = 0;
    for (size_t i = from; i < end; ++i)
        deselect += m_ToolkitSelected[i] && !m_Rows[i]->m_Selected;
    if (deselect > 64)
    {
        m_Quiet = true;
        SetItemState(-1, 0, wxLIST_STATE_SELECTED);
        m_Quiet = false;
        std::fill(m_ToolkitSelected.begin(), m_ToolkitSelected.end(), 0);
        from = 0;
    }
    for (size_t i = end; i-- > from;)
        if (m_ToolkitSelected[i] && !m_Rows[i]->m_Selected)
            SetToolkitSelection(i, false);
    for (size_t i = from; i < end; ++i)
        if (!m_ToolkitSelected[i] && m_Rows[i]->m_Selected)
            SetToolkitSelection(i, true);
}

void pqVirtualObjectList::ShowRows()
{
    const size_t count = m_Rows.size();
    // Items that go away lose their selection first, so the toolkit keeps
    // no selection beyond its end.
    for (size_t i = m_ToolkitCount; i-- > count;)
        if (m_ToolkitSelected[i])
            SetToolkitSelection(i, false);
    if (count != m_ToolkitCount)
    {
        // A shorter list moves the toolkit's current row: no input did.
        m_Quiet = true;
        SetItemCount(static_cast<long>(count));
        m_Quiet = false;
        m_ToolkitSelected.resize(count, 0);
        m_ToolkitCount = count;
    }
    SyncSelection(std::min(m_SyncFrom, count));
    m_SyncFrom = count;
    Refresh();
}

void pqVirtualObjectList::SelectRow(long row, bool select)
{
    pqListRow* r = GetRow(row);
    if (!r)
        return;
    // A row the toolkit does not show yet takes the state when it is shown.
    if (static_cast<size_t>(row) >= m_ToolkitCount || static_cast<size_t>(row) >= m_SyncFrom)
    {
        SetRowSelected(*r, select);
        return;
    }
    SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

bool pqVirtualObjectList::IsRowSelected(long row) const
{
    const pqListRow* r = GetRow(row);
    return r && r->m_Selected;
}

void pqVirtualObjectList::OnItemSelected(wxListEvent& event)
{
    if (m_Quiet)
        return;
    const long index = event.GetIndex();
    if (index >= 0 && static_cast<size_t>(index) < m_ToolkitCount)
        m_ToolkitSelected[static_cast<size_t>(index)] = 1;
    if (pqListRow* row = GetRow(index))
        SetRowSelected(*row, true);
    pqBaseListPropertyGrid::OnItemSelected(event);
}

void pqVirtualObjectList::OnItemDeselected(wxListEvent& event)
{
    if (m_Quiet)
        return;
    const long index = event.GetIndex();
    if (index >= 0 && static_cast<size_t>(index) < m_ToolkitCount)
        m_ToolkitSelected[static_cast<size_t>(index)] = 0;
    if (pqListRow* row = GetRow(index))
        SetRowSelected(*row, false);
    pqBaseListPropertyGrid::OnItemDeselected(event);
}

void pqVirtualObjectList::ClearFocus()
{
    for (size_t i = 0; i < m_Rows.size(); ++i)
    {
        if (!m_Rows[i]->m_Selected)
            continue;
        SetItemState(static_cast<long>(i), 0, wxLIST_STATE_FOCUSED);
        if (pqObjectWithProperties* object = m_Rows[i]->m_Object)
            object->SetSelected(false, true, 0);
    }
}

void pqVirtualObjectList::ReconcileSelection()
{
    m_ReconcilePending = false;
    m_PlainKey = false;
    // The toolkit selects and deselects ranges of a virtual list without an
    // event per row; pass such changes on as the events would have.
    for (size_t i = 0; i < m_ToolkitCount && i < m_Rows.size(); ++i)
    {
        const bool shown = GetItemState(static_cast<long>(i), wxLIST_STATE_SELECTED) != 0;
        if (shown == (m_ToolkitSelected[i] != 0))
            continue;
        wxListEvent event(shown ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED, GetId());
        event.SetEventObject(this);
        event.m_itemIndex = static_cast<long>(i);
        GetEventHandler()->ProcessEvent(event);
        m_ToolkitSelected[i] = shown;
    }
}

void pqVirtualObjectList::ScheduleReconcile()
{
    if (m_ReconcilePending)
        return;
    m_ReconcilePending = true;
    CallAfter([this] { ReconcileSelection(); });
}

void pqVirtualObjectList::OnMouseDown(wxMouseEvent& event)
{
    pqBaseListPropertyGrid::OnMouseDown(event);
    // A press without Ctrl or Shift on a row that is not selected makes it
    // the whole selection. The toolkit, before it selects the row, deselects
    // of a single selected row only the row that was its current one; a row
    // the list selected itself (rows made for selected objects, an object
    // selected elsewhere) or one a Ctrl click left is not, and would stay.
    // The others go here first, whichever way they came to be selected.
    if ((event.LeftDown() || event.RightDown()) && !event.CmdDown() && !event.ShiftDown())
    {
        m_PlainKey = false;
        int flags = 0;
        const long row = HitTest(event.GetPosition(), flags);
        if (row >= 0 && (flags & wxLIST_HITTEST_ONITEM) != 0 && GetItemState(row, wxLIST_STATE_SELECTED) == 0)
        {
            const void* pressed = GetRowObject(row);
            const size_t count = m_ToolkitCount;
            DeselectAllBut(row);
            // Listeners of the deselections added or removed rows: the
            // toolkit then drops the press, and the row is selected here.
            if (m_ToolkitCount != count)
                if (pqListRow* now = FindRowOf(pressed))
                    SelectRow(IndexOf(now), true);
        }
    }
    if (event.ButtonDown() || event.ButtonUp())
        ScheduleReconcile();
}

void pqVirtualObjectList::OnKeyDown(wxKeyEvent& event)
{
    m_PlainKey = !event.CmdDown() && !event.ShiftDown();
    pqBaseListPropertyGrid::OnKeyDown(event);
    ScheduleReconcile();
}

void pqVirtualObjectList::OnItemFocused(wxListEvent& event)
{
    event.Skip();
    // A key without Ctrl or Shift moved the toolkit's current row, which it
    // then selects alone: the other rows go first, as for a press.
    const long index = event.GetIndex();
    if (!m_PlainKey || m_Quiet || index < 0 || static_cast<size_t>(index) >= m_ToolkitCount)
        return;
    DeselectAllBut(index);
}

void pqVirtualObjectList::DeselectAllBut(long keep)
{
    if (m_SelectedRows == 0)
        return;
    const pqListRow* kept = GetRow(keep);
    if (m_SelectedRows == 1 && kept && kept->m_Selected)
        return;
    std::vector<pqObjectWithProperties*> others;
    for (const auto& row : m_Rows)
        if (row->m_Selected && row.get() != kept)
            others.push_back(row->m_Object);
    // From the last row: the toolkit keeps its selected rows in a sorted
    // array, which then does not shift on each deselection.
    for (auto it = others.rbegin(); it != others.rend(); ++it)
    {
        pqObjectWithProperties* object = *it;
        // By address: a listener of an earlier deselection may have removed
        // the row, or the object.
        long row = FindObjectRow(object);
        if (row == -1)
            continue;
        // As the toolkit deselects: its event deselects the object.
        if (static_cast<size_t>(row) < std::min(m_ToolkitCount, m_SyncFrom) &&
            GetItemState(row, wxLIST_STATE_SELECTED) != 0)
            SetItemState(row, 0, wxLIST_STATE_SELECTED);
        // A row the toolkit did not show as selected sent no event.
        row = FindObjectRow(object);
        pqListRow* r = GetRow(row);
        if (r && r->m_Selected)
        {
            SetRowSelected(*r, false);
            object->SetSelected(false, true, m_DeselectModifiers);
        }
    }
}

// ---------------------------------------------------------------------------
// Sorting

void pqVirtualObjectList::ReadKey(pqListRow& row)
{
    pqListRow::SortKey& key = row.m_Key;
    key = pqListRow::SortKey();
    row.m_KeyGeneration = m_KeyGeneration;
    pqProperty* property = row.m_Object ? row.m_Object->FindPropertyByLabel(m_OrderLabel) : nullptr;
    if (!property)
        return;
    key.m_Property = property;
    if (typeid(*property) != typeid(pqStringProperty))
    {
        key.m_Kind = pqListRow::SortKey::Other;
        return;
    }
    key.m_Kind = pqListRow::SortKey::Text;
    const wxString text = property->GetValueAsString();
    key.m_IsNumber = ReadDecimal(text, key.m_Number);
    key.m_Text = text.ToStdWstring();
    size_t from = key.m_Text.size();
    while (from > 0 && IsDigit(key.m_Text[from - 1]))
        --from;
    key.m_DigitsFrom = from;

    if (key.m_IsNumber)
    {
        key.m_Lead.m_Number = key.m_Number;
        key.m_Lead.m_Fast = pqListRow::SortKey::Lead::FastNumber;
        return;
    }
    key.m_Lead.m_Fast = pqListRow::SortKey::Lead::FastText;
    // Weights so that a larger number orders first, as the comparison
    // below puts the larger character first; 0 is past the end.
    const size_t plain = std::min(from, key.m_Text.size());
    key.m_Lead.m_PlainFits = plain <= 8;
    for (size_t i = 0; i < plain && i < 8; ++i)
    {
        const auto weight = static_cast<unsigned long long>(128 - SignedByte(key.m_Text[i]));
        key.m_Lead.m_Prefix[i / 4] |= weight << (48 - 16 * (i % 4));
    }
    key.m_Lead.m_DigitCount = key.m_Text.size() - from;
    size_t digit = from;
    while (digit + 1 < key.m_Text.size() && key.m_Text[digit] == L'0')
        ++digit;
    if (from < key.m_Text.size() && key.m_Text.size() - digit <= 19)
    {
        key.m_Lead.m_DigitsFit = true;
        for (size_t i = digit; i < key.m_Text.size(); ++i)
            key.m_Lead.m_DigitValue = key.m_Lead.m_DigitValue * 10 + static_cast<unsigned long long>(key.m_Text[i] - L'0');
    }
}

int pqVirtualObjectList::CompareKeys(const pqListRow& ra, const pqListRow& rb)
{
    const pqListRow::SortKey& a = ra.m_Key;
    const pqListRow::SortKey& b = rb.m_Key;
    if (a.m_Kind == pqListRow::SortKey::Missing || b.m_Kind == pqListRow::SortKey::Missing)
        return 0;
    if (a.m_Kind != pqListRow::SortKey::Text || b.m_Kind != pqListRow::SortKey::Text)
        return a.m_Property->Compare(b.m_Property);

    // The text property's comparison, on values read once.
    if (a.m_Text == b.m_Text)
        return 0;
    if (a.m_IsNumber)
    {
        if (!b.m_IsNumber)
            return -1;
        return a.m_Number < b.m_Number ? -1 : (a.m_Number > b.m_Number ? 1 : 0);
    }
    if (b.m_IsNumber)
        return 1;
    const int lengthRule = a.m_Text.size() > b.m_Text.size() ? -1 : 1;
    const size_t n = std::min(a.m_Text.size(), b.m_Text.size());
    for (size_t i = 0; i < n; ++i)
    {
        const wchar_t ca = a.m_Text[i];
        const wchar_t cb = b.m_Text[i];
        const int wa = SignedByte(ca);
        const int wb = SignedByte(cb);
        if (IsDigit(ca) && IsDigit(cb) && i >= a.m_DigitsFrom && i >= b.m_DigitsFrom)
        {
            const int byValue = CompareDigitRuns(a.m_Text, i, b.m_Text, i);
            if (byValue != 0)
                return byValue < 0 ? 1 : -1;
            if (wa != wb)
                return wa < wb ? 1 : -1;
            return lengthRule;
        }
        if (wa != wb)
            return wa < wb ? 1 : -1;
    }
    return lengthRule;
}

int pqVirtualObjectList::CompareRows(const pqListRow& ra, const pqListRow& rb)
{
    const int lead = CompareLeads(ra.m_Key.m_Lead, rb.m_Key.m_Lead);
    return lead != 2 ? lead : CompareKeys(ra, rb);
}

int pqVirtualObjectList::CompareLeads(const pqListRow::SortKey::Lead& a, const pqListRow::SortKey::Lead& b)
{
    using Lead = pqListRow::SortKey::Lead;
    if (a.m_Fast == Lead::FastNone || b.m_Fast == Lead::FastNone)
        return 2;
    // Numbers before other texts.
    if (a.m_Fast != b.m_Fast)
        return a.m_Fast == Lead::FastNumber ? -1 : 1;
    if (a.m_Fast == Lead::FastNumber)
        return a.m_Number < b.m_Number ? -1 : (a.m_Number > b.m_Number ? 1 : 0);
    const int half = a.m_Prefix[0] != b.m_Prefix[0] ? 0 : 1;
    const unsigned long long pa = a.m_Prefix[half];
    const unsigned long long pb = b.m_Prefix[half];
    if (pa != pb)
    {
        // The first differing character decides where both are before the
        // digits that end their texts.
        const int shift = 48 - 16 * (__builtin_clzll(pa ^ pb) / 16);
        if (((pa >> shift) & 0xffff) != 0 && ((pb >> shift) & 0xffff) != 0)
            return pa < pb ? -1 : 1;
        return 2;
    }
    if (a.m_PlainFits && b.m_PlainFits)
    {
        // Equal up to the digits: a larger value first; the same value in
        // as many digits is the same text.
        if (a.m_DigitsFit && b.m_DigitsFit)
        {
            if (a.m_DigitValue != b.m_DigitValue)
                return a.m_DigitValue < b.m_DigitValue ? 1 : -1;
            if (a.m_DigitCount == b.m_DigitCount)
                return 0;
        }
        else if (a.m_DigitCount == 0 && b.m_DigitCount == 0)
            return 0;
    }
    return 2;
}

void pqVirtualObjectList::EnsureKey(pqListRow& row)
{
    if (row.m_KeyGeneration == m_KeyGeneration)
        return;
    std::swap(row.m_Key, row.m_SpareKey);
    std::swap(row.m_KeyGeneration, row.m_SpareGeneration);
    if (row.m_KeyGeneration != m_KeyGeneration)
        ReadKey(row);
}

void pqVirtualObjectList::SortRows(std::vector<std::unique_ptr<pqListRow>>& rows, bool ascending)
{
    // The leading parts side by side, so most comparisons touch no row.
    struct Entry
    {
        pqListRow::SortKey::Lead lead;
        pqListRow* row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows.size());
    for (auto& row : rows)
        entries.push_back({row->m_Key.m_Lead, row.release()});
    std::stable_sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        int r = CompareLeads(a.lead, b.lead);
        if (r == 2)
            r = CompareKeys(*a.row, *b.row);
        return ascending ? r < 0 : r > 0;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        rows[i].reset(entries[i].row);
}

void pqVirtualObjectList::FullSort(bool ascending)
{
    for (auto& row : m_Rows)
    {
        EnsureKey(*row);
        row->m_OutOfPlace = false;
    }
    m_OutOfPlace = 0;
    m_AppendedTail = 0;
    SortRows(m_Rows, ascending);
    Invalidate(0);
    ++m_FullSorts;
}

void pqVirtualObjectList::PlaceOutOfPlaceRows(bool ascending)
{
    // Take the rows out, then put each at its place: after the rows it
    // equals, as a stable sort would. Rows appended since the last sort
    // stand together at the end.
    std::vector<std::unique_ptr<pqListRow>> moving;
    moving.reserve(m_OutOfPlace);
    size_t first = m_Rows.size();
    if (m_OutOfPlace == m_AppendedTail)
    {
        first = m_Rows.size() - m_AppendedTail;
        for (size_t i = first; i < m_Rows.size(); ++i)
            moving.push_back(std::move(m_Rows[i]));
        m_Rows.resize(first);
    }
    else
    {
        size_t out = 0;
        for (size_t i = 0; i < m_Rows.size(); ++i)
        {
            if (m_Rows[i]->m_OutOfPlace)
            {
                first = std::min(first, i);
                moving.push_back(std::move(m_Rows[i]));
                continue;
            }
            if (out != i)
                m_Rows[out] = std::move(m_Rows[i]);
            ++out;
        }
        m_Rows.resize(out);
    }
    m_OutOfPlace = 0;
    m_AppendedTail = 0;
    auto before = [ascending](const std::unique_ptr<pqListRow>& a, const std::unique_ptr<pqListRow>& b) {
        const int r = CompareRows(*a, *b);
        return ascending ? r < 0 : r > 0;
    };
    for (auto& row : moving)
    {
        EnsureKey(*row);
        row->m_OutOfPlace = false;
    }
    if (moving.size() * 16 <= m_Rows.size() + 64)
    {
        for (auto& row : moving)
        {
            auto at = std::upper_bound(m_Rows.begin(), m_Rows.end(), row, before);
            first = std::min(first, static_cast<size_t>(at - m_Rows.begin()));
            m_Rows.insert(at, std::move(row));
        }
    }
    else
    {
        // Many: sort them among themselves and merge, the kept rows first
        // among equals.
        SortRows(moving, ascending);
        if (!moving.empty())
            first = std::min(first, static_cast<size_t>(std::upper_bound(m_Rows.begin(), m_Rows.end(),
                                                                         moving.front(), before) -
                                                        m_Rows.begin()));
        std::vector<std::unique_ptr<pqListRow>> merged;
        merged.reserve(m_Rows.size() + moving.size());
        std::merge(std::make_move_iterator(m_Rows.begin()), std::make_move_iterator(m_Rows.end()),
                   std::make_move_iterator(moving.begin()), std::make_move_iterator(moving.end()),
                   std::back_inserter(merged), before);
        m_Rows.swap(merged);
    }
    Invalidate(first);
}

void pqVirtualObjectList::SortByColumn(int column, bool ascending)
{
    if (column == -1)
        column = m_SortColumn;
    wxString label;
    if (column >= 0 && static_cast<size_t>(column) < m_Headings.GetCount())
        label = m_Headings[column];

    const bool kept = m_OrderValid && label == m_OrderLabel && ascending == m_OrderAscending;
    if (label != m_OrderLabel)
    {
        m_OrderLabel = label;
        // Keys read for a column stay good until their row is read again.
        auto known = m_LabelGenerations.find(label);
        if (known == m_LabelGenerations.end())
            known = m_LabelGenerations.emplace(label, ++m_LastGeneration).first;
        m_KeyGeneration = known->second;
    }
    // Rows that are in the kept order stay; only the others move.
    if (kept && PlacingIsCheaper(m_OutOfPlace, m_Rows.size()))
    {
        if (m_OutOfPlace > 0)
            PlaceOutOfPlaceRows(ascending);
    }
    else
        FullSort(ascending);
    m_OrderValid = true;
    m_OrderAscending = ascending;
    ShowRows();
}

bool pqVirtualObjectList::DeleteColumn(int column)
{
    pqBaseListPropertyGrid::DeleteColumn(column);
    // Columns behind it move: the kept order no longer names a known column.
    m_OrderValid = false;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

wxString pqVirtualObjectList::OnGetItemText(long item, long column) const
{
    const pqListRow* row = GetRow(item);
    // Our own selection changes: the toolkit reads the row only for an
    // event that goes nowhere.
    if (!row || m_Quiet || column < 0 || static_cast<size_t>(column) >= row->m_Texts.size())
        return wxString();
    return row->m_Texts[static_cast<size_t>(column)];
}

int pqVirtualObjectList::OnGetItemImage(long item) const
{
    return OnGetItemColumnImage(item, 0);
}

int pqVirtualObjectList::OnGetItemColumnImage(long item, long column) const
{
    const pqListRow* row = GetRow(item);
    if (!row || column < 0 || static_cast<size_t>(column) >= row->m_Images.size())
        return -1;
    return row->m_Images[static_cast<size_t>(column)];
}

wxItemAttr* pqVirtualObjectList::OnGetItemAttr(long item) const
{
    const pqListRow* row = GetRow(item);
    return row ? row->m_Attr.get() : nullptr;
}

void pqVirtualObjectList::MeasureRows(long from, long to)
{
    if (!m_Measure || GetColumnCount() == 0)
        return;
    from = std::max(from, 0L);
    to = std::min(to, static_cast<long>(m_Rows.size()) - 1);
    int widest = 0;
    for (long i = from; i <= to; ++i)
    {
        pqListRow& row = *m_Rows[static_cast<size_t>(i)];
        if (row.m_Measured)
            continue;
        row.m_Measured = true;
        if (!row.m_Texts.empty())
            widest = std::max(widest, m_Measure(row.m_Texts[0]) + 5);
    }
    // Column 0 only grows.
    if (widest > GetColumnWidth(0))
        SetColumnWidth(0, widest);
}

void pqVirtualObjectList::OnCacheHint(wxListEvent& event)
{
    const long from = event.GetCacheFrom();
    const long to = event.GetCacheTo();
    // Called while the list paints: widen afterwards.
    CallAfter([this, from, to] { MeasureRows(from, to); });
}
