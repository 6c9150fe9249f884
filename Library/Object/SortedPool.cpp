#include "Library/Object/SortedPool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cwchar>

namespace
{
// An insertion or removal moves up to 2 * BlockSize entries within a block
// and renumbers the starts of the blocks after it: about the square root of
// a large show's fixtures (tens of thousands) balances the two.
const size_t BlockSize = 64;

bool IsDigit(wxUint32 c)
{
    return c >= '0' && c <= '9';
}

// A character as the natural order weighs it: ASCII stands for itself. No
// character above it has a one-byte form in the program's (C or UTF-8)
// locale, so each gets a negative value of its own, in code order: they sort
// before every ASCII character and never compare equal to one another.
long CharWeight(wxUint32 c)
{
    if (c < 128)
        return static_cast<long>(c);
    return static_cast<long>(c) - 0x110000L;
}

int DecimalDigits(long long value)
{
    if (value < 0)
        value = -value;
    int digits = 1;
    while (value >= 10)
    {
        value /= 10;
        ++digits;
    }
    return digits;
}

// A value text under which the natural order stays a strict weak order: a
// number that is not NaN, or a text without digits (the digit rule of the
// text comparison is the only one that can make it cyclic).
bool IsOrderSafeValue(const wxString& value)
{
    double number = 0;
    if (pqObjectFilter::ToNumber(value, number))
        return !std::isnan(number);
    for (wxUniChar c : value)
        if (IsDigit(c.GetValue()))
            return false;
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------
// Marker lists

pqSortMarker* pqMarkerList::Append(std::unique_ptr<pqSortMarker> marker)
{
    pqSortMarker* raw = marker.get();
    m_Markers.push_back(std::move(marker));
    m_FirstByValue.emplace(raw->m_Value, raw);  // keeps the first of a value
    return raw;
}

pqSortMarker* pqMarkerList::FindFirst(const wxString& value) const
{
    auto it = m_FirstByValue.find(value);
    return it == m_FirstByValue.end() ? nullptr : it->second;
}

void pqMarkerList::Clear()
{
    m_FirstByValue.clear();
    m_Markers.clear();
}

// ---------------------------------------------------------------------------
// Position index

void pqSortedPool::PositionIndex::Rebuild(pqObjectWithPropertiesPool& list)
{
    m_Blocks.clear();
    m_Starts.clear();
    m_BlockOfNode.clear();
    m_Size = 0;
    for (auto node = list.GetFirst(); node; node = node->GetNext())
    {
        if (m_Blocks.empty() || m_Blocks.back()->m_Entries.size() >= BlockSize)
        {
            m_Blocks.push_back(std::make_unique<Block>());
            m_Blocks.back()->m_Index = m_Blocks.size() - 1;
            m_Starts.push_back(m_Size);
        }
        m_Blocks.back()->m_Entries.push_back(Entry{node, KeyValues(), false});
        m_BlockOfNode[node] = m_Blocks.back().get();
        ++m_Size;
    }
}

size_t pqSortedPool::PositionIndex::BlockOf(size_t position) const
{
    // The last block whose start is at or before the position.
    auto it = std::upper_bound(m_Starts.begin(), m_Starts.end(), position);
    return it == m_Starts.begin() ? 0 : static_cast<size_t>(it - m_Starts.begin()) - 1;
}

void pqSortedPool::PositionIndex::Renumber(size_t fromBlock)
{
    for (size_t b = fromBlock; b < m_Blocks.size(); ++b)
    {
        m_Blocks[b]->m_Index = b;
        m_Starts[b] = b == 0 ? 0 : m_Starts[b - 1] + m_Blocks[b - 1]->m_Entries.size();
    }
}

pqSortedPool::Node pqSortedPool::PositionIndex::At(size_t position) const
{
    if (position >= m_Size)
        return Node();
    const size_t b = BlockOf(position);
    return m_Blocks[b]->m_Entries[position - m_Starts[b]].m_Node;
}

pqSortedPool::Entry& pqSortedPool::PositionIndex::EntryAt(size_t position)
{
    const size_t b = BlockOf(position);
    return m_Blocks[b]->m_Entries[position - m_Starts[b]];
}

void pqSortedPool::PositionIndex::Insert(size_t position, Node node, KeyValues&& keys)
{
    if (m_Blocks.empty())
    {
        m_Blocks.push_back(std::make_unique<Block>());
        m_Starts.push_back(0);
    }
    position = std::min(position, m_Size);
    // At a block boundary the earlier block takes the node, so appending works.
    const size_t b = position == 0 ? 0 : BlockOf(position - 1);
    Block& block = *m_Blocks[b];
    auto& entries = block.m_Entries;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position - m_Starts[b]),
                   Entry{node, std::move(keys), true});
    m_BlockOfNode[node] = &block;
    ++m_Size;
    for (size_t i = b + 1; i < m_Starts.size(); ++i)
        ++m_Starts[i];
    if (entries.size() >= 2 * BlockSize)
    {
        auto tail = std::make_unique<Block>();
        tail->m_Entries.assign(std::make_move_iterator(entries.begin() + BlockSize),
                               std::make_move_iterator(entries.end()));
        entries.resize(BlockSize);
        for (const Entry& moved : tail->m_Entries)
            m_BlockOfNode[moved.m_Node] = tail.get();
        m_Blocks.insert(m_Blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
        m_Starts.insert(m_Starts.begin() + static_cast<std::ptrdiff_t>(b) + 1, 0);
        Renumber(b + 1);
    }
}

long pqSortedPool::PositionIndex::PositionOf(Node node) const
{
    auto it = m_BlockOfNode.find(node);
    if (it == m_BlockOfNode.end())
        return -1;
    const Block& block = *it->second;
    for (size_t i = 0; i < block.m_Entries.size(); ++i)
        if (block.m_Entries[i].m_Node == node)
            return static_cast<long>(m_Starts[block.m_Index] + i);
    return -1;
}

void pqSortedPool::PositionIndex::Erase(size_t position)
{
    if (position >= m_Size)
        return;
    const size_t b = BlockOf(position);
    auto& entries = m_Blocks[b]->m_Entries;
    auto at = entries.begin() + static_cast<std::ptrdiff_t>(position - m_Starts[b]);
    m_BlockOfNode.erase(at->m_Node);
    entries.erase(at);
    --m_Size;
    if (entries.empty() && m_Blocks.size() > 1)
    {
        m_Blocks.erase(m_Blocks.begin() + static_cast<std::ptrdiff_t>(b));
        m_Starts.erase(m_Starts.begin() + static_cast<std::ptrdiff_t>(b));
        Renumber(b);
        return;
    }
    for (size_t i = b + 1; i < m_Starts.size(); ++i)
        --m_Starts[i];
}

// ---------------------------------------------------------------------------

pqSortedPool::pqSortedPool(const wxString& keys, int capacity) : pqPool(capacity)
{
    m_SortKeys = SplitString(keys, wxT(','));
}

pqSortedPool::pqSortedPool(int capacity) : pqPool(capacity)
{
}

pqSortedPool::~pqSortedPool()
{
    m_TopMarkers.Clear();
    m_SortKeys.Clear();
}

void pqSortedPool::AddSortKey(const wxString& key, int position)
{
    if (position >= 0 && static_cast<size_t>(position) <= m_SortKeys.GetCount())
        m_SortKeys.Insert(key, position);
    else
        m_SortKeys.Add(key);
    // Objects already in the pool are not re-sorted under the new keys.
    if (!m_Objects.IsEmpty())
        m_Ordered = false;
}

// ---------------------------------------------------------------------------
// Natural order

bool pqSortedPool::ReadNumberAt(const wxString& text, size_t position, long long& value)
{
    if (position >= text.length())
        return false;
    const wchar_t* rest = text.wc_str() + position;
    if (std::wcslen(rest) != text.length() - position)
        return false;
    wchar_t* end = nullptr;
    errno = 0;
    const long long v = std::wcstoll(rest, &end, 10);
    if (end == rest || *end != L'\0' || errno == ERANGE)
        return false;
    value = v;
    return true;
}

namespace
{
// The natural order of two texts that are not both numbers and differ.
int CompareTexts(const wxString& a, const wxString& b)
{
    const int result = a.length() <= b.length() ? 1 : -1;
    const size_t shorter = std::min(a.length(), b.length());
    size_t i = 0;
    while (i < shorter)
    {
        const wxUint32 ca = a[i].GetValue();
        const wxUint32 cb = b[i].GetValue();
        const long wa = CharWeight(ca);
        const long wb = CharWeight(cb);
        if (IsDigit(ca) && IsDigit(cb))
        {
            long long na = 0, nb = 0;
            if (pqSortedPool::ReadNumberAt(a, i, na) && pqSortedPool::ReadNumberAt(b, i, nb))
            {
                if (na < nb)
                    return 1;
                if (na > nb)
                    return -1;
                if (wa < wb)
                    return 1;
                if (wa > wb)
                    return -1;
                i += static_cast<size_t>(DecimalDigits(na)) + 1;
                continue;
            }
        }
        if (wa < wb)
            return 1;
        if (wa > wb)
            return -1;
        ++i;
    }
    return result;
}

int CompareRead(const wxString& a, bool aNumber, double x, const wxString& b, bool bNumber, double y)
{
    if (a == b)
        return 0;
    if (aNumber && !bNumber)
        return 1;
    if (bNumber && !aNumber)
        return -1;
    if (aNumber && bNumber)
    {
        if (x < y)
            return 1;
        if (x > y)
            return -1;
        return 0;
    }
    return CompareTexts(a, b);
}
}  // namespace

int pqSortedPool::CompareValues(const wxString& a, const wxString& b)
{
    if (a == b)
        return 0;
    double x = 0, y = 0;
    const bool aNumber = pqObjectFilter::ToNumber(a, x);
    const bool bNumber = pqObjectFilter::ToNumber(b, y);
    return CompareRead(a, aNumber, x, b, bNumber, y);
}

// ---------------------------------------------------------------------------
// Adding

void pqSortedPool::ReadKeys(pqObjectWithProperties* object, KeyValues& keys)
{
    const size_t n = m_SortKeys.GetCount();
    keys.assign(n, KeyValue());
    for (size_t k = 0; k < n; ++k)
    {
        if (pqProperty* p = object->FindProperty(m_SortKeys[k]))
        {
            KeyValue& key = keys[k];
            key.m_Has = true;
            const wxString text = p->GetValueAsString();
            key.m_IsNumber = pqObjectFilter::ToNumber(text, key.m_Number);
            // Numbers compare by value alone; only texts are kept (interned).
            if (!key.m_IsNumber)
                key.m_Text = &*m_Texts.insert(text).first;
        }
    }
}

int pqSortedPool::CompareWith(pqObjectWithProperties* object, pqObjectWithProperties* other) const
{
    for (size_t k = 0; k < m_SortKeys.GetCount(); ++k)
    {
        pqProperty* mine = object->FindProperty(m_SortKeys[k]);
        pqProperty* theirs = mine ? other->FindProperty(m_SortKeys[k]) : nullptr;
        if (!theirs)
            continue;
        const int r = CompareValues(mine->GetValueAsString(), theirs->GetValueAsString());
        if (r != 0)
            return r;
    }
    return 0;
}

int pqSortedPool::CompareWithEntry(const KeyValues& keys, size_t position)
{
    Entry& entry = m_Positions.EntryAt(position);
    if (!entry.m_Read)
    {
        ReadKeys(entry.m_Node->GetData(), entry.m_Keys);
        entry.m_Read = true;
    }
    const KeyValues& other = entry.m_Keys;
    for (size_t k = 0; k < keys.size() && k < other.size(); ++k)
    {
        const KeyValue& a = keys[k];
        const KeyValue& b = other[k];
        if (!a.m_Has || !b.m_Has)
            continue;
        if (a.m_IsNumber != b.m_IsNumber)
            return a.m_IsNumber ? 1 : -1;
        if (a.m_IsNumber)
        {
            // Equal texts are equal numbers, so the value alone decides.
            if (a.m_Number < b.m_Number)
                return 1;
            if (a.m_Number > b.m_Number)
                return -1;
            continue;
        }
        // Interned: the same text is the same pointer, different texts never
        // compare equal.
        if (a.m_Text == b.m_Text)
            continue;
        return CompareTexts(*a.m_Text, *b.m_Text);
    }
    return 0;
}

bool pqSortedPool::FitsAt(const KeyValues& keys, size_t position, size_t scanStart, size_t count)
{
    // In an ordered list "sorts before the entry" is false up to some
    // position and true from there on, so the bisection's answer is the
    // position where it turns: an earlier position that still holds the
    // turn (or an end of the range) is that answer, found in two compares.
    if (position < scanStart || position > count)
        return false;
    if (position > scanStart && CompareWithEntry(keys, position - 1) == 1)
        return false;
    return position == count || CompareWithEntry(keys, position) == 1;
}

bool pqSortedPool::KeepsOrderSafe(const KeyValues& keys) const
{
    for (const KeyValue& key : keys)
        if (!key.m_Has || (key.m_IsNumber ? std::isnan(key.m_Number) : !IsOrderSafeValue(*key.m_Text)))
            return false;
    return true;
}

void pqSortedPool::SyncIndex()
{
    if (m_IndexRevision != m_Revision || m_Positions.Size() != m_Objects.GetCount())
    {
        m_Positions.Rebuild(m_Objects);
        m_IndexRevision = m_Revision;
    }
    // Objects that came in through the plain pool may stand anywhere.
    if (m_OrderedAddRevision != m_AddRevision)
    {
        m_Ordered = m_Objects.IsEmpty();
        m_OrderedAddRevision = m_AddRevision;
    }
}

bool pqSortedPool::Add(pqObjectWithProperties* object, bool notify, bool continuing)
{
    if (m_SortKeys.IsEmpty())
        return pqPool::Add(object, notify, false);
    pqSortMarker* marker = FindMarker(object);
    if (marker)
    {
        InsertSorted(object, marker, continuing, notify);
        return true;
    }
    auto top = std::make_unique<pqSortMarker>();
    top->m_Start = 0;
    top->m_Level = 0;
    top->m_Value = object->GetValueText(m_SortKeys[0]);
    marker = m_TopMarkers.Append(std::move(top));
    InsertSorted(object, marker, false, notify);
    m_LastInsert = static_cast<int>(m_Objects.GetCount());
    return true;
}

pqSortMarker* pqSortedPool::FindMarker(pqObjectWithProperties* object)
{
    if (m_SortKeys.IsEmpty())
        return nullptr;
    pqSortMarker* found = m_TopMarkers.FindFirst(object->GetValueText(m_SortKeys[0]));
    if (!found)
        return nullptr;
    size_t level = 0;
    while (found->m_Children.GetCount() > 0 && level + 1 < m_SortKeys.GetCount())
    {
        ++level;
        pqSortMarker* child = found->m_Children.FindFirst(object->GetValueText(m_SortKeys[level]));
        if (!child)
            break;
        found = child;
    }
    return found;
}

void pqSortedPool::InsertSorted(pqObjectWithProperties* object, pqSortMarker* marker, bool continuing, bool notify)
{
    SyncIndex();
    KeyValues keys;
    ReadKeys(object, keys);
    if (!KeepsOrderSafe(keys))
        m_Ordered = false;

    const size_t count = m_Objects.GetCount();
    size_t position = count;  // where the object goes
    size_t scanStart = 0;
    for (;;)
    {
        const long long start = continuing ? static_cast<long long>(m_LastInsert) - 1 : marker->m_Start;
        scanStart = start < 0 ? 0 : (static_cast<size_t>(start) >= count ? count : static_cast<size_t>(start));
        // The first object from the scan start before which the new one sorts.
        size_t before = count;
        if (m_Ordered && FitsAt(keys, m_NextHint, scanStart, count))
            before = m_NextHint;
        else if (m_Ordered)
        {
            size_t lo = scanStart, hi = count;
            while (lo < hi)
            {
                const size_t mid = lo + (hi - lo) / 2;
                if (CompareWithEntry(keys, mid) == 1)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            before = lo;
        }
        else
        {
            size_t q = scanStart;
            for (Node node = m_Positions.At(q); node; node = node->GetNext(), ++q)
            {
                if (CompareWith(object, node->GetData()) == 1)
                {
                    before = q;
                    break;
                }
            }
        }
        if (before < count && continuing)
        {
            // Out of the running order: start over from the group's start.
            continuing = false;
            continue;
        }
        position = before;
        break;
    }

    // The bisection only looked from the scan start: the object before it
    // must not sort after the new one, or the list is out of order from now on.
    if (m_Ordered && position == scanStart && position > 0 &&
        CompareWithEntry(keys, position - 1) == 1)
        m_Ordered = false;

    // Runs of like objects land one after another: the next may fit here.
    m_NextHint = position + 1;
    AddSubMarkers(marker, static_cast<int>(position), object);
    if (position < count)
    {
        Node at = m_Positions.At(position);
        Node inserted = m_Objects.Insert(at, object);
        m_Positions.Insert(position, inserted, std::move(keys));
        IndexAdded(object, inserted, position == 0 ? pqPointerCounts::AtFront : pqPointerCounts::InMiddle);
    }
    else
    {
        Node inserted = m_Objects.Append(object);
        m_Positions.Insert(position, inserted, std::move(keys));
        IndexAdded(object, inserted, pqPointerCounts::AtBack);
        if (continuing)
            m_LastInsert = static_cast<int>(position) + 1;
    }
    ++m_Revision;
    m_IndexRevision = m_Revision;
    if (notify)
        NotifyListeners(pqEVT_POOL_CHANGED, nullptr, -1, wxEmptyString);
}

void pqSortedPool::AddSubMarkers(pqSortMarker* marker, int start, pqObjectWithProperties* object)
{
    const int keys = static_cast<int>(m_SortKeys.GetCount());
    while (marker->m_Level < keys - 2)
    {
        auto child = std::make_unique<pqSortMarker>();
        child->m_Level = marker->m_Level + 1;
        child->m_Start = start;
        child->m_Value = object->GetValueText(m_SortKeys[child->m_Level]);
        marker = marker->m_Children.Append(std::move(child));
    }
}

// ---------------------------------------------------------------------------
// Removing, clearing, walking

void pqSortedPool::LowerStarts(pqMarkerList& markers, int position)
{
    for (size_t i = 0; i < markers.GetCount(); ++i)
    {
        pqSortMarker* m = markers.Item(i);
        if (m->m_Start >= position)
            --m->m_Start;
        LowerStarts(m->m_Children, position);
    }
}

void pqSortedPool::LowerMarkerStarts(int position)
{
    LowerStarts(m_TopMarkers, position);
}

void pqSortedPool::RemoveObject(pqObjectWithProperties* object)
{
    // Every entry of the object goes, first to last. Marker starts are lowered
    // at each entry's position in the list as it stood before the removal
    // began: the earlier entries taken out stood before it.
    int removedBefore = 0;
    for (int entries = IndexCount(object); entries > 0; --entries)
    {
        SyncIndex();
        Node node = FirstNode(object);
        if (!node)
            break;
        const long position = m_Positions.PositionOf(node);
        if (position < 0)
            break;
        m_Positions.Erase(static_cast<size_t>(position));
        // The index follows this removal; a listener's change below is seen
        // through the revision as before.
        m_IndexRevision = m_Revision + 1;
        pqPool::Remove(object, true, true, false);
        LowerMarkerStarts(static_cast<int>(position) + removedBefore);
        ++removedBefore;
    }
}

void pqSortedPool::Clear(bool notify, bool deleteObjects, bool deselect)
{
    m_TopMarkers.Clear();
    pqPool::Clear(notify, deleteObjects, deselect);
    m_Positions.Rebuild(m_Objects);
    m_IndexRevision = m_Revision;
    m_Texts.clear();
    m_Ordered = true;
    m_OrderedAddRevision = m_AddRevision;
}

void pqSortedPool::Resort()
{
    if (m_Objects.IsEmpty())
        return;
    std::vector<pqObjectWithProperties*> objects;
    objects.reserve(m_Objects.GetCount());
    for (auto node = m_Objects.GetFirst(); node; node = node->GetNext())
        objects.push_back(node->GetData());
    Clear(false, false, false);
    for (pqObjectWithProperties* object : objects)
        Add(object, false, false);
}

pqObjectWithProperties* pqSortedPool::GetPrevious(pqObjectWithProperties* object, bool wrap)
{
    if (m_Objects.IsEmpty())
        return nullptr;
    pqObjectWithProperties* last = m_Objects.GetLast()->GetData();
    Node node = FirstNode(object);
    if (!node)
        return wrap ? last : nullptr;
    if (auto prev = node->GetPrevious())
        return prev->GetData();
    return wrap ? last : nullptr;
}

pqObjectWithProperties* pqSortedPool::GetNext(pqObjectWithProperties* object, bool wrap)
{
    Node node = FirstNode(object);
    if (m_Objects.IsEmpty() || !node)
        return nullptr;
    if (auto next = node->GetNext())
        return next->GetData();
    return wrap ? m_Objects.GetFirst()->GetData() : nullptr;
}
