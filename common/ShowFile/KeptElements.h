#pragma once
// Elements of an opened file that could not be made into objects (fixtures
// the library does not know). They belong to the show that was opened and are
// written back unchanged by each of its saves, so another machine's library
// loses nothing.
//
// A kept fixture still holds its ID and its place in the patch: whatever
// hands out fixture IDs or checks the patch counts it as one of the show's
// fixtures, or the user gives its ID to a new fixture and the show holds two
// of one ID once a library knows both. What they hold is read once, as the
// fixture itself reads its element, and kept until the list changes.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class wxXmlNode;

class tbKeptElements
{
public:
    using List = std::vector<std::unique_ptr<wxXmlNode>>;

    // Where one stored patch part starts. The file holds no part's width (the
    // library's cells give it), so only the start address is known.
    struct Start
    {
        int m_UniverseType;
        int m_Universe;
        int m_Address;  // 1 to 512
    };
    // A kept fixture as the show's checks see it.
    struct Fixture
    {
        std::uint32_t m_Id;
        std::vector<Start> m_Starts;  // parts patched to a universe, in file order
    };

    tbKeptElements() = default;
    ~tbKeptElements();
    tbKeptElements(const tbKeptElements&) = delete;
    tbKeptElements& operator=(const tbKeptElements&) = delete;

    // The list's own operations; each change empties what was read from it.
    void push_back(std::unique_ptr<wxXmlNode> element);
    void clear();
    bool empty() const { return m_Elements.empty(); }
    size_t size() const { return m_Elements.size(); }
    List::const_iterator begin() const { return m_Elements.begin(); }
    List::const_iterator end() const { return m_Elements.end(); }

    // The kept fixtures in list order, their IDs, and the highest of them
    // (false when none is kept).
    const std::vector<Fixture>& GetFixtures() const;
    bool HasId(std::uint32_t id) const;
    bool GetHighestId(std::uint32_t& highest) const;

private:
    struct Read
    {
        std::vector<Fixture> m_Fixtures;
        std::unordered_set<std::uint32_t> m_Ids;
        std::uint32_t m_Highest = 0;
    };
    const Read& GetRead() const;

    List m_Elements;
    mutable std::unique_ptr<Read> m_Read;
};

// The kept fixtures of the open show (the main frame's); null: none.
extern tbKeptElements* g_KeptFixtures;
