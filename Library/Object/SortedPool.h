#pragma once
#include "Library/Object/Pool.h"

#include <wx/arrstr.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pqSortMarker;

// Owns the markers of one level of a group, in the order they were made, and
// finds the first one of a value without walking them.
class pqMarkerList
{
public:
    pqSortMarker* Append(std::unique_ptr<pqSortMarker> marker);
    pqSortMarker* FindFirst(const wxString& value) const;
    size_t GetCount() const { return m_Markers.size(); }
    pqSortMarker* Item(size_t index) const { return m_Markers[index].get(); }
    void Clear();

private:
    std::vector<std::unique_ptr<pqSortMarker>> m_Markers;
    std::unordered_map<std::wstring, pqSortMarker*> m_FirstByValue;
};

// Marks where the run of objects sharing a value of the leading keys begins.
struct pqSortMarker
{
    wxString m_Value;
    int m_Start = 0;  // at or before the first object of the group
    int m_Level = 0;  // index of the sort key it groups by
    pqMarkerList m_Children;
};

// A pool kept in the natural order of a list of sort keys (property lookup
// names). Meant to be filled, read in order and thrown away: the values of
// the objects' key properties must not change while they are in it.
class pqSortedPool : public pqPool
{
public:
    explicit pqSortedPool(const wxString& keys, int capacity = 2147483647);
    explicit pqSortedPool(int capacity = 2147483647);
    ~pqSortedPool() override;

    void AddSortKey(const wxString& key, int position = -1);
    const wxArrayString& GetSortKeys() const { return m_SortKeys; }

    // Inserts at the sorted place; after objects that compare equal. A
    // continuing insertion starts its scan at the previous insertion.
    bool Add(pqObjectWithProperties* object, bool notify = true, bool continuing = false);
    void Resort();
    void Clear(bool notify = true, bool deleteObjects = false, bool deselect = false) override;
    void RemoveObject(pqObjectWithProperties* object);

    pqObjectWithProperties* GetPrevious(pqObjectWithProperties* object, bool wrap);
    pqObjectWithProperties* GetNext(pqObjectWithProperties* object, bool wrap);

    // 1 when a sorts before b, -1 after, 0 equal (natural order).
    static int CompareValues(const wxString& a, const wxString& b);
    // The rest of the text from the position as a base-10 integer; false when
    // the rest is not wholly an integer.
    static bool ReadNumberAt(const wxString& text, size_t position, long long& value);

    const pqMarkerList& GetTopMarkers() const { return m_TopMarkers; }
    int GetLastInsertPosition() const { return m_LastInsert; }

protected:
    pqSortMarker* FindMarker(pqObjectWithProperties* object);
    void InsertSorted(pqObjectWithProperties* object, pqSortMarker* marker, bool continuing, bool notify);
    void AddSubMarkers(pqSortMarker* marker, int start, pqObjectWithProperties* object);
    void LowerMarkerStarts(int position);

private:
    using Node = pqObjectWithPropertiesPool::compatibility_iterator;

    // Positions of the list's nodes in blocks, so that the node at a position
    // is found, and a node inserted, without walking the list.
    class PositionIndex
    {
    public:
        void Rebuild(pqObjectWithPropertiesPool& list);
        size_t Size() const { return m_Size; }
        Node At(size_t position) const;
        void Insert(size_t position, Node node);

    private:
        std::vector<std::vector<Node>> m_Blocks;
        size_t m_Size = 0;
    };

    // The new object's key values, read once per insertion.
    struct KeyValues
    {
        std::vector<bool> m_Has;
        std::vector<wxString> m_Values;
    };

    void ReadKeys(pqObjectWithProperties* object, KeyValues& keys) const;
    // 1 when the new object sorts before the other, -1 after, 0 when every
    // key is equal or missing on either side.
    int CompareWith(const KeyValues& keys, pqObjectWithProperties* other) const;
    bool KeepsOrderSafe(const KeyValues& keys) const;
    void SyncIndex();
    void LowerStarts(pqMarkerList& markers, int position);

    wxArrayString m_SortKeys;
    pqMarkerList m_TopMarkers;
    int m_LastInsert = 0;

    PositionIndex m_Positions;
    unsigned long m_IndexRevision = static_cast<unsigned long>(-1);
    // True while the list is known to be in order under a comparison that is
    // a strict weak order; then an insertion finds its place by bisection,
    // which lands where the scan of the list would.
    bool m_Ordered = true;
    unsigned long m_OrderedAddRevision = 0;
};
