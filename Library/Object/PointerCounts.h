#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How often each pointer stands in a list, and where its first entry is: an
// open-addressing table, so that a pool of many objects finds an entry with
// one probe into one array. The first entry is remembered while it is known;
// it is forgotten (null) when an object held more than once loses its first
// entry or gains one in the middle, and the owner then finds it again.
class pqPointerCounts
{
public:
    enum Where
    {
        AtBack,
        AtFront,
        InMiddle,
    };

    int Count(const void* key) const
    {
        if (m_Slots.empty() || !key)
            return 0;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            const Slot& s = m_Slots[i];
            if (s.key == key)
                return s.count;
            if (!s.key)
                return 0;
        }
    }

    // The remembered first entry of the pointer, or null.
    void* First(const void* key) const
    {
        const Slot* s = Find(key);
        return s ? s->first : nullptr;
    }

    void SetFirst(const void* key, void* entry)
    {
        if (Slot* s = const_cast<Slot*>(Find(key)))
            s->first = entry;
    }

    // One more entry of the pointer, placed as given.
    void Increment(const void* key, void* entry = nullptr, Where where = InMiddle)
    {
        if (!key || key == Tombstone())
            return;
        if ((m_Used + 1) * 10 > m_Slots.size() * 7)
            Grow();
        const size_t mask = m_Slots.size() - 1;
        Slot* tomb = nullptr;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            Slot& s = m_Slots[i];
            if (s.key == key)
            {
                ++s.count;
                if (where == AtFront)
                    s.first = entry;
                else if (where == InMiddle)
                    s.first = nullptr;
                return;
            }
            if (s.key == Tombstone() && !tomb)
                tomb = &s;
            if (!s.key)
            {
                Slot* target = tomb ? tomb : &s;
                if (!tomb)
                    ++m_Used;
                target->key = key;
                target->count = 1;
                target->first = entry;
                ++m_Size;
                return;
            }
        }
    }

    // Lowers the count; a count that reaches 0 removes the pointer. The entry
    // taken out, when it was the remembered first one, is forgotten.
    void Decrement(const void* key, const void* entry = nullptr)
    {
        if (m_Slots.empty() || !key)
            return;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            Slot& s = m_Slots[i];
            if (s.key == key)
            {
                if (--s.count <= 0)
                {
                    s.key = Tombstone();
                    s.count = 0;
                    s.first = nullptr;
                    --m_Size;
                }
                else if (!entry || s.first == entry)
                    s.first = nullptr;
                return;
            }
            if (!s.key)
                return;
        }
    }

    void Clear()
    {
        m_Slots.clear();
        m_Used = 0;
        m_Size = 0;
    }

    size_t Size() const { return m_Size; }

private:
    struct Slot
    {
        const void* key = nullptr;
        int count = 0;
        void* first = nullptr;
    };

    const Slot* Find(const void* key) const
    {
        if (m_Slots.empty() || !key)
            return nullptr;
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            const Slot& s = m_Slots[i];
            if (s.key == key)
                return &s;
            if (!s.key)
                return nullptr;
        }
    }

    static const void* Tombstone() { return reinterpret_cast<const void*>(static_cast<uintptr_t>(1)); }
    static size_t Hash(const void* key)
    {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<size_t>(h);
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_Slots);
        size_t capacity = 16;
        while (capacity * 7 < (m_Size + 1) * 20)
            capacity *= 2;
        m_Slots.assign(capacity, Slot());
        m_Used = 0;
        m_Size = 0;
        const size_t mask = capacity - 1;
        for (const Slot& s : old)
        {
            if (!s.key || s.key == Tombstone())
                continue;
            size_t i = Hash(s.key) & mask;
            while (m_Slots[i].key)
                i = (i + 1) & mask;
            m_Slots[i] = s;
            ++m_Used;
            ++m_Size;
        }
    }

    std::vector<Slot> m_Slots;
    size_t m_Used = 0;  // live and tombstone slots
    size_t m_Size = 0;  // live slots
};
