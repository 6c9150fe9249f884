#pragma once
#include "Library/Object/Pool.h"

#include <wx/arrstr.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    std::unordered_map<wxString, pqSortMarker*> m_FirstByValue;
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

    // An object's key values, read once: when it is inserted, or when the
    // position index is rebuilt and a bisection first meets it.
    struct KeyValue
    {
        const wxString* m_Text = nullptr;  // a text (not a number), interned
        double m_Number = 0;
        bool m_Has = false;
        bool m_IsNumber = false;
    };
    using KeyValues = std::vector<KeyValue>;

    struct Entry
    {
        Node m_Node;
        KeyValues m_Keys;
        bool m_Read = false;
    };

    // Positions of the list's nodes in blocks, so that the node at a position
    // is found, a node inserted or taken out, and the position of a node
    // found, without walking the list: each costs a search among the block
    // starts and a move within one block of at most 2 * BlockSize entries.
    class PositionIndex
    {
    public:
        void Rebuild(pqObjectWithPropertiesPool& list);
        size_t Size() const { return m_Size; }
        Node At(size_t position) const;
        Entry& EntryAt(size_t position);
        void Insert(size_t position, Node node, KeyValues&& keys);
        // The position of a node of the list, or -1 when it is not indexed.
        long PositionOf(Node node) const;
        void Erase(size_t position);

    private:
        struct Block
        {
            std::vector<Entry> m_Entries;
            size_t m_Index = 0;  // in m_Blocks
        };
        size_t BlockOf(size_t position) const;
        void Renumber(size_t fromBlock);

        std::vector<std::unique_ptr<Block>> m_Blocks;
        std::vector<size_t> m_Starts;  // position of each block's first node
        std::unordered_map<const void*, Block*> m_BlockOfNode;
        size_t m_Size = 0;
    };

    void ReadKeys(pqObjectWithProperties* object, KeyValues& keys);
    // 1 when the new object sorts before the other, -1 after, 0 when every
    // key is equal or missing on either side.
    int CompareWith(pqObjectWithProperties* object, pqObjectWithProperties* other) const;
    // The same against the key values cached for the entry at a position.
    int CompareWithEntry(const KeyValues& keys, size_t position);
    bool KeepsOrderSafe(const KeyValues& keys) const;
    // Whether the bisection from the scan start would place the keys at the
    // position (ordered list only).
    bool FitsAt(const KeyValues& keys, size_t position, size_t scanStart, size_t count);
    void SyncIndex();
    void LowerStarts(pqMarkerList& markers, int position);

    wxArrayString m_SortKeys;
    pqMarkerList m_TopMarkers;
    int m_LastInsert = 0;
    size_t m_NextHint = 0;  // just after the last insertion

    PositionIndex m_Positions;
    std::unordered_set<wxString> m_Texts;  // the interned key texts
    unsigned long m_IndexRevision = static_cast<unsigned long>(-1);
    // True while the list is known to be in order under a comparison that is
    // a strict weak order; then an insertion finds its place by bisection,
    // which lands where the scan of the list would.
    bool m_Ordered = true;
    unsigned long m_OrderedAddRevision = 0;
};
