#pragma once
// A list of references to universes of the show, as a switch port keeps its
// Art-Net filter. The list owns no universe; it watches each one it names,
// so a universe deleted from the show leaves the list at once and no entry
// ever points at a dead object. GUI thread only.
#include <wx/event.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

class tbUniverse;

class tbUniverseRefList
{
public:
    tbUniverseRefList();
    tbUniverseRefList(const tbUniverseRefList& other);
    tbUniverseRefList& operator=(const tbUniverseRefList& other);
    ~tbUniverseRefList();

    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    tbUniverse* operator[](size_t index) const { return m_Items[index]; }
    std::vector<tbUniverse*>::const_iterator begin() const { return m_Items.begin(); }
    std::vector<tbUniverse*>::const_iterator end() const { return m_Items.end(); }
    const std::vector<tbUniverse*>& GetItems() const { return m_Items; }

    // A null universe is not appended; the same universe may stand twice.
    void Append(tbUniverse* universe);
    bool Contains(const tbUniverse* universe) const;
    // Removes the first entry of the universe; false when it holds none.
    bool RemoveFirst(const tbUniverse* universe);
    void Clear();

private:
    void Watch(tbUniverse* universe);
    void Unwatch(tbUniverse* universe);
    void OnUniverseDeleted(wxCommandEvent& event);

    std::vector<tbUniverse*> m_Items;
    // The identity each entry's deletion event will carry, taken while the
    // universe was whole; parallel to m_Items.
    std::vector<const wxObject*> m_Keys;
    // One listener on every universe named, with its count of entries.
    struct Watched
    {
        tbUniverse* m_Universe = nullptr;
        size_t m_Count = 0;
    };
    wxEvtHandler m_Watch;
    std::unordered_map<const wxObject*, Watched> m_Watched;
};
